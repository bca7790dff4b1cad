#include "accessibility.h"

#include "entry_tip.h"
#include "form1.h"
#include "frame_lines.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QTextDocument>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window, as a window: Qt takes a plain top-level widget for a "filler".
class Form1Accessible : public QAccessibleWidget {
public:
    explicit Form1Accessible(Form1 *form) : QAccessibleWidget(form, QAccessible::Window) {}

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
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child)
            return -1;
        return static_cast<int>(Children().indexOf(qobject_cast<QWidget *>(child->object())));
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
};

// The window's labels. "Today" and "Schedule" are headings, each the label of what it heads
// (today's entry, the list). Today's entry is a button: it is read by its accessible name, the
// whole entry rather than what fits, and its description says how to refresh (a screen reader
// speaks no label's description); refreshing is its one action, as a double-click, Space or
// Return would. (A label's interface is made while Qt constructs it, before it has its name and
// buddy, so which label it is is asked only when needed.)
class Form1LabelAccessible : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(Form1LabelAccessible)

public:
    Form1LabelAccessible(QLabel *label, Form1 *form)
        : QAccessibleWidget(label, QAccessible::StaticText), form_(form) {}

    QAccessible::Role role() const override {
        if (IsTodaysEntry())
            return QAccessible::Button;
        return Label()->buddy() ? QAccessible::Heading : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        return IsTodaysEntry() ? Label()->accessibleName() : Label()->text();
    }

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
        if (!IsRefresh(name))
            return;
        // After the screen reader's call has returned: a failure shows a modal message box.
        QMetaObject::invokeMethod(form_, &Form1::Refresh, Qt::QueuedConnection);
    }

private:
    QLabel *Label() const { return static_cast<QLabel *>(widget()); }
    bool IsTodaysEntry() const { return widget() == form_->TodaysEntry(); }
    bool IsRefresh(const QString &name) const { return IsTodaysEntry() && name == pressAction(); }

    Form1 *form_;
};

// The entry shown whole from the keyboard, read as the tooltip it looks like: Orca reads a tooltip
// that shows after Ctrl+F1 or Shift+F1.
class EntryTipAccessible : public QAccessibleWidget {
public:
    explicit EntryTipAccessible(EntryTip *tip) : QAccessibleWidget(tip, QAccessible::ToolTip) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        QTextDocument document;
        document.setHtml(static_cast<EntryTip *>(widget())->text());
        return document.toPlainText().trimmed();
    }
};

QAccessibleInterface *MakeAccessible(const QString &className, QObject *object) {
    if (className == u"Form1")
        return new Form1Accessible(static_cast<Form1 *>(object));
    if (auto *tip = dynamic_cast<EntryTip *>(object))
        return new EntryTipAccessible(tip);
    auto *form = qobject_cast<Form1 *>(object->parent());
    if (className == u"QLabel" && form)
        return new Form1LabelAccessible(static_cast<QLabel *>(object), form);
    return nullptr;
}

} // namespace

void InstallAccessibility() { QAccessible::installFactory(MakeAccessible); }
