// The issue run: receipts every paid money line that has no receipt yet and
// queues exactly the new receipts for print.
//
// The questions come first (how many, and before the very first receipt the
// first number); then the run writes in short batches (db/batchwrite.h): the
// first selects the lines again and clears the print queue, and each line is
// receipted whole through ReceiptMoneyLine, the routine the money line
// window uses for one line, by its number and its identity. The number is
// taken inside the line's own write, so two stations never take one number
// nor receipt one line twice; another station's save waits for one batch at
// most; and a failure or a station that dies mid-run leaves whole receipts
// only: every receipt with its line marked and queued, no line marked
// without its receipt.
#pragma once
#include "platform/runprogress.h"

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
// A line as the run's question counted it: its number and the identity of
// its row, so that a line deleted meanwhile whose number another station
// gave to a new line is never taken for the line counted.
struct CountedLine {
    long long id = 0;
    qint64 rowid = 0;
    bool operator==(const CountedLine&) const = default;
};
// Those lines, ascending by number; empty with *error on failure.
QList<CountedLine> ReceiptableLines(QString* error = nullptr);

struct IssueRunResult {
    bool ok = false;
    QList<long long> receipts; // the numbers issued, in issuing order
    QString error;             // why the run failed (the receipts before it stand)
    // Payers whose names are longer than a receipt's addressee: their
    // receipts hold the names shortened (ReceiptAddressee), each name once.
    QStringList shortenedNames;
    // The receipts of the run that hold such a name (a payer of many lines
    // counts once for each of his receipts).
    int shortenedReceipts = 0;
    // Of the lines the user confirmed: those that another station receipted
    // between the question and their turn in this run, and those that it
    // changed or deleted so that they need no receipt any more.
    int issuedElsewhere = 0;
    int changedElsewhere = 0;
    // The user stopped the run: the receipts issued until then are stored,
    // each whole, and `left` lines of the run are left without a receipt
    // for a later run.
    bool stopped = false;
    int left = 0;
    // The data file was replaced by another during the run: it stopped at
    // the next batch, and its receipts stay in the file they were stored in.
    bool replaced = false;
};

// Runs the run. firstNumber counts only while no receipt is stored.
// progress(done, total) is called after each line's receipt, inside the
// batch (the window moves its count there); it must neither touch the data
// file nor turn the event loop, and returning false stops the run there: the
// receipts issued so far are stored, the other lines keep waiting. turn is
// called between batches (RunProgress::between), and stops the run the same
// way. confirmed: the lines the user was asked about, to tell what became of
// those no longer found (a line deleted, its number given to a new one, is
// told as deleted; the new line is receipted as any line added before the
// run). A failure (ok false, error set) undoes the batch under way; the
// receipts of the batches before it are stored and handed back.
IssueRunResult IssueReceipts(long long firstNumber,
                             const std::function<bool(int done, int total)>& progress = {},
                             const QList<CountedLine>& confirmed = {}, const RunTurn& turn = {});

// What the window says after a run that stored its receipts, in Hebrew or
// English: how many it issued, and what another station did meanwhile with
// the lines the user confirmed.
QString IssueRunText(const IssueRunResult& run, bool english);

} // namespace tovel::finance
