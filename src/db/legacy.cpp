/*
 * Brings an older data file to the current layout by renaming, dropping and converting its tables
 * and fields. RenByMaps applies the two name maps, tables first, and DropForeign then judges what
 * is left by its prefix and columns; FixOldNames runs the two in that order. DelOldFlds and
 * UpDateFlds look fields up under the current table names, so the renames have to come before
 * them. UpDateFlds walks a fixed list and hands the fields that still differ to AltFld, which
 * moves the values through a temporary field. The name maps are shared by the whole file and stay
 * empty until FillNameMaps has run.
 */
#include "db/legacy.h"

#include "db/dbdef.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel {
namespace {

// Old table names and the current ones.
const char* const kTableMap[][2] = {
    {"מתפללים", "TBmitpall"},
    {"TbControl", "TBcontrol"},
    {"מקומות", "TBmekomot"},
    {"עליות", "TBaliot"},
    {"הוצאות", "TBhothahot"},
    {"הכנסות", "TBhacnasot"},
    {"תרומות_חברים", "TBteromot"},
    {"קבלות", "TBkabalot"},
    {"תעריף_דמי_חבר", "TBtarifdemihaver"},
    {"ארועי_השבוע", "TBeroeihashboa"},
    {"מיפוי", "TBmap"},
    {"אזור_מיפוי", "TBezormap"},
    {"מכתבים", "TBdoc"},
    {"אירועים_קבועים", "TBeroeimkvoeim"},
    {"מכירות", "TBmecirot"},
    {"TblUps", "TBtypealiot"},
    {"TBeroim_eishiim", "TBeroim_eishiim"},
};

// Old field names and the current ones; a field of that old name is renamed
// in whichever table it stands.
const char* const kFieldMap[][2] = {
    {"ID_אבא", "ID_aba"},
    {"משפחה", "family"},
    {"פרטי1", "privt1"},
    {"פרטי", "privt"},
    {"מין", "min"},
    {"תאריך_לידה", "D_leda"},
    {"תאריך_לידה_רעיה", "D_leda_woman"},
    {"שם_אב_רעיה", "nam_av_woman"},
    {"שם_אב_רעיה1", "nam_av_woman1"},
    {"שם_אם_רעיה", "nam_am_woman"},
    {"שם_אם_רעיה1", "nam_am_woman1"},
    {"סימון", "mark"},
    {"סטטוס", "status"},
    {"קבוע", "cnst"},
    {"טלפון_עבודה_רעיה", "tl_work_woman"},
    {"מקום_עבודה_רעיה", "work_woman"},
    {"סלולרי_רעיה", "tl_selolar_woman"},
    {"רעיה1", "woman1"},
    {"רעיה", "woman"},
    {"רשומה", "record"},
    {"מתפללים", "Re_mitpall"},
    {"דוח_בית_אב", "Re_bet_av"},
    {"דוח_עולים", "Re_olim"},
    {"שם_אב", "nam_av"},
    {"שם_אב1", "nam_av1"},
    {"שם_אם", "nam_em"},
    {"שם_אם1", "nam_em1"},
    {"תאריך_פטירה_אב", "det_P_av"},
    {"תאריך_פטירה_אם", "det_P_em"},
    {"כתובת", "address"},
    {"עיר", "city"},
    {"מיקוד", "zip_cod"},
    {"טלפון", "telephone"},
    {"טלפון_עבודה", "tel_work"},
    {"סלולרי", "selolar"},
    {"מקום_עבודה_חבר", "address_work"},
    {"פרשת בר-מצווה", "parashat_br_mitzva"},
    {"נשוי", "married"},
    {"תאריך_נישואין", "dat_married"},
    {"סוג", "typ"},
    {"תעריף", "tariff"},
};

// Fields that the program no longer has, in the order they are deleted.
const char* const kObsoleteFields[][2] = {
    {"TBhacnasot", "תאריך"},
    {"TBhacnasot", "חבר"},
    {"TBtarifdemihaver", "חבר"},
    {"TBtarifdemihaver", "בן_חבר_קבוע"},
    {"TBtarifdemihaver", "חבר_זמני"},
    {"TBtarifdemihaver", "שנה"},
    {"TBeroeihashboa", "זמן_מנחה_ערב_שבת"},
    {"TBeroeihashboa", "זמן_קבלת_שבת"},
    {"TBcontrol", "דוח_מקומות"},
    {"TBcontrol", "דוח_מיפוי"},
    {"TBcontrol", "קלט_עליות_מהיר"},
    {"TBmitpall", "מועמד"},
    {"TBeroim_eishiim", "typ"},
    {"TBmitpall", "תאריך_לידה_רעיה"},
    {"TBteromot", "name"},
};

// One field to convert. Equal old and new names mean that only the type changes, as with the label
// measures of TBcontrol that become dbDouble; different names mean a rename as well, as when a
// field becomes city. The size is given for dbText and is 0 for the other types in the list.
struct Conversion {
    const char* table;
    const char* oldName;
    const char* newName;
    int type;
    int size;
};

// Field conversions, in the order they are applied.
const Conversion kConversions[] = {
    {"TBcontrol", "תויות_לגובה", "תויות_לגובה", dbDouble, 0},
    {"TBcontrol", "תויות_לרוחב", "תויות_לרוחב", dbDouble, 0},
    {"TBcontrol", "גובה_תווית", "גובה_תווית", dbDouble, 0},
    {"TBcontrol", "רוחב_תווית", "רוחב_תווית", dbDouble, 0},
    {"TBcontrol", "רווח_על", "רווח_על", dbDouble, 0},
    {"TBcontrol", "רווח_צד", "רווח_צד", dbDouble, 0},
    {"TBcontrol", "שוליים_עליון", "שוליים_עליון", dbDouble, 0},
    {"TBcontrol", "שוליים_תחתון", "שוליים_תחתון", dbDouble, 0},
    {"TBcontrol", "שוליים_שמאל", "שוליים_שמאל", dbDouble, 0},
    {"TBcontrol", "שוליים_ימין", "שוליים_ימין", dbDouble, 0},
    {"TBcontrol", "מקום", "city", dbInteger, 0},
    {"TBcontrol", "שעון", "clk", dbInteger, 0},
    {"TBcontrol", "דוח_זמני_היום", "ReTimDay", dbText, 255},
    {"TBcontrol", "דוח_שבועי", "ReWeek", dbText, 255},
    {"TBcontrol", "דוח_חודשי", "ReMon", dbText, 255},
    {"TBcontrol", "דוח_הדלקת_נרות", "ReNerot", dbText, 255},
    {"TBcontrol", "שקיעה_בהדלקת_נרות", "shekiaBnrot", dbBoolean, 0},
    {"TBmap", "ID", "ID", dbDouble, 0},
    {"TBmap", "IDחבר", "IDחבר", dbDouble, 0},
    {"TBmitpall", "פרשת בר-מצווה", "פרשת_בר_מצווה", dbText, 50},
};

// The columns of a window's language layout table in older versions.
const char* const kLayoutColumns[] = {"ID",    "NmO",   "NmH", "NmE",  "LftH", "LftE",
                                      "AlgnH", "AlgnE", "NmY", "LefY", "RtLY", "AlgnY"};

// Both lists keep the order of the arrays above, and MapName takes the first entry that matches.
NameMap gTables;
NameMap gFields;

// Returns false so that a caller can store the text and leave in one return statement.
bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// Without an error pointer the engine's text is lost and only the false result remains.
bool Exec(QSqlDatabase db, const QString& sql, QString* error = nullptr) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    return Fail(error, q.lastError().text());
}

// Tables of the engine ("MS…" in older files, "sqlite_…" here) are never
// touched.
bool EngineTable(const QString& name) {
    return name.startsWith(QStringLiteral("MS")) || name.startsWith(QStringLiteral("sqlite_"));
}

// The storage family SQLite gives a declared type.
QString TypeFamily(const QString& declared) {
    const QString t = declared.toUpper();
    // The order of the tests is SQLite's own and matters when a type holds several of the words:
    // INT is looked for first, so a type holding both INT and CHAR is INTEGER. VARCHAR(50) and
    // VARCHAR(255) are both TEXT, so a change of size alone does not count as a change of type.
    if (t.contains(QStringLiteral("INT"))) return QStringLiteral("INTEGER");
    if (t.contains(QStringLiteral("CHAR")) || t.contains(QStringLiteral("CLOB")) ||
        t.contains(QStringLiteral("TEXT")))
        return QStringLiteral("TEXT");
    if (t.isEmpty() || t.contains(QStringLiteral("BLOB"))) return QStringLiteral("BLOB");
    if (t.contains(QStringLiteral("REAL")) || t.contains(QStringLiteral("FLOA")) ||
        t.contains(QStringLiteral("DOUB")))
        return QStringLiteral("REAL");
    // Types that match none of the words, such as DATETIME or BOOLEAN, end here.
    return QStringLiteral("NUMERIC");
}

// Gives the field's name in the letter case the table has it, or an empty text when there is none.
// Callers compare this spelling with the wanted one to see whether anything is left to do.
QString StoredFieldName(QSqlDatabase db, const QString& table, const QString& field) {
    for (const QString& f : FieldNames(db, table))
        if (f.compare(field, Qt::CaseInsensitive) == 0) return f;
    return QString();
}

bool SameColumns(const QStringList& have, std::span<const char* const> want) {
    // Equal counts together with finding each wanted name mean that there is no further column.
    // The order of the columns is not compared.
    if (have.size() != qsizetype(want.size())) return false;
    for (const char* w : want)
        if (!have.contains(QString::fromUtf8(w), Qt::CaseInsensitive)) return false;
    return true;
}

// The tmp table needs both its name and its two columns to match. A layout table is known by its
// twelve columns alone, whatever it is called. One extra or missing column makes the answer false,
// and DropForeign then keeps the table.
bool ProvablyScratch(QSqlDatabase db, const QString& table) {
    const QStringList fields = FieldNames(db, table);
    static const char* const kLastHonour[] = {"IDחבר", "תאריך_אחרון"};
    if (table.compare(QStringLiteral("tmp"), Qt::CaseInsensitive) == 0 &&
        SameColumns(fields, kLastHonour))
        return true;
    return SameColumns(fields, kLayoutColumns);
}

} // namespace

void FillNameMaps() {
    // Both lists are filled in the same call, so a filled gTables means gFields is filled too.
    // Without this check a second call would append all the pairs again.
    if (!gTables.isEmpty()) return;
    for (const auto& p : kTableMap)
        gTables.append({QString::fromUtf8(p[0]), QString::fromUtf8(p[1])});
    for (const auto& p : kFieldMap)
        gFields.append({QString::fromUtf8(p[0]), QString::fromUtf8(p[1])});
}

const NameMap& TableNameMap() {
    return gTables;
}

const NameMap& FieldNameMap() {
    return gFields;
}

// The spelling returned is the map's, so a table that differs from its current name only in letter
// case also gets an answer, provided the map lists it.
QString MapName(const NameMap& map, const QString& oldName) {
    for (const auto& [from, to] : map)
        if (from.compare(oldName, Qt::CaseInsensitive) == 0) return to;
    return QString();
}

bool RenTbl(QSqlDatabase db, const QString& oldName, const QString& newName) {
    const QString stored = StoredTableName(db, oldName);
    // The exact comparison lets a name in the wrong letter case go on to the rename. False
    // therefore covers a missing table and a name that is right already, not just a failure.
    if (stored.isEmpty() || stored == newName) return false;
    Transaction t(db);
    if (!t.isActive()) return false;
    if (stored.compare(newName, Qt::CaseInsensitive) == 0) {
        // Only the letter case differs: SQLite sees one name, so go through
        // a name of our own.
        const QString step = QStringLiteral("tovel_rename_step");
        // Both renames are in the one transaction, so the file is not left with the table under
        // the step name. TbControl, for example, becomes tovel_rename_step and then TBcontrol.
        if (!Exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                          .arg(QuoteId(stored), QuoteId(step))) ||
            !Exec(
                db,
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteId(step), QuoteId(newName))))
            return false;
    } else if (!StoredTableName(db, newName).isEmpty() ||
               !Exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                             .arg(QuoteId(stored), QuoteId(newName)))) {
        // Another table holds the new name, or the engine refused; the table keeps its old name.
        return false;
    }
    return t.commit();
}

bool RenFld(QSqlDatabase db, const QString& table, const QString& field, const QString& newName) {
    const QString stored = StoredTableName(db, table);
    if (stored.isEmpty()) return false;
    const QString from = StoredFieldName(db, stored, field);
    // Here too the false result may mean that there was nothing to rename.
    if (from.isEmpty() || from == newName) return false;
    // The search ignores letter case, so a new name that differs from the stored one only in case
    // finds the field itself and the rename is skipped, unlike in RenTbl.
    if (!StoredFieldName(db, stored, newName).isEmpty()) return false; // the new name is taken
    return Exec(db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(QuoteId(stored), QuoteId(from), QuoteId(newName)));
}

bool RenByMaps(QSqlDatabase db, QString* error) {
    // The maps must be filled before the first lookup, or no name would be found in them and
    // nothing renamed.
    FillNameMaps();
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    for (const QString& table : TableNames(db)) {
        if (EngineTable(table)) continue;
        const QString to = MapName(gTables, table);
        // The result is not looked at: when the new name is taken, the old table stays and the
        // other renames go on.
        if (!to.isEmpty() && to != table) RenTbl(db, table, to);
    }
    // Read only after the tables are renamed, because the loop passes these table names on to
    // RenFld.
    const SchemaSnapshot schema = ReadSchema(db);
    for (qsizetype i = 0; i < schema.tables.size(); ++i) {
        const QString& table = schema.tables[i];
        if (EngineTable(table)) continue;
        for (const QString& field : schema.fields[i]) {
            const QString to = MapName(gFields, field);
            // The field map holds for all tables but the engine's. The snapshot is not refreshed
            // during the loop; RenFld looks both names up again in the file, so a name taken by an
            // earlier rename is noticed.
            if (!to.isEmpty() && to != field) RenFld(db, table, field, to);
        }
    }
    return t.commit(error);
}

bool DropForeign(QSqlDatabase db, QStringList* kept, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    for (const QString& table : TableNames(db)) {
        // The prefix is compared with its letter case: TbControl counts as foreign here until
        // RenByMaps has made it TBcontrol.
        if (EngineTable(table) || table.startsWith(QStringLiteral("TB"))) continue;
        if (ProvablyScratch(db, table)) {
            // Returning without the commit gives up the drops made so far as well.
            if (!DropTbl(table, db)) return Fail(error, db.lastError().text());
        } else if (kept) {
            // Names are appended to what the caller's list already holds, and a null list means
            // that they are not wanted.
            kept->append(table);
        }
    }
    return t.commit(error);
}

bool FixOldNames(QSqlDatabase db, QString* error) {
    // The drop runs only when the renames succeeded. Each step commits its own Transaction, so a
    // failed drop does not by itself undo the renames.
    return RenByMaps(db, error) && DropForeign(db, nullptr, error);
}

bool FixOldNames(const QString& file, QString* error) {
    // The work runs on the connection of s, so s has to live until the call returns.
    ScopedDb s(file);
    if (!s.isOpen()) return Fail(error, s.error());
    return FixOldNames(s.db(), error);
}

bool DelBadFlds(QSqlDatabase db, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    for (const QString& table : TableNames(db)) {
        if (EngineTable(table)) continue;
        // The list of fields is taken once before the first deletion, so deleting does not disturb
        // the loop. The first field that cannot be deleted ends the whole routine without a
        // commit.
        for (const QString& field : FieldNames(db, table))
            if (field.contains(u'?') && !DelFld(db, table, field))
                return Fail(error,
                            QStringLiteral("לא ניתן למחוק את השדה %1 בטבלה %2.").arg(field, table));
    }
    return t.commit(error);
}

// RenByMaps must have run on the file before. Where TBmitpall has only the old birth date field,
// nothing is copied and the loop below deletes that field with its dates.
bool DelOldFlds(QSqlDatabase db, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    const SchemaSnapshot schema = ReadSchema(db);
    // The wife's birth date survives under its old name only where the
    // current field existed already; its dates fill the current field where
    // that is empty before the old field goes.
    const QString wifeOld =
        schema.field(QStringLiteral("TBmitpall"), QStringLiteral("תאריך_לידה_רעיה"));
    // Both fields must exist for the copy. It has to come before the loop, since the old field is
    // among those deleted there. A row whose current field holds a date keeps it, even if the old
    // field holds another.
    if (!wifeOld.isEmpty() &&
        !schema.field(QStringLiteral("TBmitpall"), QStringLiteral("D_leda_woman")).isEmpty() &&
        !Exec(db,
              QStringLiteral("UPDATE TBmitpall SET D_leda_woman = %1 WHERE D_leda_woman IS NULL")
                  .arg(QuoteId(wifeOld)),
              error))
        return false;
    for (const auto& p : kObsoleteFields) {
        const QString table = QString::fromUtf8(p[0]), field = QString::fromUtf8(p[1]);
        if (schema.field(table, field).isEmpty()) continue; // gone already
        // The snapshot stays good through the loop because each pair of table and field stands in
        // the list once.
        if (!DelFld(db, table, field))
            return Fail(error,
                        QStringLiteral("לא ניתן למחוק את השדה %1 בטבלה %2.").arg(field, table));
    }
    return t.commit(error);
}

// There is no transaction around the whole list: each AltFld commits its own. After a failure the
// earlier conversions remain, and the next call passes over them because their old name is gone or
// their type already fits.
bool UpDateFlds(QSqlDatabase db, QString* error) {
    const SchemaSnapshot schema = ReadSchema(db);
    for (const Conversion& c : kConversions) {
        const QString table = QString::fromUtf8(c.table), from = QString::fromUtf8(c.oldName),
                      to = QString::fromUtf8(c.newName);
        const QString stored = schema.field(table, from);
        if (stored.isEmpty()) continue; // done, or never there
        // With equal names the type family decides: a field declared INTEGER whose target family
        // is REAL is converted, and after that it is skipped. With different names the presence of
        // the old field is reason enough to convert.
        if (stored.compare(to, Qt::CaseInsensitive) == 0 &&
            TypeFamily(schema.fieldType(table, from)) == TypeFamily(SqlType(c.type, c.size)))
            continue; // already of the new type
        if (!AltFld(db, table, from, to, c.type, c.size, error)) return false;
    }
    return true;
}

bool AltFld(QSqlDatabase db, const QString& table, const QString& oldName, const QString& newName,
            int newType, int newSize, QString* error) {
    const QString stored = StoredTableName(db, table);
    // A missing table or field counts as success, so a conversion can be asked for again after it
    // was done.
    if (stored.isEmpty()) return true;
    const QString from = StoredFieldName(db, stored, oldName);
    if (from.isEmpty()) return true;
    if (from.compare(newName, Qt::CaseInsensitive) == 0 &&
        TypeFamily(FieldSqlType(db, stored, from)) == TypeFamily(SqlType(newType, newSize)))
        return true;

    // This text replaces the engine's own message in *error, whichever of the steps below fails.
    const QString failed =
        QStringLiteral("לא ניתן להמיר את השדה %1 בטבלה %2; הנתונים נשארו בשדה הישן.")
            .arg(from, stored);
    Transaction t(db);
    if (!t.isActive()) return Fail(error, t.error());
    const QString tbl = QuoteId(stored);
    // The old and new names may be the same, so the values wait in TF while the old field is
    // deleted and a field of the new type is made. The order is: add TF, copy into it, delete the
    // old field and see that it is gone, add the new field, copy back, delete TF. Deleting the old
    // field before the copy had succeeded would lose its values. Storing into the typed field also
    // converts where SQLite can: the text 2.5 becomes a number in a REAL field.
    const QString tf = QStringLiteral("TF");
    // A field TF left by an older, interrupted conversion is reused.
    if (!AddField(db, stored, tf, newType, newSize) ||
        !Exec(db, QStringLiteral("UPDATE %1 SET %2 = %3").arg(tbl, QuoteId(tf), QuoteId(from)),
              error) ||
        !DelFld(db, stored, from) || !StoredFieldName(db, stored, from).isEmpty() ||
        !AddField(db, stored, newName, newType, newSize) ||
        !Exec(db,
              QStringLiteral("UPDATE %1 SET %2 = %3")
                  .arg(tbl, QuoteId(StoredFieldName(db, stored, newName)), QuoteId(tf)),
              error) ||
        !DelFld(db, stored, tf))
        return Fail(error, failed);
    // Until this commit the deletion of the old field is not final, which is what lets the failure
    // text say that the data stayed there.
    return t.commit(error);
}

bool AltFld(const QString& file, const QString& table, const QString& oldName,
            const QString& newName, int newType, int newSize, QString* error) {
    ScopedDb s(file);
    if (!s.isOpen()) return Fail(error, s.error());
    return AltFld(s.db(), table, oldName, newName, newType, newSize, error);
}

} // namespace tovel
