#pragma once

// The program's only window: today's entry, and below it the entries from today to the end of
// the season. All of its work happens in three events: loading, a refresh (a double-click on
// today's entry, F5, the window's menu or a screen reader's action on today's entry) and
// closing; besides, the window's menu (right click, menu key, Shift+F10) and its keys. Its look
// is form1_look.h's; its place (window_place.h), menu (window_menu.h), tooltips (entry_tips.h)
// and what a screen reader is told (announcer.h) each have a class of their own, which this one
// wires together.

#include "failure.h"
#include "folder.h"
#include "schedule_view.h"
#include "window_place.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>

class Announcer;
class EntryTips;
class FittedLabel;
class FocusRingList;
class WindowMenu;

// The caption of the window and of its message boxes.
inline const QString WindowCaption = QStringLiteral("Today's Vandro 2009");

class Form1 : public QWidget {
    Q_OBJECT

public:
    using TodayFunction = std::function<std::chrono::year_month_day()>;
    // Shows a failure to the user in a message box that belongs to `window`.
    using FailureReport = std::function<void(const schedule::Failure &, QWidget *window)>;
    // Opens a file in the user's default application; false when none could.
    using OpenFunction = std::function<bool(const std::filesystem::path &)>;

    // `programFolder` holds the schedule and position files; `today` gives the local date at
    // each refresh; `report` tells the user of a failure that ends the program; `open` opens the
    // schedule file for editing.
    Form1(schedule::Folder programFolder, TodayFunction today, FailureReport report,
          OpenFunction open = OpenInDefaultApplication);

    // The Load event: the first refresh, before the window is first shown. False when it
    // failed; the failure has been reported and the program should end.
    [[nodiscard]] bool Load();

    // Saves the window's place, then reads both files afresh and shows today's schedule: what a
    // double-click on today's entry, F5, the menu's Refresh and a screen reader's action do. A
    // failure is reported and ends the program.
    void Refresh();

    // The desktop session ends: saves the place as closing would. A failure is shown only when
    // `mayAskUser` says the session manager lets the program ask the user (else it goes to
    // standard error), and the program goes on: the session manager ends it. The close that
    // follows, while the window has not moved (the session went on), neither saves again nor
    // shows anything; after a failed save, the program then ends with status 1.
    void SaveBeforeSessionEnds(const std::function<bool()> &mayAskUser);

    static bool OpenInDefaultApplication(const std::filesystem::path &file);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RefreshWindow();
    void ApplyScheduleView(const schedule::ScheduleView &view);
    void ShowMenuFromKeyboard();
    bool DoubleClickOnToday(const QEvent &event);
    void OpenScheduleFile();
    bool RunHandlerSteps(const std::function<void()> &steps);
    void EndAfterFailure();

    schedule::Folder programFolder_;
    TodayFunction today_;
    FailureReport report_;
    OpenFunction open_;
    // A double-click's second press on today's entry waits to be let go there.
    bool refreshOnRelease_ = false;
    // The refresh under way was asked for by a double-click (see Announcer::TellRefreshed).
    bool refreshByClick_ = false;

    FocusRingList *List1;
    std::array<FittedLabel *, 2> Label1; // 0: "Today", 1: "Schedule"
    FittedLabel *Label2;                 // today's entry
    WindowPlace place_;
    WindowMenu *menu_;
    EntryTips *tips_;
    Announcer *announcer_;
};
