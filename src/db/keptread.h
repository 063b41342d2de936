// What a routine read once and keeps while the data file stays as it was:
// the rows a report's pages share (its whole list, its totals) are read for
// the first page and taken again for every later page and every print of the
// run, and read anew as soon as anything may have changed the file (a write
// on this connection or another station's, a table changed), or when they
// are asked for another key (another period, another choice).
#pragma once
#include "db/sqlitehandle.h"

#include <QSqlDatabase>
#include <optional>
#include <utility>

namespace tovel {

template <class Key, class Value> class KeptRead {
public:
    // The value of `key`: the one kept when it was read for this key and the
    // file is as it was then; else what `read` gives (a std::optional<Value>,
    // nothing when the read failed, which is not kept). nullptr when it
    // failed.
    template <class Read> const Value* get(const QSqlDatabase& db, const Key& key, Read&& read) {
        const DataStamp now = CurrentDataStamp(db);
        if (value_ && key_ == key && now == stamp_) return &*value_;
        value_.reset();
        std::optional<Value> fresh = std::forward<Read>(read)();
        if (!fresh) return nullptr;
        key_ = key;
        stamp_ = now;
        value_ = std::move(fresh);
        return &*value_;
    }
    // Forgets what was kept.
    void clear() { value_.reset(); }

private:
    Key key_{};
    DataStamp stamp_;
    std::optional<Value> value_;
};

} // namespace tovel
