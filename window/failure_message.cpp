#include "failure_message.h"

#include <QLocale>

#include <cerrno>
#include <cstring>

using schedule::Failure;
using schedule::FailureCause;
using schedule::FailureKind;

QString FailureMessage::Text(const Failure &failure) {
    return tr("Error %1").arg(failure.number()) + "\n\n" + Explanation(failure);
}

QString FailureMessage::ShownPath(const std::filesystem::path &path) {
    return QString::fromStdString(path.native());
}

// The C library's own words for an error, in the user's language where it has them.
QString FailureMessage::SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FailureMessage::WriteHint(int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return tr("Free some space on the disk, then close the window again.");
    return tr("Keep the program in a folder you can write to, or make this folder writable.");
}

QString FailureMessage::Explanation(const Failure &failure) {
    const schedule::FailureFacts &facts = failure.facts();
    const QString file = ShownPath(facts.file);
    const QString folder = ShownPath(facts.file.parent_path());
    switch (failure.cause()) {
    case FailureCause::CannotRead:
        return tr("Cannot read the file \"%1\": %2.\n"
                  "Check that your user may read it, or copy its text into a new file.")
            .arg(file, SystemError(facts.systemError));
    case FailureCause::CannotWrite:
        return tr("Cannot save the window's place in the file \"%1\": %2.\n")
                   .arg(file, SystemError(facts.systemError)) +
               WriteHint(facts.systemError);
    case FailureCause::NotRegularFile:
        return tr("\"%1\" is not a plain file: a folder, a pipe or a device stands in its place.\n"
                  "Remove it, and put a plain text file there if it is the schedule.")
            .arg(file);
    case FailureCause::TooLarge:
        return tr("The file \"%1\" is larger than %2, the most this program reads; a full "
                  "schedule of 366 entries is far smaller.\n"
                  "Check that it is the right file, and remove what does not belong in it.")
            .arg(file, QLocale().formattedDataSize(static_cast<qint64>(facts.limit), 0,
                                                   QLocale::DataSizeTraditionalFormat));
    case FailureCause::TooManyItems:
        return tr("The schedule file \"%1\" holds more than %2 entries.\n"
                  "A comma outside double quotes splits a line into two entries: put an entry "
                  "that holds a comma in double quotes, like \"7/24 Game 1, Sapporo\", and remove "
                  "extra lines.")
            .arg(file)
            .arg(facts.limit);
    case FailureCause::NoDecoder:
        return tr("Cannot read the file \"%1\" as Shift_JIS: the system has no converter for "
                  "code page 932 (%2).\n"
                  "Save the file as UTF-8 instead.")
            .arg(file, SystemError(facts.systemError));
    case FailureCause::Unspecified:
        break;
    }
    switch (failure.kind()) {
    case FailureKind::FileNotFound:
        return tr("Cannot find the schedule file \"%1\".\n"
                  "Put nittei.txt in the program's folder \"%2\" (not the current folder), then "
                  "start the program again.")
            .arg(file, folder);
    case FailureKind::EndOfFile:
        return tr("The file \"%1\" ended where a number was expected.\n"
                  "Delete it; the program writes it anew when the window closes.")
            .arg(file);
    case FailureKind::OutOfMemory:
        return tr("There is not enough memory.\n"
                  "Close other programs, then start this one again.");
    case FailureKind::Internal:
        return tr("Something went wrong that the program did not expect: %1.\n"
                  "Start the program again. If it happens again, please report it.")
            .arg(QString::fromStdString(facts.detail));
    default:
        return tr("A control was given a value it cannot take.\n"
                  "Start the program again. If it happens again, please report it.");
    }
}
