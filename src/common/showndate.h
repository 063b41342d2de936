// Dates as the program shows and prints them. 1 January 1900 is the stored
// mark of a date left empty (a birth date typed as "__/__/____" is kept so):
// wherever a date is shown or printed, the mark shows as no date. The Hebrew
// date routines (hebdate.h) give no text for it either.
#pragma once
#include <QString>
#include <QVariant>

namespace tovel {

// True for the stored empty-date mark, 1 January 1900, in any form a date
// value or date text takes.
bool IsNoDateMark(const QVariant& value);
// True for a date to show: a date that is not the empty-date mark.
bool IsShownDate(const QVariant& value);
// "dd/mm/yyyy" of a date to show; "" for no date and for the empty-date mark.
QString ShownDate(const QVariant& value);

} // namespace tovel
