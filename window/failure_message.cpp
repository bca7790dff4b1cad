/*
 * Turns a schedule::Failure into the text a user reads: a numbered heading, a blank line, then an
 * explanation chosen by the failure's kind. Explanation switches on the kind and hands the kinds
 * with several forms (not text, another user's link, a broken link) to methods of their own. Read
 * and save errors add a hint chosen by their errno value, and the save failures shown here carry
 * NotSaved's sentence before that hint. Each sentence goes through tr, so it reads in the user's
 * language where a translation exists.
 */
#include "failure_message.h"

#include "schedule_file.h"

#include <QLocale>

#include <cerrno>
#include <cstring>

using schedule::Failure;
using schedule::FailureKind;

// The two line ends leave a blank line between the heading with the failure's number and the
// explanation, so the number stands on a line of its own.
QString FailureMessage::Text(const Failure &failure) {
    return tr("Error %1").arg(schedule::FailureNumber(failure.kind)) + u"\n\n" +
           Explanation(failure);
}

QString FailureMessage::ShownPath(const std::filesystem::path &path) {
    // The path's native string, read by QString::fromStdString as UTF-8, with no quoting or
    // shortening.
    return QString::fromStdString(path.native());
}

// The C library's own words for an error, in the user's language where it has them.
QString FailureMessage::SystemError(int error) {
    // strerror gives its text in the C locale's encoding, hence fromLocal8Bit rather than
    // fromUtf8.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a library failed: the system's words for its errno, or the library's own error name.
QString FailureMessage::Reason(const Failure &failure) {
    // A nonzero errno wins over the library's name; the name is used only when errno is 0 and the
    // name is not empty.
    if (failure.systemError != 0 || failure.libraryError.empty())
        return SystemError(failure.systemError);
    return QString::fromStdString(failure.libraryError);
}

// What to do where a path is too long, to read or to save.
QString FailureMessage::LongPathHint() {
    return tr("The folder's path is too long for the system: move the program to a folder with a "
              "shorter path.");
}

// What to do where the disk reported an error, to read or to save.
QString FailureMessage::DiskErrorHint() {
    return tr("The disk reported an error: copy what you need from it soon, and check it (or the "
              "network or device it is on).");
}

// What to do after a failed read.
QString FailureMessage::ReadHint(int error) {
    // Each errno gets one hint; any value not named here, 0 included, falls through to the general
    // advice at the end.
    if (error == ENAMETOOLONG)
        return LongPathHint();
    if (error == EIO)
        return DiskErrorHint();
    if (error == EACCES || error == EPERM)
        return tr("Check that your user may read it, or copy its text into a new file.");
    return tr("Check the disk the file is on, or copy the file's text into a new file.");
}

// What to do after a failed save; after it the program ends, so none of them asks to close the
// window again.
QString FailureMessage::WriteHint(int error) {
    // A full disk, a full quota and a file too large for the system share one hint, since freeing
    // space meets all three.
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return tr("Free some space on the disk; the place is saved whenever the window closes.");
    if (error == EROFS)
        return tr(
            "The disk is read-only: keep the program in a folder on a disk you can write to.");
    if (error == ENAMETOOLONG)
        return LongPathHint();
    if (error == EACCES || error == EPERM)
        return tr("Keep the program in a folder you can write to, or make this folder writable.");
    // EBUSY here is read as a mount point standing at the file's name, which only whoever mounted
    // it can clear.
    if (error == EBUSY)
        return tr("The system holds this name for something mounted on it: ask whoever mounted "
                  "it there to unmount it, or keep the program in another folder.");
    if (error == EIO)
        return DiskErrorHint();
    return tr("Check the disk the folder is on; the place is saved whenever the window closes.");
}

QString FailureMessage::NotText(const Failure &failure) {
    // Both strings are made once here, for the %1 and %2 of whichever text the switch picks.
    const QString file = ShownPath(failure.file), line = QString::number(failure.line);
    switch (failure.notText) {
    case schedule::NotTextKind::ShiftedUtf16:
        return tr("The file \"%1\" is UTF-16 text damaged at line %2: a byte was lost or added "
                  "there, so that everything after it would show as other characters.\n"
                  "Put an undamaged copy of the file in its place, or open it in a text editor, "
                  "mend that line and save the file as UTF-8 under this name; then start the "
                  "program again.")
            .arg(file, line);
    case schedule::NotTextKind::OtherLanguage:
        return tr("The file \"%1\" reads as Chinese or Korean text from line %2 on, in an "
                  "encoding of those languages, not as a Japanese schedule.\n"
                  "Check that it is the right file. If it is, open it in a text editor and save "
                  "it as UTF-8 under this name, then start the program again.")
            .arg(file, line);
    case schedule::NotTextKind::NoCharacters:
        // NoCharacters breaks out to the general text below, and so does any value the switch does
        // not name.
        break;
    }
    // The general text names every encoding the program tells apart, so the user knows that saving
    // as UTF-8 is the way out.
    return tr("The file \"%1\" is not text the program can read: from line %2 on, it reads as "
              "no Japanese text in UTF-8, Shift_JIS, EUC-JP, ISO-2022-JP, UTF-7 or UTF-16, the "
              "encodings it tells apart. It may be a word processor's document, or text in "
              "another encoding.\n"
              "Open it in a text editor and save it as plain text in UTF-8 under this name, "
              "then start the program again.")
        .arg(file, line);
}

// Said after every failed save: the program ends after it, and its place is the one saved before.
QString FailureMessage::NotSaved() {
    return tr("The window's place was not saved; it opens where it was last saved.") + u'\n';
}

// Whether the failure is of the schedule file, which the program only reads (else of ichi.txt).
bool FailureMessage::IsOfSchedule(const Failure &failure) {
    // Only the last component of the path is compared, so a file with the schedule's name counts
    // as the schedule in any folder.
    return failure.file.filename() == schedule::ScheduleFileName;
}

QString FailureMessage::AnotherUsersLink(const Failure &failure) {
    const QString file = ShownPath(failure.file), link = ShownPath(failure.link);
    // An empty link, or one equal to the file, means the file itself is the link; otherwise the
    // link lies somewhere on the way to the file.
    QString text = failure.link.empty() || failure.link == failure.file
                       ? tr("\"%1\" is a symbolic link that another user made.").arg(file)
                       : tr("The way to \"%1\" goes through a symbolic link that another user "
                            "made: \"%2\".")
                             .arg(file, link);
    text += u' ' + tr("The program follows only your own links (and the system's), so that no one "
                      "else can aim it at a file of yours: it neither reads nor saves through "
                      "this one.") +
            u'\n';
    // The schedule is only read, so its remedy is a copy or the owner's help; every other file
    // here is the one saved to, so NotSaved comes first.
    if (IsOfSchedule(failure))
        return text + tr("To show the schedule it leads to, put a copy of that file in place of "
                         "\"%1\" (a copy does not follow later changes to the original: copy it "
                         "again after each), or ask the link's owner to put the file itself there.")
                          .arg(file);
    return text + NotSaved() +
           tr("Remove \"%1\": the program then makes a new ichi.txt there by itself.").arg(file);
}

QString FailureMessage::BrokenLink(const Failure &failure) {
    const QString file = ShownPath(failure.file), link = ShownPath(failure.link);
    // The system's words for the errno fill in why the link cannot be followed.
    QString text = tr("\"%1\" is a symbolic link that cannot be followed: %2.")
                       .arg(file, SystemError(failure.systemError));
    // The link where the way breaks is named only when it differs from the file already named.
    if (!failure.link.empty() && failure.link != failure.file)
        text += u' ' + tr("The way breaks at the link \"%1\".").arg(link);
    text += u'\n';
    if (IsOfSchedule(failure))
        return text + tr("Remove the link and put the schedule file itself in its place, or make "
                         "the link lead to the schedule file.");
    return text + NotSaved() +
           tr("Remove the link, or make it lead to a file in a folder that exists; the place is "
              "then saved.");
}

QString FailureMessage::Explanation(const Failure &failure) {
    const QString file = ShownPath(failure.file);
    // Built once for the save failures below, which place it between their reason and their hint.
    const QString notSaved = NotSaved();
    switch (failure.kind) {
    case FailureKind::FileNotFound:
        return tr("Cannot find the schedule file \"%1\".\n"
                  "Put nittei.txt in the program's folder \"%2\" (not the current folder), then "
                  "start the program again.")
            .arg(file, ShownPath(failure.file.parent_path()));
    case FailureKind::ProgramFolderGone:
        // For this kind the file field holds the folder itself, so it fills %1 as the folder's
        // path.
        return tr("The program's folder \"%1\" was removed while the window was open, and with it "
                  "the schedule and the window's place.\n"
                  "Put the program and nittei.txt in a folder again, then start the program "
                  "there.")
            .arg(file);
    case FailureKind::CannotRead:
        return tr("Cannot read the file \"%1\": %2.\n")
                   .arg(file, SystemError(failure.systemError)) +
               ReadHint(failure.systemError);
    case FailureKind::NotRegularFile:
        return tr("\"%1\" is not a plain file: a folder, a pipe or a device stands in its place.\n"
                  "Remove it, and put a plain text file there if it is the schedule.")
            .arg(file);
    case FailureKind::TooLarge:
        return tr("The file \"%1\" is larger than %2, the most this program reads; a full "
                  "schedule of 366 entries is far smaller.\n"
                  "Check that it is the right file, and remove what does not belong in it.")
            .arg(file, QLocale().formattedDataSize(static_cast<qint64>(failure.limit), 0,
                                                   QLocale::DataSizeIecFormat));
    case FailureKind::NotText:
        return NotText(failure);
    case FailureKind::NoConverter:
        // Here detail holds the encoding the file was to be read as, and Reason gives why no
        // converter for it could be made.
        return tr("Cannot read the file \"%1\" as %2: the system has no converter for it (%3).\n"
                  "Save the file as UTF-8 instead.")
            .arg(file, QString::fromStdString(failure.detail), Reason(failure));
    case FailureKind::TooManyItems:
        return tr("The schedule file \"%1\" holds more than %2 entries.\n"
                  "A comma outside double quotes splits a line into two entries: put an entry "
                  "that holds a comma in double quotes, like \"7/24 Game 1, Sapporo\", and remove "
                  "extra lines.")
            .arg(file, QString::number(failure.limit));
    case FailureKind::CannotWrite:
        return tr("Cannot save the window's place in the file \"%1\": %2.\n")
                   .arg(file, SystemError(failure.systemError)) +
               notSaved + WriteHint(failure.systemError);
    case FailureKind::AnotherUsersFile:
        return tr("Cannot save the window's place in the file \"%1\": another user owns it, and "
                  "in this shared folder only its owner may replace it.\n")
                   .arg(file) +
               notSaved +
               tr("Ask its owner to remove it, or keep the program in a folder of your own.");
    case FailureKind::AnotherUsersLink:
        return AnotherUsersLink(failure);
    case FailureKind::BrokenLink:
        return BrokenLink(failure);
    case FailureKind::OutOfMemory:
        return tr("There is not enough memory.\n"
                  "Close other programs, then start this one again.");
    case FailureKind::Unexpected:
        // Unexpected falls through to the text below, which shows the failure's detail; any kind
        // the switch does not name ends there too.
        break;
    }
    return tr("Something went wrong that the program did not expect: %1.\n"
              "Start the program again. If it happens again, please report it.")
        .arg(QString::fromStdString(failure.detail));
}
