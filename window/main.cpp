// Makes the application and its one window, runs the first refresh and shows the window.

#include "window/form1.h"
#include "window/platform_choice.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

namespace {

std::filesystem::path ProgramFolder() {
    return std::filesystem::path(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
}

std::chrono::year_month_day LocalToday() {
    const QDate today = QDate::currentDate();
    return std::chrono::year{today.year()} / today.month() / today.day();
}

void ShowFailure(const schedule::Failure &failure) {
    QMessageBox::critical(nullptr, WindowCaption,
                          QString("Error %1\n\n%2")
                              .arg(failure.number())
                              .arg(QString::fromStdString(failure.what())));
}

} // namespace

int main(int argc, char *argv[]) {
    PreferX11UnderWayland();
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(IconResource));
    Form1 form(ProgramFolder(), LocalToday, ShowFailure);
    if (!form.Load())
        return 1;
    form.show();
    return application.exec();
}
