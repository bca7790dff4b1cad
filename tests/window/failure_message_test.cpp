// The message box texts of failures: what went wrong, the file, and what to do, in English and in
// Japanese. Run with LC_ALL=C.UTF-8, so that the C library's reasons are its English ones.

#include "failure_message.h"
#include "translations.h"

#include <QTest>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using schedule::Failure;
using schedule::FailureKind;

namespace {

// One expected message for one failure, matched by substring: the rendered English text must
// contain en, the Japanese text must contain ja, and the English text must never contain
// neverSaid. Each string pins only the part of the message it holds, so a case can check the
// opening error number in one entry and just the advice line in another.
struct MessageCase {
    // Handed as it is to FailureMessage::Text; the entries set only the fields their kind uses,
    // such as systemError, limit, line, link or detail, and leave the rest at their defaults.
    Failure failure;
    const char *en;             // a part of the English message
    const char *ja;             // a part of the Japanese message
    // Checked in English only, since every Japanese row gets an empty neverSaid. For example, the
    // ENOSPC write failure must advise freeing disk space and must not also say "close the window
    // again".
    const char *neverSaid = ""; // English advice that cannot be followed there; empty: none
};

// One failure of each kind the user can meet, and each hint.
const MessageCase Messages[] = {
    {{.kind = FailureKind::FileNotFound, .file = "/p/nittei.txt"},
     "Error 53\n\nCannot find the schedule file \"/p/nittei.txt\".\nPut nittei.txt in the "
     "program's folder \"/p\"",
     "エラー 53\n\n予定表ファイル「/p/nittei.txt」が見つかりません。\nnittei.txt "
     "をプログラムのフォルダー「/p」"},
    {{.kind = FailureKind::ProgramFolderGone, .file = "/p"},
     "Error 76\n\nThe program's folder \"/p\" was removed while the window was open",
     "エラー 76\n\nウィンドウを開いている間に、プログラムのフォルダー「/p」が削除されました"},
    {{.kind = FailureKind::CannotRead, .file = "/p/nittei.txt", .systemError = EACCES},
     "Error 75\n\nCannot read the file \"/p/nittei.txt\": Permission denied.\nCheck that your "
     "user may read it",
     "エラー 75\n\nファイル「/p/nittei.txt」を読み込めません"},
    {{.kind = FailureKind::CannotRead, .file = "/p/nittei.txt", .systemError = EPERM},
     "Operation not permitted.\nCheck that your user may read it",
     "このファイルを読み込む権限があるか確認するか"},
    {{.kind = FailureKind::CannotRead, .file = "/p/nittei.txt", .systemError = ENAMETOOLONG},
     "File name too long.\nThe folder's path is too long for the system: move the program to a "
     "folder with a shorter path.",
     "フォルダーのパスがシステムの上限を超えています",
     "may read it"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EACCES},
     "Error 75\n\nCannot save the window's place in the file \"/p/ichi.txt\": Permission "
     "denied.\nThe window's place was not saved; it opens where it was last saved.\nKeep the "
     "program in a folder you can write to",
     "エラー 75\n\nウィンドウの位置をファイル「/p/ichi.txt」に保存できません"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = ENOSPC},
     "No space left on device.\nThe window's place was not saved; it opens where it was last "
     "saved.\nFree some space on the disk",
     "ディスクの空き容量を増やしてください",
     "close the window again"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EDQUOT},
     "Disk quota exceeded.\nThe window's place was not saved; it opens where it was last "
     "saved.\nFree some space on the disk",
     "ディスクの空き容量を増やしてください"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EROFS},
     "Read-only file system.\nThe window's place was not saved; it opens where it was last "
     "saved.\nThe disk is read-only",
     "読み取り専用",
     "make this folder writable"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = ENAMETOOLONG},
     "File name too long.\nThe window's place was not saved; it opens where it was last "
     "saved.\nThe folder's path is too long for the system",
     "フォルダーのパスがシステムの上限を超えています",
     "make this folder writable"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EIO},
     "Input/output error.\nThe window's place was not saved; it opens where it was last "
     "saved.\nThe disk reported an error",
     "ディスクがエラーを報告しました",
     "make this folder writable"},
    {{.kind = FailureKind::CannotRead, .file = "/p/nittei.txt", .systemError = EIO},
     "Input/output error.\nThe disk reported an error",
     "ディスクがエラーを報告しました",
     "may read it"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EBUSY},
     "Device or resource busy.\nThe window's place was not saved; it opens where it was last "
     "saved.\nThe system holds this name for something mounted on it",
     "マウント",
     "make this folder writable"},
    {{.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EXDEV},
     "Invalid cross-device link.\nThe window's place was not saved; it opens where it was last "
     "saved.\nCheck the disk the folder is on",
     "フォルダーのあるディスクを確認してください"},
    {{.kind = FailureKind::NotRegularFile, .file = "/p/nittei.txt"},
     "Error 75\n\n\"/p/nittei.txt\" is not a plain file",
     "エラー 75\n\n「/p/nittei.txt」は通常のファイルではありません"},
    {{.kind = FailureKind::TooLarge, .file = "/p/nittei.txt", .limit = 16 * 1024 * 1024},
     "Error 75\n\nThe file \"/p/nittei.txt\" is larger than 16 MiB",
     "エラー 75\n\nファイル「/p/nittei.txt」は、このプログラムが読み込める上限の 16 MiB"},
    {{.kind = FailureKind::NotText, .file = "/p/nittei.txt", .line = 57},
     "Error 75\n\nThe file \"/p/nittei.txt\" is not text the program can read: from line 57 on, "
     "it reads as no Japanese text in UTF-8, Shift_JIS, EUC-JP, ISO-2022-JP, UTF-7 or UTF-16",
     "エラー 75\n\nファイル「/p/nittei.txt」は、このプログラムが読めるテキストではありません。57 "
     "行目以降"},
    // Each kind of refusal says what the file is, and only that: not the encodings a UTF-16
    // file with a mark is not.
    {{.kind = FailureKind::NotText,
      .file = "/p/nittei.txt",
      .line = 3,
      .notText = schedule::NotTextKind::ShiftedUtf16},
     "Error 75\n\nThe file \"/p/nittei.txt\" is UTF-16 text damaged at line 3: a byte was lost "
     "or added there",
     "「/p/nittei.txt」は 3 行目で壊れた UTF-16",
     "Shift_JIS"},
    {{.kind = FailureKind::NotText,
      .file = "/p/nittei.txt",
      .line = 1,
      .notText = schedule::NotTextKind::OtherLanguage},
     "Error 75\n\nThe file \"/p/nittei.txt\" reads as Chinese or Korean text from line 1 on",
     "中国語か韓国語",
     "UTF-16"},
    {{.kind = FailureKind::NoConverter,
      .file = "/p/nittei.txt",
      .systemError = EINVAL,
      .detail = "Shift_JIS"},
     "Error 75\n\nCannot read the file \"/p/nittei.txt\" as Shift_JIS: the system has no "
     "converter for it (Invalid argument).\nSave the file as UTF-8",
     "エラー 75\n\nファイル「/p/nittei.txt」を Shift_JIS として読み込めません"},
    {{.kind = FailureKind::NoConverter,
      .file = "/p/nittei.txt",
      .detail = "ISO-2022-JP",
      .libraryError = "U_FILE_ACCESS_ERROR"},
     "as ISO-2022-JP: the system has no converter for it (U_FILE_ACCESS_ERROR).",
     "U_FILE_ACCESS_ERROR",
     "Success"},
    {{.kind = FailureKind::TooManyItems, .file = "/p/nittei.txt", .limit = 366},
     "Error 9\n\nThe schedule file \"/p/nittei.txt\" holds more than 366 entries.\nA comma "
     "outside double quotes",
     "エラー 9\n\n予定表ファイル「/p/nittei.txt」の項目が 366 件を超えています。"},
    {{.kind = FailureKind::AnotherUsersFile, .file = "/p/ichi.txt", .systemError = EPERM},
     "Error 75\n\nCannot save the window's place in the file \"/p/ichi.txt\": another user owns "
     "it",
     "エラー 75\n\nウィンドウの位置をファイル「/p/ichi.txt」に保存できません。このファイルはほかの"
     "ユーザーのもので",
     "make this folder writable"},
    {{.kind = FailureKind::AnotherUsersLink, .file = "/p/ichi.txt", .link = "/p/ichi.txt"},
     "Error 75\n\n\"/p/ichi.txt\" is a symbolic link that another user made. The program "
     "follows only your own links (and the system's), so that no one else can aim it at a file "
     "of yours: it neither reads nor saves through this one.\nThe window's place was not saved; "
     "it opens where it was last saved.\nRemove \"/p/ichi.txt\": the program then makes a new "
     "ichi.txt there by itself.",
     "エラー 75\n\n「/p/ichi.txt」は、ほかのユーザーが作ったシンボリックリンク",
     "copy"},
    // A schedule read through a team-mate's link: the message names that link, not the user's,
    // and says what a copy means; nothing of ichi.txt.
    {{.kind = FailureKind::AnotherUsersLink,
      .file = "/p/nittei.txt",
      .link = "/team/current/nittei.txt"},
     "Error 75\n\nThe way to \"/p/nittei.txt\" goes through a symbolic link that another user "
     "made: \"/team/current/nittei.txt\". The program follows only your own links (and the "
     "system's), so that no one else can aim it at a file of yours: it neither reads nor saves "
     "through this one.\nTo show the schedule it leads to, put a copy of that file in place of "
     "\"/p/nittei.txt\" (a copy does not follow later changes to the original: copy it again "
     "after each), or ask the link's owner to put the file itself there.",
     "「/team/current/nittei.txt」",
     "ichi.txt"},
    {{.kind = FailureKind::BrokenLink, .file = "/p/ichi.txt", .systemError = ELOOP},
     "Error 75\n\n\"/p/ichi.txt\" is a symbolic link that cannot be followed: Too many levels of "
     "symbolic links.\nThe window's place was not saved; it opens where it was last saved.\n"
     "Remove the link",
     "エラー 75\n\n「/p/ichi.txt」はたどれないシンボリックリンクです",
     "make this folder writable"},
    {{.kind = FailureKind::BrokenLink,
      .file = "/p/ichi.txt",
      .systemError = ENOENT,
      .link = "/p/places/ichi.txt"},
     "cannot be followed: No such file or directory. The way breaks at the link "
     "\"/p/places/ichi.txt\".",
     "「/p/places/ichi.txt」",
     "make this folder writable"},
    // A loop of the user's own links to the schedule: the schedule's advice, not the disk's.
    {{.kind = FailureKind::BrokenLink, .file = "/p/nittei.txt", .systemError = ELOOP},
     "Error 75\n\n\"/p/nittei.txt\" is a symbolic link that cannot be followed: Too many levels "
     "of symbolic links.\nRemove the link and put the schedule file itself in its place, or make "
     "the link lead to the schedule file.",
     "予定表ファイル",
     "place was not saved"},
    {{.kind = FailureKind::OutOfMemory},
     "Error 7\n\nThere is not enough memory.",
     "エラー 7\n\nメモリが不足しています。"},
    {{.kind = FailureKind::Unexpected, .detail = "clock unreadable"},
     "Error 51\n\nSomething went wrong that the program did not expect: clock unreadable.",
     "エラー 51\n\n予期しないエラーが発生しました（clock unreadable）。"},
    {{.kind = FailureKind::NotRegularFile, .file = "/p/caf\xE9/nittei.txt"},
     "Error 75\n\n\"/p/caf\uFFFD/nittei.txt\" is not a plain file",
     "エラー 75\n\n「/p/caf\uFFFD/nittei.txt」は通常のファイルではありません"},
};

} // namespace

// Two checks over the same Messages table: that each failure reads right in English and in
// Japanese, and that a path holding percent signs reaches the text unchanged.
class FailureMessageTest : public QObject {
    Q_OBJECT

private slots:
    // Every failure's message names the file and says what to do, in the user's language, with
    // the error number as it always was.
    void messagesInTheUsersLanguage_data() {
        // Each row carries an int into Messages rather than the Failure itself, so the column
        // types stay ones QTest already knows and Failure needs no metatype registration.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("index"); // into Messages
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("neverSaid");
        // Two rows per entry, named "en i" and "ja i", so a failing row points straight at its
        // entry; with the table's 32 entries that makes 64 rows.
        for (std::size_t i = 0; i < std::size(Messages); ++i) {
            // The English row carries the entry's neverSaid as a QString; an empty one there means
            // the negative check is skipped.
            QTest::addRow("en %zu", i) << u"en_US"_s << int(i) << QString::fromUtf8(Messages[i].en)
                                       << QString::fromUtf8(Messages[i].neverSaid);
            // The Japanese row passes a null QString for neverSaid, so the negative check never
            // runs for Japanese text.
            QTest::addRow("ja %zu", i)
                << u"ja_JP"_s << int(i) << QString::fromUtf8(Messages[i].ja) << QString();
        }
    }

    // Builds the text for one row and checks it against that row's words.
    void messagesInTheUsersLanguage() {
        QFETCH(QString, locale);
        QFETCH(int, index);
        QFETCH(QString, words);
        QFETCH(QString, neverSaid);
        // Nothing passes the locale to FailureMessage::Text, so the language comes from
        // constructing Translations alone. The object lives to the end of the function and thus
        // spans the call.
        const Translations translations{QLocale(locale)};
        const QString text = FailureMessage::Text(Messages[index].failure);
        // qPrintable(text) as the message prints the whole rendered text when the check fails, so
        // a mismatch shows what was actually said.
        QVERIFY2(text.contains(words), qPrintable(text));
        // Only rows with advice to exclude reach this check. The EROFS write failure, for
        // instance, must say the disk is read-only and must not say "make this folder writable",
        // which cannot be done there.
        if (!neverSaid.isEmpty())
            QVERIFY2(!text.contains(neverSaid), qPrintable(text));
    }

    // A folder's name is shown as it is, whatever it holds: a "%1" in it is no place for a number.
    void aPercentSignInAFolderNameStaysAsItIs() {
        // Loops over both locales inside one test function instead of using a data function; a
        // failure reports the offending text but not which locale or entry produced it.
        for (const char *locale : {"en_US", "ja_JP"}) {
            // Constructed anew for each locale and destroyed at the end of each pass, so the
            // second pass renders its messages in Japanese.
            const Translations translations{QLocale(QString::fromLatin1(locale))};
            for (const MessageCase &message : Messages) {
                // Skips the entries with no file: the OutOfMemory and Unexpected cases set none,
                // so there is no folder to rename.
                if (message.failure.file.empty())
                    continue;
                Failure failure = message.failure;
                // Keeps the entry's last path component under a folder full of percent signs.
                // "/p/nittei.txt" becomes "/home/u/100%1 sale %2/nittei.txt", and the folder case
                // "/p" becomes "/home/u/100%1 sale %2/p". The link paths of the AnotherUsersLink
                // and BrokenLink cases are left as they were.
                failure.file = "/home/u/100%1 sale %2" / failure.file.filename();
                const QString text = FailureMessage::Text(failure);
                // With chained QString::arg calls, a later argument would replace the "%1" or "%2"
                // that an inserted path brought in, and the folder name would then no longer
                // appear intact.
                QVERIFY2(text.contains(u"/home/u/100%1 sale %2"_s), qPrintable(text));
                // The text must hold no "%3" placeholder: any such placeholder still in the text
                // at this point would mean an argument was never filled.
                QVERIFY2(!text.contains(u"%3"_s), qPrintable(text));
                // Every percent sign must come from a verbatim copy of the folder name, two per
                // copy. The FileNotFound message names both the file and the program's folder, so
                // it shows the folder twice and may hold exactly four percent signs. A stray
                // percent sign from a translation, or a doubled or dropped one, breaks the
                // balance.
                QVERIFY2(text.count(u'%') == 2 * text.count(u"100%1 sale %2"_s), qPrintable(text));
            }
        }
    }
};

// Creates the application object and runs each private slot in turn. The class is declared with
// Q_OBJECT in this source file, so the moc output must be included here for its slots to be found.
QTEST_MAIN(FailureMessageTest)
#include "failure_message_test.moc"
