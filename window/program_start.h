#pragma once

// The program's start as main runs it, in parts a test can run too.

#include <QByteArray>

#include <vector>

class Form1;
class QGuiApplication;

// The arguments Qt is given: the program's own, with `platform` (ChoosePlatform's choice; none:
// Qt's own) put in as a -platform argument just after the program's name. It must live as long as
// the application, which keeps a reference to the count.
class QtArguments {
public:
    QtArguments(int argc, char **argv, QByteArray platform);

    [[nodiscard]] int &count() noexcept { return count_; }
    [[nodiscard]] char **values() noexcept { return values_.data(); }

private:
    QByteArray platform_;
    std::vector<char *> values_; // ends with a null pointer, as argv does
    int count_ = 0;
};

// Lets the window be closed from outside as the user would close it, so that it saves its place:
// by termination signals and at the end of the desktop session. Call once, after the first
// refresh.
void CloseFromOutside(QGuiApplication &application, Form1 &form);
