// The floor for start-up: a bare Qt 6 Widgets window with a list holding the rows of the UTF-8
// file named as the argument, one row a line.

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTextStream>
#include <QVBoxLayout>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    auto *list = new QListWidget(&window);
    QFile file(argc > 1 ? argv[1] : "");
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream in(&file);
        while (!in.atEnd())
            list->addItem(in.readLine());
    }
    list->setCurrentRow(0);
    (new QVBoxLayout(&window))->addWidget(list);
    window.resize(222, 167);
    window.show();
    return application.exec();
}
