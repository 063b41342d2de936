// A checked list of members to choose from (the card window's, the letters'
// recipients): each entry holds the member as the list read him (number,
// identity, name), and a refill keeps the ticks of the rows that are still
// the rows ticked.
#pragma once
#include "db/membermarks.h"

#include <QVector>

class QListWidget;
class QListWidgetItem;

namespace tovel {

// Puts the member `m` into the entry's data (its number as Qt::UserRole, as
// the lists always held it; its identity and name beside it). The text is
// the entry's own.
void SetChosenEntry(QListWidgetItem* item, const ChosenMember& m);
// The member an entry holds.
ChosenMember ChosenEntry(const QListWidgetItem* item);

// The ticks of a list before a refill: the members of the ticked entries
// from `first` on.
QVector<ChosenMember> TickedEntries(const QListWidget* list, int first);

// After a refill: ticks the entries (from `first` on) that hold a member of
// `ticked` with the same number and identity; the members of `ticked` that
// no entry holds any more are handed back.
QVector<ChosenMember> TickAgain(QListWidget* list, int first, const QVector<ChosenMember>& ticked);

} // namespace tovel
