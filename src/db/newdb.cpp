#include "db/newdb.h"

#include "common/dbmain.h"
#include "db/dataver.h"
#include "db/dbdef.h"
#include "db/keys.h"
#include "db/legacy.h"
#include "db/schema.h"
#include "db/startupfixes.h"
#include "db/transaction.h"
#include "platform/ltr.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <tuple>

namespace tovel {
namespace {

QString gDatFile;
QString gPicFile;

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The length a stored field's declared type "TEXT(n)" gives; 0 for another
// type.
int DeclaredTextSize(const QString& type) {
    static const QRegularExpression text(QStringLiteral("^TEXT\\((\\d+)\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = text.match(type.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Widens text fields of one table that the file declares narrower than the
// schema (a file converted from an older one keeps the older lengths): their
// declared length and its check are rewritten in the table's stored
// definition, as SQLite allows for a change that leaves every stored row
// valid. A field whose definition is not in the form this program writes is
// left as it is.
bool WidenTextFields(QSqlDatabase db, const QString& table,
                     const QList<std::tuple<QString, int, int>>& fields, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    if (!q.exec() || !q.next()) return Fail(error, q.lastError().text());
    QString sql = q.value(0).toString();
    q.finish();
    const QString before = sql;
    for (const auto& [field, from, to] : fields) {
        const QString narrow = ColumnDef(field, dbText, from);
        if (sql.count(narrow) != 1) {
            qWarning("The field %s of %s keeps its length %d: its definition is not as written "
                     "here",
                     qPrintable(field), qPrintable(table), from);
            continue;
        }
        sql.replace(narrow, ColumnDef(field, dbText, to));
    }
    if (sql == before) return true;
    if (!q.exec(QStringLiteral("PRAGMA schema_version")) || !q.next())
        return Fail(error, q.lastError().text());
    const qint64 version = q.value(0).toLongLong();
    q.finish();
    // The stored definitions can be written only while the pragma is on.
    QSqlQuery edit(db);
    bool ok = q.exec(QStringLiteral("PRAGMA writable_schema = ON")) &&
              edit.prepare(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' "
                                          "AND name = ?"));
    if (ok) {
        edit.addBindValue(sql);
        edit.addBindValue(table);
        ok = edit.exec() && q.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    }
    const QString why = ok ? QString() : edit.lastError().text() + q.lastError().text();
    q.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    return ok || Fail(error, why);
}

// Makes sure of every declared table and field, reading the file's structure
// once: a missing table is created with all its fields, a missing field is
// added at the end, a text field declared narrower than the schema is
// widened; what else exists stays as it is.
bool EnsureTables(QSqlDatabase db, std::span<const TableDecl> tables, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    const SchemaSnapshot existing = ReadSchema(db);
    for (const TableDecl& table : tables) {
        const QString stored = existing.table(table.Name());
        if (stored.isEmpty()) {
            // The same table as creating it with its first field and adding
            // the others one by one, in one statement.
            QStringList defs;
            for (const FieldDecl& f : table.fields)
                defs << ColumnDef(f.Name(), f.type, f.size);
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                       .arg(QuoteId(table.Name()), defs.join(QStringLiteral(", "))));
            continue;
        }
        QStringList have = existing.fieldsOf(stored);
        QList<std::tuple<QString, int, int>> narrow;
        for (const FieldDecl& f : table.fields) {
            if (f.type == dbText) {
                const QString field = existing.field(stored, f.Name());
                const int size = DeclaredTextSize(existing.fieldType(stored, f.Name()));
                if (!field.isEmpty() && size > 0 && size < f.size)
                    narrow.append({field, size, f.size});
            }
            if (have.contains(f.Name(), Qt::CaseInsensitive)) continue;
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                           .arg(QuoteId(stored), ColumnDef(f.Name(), f.type, f.size))))
                have << f.Name();
        }
        if (!narrow.isEmpty() && !WidenTextFields(db, stored, narrow, error)) return false;
    }
    return t.commit(error);
}

// A whole-number reading of a field value; Null and Empty read 0.
double NumberOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

bool HasRow(QSqlDatabase db, const QString& sql, const QVariantList& params, bool* found,
            QString* error) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) return Fail(error, q.lastError().text());
    *found = q.next();
    return true;
}

const char* const kHonourKinds[] = {"כהן",  "לוי",   "שלישי", "רביעי", "חמישי",
                                    "שישי", "שביעי", "מפטיר", "נוסף"};

// The label sheet of a new settings row: A4, 3 x 8 labels of 70 x 35 mm.
const std::pair<const char*, int> kLabelDefaults[] = {
    {"תויות_לגובה", 8}, {"תויות_לרוחב", 3}, {"גובה_תווית", 35},  {"רוחב_תווית", 70},
    {"רווח_על", 0},     {"רווח_צד", 0},     {"שוליים_עליון", 7}, {"שוליים_תחתון", 10},
    {"שוליים_שמאל", 0}, {"שוליים_ימין", 0}, {"מדבקה_מירכוז", 0}, {"מדבקה_לכבוד", 0},
    {"מדבקה_שם", 1},    {"מדבקה_משפחה", 1}, {"מדבקה_ומשפ", 1},   {"מדבקה_זוג", 1},
    {"מדבקה_אב", 1},    {"מדבקה_טלפון", 1}, {"מדבקה_כתובת", 1},  {"מדבקה_עיר", 1},
    {"שורות", 6},
};

// Honour kinds: the nine standard kinds when the table is empty, the older
// numbering from 1 moved down to 0, and a kind for every honour number that
// has none.
bool SeedHonourKinds(QSqlDatabase db, QString* error) {
    bool found = false;
    if (!HasRow(db, QStringLiteral("SELECT 1 FROM TBtypealiot LIMIT 1"), {}, &found, error))
        return false;
    if (!found) {
        for (int id = 0; id < 9; ++id)
            if (!RunSql(db, QStringLiteral("INSERT INTO TBtypealiot (ID, Ups) VALUES (?, ?)"),
                        {id, QString::fromUtf8(kHonourKinds[id])}, error))
                return false;
        if (!RunSql(
                db,
                QStringLiteral("INSERT INTO TBtypealiot (ID, Ups) SELECT עליהID, עליה FROM TBaliot "
                               "GROUP BY עליה, עליהID HAVING עליהID > 9 ORDER BY עליהID"),
                {}, error))
            return false;
    }
    const QString kohen = QString::fromUtf8(kHonourKinds[0]);
    if (!HasRow(db, QStringLiteral("SELECT 1 FROM TBtypealiot WHERE ID = 1 AND Ups = ?"), {kohen},
                &found, error))
        return false;
    if (found &&
        !RunSql(db, QStringLiteral("UPDATE TBtypealiot SET ID = ID - 1 WHERE ID < 10"), {}, error))
        return false;
    if (!HasRow(db, QStringLiteral("SELECT 1 FROM TBaliot WHERE עליהID = 1 AND עליה = ?"), {kohen},
                &found, error))
        return false;
    if (found &&
        !RunSql(db, QStringLiteral("UPDATE TBaliot SET עליהID = עליהID - 1 WHERE עליהID < 10"), {},
                error))
        return false;
    return RunSql(
        db,
        QStringLiteral("INSERT INTO TBtypealiot (Ups, ID) SELECT DISTINCT עליה, עליהID "
                       "FROM TBaliot WHERE עליהID > 8 AND עליהID NOT IN "
                       "(SELECT ID FROM TBtypealiot WHERE ID IS NOT NULL) ORDER BY עליהID"),
        {}, error);
}

// The settings row (record 1) and its label sheet when none was ever set.
bool SeedSettings(QSqlDatabase db, QString* error) {
    bool found = false;
    if (!HasRow(db, QStringLiteral("SELECT 1 FROM TBcontrol WHERE record = 1"), {}, &found, error))
        return false;
    if (!found &&
        !RunSql(db, QStringLiteral("INSERT INTO TBcontrol (record, city, clk) VALUES (1, 0, 0)"),
                {}, error))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT rowid, תויות_לגובה FROM TBcontrol WHERE record = 1 "
                               "ORDER BY rowid LIMIT 1")) ||
        !q.next())
        return Fail(error, q.lastError().text());
    const qint64 rowid = q.value(0).toLongLong();
    const bool unset = NumberOf(q.value(1)) == 0;
    q.finish();
    if (!unset) return true;
    QStringList sets;
    QVariantList values;
    for (const auto& [field, value] : kLabelDefaults) {
        sets << QuoteId(QString::fromUtf8(field)) + QStringLiteral(" = ?");
        values << value;
    }
    values << rowid;
    return RunSql(db,
                  QStringLiteral("UPDATE TBcontrol SET %1 WHERE rowid = ?").arg(sets.join(u',')),
                  values, error);
}

// Rows 8 to 13 of the build: honour kinds, last-honour dates, settings row.
bool SeedRows(QSqlDatabase db, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    if (!SeedHonourKinds(db, error)) return false;
    if (!RunSql(db, QStringLiteral("UPDATE TBmitpall SET תאריך_עליה = ? WHERE תאריך_עליה IS NULL"),
                {kNoHonourDate}, error))
        return false;
    if (!SeedSettings(db, error)) return false;
    return t.commit(error);
}

// The default tariff, and weekly schedule keys that still start at 0.
bool SeedTariffAndSchedule(QSqlDatabase db, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    const qint64 free = FreeID(QStringLiteral("TBtarifdemihaver"), db, -1, error);
    if (free < 0) return false;
    if (free == 1 &&
        !RunSql(db, QStringLiteral("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (1, ?, ?)"),
                {QStringLiteral("רגיל"), QStringLiteral("100")}, error))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT rowid, ID FROM TBeroeihashboa ORDER BY ID, rowid")))
        return Fail(error, q.lastError().text());
    QList<qint64> rows;
    bool renumber = false;
    while (q.next()) {
        if (rows.isEmpty()) renumber = !q.value(1).isNull() && q.value(1).toDouble() == 0;
        rows << q.value(0).toLongLong();
    }
    q.finish();
    if (renumber)
        for (int i = 0; i < rows.size(); ++i)
            if (!RunSql(db, QStringLiteral("UPDATE TBeroeihashboa SET ID = ? WHERE rowid = ?"),
                        {i + 1, rows[i]}, error))
                return false;
    return t.commit(error);
}

// Indexes on the keys that nearly every lookup uses: each table's number and
// its member number, a member's family head (the children of a member on his
// card and sheet) and the receipts' print flag. Without them a receipt, a
// member's balance or a member's children scan the whole table.
bool EnsureIndexes(QSqlDatabase db, std::span<const TableDecl> tables, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    const SchemaSnapshot existing = ReadSchema(db);
    auto index = [&](const QString& table, const QString& field) {
        const QString stored = existing.table(table);
        if (stored.isEmpty() || !existing.fieldsOf(stored).contains(field, Qt::CaseInsensitive))
            return true;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(QuoteId(QStringLiteral("ix_%1_%2").arg(stored, field)), QuoteId(stored),
                            QuoteId(field))))
            return true;
        return Fail(error, q.lastError().text());
    };
    for (const TableDecl& table : tables)
        for (const FieldDecl& f : table.fields) {
            const QString name = f.Name();
            if ((name == QLatin1String("ID") || name == QStringLiteral("IDחבר")) &&
                !index(table.Name(), name))
                return false;
        }
    if (!index(QStringLiteral("TBmitpall"), QStringLiteral("ID_aba"))) return false;
    if (!index(QStringLiteral("TBkabalot"), QStringLiteral("הדפס"))) return false;
    return t.commit(error);
}

// The schema writer's own connection to the data file.
const QString kWriter = QStringLiteral("tovel_schema_writer");

bool BuildDataFile(QSqlDatabase db, QString* error) {
    if (!EnsureTables(db, DataTables(), error)) return false;
    if (!DelOldFlds(db, error) || !UpDateFlds(db, error)) return false;
    if (!SeedRows(db, error)) return false;
    if (!UpDataVer(db, error)) return false;
    QStringList leftAlone;
    FixZeroID(db, &leftAlone);
    if (!leftAlone.isEmpty())
        qWarning("Keys left as they are, since other rows point at them: %s",
                 qPrintable(leftAlone.join(QStringLiteral(", "))));
    if (!SeedTariffAndSchedule(db, error)) return false;
    if (!EnsureIndexes(db, DataTables(), error)) return false;
    const QStringList missing = MissingSchema(db, DataTables());
    if (!missing.isEmpty())
        return Fail(error,
                    QStringLiteral("לא ניתן להשלים את מבנה קובץ הנתונים %1. חסרים: %2")
                        .arg(PathText(db.databaseName()), missing.join(QStringLiteral(", "))));
    return true;
}

// Steps 3 to 17 of the build, on the writer's connection to the data file.
bool BuildFiles(QSqlDatabase db, const QString& picFile, QString* error) {
    // A file from a newer program is left exactly as it is.
    const QString newer = NewerFileError(db);
    if (!newer.isEmpty()) return Fail(error, newer);
    FillNameMaps();
    QStringList foreign;
    if (!RenByMaps(db, error) || !DropForeign(db, &foreign, error)) return false;
    if (!foreign.isEmpty())
        qWarning("Tables kept in %s although the program does not use them: %s",
                 qPrintable(db.databaseName()), qPrintable(foreign.join(QStringLiteral(", "))));
    QString openError;
    if (!OpenDb(kPicDbConnection, picFile, &openError))
        return Fail(error, QStringLiteral("לא ניתן לפתוח את קובץ התמונות %1: %2")
                               .arg(PathText(picFile), openError));
    const TableDecl& pics = PicturesTable();
    // A member's picture is found by the member's number (the member cards
    // read one each): without the index a late member's one scans the file.
    return EnsureTables(PicDB(), std::span<const TableDecl>(&pics, 1), error) &&
           EnsureIndexes(PicDB(), std::span<const TableDecl>(&pics, 1), error) &&
           BuildDataFile(db, error);
}

} // namespace

void SetDataFolder(const QString& folder) {
    const QDir dir(folder);
    gDatFile = dir.filePath(QStringLiteral("Tovel.dat"));
    gPicFile = dir.filePath(QStringLiteral("Tovel.pic"));
}

QString DatFile() {
    return gDatFile;
}

QString PicFile() {
    return gPicFile;
}

void בטל_סיסמה(const QString&) {}

bool NEW_DB(const QString& datFile, QString* error) {
    const QString picFile = gPicFile.isEmpty()
                                ? QFileInfo(datFile).dir().filePath(QStringLiteral("Tovel.pic"))
                                : gPicFile;
    CreateDB(picFile);
    CreateDB(datFile);
    בטל_סיסמה(picFile);
    בטל_סיסמה(datFile);

    QString openError;
    if (!OpenDb(kWriter, datFile, &openError)) {
        CloseDb(kWriter);
        return Fail(error, QStringLiteral("לא ניתן לפתוח את קובץ הנתונים %1: %2")
                               .arg(PathText(datFile), openError));
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::database(kWriter, false);
        ok = BuildFiles(db, picFile, error);
    }
    CloseDb(kWriter);
    return ok;
}

bool OpenDataFiles(const QString& folder, QString* error) {
    SetDataFolder(folder);
    if (!NEW_DB(DatFile(), error)) return false;
    QString openError;
    if (!OpenDb(kDbMainConnection, DatFile(), &openError))
        return Fail(error, QStringLiteral("לא ניתן לפתוח את קובץ הנתונים %1: %2")
                               .arg(PathText(DatFile()), openError));
    return true;
}

void CloseDataFiles() {
    CloseDb(kDbMainConnection);
    CloseDb(kPicDbConnection);
}

} // namespace tovel
