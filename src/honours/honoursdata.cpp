/*
 * Builds the honours list's query, runs it into a scratch table, and reads, deletes and repairs
 * the honours behind it. HonoursQuery turns a filter and a sort choice into SQL with its bound
 * values, and FillHonoursTable runs that into temp.TBtmp. A row of the list becomes a ShownRow
 * through ListedHonour, which DeleteHonour checks against the stored honour before removing it
 * with its linked pledge. An honour's pledge is the TBteromot line of type 1 named by IDתרומה;
 * readHonour, the list and the delete share that rule. CleanUpHonours and RepairHonourLinks each
 * work over the whole table in one transaction.
 */
#include "honours/honoursdata.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/money.h"
#include "common/showndate.h"
#include "common/vbvalue.h"
#include "db/keys.h"
#include "db/linkaudit.h"
#include "db/lookups.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace tovel::honours {

namespace {

// The name expression of the grid, without its field name.
#define HONOUR_NAME "ifnull(TBmitpall.family, '') || ' ' || ifnull(TBmitpall.privt, '')"

// The position in this table is the column number a sort choice carries, so moving an entry
// changes what a given number sorts by. The third text must keep the form "expression AS [name]":
// ListedHonourCaptions cuts the field name out of it, and ListedHonour reads the row by those
// names. The fourth goes into ORDER BY as it stands.
const HonourColumn kColumns[kHonourColumns] = {
    {"", 0, "TBtypealiot.ID AS [TBtypealiot.ID]", "TBtypealiot.ID"},
    {"תאריך", 0, "TBaliot.תאריך AS [תאריך]", "TBaliot.תאריך"},
    {"סכום תרומה", 900, "TBteromot.סכום AS [סכום]", "TBteromot.סכום"},
    {"הערה/סיבת תרומה", 2085, "TBaliot.הערה AS [הערה]", "TBaliot.הערה COLLATE HEBREW"},
    // Sorting by the honour follows the kinds' numbers, not their names.
    {"עליה / כיבוד", 2200, "TBtypealiot.Ups AS [Ups]", "TBtypealiot.ID"},
    {"פרשה", 2205, "TBaliot.פרשה AS [פרשה]", "TBaliot.פרשה COLLATE HEBREW"},
    {"שנה", 1020, "TBaliot.שנה AS [שנה]", "TBaliot.שנה COLLATE HEBREW"},
    {"שם חבר", 1500, HONOUR_NAME " AS [שם]", HONOUR_NAME " COLLATE HEBREW"},
    {"מספר חבר", 645, "TBaliot.IDחבר AS [IDחבר]", "TBaliot.IDחבר"},
    {"מספר רשומה", 705, "TBaliot.ID AS [TBaliot.ID]", "TBaliot.ID"},
};

// Returns false so that a bool routine can report and leave in one statement; a null `error` just
// loses the text.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// Any nonzero number counts as set, so 1 and -1 are both true; NULL and 0 are not.
bool isTrue(const QVariant& v) {
    return !v.isNull() && v.toLongLong() != 0;
}

} // namespace

// A number out of range gives the nearest end of the table: -1 gives column 0.
const HonourColumn& HonourColumnAt(int i) {
    return kColumns[std::clamp(i, 0, kHonourColumns - 1)];
}

// A column without a caption borrows that of the first captioned column with the same sort key.
// Column 0 has none and sorts by TBtypealiot.ID, as the honour's column does, so it is called
// "עליה / כיבוד".
QString HonourSortCaption(int column) {
    const HonourColumn& c = HonourColumnAt(column);
    if (*c.caption) return QString::fromUtf8(c.caption);
    for (const HonourColumn& other : kColumns)
        if (*other.caption && qstrcmp(other.sortBy, c.sortBy) == 0)
            return QString::fromUtf8(other.caption);
    return QString();
}

const members::SortFields& HonoursSort() {
    static const members::SortFields fields{QStringLiteral("FldSrtAliot"),
                                            QStringLiteral("SrtAliot"), kHonourColumns - 1,
                                            kHonourIdColumn};
    return fields;
}

// Conditions and bound values are added in step, since each ? takes the value at the same place in
// `binds`. A member filter with year gives the member's number first and the year second. What the
// user chose reaches the SQL only as a bound value; the sort choice only picks an expression of
// kColumns.
HonoursSql HonoursQuery(const HonoursChoice& choice, const members::SortChoice& sort) {
    HonoursSql out;
    QStringList shown;
    for (const HonourColumn& c : kColumns)
        shown << QString::fromUtf8(c.shown);
    QStringList where;
    switch (choice.filter) {
    case HonourFilter::All:
        break;
    case HonourFilter::Member:
        // Without a number this filter adds no condition, and the list is narrowed by the year
        // alone, if one is chosen.
        if (choice.number) {
            where << QStringLiteral("TBaliot.IDחבר = ?");
            out.binds << *choice.number;
        }
        break;
    case HonourFilter::Portion:
        where << QStringLiteral("TBaliot.פרשה = ?");
        out.binds << choice.text;
        break;
    case HonourFilter::Kind:
        // By the kind's number, so a renamed kind still finds the honours
        // saved under its old name; a name that is no kind of the list is
        // looked up as the stored name.
        if (choice.number) {
            where << QStringLiteral("TBaliot.עליהID = ?");
            out.binds << *choice.number;
        } else {
            where << QStringLiteral("TBaliot.עליה = ?");
            out.binds << choice.text;
        }
        break;
    // Both sides go through date(), so a time stored with either does not matter. A NULL date on
    // either side, or an honour whose member is not found, matches nothing.
    case HonourFilter::LastHonour:
        where << QStringLiteral("date(TBaliot.תאריך) = date(TBmitpall.תאריך_עליה)");
        break;
    }
    // The year narrows whichever filter was chosen, as the conditions are joined by AND.
    if (!choice.year.isEmpty()) {
        where << QStringLiteral("TBaliot.שנה = ?");
        out.binds << choice.year;
    }
    // Keeps the index into kColumns below within the table; a number outside it sorts by the
    // honour's number.
    const int x =
        (sort.column < 0 || sort.column >= kHonourColumns) ? kHonourIdColumn : sort.column;
    // The honour's identity, hidden, for the delete of the row shown.
    shown << QStringLiteral("TBaliot.rowid AS [TBaliot.rowid]");
    // Left joins keep an honour whose member, pledge or kind is not found, with those fields NULL.
    // The test on the pledge's type must stay in the join: in WHERE it would drop the honours that
    // have no pledge.
    out.sql = QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) +
              // The pledge is the line the honour's link names (a pledge of
              // another member when the honour was moved and its pledge kept).
              QStringLiteral(" FROM TBaliot LEFT JOIN TBmitpall ON TBaliot.IDחבר = TBmitpall.ID "
                             "LEFT JOIN TBteromot ON TBaliot.IDתרומה = TBteromot.ID AND "
                             "TBteromot.type = 1 "
                             "LEFT JOIN TBtypealiot ON TBaliot.עליהID = TBtypealiot.ID");
    if (!where.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // DESC applies to the chosen column alone; rows equal in it still go by date and then number,
    // ascending, which fixes their order.
    out.sql += QStringLiteral(" ORDER BY ") + QString::fromUtf8(kColumns[x].sortBy) +
               (sort.descending ? QStringLiteral(" DESC") : QString()) +
               QStringLiteral(", TBaliot.תאריך, TBaliot.ID");
    return out;
}

QStringList HonourYears() {
    QStringList years;
    QSqlQuery q(DbMain());
    if (q.exec(QStringLiteral("SELECT DISTINCT שנה FROM TBaliot WHERE length(trim(שנה)) > 0")))
        while (q.next())
            years << q.value(0).toString();
    // Years go by the number LUH::Valst gives, not by the alphabet. Different texts with an equal
    // number are ordered by text, so their order does not depend on how the rows were read.
    std::sort(years.begin(), years.end(), [](const QString& a, const QString& b) {
        const long long va = LUH::Valst(a.toStdString()), vb = LUH::Valst(b.toStdString());
        return va != vb ? va < vb : a < b;
    });
    return years;
}

// The honours without a member are deleted first, so SetLastAliya works from those that are left.
// The commit is reached only when both succeed.
bool CleanUpHonours(QString* error) {
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    // An honour's member is gone when no member has his number, 0 included
    // (an older file may hold a member 0, whose honours are his).
    if (!RunSql(db,
                QStringLiteral("DELETE FROM TBaliot WHERE IDחבר IS NULL OR NOT EXISTS "
                               "(SELECT 1 FROM TBmitpall WHERE TBmitpall.ID = TBaliot.IDחבר)"),
                {}, error) ||
        !SetLastAliya(error))
        return false;
    return t.commit(error);
}

namespace {

// The honour the condition on `a` names, with its pledge.
std::optional<HonourRecord> readHonour(const QString& where, qint64 value, QString* error) {
    // `where` is pasted into the statement, so it must be a fixed condition with exactly one ?,
    // which takes `value`.
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral(
                  "SELECT a.ID, a.IDחבר, a.עליה, a.עליהID, a.שנה, a.פרשה, date(a.תאריך), a.הערה, "
                  "a.IDתרומה, t.ID, t.סכום, t.סיבה, date(t.תאריך_התחייבות), t.הופק, t.שולם, t.בנק, "
                  "t.IDחבר FROM TBaliot a LEFT JOIN TBteromot t ON t.ID = a.IDתרומה AND t.type = 1 "
                  "WHERE ") +
              where);
    q.addBindValue(value);
    // A failed read and a missing honour both return nullopt; only the failure writes to `error`.
    // A caller that must tell them apart has to pass in an empty text.
    if (!q.exec()) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    HonourRecord h;
    h.id = q.value(0).toLongLong();
    h.member = q.value(1).toLongLong();
    h.kind = q.value(2).toString();
    h.kindId = q.value(3).toLongLong();
    h.year = q.value(4).toString();
    h.portion = q.value(5).toString();
    h.date = q.value(6).toString();
    // Kept as a QVariant, so a NULL note stays distinct from an empty one.
    h.note = q.value(7);
    h.link = q.value(8).toLongLong();
    h.hasPledge = !q.value(9).isNull() && h.link != 0;
    if (h.hasPledge) {
        h.pledgeAmount = q.value(10).toDouble();
        h.pledgeReason = q.value(11);
        h.pledgeDate = q.value(12).toString();
        h.pledgeReceipted = isTrue(q.value(13));
        h.pledgePaid = isTrue(q.value(14));
        h.pledgeBank = isTrue(q.value(15));
        // Taken from the pledge line, as it can differ from the honour's own member.
        h.pledgeMember = q.value(16).toLongLong();
    }
    return h;
}

// The TBaliot fields the honours grid shows as stored, by their field
// names in the grid.
const char* const kListedFields[] = {"IDחבר", "תאריך", "הערה", "פרשה", "שנה"};

} // namespace

std::optional<HonourRecord> ReadHonour(long long id, QString* error) {
    return readHonour(QStringLiteral("a.ID = ?"), id, error);
}

// Finds the row by its rowid and then requires the number shown. If the list showed number 40 and
// that rowid now holds number 41, the answer is nullopt, not the other honour.
std::optional<HonourRecord> ReadShownHonour(const ShownRow& shown, QString* error) {
    if (shown.isNew()) return std::nullopt;
    std::optional<HonourRecord> h = readHonour(QStringLiteral("a.rowid = ?"), shown.rowid, error);
    if (h && h->id != shown.id) return std::nullopt;
    return h;
}

// The row must come from HonoursQuery's columns, the hidden rowid included. The honour's kind is
// not among the loaded fields, because the grid shows the name from TBtypealiot and not the text
// stored with the honour.
ShownRow ListedHonour(const QSqlRecord& row) {
    ShownRow shown = NewShownRow(QStringLiteral("TBaliot"), NewKey::FirstFreeFrom1,
                                 row.value(QStringLiteral("TBaliot.ID")).toLongLong());
    shown.rowid = row.value(QStringLiteral("TBaliot.rowid")).toLongLong();
    for (const char* f : kListedFields)
        shown.loaded.append({QString::fromUtf8(f), row.value(QString::fromUtf8(f))});
    return shown;
}

// Loads the same fields as ListedHonour does, but from the table as stored now and by number.
ShownRow StoredHonourRow(long long id) {
    ShownRow shown = NewShownRow(QStringLiteral("TBaliot"), NewKey::FirstFreeFrom1, id);
    QStringList columns;
    for (const char* f : kListedFields)
        columns << QString::fromUtf8(f);
    LoadShownRow(DbMain(), &shown, id, columns);
    return shown;
}

QList<FieldCaption> ListedHonourCaptions() {
    QList<FieldCaption> out;
    for (const HonourColumn& c : kColumns) {
        const QString shown = QString::fromUtf8(c.shown);
        const qsizetype as = shown.indexOf(QStringLiteral(" AS ["));
        if (as < 0 || !*c.caption) continue;
        // The marker " AS [" is five characters long: from "TBaliot.שנה AS [שנה]" mid leaves
        // "שנה]" and chopped removes the bracket.
        out.append({shown.mid(as + 5).chopped(1), QString::fromUtf8(c.caption), QString()});
    }
    // The honour's name as stored with it, which the delete's question shows.
    out.append({QStringLiteral("עליה"), QStringLiteral("עליה / כיבוד"), QString()});
    return out;
}

QString HonourFieldText(const QString& field, const QVariant& value, bool english) {
    // NULL and empty text read the same here. An amount of 0 is not empty and goes on to be
    // formatted as a number.
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return english ? QStringLiteral("(empty)") : QStringLiteral("(ריק)");
    if (field == u"סכום") return FormatNumber(ValNoNull(value), MoneyFrmt());
    if (field == u"תאריך" || field == u"תאריך_התחייבות") return ShownDate(value);
    return value.toString();
}

namespace {

// "first family" of a member, empty when there is none.
QString MemberNames(long long id, QString* first = nullptr, QString* family = nullptr) {
    // A failed query and an unknown number both leave the names empty, with no error reported.
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT privt, family FROM TBmitpall WHERE ID = ?"));
    q.addBindValue(id);
    QString f, l;
    if (q.exec() && q.next()) {
        f = q.value(0).toString();
        l = q.value(1).toString();
    }
    if (first) *first = f;
    if (family) *family = l;
    return (f + QLatin1Char(' ') + l).trimmed();
}

} // namespace

QString MemberName(long long id) {
    QString first, family;
    MemberNames(id, &first, &family);
    return (family + QLatin1Char(' ') + first).trimmed();
}

// Only builds the text. The record it is built from is what DeleteHonour takes as `asked`, to
// check that the kind and the pledge's amount named here still hold.
QString DeleteQuestion(const HonourRecord& h) {
    QString first, family;
    MemberNames(h.member, &first, &family);
    QString text = first + QLatin1Char(' ') + family + QLatin1Char('(') +
                   QString::number(h.member) + QLatin1Char(')') + NewLines(1) +
                   QStringLiteral("עלה ") + h.kind + NewLines(1) + QStringLiteral("בשבת פרשת ") +
                   h.portion + NewLines(1) + QStringLiteral("בשנת ") + h.year + NewLines(2) +
                   QStringLiteral("אשר אם ברצונך למחוק רשומה זו !!!");
    if (h.hasPledge && h.pledgeMember != h.member)
        // The honour was moved and its pledge kept with the member it was
        // made for: the question says whose pledge goes.
        text += NewLines(1) + QStringLiteral("התרומה בסך ") + PlainAmount(h.pledgeAmount) +
                QStringLiteral(" שקל של ") + MemberNames(h.pledgeMember) + QStringLiteral(" (") +
                QString::number(h.pledgeMember) + QStringLiteral(") תימחק מכספים!!!");
    else if (h.hasPledge)
        text += NewLines(1) + QStringLiteral("תרומתו בסך ") + PlainAmount(h.pledgeAmount) +
                QStringLiteral(" שקל תימחק מכספים!!!");
    return text;
}

DeletedHonour DeleteHonour(const ShownRow& shown, const tovel::DeleteQuestion& ask,
                           const HonourRecord* asked) {
    DeletedHonour out;
    // What the user saw besides the grid's fields: the honour's kind as his
    // question named it, and the pledge it said goes with it.
    ShownRow row = shown;
    // Empty means the question named no pledge, which is not the same as a pledge of 0.
    std::optional<double> pledgeSeen;
    if (asked) {
        // Any earlier value of the kind is removed first, so the field is in the row once, with
        // the text the question named.
        row.loaded.removeIf([](const auto& f) { return f.first == u"עליה"; });
        row.loaded.append({QStringLiteral("עליה"), asked->kind});
        if (asked->hasPledge) pledgeSeen = asked->pledgeAmount;
    }
    // The pledge as stored when the check found it changed: asked about
    // with the file free, then the delete made again.
    std::optional<FieldClash> pledgeChanged;
    // Inside the delete's transaction, once the honour to delete is known:
    // its pledge as linked now goes with it, and a pledge receipted or paid
    // meanwhile keeps both.
    const AlsoWrite withPledge = [&](qint64 id, bool, QString* error) {
        // With no honour there is no pledge to take along, and the delete may go on; an error text
        // means the read itself failed, and that stops it.
        const std::optional<HonourRecord> h = ReadHonour(id, error);
        if (!h) return error->isEmpty();
        // Tested before the amounts are compared, so a protected pledge stops the delete without a
        // question about its sum.
        if (h->pledgeProtected()) {
            out.protectedPledge = true;
            return false;
        }
        std::optional<double> now;
        if (h->hasPledge) now = h->pledgeAmount;
        // True when a pledge appeared, vanished or changed its sum: 180 seen and 180 stored is no
        // change, none seen and 180 stored is one. It counts only when `asked` was given.
        const bool moved = now.has_value() != pledgeSeen.has_value() ||
                           (now.has_value() && *now != pledgeSeen.value_or(0));
        if (asked && moved) {
            const auto value = [](const std::optional<double>& v) {
                return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
            };
            // The stored amount is "theirs" and the one the user saw is "mine". A missing pledge
            // is a null value, which the loop below reads back as no pledge.
            pledgeChanged = FieldClash{QStringLiteral("סכום"), value(now), value(pledgeSeen)};
            return false;
        }
        // The line goes, and with it every link to it.
        return !h->hasPledge ||
               (RunSql(DbMain(), QStringLiteral("DELETE FROM TBteromot WHERE ID = ? AND type = 1"),
                       {h->link}, error) &&
                ClearLinksTo(DbMain(), QStringLiteral("TBteromot"), {h->link}, error));
    };
    for (int round = 0; round < 8; ++round) {
        // Cleared each round, so that a clash already answered is not taken for a new one.
        pledgeChanged.reset();
        const DeletedShownRow d = DeleteShownRow(DbMain(), row, ask, withPledge);
        if (pledgeChanged) {
            DeleteClash clash;
            clash.kind = DeleteClash::Changed;
            clash.id = shown.id;
            clash.fields = {*pledgeChanged};
            // Without a way to ask, a changed pledge keeps the honour.
            if (!ask || !ask(clash)) {
                out.result = DeleteResult::Kept;
                return out;
            }
            // Yes: the pledge as stored now goes with the honour.
            if (pledgeChanged->theirs.isNull())
                pledgeSeen.reset();
            else
                pledgeSeen = pledgeChanged->theirs.toDouble();
            // The accepted amount is now the one expected. Seen 180 and stored 250: after a Yes
            // the next round expects 250 and goes through, unless the pledge has changed again,
            // which is asked about anew.
            continue;
        }
        out.result = d.result;
        // A protected pledge is reported by its flag alone, without an error text.
        out.error = out.protectedPledge ? QString() : d.error;
        return out;
    }
    // Another station that keeps changing the pledge keeps the honour.
    out.result = DeleteResult::Kept;
    return out;
}

// Returns how many honours were linked, or -1 on failure. All the links are made in one
// transaction, so they are kept together or not at all.
int RepairHonourLinks(const std::function<void()>& pump, QString* error) {
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        fail(error, t.error());
        return -1;
    }
    struct Open {
        long long id, member;
        QString note, date;
    };
    // The unlinked honours are read in full and their query closed before the first update, so the
    // loop does not change rows that a query is still walking through.
    QVector<Open> open;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT ID, IDחבר, הערה, date(תאריך) FROM TBaliot WHERE "
                                   "ifnull(IDתרומה, 0) = 0 ORDER BY ID"))) {
            fail(error, q.lastError().text());
            return -1;
        }
        while (q.next())
            open.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(),
                            KillChr(q.value(2).toString(), QStringLiteral("'")),
                            q.value(3).toString()});
    }
    int linked = 0;
    QSqlQuery find(db);
    // Takes the lowest free pledge with the same member, reason and date. Links made earlier in
    // the loop count as taken: of two alike honours 5 and 9 with pledges 31 and 34, 5 gets 31 and
    // 9 gets 34; with 31 alone, 9 stays unlinked. An honour without a date matches none.
    find.prepare(QStringLiteral(
        "SELECT min(t.ID) FROM TBteromot t WHERE t.IDחבר = ? AND ifnull(t.סיבה, '') = ? AND "
        "date(t.תאריך_התחייבות) = ? AND t.type = 1 AND NOT EXISTS (SELECT 1 FROM TBaliot a "
        "WHERE a.IDתרומה = t.ID)"));
    for (const Open& h : open) {
        find.addBindValue(h.member);
        find.addBindValue(h.note);
        find.addBindValue(h.date);
        if (!find.exec()) {
            fail(error, find.lastError().text());
            return -1;
        }
        // min() gives one row even when nothing matches, so the NULL value is what says no pledge
        // was found.
        if (!find.next() || find.value(0).isNull()) continue;
        const long long pledge = find.value(0).toLongLong();
        find.finish();
        if (!RunSql(db, QStringLiteral("UPDATE TBaliot SET IDתרומה = ? WHERE ID = ?"),
                    {pledge, h.id}, error))
            return -1;
        ++linked;
        // Called after each link made, while the transaction is still open.
        if (pump) pump();
    }
    find.finish();
    if (!t.commit(error)) return -1;
    return linked;
}

// Returns the number of rows listed, or -1 on failure. The old table is dropped before the new one
// is made, so a failed create leaves no earlier list behind.
int FillHonoursTable(const HonoursSql& query, QString* error) {
    QSqlDatabase db = DbMain();
    QSqlQuery q(db);
    // The scratch table belongs to this station's connection only.
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.TBtmp"))) {
        fail(error, q.lastError().text());
        return -1;
    }
    QSqlQuery make(db);
    if (!make.prepare(QStringLiteral("CREATE TEMP TABLE TBtmp AS ") + query.sql)) {
        fail(error, make.lastError().text());
        return -1;
    }
    // The values go in the order HonoursQuery added them, which is the order of the ? marks.
    for (const QVariant& b : query.binds)
        make.addBindValue(b);
    if (!make.exec() || !q.exec(QStringLiteral("SELECT count(*) FROM temp.TBtmp")) || !q.next()) {
        // Either statement may have failed: the create's error is given if it has one, otherwise
        // that of the count.
        fail(error, make.lastError().isValid() ? make.lastError().text() : q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

} // namespace tovel::honours
