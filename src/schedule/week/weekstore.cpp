#include "schedule/week/weekstore.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/keys.h"
#include "db/lookups.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tovel::week {
namespace {

const QString kWeekTable = QStringLiteral("TBeroeihashboa");
const QString kFixedTable = QStringLiteral("TBeroeimkvoeim");
const QString kSoldTable = QStringLiteral("TBmecirot");

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

QString quoted(const QString& field) {
    return QLatin1Char('"') + field + QLatin1Char('"');
}

} // namespace

const QStringList& RecordFields() {
    static const QStringList fields = [] {
        QStringList f = {
            "קורא_בתורה",
            "חזן_ערבית",
            "חזן_שחרית",
            "חזן_מוסף",
            "סעודה_שלישית",
            "דבר_תורה",
            "זמן_מנחה_גדולה_ערב_שבת",
            "זמן_מנחה_וקבלת_שבת",
            "זמן_שחרית_מניין_א",
            "זמן_שחרית_מניין_ב",
            "זמן_מנחה_מניין_א",
            "זמן_מנחה_מניין_ב",
            "זמן_מנחה_מניין_ג",
            "זמן_ערבית_מוצש",
        };
        for (int k = 1; k <= 4; ++k)
            f << QStringLiteral("ארוע_נוסף%1").arg(k) << QStringLiteral("זמן_נוסף%1").arg(k);
        for (const char* prayer : {"שחרית", "מנחה", "ערבית"})
            for (int k = 1; k <= 3; ++k)
                f << QStringLiteral("זמן_%1_חול%2").arg(QString::fromUtf8(prayer)).arg(k);
        for (int k = 0; k <= 4; ++k)
            f << QStringLiteral("ארועי_השבוע%1").arg(k)
              << QStringLiteral("זמן_ארועי_השבוע%1").arg(k);
        return f;
    }();
    return fields;
}

bool IsTimeField(const QString& field) {
    return field.startsWith(QStringLiteral("זמן_"));
}

QString TimeBoxText(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull() || VbText(stored).isEmpty()) return kEmptyTime;
    return FrmtTime(stored).toString();
}

bool StoredTime(const QString& boxText, QVariant* stored) {
    if (boxText.isEmpty() || boxText == kEmptyTime || boxText == QStringLiteral(":")) {
        *stored = NullValue();
        return true;
    }
    const double hours = Val(boxText.left(2));
    const double minutes = Val(boxText.mid(3, 2));
    if (hours > 23 || minutes > 59) return false;
    *stored = FrmtTime(boxText);
    return true;
}

qint64 FindWeek(QSqlDatabase db, const QString& year, const QString& portion, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ID FROM TBeroeihashboa WHERE שנה = ? AND פרשה = ? "
                             "ORDER BY ID, rowid LIMIT 1"));
    q.addBindValue(year);
    q.addBindValue(portion);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return -1;
    }
    return q.next() ? q.value(0).toLongLong() : 0;
}

FieldValues LoadWeek(QSqlDatabase db, qint64 id) {
    FieldValues out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM TBeroeihashboa WHERE ID = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out.append({r.fieldName(i), q.value(i)});
    return out;
}

qint64 StoreWeek(QSqlDatabase db, const QString& year, const QString& portion,
                 const FieldValues& values, QString* error) {
    FieldValues row = {{QStringLiteral("שנה"), year}, {QStringLiteral("פרשה"), portion}};
    row += values;
    if (!CheckRow(kWeekTable, row, error)) return -1;
    Transaction t(db);
    if (!t.isActive()) {
        setError(error, t.error());
        return -1;
    }
    qint64 id = FindWeek(db, year, portion, error);
    if (id < 0) return -1;
    if (id == 0) {
        id = AddRowWithNewID(db, kWeekTable, NewKey::FirstFreeFrom1, row, error);
        if (id < 0) return -1;
    } else if (!values.isEmpty()) {
        QStringList sets;
        QVariantList params;
        for (const auto& [field, value] : values) {
            sets << quoted(field) + QStringLiteral(" = ?");
            params << value;
        }
        params << id << year << portion;
        // Only the first row of the pair: the one FindWeek named.
        if (!RunSql(db,
                    QStringLiteral("UPDATE TBeroeihashboa SET %1 WHERE rowid = (SELECT rowid FROM "
                                   "TBeroeihashboa WHERE ID = ? AND שנה = ? AND פרשה = ? "
                                   "ORDER BY rowid LIMIT 1)")
                        .arg(sets.join(QStringLiteral(", "))),
                    params, error))
            return -1;
    }
    if (!t.commit(error)) return -1;
    return id;
}

ShownRow LoadShownWeek(QSqlDatabase db, qint64 id) {
    ShownRow row = NewShownRow(kWeekTable, NewKey::FirstFreeFrom1);
    if (id > 0) LoadShownRow(db, &row, id, RecordFields());
    return row;
}

StoredShownRow StoreShownWeek(QSqlDatabase db, const QString& year, const QString& portion,
                              const ShownRow& shown, const FieldValues& values,
                              const ClashQuestion& ask) {
    StoredShownRow out;
    const FieldValues pair = {{QStringLiteral("שנה"), year}, {QStringLiteral("פרשה"), portion}};
    if (!CheckRow(kWeekTable, pair + values, &out.error)) return out;
    ShownRow row = shown;
    if (row.isNew()) {
        Transaction t(db);
        if (!t.isActive()) {
            out.error = t.error();
            return out;
        }
        const qint64 id = FindWeek(db, year, portion, &out.error);
        if (id < 0) return out;
        if (id == 0) {
            const qint64 added =
                AddRowWithNewID(db, kWeekTable, NewKey::FirstFreeFrom1, pair + values, &out.error);
            if (added < 0 || !t.commit(&out.error)) return out;
            out.result = StoreResult::Saved;
            out.id = added;
            out.inserted = true;
            LoadShownRow(db, &out.row, added, RecordFields());
            return out;
        }
        t.rollback();
        // The pair's row came from another station after this window showed
        // the week empty: what this window shows is checked against an
        // empty row.
        if (!LoadShownRow(db, &row, id, RecordFields(), &out.error)) return out;
        for (auto& [field, value] : row.loaded)
            value = NullValue();
        row.shown = shown.shown;
    }
    return StoreShownRow(db, row, values, ask, {}, pair);
}

bool DeleteWeek(QSqlDatabase db, qint64 id, QString* error) {
    return RunSql(db, QStringLiteral("DELETE FROM TBeroeihashboa WHERE ID = ?"), {id}, error);
}

QVector<Slot> LoadFixedEvents(QSqlDatabase db) {
    QVector<Slot> entries(9);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ID, אירוע, זמן FROM TBeroeimkvoeim ORDER BY ID")))
        return entries;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (q.value(0).isNull() || id < 1 || id > 9) continue;
        entries[id - 1] = {q.value(1), q.value(2)};
    }
    return entries;
}

bool SaveFixedEvents(QSqlDatabase db, const QVector<Slot>& entries, QString* error) {
    Transaction t(db);
    if (!t.isActive()) {
        setError(error, t.error());
        return false;
    }
    if (!RunSql(db, QStringLiteral("DELETE FROM TBeroeimkvoeim"), {}, error)) return false;
    for (int i = 0; i < 9; ++i) {
        const Slot s = i < entries.size() ? entries[i] : Slot{};
        const FieldValues row = {
            {QStringLiteral("ID"), i + 1},
            {QStringLiteral("אירוע"), s.first.isValid() ? s.first : NullValue()},
            {QStringLiteral("זמן"), s.second.isValid() ? s.second : NullValue()}};
        if (!InsertRow(db, kFixedTable, row, error)) return false;
    }
    return t.commit(error);
}

QVector<Slot> LoadSoldRoles(QSqlDatabase db, const QString& year, const QString& portion) {
    QVector<Slot> entries;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT תפקיד, שם_חבר FROM TBmecirot WHERE שנה = ? AND פרשה = ? "
                             "ORDER BY ID, rowid LIMIT 7"));
    q.addBindValue(year);
    q.addBindValue(portion);
    if (!q.exec()) return entries;
    while (q.next())
        entries.append({q.value(0), q.value(1)});
    return entries;
}

bool SaveSoldRoles(QSqlDatabase db, const QString& year, const QString& portion,
                   const QVector<Slot>& entries, QString* error) {
    Transaction t(db);
    if (!t.isActive()) {
        setError(error, t.error());
        return false;
    }
    if (!RunSql(db, QStringLiteral("DELETE FROM TBmecirot WHERE שנה = ? AND פרשה = ?"),
                {year, portion}, error))
        return false;
    for (int i = 0; i < 7; ++i) {
        const Slot s = i < entries.size() ? entries[i] : Slot{};
        const FieldValues row = {
            {QStringLiteral("ID"), i},
            {QStringLiteral("שנה"), year},
            {QStringLiteral("פרשה"), portion},
            {QStringLiteral("תפקיד"), s.first.isValid() ? s.first : NullValue()},
            {QStringLiteral("שם_חבר"), s.second.isValid() ? s.second : NullValue()}};
        if (!InsertRow(db, kSoldTable, row, error)) return false;
    }
    return t.commit(error);
}

QVector<Honour> LoadHonours(const QString& year, const QString& portion) {
    QVector<Honour> out;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral(
        "SELECT a.עליה, a.IDחבר, "
        "EXISTS (SELECT 1 FROM TBteromot t WHERE t.ID = a.IDתרומה), "
        "(SELECT ifnull(t.סכום, 0) FROM TBteromot t WHERE t.ID = a.IDתרומה ORDER BY t.rowid "
        "LIMIT 1) "
        "FROM TBaliot a WHERE a.שנה = ? AND a.פרשה = ? ORDER BY a.עליהID, a.rowid LIMIT 17"));
    q.addBindValue(year);
    q.addBindValue(portion);
    if (!q.exec()) return out;
    while (q.next()) {
        Honour h;
        h.honour = VbText(q.value(0));
        h.member = VbText(HaverName(q.value(1), QStringLiteral("משפחה&פרטי&פרטי1&זל")));
        if (q.value(2).toInt() != 0) h.amount = FormatNumber(q.value(3).toDouble(), MoneyFrmt());
        out.append(h);
    }
    return out;
}

QStringList RoleHolderNames(QSqlDatabase db) {
    QStringList names;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT ifnull(family, '') || ' ' || ifnull(privt, '') AS n FROM TBmitpall "
            "WHERE [min] <> 0 AND status <> 'נפטר' ORDER BY n COLLATE HEBREW")))
        return names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace tovel::week
