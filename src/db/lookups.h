// Small questions many windows and reports ask of the data file: a member's
// display name and deceased mark, whether he has a wife, tariff name and
// price, a balance brought forward, the institution's title, the money
// format; and two repairs: the date of every member's last honour and the
// receipt reasons. All of them work on DbMain().
//
// Values travel as the dynamic value of common/value.h. A routine that the
// callers have always used to normalise their own variable takes it by
// reference (QVariant&) and writes the normal form back; the const overload
// leaves the caller's value alone. Failures (a failed query, a Null where a
// number is needed) give the empty result and the reason in *error.
#pragma once
#include <QString>
#include <QVariant>

namespace tovel {

// The mark after the names of a deceased member: ז, a straight double quote, ל.
inline const QString kDeceasedMark = QStringLiteral("ז\"ל");
// The status text of a deceased member.
inline const QString kDeceasedStatus = QStringLiteral("נפטר");

// A member's display name in the order of key, one of
//   "משפחה&פרטי&פרטי1&זל", "פרטי&פרטי1&זל&משפחה", "פרטי&פרטי1&משפחה&זל",
//   "פרטי&פרטי1&זל" (parts joined by one blank each; an empty part adds
//   nothing but keeps its blanks) and "משפחה" (the stored family name
//   itself, Null when the field is Null).
// No such member, or another key, gives the empty text. Under the four keys
// with the mark, id is converted to its number as ZlMark does.
QVariant HaverName(QVariant& id, const QString& key, QString* error = nullptr);
QVariant HaverName(const QVariant& id, const QString& key, QString* error = nullptr);

// kDeceasedMark when the member's status is exactly "נפטר", else the empty
// text. id becomes its number (Empty and Null become 0).
QString ZlMark(QVariant& id, QString* error = nullptr);
QString ZlMark(const QVariant& id, QString* error = nullptr);

// True when the member has a wedding date, or a wife's first name in woman or
// woman1. No such member gives false. A Null id becomes Empty.
bool HasWife(QVariant& id, QString* error = nullptr);
bool HasWife(const QVariant& id, QString* error = nullptr);

// The tariff's name, or the empty text when there is no such tariff.
QString TarifName(const QVariant& id, QString* error = nullptr);
// The tariff's price as stored (a text), or the number 0 when there is no
// such tariff.
QVariant TarifPrice(const QVariant& id, QString* error = nullptr);

// The member's balance brought forward: over his money lines dated strictly
// before date (payment date of a paid line, pledge date of an unpaid one; a
// line without that date does not count), the paid amounts minus the unpaid
// ones. date: a QDate or a "dd/mm/yyyy" text.
double HaverBalance(const QVariant& id, const QVariant& date, QString* error = nullptr);

// The institution's title for report heads: the kind text of מדרש_כנסת
// ("בית כנסת", "בית מדרש", "מרכז רוחני", "עמותת בית הכנסת"; another kind
// gives the empty text), one blank, and שם_בית_כנסת.
QString SynTitle(QString* error = nullptr);

// The decimals of money amounts that a stored עשרוני stands for: its number,
// or 2 while it holds nothing (a new file, or no settings row), so that an
// amount such as 1,234.50 is taken as typed.
int MoneyDecimals(const QVariant& stored);

// Rebuilds the money format from the settings row: "#,##0", then "." and as
// many zeros as MoneyDecimals(עשרוני) when they are above 0, then a blank and money_symbol as
// stored unless the symbol, trimmed, is "ללא".
void SetMoneyFrmt(QString* error = nullptr);
// The money format of the run ("#,##0" until SetMoneyFrmt runs). It has
// no part for negative amounts: formatted with it, a negative amount shows a
// leading minus sign.
QString MoneyFrmt();

// Rebuilds every member's תאריך_עליה: the date of his latest honour of the
// call-up kinds (עליהID below 9), or 1 January 1900 when he has none. One
// statement on the data file, so stations that run it at once never disturb
// each other and a failure changes nothing.
bool SetLastAliya(QString* error = nullptr);

// With ask non-zero, asks first and on Yes copies the reason of each produced
// money line (TBhacnasot, then TBteromot) into the receipt of its receipt
// number. Then counts the receipts whose reason still differs from a produced
// line of theirs and returns true when there is one.
bool FixKabalaReason(int ask, QString* error = nullptr);

// The text with every run of separator collapsed to one.
QString DelDouble(const QString& text, QChar separator);

} // namespace tovel
