// The small shared routines of the module global: null guards for field
// values, the fixed date and time texts, and text helpers. They hold no
// state, touch no file and show no message.
//
// Values are the dynamic values of src/common/value.h; the reading rules
// (text form, leading number, what is a date) are in src/common/vbvalue.h.
// A routine that writes a normal form back into its argument takes it by
// non-const reference; each such routine also accepts a temporary, for a
// caller that has no variable to update.
#pragma once
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace tovel {

// Null guards.

// Empty for Null, the value itself otherwise.
QVariant NoNull(const QVariant& value);
// The field of the query's current row, through NoNull; Empty when the query
// has no current row or no such field.
QVariant NoNull(const QSqlQuery& query, const QString& field);
// The leading number of the text form of NoNull(value): Null, Empty and
// truth values give 0, a number itself, a text its leading number, a date the
// day it begins with.
double ValNoNull(const QVariant& value);
double ValNoNull(const QSqlQuery& query, const QString& field);

// Dates.

// "dd/mm/yyyy" of a date. A value that is no date (the word "היום" asks for
// today this way) is replaced by today's date, written back into the
// argument, and today's text is returned. A caller that stores what the user
// typed checks IsDate first: a mistyped date must be refused, not turned into
// today.
QString FrmtDat(QVariant& value);
QString FrmtDat(QVariant&& value);

// The month and year bounds: each returns a date value with the argument's
// time of day, or Empty (touching nothing) when the argument is no date.
// FirstDayMon leaves the argument alone; the other three move it: LastDayMon
// to the 1st of the next month, FirstDayYear to the same day in January,
// LastDayYear to 1 January of the next year (a date given as text comes back
// as a date value).
QVariant FirstDayMon(QVariant& value);
QVariant LastDayMon(QVariant& value);
QVariant FirstDayYear(QVariant& value);
QVariant LastDayYear(QVariant& value);
QVariant FirstDayMon(QVariant&& value);
QVariant LastDayMon(QVariant&& value);
QVariant FirstDayYear(QVariant&& value);
QVariant LastDayYear(QVariant&& value);

// "hh:mm" to "HH:MM": hours from the first two characters, minutes from the
// fourth and fifth, clamped to 0..23 and 0..59. Null gives the truth value
// false.
QVariant FrmtTime(const QVariant& value);

// Texts.

// As many line breaks ("\r\n") as count when 0 < count < 10, counting the
// argument down to 0; otherwise "" and the count stays.
QString NewLines(int& count);
QString NewLines(int&& count);

// Items of a text cut at sep (exact match), blank items skipped and not
// numbered. item <= 0: the number of non-blank items; item n > 0: the n-th
// non-blank item untrimmed, Empty when there are fewer. For an empty text: 0
// when item is 0, otherwise Empty.
QVariant SplitItem(const QString& text, int item, const QString& sep);

// Removes every occurrence of chr from text (one character at each match),
// writes the result back and returns it. An empty chr leaves the text alone.
QString KillChr(QString& text, const QString& chr);
QString KillChr(QString&& text, const QString& chr);

// The part of text before the first occurrence of search (letter case
// ignored); the whole text when search does not occur; "" when search is
// empty. Null gives Null.
QVariant LeftOf(const QVariant& text, const QString& search);

// Trims blanks at both ends, turns every run of blanks into one, then removes
// every apostrophe; writes the result back and returns it.
QString CleanTxt(QString& text);
QString CleanTxt(QString&& text);

// The computer's network name ("" when it cannot be read).
QString CompName();

} // namespace tovel
