#include "db/dataver.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/keys.h"
#include "db/legacy.h"
#include "db/linkaudit.h"
#include "db/transaction.h"
#include "platform/ltr.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace tovel {
namespace {

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

bool SetVer(QSqlDatabase db, qint64 version, QString* error) {
    return RunSql(db, QStringLiteral("UPDATE TBcontrol SET VER = ? WHERE record = 1"), {version},
                  error);
}

// Reads every row of a query into memory, so the step can write while it
// walks them.
bool ReadRows(QSqlDatabase db, const QString& sql, QList<QVariantList>* rows, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) return Fail(error, q.lastError().text());
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rows->append(row);
    }
    return true;
}

bool Truth(const QVariant& v) {
    return !v.isNull() && v.toDouble() != 0; // Jet's true is -1
}

const QString kLedger = QStringLiteral("TBteromot");

qint64 NextLargest(QSqlDatabase db, QString* error) {
    const qint64 last = LastID(kLedger, db, -1, error);
    return last < 0 ? -1 : last + 1;
}

// The money fields a payment row takes over from the row it comes from.
const char* const kPaymentFields[] = {"באמצעות",     "אסמכתא", "מספר_קבלה", "תאריך_תשלום",
                                      "תאריך_פרעון", "הופק",   "בנק"};

// Adds the ledger rows of one old money row: a charge, and for a paid row a
// payment. `values` holds member, amount, paid, pledge date and then the
// payment fields, in that order.
bool AddChargeAndPayment(QSqlDatabase db, const QVariantList& values, int type,
                         const QString& reason, bool paymentByFreeId, QString* error) {
    const qint64 charge = NextLargest(db, error);
    if (charge < 0 || !InsertRow(db, kLedger,
                                 {{QStringLiteral("ID"), charge},
                                  {QStringLiteral("IDחבר"), values[0]},
                                  {QStringLiteral("סכום"), values[1]},
                                  {QStringLiteral("שולם"), 0},
                                  {QStringLiteral("תאריך_התחייבות"), values[3]},
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("סיבה"), reason}},
                                 error))
        return false;
    if (!Truth(values[2])) return true;
    const qint64 payment =
        paymentByFreeId ? FreeID(kLedger, db, -1, error) : NextLargest(db, error);
    if (payment < 0) return false;
    FieldValues row = {{QStringLiteral("ID"), payment},
                       {QStringLiteral("IDחבר"), values[0]},
                       {QStringLiteral("סכום"), values[1]},
                       {QStringLiteral("סיבה"), reason},
                       {QStringLiteral("שולם"), 1}};
    for (int i = 0; i < int(std::size(kPaymentFields)); ++i)
        row.append({QString::fromUtf8(kPaymentFields[i]), values[4 + i]});
    row.append({QStringLiteral("type"), type});
    return InsertRow(db, kLedger, row, error);
}

QString MoneySelect(const QString& member, const QString& table) {
    QStringList fields = {member, QStringLiteral("סכום"), QStringLiteral("שולם"),
                          QStringLiteral("תאריך_התחייבות")};
    for (const char* f : kPaymentFields)
        fields << QString::fromUtf8(f);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY ID, rowid").arg(fields.join(u','), table);
}

// Step A: each paid donation row becomes a payment, and its pledge moves
// into a new unpaid row.
bool SplitDonations(QSqlDatabase db, QString* error) {
    QList<QVariantList> paid;
    if (!ReadRows(db,
                  QStringLiteral("SELECT IDחבר, סכום, סיבה, תאריך_התחייבות, IDעל_שם FROM TBteromot "
                                 "WHERE שולם <> 0 ORDER BY ID, rowid"),
                  &paid, error))
        return false;
    for (const QVariantList& r : paid) {
        const qint64 id = FreeID(kLedger, db, -1, error);
        if (id < 0 || !InsertRow(db, kLedger,
                                 {{QStringLiteral("ID"), id},
                                  {QStringLiteral("שולם"), 0},
                                  {QStringLiteral("IDחבר"), r[0]},
                                  {QStringLiteral("סכום"), r[1]},
                                  {QStringLiteral("סיבה"), r[2]},
                                  {QStringLiteral("תאריך_התחייבות"), r[3]},
                                  {QStringLiteral("IDעל_שם"), r[4]}},
                                 error))
            return false;
    }
    return RunSql(db,
                  QStringLiteral("UPDATE TBteromot SET סיבה = NULL, תאריך_התחייבות = NULL "
                                 "WHERE שולם <> 0"),
                  {}, error) &&
           RunSql(db, QStringLiteral("UPDATE TBteromot SET type = 1"), {}, error);
}

// Step B: membership fees of the older fee table into the ledger.
bool MoveFees(QSqlDatabase db, QString* error) {
    const QString fees = StoredTableName(db, QStringLiteral("TBdemihaver"));
    if (fees.isEmpty()) return true; // nothing to move
    QList<QVariantList> rows;
    if (!ReadRows(db, MoneySelect(QStringLiteral("מתפלל"), QuoteId(fees)), &rows, error))
        return false;
    for (const QVariantList& r : rows)
        if (!AddChargeAndPayment(db, r, 2, QStringLiteral("דמי חבר"), true, error)) return false;
    return true;
}

// Step D: income of the older income table into the ledger, each income
// source becoming a member of its own.
bool MoveIncome(QSqlDatabase db, QString* error) {
    QList<QVariantList> sources;
    if (!ReadRows(db, QStringLiteral("SELECT rowid, מקור FROM TBhacnasot ORDER BY מקור"), &sources,
                  error))
        return false;
    for (const QVariantList& r : sources) {
        // A missing source becomes the empty text, not Null.
        QString cleaned = r[1].isNull() ? QStringLiteral("") : r[1].toString();
        cleaned.remove(u'\'');
        while (cleaned.startsWith(u' '))
            cleaned.remove(0, 1);
        while (cleaned.endsWith(u' '))
            cleaned.chop(1);
        if (!RunSql(db, QStringLiteral("UPDATE TBhacnasot SET מקור = ? WHERE rowid = ?"),
                    {cleaned, r[0]}, error))
            return false;
    }
    QList<QVariantList> distinct;
    if (!ReadRows(db,
                  QStringLiteral("SELECT מקור FROM TBhacnasot GROUP BY מקור COLLATE NOCASE "
                                 "ORDER BY מקור COLLATE NOCASE"),
                  &distinct, error))
        return false;
    for (const QVariantList& r : distinct) {
        const qint64 id = FreeID(QStringLiteral("TBmitpall"), db, -1, error);
        if (id < 0 || !InsertRow(db, QStringLiteral("TBmitpall"),
                                 {{QStringLiteral("ID"), id},
                                  {QStringLiteral("family"), QStringLiteral("הכנסה")},
                                  {QStringLiteral("privt"), r[0].toString()},
                                  {QStringLiteral("status"), QStringLiteral("אחר")},
                                  {QStringLiteral("typ"), QStringLiteral("ישראל")},
                                  // as the build gives every member, so a
                                  // second build finds nothing to fill
                                  {QStringLiteral("תאריך_עליה"), QStringLiteral("1900-01-01")}},
                                 error))
            return false;
        if (!RunSql(db,
                    QStringLiteral("UPDATE TBhacnasot SET IDחבר = ? WHERE מקור = ? COLLATE NOCASE"),
                    {id, r[0].toString()}, error))
            return false;
    }
    QList<QVariantList> income;
    if (!ReadRows(db, MoneySelect(QStringLiteral("IDחבר"), QStringLiteral("TBhacnasot")), &income,
                  error))
        return false;
    for (const QVariantList& r : income)
        if (!AddChargeAndPayment(db, r, 3, QStringLiteral("הכנסות"), false, error)) return false;
    return RunSql(db,
                  QStringLiteral(
                      "UPDATE TBkabalot SET IDחבר = (SELECT h.IDחבר FROM TBhacnasot h "
                      "WHERE h.מספר_קבלה = TBkabalot.ID ORDER BY h.ID, h.rowid LIMIT 1) "
                      "WHERE ID IN (SELECT מספר_קבלה FROM TBhacnasot WHERE מספר_קבלה IS NOT NULL)"),
                  {}, error) &&
           RunSql(db,
                  QStringLiteral("UPDATE TBkabalot SET type = CASE "
                                 "WHEN typ = 'TBhacnasot' COLLATE NOCASE THEN 3 "
                                 "WHEN typ = 'TBdemihaver' COLLATE NOCASE THEN 2 ELSE 1 END"),
                  {}, error);
}

bool DeleteBadFields(QSqlDatabase db, QString* error) {
    return DelBadFlds(db, error);
}

struct UpgradeStep {
    qint64 threshold;
    bool (*run)(QSqlDatabase, QString*);
};

// The data upgrades, oldest first.
const UpgradeStep kSteps[] = {
    {100120049, SplitDonations},
    {100120082, MoveFees},
    {100120088, DeleteBadFields},
    {100121011, MoveIncome},
};

const QString kMembers = QStringLiteral("TBmitpall");

// True when the pictures file (a file of its own beside the data file)
// holds a picture under member number `key`; in doubt, true.
bool HasPicture(QSqlDatabase db, const QVariant& key) {
    if (!PicDB().isOpen() || PicDB().databaseName() == db.databaseName() ||
        !FieldNames(PicDB(), kMembers).contains(QStringLiteral("ID")))
        return false;
    QSqlQuery q(PicDB());
    q.prepare(QStringLiteral("SELECT 1 FROM TBmitpall WHERE ID = ? LIMIT 1"));
    q.addBindValue(key);
    return !q.exec() || q.next();
}

// True when rows of the file name the key `ID` of `keyTable` (by the
// file's table of links), or a picture is kept under a member's number. A
// 0 in a field where 0 names no row points at nothing.
bool Referenced(QSqlDatabase db, const QString& keyTable, const QVariant& key) {
    const bool zero = key.toDouble() == 0;
    for (const RowLink& r : LinksTo(keyTable)) {
        if (r.key != QStringLiteral("ID") || (zero && r.zeroIsNone)) continue;
        if (!FieldNames(db, r.table).contains(r.field)) continue;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                      .arg(QuoteId(r.table), QuoteId(r.field)));
        q.addBindValue(key);
        if (!q.exec() || q.next()) return true; // when in doubt, the key stays
    }
    return keyTable == kMembers && HasPicture(db, key);
}

// Inside the caller's transaction: every link that names row `from` of
// `keyTable` (the one row with that number) names `to` instead. A 0 where
// it names no row stays, but where its link says that 0 names the row 0
// (a receipt of a line of member 0); those are moved first, while the
// rows they are told by still hold the 0.
bool MoveLinks(QSqlDatabase db, const QString& keyTable, qint64 from, qint64 to) {
    QVector<RowLink> links = LinksTo(keyTable);
    std::stable_partition(links.begin(), links.end(),
                          [](const RowLink& r) { return !r.zeroNames.isEmpty(); });
    for (const RowLink& r : links) {
        if (r.key != QStringLiteral("ID") || !FieldNames(db, r.table).contains(r.field)) continue;
        QString where = QStringLiteral("%1 = ?").arg(QuoteId(r.field));
        if (from == 0 && r.zeroIsNone) {
            if (r.zeroNames.isEmpty()) continue;
            where += QStringLiteral(" AND (%1)").arg(r.zeroNames);
        }
        if (!RunSql(db,
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                        .arg(QuoteId(r.table), QuoteId(r.field), where),
                    {to, from}))
            return false;
    }
    return true;
}

// The pictures file attached to the repair's connection, so that a
// member's picture takes his new number in the transaction that gives it
// to him. Attached only while a picture is to move: a transaction on the
// connection then locks the pictures file too.
class AttachedPictures {
public:
    AttachedPictures(QSqlDatabase db, bool wanted) : db_(db) {
        if (!wanted || !PicDB().isOpen() || PicDB().databaseName() == db.databaseName()) return;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kSchema));
        q.addBindValue(PicDB().databaseName());
        attached_ = q.exec();
    }
    ~AttachedPictures() {
        if (!attached_) return;
        QSqlQuery q(db_);
        q.exec(QStringLiteral("DETACH DATABASE %1").arg(kSchema));
    }
    AttachedPictures(const AttachedPictures&) = delete;
    AttachedPictures& operator=(const AttachedPictures&) = delete;
    bool attached() const { return attached_; }
    // A picture still under `to` is one of a member deleted long ago (a
    // delete takes the picture with it now): his number is free, and so
    // is his picture's.
    bool move(qint64 from, qint64 to) const {
        const QString t = QStringLiteral("%1.TBmitpall").arg(kSchema);
        return RunSql(db_, QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(t), {to}) &&
               RunSql(db_, QStringLiteral("UPDATE %1 SET ID = ? WHERE ID = ?").arg(t), {to, from});
    }

private:
    static constexpr const char* kSchema = "repairpictures";
    QSqlDatabase db_;
    bool attached_ = false;
};

bool RepairKeys(QSqlDatabase db, const QString& table, QStringList* leftAlone) {
    const QString t = QuoteId(table);
    // A text key (the places, keyed by name) is no number and never 0.
    const QString zeroRows =
        QStringLiteral("SELECT count(*) FROM %1 WHERE ID = 0 AND typeof(ID) IN ('integer', 'real')")
            .arg(t);
    QList<QVariantList> zero;
    if (!ReadRows(db, zeroRows, &zero, nullptr) || zero.isEmpty()) return false;
    const qint64 zeros = zero[0][0].toLongLong();
    if (zeros == 0) return true;
    // One row numbered 0 is the row every 0 that names a row names: it
    // takes its new number with them. Two or more are told apart by no
    // link, so those that links name stay as they are.
    const bool movable = zeros == 1;
    const AttachedPictures pictures(db, movable && table == kMembers && HasPicture(db, 0));
    Transaction tr(db);
    if (!tr.isActive()) return false;
    QList<QVariantList> rows;
    if (!ReadRows(db, QStringLiteral("SELECT rowid, ID FROM %1 ORDER BY ID, rowid").arg(t), &rows,
                  nullptr))
        return false;
    QVariant before = -1;
    for (const QVariantList& r : rows) {
        const QVariant id = r[1];
        if (id.isNull()) continue;
        const bool isZero = id.toDouble() == 0;
        const bool repair = isZero || id.toDouble() == before.toDouble();
        if (!repair) {
            before = id;
            continue;
        }
        const bool moves = isZero && movable;
        const bool kept = moves ? table == kMembers && !pictures.attached() && HasPicture(db, id)
                                : Referenced(db, table, id);
        if (kept) {
            if (leftAlone) leftAlone->append(QStringLiteral("%1 ID %2").arg(table, id.toString()));
            before = id;
            continue;
        }
        const qint64 next = LastID(table, db) + 1;
        if (next <= 0) return false;
        if (moves &&
            (!MoveLinks(db, table, 0, next) || (pictures.attached() && !pictures.move(0, next))))
            return false;
        if (!RunSql(db, QStringLiteral("UPDATE %1 SET ID = ? WHERE rowid = ?").arg(t),
                    {next, r[0]}))
            return false;
        before = next;
    }
    return tr.commit();
}

} // namespace

qint32 VerNum() {
    const QStringList parts = QStringLiteral(TOVEL_VERSION).split(u'.');
    const auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return part(0) * 100000000 + part(1) * 1000 + part(2);
}

QString VerTxt(qint64 n) {
    const qint64 major = n / 100000000;
    const qint64 minor = (n - major * 100000000) / 1000;
    const qint64 revision = n - (minor * 1000 + major * 100000000);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QVariant StoredVer(QSqlDatabase db) {
    const QString table = StoredTableName(db, QStringLiteral("TBcontrol"));
    if (table.isEmpty() ||
        !FieldNames(db, table).contains(QStringLiteral("VER"), Qt::CaseInsensitive))
        return QVariant();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT VER FROM %1 WHERE record = 1 ORDER BY rowid LIMIT 1")
                   .arg(QuoteId(table))) &&
        q.next())
        return q.value(0).isNull() ? QVariant::fromValue(nullptr) : q.value(0);
    return QVariant::fromValue(nullptr);
}

QString NewerFileError(QSqlDatabase db) {
    const QVariant stored = StoredVer(db);
    if (!stored.isValid() || stored.isNull() || stored.toLongLong() <= VerNum()) return QString();
    return QStringLiteral("קובץ הנתונים %1 נשמר בגרסה %2 של התוכנה, חדשה מגרסה זו (%3). "
                          "יש להתקין את הגרסה החדשה כדי לעבוד עם הקובץ.")
        .arg(PathText(db.databaseName()), LtrIsolate(VerTxt(stored.toLongLong())),
             LtrIsolate(VerTxt(VerNum())));
}

bool UpDataVer(QSqlDatabase db, QString* error) {
    const QString newer = NewerFileError(db);
    if (!newer.isEmpty()) return Fail(error, newer);
    const QVariant stored = StoredVer(db);
    // A file that never had a version is new: it needs no upgrade.
    const bool known = stored.isValid() && !stored.isNull();
    const qint64 version = known ? stored.toLongLong() : VerNum();
    for (const UpgradeStep& step : kSteps) {
        if (version >= step.threshold) continue;
        Transaction t(db);
        if (!t.isActive()) return Fail(error, t.error());
        QString why;
        if (!step.run(db, &why) || !SetVer(db, step.threshold, &why) || !t.commit(&why))
            return Fail(error,
                        QStringLiteral("שדרוג הנתונים לגרסה %1 נכשל, והקובץ נשאר כפי שהיה: %2")
                            .arg(VerTxt(step.threshold), why));
    }
    if (known && version == VerNum()) return true;
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    return SetVer(db, VerNum(), error) && t.commit(error);
}

bool FixZeroID(QSqlDatabase db, QStringList* leftAlone) {
    bool ok = true;
    const SchemaSnapshot schema = ReadSchema(db);
    for (qsizetype i = 0; i < schema.tables.size(); ++i) {
        const QString& table = schema.tables[i];
        if (table.startsWith(QStringLiteral("MS")) || table == QStringLiteral("TBtypealiot") ||
            table == QStringLiteral("TBmap") || table == QStringLiteral("TBkabalot"))
            continue;
        if (!schema.fields[i].contains(QStringLiteral("ID"))) continue; // exact: "id" is not a key
        ok = RepairKeys(db, table, leftAlone) && ok;
    }
    return ok;
}

} // namespace tovel
