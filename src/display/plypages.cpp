/*
 * Keeps the display pages: loads them from three tables, writes them back, and merges edits made
 * at two stations. Element 0 of a list holds the settings common to all pages, and its lins[0].id
 * the page count; in a page, lins[0].id is the line count. StorePages compares three versions, the
 * pages as loaded, this station's and the stored ones, and asks through a PagesQuestion when the
 * two sides clash; SavePages simply overwrites. Both check text lengths first and write inside a
 * transaction. Stored picture names are turned into paths in the program folder.
 */
#include "display/plypages.h"

#include "common/global.h"
#include "db/transaction.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace tovel::display {

namespace {

// The connection by name: a kept copy of the database object would hold the
// connection open after the data files are closed.
QString& plyConnection() {
    static QString name;
    return name;
}

QString text(const QSqlQuery& q, const QString& field) {
    return NoNull(q, field).toString();
}

std::uint8_t byte8(const QSqlQuery& q, const QString& field) {
    const double v = std::trunc(ValNoNull(q, field));
    // Clamped before the cast, since converting a double outside the target range is undefined:
    // 300 gives 255, -1 gives 0, and 2.9 was cut to 2 above.
    return std::uint8_t(std::clamp(v, 0.0, 255.0));
}

std::map<QString, QVariant> rowOf(const QSqlQuery& q) {
    // Copied out because the query moves on to the next row. Names go in lower case, and `field`
    // in LoadPages lowers the name it looks up, so the case of a column name does not matter.
    std::map<QString, QVariant> row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row[rec.fieldName(i).toLower()] = q.value(i);
    return row;
}

} // namespace

int PlyPage::lineCount() const {
    return std::clamp<int>(lins[0].id, 0, kMaxLines);
}

PlyPageList& PlyPages() {
    static const std::unique_ptr<PlyPageList> list = std::make_unique<PlyPageList>();
    return *list;
}

int PageCount(const PlyPageList& list) {
    return std::clamp<int>(list[0].lins[0].id, 0, kMaxPages);
}

void setPageCount(PlyPageList& list, int n) {
    // Only the number changes. Pages above n keep their old contents, so readers must stop at
    // PageCount.
    list[0].lins[0].id = std::clamp(n, 0, kMaxPages);
}

QSqlDatabase PlyDB() {
    if (plyConnection().isEmpty()) return QSqlDatabase();
    // With false, a closed connection is handed out as it is instead of being opened again.
    return QSqlDatabase::database(plyConnection(), false);
}

void setPlyDB(QSqlDatabase db) {
    plyConnection() = db.connectionName();
}

// Everything is read into maps first and the list is filled only when all queries have succeeded,
// so a false return leaves it as it was.
bool LoadPages(QSqlDatabase db, PlyPageList& list) {
    QSqlQuery g(db);
    if (!g.exec(QStringLiteral("SELECT * FROM TBglobal"))) return false;
    // A missing row reads as empty fields.
    g.next();
    const QString gPic = text(g, QStringLiteral("pic"));
    const std::uint8_t gStrch = byte8(g, QStringLiteral("strch"));
    const std::uint8_t gHid = byte8(g, QStringLiteral("hid"));

    QSqlQuery c(db);
    if (!c.exec(QStringLiteral("SELECT count(id) FROM TBplys")) || !c.next()) return false;
    // The number of rows stands for the highest page id, so ids have to run from 1 without a gap,
    // as WritePages numbers them. An id in that range with no row loads as a blank page.
    const int n = int(std::min<qint64>(c.value(0).toLongLong(), kMaxPages));

    // Each page's first row, for ids 1..n.
    std::map<int, std::map<QString, QVariant>> pages;
    QSqlQuery p(db);
    p.prepare(QStringLiteral("SELECT * FROM TBplys WHERE id >= 1 AND id <= ? ORDER BY rowid"));
    p.addBindValue(n);
    if (!p.exec()) return false;
    while (p.next()) {
        const int id = p.value(QStringLiteral("id")).toInt();
        if (!pages.count(id)) pages[id] = rowOf(p);
    }

    // Line counts and lines of pages 1..n.
    std::map<int, int> counts;
    QSqlQuery lc(db);
    lc.prepare(QStringLiteral("SELECT idPly, count(id) FROM TBlins WHERE idPly >= 1 AND idPly <= ? "
                              "GROUP BY idPly"));
    lc.addBindValue(n);
    if (!lc.exec()) return false;
    while (lc.next())
        counts[lc.value(0).toInt()] = int(std::min<qint64>(lc.value(1).toLongLong(), kMaxLines));
    std::map<std::pair<int, int>, std::map<QString, QVariant>> lines;
    QSqlQuery l(db);
    l.prepare(QStringLiteral("SELECT * FROM TBlins WHERE idPly >= 1 AND idPly <= ? AND id >= 1 "
                             "AND id <= ? ORDER BY rowid"));
    l.addBindValue(n);
    l.addBindValue(kMaxLines);
    if (!l.exec()) return false;
    while (l.next()) {
        const std::pair<int, int> key(l.value(QStringLiteral("idPly")).toInt(),
                                      l.value(QStringLiteral("id")).toInt());
        // A repeated line number keeps the row with the lowest rowid; later ones are passed over.
        if (!lines.count(key)) lines[key] = rowOf(l);
    }

    // Values of a row through the null guards; a missing row reads as empty.
    auto field = [](const std::map<QString, QVariant>* row, const char* name) -> QVariant {
        if (!row) return QVariant();
        const auto it = row->find(QString::fromLatin1(name).toLower());
        return it == row->end() ? QVariant() : NoNull(it->second);
    };
    auto num = [&](const std::map<QString, QVariant>* row, const char* name) {
        const double v = std::trunc(ValNoNull(field(row, name)));
        return std::int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
    };
    auto byte = [&](const std::map<QString, QVariant>* row, const char* name) {
        const double v = std::trunc(ValNoNull(field(row, name)));
        return std::uint8_t(std::clamp(v, 0.0, 255.0));
    };
    auto str = [&](const std::map<QString, QVariant>* row, const char* name) {
        return field(row, name).toString();
    };
    auto yes = [&](const std::map<QString, QVariant>* row, const char* name) {
        const QVariant v = field(row, name);
        // The flag may be kept as a word or as a number: "True" is caught here, and any other
        // value counts by its number, so 1 and -1 both mean yes.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (!s.compare(QLatin1String("true"), Qt::CaseInsensitive)) return true;
        }
        return ValNoNull(v) != 0;
    };

    list[0].pic = gPic;
    list[0].strch = gStrch;
    list[0].hid = gHid;
    setPageCount(list, n);
    for (int i = 1; i <= n; ++i) {
        const auto it = pages.find(i);
        // A null row makes every field below empty or 0, which also clears what an earlier load
        // left in this page.
        const std::map<QString, QVariant>* row = it == pages.end() ? nullptr : &it->second;
        PlyPage& page = list[i];
        page.id = num(row, "id");
        page.nem = str(row, "nem");
        page.bkCol = num(row, "bkCol");
        page.bkPic = str(row, "bkPic");
        page.strch = byte(row, "strch");
        page.pic = str(row, "pic");
        page.xpic = num(row, "xpic");
        page.ypic = num(row, "ypic");
        page.htxt = num(row, "htxt");
        page.Sply = num(row, "Sply");
        page.hid = byte(row, "hid");
        page.hidShabat = byte(row, "hidShabat");
        const auto ct = counts.find(i);
        const int m = ct == counts.end() ? 0 : ct->second;
        page.setLineCount(m);
        for (int j = 1; j <= m; ++j) {
            const auto lt = lines.find({i, j});
            const std::map<QString, QVariant>* lr = lt == lines.end() ? nullptr : &lt->second;
            PlyLine& line = page.lins[j];
            line.id = num(lr, "id");
            line.idPly = num(lr, "idPly");
            line.txt = str(lr, "txt");
            line.col = num(lr, "col");
            line.fntsiz = num(lr, "fntsiz");
            line.fntnem = str(lr, "fntnem");
            line.fntbld = yes(lr, "fntbld");
        }
    }
    return true;
}

namespace {

// Texts longer than their fields are refused before anything is written.
bool TextsFit(const PlyPageList& list, QString* error) {
    // The first text found too long ends the check, and its message tells where it stands. `error`
    // may be null.
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const int n = PageCount(list);
    auto tooLong = [](const QString& s, int max) { return s.size() > max; };
    if (tooLong(list[0].pic, kMaxTextLength))
        return fail(QStringLiteral("שם תמונת הרקע הכללית ארוך מ-%1 תווים").arg(kMaxTextLength));
    for (int i = 1; i <= n; ++i) {
        const PlyPage& p = list[i];
        if (tooLong(p.nem, kMaxNameLength))
            return fail(QStringLiteral("שם מצגת %1 ארוך מ-%2 תווים").arg(i).arg(kMaxNameLength));
        if (tooLong(p.bkPic, kMaxTextLength) || tooLong(p.pic, kMaxTextLength))
            return fail(
                QStringLiteral("שם תמונה במצגת %1 ארוך מ-%2 תווים").arg(i).arg(kMaxTextLength));
        for (int j = 1; j <= p.lineCount(); ++j) {
            if (tooLong(p.lins[j].txt, kMaxTextLength) || tooLong(p.lins[j].fntnem, kMaxTextLength))
                return fail(QStringLiteral("שורה %1 במצגת %2 ארוכה מ-%3 תווים")
                                .arg(j)
                                .arg(i)
                                .arg(kMaxTextLength));
        }
    }
    return true;
}

// Rewrites the three tables from the list, inside the caller's transaction.
bool WritePages(QSqlDatabase db, const PlyPageList& list, QString* error) {
    const int n = PageCount(list);
    auto run = [&](QSqlQuery& q) {
        if (q.exec()) return true;
        if (error) *error = q.lastError().text();
        return false;
    };
    // Emptying first lets the inserts below rebuild the tables without matching old rows. A later
    // failure returns with the tables already emptied, so the caller must not commit after false.
    for (const char* table : {"TBglobal", "TBplys", "TBlins"}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        if (!run(q)) return false;
    }
    // With no pages the tables stay empty, the common settings included; LoadPages then reads them
    // as empty.
    if (n >= 1) {
        QSqlQuery g(db);
        g.prepare(QStringLiteral("INSERT INTO TBglobal (pic, strch, hid) VALUES (?, ?, ?)"));
        g.addBindValue(list[0].pic);
        g.addBindValue(int(list[0].strch));
        g.addBindValue(int(list[0].hid));
        if (!run(g)) return false;
        QSqlQuery pq(db);
        pq.prepare(
            QStringLiteral("INSERT INTO TBplys (id, nem, bkCol, bkPic, strch, pic, xpic, ypic, "
                           "htxt, Sply, hid, hidShabat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?)"));
        QSqlQuery lq(db);
        lq.prepare(
            QStringLiteral("INSERT INTO TBlins (id, idPly, txt, col, fntsiz, fntnem, fntbld) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= n; ++i) {
            const PlyPage& p = list[i];
            // Ids come from the position in the list, not from p.id, so they are again 1..n after
            // pages were moved or deleted. The bound values must follow the column order of the
            // insert.
            pq.addBindValue(i);
            pq.addBindValue(p.nem);
            pq.addBindValue(p.bkCol);
            pq.addBindValue(p.bkPic);
            pq.addBindValue(int(p.strch));
            pq.addBindValue(p.pic);
            pq.addBindValue(p.xpic);
            pq.addBindValue(p.ypic);
            pq.addBindValue(p.htxt);
            pq.addBindValue(p.Sply);
            pq.addBindValue(int(p.hid));
            pq.addBindValue(int(p.hidShabat));
            if (!run(pq)) return false;
            for (int j = 1; j <= p.lineCount(); ++j) {
                const PlyLine& l = p.lins[j];
                lq.addBindValue(j);
                lq.addBindValue(i);
                lq.addBindValue(l.txt);
                lq.addBindValue(l.col);
                lq.addBindValue(l.fntsiz);
                lq.addBindValue(l.fntnem);
                lq.addBindValue(l.fntbld ? 1 : 0);
                if (!run(lq)) return false;
            }
        }
    }
    return true;
}

} // namespace

// Replaces whatever is stored without looking at it; StorePages is the way that respects another
// station's changes. The lengths are tested before the transaction opens, so a refused text
// touches no table.
bool SavePages(QSqlDatabase db, const PlyPageList& list, QString* error) {
    if (!TextsFit(list, error)) return false;
    Transaction t(db);
    if (!t.isActive()) {
        if (error) *error = t.error();
        return false;
    }
    if (!WritePages(db, list, error)) return false;
    QString why;
    if (!t.commit(&why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

namespace {

// True when two pages differ in what the tables keep: their fields, line
// count and lines up to it.
bool PageDiffers(const PlyPage& p, const PlyPage& q) {
    if (p.id != q.id || p.nem != q.nem || p.bkCol != q.bkCol || p.bkPic != q.bkPic ||
        p.strch != q.strch || p.pic != q.pic || p.xpic != q.xpic || p.ypic != q.ypic ||
        p.htxt != q.htxt || p.Sply != q.Sply || p.hid != q.hid || p.hidShabat != q.hidShabat ||
        p.lineCount() != q.lineCount())
        return true;
    // The line counts are equal by now, so one bound serves both pages.
    for (int j = 1; j <= p.lineCount(); ++j) {
        const PlyLine& x = p.lins[j];
        const PlyLine& y = q.lins[j];
        if (x.id != y.id || x.idPly != y.idPly || x.txt != y.txt || x.col != y.col ||
            x.fntsiz != y.fntsiz || x.fntnem != y.fntnem || x.fntbld != y.fntbld)
            return true;
    }
    return false;
}

bool SettingsDiffer(const PlyPageList& a, const PlyPageList& b) {
    // The page count sits in the same element but is left out; PagesDiffer compares it by itself
    // and MergePages handles it page by page.
    return a[0].pic != b[0].pic || a[0].strch != b[0].strch || a[0].hid != b[0].hid;
}

// Merges this station's pages into the stored ones, page by page against the
// pages as loaded; *out starts as the stored pages. The pages changed at both
// go to *clashes, and keep theirs, unless `preferMine`.
void MergePages(const PlyPageList& base, const PlyPageList& mine, const PlyPageList& theirs,
                bool preferMine, PlyPageList* out, QList<int>* clashes) {
    *out = theirs;
    const bool mineSettings = SettingsDiffer(mine, base);
    // The settings clash only if both sides changed them, and to different values; 0 marks them in
    // the clash list, since pages start at 1.
    if (mineSettings && SettingsDiffer(theirs, base) && SettingsDiffer(mine, theirs) &&
        !preferMine) {
        clashes->append(0);
    } else if (mineSettings) {
        (*out)[0].pic = mine[0].pic;
        (*out)[0].strch = mine[0].strch;
        (*out)[0].hid = mine[0].hid;
    }
    const int nb = PageCount(base), nm = PageCount(mine), nt = PageCount(theirs);
    const int top = std::max({nb, nm, nt});
    std::vector<bool> present(top + 1, false);
    for (int i = 1; i <= top; ++i) {
        const bool b = i <= nb, m = i <= nm, t = i <= nt;
        // m != b means added or deleted here. Tested first, it keeps PageDiffers from comparing an
        // element above one list's count.
        const bool mineChanged = m != b || (m && PageDiffers(mine[i], base[i]));
        const bool theirsChanged = t != b || (t && PageDiffers(theirs[i], base[i]));
        const bool alike = m == t && (!m || !PageDiffers(mine[i], theirs[i]));
        // With 3 pages loaded, the third deleted here and untouched there, page 3 has mineChanged
        // and not theirsChanged: mine is taken and present[3] becomes false. The same edit at both
        // stations is alike and no clash.
        const bool takeMine = mineChanged && (!theirsChanged || alike || preferMine);
        if (mineChanged && theirsChanged && !takeMine) clashes->append(i);
        if (takeMine) {
            present[i] = m;
            if (m) (*out)[i] = mine[i];
        } else {
            present[i] = t;
        }
    }
    int n = 0;
    for (int i = 1; i <= top; ++i)
        if (present[i]) n = i;
    // Pages are kept in cycle order with no gap: a page deleted at one
    // station with pages added or moved at the other cannot be merged.
    bool gap = false;
    // Say 2 pages were loaded, page 2 was deleted here and page 3 added there: present is true for
    // 1 and 3 but not 2, so n is 3 with a gap.
    for (int i = 1; i <= n; ++i)
        if (!present[i]) gap = true;
    if (gap) {
        // The whole list is taken, so the other station's changes are dropped, even those that
        // clash with nothing. The clash list is empty here too, as preferMine leaves no clash to
        // note.
        if (preferMine) {
            *out = mine;
            return;
        }
        // In that example min(nm, nt) is 1, so page 2 goes in because it is not present and page 3
        // because only one station has it.
        for (int i = 1; i <= n; ++i)
            if (!clashes->contains(i) && (!present[i] || i > std::min(nm, nt))) clashes->append(i);
        std::sort(clashes->begin(), clashes->end());
    }
    setPageCount(*out, n);
}

} // namespace

bool PagesDiffer(const PlyPageList& a, const PlyPageList& b) {
    const int n = PageCount(a);
    if (n != PageCount(b)) return true;
    if (SettingsDiffer(a, b)) return true;
    for (int i = 1; i <= n; ++i)
        if (PageDiffers(a[i], b[i])) return true;
    return false;
}

// Tries to save in rounds: read the stored pages, merge, and write if nothing clashes, else ask
// and go round again. `loaded` must be the pages as this station read them, for every change is
// measured against it. Saved puts the merged pages in *stored and Reload the other station's; on
// Failed *stored is untouched and *error says why. `stored` and `error` may be null.
PagesStored StorePages(QSqlDatabase db, const PlyPageList& loaded, const PlyPageList& mine,
                       const PagesQuestion& ask, PlyPageList* stored, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return PagesStored::Failed;
    };
    if (!TextsFit(mine, error)) return PagesStored::Failed;
    const auto theirs = std::make_unique<PlyPageList>();
    const auto merged = std::make_unique<PlyPageList>();
    const auto asked = std::make_unique<PlyPageList>();
    bool answeredMine = false;
    // A question answered about pages that change again before the write is
    // asked again; a station that keeps changing them wins after a few rounds
    // only by the user's own answer.
    for (int round = 0; round < 8; ++round) {
        Transaction t(db);
        if (!t.isActive()) return fail(t.error());
        if (!LoadPages(db, *theirs)) return fail(QStringLiteral("לא ניתן לקרוא את המצגות השמורות"));
        // The user's yes holds only for the stored pages that were shown; if they differ now, the
        // merge runs without preferMine and may ask again.
        const bool sameAsAsked = answeredMine && !PagesDiffer(*theirs, *asked);
        QList<int> clashes;
        MergePages(loaded, mine, *theirs, sameAsAsked, merged.get(), &clashes);
        if (clashes.isEmpty()) {
            // `mine` passed above, but the merged list also holds pages read from the database.
            if (!TextsFit(*merged, error)) return PagesStored::Failed;
            if (!WritePages(db, *merged, error)) return PagesStored::Failed;
            QString why;
            if (!t.commit(&why)) return fail(why);
            if (stored) *stored = *merged;
            return PagesStored::Saved;
        }
        // Ended before the question, so that this transaction does not stay open while the user
        // decides.
        t.rollback();
        // Without a function to ask, the stored pages win and nothing is written.
        const PagesAnswer a = ask ? ask(*theirs, mine, clashes) : PagesAnswer::KeepTheirs;
        if (a == PagesAnswer::KeepTheirs) {
            if (stored) *stored = *theirs;
            return PagesStored::Reload;
        }
        *asked = *theirs;
        // The next round merges with preferMine if the pages read are still the same; that merge
        // reports no clash, so it goes on to the write.
        answeredMine = true;
    }
    return fail(QStringLiteral("המצגות משתנות שוב ושוב בעמדה אחרת; נסה לשמור שוב"));
}

QString PagesClashText(const PlyPageList& theirs, const PlyPageList& mine,
                       const QList<int>& pages) {
    auto quoted = [](const QString& s) {
        return s.isEmpty() ? QStringLiteral("(ריק)") : QStringLiteral("\"%1\"").arg(s);
    };
    QStringList lines;
    lines << QStringLiteral("המצגות שונו בעמדה אחרת מאז שנפתחו כאן.")
          << QStringLiteral("מצגות ששונו בשתי העמדות:");
    for (int i : pages) {
        if (i == 0) {
            lines << QStringLiteral("הגדרות כל המצגות:");
            if (theirs[0].pic != mine[0].pic)
                lines << QStringLiteral("  תמונת רקע: בעמדה האחרת %1, כאן %2")
                             .arg(quoted(theirs[0].pic), quoted(mine[0].pic));
            if (theirs[0].strch != mine[0].strch || theirs[0].hid != mine[0].hid)
                lines << QStringLiteral("  מתיחה והסתרה שונות");
            continue;
        }
        const bool t = i <= PageCount(theirs), m = i <= PageCount(mine);
        const QString name = m ? mine[i].nem : t ? theirs[i].nem : QString();
        lines << QStringLiteral("מצגת %1 %2:").arg(i).arg(quoted(name));
        // MergePages lists no page missing on both sides, so t alone tells where it is gone.
        if (!t || !m) {
            lines << (t ? QStringLiteral("  נמחקה כאן, בעמדה האחרת קיימת")
                        : QStringLiteral("  נמחקה בעמדה האחרת, כאן קיימת"));
            continue;
        }
        const PlyPage& a = theirs[i];
        const PlyPage& b = mine[i];
        auto field = [&](const QString& caption, const QString& x, const QString& y) {
            if (x != y)
                lines << QStringLiteral("  %1: בעמדה האחרת %2, כאן %3")
                             .arg(caption, quoted(x), quoted(y));
        };
        auto num = [](std::int64_t v) { return QString::number(v); };
        field(QStringLiteral("שם"), a.nem, b.nem);
        field(QStringLiteral("תמונת רקע"), a.bkPic, b.bkPic);
        field(QStringLiteral("צבע רקע"), num(a.bkCol), num(b.bkCol));
        field(QStringLiteral("תמונה"), a.pic, b.pic);
        field(QStringLiteral("זמן הצגה"), num(a.Sply), num(b.Sply));
        field(QStringLiteral("גובה שורה"), num(a.htxt), num(b.htxt));
        field(QStringLiteral("מספר שורות"), num(a.lineCount()), num(b.lineCount()));
        // Runs to the longer page; a line that one side lacks is compared as empty text.
        for (int j = 1; j <= std::max(a.lineCount(), b.lineCount()); ++j) {
            const QString x = j <= a.lineCount() ? a.lins[j].txt : QString();
            const QString y = j <= b.lineCount() ? b.lins[j].txt : QString();
            field(QStringLiteral("שורה %1").arg(j), x, y);
        }
        // Detail lines start with two blanks, so a last line that still starts like a heading
        // means no field above differed and the change lies in something not listed, such as a
        // font or a line's colour.
        if (lines.last().startsWith(QStringLiteral("מצגת ")))
            lines << QStringLiteral("  הסתרה, צבעים, גופנים או מקום התמונה שונים");
    }
    lines << QString()
          << QStringLiteral("לשמור את המצגות שלך במקומן?\nכן - שמור את שלי.   "
                            "לא - השאר את מצגות העמדה האחרת (טעינה מחדש).");
    return lines.join(u'\n');
}

// The function keeps the bare parent pointer, so it must not be called after that widget is gone.
// Button 2, no, is the default, and any answer but yes keeps the stored pages.
PagesQuestion AskPagesOnBox(QWidget* parent) {
    return [parent](const PlyPageList& theirs, const PlyPageList& mine, const QList<int>& pages) {
        const int a = MsgBox(PagesClashText(theirs, mine, pages),
                             kMsgStyleDefault + vb::vbYesNo + vb::vbExclamation +
                                 vb::vbDefaultButton2 + kMsgButtonsOnly,
                             QString(), parent);
        return a == vb::vbYes ? PagesAnswer::StoreMine : PagesAnswer::KeepTheirs;
    };
}

QString BarePictureName(const QString& stored) {
    QString name = stored;
    // Both kinds of slash count, whatever the platform: "a/b\c.png" has them at 1 and 3, so the
    // cut at 3 leaves "c.png". With neither, max gives -1 and the name stays whole.
    const int cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) name = name.mid(cut + 1);
    // These two name folders: joined to the program folder they would point at it or at its
    // parent, not at a picture.
    if (name == QLatin1String(".") || name == QLatin1String("..")) return QString();
    return name;
}

QString PicturePath(const QString& stored) {
    const QString bare = BarePictureName(stored);
    // An empty path is what LoadPicture takes for no picture. The trim serves the test only, so
    // the path keeps the name's blanks; whether the file exists is left to LoadPicture.
    if (bare.trimmed().isEmpty()) return QString();
    return QDir(programFolder()).filePath(bare);
}

} // namespace tovel::display
