#pragma once

// What a screen reader is told of the window beyond what Qt tells it by itself, and the state the
// window's accessible objects read: today's entry, whether it has an entry, whether its focus is
// hidden for a moment after a click.
//
// A screen reader takes a focus told again on the same object for no news, and a name changing as
// no news either (Qt does not pass the new name on). So news is told on an accessible object made
// anew: today's entry after a refresh, the current row after a click. After a click it waits a
// moment (AnnounceDelayAfterClick): Orca answers a mouse button by quietly taking the focused
// object under the pointer for its own, and would then take the news for none. A loaded Orca
// answers the button only after the news was told, and takes an object of the same name and
// place for the same, however late it answers. So from the news of a click until the user's next
// button, key or focus change (the news may not have reached the screen reader before), what it
// finds under the pointer is another object, which says it has no focus: the row told is set
// aside and the list hands out a new object for that row (ToldRow); today's entry, one object,
// has the window hand out a stand-in in its place (TodaysEntrySetAside).

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QListWidget;
class QWidget;

inline constexpr int AnnounceDelayAfterClick = 300; // milliseconds

class Announcer : public QObject {
    Q_OBJECT

public:
    // For the window that holds `todaysEntry` (its parent) and `list`.
    Announcer(QLabel *todaysEntry, QListWidget *list);

    // The announcer of the window `widget` stands in; none where it has none (being destroyed).
    [[nodiscard]] static Announcer *Of(const QWidget *widget);

    [[nodiscard]] bool IsTodaysEntry(const QWidget *widget) const { return widget == entry_; }
    // Whether today has an entry that is not empty; set by each refresh.
    [[nodiscard]] bool HasTodaysEntry() const { return hasTodaysEntry_; }
    void SetHasTodaysEntry(bool has) { hasTodaysEntry_ = has; }
    // Whether today's entry tells a screen reader for a moment that it has no focus, though a click
    // gave it the focus: Orca would otherwise take it for its own without a word.
    [[nodiscard]] bool TodaysEntryFocusHidden() const { return focusHidden_; }
    // Whether a screen reader that asks the window for its children is handed a stand-in of
    // today's entry, which says it has no focus: from a click's news told on it until the user's
    // next button, key or focus change.
    [[nodiscard]] bool TodaysEntrySetAside() const;
    // The accessible object of a row the last click's news was told on (0: none yet): what a
    // screen reader finds of that row later must be another object.
    [[nodiscard]] QAccessible::Id ToldRow() const { return toldRow_; }
    // Whether `rowObject`, of row `row`, says it has no focus though it has: another object than
    // the told one of the row told after a click, until the user's next button, key or focus
    // change.
    [[nodiscard]] bool RowFocusHidden(const QAccessibleInterface *rowObject, int row) const;

    // A refresh is done and today's entry has the focus: a screen reader speaks it again. After a
    // click, a moment later.
    void TellRefreshed(bool afterClick);
    // A click gave today's entry the focus: Qt tells it as the button goes down, and for a moment
    // the entry says it has none, so that Orca, answering the button, speaks it rather than taking
    // it for its own without a word.
    void TodaysEntryClicked();
    // A click in `control` (the list: the row it made current) is told a moment after the last
    // click, on a new object.
    void TellAfterClick(QWidget *control);
    // The focus where it is, told again: after a menu closes without a choice, Qt tells none.
    void TellFocusAgain();

    // A screen reader's action on today's entry asks for a refresh.
    void AskRefresh() { emit RefreshAsked(); }

signals:
    void RefreshAsked();

protected:
    // Ends what a click's news set aside at the user's next button or key.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool TellAnew(QWidget *control);
    void AfterClick();

    QWidget *entry_;
    QListWidget *list_;
    bool hasTodaysEntry_ = false;
    bool focusHidden_ = false;
    QTimer afterClick_;
    QPointer<QWidget> toldAfterClick_; // what the next moment after a click tells, if anything
    QAccessible::Id toldRow_ = 0;
    int toldRowIndex_ = -1; // while it stays current
    // What the last click's news was told on (today's entry or the list) while the screen reader
    // may not have had it yet: until the user's next button, key or focus change.
    QPointer<QWidget> newsPending_;
};
