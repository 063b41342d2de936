// The yearly membership-fee run over the money ledger TBteromot: creates the
// year's charges (type 2, reason "דמי חבר", pledged on 1 Tishrei), re-prices
// the unpaid ones, or deletes the unpaid ones; for all members or one.
//
// A run is one transaction: all its rows or none. The year is kept in its
// normal letters (FixShna), and stored rows are matched by the normal form
// of their year, so a year typed two ways is charged once.
#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace tovel::finance {

enum class FeeAction { Create, Update, Delete };

struct FeeRun {
    FeeAction action = FeeAction::Create;
    QString year;         // Hebrew year letters; put into normal form by the run
    long long member = 0; // 0: every member
    double fixedSum = 0;  // above 0: the amount for every member; else tariffs
};

struct FeeOutcome {
    bool ok = false;
    QString error;
    int added = 0;
    int deleted = 0;
};

// 1 Tishrei of a Hebrew year given in letters without the thousands.
QDate FirstOfTishrei(const QString& yearLetters);

// Runs the fees on the data file; on any failure nothing is changed.
FeeOutcome RunFees(QSqlDatabase db, const FeeRun& run);

// For tests: a hook run before each row is added (its number), that may
// force a failure by returning false.
void setFeeRowHook(std::function<bool(long long)> hook);

} // namespace tovel::finance
