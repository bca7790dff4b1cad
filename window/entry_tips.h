#pragma once

// Each entry shown whole, just below it (EntryTip): today's entry with how to refresh, or a row of
// the list. For the pointer, as it rests on the entry; from the keyboard, as a cut entry takes the
// focus or becomes the current row, and with Ctrl+F1 or Shift+F1 whether cut or not. Escape, a
// key, a click or the focus moving on hides it.

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class EntryTip;
class FittedLabel;
class FocusRingList;
class QHelpEvent;
class QKeyEvent;
class QListWidgetItem;
class QWidget;

class EntryTips : public QObject {
public:
    EntryTips(FittedLabel *todaysEntry, FocusRingList *list);

    // Today's entry whole, as a refresh put it in, cut or not.
    void SetTodaysEntry(const QString &whole) { todaysEntry_ = whole; }
    void Hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a tooltip of an entry shows (its lines) and where: on `owner`, beside `area`.
    struct Tip {
        QWidget *owner;
        QRect area;
        QStringList lines;
    };
    [[nodiscard]] Tip TipOf(const QListWidgetItem *row) const;
    void ShowForPointer(bool overToday, const QHelpEvent &help);
    bool KeyPress(const QKeyEvent &key);
    void ShowAfterKey(bool inList, const QKeyEvent &key);
    void ShowForKeyboard(bool evenIfWhole);

    FittedLabel *entry_;
    FocusRingList *list_;
    EntryTip *tip_;
    QString todaysEntry_;
};
