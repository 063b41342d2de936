// The queries of the donors and accounts page, built from the page's choices
// as plain values: the members grid (each member with ledger lines, his
// balance, phone, address and fee tariff), one member's ledger lines, and the
// sums of the status line. The members' balances report builds its rows with
// the same members query from the same choices, so the report always lists
// what the grid lists, in the grid's order.
//
// Every value from a control (dates, member number) is bound, never written
// into the SQL text. Dates are "dd/mm/yyyy" texts as the date boxes show
// them.
//
// The governing date of a ledger line is its payment date when it is paid,
// else its pledge date; a line without one takes part in nothing here.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace tovel::finance {

// A query text with the values bound to its "?" places, in order.
struct BoundQuery {
    QString sql;
    QVariantList binds;
};

// One column of a grid: its key (the grid's field name, shown as the heading
// in English), width in twips, Hebrew heading, the SQL expression shown and
// the expression it sorts by.
struct GridColumn {
    QString key;
    int width = 0;
    QString hebrew;
    QString expression;
    QString sortExpression;
};

// The members grid: columns 0 Balance, 1 Phone, 2 Address, 3 Member Ship,
// 4 Name, 5 Memb, in this order (the balances report reads them by
// position). The query also returns a seventh column, "S": the balance as a
// number (unpaid minus paid), which the grid does not show.
const QVector<GridColumn>& DonorColumns();
// The lines grid: 0 Receipt, 1 Date paid, 2 Reference, 3 Credit, 4 debt,
// 5 reason, 6 Date, 7 Action.
const QVector<GridColumn>& LineColumns();

// The members listed, by their balance S (unpaid minus paid) read as the
// grid shows it, rounded to the decimals of the money format: owing (above
// 0), in credit (below 0), zero.
enum class BalanceFilter { All = 0, Debit = 1, Credit = 2, Zero = 3 };

struct DonorChoices {
    BalanceFilter balance = BalanceFilter::All;
    int sortColumn = 5; // outside 0..5 sorts by member number
    bool descending = false;
};
BoundQuery DonorQuery(const DonorChoices& choices);
// The choices as the members' balances report receives them in its
// description: "balance*column*descending", such as "2*5*0". Parsing takes
// each item's leading number; a missing or unknown item keeps its default.
QString DonorChoicesText(const DonorChoices& choices);
DonorChoices ParseDonorChoices(const QString& text);

// The balance text the grid shows for S: the money format's digits (the
// thousands commas and its decimals, no currency text), in parentheses when
// S is negative ("(150.00)"); rounded as every balance is (common/money.h).
QString DonorBalanceText(double s);

struct LineChoices {
    long long member = 0;
    QString from, to;                                  // "dd/mm/yyyy", both inclusive
    bool donations = true, fees = true, income = true; // kinds 1, 2, 3
    int sortColumn = 6;                                // outside 0..7 sorts by line number
    bool descending = false;
};
// The condition shared by the lines grid and the status line.
BoundQuery LineCondition(const LineChoices& choices);
// The lines grid's statement: the eight columns, then hidden ones that tell
// each line as it was read (its rowid and LineIdentityFields()).
BoundQuery LineQuery(const LineChoices& choices);
// The stored fields the lines grid's statement reads with each line, by
// their own names.
const QStringList& LineIdentityFields();

// The sums of the status line: paid (credit) and unpaid (debit) amounts of
// the lines the grid lists. False (with *error) when a query fails.
struct LineSums {
    double credit = 0, debit = 0;
};
bool SumLines(const LineChoices& choices, LineSums* sums, QString* error = nullptr);
// "סה"כ זכות = C    סה"כ חובה = D    יתרת חובה= C-D" (זכות when C - D >= 0);
// the numbers as plain decimals (PlainAmount: no grouping, only the decimals
// each needs, a leading minus when negative).
QString StatusText(const LineSums& sums);

// "dd/mm/yyyy" to ISO "yyyy-mm-dd"; empty when the text is no date.
QString IsoDate(const QString& shown);

} // namespace tovel::finance
