// Amounts of money as lists and pages show them. A balance is rounded once,
// here, to the decimals that the money format shows (MoneyFrmt, db/lookups.h),
// halves away from zero as the format itself rounds, so that one member's
// balance reads the same in the donors grid, on the balances list and on his
// statement, and a total is the sum of the exact balances rounded once.
//
// Lists built in SQL reach the same routine through two functions that
// RegisterMoneySql puts on a connection:
//   MONEYROUND(x, decimals)  RoundMoney(x, decimals)
//   BALANCETEXT(x, pattern)  BalanceText(x, pattern)
#pragma once
#include <QSqlDatabase>
#include <QString>

namespace tovel {

// The decimals a money format shows: the zeros after its decimal point
// ("#,##0.00 ₪" gives 2, "#,##0" gives 0).
int MoneyFormatDecimals(const QString& format);
// The digits part of a money format, without its currency text: "#,##0",
// then "." and the format's zeros ("#,##0.00 ₪" gives "#,##0.00").
QString MoneyDigitsFormat(const QString& format);

// The value rounded to `decimals` places, halves away from zero. It is read
// at 15 significant digits first, so a sum such as 0.1 + 0.2 + 0.2 rounds as
// the 0.5 it stands for.
double RoundMoney(double value, int decimals);

// The figure of an amount: its absolute value rounded to the format's
// decimals and written with the format ("634.50 ₪"); and whether the rounded
// value is below 0 (a value that rounds to 0 is not).
QString MoneyFigure(double value, const QString& format);
bool RoundsBelowZero(double value, const QString& format);
// MoneyFigure in parentheses when the rounded value is below 0: "(634.50)"
// (a blank that ends the format stays after them).
QString BalanceText(double value, const QString& format);

// A stored amount where no money format is asked for (a grid's column of
// sums, an amount box): the number whole, with every decimal it holds and no
// more ("12345.67", "-0.01", "100"), read at 15 significant digits as stored
// doubles print; no thousands separator, never rounded to fewer digits, never
// in exponent form.
QString PlainAmount(double value);

// Puts MONEYROUND and BALANCETEXT on the connection when it does not have
// them yet; false when the connection is no open SQLite connection.
bool RegisterMoneySql(const QSqlDatabase& db);

} // namespace tovel
