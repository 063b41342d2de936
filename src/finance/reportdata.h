// The data builders of the finance reports. Each one drops one of the
// station's scratch tables (TBtmp, TBtmp1, TBtmp2, TBtmp3: TEMP tables of
// the connection) and fills it anew from the ledger TBteromot, the income
// table TBhacnasot and the expenses and investments table TBhothahot, for
// the report that is launched right after it.
//
// The builders judge lines by their dates:
// - a line is paid when its payment date holds a date (the ledger's own flag
//   is not read);
// - a line is matured when it has a payment date and a value date and the
//   value date is earlier than today (Today());
// - the three-date test takes a line when its pledge, payment or value date,
//   as a calendar day, lies in the period, both ends included; the two-date
//   test looks at the payment and value dates only. A missing date never
//   lies in a period.
//
// Totals are stored as the plain text of the number ("1234.5"); an empty
// cell is Null. Rows are numbered by ID from 1 in writing order.
//
// A builder shows no message. It returns true when it found something to
// report; false with *error set when the database refused a statement
// (the table may then be missing or partly filled), false with *error
// empty when nothing was found.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace tovel::finance {

// A report period: both ends are real days, both included.
struct Period {
    QDate from;
    QDate to;
};

// Reads the two date box texts ("dd/mm/yyyy") of a launching page. Empty
// boxes ("__/__/____") and texts that are no real date (31/02/2024) give no
// period: the launcher then shows the date message and builds nothing.
std::optional<Period> ReadPeriod(const QString& fromText, const QString& toText);

// The date rules, for one line's stored date fields.
bool IsPaidLine(const QVariant& paymentDate);
bool IsMaturedLine(const QVariant& paymentDate, const QVariant& valueDate);
bool InThreeDatePeriod(const Period& p, const QVariant& pledgeDate, const QVariant& paymentDate,
                       const QVariant& valueDate);
bool InTwoDatePeriod(const Period& p, const QVariant& paymentDate, const QVariant& valueDate);

// TBtmp: one row "סה"כ תרומות חברים" with the pledged, paid and matured
// totals of every ledger line of the period (all members, all kinds). The
// row is written also when no line is found; the result says whether one
// was.
bool עדכן_דוח_כספים_חברים(const Period& p, QString* error = nullptr);

// TBtmp: one member's ledger lines of the period, in stored order, and a
// closing total row (amount 0). A member number below 1 returns false at
// once and leaves TBtmp alone. True when the member has lines in the period.
bool עדכן_דוח_כספים_חבר(long long member, const Period& p, QString* error = nullptr);

// TBtmp1: the income lines of the period, the members' totals row and the
// general total row "סה"כ כללי" (amount 0, always last).
bool עדכן_דוח_כספים_הכנסות(const Period& p, QString* error = nullptr);

// TBtmp2 (expenses) and TBtmp3 (investments): the rows of the kind whose
// payment or value date lies in the period, and a total row (amount 0,
// always last) with the paid and the matured totals.
bool עדכן_דוח_כספים_הוצאות(const Period& p, QString* error = nullptr);
bool עדכן_דוח_כספים_השקעות(const Period& p, QString* error = nullptr);

// TBtmp: the four summary rows (income, expenses, investments and the
// general total), after rebuilding TBtmp1, TBtmp2 and TBtmp3. False when
// none of the three found a line; TBtmp then holds the members' row.
bool עדכן_דוח_כספים_סיכומים(const Period& p, QString* error = nullptr);

// TBtmp: the paid ledger lines, the paid income lines and the expenses and
// investments (amount negated) whose value date lies in the period and
// whose bank flag equals `bank` (true: the bank's activity, false: the cash
// box). True when a row was written.
bool עדכן_דוח_בנק(bool bank, const Period& p, QString* error = nullptr);

} // namespace tovel::finance

namespace tovel::finance {

// What the member transactions report is built for.
struct MemberLinesRequest {
    // 0 every kind of line, 1 membership fees (type 2), 2 donations (type 1).
    int kind = 0;
    // 0 the chosen members together, 1 one member, 2 the chosen members'
    // debts (unpaid sums per pledge date).
    int detail = 0;
    bool paid = true;   // take lines whose ledger flag שולם is set
    bool unpaid = true; // take lines whose flag is clear
    Period period;
    // The members in list order.
    QList<long long> members;
};

// TBtmp: the members' ledger lines of the period (three-date test) that pass
// the paid filter, each member's lines by pledge date; with detail 2 one row
// per member and pledge date with the sum of the unpaid lines. `visited`
// runs once per member with the member's index in `members`. True when a row was written.
bool BuildMemberLines(const MemberLinesRequest& request, const std::function<void(int)>& visited,
                      QString* error = nullptr);

} // namespace tovel::finance
