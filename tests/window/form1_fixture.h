#pragma once

// Form1 driven in-process on the offscreen platform, with a temporary folder for its files and a
// date the test sets; and the helpers the window's tests share.

#include "fonts.h"
#include "form1.h"
#include "form1_look.h"
#include "temp_folder.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// How long a test waits for the state it needs (a window active, the focus on a control, a popup
// gone, a tooltip shown): a loaded machine (tests beside other builds, under the sanitizers) may
// take many times Qt's own 5 seconds. What a test waits not to happen waits far less.
inline constexpr int Patience = 60000; // milliseconds

// QTRY_VERIFY and QTRY_COMPARE with that patience.
#define WAIT_VERIFY(expression) QTRY_VERIFY_WITH_TIMEOUT(expression, Patience)
#define WAIT_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, Patience)

// The widget with the keyboard focus once one has it: after a popup closes, a loaded machine may
// take a while to give it back. Null only where none has it after all that time.
[[nodiscard]] inline QWidget *FocusedWidget() {
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, Patience);
    return QApplication::focusWidget();
}

// Presses `key` where the keyboard focus is, once a widget has it; a failure where none does.
inline void KeyClickWhereFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *focused = FocusedWidget();
    if (!focused) {
        QTest::qFail("no widget had the keyboard focus", __FILE__, __LINE__);
        return;
    }
    QTest::keyClick(focused, key, modifiers);
}

// Sends `event` where the keyboard focus is, once a widget has it; a failure where none does.
inline void SendWhereFocused(QEvent &event) {
    QWidget *focused = FocusedWidget();
    if (!focused) {
        QTest::qFail("no widget had the keyboard focus", __FILE__, __LINE__);
        return;
    }
    QApplication::sendEvent(focused, &event);
}

// A Form1 on a temporary folder whose date the test sets and whose failures are recorded
// instead of shown.
struct Fixture {
    Fixture() {
        form = std::make_unique<Form1>(
            schedule::Folder(folder.path()), [this] { return today; },
            [this](const schedule::Failure &failure, QWidget *window) {
                failures.push_back(failure);
                reportedFor.push_back(window);
            },
            [this](const std::filesystem::path &file) {
                opened.push_back(file);
                return openSucceeds;
            });
    }

    // Writes the schedule, loads the window and shows it, as the program starts.
    [[nodiscard]] bool Open(const std::string &schedule = NumberedLines(183)) {
        folder.Write("nittei.txt", schedule);
        if (!form->Load())
            return false;
        form->show();
        return QTest::qWaitForWindowActive(form.get(), Patience);
    }

    // Opens on the season's first day a schedule of these entries, one a line: today's entry is
    // the first, and the list holds them all.
    [[nodiscard]] bool OpenWithEntries(const std::vector<std::string> &entries) {
        std::string schedule;
        for (const std::string &entry : entries)
            schedule += entry + "\r\n";
        today = std::chrono::year{2009} / std::chrono::April / 7;
        return Open(schedule);
    }

    template <typename T> T *Control(const char *name) const {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
    QLabel *Label2() const { return Control<QLabel>("Label2"); }
    QListWidget *List1() const { return Control<QListWidget>("List1"); }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < List1()->count(); ++i)
            rows.append(List1()->item(i)->text());
        return rows;
    }
    // The second press of a double-click, then its release.
    void DoubleClickToday() const {
        QTest::mouseDClick(Label2(), Qt::LeftButton);
        QTest::mouseRelease(Label2(), Qt::LeftButton);
    }

    TempFolder folder;
    std::chrono::year_month_day today = std::chrono::year{2009} / std::chrono::May / 1;
    std::vector<schedule::Failure> failures;
    std::vector<QWidget *> reportedFor; // the window each failure's message box belongs to
    std::vector<std::filesystem::path> opened;
    bool openSucceeds = true;
    std::unique_ptr<Form1> form;
};

// A failure ends the program with QCoreApplication::exit(1), and closing the last window quits
// it; outside the application's loop either makes every later modal loop (a menu, a message box)
// return at once. A short run of the loop clears that; each test's init() calls this.
inline void ClearPendingQuit() {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Runs `action`, which opens a modal window (a menu, a message box), and gives that window to
// `inspect` once it shows; the window is closed afterwards. False when none showed.
[[nodiscard]] inline bool WithModal(const std::function<void()> &action,
                                    const std::function<void(QWidget *)> &inspect) {
    // An earlier modal window gone, and the window it belonged to active again, which a busy
    // machine may take a while to tell: else the action's key goes nowhere.
    if (!QTest::qWaitFor(
            [] {
                return !QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
                       QApplication::activeWindow();
            },
            Patience))
        return false;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // The offscreen platform activates a popup too, by a queued event: closed before that
        // came, the closed popup would be made the active window as it comes, and no widget
        // would have the focus afterwards (on a loaded machine, it came late).
        if (QGuiApplication::platformName() == QStringLiteral("offscreen") &&
            QGuiApplication::focusWindow() != modal->windowHandle())
            return;
        poll.stop();
        seen = true;
        inspect(modal);
        modal->close();
    });
    poll.start();
    action();
    return seen;
}

// Runs what is queued to run (a queued call, a posted event) but no timer: what an action set off
// at once is done when this returns.
inline void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What the program writes to standard error while this lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    QString Text() const {
        std::fflush(stderr);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return QString::fromStdString(text);
    }

private:
    std::FILE *file_;
    int saved_;
};

// The Japanese fonts Debian ships, for tests run with each: the test command installs the
// first two; a test skips the others where they are missing.
struct JapaneseFont {
    const char *row;
    QString family;
    bool installedByTheTests;
};
inline const JapaneseFont JapaneseFonts[] = {{"IPA", QStringLiteral("IPAGothic"), true},
                                             {"Noto", QStringLiteral("Noto Sans CJK JP"), true},
                                             {"VL", QStringLiteral("VL Gothic"), false},
                                             {"Takao", QStringLiteral("TakaoGothic"), false}};

// While it lives, the window's Japanese face is `family`.
class FontInUse {
public:
    explicit FontInUse(const QString &family) {
        QFont::removeSubstitutions(JapaneseFontFamily);
        QFont::insertSubstitution(JapaneseFontFamily, family);
    }
    ~FontInUse() { Fonts::SubstituteJapaneseGothic(); }
    FontInUse(const FontInUse &) = delete;
    FontInUse &operator=(const FontInUse &) = delete;
};

// The tooltip shown now, or none.
inline QWidget *ShownToolTip() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"qtooltip_label" && widget->isVisible())
            return widget;
    return nullptr;
}

// The text a tooltip shows, without its markup.
inline QString ToolTipText(const QString &toolTip) {
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText().trimmed();
}

// Hides any tooltip, Qt's or the window's own; false when one stays.
[[nodiscard]] inline bool HideToolTip() {
    QToolTip::hideText();
    if (QWidget *tip = ShownToolTip())
        tip->hide();
    return QTest::qWaitFor([] { return ShownToolTip() == nullptr; }, Patience);
}

// The tooltip (its markup) the window shows while the pointer rests at `point` of `widget`, or
// none; it is hidden again before this returns.
inline QString ToolTipAt(QWidget *widget, QPoint point) {
    if (!HideToolTip())
        return QStringLiteral("(an earlier tooltip stays)");
    QHelpEvent rest(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &rest);
    // None within a second is none.
    QWidget *tip = nullptr;
    const bool shown = QTest::qWaitFor([&] { return (tip = ShownToolTip()) != nullptr; }, 1000);
    const QString text = shown ? static_cast<QLabel *>(tip)->text() : QString();
    return HideToolTip() ? text : QStringLiteral("(the tooltip stays)");
}

inline QString TodaysToolTip(const Fixture &f) {
    return ToolTipAt(f.Label2(), f.Label2()->rect().center());
}

inline QString RowToolTip(const Fixture &f, int row) {
    QListWidget *list = f.List1();
    list->scrollToItem(list->item(row));
    return ToolTipAt(list->viewport(), list->visualItemRect(list->item(row)).center());
}

inline QColor Bgr(unsigned bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
