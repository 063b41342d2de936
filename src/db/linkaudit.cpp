#include "db/linkaudit.h"

#include "db/dbdef.h"
#include "db/sqlitehandle.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel {

namespace {

// A field that names a row of another table by its number.
struct Link {
    const char* rule;
    const char* words;
    const char* table;
    const char* field;
    const char* keyTable;
    const char* key;
    // 0 (or empty) names no row.
    bool zeroIsNone;
    // What the linked row must be besides its number (SQL on the alias k).
    const char* keyCondition;
    // When the linked row is deleted: the link's row goes, the link is set
    // to none, or the delete must have been refused (checked by the look).
    enum OnDelete { Remove, Clear, Refused } onDelete;
    // The value a cleared link takes.
    const char* none;
    // The naming rows are made from the row they name (RowLink::derived).
    bool derived = false;
    // Where 0 names no row: the naming rows whose 0 names the row numbered
    // 0 all the same (RowLink::zeroNames).
    const char* zeroNames = nullptr;
};

const Link kLinks[] = {
    {"honour-member", "an honour's member is a stored member", "TBaliot", "IDחבר", "TBmitpall",
     "ID", false, nullptr, Link::Remove, nullptr},
    {"honour-pledge", "an honour's pledge line is a stored pledge (a line of type 1)", "TBaliot",
     "IDתרומה", "TBteromot", "ID", true, "k.type = 1", Link::Clear, "NULL"},
    {"family-head", "a child's family head is a stored member", "TBmitpall", "ID_aba", "TBmitpall",
     "ID", true, nullptr, Link::Clear, "0"},
    {"line-member", "a money line's member is a stored member", "TBteromot", "IDחבר", "TBmitpall",
     "ID", false, nullptr, Link::Refused, nullptr},
    {"line-addressee", "a money line's receipt addressee is a stored member", "TBteromot",
     "IDעל_שם", "TBmitpall", "ID", true, nullptr, Link::Refused, nullptr},
    {"income-member", "an older income line's member is a stored member", "TBhacnasot", "IDחבר",
     "TBmitpall", "ID", true, nullptr, Link::Refused, nullptr},
    {"receipt-member", "a receipt's member is a stored member", "TBkabalot", "IDחבר", "TBmitpall",
     "ID", true, nullptr, Link::Refused, nullptr, false,
     // a receipt is made out to the member of its line
     "ID IN (SELECT מספר_קבלה FROM TBteromot WHERE IDחבר = 0)"},
    {"receipt-addressee", "a receipt's addressee is a stored member", "TBkabalot", "IDעל_שם",
     "TBmitpall", "ID", true, nullptr, Link::Refused, nullptr},
    {"line-receipt", "a money line's receipt number is a stored receipt", "TBteromot", "מספר_קבלה",
     "TBkabalot", "ID", true, nullptr, Link::Refused, nullptr},
    {"seat-holder", "a seat's holder is a stored member", "TBmap", "IDחבר", "TBmitpall", "ID", true,
     nullptr, Link::Clear, "0"},
    {"event-member", "a personal event's member is a stored member", "TBeroim_eishiim", "IDhaver",
     "TBmitpall", "ID", false, nullptr, Link::Remove, nullptr, true},
    {"page-line", "a display line's page is a stored page", "TBlins", "idPly", "TBplys", "id",
     false, nullptr, Link::Remove, nullptr},
};

// A table whose rows are each known by their number (within a group, or
// with a line of it: a receipt may have several lines under its number).
struct Key {
    const char* table;
    const char* fields; // every field of the key
    const char* number; // the field of the number (rows without one are left out)
};
const Key kKeys[] = {
    {"TBmitpall", "ID", "ID"},        {"TBaliot", "ID", "ID"},
    {"TBteromot", "ID", "ID"},        {"TBkabalot", "ID, שורה", "ID"},
    {"TBhothahot", "ID", "ID"},       {"TBhacnasot", "ID", "ID"},
    {"TBtarifdemihaver", "ID", "ID"}, {"TBdoc", "ID", "ID"},
    {"TBeroeihashboa", "ID", "ID"},   {"TBezormap", "ID", "ID"},
    {"TBmap", "אזור, ID", "ID"},      {"TBplys", "id", "id"},
    {"TBlins", "idPly, id", "id"},    {"TBeroeimkvoeim", "ID", "ID"},
    {"TBmecirot", "ID", "ID"},        {"TBcontrol", "record", "record"},
};

// The rules that are no single link: each an SQL query that gives one text
// per row breaking it, and the tables (and fields) it needs.
struct Check {
    const char* rule;
    const char* words;
    QStringList needs; // "table" or "table.field"
    const char* sql;
};

QString NoneSql(const QString& value) {
    return QStringLiteral("(%1 IS NULL OR %1 = 0 OR %1 = '')").arg(value);
}

const QVector<Check>& Checks() {
    static const QVector<Check> checks{
        {"pledge-of-one-honour",
         "a pledge line is the pledge of one honour only",
         {QStringLiteral("TBaliot.IDתרומה")},
         "SELECT 'line ' || IDתרומה || ': honours ' || group_concat(ID, ', ') FROM TBaliot "
         "WHERE NOT (IDתרומה IS NULL OR IDתרומה = 0 OR IDתרומה = '') GROUP BY IDתרומה "
         "HAVING count(*) > 1"},
        {"own-head",
         "no member is his own family head",
         {QStringLiteral("TBmitpall.ID_aba")},
         "SELECT 'member ' || ID FROM TBmitpall WHERE ID_aba = ID AND ID <> 0"},
        {"fee-once",
         "one open fee charge per member and year",
         {QStringLiteral("TBteromot.shana"), QStringLiteral("TBteromot.type")},
         "SELECT 'member ' || IDחבר || ', year ' || shana || ': lines ' || group_concat(ID, ', ') "
         "FROM TBteromot WHERE type = 2 AND trim(ifnull(shana, '')) <> '' AND ifnull(שולם, 0) = 0 "
         "GROUP BY IDחבר, trim(shana) HAVING count(*) > 1"},
        {"receipt-of-one-line",
         "a receipt number is the receipt of one money line only",
         {QStringLiteral("TBteromot.מספר_קבלה")},
         "SELECT 'receipt ' || מספר_קבלה || ': lines ' || group_concat(ID, ', ') FROM TBteromot "
         "WHERE NOT (מספר_קבלה IS NULL OR מספר_קבלה = 0 OR מספר_קבלה = '') GROUP BY מספר_קבלה "
         "HAVING count(*) > 1"},
        {"letter-title",
         "every letter has a title",
         {QStringLiteral("TBdoc.כותרת")},
         "SELECT 'letter ' || ID FROM TBdoc WHERE trim(ifnull(כותרת, '')) = ''"},
    };
    return checks;
}

const char* const kChosenRule = "chosen-mark";

QVector<FileRule> MakeRules() {
    QVector<FileRule> out;
    for (const Link& l : kLinks)
        out.append(FileRule{l.rule, l.words});
    for (const Check& c : Checks())
        out.append(FileRule{c.rule, c.words});
    out.append(FileRule{"unique-number", "no two rows of a table share its number"});
    out.append(FileRule{kChosenRule, "each member this station chose is stored as it was chosen"});
    return out;
}

// The first rows a query gives, as text; false with *error on failure.
bool RowsOf(QSqlDatabase db, const QString& sql, QStringList* rows, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql + QStringLiteral(" LIMIT 6"))) {
        if (error) *error = q.lastError().text() + QStringLiteral(" in ") + sql;
        return false;
    }
    while (q.next())
        rows->append(q.value(0).toString());
    return true;
}

bool Has(const SchemaSnapshot& s, const QString& need) {
    const qsizetype dot = need.indexOf(u'.');
    const QString table = s.table(dot < 0 ? need : need.left(dot));
    if (table.isEmpty()) return false;
    return dot < 0 || !s.field(table, need.mid(dot + 1)).isEmpty();
}

QString LinkBrokenSql(const Link& l) {
    const QString field = QStringLiteral("r.") + QuoteId(QString::fromUtf8(l.field));
    QString cond = QStringLiteral("k.%1 = %2").arg(QuoteId(QString::fromUtf8(l.key)), field);
    if (l.keyCondition) cond += QStringLiteral(" AND ") + QString::fromUtf8(l.keyCondition);
    QString sql =
        QStringLiteral("SELECT 'row %1 ' || ifnull(r.rowid, '') || ' (number ' || "
                       "ifnull(r.ID, '') || '): %2 ' || ifnull(%3, 'none') FROM %4 r "
                       "WHERE NOT EXISTS (SELECT 1 FROM %5 k WHERE %6)")
            .arg(QString::fromUtf8(l.table), QString::fromUtf8(l.field), field,
                 QuoteId(QString::fromUtf8(l.table)), QuoteId(QString::fromUtf8(l.keyTable)), cond);
    if (l.zeroIsNone) sql += QStringLiteral(" AND NOT ") + NoneSql(field);
    return sql;
}

} // namespace

const QVector<FileRule>& FileRules() {
    static const QVector<FileRule> rules = MakeRules();
    return rules;
}

QVector<BrokenRule> AuditDataFile(QSqlDatabase db, const QStringList& skip, QString* error) {
    QVector<BrokenRule> out;
    if (InTransaction(db)) {
        if (error) *error = QStringLiteral("the connection is inside a transaction");
        return out;
    }
    const SchemaSnapshot schema = ReadSchema(db);
    // One read of the whole file: nothing written between two rules.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN DEFERRED"))) {
        if (error) *error = begin.lastError().text();
        return out;
    }
    begin.finish();
    bool ok = true;
    const auto look = [&](const char* rule, const char* words, const QString& sql) {
        if (!ok || skip.contains(QString::fromUtf8(rule))) return;
        QStringList rows;
        ok = RowsOf(db, sql, &rows, error);
        if (!ok || rows.isEmpty()) return;
        // A rule looked at in parts (one per table) is named once.
        for (BrokenRule& b : out)
            if (b.rule == QString::fromUtf8(rule)) {
                b.rows << rows;
                return;
            }
        out.append({QString::fromUtf8(rule), QString::fromUtf8(words), rows});
    };
    for (const Link& l : kLinks) {
        // A link without a number field in its own table ("ID") is named by
        // its rowid alone.
        if (!Has(schema, QStringLiteral("%1.%2").arg(QString::fromUtf8(l.table),
                                                     QString::fromUtf8(l.field))) ||
            !Has(schema, QString::fromUtf8(l.keyTable)))
            continue;
        QString sql = LinkBrokenSql(l);
        if (!Has(schema, QString::fromUtf8(l.table) + QStringLiteral(".ID")))
            sql.replace(QStringLiteral("ifnull(r.ID, '')"), QStringLiteral("''"));
        look(l.rule, l.words, sql);
    }
    for (const Check& c : Checks()) {
        bool all = true;
        for (const QString& n : c.needs)
            all = all && Has(schema, n);
        if (all) look(c.rule, c.words, QString::fromUtf8(c.sql));
    }
    for (const Key& k : kKeys) {
        const QString fields = QString::fromUtf8(k.fields);
        bool all = Has(schema, QString::fromUtf8(k.table));
        for (const QString& f : fields.split(QStringLiteral(", ")))
            all = all && Has(schema, QString::fromUtf8(k.table) + u'.' + f);
        if (!all) continue;
        QStringList quoted;
        for (const QString& f : fields.split(QStringLiteral(", ")))
            quoted << QStringLiteral("ifnull(%1, '')").arg(QuoteId(f));
        look("unique-number", "no two rows of a table share its number",
             QStringLiteral("SELECT '%1 number ' || %2 || ': ' || count(*) || ' rows' FROM %3 "
                            "WHERE %4 IS NOT NULL GROUP BY %5 HAVING count(*) > 1")
                 .arg(QString::fromUtf8(k.table), quoted.join(QStringLiteral(" || '/' || ")),
                      QuoteId(QString::fromUtf8(k.table)), QuoteId(QString::fromUtf8(k.number)),
                      fields));
    }
    // This station's chosen members (a TEMP table of the connection).
    if (ok && Has(schema, QStringLiteral("TBmitpall"))) {
        QSqlQuery t(db);
        t.setForwardOnly(true);
        bool chosen = false;
        if (t.exec(QStringLiteral(
                "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = 'TBmarked'")))
            chosen = t.next();
        t.finish();
        if (chosen)
            look(kChosenRule, "each member this station chose is stored as it was chosen",
                 QStringLiteral("SELECT 'member ' || c.ID || ' (' || ifnull(c.name, '') || ')' "
                                "FROM temp.TBmarked c WHERE NOT EXISTS (SELECT 1 FROM TBmitpall "
                                "m WHERE m.ID = c.ID AND m.rowid = c.rid)"));
    }
    QSqlQuery end(db);
    end.exec(QStringLiteral("COMMIT"));
    end.finish();
    if (!ok) out.clear();
    return out;
}

QStringList BrokenRulesText(const QVector<BrokenRule>& broken) {
    QStringList out;
    for (const BrokenRule& b : broken)
        out << QStringLiteral("%1 (%2): %3")
                   .arg(b.rule, b.words, b.rows.join(QStringLiteral("; ")));
    return out;
}

QVector<RowLink> LinksTo(const QString& keyTable) {
    QVector<RowLink> out;
    for (const Link& l : kLinks)
        if (keyTable.compare(QString::fromUtf8(l.keyTable), Qt::CaseInsensitive) == 0)
            out.append({QString::fromUtf8(l.table), QString::fromUtf8(l.field),
                        QString::fromUtf8(l.keyTable), QString::fromUtf8(l.key), l.zeroIsNone,
                        l.derived, l.zeroNames ? QString::fromUtf8(l.zeroNames) : QString()});
    return out;
}

bool ClearLinksTo(QSqlDatabase db, const QString& table, const QList<qint64>& ids, QString* error) {
    if (ids.isEmpty()) return true;
    const SchemaSnapshot schema = ReadSchema(db);
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    for (const Link& l : kLinks) {
        if (table.compare(QString::fromUtf8(l.keyTable), Qt::CaseInsensitive) != 0 ||
            l.onDelete == Link::Refused ||
            !Has(schema, QStringLiteral("%1.%2").arg(QString::fromUtf8(l.table),
                                                     QString::fromUtf8(l.field))))
            continue;
        const QString field = QuoteId(QString::fromUtf8(l.field));
        // Only the numbers no row of the table holds any more (or none that
        // the link may name: a pledge line turned into a fee is no pledge).
        QString gone =
            QStringLiteral("%1 IN (%2) AND NOT EXISTS (SELECT 1 FROM %3 k WHERE "
                           "k.%4 = %5.%1")
                .arg(field, marks.join(u','), QuoteId(QString::fromUtf8(l.keyTable)),
                     QuoteId(QString::fromUtf8(l.key)), QuoteId(QString::fromUtf8(l.table)));
        if (l.keyCondition) gone += QStringLiteral(" AND ") + QString::fromUtf8(l.keyCondition);
        gone += u')';
        // A 0 where it names no row is no link to a row numbered 0.
        if (l.zeroIsNone) gone += QStringLiteral(" AND %1 <> 0").arg(field);
        const QString sql = l.onDelete == Link::Remove
                                ? QStringLiteral("DELETE FROM %1 WHERE %2")
                                      .arg(QuoteId(QString::fromUtf8(l.table)), gone)
                                : QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                                      .arg(QuoteId(QString::fromUtf8(l.table)), field,
                                           QString::fromUtf8(l.none), gone);
        QSqlQuery q(db);
        q.prepare(sql);
        for (qint64 id : ids)
            q.addBindValue(id);
        if (!q.exec()) {
            if (error) *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace tovel
