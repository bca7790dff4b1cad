#pragma once

// The window's menu, Refresh (R, F5) and Open the schedule file (O): opened by a right click, the
// menu key or Shift+F10. Its actions are the window's too, so that F5 refreshes anywhere in it,
// also while the menu is open.

#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

class WindowMenu : public QObject {
    Q_OBJECT

public:
    explicit WindowMenu(QWidget *window);

    // Shows the menu at `place` (global) until the user chooses or dismisses it; from the
    // keyboard with its first item chosen, so that a screen reader speaks it. False where it was
    // dismissed without a choice.
    bool Show(QPoint place, bool fromKeyboard);

signals:
    void RefreshChosen();
    void OpenChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *Menu();

    QWidget *window_;
    QAction *refresh_;
    QAction *open_;
    QMenu *menu_ = nullptr;           // see Menu()
    QAction *chosenByKey_ = nullptr; // chosen by its key (F5) rather than by the menu itself
};
