// How a long run writes the data file: many whole items (a member's charge;
// a receipt with its line's mark and its print-queue entry) in short
// batches, each batch one write transaction of its own, and the event loop
// turned only between batches, with no transaction and no statement open.
// So another station's save waits for one batch at most, this station's own
// queued events never run inside a write, and a kill or a failure undoes the
// batch under way only: every batch before it is stored whole.
//
// A batch ends after the item under way once it has held the file for a
// quarter of a second, whatever the run's window shows (its count moves as
// each batch is stored). The file is then left free for a moment
// (an eighth of the time it was held, 30 ms at most), in which a station
// waiting for it gets its turn and the run's window takes its events.
//
// Every run drives its items through the batches by one loop, RunInBatches:
//
//   BatchWrite batch(db, progress.between());
//   batch.open();  read what the run needs, inside the first batch;
//   const BatchEnd end = RunInBatches(&batch, {more, write, progress, ...});
//
// A batch is never begun once the data file's name leads to another file
// (another program replaced it): the run stops there, what it stored stays
// in the file it was written to, and the run says so (replaced()).
#pragma once
#include "db/transaction.h"
#include "platform/runprogress.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace tovel {

class BatchWrite {
public:
    explicit BatchWrite(QSqlDatabase db, RunTurn turn = {},
                        Transaction::Writes writes = Transaction::Writes::File);
    // The batch under way, if any, is undone.
    ~BatchWrite();
    BatchWrite(const BatchWrite&) = delete;
    BatchWrite& operator=(const BatchWrite&) = delete;

    // Before each item: begins a batch when none is under way. False with
    // error() when the file could not be taken.
    bool open();
    // True when the batch open() began follows a write of another
    // connection to the file since the batch before: what the run read of
    // the file and keeps is to be read again. False for the first batch.
    bool othersWrote() const { return othersWrote_; }

    // After each whole item: when the batch is due it is stored, the file
    // left free a moment and the loop turned. False: the run stops here,
    // because the user stopped it at the turn (stopped(); what was stored
    // stays) or the batch could not be stored (error(); its items undone).
    bool itemDone();
    // The end of the run: stores the batch under way. False with error().
    bool finish();
    // Undoes the batch under way (an item failed); the batches before stay.
    void undo();

    bool stopped() const { return stopped_; }
    const QString& error() const { return error_; }
    // open() found the data file replaced by another file: nothing more is
    // written, and error() says what the user is told.
    bool replaced() const { return replaced_; }

    // Called after each batch is stored: the run notes what it holds whole.
    void onStored(std::function<void()> stored) { stored_ = std::move(stored); }

    // The longest a batch holds the file, and the longest it is left free
    // after one, in milliseconds.
    static constexpr int kBatchMs = 250;
    static constexpr int kFreeMs = 30;
    // For tests that act at a given item of a run: how long a batch holds
    // the file (0: every item is a batch of its own); kBatchMs unless set.
    static void setBatchLength(int ms);
    static int BatchLength();

private:
    bool store();
    void tellReplaced();

    QSqlDatabase db_;
    RunTurn turn_;
    Transaction::Writes writes_;
    std::unique_ptr<Transaction> batch_;
    QElapsedTimer held_;
    qint64 version_ = -1; // the file's data version as the last batch began
    bool othersWrote_ = false;
    bool stopped_ = false;
    bool replaced_ = false;
    QString error_;
    std::function<void()> stored_;
};

// The items of a run, as RunInBatches drives them.
struct BatchItems {
    // Whether an item is left.
    std::function<bool()> more;
    // Writes the next item whole; false with *error when it failed (the
    // batch under way is then undone).
    std::function<bool(QString* error)> write;
    // After each item, inside its batch: the run's count moves, nothing of
    // the file is touched and no event is taken; false stops the run.
    std::function<bool(int done, int total)> progress;
    // The run's items, for the count (it may change when read again).
    std::function<int()> total;
    // A batch follows another station's write: what the run keeps of the
    // file is read again (none: nothing is kept); false with *error.
    std::function<bool(QString* error)> readAgain;
};

struct BatchEnd {
    enum How { Finished, Stopped, Failed } how = Failed;
    int done = 0;  // the items written, stored or not
    QString error; // why it failed
};

// The one loop of a batched run: each item written in the batch under way,
// the batch stored when due and the window's turn taken between batches;
// stopped (the user, or `progress`) after the item under way, whose batch
// is then stored; failed: the batch under way undone, the batches before it
// stored. Without a batch (a run's count that writes nothing) the same loop
// runs with no transaction and no turn.
BatchEnd RunInBatches(BatchWrite* batch, const BatchItems& items);

} // namespace tovel
