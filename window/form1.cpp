#include "form1.h"

#include "accessibility.h"
#include "entry_text.h"
#include "entry_tip.h"
#include "failure_message.h"
#include "fitted_label.h"
#include "form1_look.h"
#include "platform_choice.h"
#include "screen_placement.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string_view>

using namespace Qt::Literals::StringLiterals;
using schedule::Failure;
using schedule::WindowPosition;

namespace {

QString RefreshHint() { return Form1::tr("Double-click or press F5 to refresh."); }

// A saved place in pixels; places beyond any screen are brought within reach of int first.
int PlacePixels(float twips) {
    constexpr float limit = 1e6f * TwipsPerPixel;
    return Pixels(std::clamp(twips, -limit, limit));
}

// The keys that close the window as its close button does: the platform's, and those users of
// Windows and of Linux desktops know.
QList<QKeySequence> CloseKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q),
          QKeySequence(Qt::CTRL | Qt::Key_F4)})
        if (!keys.contains(key))
            keys.append(key);
    return keys;
}

QList<QKeySequence> RefreshKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Refresh);
    if (!keys.contains(QKeySequence(Qt::Key_F5)))
        keys.prepend(QKeySequence(Qt::Key_F5));
    return keys;
}

// The failure that stopped `steps`, the unexpected ones (no memory left, any other exception)
// included, so that none can abort the program without a word.
std::optional<Failure> FailureOf(const std::function<void()> &steps) {
    try {
        steps();
        return std::nullopt;
    } catch (const Failure &failure) {
        return failure;
    } catch (const std::bad_alloc &) {
        return Failure{.kind = schedule::FailureKind::OutOfMemory};
    } catch (const std::exception &error) {
        return Failure{.kind = schedule::FailureKind::Unexpected, .detail = error.what()};
    }
}

} // namespace

Form1::Form1(schedule::Folder programFolder, TodayFunction today, FailureReport report,
             OpenFunction open)
    : programFolder_(std::move(programFolder)), today_(std::move(today)),
      report_(std::move(report)), open_(std::move(open)) {
    setObjectName("Form1");
    setWindowTitle(WindowCaption);
    setWindowIcon(ProgramIcon());
    // A fixed-size window: no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const Form1Controls controls = MakeForm1Look(this);
    List1 = controls.List1;
    Label1 = controls.Label1;
    Label2 = controls.Label2;

    // Today's entry takes the focus first, then the list, so that a screen reader speaks today's
    // entry as the window opens. Each heading labels what it heads, for a screen reader.
    Label2->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(Label2, List1);
    Label2->setFocus();
    Label1[0]->setBuddy(Label2);
    Label1[1]->setBuddy(List1);
    List1->setAccessibleName(Label1[1]->text());
    Label2->setAccessibleDescription(RefreshHint());
    Label2->installEventFilter(this);
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);

    //: Menu item (R is its access key): read the schedule file again and show today's entry.
    refreshAction_ = new QAction(tr("&Refresh"), this);
    refreshAction_->setShortcuts(RefreshKeys());
    connect(refreshAction_, &QAction::triggered, this, &Form1::Refresh);
    //: Menu item (O is its access key): open nittei.txt in the user's text editor.
    openScheduleAction_ = new QAction(tr("&Open the schedule file"), this);
    connect(openScheduleAction_, &QAction::triggered, this, &Form1::OpenScheduleFile);
    auto *closeAction = new QAction(this);
    closeAction->setShortcuts(CloseKeys());
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    // Shift+F10 opens the menu from the keyboard, as the menu key does.
    auto *menuAction = new QAction(this);
    menuAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(menuAction, &QAction::triggered, this, [this] { ShowMenuFromKeyboard(); });
    addActions({refreshAction_, openScheduleAction_, closeAction, menuAction});
    entryTip_ = new EntryTip(this);
    afterClick_.setSingleShot(true);
    afterClick_.setInterval(AnnounceDelayAfterClick);
    connect(&afterClick_, &QTimer::timeout, this, &Form1::AfterClick);
}

// One menu for the window's life, made as it is first asked for (nothing of it need wait for the
// window to show): a screen reader keeps track of it between showings.
QMenu *Form1::Menu() {
    if (menu_)
        return menu_;
    menu_ = new QMenu(this);
    menu_->addActions({refreshAction_, openScheduleAction_});
    menu_->installEventFilter(this);
    return menu_;
}

const QLabel *Form1::TodaysEntry() const { return Label2; }

bool Form1::Load() {
    return RunHandlerSteps([this] { RefreshWindow(); });
}

void Form1::RefreshWindow() {
    const schedule::ScheduleView view = schedule::BuildScheduleView(today_(), programFolder_);
    const std::optional<WindowPosition> position = schedule::LoadWindowPosition(programFolder_);
    ApplyScheduleView(view);
    MoveToSavedPlace(position);
    // Moving there reports the focus by itself; already there, it is reported again.
    const bool hadFocus = Label2->hasFocus();
    Label2->setFocus();
    if (hadFocus)
        AnnounceTodaysEntry();
}

void Form1::ApplyScheduleView(const schedule::ScheduleView &view) {
    entryTip_->hide(); // what it showed may be gone
    // Today's entry as far as it fits, with "…" where it does not; read whole by a screen reader
    // and in its tooltip.
    todaysEntry_ = ShownEntry(view.TodayText);
    Label2->setText(
        Label2->fontMetrics().elidedText(todaysEntry_, Qt::ElideRight, Label2->TextWidth()));
    // An empty entry still has a name: a screen reader would otherwise say nothing of it, which
    // sounds like a fault.
    //: What a screen reader says of today's entry when the schedule has nothing for today.
    Label2->setAccessibleName(todaysEntry_.isEmpty() ? tr("No entry for today") : todaysEntry_);
    List1->clear();
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(view.Rows.size()));
    for (const std::string &row : view.Rows)
        rows.append(ShownEntry(row));
    List1->addItems(rows);
    // A schedule with no rows left for today shows an empty list rather than failing.
    if (List1->count() > 0)
        List1->setCurrentRow(0);
}

// After a refresh the keyboard focus is on today's entry, and a screen reader speaks it. A screen
// reader takes the same object's focus for no news, and its name changing as no news either (Qt
// does not pass the new name); so today's entry gets a new accessible object, as what it shows
// is new, and the focus is reported on it. After a click the report waits a moment
// (AnnounceDelayAfterClick).
void Form1::AnnounceTodaysEntry() {
    if (!QAccessible::isActive())
        return;
    if (std::exchange(announceAfterClick_, false)) {
        newsAfterClick_ = true;
        afterClick_.start(); // once, however many clicks asked for it meanwhile
        return;
    }
    TellTodaysEntry();
}

void Form1::TellTodaysEntry() {
    if (!Label2->hasFocus())
        return; // the focus moved on meanwhile, and was reported where it went
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(Label2)));
    QAccessibleEvent focus(Label2, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

// A click that gives today's entry the focus: Qt tells the focus as the button goes down, and a
// screen reader (Orca) answering the button takes a focused entry under the pointer for its
// focus without a word, and then the focus told for no news. For a moment the entry tells a
// screen reader it has no focus (TodaysEntryFocusHidden), so that it is not taken so; Orca speaks
// the focus told all the same.
void Form1::TodaysEntryFocusedByClick() {
    if (!QAccessible::isActive())
        return;
    focusHiddenAfterClick_ = true;
    afterClick_.start();
}

void Form1::AfterClick() {
    focusHiddenAfterClick_ = false;
    if (std::exchange(newsAfterClick_, false))
        TellTodaysEntry();
}

// Where the focus is, told to a screen reader again: after a menu closes without a choice, Qt
// reports no focus, so the screen reader would not say where the user is back.
void Form1::AnnounceFocusAgain() {
    if (!QAccessible::isActive())
        return;
    if (Label2->hasFocus()) {
        AnnounceTodaysEntry();
        return;
    }
    if (List1->hasFocus() && List1->currentRow() >= 0) {
        QAccessibleEvent focus(List1, QAccessible::Focus);
        focus.setChild(List1->currentRow());
        QAccessible::updateAccessibility(&focus);
    }
}

// The window's outer corner. Qt's copy of the frame can be out of date where the window manager
// changed the frame without moving the window (openbox's full screen and back): the frame is
// asked of the window system now.
WindowPosition Form1::CurrentPosition() const {
    QPoint corner = pos();
    if (const QWindow *window = windowHandle(); window && window->isVisible()) {
        const QMargins frame = window->frameMargins();
        corner = geometry().topLeft() - QPoint(frame.left(), frame.top());
    }
    return {static_cast<float>(corner.y() * TwipsPerPixel),
            static_cast<float>(corner.x() * TwipsPerPixel)};
}

void Form1::MoveToSavedPlace(std::optional<WindowPosition> position) {
    placeToCheck_ = FrameKnown() ? std::nullopt : position;
    if (!position)
        return; // nothing saved: the window keeps its default place
    const QMargins margins = FrameMargins();
    const QRect frame(QPoint(PlacePixels(position->Left), PlacePixels(position->Top)),
                      size().grownBy(margins));
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    move(ReachablePlace(frame, margins.top(), areas));
}

// The window manager has framed the window once its outer rectangle differs from the client's.
bool Form1::FrameKnown() const { return frameGeometry() != geometry(); }

// The frame around the client area: as the window manager made it once the window is shown,
// estimated before that from the style's title bar and a thin border.
QMargins Form1::FrameMargins() const {
    if (FrameKnown())
        return {geometry().left() - frameGeometry().left(),
                geometry().top() - frameGeometry().top(),
                frameGeometry().right() - geometry().right(),
                frameGeometry().bottom() - geometry().bottom()};
    constexpr int border = 4;
    return {border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), border, border};
}

// The window manager framing the window moves its client area: the first place is judged again,
// now against the real frame.
void Form1::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    entryTip_->hide(); // it belongs under an entry that has moved
    sessionSave_ = SessionSave::None;
    if (placeToCheck_ && FrameKnown())
        MoveToSavedPlace(placeToCheck_);
}

void Form1::Refresh() {
    const bool done = RunHandlerSteps([this] {
        SavePlace();
        RefreshWindow();
    });
    if (!done)
        EndAfterFailure();
}

void Form1::closeEvent(QCloseEvent *event) {
    // After the session's end saved the place, the close that ends the program has nothing to
    // add, and no box may hold up the logout.
    if (sessionSave_ == SessionSave::Saved) {
        event->accept();
        return;
    }
    if (sessionSave_ == SessionSave::FailedQuietly) {
        if (const std::optional<Failure> failure = FailureOf([this] { SavePlace(); }))
            std::fprintf(stderr, "%s\n", qPrintable(FailureMessage::Text(*failure)));
        event->accept();
        return;
    }
    if (RunHandlerSteps([this] { SavePlace(); })) {
        event->accept();
        return;
    }
    event->ignore(); // the program ends through the failure, not through this close
    EndAfterFailure();
}

void Form1::SaveBeforeSessionEnds(const std::function<bool()> &mayAskUser) {
    const std::optional<Failure> failure = FailureOf([this] { SavePlace(); });
    if (!failure) {
        sessionSave_ = SessionSave::Saved;
        return;
    }
    // A failed save (a full disk) is tried again by the close that follows, whether that ends
    // the session or comes after the logout was cancelled.
    if (mayAskUser()) {
        sessionSave_ = SessionSave::None;
        report_(*failure, this);
        return;
    }
    sessionSave_ = SessionSave::FailedQuietly;
    std::fprintf(stderr, "%s\n", qPrintable(FailureMessage::Text(*failure)));
}

// Where the platform cannot tell the window's place, what it reports is no place at all and the
// saved one stays as it is.
void Form1::SavePlace() {
    if (PlatformKnowsWindowPlaces(QGuiApplication::platformName()))
        schedule::SaveWindowPosition(programFolder_, CurrentPosition());
}

void Form1::contextMenuEvent(QContextMenuEvent *event) {
    if (event->reason() != QContextMenuEvent::Mouse) {
        ShowMenuFromKeyboard();
        return;
    }
    ShowMenu(event->globalPos());
}

// The menu at `place`, until the user chooses or dismisses it.
void Form1::ShowMenu(QPoint place) {
    chosenByKey_ = nullptr;
    MakeSelectionReadable(Menu());
    if (Menu()->exec(place))
        return; // the choice speaks for itself
    if (chosenByKey_) {
        chosenByKey_->trigger();
        return;
    }
    AnnounceFocusAgain();
}

// From the keyboard the menu opens below the selected row when the list has the focus, below
// today's entry otherwise, with its first item chosen, so that a screen reader speaks it.
void Form1::ShowMenuFromKeyboard() {
    QPoint place = Label2->mapToGlobal(Label2->rect().bottomLeft());
    if (QListWidgetItem *row = List1->currentItem(); row && List1->hasFocus()) {
        List1->scrollToItem(row);
        place = List1->viewport()->mapToGlobal(List1->visualItemRect(row).bottomLeft());
    }
    Menu()->setActiveAction(refreshAction_);
    ShowMenu(place);
}

// A window manager's maximize or full screen would only surround the fixed controls with empty
// colour (and put its own place in ichi.txt): the window stays as it is.
void Form1::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    constexpr Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & filling))
        setWindowState(windowState() & ~filling);
}

void Form1::OpenScheduleFile() {
    std::filesystem::path file;
    const bool found = RunHandlerSteps([&] {
        if (programFolder_.Removed())
            throw Failure{.kind = schedule::FailureKind::ProgramFolderGone,
                          .file = programFolder_.OpenedAt()};
        file = programFolder_.Shown(schedule::ScheduleFileName);
    });
    if (!found) {
        EndAfterFailure();
        return;
    }
    if (open_(file))
        return;
    QMessageBox::information(
        this, WindowCaption,
        tr("No program to open the schedule file \"%1\" was found.\n"
           "Open it with a text editor of your choice; double-click today's entry or press F5 "
           "after saving it.")
            .arg(FailureMessage::ShownPath(file)));
}

bool Form1::OpenInDefaultApplication(const std::filesystem::path &file) {
    // Percent-encoded from the path's own bytes, so that a folder name that is not UTF-8 arrives
    // as it is.
    const QByteArray path(file.native().data(), static_cast<qsizetype>(file.native().size()));
    return QDesktopServices::openUrl(QUrl::fromEncoded("file://" + path.toPercentEncoding("/")));
}

bool Form1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Label2 && DoubleClickOnToday(*event))
        return true;
    const bool onEntry = watched == Label2 || watched == List1;
    if (onEntry && event->type() == QEvent::KeyPress &&
        EntryKeyPress(watched == Label2, *static_cast<QKeyEvent *>(event)))
        return true;
    if (onEntry && event->type() == QEvent::KeyRelease)
        ShowWholeEntryAfterKey(watched == List1, *static_cast<QKeyEvent *>(event));
    if (watched == Label2 && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        TodaysEntryFocusedByClick();
    if (onEntry && event->type() == QEvent::FocusOut)
        entryTip_->hide();
    // F5 in the open menu refreshes, as the menu shows beside Refresh.
    if (menu_ && watched == menu_ && event->type() == QEvent::KeyPress &&
        refreshAction_->shortcuts().contains(
            QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()))) {
        chosenByKey_ = refreshAction_;
        menu_->hide();
        return true;
    }
    if ((watched == Label2 || watched == List1->viewport()) && event->type() == QEvent::ToolTip) {
        ShowToolTip(watched == Label2, *static_cast<QHelpEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A double-click on today's entry refreshes as its second press is let go over the entry, so
// that a press that slides off before it is let go does nothing. Whether `event` was used.
bool Form1::DoubleClickOnToday(const QEvent &event) {
    const QEvent::Type type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    if (mouse.button() != Qt::LeftButton)
        return false;
    if (type != QEvent::MouseButtonRelease) {
        // The second press waits to be let go; any other press forgets one never let go here.
        refreshOnRelease_ = type == QEvent::MouseButtonDblClick;
        return refreshOnRelease_;
    }
    if (!std::exchange(refreshOnRelease_, false))
        return false;
    if (Label2->rect().contains(mouse.position().toPoint())) {
        announceAfterClick_ = true;
        Refresh();
        announceAfterClick_ = false;
    }
    return true;
}

// What a tooltip of an entry shows, and where: today's entry with how to refresh, or a row.
Form1::EntryToolTip Form1::ToolTipOf(const QListWidgetItem *row) const {
    if (!row)
        return {Label2, Label2->rect(), {todaysEntry_, RefreshHint()}};
    return {List1->viewport(), List1->visualItemRect(row), {row->text()}};
}

// The whole entry under the pointer, and for today's entry how to refresh, just below the
// entry, where the pointer can move onto it. Made only when asked for: measuring every row in the
// tooltip's font would slow the start by a font of its own.
void Form1::ShowToolTip(bool overToday, const QHelpEvent &help) {
    const QListWidgetItem *row = overToday ? nullptr : List1->itemAt(help.pos());
    if (!overToday && !row) {
        if (entryTip_->ForPointer())
            entryTip_->hide();
        return;
    }
    const EntryToolTip tip = ToolTipOf(row);
    const QScreen *pointerScreen = QGuiApplication::screenAt(help.globalPos());
    const int widthLimit = (pointerScreen ? pointerScreen : screen())->availableGeometry().width();
    const QString text = ToolTipHtml(tip.lines, widthLimit / 2);
    if (text.isEmpty()) {
        entryTip_->hide();
        return;
    }
    const QRect entry(tip.owner->mapToGlobal(tip.area.topLeft()), tip.area.size());
    entryTip_->ShowAt(text, entry.bottomLeft() + QPoint(0, 1), entry);
}

// A key pressed on today's entry or the list; whether it was used.
bool Form1::EntryKeyPress(bool onToday, const QKeyEvent &key) {
    // Today's entry is read as a button: Space and Return press it, as they press any button.
    if (onToday && key.modifiers() == Qt::NoModifier &&
        (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        Refresh();
        return true;
    }
    // Ctrl+F1 or Shift+F1: the entry with the focus shown whole, cut or not.
    if (key.key() == Qt::Key_F1 && (key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        ShowWholeEntryByKey(true);
        return true;
    }
    // The entry shown whole from the keyboard goes with Escape, or as the focus moves on.
    if (key.key() == Qt::Key_Escape && entryTip_->isVisible()) {
        entryTip_->hide();
        return true;
    }
    return false;
}

// A cut entry that takes the focus by Tab, or becomes the current row by an arrow or page key,
// shows whole, as under the pointer: when the key comes up, as any key hides a tooltip.
// (Ctrl+F1 and Shift+F1 show it as they are pressed: EntryKeyPress.)
void Form1::ShowWholeEntryAfterKey(bool inList, const QKeyEvent &key) {
    if (key.isAutoRepeat())
        return; // shown once the key is let go
    static constexpr int RowKeys[] = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                      Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    const bool moved = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ||
                       (inList && std::find(std::begin(RowKeys), std::end(RowKeys), key.key()) !=
                                      std::end(RowKeys));
    if (moved)
        ShowWholeEntryByKey(false);
}

// The whole entry with the keyboard focus, in a tooltip just below it, as the pointer would show
// it: today's entry with how to refresh, or the current row. Unless `evenIfWhole`, only an entry
// the window cuts ("…"). It stays until a key, a click or the focus moving on hides it.
void Form1::ShowWholeEntryByKey(bool evenIfWhole) {
    const QListWidgetItem *row = List1->hasFocus() ? List1->currentItem() : nullptr;
    if (List1->hasFocus() ? !row : !Label2->hasFocus())
        return;
    const EntryToolTip tip = ToolTipOf(row);
    bool cut = Label2->text() != todaysEntry_;
    if (row) {
        // A row is as wide as its text; what the list shows of it, as wide as the list.
        const int margin =
            2 * (List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List1) + 1);
        const int shown = std::min(tip.area.width(), List1->viewport()->width() - tip.area.left());
        cut = row->text().endsWith(QChar(0x2026)) ||
              List1->fontMetrics().horizontalAdvance(row->text()) > shown - margin;
    }
    if (!cut && !evenIfWhole) {
        entryTip_->hide();
        return;
    }
    entryTip_->ShowAt(ToolTipHtml(tip.lines, tip.owner->screen()->availableGeometry().width() / 2),
                      tip.owner->mapToGlobal(tip.area.bottomLeft() + QPoint(0, 1)));
}

// Runs one handler's steps and reports any failure to the user.
bool Form1::RunHandlerSteps(const std::function<void()> &steps) {
    const std::optional<Failure> failure = FailureOf(steps);
    if (failure)
        report_(*failure, this);
    return !failure;
}

void Form1::EndAfterFailure() { QCoreApplication::exit(1); }
