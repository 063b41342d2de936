// A Jet reader that serves tables a test builds itself, for inputs no Jet
// file here holds (Hebrew names, this program's own tables, faults).
#pragma once
#include "db/jetreader.h"

#include <QList>
#include <QString>

namespace jettest {

struct FakeTable {
    tovel::jet::Table table;
    QList<tovel::jet::Row> rows;
    // When set, reading stops with this error after `failAfter` rows.
    QString failWith;
    int failAfter = 0;
};

class FakeReader final : public tovel::jet::Reader {
public:
    explicit FakeReader(QList<FakeTable> tables) : tables_(std::move(tables)) {
        for (FakeTable& t : tables_)
            if (t.table.rows == 0) t.table.rows = t.rows.size();
    }
    QList<tovel::jet::Table> tables() const override {
        QList<tovel::jet::Table> out;
        for (const FakeTable& t : tables_)
            out << t.table;
        return out;
    }
    bool readRows(int table, const std::function<bool(const tovel::jet::Row&)>& row,
                  QString* error) override {
        const FakeTable& t = tables_[table];
        for (int i = 0; i < t.rows.size(); ++i) {
            if (!t.failWith.isEmpty() && i == t.failAfter) {
                *error = t.failWith;
                return false;
            }
            if (!row(t.rows[i])) return true;
        }
        return true;
    }
    // What the reading names as left out: `lost`, as the test sets it.
    QList<tovel::jet::LeftOut> leftOut() const override { return lost; }
    QList<tovel::jet::LeftOut> lost;

private:
    QList<FakeTable> tables_;
};

inline tovel::jet::Field F(const char* name, tovel::jet::FieldType type, int size = 0) {
    return {QString::fromUtf8(name), type, size};
}

} // namespace jettest
