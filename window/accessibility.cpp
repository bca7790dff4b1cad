#include "accessibility.h"

#include "announcer.h"
#include "entry_tip.h"
#include "focus_ring.h"
#include "frame_lines.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where a screen reader or a magnifier is told a thing stands, and asks what stands at a point:
// in the screen's own pixels. Qt's bridge to AT-SPI passes its logical pixels on unchanged, which
// at a scale of 2 point half way there. Qt keeps a screen's corner where its own pixels put it
// and scales what lies beyond it.
QRect ScreenPixels(const QRect &logical, const QWidget *widget) {
    const QScreen *screen = widget->screen();
    if (!screen)
        return logical;
    const qreal scale = screen->devicePixelRatio();
    const QPointF corner = screen->geometry().topLeft();
    return QRectF((QPointF(logical.topLeft()) - corner) * scale + corner,
                  QSizeF(logical.size()) * scale)
        .toAlignedRect();
}

QPoint LogicalPixels(QPoint onScreen, const QWidget *widget) {
    const QScreen *screen = widget->screen();
    if (!screen)
        return onScreen;
    const QPointF corner = screen->geometry().topLeft();
    return ((QPointF(onScreen) - corner) / screen->devicePixelRatio() + corner).toPoint();
}

// A widget as Qt tells a screen reader of it, but where it stands in screen pixels.
class ScreenPixelWidget : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QRect rect() const override { return ScreenPixels(QAccessibleWidget::rect(), widget()); }
};

// Today's entry as a screen reader finds it among the window's children after a click's news was
// told on it, until the user's next button, key or focus change (see
// Announcer::TodaysEntrySetAside): the entry in all but two things, it is another object and it
// says it has no focus.
class TodaysEntryStandIn : public QAccessibleInterface {
public:
    explicit TodaysEntryStandIn(QWidget *entry) : entry_(entry) {}

    bool isValid() const override { return Entry(); }
    // None, so that the entry's own object stays the one Qt hands out for the entry.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return Entry() ? Entry()->window() : nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return Entry() ? Entry()->relations(match)
                       : QList<QPair<QAccessibleInterface *, QAccessible::Relation>>();
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return Entry() ? Entry()->parent() : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return Entry() ? Entry()->text(kind) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return Entry() ? Entry()->rect() : QRect(); }
    QAccessible::Role role() const override {
        return Entry() ? Entry()->role() : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (Entry())
            state = Entry()->state();
        state.focused = false;
        return state;
    }
    // Its text and its action are the entry's own.
    void *interface_cast(QAccessible::InterfaceType type) override {
        return Entry() ? Entry()->interface_cast(type) : nullptr;
    }

    QWidget *EntryWidget() const { return entry_; }

private:
    QAccessibleInterface *Entry() const {
        return entry_ ? QAccessible::queryAccessibleInterface(entry_) : nullptr;
    }

    QPointer<QWidget> entry_;
};

// The window, as a window: Qt takes a plain top-level widget for a "filler".
class Form1Accessible : public ScreenPixelWidget {
public:
    explicit Form1Accessible(QWidget *form) : ScreenPixelWidget(form, QAccessible::Window) {}
    ~Form1Accessible() override {
        if (standIn_)
            QAccessible::deleteAccessibleInterface(standIn_);
    }

    // While a popup menu is open it has the keyboard, and the window is not the active one: Qt
    // would otherwise tell a screen reader the window was activated as the menu opens, which it
    // then speaks after the menu's first item, as if the menu had closed.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (QApplication::activePopupWidget())
            state.active = false;
        return state;
    }

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> children = Children();
        if (index < 0 || index >= children.size())
            return nullptr;
        QWidget *child = children.at(index);
        const Announcer *announcer = Announcer::Of(widget());
        if (announcer && announcer->IsTodaysEntry(child) && announcer->TodaysEntrySetAside())
            return StandIn(child);
        return QAccessible::queryAccessibleInterface(child);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child)
            return -1;
        QWidget *shown = child == QAccessible::accessibleInterface(standIn_)
                             ? static_cast<const TodaysEntryStandIn *>(child)->EntryWidget()
                             : qobject_cast<QWidget *>(child->object());
        return static_cast<int>(Children().indexOf(shown));
    }

private:
    // The controls, without the lines (decoration has nothing to say), in reading order: top to
    // bottom, each heading before what it heads.
    QList<QWidget *> Children() const {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !qobject_cast<FrameLines *>(child))
                children.append(child);
        }
        std::stable_sort(children.begin(), children.end(), [](QWidget *a, QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return children;
    }
    // One stand-in for the window's life: it is no focus ever, so it need not be new.
    QAccessibleInterface *StandIn(QWidget *entry) const {
        if (!standIn_)
            standIn_ = QAccessible::registerAccessibleInterface(new TodaysEntryStandIn(entry));
        return QAccessible::accessibleInterface(standIn_);
    }

    mutable QAccessible::Id standIn_ = 0;
};

// A text read as a whole, in one language, told to a screen reader as the text's "language"
// attribute (BCP 47), so that it can speak it in that language's voice: the entries are
// Japanese, the window's own words ("Today", "Schedule") English.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override {
        *start = 0;
        *end = characterCount();
        return u"language:"_s + Language() + u';';
    }

protected:
    virtual QString Text() const = 0;
    virtual QString Language() const = 0;
};

// The language of texts of the program's own, as the translation in use says it is.
QString TranslatedLanguage() {
    //: The language tag (BCP 47) of this translation; a screen reader is told it to choose a voice.
    return QCoreApplication::translate("Form1LabelAccessible", "en");
}

// The window's labels. "Today" and "Schedule" are headings, each the label of what it heads
// (today's entry, the list). Today's entry is a button: it is read by its accessible name, the
// whole entry rather than what fits, and its description says how to refresh (a screen reader
// speaks no label's description); refreshing is its one action, as a double-click, Space or
// Return would. (A label's interface is made while Qt constructs it, before it has its name and
// buddy, so which label it is is asked only when needed.)
class Form1LabelAccessible : public ScreenPixelWidget, public ReadOnlyText {
    Q_DECLARE_TR_FUNCTIONS(Form1LabelAccessible)

public:
    explicit Form1LabelAccessible(QLabel *label)
        : ScreenPixelWidget(label, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::Role role() const override {
        if (IsTodaysEntry())
            return QAccessible::Button;
        return Label()->buddy() ? QAccessible::Heading : QAccessible::StaticText;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (IsTodaysEntry() && Announcer::Of(widget())->TodaysEntryFocusHidden())
            state.focused = false;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        return IsTodaysEntry() ? Label()->accessibleName() : Label()->text();
    }
    using ReadOnlyText::text;

    // Qt gives the side of what is headed (labelled by its heading); this adds the heading's:
    // it labels what it heads.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && Label()->buddy())
            relations.append(
                {QAccessible::queryAccessibleInterface(Label()->buddy()), QAccessible::Labelled});
        return relations;
    }

    QStringList actionNames() const override {
        return IsTodaysEntry() ? QStringList{pressAction()} : QStringList();
    }
    QString localizedActionName(const QString &name) const override {
        return IsRefresh(name) ? tr("Refresh") : QString();
    }
    QString localizedActionDescription(const QString &name) const override {
        return IsRefresh(name) ? tr("Saves the window's place, reads the schedule again and "
                                    "shows today's entry")
                               : QString();
    }
    QStringList keyBindingsForAction(const QString &name) const override {
        return IsRefresh(name) ? QStringList{u"F5"_s} : QStringList();
    }
    void doAction(const QString &name) override {
        // The refresh runs after the screen reader's call has returned (the window connects it
        // so): a failure shows a modal message box.
        if (IsRefresh(name))
            Announcer::Of(widget())->AskRefresh();
    }

protected:
    QString Text() const override { return text(QAccessible::Name); }
    // Today's entry is Japanese, but where it says there is none (in the user's language); the
    // headings are English in every language.
    QString Language() const override {
        if (!IsTodaysEntry())
            return u"en"_s;
        return Announcer::Of(widget())->HasTodaysEntry() ? u"ja"_s : TranslatedLanguage();
    }

private:
    QLabel *Label() const { return static_cast<QLabel *>(widget()); }
    // The window's announcer is asked for at each call: as the window is destroyed, Qt tells a
    // screen reader of the focus leaving its controls after the announcer is gone.
    bool IsTodaysEntry() const {
        const Announcer *announcer = Announcer::Of(widget());
        return announcer && announcer->IsTodaysEntry(widget());
    }
    bool IsRefresh(const QString &name) const { return IsTodaysEntry() && name == pressAction(); }
};

// The entry shown whole from the keyboard, read as the tooltip it looks like: Orca reads a tooltip
// that shows after Ctrl+F1 or Shift+F1.
class EntryTipAccessible : public ScreenPixelWidget {
public:
    explicit EntryTipAccessible(EntryTip *tip) : ScreenPixelWidget(tip, QAccessible::ToolTip) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        QTextDocument document;
        document.setHtml(static_cast<EntryTip *>(widget())->text());
        return document.toPlainText().trimmed();
    }
};

// A row of the list: a list item named by its entry, in Japanese. A row does nothing when
// pressed, so it offers no action; it has the focus only while the list has it, so that a
// screen reader is never told of two controls with the focus (and, a while after a click's news,
// only as the object the news was told on: see Announcer).
class RowAccessible : public QAccessibleInterface, public ReadOnlyText {
public:
    RowAccessible(FocusRingList *list, const QModelIndex &index) : list_(list), index_(index) {}

    bool isValid() const override { return index_.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_->window()->windowHandle(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(list_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? index_.data().toString() : QString();
    }
    using ReadOnlyText::text;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        const QRect shown = list_->visualRect(index_);
        return ScreenPixels({list_->viewport()->mapToGlobal(shown.topLeft()), shown.size()}, list_);
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = state.focusable = true;
        state.selected = list_->selectionModel()->isSelected(index_);
        const Announcer *announcer = Announcer::Of(list_);
        state.focused = list_->hasFocus() && list_->currentIndex() == index_ &&
                        !(announcer && announcer->RowFocusHidden(this, index_.row()));
        state.invisible = state.offscreen =
            !list_->viewport()->rect().intersects(list_->visualRect(index_));
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this)
                                                  : nullptr;
    }

protected:
    QString Text() const override { return text(QAccessible::Name); }
    QString Language() const override { return u"ja"_s; }

private:
    FocusRingList *list_;
    QPersistentModelIndex index_;
};

// The list of entries, read as a list of its rows (RowAccessible). Each row keeps one object for
// as long as it stands, so that what a screen reader is told of a row is of the same object; a
// refresh, which puts new rows in, makes new ones. The object a click's news was told on is the
// exception (see Announcer::ToldRow): it is set aside, alive for the screen reader that is still
// to speak it, and the row is handed out as a new object.
class ListAccessible : public ScreenPixelWidget {
public:
    explicit ListAccessible(FocusRingList *list) : ScreenPixelWidget(list, QAccessible::List) {
        const QAbstractItemModel *model = list->model();
        const auto forget = [this] { Forget(); };
        connections_ = {
            QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, forget),
            QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, forget),
            QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, forget),
            QObject::connect(model, &QAbstractItemModel::rowsInserted, forget)};
    }
    ~ListAccessible() override {
        for (const QMetaObject::Connection &connection : connections_)
            QObject::disconnect(connection);
        Forget();
    }

    int childCount() const override { return List()->count(); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        QAccessible::Id &id = rows_[index];
        if (const Announcer *announcer = Announcer::Of(List());
            id && announcer && id == announcer->ToldRow())
            SetAside(index, std::exchange(id, 0));
        if (!id || !QAccessible::accessibleInterface(id)) // none yet, or made anew
            id = QAccessible::registerAccessibleInterface(
                new RowAccessible(List(), List()->model()->index(index, 0)));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (child && QAccessible::accessibleInterface(setAside_.second) == child)
            return setAside_.first;
        for (auto row = rows_.cbegin(); row != rows_.cend(); ++row)
            if (QAccessible::accessibleInterface(row.value()) == child)
                return row.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        const QPoint logical = LogicalPixels(QPoint(x, y), List());
        const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(logical));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        return List()->hasFocus() ? child(List()->currentRow()) : nullptr;
    }

private:
    FocusRingList *List() const { return static_cast<FocusRingList *>(widget()); }
    // One told object is kept aside at a time: the one before is no news any more.
    void SetAside(int row, QAccessible::Id id) const {
        if (setAside_.second)
            QAccessible::deleteAccessibleInterface(setAside_.second);
        setAside_ = {row, id};
    }
    void Forget() {
        for (const QAccessible::Id id : std::as_const(rows_))
            QAccessible::deleteAccessibleInterface(id);
        rows_.clear();
        if (setAside_.second)
            QAccessible::deleteAccessibleInterface(setAside_.second);
        setAside_ = {};
    }

    mutable QHash<int, QAccessible::Id> rows_;         // made as asked for
    mutable std::pair<int, QAccessible::Id> setAside_; // row and object; none: 0
    QList<QMetaObject::Connection> connections_;
};

QAccessibleInterface *MakeAccessible(const QString &className, QObject *object) {
    if (className == u"Form1")
        return new Form1Accessible(static_cast<QWidget *>(object));
    if (auto *tip = dynamic_cast<EntryTip *>(object))
        return new EntryTipAccessible(tip);
    if (auto *list = dynamic_cast<FocusRingList *>(object))
        return new ListAccessible(list);
    if (auto *label = qobject_cast<QLabel *>(object);
        label && label->parent() && label->parent()->objectName() == u"Form1")
        return new Form1LabelAccessible(label);
    return nullptr;
}

} // namespace

void InstallAccessibility() { QAccessible::installFactory(MakeAccessible); }
