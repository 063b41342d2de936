// How a long run writes the data file: many whole items (a member's charge;
// a receipt with its line's mark and its print-queue entry) in short
// batches, each batch one write transaction of its own, and the event loop
// turned only between batches, with no transaction and no statement open.
// So another station's save waits for one batch at most, this station's own
// queued events never run inside a write, and a kill or a failure undoes the
// batch under way only: every batch before it is stored whole.
//
// A batch ends after the item under way once it has held the file for a
// quarter of a second, or after every item where the run's window shows
// every count (RunTurn::everyItem). The file is then left free for a moment
// (an eighth of the time it was held, 30 ms at most), in which a station
// waiting for it gets its turn and the run's window takes its events.
//
//   BatchWrite batch(db, progress.between());
//   for (each item) {
//       if (!batch.open()) fail(batch.error());
//       if (batch.othersWrote()) read again what the run keeps of the file;
//       write the item (a failure: batch.undo(), then stop);
//       if (!batch.itemDone()) stop (batch.stopped(): the user; else failed);
//   }
//   batch.finish();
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

    // Called after each batch is stored: the run notes what it holds whole.
    void onStored(std::function<void()> stored) { stored_ = std::move(stored); }

    // The longest a batch holds the file, and the longest it is left free
    // after one, in milliseconds.
    static constexpr int kBatchMs = 250;
    static constexpr int kFreeMs = 30;

private:
    bool store();

    QSqlDatabase db_;
    RunTurn turn_;
    Transaction::Writes writes_;
    std::unique_ptr<Transaction> batch_;
    QElapsedTimer held_;
    qint64 version_ = -1; // the file's data version as the last batch began
    bool othersWrote_ = false;
    bool stopped_ = false;
    QString error_;
    std::function<void()> stored_;
};

} // namespace tovel
