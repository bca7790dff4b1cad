#include "window_menu.h"

#include "form1_look.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace {

QList<QKeySequence> RefreshKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Refresh);
    if (!keys.contains(QKeySequence(Qt::Key_F5)))
        keys.prepend(QKeySequence(Qt::Key_F5));
    return keys;
}

} // namespace

WindowMenu::WindowMenu(QWidget *window) : QObject(window), window_(window) {
    //: Menu item (R is its access key): read the schedule file again and show today's entry.
    refresh_ = new QAction(tr("&Refresh"), window);
    refresh_->setShortcuts(RefreshKeys());
    connect(refresh_, &QAction::triggered, this, &WindowMenu::RefreshChosen);
    //: Menu item (O is its access key): open nittei.txt in the user's text editor.
    open_ = new QAction(tr("&Open the schedule file"), window);
    connect(open_, &QAction::triggered, this, &WindowMenu::OpenChosen);
    window->addActions({refresh_, open_});
}

// One menu for the window's life, made as it is first asked for (nothing of it need wait for the
// window to show): a screen reader keeps track of it between showings.
QMenu *WindowMenu::Menu() {
    if (menu_)
        return menu_;
    menu_ = new QMenu(window_);
    menu_->addActions({refresh_, open_});
    // Qt's own style keeps the shortcuts' column out of every item's text, an item's without a
    // shortcut too, yet leaves it out of the menu's width: the longer item would show cut
    // ("予定表ファイ…開く(O)") once the desktop's text is larger than Qt's default.
    menu_->ensurePolished();
    const QFontMetrics metrics(menu_->font());
    menu_->setMinimumWidth(
        menu_->sizeHint().width() +
        metrics.horizontalAdvance(refresh_->shortcut().toString(QKeySequence::NativeText)) +
        metrics.height());
    menu_->installEventFilter(this);
    return menu_;
}

bool WindowMenu::Show(QPoint place, bool fromKeyboard) {
    chosenByKey_ = nullptr;
    MakeSelectionReadable(Menu());
    if (fromKeyboard)
        Menu()->setActiveAction(refresh_);
    if (Menu()->exec(place))
        return true;
    if (!chosenByKey_)
        return false;
    chosenByKey_->trigger();
    return true;
}

// F5 in the open menu refreshes, as the menu shows beside Refresh.
bool WindowMenu::eventFilter(QObject *watched, QEvent *event) {
    if (watched == menu_ && event->type() == QEvent::KeyPress &&
        refresh_->shortcuts().contains(
            QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()))) {
        chosenByKey_ = refresh_;
        menu_->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
