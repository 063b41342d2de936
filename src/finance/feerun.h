// The yearly membership-fee run over the money ledger TBteromot: creates the
// year's charges (type 2, reason "דמי חבר", pledged on 1 Tishrei), re-prices
// the unpaid ones, or deletes the unpaid ones; for all members or one.
//
// A run writes in short batches of whole members (db/batchwrite.h): each
// member's charge, re-pricing or deletion is stored whole or not at all, and
// another station's save waits for one batch at most. A run over one member,
// or a deletion, is one batch. The year is kept in its normal letters
// (FixShna), and stored rows are matched by the normal form of their year,
// so a year typed two ways is charged once.
//
// A membership-fee pledge entered by hand in the money line window carries
// no year; it belongs to the year in which its pledge date falls (1 Tishrei
// to the eve of the next). Such a pledge counts as the member's fee of that
// year, so no run charges him again, and no run changes or deletes it: it is
// the user's own line.
#pragma once
#include "platform/runprogress.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace tovel::finance {

enum class FeeAction { Create, Update, Delete };

struct FeeRun {
    FeeAction action = FeeAction::Create;
    QString year;         // Hebrew year letters; put into normal form by the run
    long long member = 0; // 0: every member
    double fixedSum = 0;  // above 0: the amount for every member; else tariffs
    // The members the run's question counted (FeeOutcome::acted of its
    // count): the run charges, re-prices or deletes for them alone, and tells
    // how many others it would have acted on. None: every member.
    std::optional<QVector<qint64>> counted = std::nullopt;
};

struct FeeOutcome {
    bool ok = false;
    QString error;
    QString year;    // the year run, in its normal letters
    int added = 0;   // charge rows added
    int deleted = 0; // open charge rows deleted (delete; update: a member now without a price)
    int charged = 0; // members charged who had no fee of the year
    int updated = 0; // open charge rows re-priced in place (update)
    int already = 0; // members left as they were: they had a fee of the year
    // The user stopped the run: what it did for the members before is
    // stored, each member's charge whole; `left` members were not reached.
    bool stopped = false;
    int left = 0;
    // A count (PreviewFees): the members it would charge, re-price or delete
    // for, ascending.
    QVector<qint64> acted;
    // A run given the members counted: the members it found to charge,
    // re-price or delete for that its question did not count (added or
    // changed at another station since), left as they were.
    int notCounted = 0;
};

// After each member of a run: (members done, members of the run); false
// stops the run there. In a run that writes it is called inside the batch:
// it must neither touch the data file nor turn the event loop.
using FeeProgress = std::function<bool(int done, int total)>;

// What a run did, for the window to say, in Hebrew or in English.
QString FeeOutcomeText(FeeAction action, const FeeOutcome& out, bool english);

// 1 Tishrei of a Hebrew year given in letters without the thousands.
QDate FirstOfTishrei(const QString& yearLetters);

// Runs the fees on the data file. A run that `progress` or `turn` (called
// between batches, RunProgress::between) stops stores what it did until
// then. A failure (ok false, error set) undoes the batch under way: the
// members of the batches before it stay done, and the outcome counts them.
FeeOutcome RunFees(QSqlDatabase db, const FeeRun& run, const FeeProgress& progress = {},
                   const RunTurn& turn = {});

// What the run would do now, counted by making the run's choices for every
// member without writing anything (the row hook is not called): for the
// question before the run. It reads the file first and holds nothing while
// it counts, so `progress` may turn the event loop. A preview that
// `progress` stops counts nothing (its outcome is not ok).
FeeOutcome PreviewFees(QSqlDatabase db, const FeeRun& run, const FeeProgress& progress = {});

// The question before a run: what it does, for which year, the amount (a
// fixed sum in the money format, or the members' tariffs) and what it will
// do by the preview's counts: members charged, open charges re-priced and
// deleted, in Hebrew or in English. `question` is the run's own first line.
QString FeeQuestionText(const QString& question, const FeeRun& run, const FeeOutcome& preview,
                        bool english);

// For tests: a hook run before each row is added (its number), that may
// force a failure by returning false.
void setFeeRowHook(std::function<bool(long long)> hook);

} // namespace tovel::finance
