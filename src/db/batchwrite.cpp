#include "db/batchwrite.h"

#include "db/sqlitehandle.h"

#include <QThread>
#include <algorithm>
#include <sqlite3.h>

namespace tovel {

BatchWrite::BatchWrite(QSqlDatabase db, RunTurn turn, Transaction::Writes writes)
    : db_(db), turn_(std::move(turn)), writes_(writes) {}

BatchWrite::~BatchWrite() = default;

bool BatchWrite::open() {
    othersWrote_ = false;
    if (batch_) return true;
    batch_ = std::make_unique<Transaction>(db_, writes_);
    if (!batch_->isActive()) {
        error_ = batch_->error();
        batch_.reset();
        return false;
    }
    held_.start();
    if (writes_ == Transaction::Writes::File) {
        const qint64 now = DataVersionOf(db_);
        othersWrote_ = version_ >= 0 && now != version_;
        version_ = now;
    }
    return true;
}

bool BatchWrite::store() {
    if (!batch_) return true;
    const bool ok = batch_->commit(&error_);
    batch_.reset();
    if (ok && stored_) stored_();
    return ok;
}

bool BatchWrite::itemDone() {
    if (!batch_) return !stopped_;
    if (!turn_.everyItem && held_.elapsed() < kBatchMs) return true;
    const qint64 held = held_.elapsed();
    if (!store()) return false;
    // The file is free: a station that waits for it tries again within a
    // few tens of milliseconds, and the run's window takes its events.
    const qint64 free = std::min<qint64>(kFreeMs, held / 8);
    QElapsedTimer since;
    since.start();
    if (turn_.turn && !turn_.turn()) stopped_ = true;
    const qint64 left = free - since.elapsed();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
    return !stopped_;
}

bool BatchWrite::finish() {
    return store();
}

void BatchWrite::undo() {
    batch_.reset();
}

} // namespace tovel
