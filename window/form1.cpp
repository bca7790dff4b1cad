#include "form1.h"

#include "announcer.h"
#include "entry_text.h"
#include "entry_tips.h"
#include "failure_message.h"
#include "fitted_label.h"
#include "focus_ring.h"
#include "form1_look.h"
#include "schedule_file.h"
#include "window_menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>
#include <new>

using namespace Qt::Literals::StringLiterals;
using schedule::Failure;

namespace {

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
      report_(std::move(report)), open_(std::move(open)), place_(this, programFolder_) {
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

    announcer_ = new Announcer(Label2, List1);
    connect(announcer_, &Announcer::RefreshAsked, this, &Form1::Refresh, Qt::QueuedConnection);
    tips_ = new EntryTips(Label2, List1);
    menu_ = new WindowMenu(this);
    connect(menu_, &WindowMenu::RefreshChosen, this, &Form1::Refresh);
    connect(menu_, &WindowMenu::OpenChosen, this, &Form1::OpenScheduleFile);
    auto *closeAction = new QAction(this);
    closeAction->setShortcuts(CloseKeys());
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    // Shift+F10 opens the menu from the keyboard, as the menu key does.
    auto *menuAction = new QAction(this);
    menuAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(menuAction, &QAction::triggered, this, &Form1::ShowMenuFromKeyboard);
    addActions({closeAction, menuAction});
}

bool Form1::Load() {
    return RunHandlerSteps([this] { RefreshWindow(); });
}

void Form1::RefreshWindow() {
    const schedule::ScheduleView view = schedule::BuildScheduleView(today_(), programFolder_);
    const std::optional<schedule::WindowPosition> position =
        schedule::LoadWindowPosition(programFolder_);
    ApplyScheduleView(view);
    place_.MoveTo(position);
    // Moving there tells the focus by itself; already there, it is told again.
    const bool hadFocus = Label2->hasFocus();
    Label2->setFocus();
    if (hadFocus)
        announcer_->TellRefreshed(refreshByClick_);
}

void Form1::ApplyScheduleView(const schedule::ScheduleView &view) {
    tips_->Hide(); // what it showed may be gone
    // Today's entry as far as it fits, with "…" where it does not; read whole by a screen reader
    // and in its tooltip.
    const QString today = ShownEntry(view.TodayText);
    tips_->SetTodaysEntry(today);
    announcer_->SetHasTodaysEntry(!today.isEmpty());
    Label2->setText(Label2->fontMetrics().elidedText(today, Qt::ElideRight, Label2->TextWidth()));
    // An empty entry still has a name: a screen reader would otherwise say nothing of it, which
    // sounds like a fault.
    //: What a screen reader says of today's entry when the schedule has nothing for today.
    Label2->setAccessibleName(today.isEmpty() ? tr("No entry for today") : today);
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

// The window manager framing the window moves its client area: the first place is judged again,
// now against the real frame.
void Form1::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    tips_->Hide(); // it belongs under an entry that has moved
    place_.Moved();
}

void Form1::Refresh() {
    const bool done = RunHandlerSteps([this] {
        place_.Save();
        RefreshWindow();
    });
    if (!done)
        EndAfterFailure();
}

void Form1::closeEvent(QCloseEvent *event) {
    // After the session's end saved the place (or failed to, and said so), the close that ends
    // the program has nothing to add, and no box may hold up the logout.
    switch (place_.AtClose()) {
    case WindowPlace::Close::Nothing:
        event->accept();
        return;
    case WindowPlace::Close::Failed: // ends as after any failure, with nothing more to say
        event->ignore();
        EndAfterFailure();
        return;
    case WindowPlace::Close::Save:
        break;
    }
    if (RunHandlerSteps([this] { place_.Save(); })) {
        event->accept();
        return;
    }
    event->ignore(); // the program ends through the failure, not through this close
    EndAfterFailure();
}

void Form1::SaveBeforeSessionEnds(const std::function<bool()> &mayAskUser) {
    const std::optional<Failure> failure = FailureOf([this] { place_.Save(); });
    place_.SavedAtSessionEnd(!failure);
    if (!failure)
        return;
    if (mayAskUser()) {
        report_(*failure, this);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(FailureMessage::Text(*failure)));
}

void Form1::contextMenuEvent(QContextMenuEvent *event) {
    if (event->reason() != QContextMenuEvent::Mouse) {
        ShowMenuFromKeyboard();
        return;
    }
    if (!menu_->Show(event->globalPos(), false))
        announcer_->TellFocusAgain();
}

// From the keyboard the menu opens below the selected row when the list has the focus, below
// today's entry otherwise.
void Form1::ShowMenuFromKeyboard() {
    QPoint place = Label2->mapToGlobal(Label2->rect().bottomLeft());
    if (QListWidgetItem *row = List1->currentItem(); row && List1->hasFocus()) {
        List1->scrollToItem(row);
        place = List1->viewport()->mapToGlobal(List1->visualItemRect(row).bottomLeft());
    }
    if (!menu_->Show(place, true))
        announcer_->TellFocusAgain();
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

// Today's entry is a button: a double-click, Space or Return refreshes.
bool Form1::eventFilter(QObject *watched, QEvent *event) {
    if (watched != Label2)
        return QWidget::eventFilter(watched, event);
    if (DoubleClickOnToday(*event))
        return true;
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        announcer_->TodaysEntryClicked();
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto &key = *static_cast<QKeyEvent *>(event);
    if (key.modifiers() != Qt::NoModifier ||
        (key.key() != Qt::Key_Space && key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter))
        return QWidget::eventFilter(watched, event);
    Refresh();
    return true;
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
        refreshByClick_ = true;
        Refresh();
        refreshByClick_ = false;
    }
    return true;
}

// Runs one handler's steps and reports any failure to the user.
bool Form1::RunHandlerSteps(const std::function<void()> &steps) {
    const std::optional<Failure> failure = FailureOf(steps);
    if (failure)
        report_(*failure, this);
    return !failure;
}

void Form1::EndAfterFailure() { QCoreApplication::exit(1); }
