/*
 * Groups the items of a long run into write transactions held for a limited time. RunInBatches
 * drives the order: open() before an item, itemDone() after it, finish() at the end, undo() on
 * failure. The transaction in batch_ is the shared state: open() fills it, store() commits and
 * empties it, and while it is empty the other calls have nothing to store or undo.
 */
#include "db/batchwrite.h"

#include "common/lang.h"
#include "db/sqlitehandle.h"
#include "db/swap/swap.h"

#include <QThread>
#include <algorithm>
#include <sqlite3.h>

namespace tovel {

namespace {
int& batchMs() {
    static int ms = BatchWrite::kBatchMs;
    return ms;
}
} // namespace

void BatchWrite::setBatchLength(int ms) {
    batchMs() = ms;
}

int BatchWrite::BatchLength() {
    return batchMs();
}

BatchWrite::BatchWrite(QSqlDatabase db, RunTurn turn, Transaction::Writes writes)
    : db_(db), turn_(std::move(turn)), writes_(writes) {}

BatchWrite::~BatchWrite() = default;

void BatchWrite::tellReplaced() {
    replaced_ = true;
    const int language = GetLang(-1) == 1 ? 1 : 0;
    error_ = (language == 1 ? QStringLiteral("The run stopped here: what it stored until now "
                                             "stays in the file that was replaced.")
                            : QStringLiteral("הפעולה נעצרה כאן: מה ששמרה עד עכשיו נשאר בקובץ "
                                             "שהוחלף.")) +
             QStringLiteral("\r\n") + DataFileReplacedText(db_.databaseName(), language);
}

bool BatchWrite::open() {
    // Cleared even when a batch is already under way, so RunInBatches reads again once per batch
    // and not before each item.
    othersWrote_ = false;
    if (batch_) return true;
    // Nothing is begun in a file that is no longer the folder's data file:
    // its journal would be made by name beside the file now in its place.
    if (replaced_ || (writes_ == Transaction::Writes::File && DataFileReplaced(db_))) {
        tellReplaced();
        return false;
    }
    batch_ = std::make_unique<Transaction>(db_, writes_);
    if (!batch_->isActive()) {
        error_ = batch_->error();
        batch_.reset();
        return false;
    }
    // The clock starts once the transaction is active, so the time spent beginning it does not
    // shorten the batch.
    held_.start();
    if (writes_ == Transaction::Writes::File) {
        const qint64 now = DataVersionOf(db_);
        // version_ is -1 until a first batch has begun, so that one reports no foreign write;
        // later, 7 kept and 8 found gives true.
        othersWrote_ = version_ >= 0 && now != version_;
        version_ = now;
    }
    return true;
}

bool BatchWrite::store() {
    if (!batch_) return true;
    const bool ok = batch_->commit(&error_);
    batch_.reset();
    // The file was replaced while the batch went: its commit was refused.
    if (!ok && writes_ == Transaction::Writes::File && DataFileReplaced(db_)) tellReplaced();
    if (ok && stored_) stored_();
    return ok;
}

bool BatchWrite::itemDone() {
    if (!batch_) return !stopped_;
    if (held_.elapsed() < batchMs()) return true;
    const qint64 held = held_.elapsed();
    // The time held is taken before this commit, so the pause below does not grow with it.
    if (!store()) return false;
    // The file is free: a station that waits for it tries again within a
    // few tens of milliseconds, and the run's window takes its events.
    const qint64 free = std::min<qint64>(kFreeMs, held / 8);
    QElapsedTimer since;
    since.start();
    if (turn_.turn && !turn_.turn()) stopped_ = true;
    // The turn counts towards the pause: after 250 ms held the pause is 30, and a turn of 12
    // leaves 18 to sleep.
    const qint64 left = free - since.elapsed();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
    return !stopped_;
}

bool BatchWrite::finish() {
    return store();
}

void BatchWrite::undo() {
    // error_ is left alone: RunInBatches may still be holding a reference to it when it calls
    // this.
    batch_.reset();
}

BatchEnd RunInBatches(BatchWrite* batch, const BatchItems& items) {
    BatchEnd end;
    auto failed = [&](const QString& error) {
        if (batch) batch->undo();
        end.how = BatchEnd::Failed;
        end.error = error;
        return end;
    };
    while (items.more()) {
        if (batch) {
            if (!batch->open()) return failed(batch->error());
            if (batch->othersWrote() && items.readAgain) {
                QString error;
                if (!items.readAgain(&error)) return failed(error);
                // Reading again may leave no item; the batch just begun is then closed by finish()
                // below.
                if (!items.more()) break;
            }
        }
        QString error;
        if (!items.write(&error)) return failed(error);
        ++end.done;
        const bool goOn = !items.progress || items.progress(end.done, items.total());
        if (batch && !batch->itemDone() && !batch->stopped()) return failed(batch->error());
        // A stop that comes with the last item changes nothing, so the run still ends as Finished.
        if ((!goOn || (batch && batch->stopped())) && items.more()) {
            end.how = BatchEnd::Stopped;
            break;
        }
    }
    if (batch && !batch->finish()) return failed(batch->error());
    if (end.how != BatchEnd::Stopped) end.how = BatchEnd::Finished;
    return end;
}

} // namespace tovel
