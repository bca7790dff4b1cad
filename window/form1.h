#pragma once

// The program's only window: today's entry, and below it the entries from today to the end of
// the season. All of its work happens in three events: loading, a refresh (a double-click on
// today's entry, F5, the window's menu or a screen reader's action on today's entry) and
// closing; besides, the window's menu (right click, menu key, Shift+F10) and its keys.

#include "failure.h"
#include "folder.h"
#include "position_file.h"
#include "schedule_file.h"
#include "schedule_view.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

class EntryTip;
class FittedLabel;
class QAction;
class QHelpEvent;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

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
    // standard error), and the program goes on: the session manager ends it. After a save that
    // was done, the close that follows neither saves again nor shows anything, unless the window
    // moved meanwhile (the session went on); after a failed one, the close tries again, and
    // where no box could be shown it shows none either.
    void SaveBeforeSessionEnds(const std::function<bool()> &mayAskUser);

    // Today's entry, the control a screen reader's refresh action belongs to.
    [[nodiscard]] const QLabel *TodaysEntry() const;
    // Whether a screen reader is told for a moment that today's entry has no focus, though a
    // click gave it the focus (see TodaysEntryFocusedByClick).
    [[nodiscard]] bool TodaysEntryFocusHidden() const { return focusHiddenAfterClick_; }
    // Whether today has an entry that is not empty.
    [[nodiscard]] bool HasTodaysEntry() const { return !todaysEntry_.isEmpty(); }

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
    [[nodiscard]] schedule::WindowPosition CurrentPosition() const;
    void SavePlace();
    void AnnounceTodaysEntry();
    void TellTodaysEntry();
    void TodaysEntryFocusedByClick();
    void AfterClick();
    void AnnounceFocusAgain();
    QMenu *Menu();
    void ShowMenu(QPoint place);
    void ShowMenuFromKeyboard();
    // What a tooltip of an entry shows (its lines) and where: on `owner`, beside `area`.
    struct EntryToolTip {
        QWidget *owner;
        QRect area;
        QStringList lines;
    };
    [[nodiscard]] EntryToolTip ToolTipOf(const QListWidgetItem *row) const;
    void ShowToolTip(bool overToday, const QHelpEvent &help);
    bool DoubleClickOnToday(const QEvent &event);
    bool EntryKeyPress(bool onToday, const QKeyEvent &key);
    void ShowWholeEntryAfterKey(bool inList, const QKeyEvent &key);
    void ShowWholeEntryByKey(bool evenIfWhole);
    void OpenScheduleFile();
    void MoveToSavedPlace(std::optional<schedule::WindowPosition> position);
    [[nodiscard]] bool FrameKnown() const;
    [[nodiscard]] QMargins FrameMargins() const;
    bool RunHandlerSteps(const std::function<void()> &steps);
    void EndAfterFailure();

    schedule::Folder programFolder_;
    TodayFunction today_;
    FailureReport report_;
    OpenFunction open_;
    // The saved place of the first refresh, judged before the window manager framed the window;
    // judged again against the real frame once it is known.
    std::optional<schedule::WindowPosition> placeToCheck_;
    // What the save as the session ends did, while the window has not moved since: the close
    // that ends the session then saves nothing more, or, after a failed save that no box could
    // show, tries again and shows no box either.
    enum class SessionSave { None, Saved, FailedQuietly };
    SessionSave sessionSave_ = SessionSave::None;
    // A double-click's second press on today's entry waits to be let go there.
    bool refreshOnRelease_ = false;
    // The refresh under way was asked for by a double-click (see AnnounceTodaysEntry).
    bool announceAfterClick_ = false;
    // A moment after a click: the news of a refresh it asked for, and the focus it gave today's
    // entry shown to a screen reader, wait for it.
    QTimer afterClick_;
    bool newsAfterClick_ = false;
    bool focusHiddenAfterClick_ = false;
    // The menu's action chosen by its key (F5) rather than by the menu itself.
    QAction *chosenByKey_ = nullptr;

    QString todaysEntry_; // whole, as the window shows it cut
    QListWidget *List1;
    std::array<FittedLabel *, 2> Label1; // 0: "Today", 1: "Schedule"
    FittedLabel *Label2;                 // today's entry
    QAction *refreshAction_;
    QAction *openScheduleAction_;
    QMenu *menu_ = nullptr; // see Menu()
    EntryTip *entryTip_;    // an entry shown whole, for the pointer or from the keyboard
};
