// The issue run: receipts every paid money line that has no receipt yet and
// queues exactly the new receipts for print.
//
// The questions come first (how many, and before the very first receipt the
// first number); then the whole run is one BEGIN IMMEDIATE transaction that
// selects the lines again, clears the print queue and receipts each line
// through ReceiptMoneyLine, the routine the money line window uses for one
// line. So two stations never take one number nor receipt one line twice,
// and a failure or a station that dies mid-run leaves nothing half issued:
// either every line of the run has its receipt, or none was written.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tovel::finance {

// The lines a run receipts: paid, no receipt produced (an empty flag counts
// as not produced), and a means of payment that is given and is not "הנחה".
QString ReceiptableLinesCondition();
// How many lines a run would receipt now; -1 with *error on failure.
long long CountReceiptableLines(QString* error = nullptr);

struct IssueRunResult {
    bool ok = false;
    QList<long long> receipts; // the numbers issued, in issuing order
    QString error;             // why nothing was issued
    // Payers whose names a receipt cannot hold whole: their lines are left
    // without a receipt (the name is never cut), the others are receipted.
    QStringList longAddressees;
};

// Runs the transaction. firstNumber counts only while no receipt is stored.
// progress(done, total) is called after each line (the window moves its
// progress bar there); it must not touch the data file.
IssueRunResult IssueReceipts(long long firstNumber,
                             const std::function<void(int done, int total)>& progress = {});

} // namespace tovel::finance
