// Helpers of the data file tests: a private connection on a file, and text
// dumps of a file's structure and rows for comparisons.
#pragma once
#include "db/dbdef.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

namespace dbtest {

// Runs one statement, failing the test on error.
inline void Exec(QSqlDatabase db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) qFatal("SQL failed: %s\n%s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// All rows of one query, each row's values joined by "|" (NULL shown as
// "<null>", every value prefixed by its storage class initial).
inline QStringList Rows(QSqlDatabase db, const QString& sql, const QVariantList& params = {}) {
    QStringList rows;
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) qFatal("SQL failed: %s\n%s", qPrintable(sql), qPrintable(q.lastError().text()));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

inline QString One(QSqlDatabase db, const QString& sql, const QVariantList& params = {}) {
    const QStringList r = Rows(db, sql, params);
    return r.isEmpty() ? QStringLiteral("<no row>") : r.first();
}

// The file's schema text, as sqlite_master holds it.
inline QStringList SchemaText(QSqlDatabase db) {
    return Rows(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid"));
}

// Every row of every table, with its storage classes, in rowid order.
inline QStringList AllRows(QSqlDatabase db) {
    QStringList out;
    for (const QString& t : tovel::TableNames(db)) {
        const QStringList fields = tovel::FieldNames(db, t);
        QStringList exprs;
        for (const QString& f : fields)
            exprs << QStringLiteral("typeof(%1) || ':' || coalesce(quote(%1), '')")
                         .arg(tovel::QuoteId(f));
        for (const QString& r : Rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                             .arg(exprs.join(u','), tovel::QuoteId(t))))
            out << t + u'>' + r;
    }
    return out;
}

// A private connection to a file for the span of a test step.
class Conn {
public:
    explicit Conn(const QString& path) : db_(path) {
        if (!db_.isOpen()) qFatal("cannot open %s: %s", qPrintable(path), qPrintable(db_.error()));
    }
    QSqlDatabase db() const { return db_.db(); }

private:
    tovel::ScopedDb db_;
};

} // namespace dbtest
