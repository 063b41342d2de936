/*
 * Keeps the ticks of a member list across a refill. TickedEntries must run before the list is
 * emptied and TickAgain after it is filled, and both rely on SetChosenEntry having stored each
 * member in its entry.
 */
#include "db/chosenlist.h"

#include <QListWidget>

namespace tovel {

namespace {

constexpr int kIdentityRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// The name is not compared, so a renamed member keeps his tick.
bool Same(const ChosenMember& a, const ChosenMember& b) {
    return a.id == b.id && a.rowid == b.rowid;
}

} // namespace

void SetChosenEntry(QListWidgetItem* item, const ChosenMember& m) {
    item->setData(Qt::UserRole, m.id);
    item->setData(kIdentityRole, m.rowid);
    item->setData(kNameRole, m.name);
}

ChosenMember ChosenEntry(const QListWidgetItem* item) {
    return {item->data(Qt::UserRole).toLongLong(), item->data(kIdentityRole).toLongLong(),
            item->data(kNameRole).toString()};
}

QVector<ChosenMember> TickedEntries(const QListWidget* list, int first) {
    QVector<ChosenMember> out;
    for (int i = first; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << ChosenEntry(list->item(i));
    return out;
}

QVector<ChosenMember> TickAgain(QListWidget* list, int first, const QVector<ChosenMember>& ticked) {
    QVector<ChosenMember> gone = ticked;
    for (int i = first; i < list->count(); ++i) {
        const ChosenMember m = ChosenEntry(list->item(i));
        // Each match is taken out of `gone`, so one ticked member ticks one entry at most. Number
        // 5 with rowid 12 does not match number 5 with rowid 40, and stays in the result.
        for (qsizetype g = 0; g < gone.size(); ++g)
            if (Same(gone[g], m)) {
                list->item(i)->setCheckState(Qt::Checked);
                gone.remove(g);
                break;
            }
    }
    return gone;
}

} // namespace tovel
