// The rules by which the program reads and writes its dynamic values
// (src/common/value.h): the text form of a value, the leading number of a
// text, what counts as a date, the fixed date and number formats, and
// rounding. Every routine that works on field values uses these, so that a
// value reads the same way everywhere.
//
// A date value is a QVariant holding a QDateTime (or a QDate); the routines
// that make dates give a QDateTime in UTC, so that no daylight-saving gap can
// move a stored wall-clock time. A date given as text is read day first:
// "d/m/yyyy" with "/", "-" or "." between the parts (a two-digit year means
// 1930..2029), optionally followed by a time "h:mm[:ss]"; the data files' own
// form "yyyy-mm-dd[ hh:mm[:ss]]" is read too (also with "T" and Qt's
// ".zzzZ" ending, as a bound QDateTime is stored). Anything else, a day that the
// month does not have included ("31/02/2024"), is no date.
#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace tovel {

// A date value with the given time of day (midnight by default).
QVariant DateValue(const QDate& date, const QTime& time = QTime(0, 0));

// True for a date value and for a text that reads as a date; numbers, truth
// values, Empty and Null are no dates.
bool IsDate(const QVariant& value);
// The date and time a value stands for, when it is a date.
std::optional<QDateTime> DateOf(const QVariant& value);

// The text form of a value: Empty and Null give "", truth values "True" and
// "False", numbers their shortest form with "." as the decimal point (up to
// 15 significant digits, as stored doubles print), dates in the run's
// short-date format (src/platform/regional.h) with " hh:mm:ss" after them
// when the time is not midnight.
QString VbText(const QVariant& value);

// True for the number types (integers and reals), not for truth values.
bool IsNumberValue(const QVariant& value);

// The leading number of a text: blanks, tabs and line feeds are skipped
// wherever they stand; then an optional sign, digits with "." as the decimal
// point and an optional exponent ("E" or "D", signed); reading stops at the
// first other character. "&H" and "&O" introduce hexadecimal and octal
// digits. A text that does not begin with a number gives 0.
double Val(const QString& text);

// Trims blanks (the space character only) at both ends.
QString VbTrim(const QString& text);

// Rounds to the given number of decimals, halves to the even digit.
double VbRound(double value, int decimals = 0);

// Formats a date and time by a pattern of d, dd, m, mm, yy, yyyy, h, hh,
// n, nn, s, ss ("m"/"mm" right after an hour stands for minutes); every other
// character is copied ("dd/mm/yyyy", "yyyymmddhhmmss", "hh:mm").
QString FormatDate(const QDateTime& value, const QString& pattern);

// Formats a number by a pattern of "0" (a digit always shown), "#" (a digit
// shown when significant), "," between digit places (thousands grouping) and
// "." (decimal point); other characters are copied, "\x" copies x and text in
// double quotes is copied as it stands. Up to three sections separated by
// ";" serve positive, negative (shown without its sign) and zero values; a
// negative value without its own section gets a leading "-". Rounding is half
// away from zero. Examples: "#,##0" 1234567.5 -> "1,234,568"; "0000" 7 ->
// "0007"; "#,##0;(#,##0)" -5 -> "(5)".
QString FormatNumber(double value, const QString& pattern);

} // namespace tovel
