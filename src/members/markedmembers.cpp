/*
 * Reads the station's marked members back for the printouts. A printout asks CountMarked for the
 * number and MarkedMemberAt for the member at each place, then takes fields and children from that
 * row. Both keep their results in static storage under a data stamp and query again once the stamp
 * differs; MarkedMembers queries at each call. Failed reads give empty results or 0.
 */
#include "members/markedmembers.h"

#include "common/hebdate.h"
#include "common/showndate.h"
#include "common/vbvalue.h"
#include "db/sqlitehandle.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel::members {

namespace {

// Shared by MarkedMembers and MarkedMemberAt so that a place means the same member in both. The ID
// settles equal names, without which their order could vary between reads. The HEBREW collation
// must be registered on the connection.
const QString kPrintOrder = QStringLiteral(
    " ORDER BY coalesce(family, '') || ' ' || coalesce(privt, '') COLLATE HEBREW, ID");

} // namespace

QVector<long long> MarkedMembers(QSqlDatabase db) {
    QVector<long long> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID FROM TBmitpall WHERE ") + MarkedCondition(db) +
                kPrintOrder))
        return out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

namespace {

// The print order is read once and kept while the data file is as it was:
// a page then reads its own member by row, and a late page costs what the
// first one does. The count of marked members is kept the same way, since
// every page asks for it.
struct KeptOrder {
    // The stamp describes the rows beside it, so the two must be replaced together.
    DataStamp stamp;
    QVector<qint64> rows;
};
KeptOrder& keptOrder() {
    static KeptOrder kept;
    return kept;
}

} // namespace

int CountMarked(QSqlDatabase db) {
    static struct {
        DataStamp stamp;
        int count = 0;
    } kept;
    // Taken before the query: a change made afterwards leaves an older stamp behind, and the next
    // call counts again.
    const DataStamp now = CurrentDataStamp(db);
    // The kept print order answers first, its length being the count, so no query is needed once a
    // page has been read.
    if (now == keptOrder().stamp) return int(keptOrder().rows.size());
    if (now == kept.stamp) return kept.count;
    QSqlQuery q(db);
    // A failure stores nothing, so the next call tries again.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM TBmitpall WHERE ") + MarkedCondition(db)) ||
        !q.next())
        return 0;
    kept.count = q.value(0).toInt();
    kept.stamp = now;
    return kept.count;
}

QSqlRecord MarkedMemberAt(QSqlDatabase db, int place) {
    if (place < 0) return {};
    KeptOrder& kept = keptOrder();
    const DataStamp now = CurrentDataStamp(db);
    if (!(now == kept.stamp)) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT rowid FROM TBmitpall WHERE ") + MarkedCondition(db) +
                    kPrintOrder))
            return {};
        // Filled apart and moved in whole together with its stamp. With rows 17, 4, 9, place 1
        // reads rowid 4 and place 3 gives an empty record.
        QVector<qint64> rows;
        while (q.next())
            rows << q.value(0).toLongLong();
        kept.rows = std::move(rows);
        kept.stamp = now;
    }
    if (place >= kept.rows.size()) return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT TBmitpall.* FROM TBmitpall WHERE rowid = ?"));
    q.addBindValue(kept.rows[place]);
    if (!q.exec() || !q.next()) return {};
    return q.record();
}

QString Child::names() const {
    return privt + QLatin1Char(' ') + privt1;
}

QVector<Child> Children(QSqlDatabase db, long long headId) {
    QVector<Child> out;
    // Without this, 0 would match the members whose ID_aba is 0.
    if (headId <= 0) return out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT privt, privt1, D_leda, min FROM TBmitpall WHERE ID_aba = ? "
                             "ORDER BY D_leda, ID"));
    q.addBindValue(headId);
    if (!q.exec()) return out;
    while (q.next()) {
        Child c;
        c.privt = q.value(0).isNull() ? QString() : q.value(0).toString();
        c.privt1 = q.value(1).isNull() ? QString() : q.value(1).toString();
        c.birth = q.value(2);
        // Null reads as not male.
        c.male = !q.value(3).isNull() && q.value(3).toLongLong() != 0;
        out << c;
    }
    return out;
}

QString FieldText(const QSqlRecord& row, const char* field) {
    const int i = row.indexOf(QString::fromUtf8(field));
    if (i < 0) return {};
    return VbText(row.value(i));
}

// Text that is no number converts to 0 and so reads false.
bool FieldTrue(const QSqlRecord& row, const char* field) {
    const int i = row.indexOf(QString::fromUtf8(field));
    if (i < 0) return false;
    const QVariant v = row.value(i);
    return !v.isNull() && v.toLongLong() != 0;
}

// The 0 of an empty record makes Children return none.
long long RowId(const QSqlRecord& row) {
    const int i = row.indexOf(QStringLiteral("ID"));
    return i < 0 ? 0 : row.value(i).toLongLong();
}

QString HebrewAndDashed(const QVariant& date, const QString& blanks) {
    const std::optional<QDateTime> d = DateOf(date);
    // A value may read as a date and still be the mark for no date, hence both tests.
    if (!d || IsNoDateMark(date)) return {};
    return HebDat(QVariant(date)) + blanks + FormatDate(*d, QStringLiteral("dd-mm-yyyy"));
}

} // namespace tovel::members
