// Makes the application and its one window, runs the first refresh and shows the window.

#include "accessibility.h"
#include "failure_message.h"
#include "fonts.h"
#include "form1.h"
#include "form1_look.h"
#include "platform_choice.h"
#include "program_start.h"
#include "translations.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <system_error>

namespace {

// The folder of the program's real executable, in its own bytes (a name that is not UTF-8 would
// not survive a trip through a QString). A symbolic link to the program leads to the real folder.
std::filesystem::path ProgramFolderAtStart() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return executable.parent_path();
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

std::chrono::year_month_day LocalToday() {
    const QDate today = QDate::currentDate();
    return std::chrono::year{today.year()} / today.month() / today.day();
}

void ShowFailure(const schedule::Failure &failure, QWidget *window) {
    QMessageBox::critical(window, WindowCaption, FailureMessage::Text(failure));
}

} // namespace

int main(int argc, char *argv[]) {
    QtArguments arguments(argc, argv, ChoosePlatform());
    QApplication application(arguments.count(), arguments.values());

    application.setWindowIcon(ProgramIcon());
    const Translations translations(QLocale::system());
    Fonts::SubstituteJapaneseGothic();
    Fonts::CheckJapaneseFont();
    InstallAccessibility();
    Form1 form(schedule::Folder(ProgramFolderAtStart()), LocalToday, ShowFailure);
    if (!form.Load())
        return 1;
    CloseFromOutside(application, form);
    form.show();
    return application.exec();
}
