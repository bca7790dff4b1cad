#pragma once

// The program's only window: today's entry, and below it the entries from today to the end of
// the season. All of its work happens in three events: Load, a double-click on today's entry
// (also F5, the window's menu and a screen reader's action on it) and Unload (closing).

#include "failure.h"
#include "position_file.h"
#include "schedule_view.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QListWidget;

// The caption of the window and of its message boxes, and the program's icon.
inline constexpr const char *WindowCaption = "Today's Vandro 2009";
inline constexpr const char *IconResource = ":/calendar.xpm";

class Form1 : public QWidget {
    Q_OBJECT

public:
    using TodayFunction = std::function<std::chrono::year_month_day()>;
    using FailureReport = std::function<void(const schedule::Failure &)>;
    // Opens a file in the user's default application; false when none could.
    using OpenFunction = std::function<bool(const std::filesystem::path &)>;

    // `programFolder` holds the schedule and position files; `today` gives the local date at
    // each refresh; `report` tells the user of a failure that ends the program; `open` opens the
    // schedule file for editing.
    Form1(std::filesystem::path programFolder, TodayFunction today, FailureReport report,
          OpenFunction open = OpenInDefaultApplication);

    // The Load event: the first refresh, before the window is first shown. False when it
    // failed; the failure has been reported and the program should end.
    [[nodiscard]] bool Load();

    // Reads both files afresh and shows today's schedule at the saved place.
    void RefreshWindow();
    void ApplyScheduleView(const schedule::ScheduleView &view);

    // The double-click on today's entry: saves the place, then refreshes.
    void Label2_DblClick();

    // The window's outer top-left corner, frame included.
    [[nodiscard]] schedule::WindowPosition CurrentPosition() const;

    // The desktop session ends: saves the place as closing would.
    void SaveBeforeSessionEnds();

    static bool OpenInDefaultApplication(const std::filesystem::path &file);

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SavePlace();
    void OpenScheduleFile();
    void MoveToSavedPlace(const std::optional<schedule::WindowPosition> &position);
    [[nodiscard]] QMargins FrameMargins() const;
    bool RunHandlerSteps(const std::function<void()> &steps);
    void EndAfterFailure();

    std::filesystem::path programFolder_;
    TodayFunction today_;
    FailureReport report_;
    OpenFunction open_;
    schedule::ScheduleTable table_;

    QListWidget *List1;
    std::array<QLabel *, 2> Label1; // 0: "Today", 1: "Schedule"
    QLabel *Label2;                 // today's entry
    QAction *refreshAction_;
    QAction *openScheduleAction_;
};
