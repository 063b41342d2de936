#include "db/linkaudit.h"

#include "db/dbdef.h"
#include "db/schema.h"
#include "db/sqlitehandle.h"
#include "db/transaction.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tovel {

namespace {

// A declared link (db/schema.h) as the look and the clearing use it.
struct Link {
    QString rule, words, table, field, keyTable, key;
    bool zeroIsNone;
    QString keyCondition; // SQL on the alias k; empty: none
    OnDelete onDelete;
    QString none;
    bool derived;
    QString zeroNames;
    bool picturesFile; // the naming rows are the pictures file's
    const DeclaredLink* declared;
};

QString Utf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QVector<Link> MakeLinks() {
    QVector<Link> out;
    for (const DeclaredLink& d : DeclaredLinks()) {
        const LinkDecl& l = *d.link;
        out.append({Utf8(l.rule), Utf8(l.words), d.table->Name(), d.field->Name(), Utf8(l.keyTable),
                    Utf8(l.key), l.zeroIsNone, Utf8(l.keyCondition), l.onDelete, Utf8(l.none),
                    l.derived, Utf8(l.zeroNames), d.picturesFile, &d});
    }
    return out;
}

// Every link of both files, from their declaration.
const QVector<Link>& Links() {
    static const QVector<Link> links = MakeLinks();
    return links;
}

// A link by the number of the row it names; otherwise by another of its
// fields (a seat names its hall by name).
bool ByNumber(const Link& l) {
    return l.key.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0;
}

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
    // A state that may be deliberate: named, never mended, and no fault.
    bool deliberate = false;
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
        {"pledge-of-the-honours-member",
         "an honour's pledge line is a line of the honour's member, unless the honour was moved "
         "and kept its pledge with its first member (shown as that member's)",
         {QStringLiteral("TBaliot.IDתרומה"), QStringLiteral("TBteromot.type")},
         "SELECT 'honour ' || a.ID || ' (member ' || ifnull(a.IDחבר, '') || '): line ' || t.ID || "
         "' of member ' || ifnull(t.IDחבר, '') FROM TBaliot a JOIN TBteromot t ON t.ID = "
         "a.IDתרומה AND t.type = 1 WHERE ifnull(t.IDחבר, '') <> ifnull(a.IDחבר, '')",
         true},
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
// The data file's user version once the start-up check found its links
// whole or mended them.
constexpr int kLinksChecked = 1;

QVector<FileRule> MakeRules() {
    QVector<FileRule> out;
    for (const DeclaredLink& d : DeclaredLinks())
        out.append(FileRule{d.link->rule, d.link->words});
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

// The condition (SQL on the alias r) of a row whose link finds no row.
QString BrokenCondition(const Link& l) {
    const QString field = QStringLiteral("r.") + QuoteId(l.field);
    QString cond = QStringLiteral("k.%1 = %2").arg(QuoteId(l.key), field);
    if (!l.keyCondition.isEmpty()) cond += QStringLiteral(" AND ") + l.keyCondition;
    QString sql =
        QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 k WHERE %2)").arg(QuoteId(l.keyTable), cond);
    if (l.zeroIsNone) sql += QStringLiteral(" AND NOT ") + NoneSql(field);
    return sql;
}

QString LinkBrokenSql(const Link& l, bool hasNumber) {
    const QString field = QStringLiteral("r.") + QuoteId(l.field);
    return QStringLiteral("SELECT 'row %1 ' || ifnull(r.rowid, '') || ' (number ' || %2 || "
                          "'): %3 ' || ifnull(%4, 'none') FROM %5 r WHERE %6")
        .arg(l.table, hasNumber ? QStringLiteral("ifnull(r.ID, '')") : QStringLiteral("''"),
             l.field, field, QuoteId(l.table), BrokenCondition(l));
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
    const auto look = [&](const QString& rule, const QString& words, const QString& sql,
                          bool deliberate = false) {
        if (!ok || skip.contains(rule)) return;
        QStringList rows;
        ok = RowsOf(db, sql, &rows, error);
        if (!ok || rows.isEmpty()) return;
        // A rule looked at in parts (one per table) is named once.
        for (BrokenRule& b : out)
            if (b.rule == rule) {
                b.rows << rows;
                return;
            }
        out.append({rule, words, rows, deliberate});
    };
    for (const Link& l : Links()) {
        // A link without a number field in its own table ("ID") is named by
        // its rowid alone.
        if (l.picturesFile || !Has(schema, l.table + u'.' + l.field) ||
            !Has(schema, l.keyTable + u'.' + l.key))
            continue;
        look(l.rule, l.words, LinkBrokenSql(l, Has(schema, l.table + QStringLiteral(".ID"))),
             l.declared->link->mayBeMissing);
    }
    for (const Check& c : Checks()) {
        bool all = true;
        for (const QString& n : c.needs)
            all = all && Has(schema, n);
        if (all) look(c.rule, c.words, QString::fromUtf8(c.sql), c.deliberate);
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
        look(QStringLiteral("unique-number"),
             QStringLiteral("no two rows of a table share its number"),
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
            look(QString::fromUtf8(kChosenRule),
                 QStringLiteral("each member this station chose is stored as it was chosen"),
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
    for (const Link& l : Links())
        if (!l.picturesFile && keyTable.compare(l.keyTable, Qt::CaseInsensitive) == 0)
            out.append({l.table, l.field, l.keyTable, l.key, l.zeroIsNone, l.derived, l.zeroNames});
    return out;
}

bool ClearLinksTo(QSqlDatabase db, const QString& table, const QList<qint64>& ids, QString* error) {
    if (ids.isEmpty()) return true;
    const SchemaSnapshot schema = ReadSchema(db);
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    for (const Link& l : Links()) {
        if (l.picturesFile || table.compare(l.keyTable, Qt::CaseInsensitive) != 0 ||
            l.onDelete == OnDelete::Refused || !Has(schema, l.table + u'.' + l.field))
            continue;
        const QString field = QuoteId(l.field);
        // Only the numbers no row of the table holds any more (or none that
        // the link may name: a pledge line turned into a fee is no pledge).
        // A link by another field than the number (a seat's hall by its
        // name) is cleared wherever no row of the table holds its value.
        QString gone = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 k WHERE k.%2 = %3.%4")
                           .arg(QuoteId(l.keyTable), QuoteId(l.key), QuoteId(l.table), field);
        if (!l.keyCondition.isEmpty()) gone += QStringLiteral(" AND ") + l.keyCondition;
        gone += u')';
        const bool byNumber = ByNumber(l);
        if (byNumber) gone = QStringLiteral("%1 IN (%2) AND ").arg(field, marks.join(u',')) + gone;
        // A 0 where it names no row is no link to a row numbered 0.
        if (l.zeroIsNone) gone += QStringLiteral(" AND NOT ") + NoneSql(field);
        const QString sql =
            l.onDelete == OnDelete::Remove
                ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(QuoteId(l.table), gone)
                : QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                      .arg(QuoteId(l.table), field, l.none, gone);
        QSqlQuery q(db);
        q.prepare(sql);
        if (byNumber)
            for (qint64 id : ids)
                q.addBindValue(id);
        if (!q.exec()) {
            if (error) *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

namespace {

// What a mend says of one row: the row that named, what it named, and what
// became of it.
void SayMended(const Link& l, const QString& who, LinkMend* out) {
    const RowNaming& n = l.declared->table->naming;
    const bool removed = l.onDelete == OnDelete::Remove;
    QString english =
        QString::fromUtf8(n.english).arg(who) + QStringLiteral(" named ") +
        QString::fromUtf8(l.declared->link->namedEnglish) +
        QStringLiteral(" that is no longer in the file; ") +
        (removed ? QStringLiteral("it was removed.") : QStringLiteral("the link was removed."));
    if (!english.isEmpty()) english[0] = english[0].toUpper();
    const QString hebrew =
        QStringLiteral("ב") + QString::fromUtf8(n.hebrew).arg(who) +
        QStringLiteral(" נמצא קישור ל") + QString::fromUtf8(l.declared->link->namedHebrew) +
        QStringLiteral(" - הרשומה אינה עוד בקובץ; ") +
        (removed ? QStringLiteral("הרשומה הוסרה.") : QStringLiteral("הקישור הוסר."));
    ++out->mended;
    out->logLines << english;
    // Rows made from the row they named are made again at start: nothing
    // of them is the user's to hear.
    if (l.derived) return;
    out->hebrew << hebrew;
    out->english << english;
}

bool Fail(LinkMend* out, const QString& error) {
    out->ok = false;
    out->error = error;
    return false;
}

// The data file's links, in one write transaction taken only when a link
// is found broken.
bool MendDataFile(QSqlDatabase db, LinkMend* out) {
    const SchemaSnapshot schema = ReadSchema(db);
    QVector<const Link*> looked;
    for (const Link& l : Links()) {
        if (l.picturesFile || !Has(schema, l.table + u'.' + l.field) ||
            !Has(schema, l.keyTable + u'.' + l.key))
            continue;
        // A link with no value that means none is the user's to mend: it
        // is logged as it is.
        if (l.onDelete != OnDelete::Remove && l.none.isEmpty()) {
            QStringList rows;
            QString error;
            if (!RowsOf(db, LinkBrokenSql(l, Has(schema, l.table + QStringLiteral(".ID"))), &rows,
                        &error))
                return Fail(out, error);
            if (!rows.isEmpty())
                out->logLines << QStringLiteral("left as it is (%1: %2): %3")
                                     .arg(l.rule, l.words, rows.join(QStringLiteral("; ")));
            continue;
        }
        looked.append(&l);
    }
    const auto anyBroken = [&](bool* found) {
        *found = false;
        for (const Link* l : looked) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT 1 FROM %1 r WHERE %2 LIMIT 1")
                            .arg(QuoteId(l->table), BrokenCondition(*l))))
                return Fail(out, q.lastError().text());
            if (q.next()) {
                *found = true;
                return true;
            }
        }
        return true;
    };
    bool found = false;
    if (!anyBroken(&found) || !found) return out->ok;
    Transaction t(db);
    if (!t.isActive()) return Fail(out, t.error());
    for (const Link* l : looked) {
        const QString broken = BrokenCondition(*l);
        const QString who = QString::fromUtf8(l->declared->table->naming.who);
        QStringList rows;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT %1, ifnull(r.%2, '') FROM %3 r WHERE %4")
                            .arg(who, QuoteId(l->field), QuoteId(l->table), broken)))
                return Fail(out, q.lastError().text());
            while (q.next())
                rows << q.value(0).toString();
        }
        if (rows.isEmpty()) continue;
        const QString pick = QStringLiteral("rowid IN (SELECT r.rowid FROM %1 r WHERE %2)")
                                 .arg(QuoteId(l->table), broken);
        QSqlQuery w(db);
        const QString sql =
            l->onDelete == OnDelete::Remove
                ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(QuoteId(l->table), pick)
                : QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                      .arg(QuoteId(l->table), QuoteId(l->field), l->none, pick);
        if (!w.exec(sql)) return Fail(out, w.lastError().text());
        for (const QString& row : rows)
            SayMended(*l, row, out);
    }
    QString error;
    if (!t.commit(&error)) return Fail(out, error);
    return true;
}

QList<qint64> Numbers(QSqlDatabase db, const QString& sql, bool* ok) {
    QList<qint64> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    *ok = q.exec(sql);
    while (*ok && q.next())
        out << q.value(0).toLongLong();
    return out;
}

// The pictures of members not stored, in one transaction of the pictures
// file; each member looked at again inside it.
bool MendPicturesFile(QSqlDatabase data, QSqlDatabase pictures, LinkMend* out) {
    const Link* picture = nullptr;
    for (const Link& l : Links())
        if (l.picturesFile) picture = &l;
    if (!picture || !pictures.isOpen() || pictures.databaseName() == data.databaseName() ||
        !Has(ReadSchema(pictures), picture->table + u'.' + picture->field) ||
        !Has(ReadSchema(data), picture->keyTable + u'.' + picture->key))
        return true;
    bool ok = true;
    const QList<qint64> kept =
        Numbers(pictures,
                QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                    .arg(QuoteId(picture->field), QuoteId(picture->table)),
                &ok);
    if (!ok) return Fail(out, pictures.lastError().text());
    if (kept.isEmpty()) return true;
    const QList<qint64> members = Numbers(
        data,
        QStringLiteral("SELECT %1 FROM %2").arg(QuoteId(picture->key), QuoteId(picture->keyTable)),
        &ok);
    if (!ok) return Fail(out, data.lastError().text());
    const QSet<qint64> stored(members.begin(), members.end());
    QList<qint64> gone;
    for (qint64 id : kept)
        if (!stored.contains(id)) gone << id;
    if (gone.isEmpty()) return true;
    Transaction t(pictures);
    if (!t.isActive()) return Fail(out, t.error());
    for (qint64 id : gone) {
        QSqlQuery again(data);
        again.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                          .arg(QuoteId(picture->keyTable), QuoteId(picture->key)));
        again.addBindValue(id);
        if (!again.exec()) return Fail(out, again.lastError().text());
        if (again.next()) continue; // a member given the number meanwhile
        again.finish();
        QSqlQuery d(pictures);
        d.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(QuoteId(picture->table), QuoteId(picture->field)));
        d.addBindValue(id);
        if (!d.exec()) return Fail(out, d.lastError().text());
        SayMended(*picture, QString::number(id), out);
    }
    QString error;
    if (!t.commit(&error)) return Fail(out, error);
    return true;
}

} // namespace

LinkMend MendBrokenLinks(QSqlDatabase data, QSqlDatabase pictures) {
    LinkMend out;
    if (!MendDataFile(data, &out) || !MendPicturesFile(data, pictures, &out)) return out;
    // What may be deliberate is named in the log, never changed.
    const SchemaSnapshot schema = ReadSchema(data);
    for (const Check& c : Checks()) {
        bool all = c.deliberate;
        for (const QString& n : c.needs)
            all = all && Has(schema, n);
        QStringList rows;
        QString error;
        if (all && RowsOf(data, QString::fromUtf8(c.sql), &rows, &error) && !rows.isEmpty())
            out.logLines << QStringLiteral("left as it is (%1: %2): %3")
                                .arg(QString::fromUtf8(c.rule), QString::fromUtf8(c.words),
                                     rows.join(QStringLiteral("; ")));
    }
    return out;
}

QString MendedLinksText(const LinkMend& mend, bool english) {
    const QStringList& lines = english ? mend.english : mend.hebrew;
    if (lines.isEmpty()) return QString();
    constexpr int kShown = 12;
    QStringList out;
    out << (english ? QStringLiteral("The data file held links to rows that are no longer in it:")
                    : QStringLiteral("בקובץ הנתונים נמצאו קישורים לרשומות שאינן עוד בו:"));
    out << lines.mid(0, kShown);
    if (lines.size() > kShown)
        out << (english ? QStringLiteral("and %1 more (written to the log).")
                        : QStringLiteral("ועוד %1 (נרשמו ביומן)."))
                   .arg(lines.size() - kShown);
    return out.join(u'\n');
}

QString CheckFileLinks(QSqlDatabase data, QSqlDatabase pictures, bool english, QString* error) {
    const LinkMend mend = MendBrokenLinks(data, pictures);
    for (const QString& line : mend.logLines)
        qInfo("The file's links: %s", qPrintable(line));
    if (mend.ok && !LinksCheckedBefore(data)) {
        QSqlQuery stamp(data);
        if (!stamp.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(kLinksChecked)))
            qWarning("The file's links were checked, but the check could not be noted: %s",
                     qPrintable(stamp.lastError().text()));
    }
    if (!mend.ok) {
        qWarning("The file's links could not be checked: %s", qPrintable(mend.error));
        if (error) *error = mend.error;
    }
    return MendedLinksText(mend, english);
}

bool LinksCheckedBefore(QSqlDatabase data) {
    QSqlQuery q(data);
    return q.exec(QStringLiteral("PRAGMA main.user_version")) && q.next() &&
           q.value(0).toInt() == kLinksChecked;
}

} // namespace tovel
