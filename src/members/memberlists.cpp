/*
 * Builds the SQL behind the member lists and keeps the data those queries filter on. One group of
 * functions only assembles SELECT text and WHERE conditions over TBmitpall from the caller's
 * choices; the other runs statements, reporting failure through an error text. They meet in
 * gil_13: the refresh writes it and the query condition reads it, so the refresh has to run first
 * for the filter to reflect today's ages. The queries need a connection on which the HEBREW
 * collation and, for the grid, SHOWNDATE are registered.
 */
#include "members/memberlists.h"

#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/hebdate.h"
#include "db/dbdef.h"
#include "db/settings.h"
#include "db/transaction.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace tovel::members {

namespace {

// Index 0 stands at the grid's left edge, 13 (the member number) at its
// right edge. Names sort in Hebrew order, the birth date as a date.
const AlfonColumn kColumns[kAlfonColumns] = {
    {"נשוי", 0, "CASE WHEN married THEN 'כן' ELSE 'לא' END",
     "CASE WHEN married THEN 'כן' ELSE 'לא' END COLLATE HEBREW"},
    {"בן/בת זוג", 750, "woman", "woman COLLATE HEBREW"},
    {"לידה", 850, "SHOWNDATE(D_leda)", "D_leda"},
    {"הערה", 900, "[הערה]", "[הערה] COLLATE HEBREW"},
    {"Email", 1100, "Email", "Email COLLATE HEBREW"},
    {"עיר", 750, "city", "city COLLATE HEBREW"},
    {"כתובת", 1100, "address", "address COLLATE HEBREW"},
    {"סיווג", 750, "status", "status COLLATE HEBREW"},
    {"ז/נ", 300, "CASE WHEN min THEN 'ז' ELSE 'נ' END",
     "CASE WHEN min THEN 'ז' ELSE 'נ' END COLLATE HEBREW"},
    {"טלפון נייד", 1050, "selolar", "selolar COLLATE HEBREW"},
    {"טלפון", 1050, "telephone", "telephone COLLATE HEBREW"},
    {"זהות", 1000, "zhot", "zhot COLLATE HEBREW"},
    {"שם", 1400, "ifnull(family, '') || ' ' || ifnull(privt, '') || ' ' || ifnull(privt1, '')",
     "(ifnull(family, '') || ' ' || ifnull(privt, '') || ' ' || ifnull(privt1, '')) COLLATE "
     "HEBREW"},
    {"'מס", 550, "ID", "ID"},
};

const SortFields kAlfonSort{QStringLiteral("FldSrtAlfon"), QStringLiteral("SrtAlfon"), 13, 13};

// A status condition as the list windows write it: a member whose status
// is Null meets none of them.
QString statusNot(const char* status) {
    return QStringLiteral(" AND status <> '") + QString::fromUtf8(status) + QLatin1Char('\'');
}

} // namespace

// The text starts with a comma, so it must follow at least one selected column. Coming last, these
// columns leave the positions of the displayed ones unchanged.
QString ListedMemberColumns() {
    return QStringLiteral(", rowid AS [rowid], family AS [family], privt AS [privt], "
                          "privt1 AS [privt1], min AS [min], tariff AS [tariff]");
}

// An index outside the table is clamped to the nearest end: -1 gives column 0 and 99 gives column
// 13.
const AlfonColumn& AlfonColumnAt(int i) {
    return kColumns[qBound(0, i, kAlfonColumns - 1)];
}

const SortFields& AlfonSort() {
    return kAlfonSort;
}

// The status is bound, so out.binds holds one value when a status is given and none otherwise. The
// sort column serves only as an index into kColumns, which keeps the ORDER BY text to fixed
// strings.
SqlText AlfonQuery(bool male, bool female, const QString& status, const SortChoice& sort) {
    SqlText out;
    QStringList shown;
    for (const AlfonColumn& c : kColumns)
        shown << QString::fromUtf8(c.shown);
    QString filter = QStringLiteral("1 = 1");
    if (!male) filter += QStringLiteral(" AND min = 0");
    if (!female) filter += QStringLiteral(" AND min <> 0");
    if (!status.isEmpty()) {
        filter += QStringLiteral(" AND status = ?");
        out.binds << status;
    }
    out.sql = QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) + ListedMemberColumns() +
              QStringLiteral(" FROM TBmitpall WHERE ") + filter + QStringLiteral(" ORDER BY ") +
              QString::fromUtf8(AlfonColumnAt(sort.column).sortBy) +
              (sort.descending ? QStringLiteral(" DESC") : QString());
    return out;
}

QStringList AlfonStatuses() {
    QStringList out{QStringLiteral("כולם")};
    QSqlQuery q(DbMain());
    // HAVING drops empty statuses and Null ones too, since length(Null) is Null. If the query
    // fails, the list still holds its first entry. AlfonQuery would match that entry literally;
    // its "no filter" value is the empty string.
    if (q.exec(QStringLiteral(
            "SELECT status FROM TBmitpall GROUP BY status HAVING length(status) > 0")))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// Each condition begins with AND, so the result must follow an existing term. With both sexes
// cleared, min = 0 AND min <> 0 matches no row. A status text outside the five named here passes
// all the status tests.
QString SexStatusCondition(const SexStatusChoice& c) {
    QString cond;
    if (!c.male) cond += QStringLiteral(" AND min = 0");
    if (!c.female) cond += QStringLiteral(" AND min <> 0");
    if (!c.member) cond += statusNot("חבר");
    if (!c.son) cond += statusNot("בן-חבר");
    if (!c.temporary) cond += statusNot("חבר זמני");
    if (!c.deceased) cond += statusNot("נפטר");
    if (!c.other) cond += statusNot("אחר");
    return cond;
}

QString BrowserQuery(const BrowserFilter& f) {
    // ID = ID holds for every row with an ID and gives the appended AND conditions something to
    // attach to.
    const QString filter = QStringLiteral("ID = ID") + SexStatusCondition(f);
    return QStringLiteral("SELECT selolar, telephone, ifnull(family, '') || ' ' || "
                          "ifnull(privt, '') AS [שם], ID AS [מספר חבר]") +
           ListedMemberColumns() + QStringLiteral(" FROM TBmitpall WHERE ") + filter +
           QStringLiteral(" ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW");
}

QString QueryCondition(const QueryChoice& c) {
    QString cond = QStringLiteral("ID = ID") + SexStatusCondition(c);
    if (c.barMitzvah) cond += QStringLiteral(" AND gil_13 <> 0");
    return cond;
}

QString FlagsText(const QVariant& stored) {
    constexpr int kLength = 25;
    QString t = (stored.isValid() && !stored.isNull()) ? stored.toString().trimmed() : QString();
    // The leading digits are the flags; a text with none counts as all clear.
    int end = 0;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9')
        ++end;
    t = t.left(qMin(end, kLength));
    // Zeros go in on the left, so the last digit always stays in the last place: "101" becomes 22
    // zeros and then 101, while "12x4" keeps only 12. Beyond 25 digits the first 25 are kept.
    return QString(kLength - t.size(), QLatin1Char('0')) + t;
}

QString StoredFlags() {
    return FlagsText(SettingValue(DbMain(), QStringLiteral("שדות_מתפללים")));
}

bool StoreFlags(const QString& flags, QString* error) {
    return SetSetting(DbMain(), QStringLiteral("שדות_מתפללים"), flags, error);
}

int RefreshBarMitzvah(QSqlDatabase db, QString* error) {
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error) *error = tx.error();
        return -1;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, D_leda FROM TBmitpall"))) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    const CivilDate t = Today();
    const QDate today(t.year, t.month, t.day);
    // All ages are worked out before the first UPDATE, so the SELECT is no longer stepping through
    // the table while its rows change.
    QVector<QPair<long long, bool>> flags;
    while (q.next()) {
        const QVariant raw = q.value(1);
        const QDate birth = QDate::fromString(raw.toString().left(10), Qt::ISODate);
        bool ofAge = true; // no birth date: counted as of age
        // Text that starts with an ISO date is compared as a date, its time part cut off; a birth
        // date of today or later is never of age. Other non-empty text goes to TstAge as stored.
        if (birth.isValid())
            ofAge = birth < today && TstAge(QVariant(birth), QVariant(today), 13);
        else if (!raw.isNull() && !raw.toString().isEmpty())
            ofAge = TstAge(QVariant(raw), QVariant(today), 13);
        flags.push_back({q.value(0).toLongLong(), ofAge});
    }
    q.finish();
    QSqlQuery u(db);
    if (!u.prepare(QStringLiteral("UPDATE TBmitpall SET gil_13 = ? WHERE ID = ?"))) {
        if (error) *error = u.lastError().text();
        return -1;
    }
    for (const auto& f : flags) {
        // Placeholders are filled in order, so the flag must be added before the ID.
        u.addBindValue(f.second ? 1 : 0);
        u.addBindValue(f.first);
        if (!u.exec()) {
            if (error) *error = u.lastError().text();
            return -1;
        }
    }
    QString commitError;
    if (!tx.commit(&commitError)) {
        if (error) *error = commitError;
        return -1;
    }
    // Counts the members read, including those whose flag was already right.
    return int(flags.size());
}

int FillQueryTable(QSqlDatabase db, const QString& condition, QString* error) {
    // An earlier TBtmp has to go first, because CREATE TABLE fails on an existing name. The new
    // one is temporary and so visible only through this db connection, which later readers must
    // use as well.
    DropTbl(QStringLiteral("TBtmp"), db);
    QSqlQuery q(db);
    // The condition is inserted as SQL text, not bound, so it must be a complete expression such
    // as QueryCondition returns. The chain stops at the first failing statement, which leaves that
    // statement's error in q.
    if (!q.exec(QStringLiteral("CREATE TEMP TABLE TBtmp AS SELECT TBmitpall.* FROM TBmitpall "
                               "WHERE ") +
                condition +
                QStringLiteral(" ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW")) ||
        !q.exec(QStringLiteral("SELECT count(*) FROM temp.TBtmp")) || !q.next()) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

} // namespace tovel::members
