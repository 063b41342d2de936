/*
 * Draws one page of either annual report from the scratch table TBtmp. Each report first counts
 * the table's rows, lets ListPage turn that count and the options into pages, and returns 0 before
 * drawing when there are none. It then sets the page buttons, draws the frame and reads just its
 * own page of rows with LIMIT and OFFSET. TBtmp must therefore already hold the columns of the
 * report being drawn, and the count and the sorted query must see the same rows.
 */
#include "honours/annualreports.h"

#include "common/dbmain.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QVariant>
#include <array>

namespace tovel::honours {

using reports::DrawTarget;
using reports::kBlack;
using reports::kNavy;
using reports::ListColumn;
using reports::ListPage;
using reports::ListPageOptions;
using reports::report;

namespace {

QString text(const QSqlQuery& q, int field) {
    const QVariant v = q.value(field);
    return v.isNull() ? QString() : v.toString();
}

// The descriptions of a member's three further obligations; a Null (or a
// member no longer there) stays Null.
std::array<QVariant, 3> obligationDescriptions(qint64 id) {
    std::array<QVariant, 3> d;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral(
        "SELECT [תיאור_חיוב0], [תיאור_חיוב1], [תיאור_חיוב2] FROM TBmitpall WHERE ID = ?"));
    q.addBindValue(id);
    // A failed query and a missing member both leave three invalid variants, which count as Null,
    // so the caller prints empty cells in either case.
    if (q.exec() && q.next())
        for (int i = 0; i < 3; ++i)
            d[i] = q.value(i);
    return d;
}

} // namespace

int StartHonoursPage(report& rep, int page) {
    rep.cmdStatus->setText(QString::number(page));
    QSqlQuery q(DbMain());
    // A query that fails counts as no rows, so the reports return 0 before touching the target.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM TBtmp")) || !q.next()) return 0;
    return q.value(0).toInt();
}

ListPageOptions HonoursPageOptions() {
    ListPageOptions o;
    o.marginDivisor = 17;
    o.rowLetter = QStringLiteral("א");
    o.pageLineBlanks = 27;
    return o;
}

const QVector<ListColumn>& EventsYearColumns() {
    // Each start is the previous start plus the previous width, as in 500 + 1600 = 2100, so a
    // changed width shifts every later start. The order must match the cells built for each row.
    static const QVector<ListColumn> columns = {
        {QStringLiteral("מס'"), 500, 0},
        {QStringLiteral("שם"), 1600, 500},
        {QStringLiteral("בר מצוה"), 1200, 2100},
        {QStringLiteral("נישואין"), 2100, 3300},
        {QStringLiteral("חיוב אב"), 2100, 5400},
        {QStringLiteral("חיוב אם"), 2100, 7500},
        {QStringLiteral("חיוב נוסף1"), 2100, 9600},
        {QStringLiteral("חיוב נוסף2"), 2100, 11700},
        {QStringLiteral("חיוב נוסף3"), 2100, 13800},
    };
    return columns;
}

int דוח_ארועים_שנתי(report& rep, DrawTarget& t, int page) {
    const int records = StartHonoursPage(rep, page);
    ListPageOptions o = HonoursPageOptions();
    o.subtitleSize = 14;
    o.subtitleStartMargins = 2;
    o.subtitleTop = 30;
    o.columnsFromPageEdge = true;
    // The 1.0 matters: 1 / 2 in integers would give an indent of 0.
    o.captionIndentMargins = 1.0 / 2;
    o.cellIndentMargins = 1.0 / 3;
    o.captionColor = kNavy;
    o.separatorBeforeFirstColumn = false;
    const ListPage lp(rep, records, o);
    if (lp.pageCount() == 0) return 0;
    rep.SetPageButtons(page, lp.pageCount());
    const QVector<ListColumn>& columns = EventsYearColumns();
    lp.drawFrame(t, page, columns);

    QSqlQuery q(DbMain());
    // Fields are read by position below, so a column added or moved here changes the numbers
    // there.
    q.prepare(QStringLiteral("SELECT מספר_חבר, family, privt, privt1, פרשת_בר_מצוה, "
                             "פרשת_נישואין, dat_married, פרשת_חיוב_אב, תאריך_חיוב_אב, "
                             "פרשת_חיוב_אם, תאריך_חיוב_אם, פרשת_חיוב0, תאריך_חיוב0, "
                             "פרשת_חיוב1, תאריך_חיוב1, פרשת_חיוב2, תאריך_חיוב2 "
                             "FROM TBtmp ORDER BY family COLLATE HEBREW LIMIT ? OFFSET ?"));
    q.addBindValue(lp.rowsPerPage());
    // Records count from 1 while OFFSET counts rows to skip: a page starting at record 21 skips
    // 20.
    q.addBindValue(lp.firstRecord(page) - 1);
    if (!q.exec()) return lp.pageCount();
    for (int j = 1; j <= lp.rowsPerPage() && q.next(); ++j) {
        const qint64 id = q.value(0).toLongLong();
        const auto descriptions = obligationDescriptions(id);
        // A date prints whole: the portion and the obligation's description
        // before it give way.
        auto dated = [&](const QString& before, int field) {
            return reports::ListCell{QString(), before + u' ', text(q, field)};
        };
        QVector<reports::ListCell> cells = {
            {QString(), QString::number(id), QString()},
            {QString(), text(q, 1) + u' ' + text(q, 2) + u' ' + text(q, 3), QString()},
            {QString(), text(q, 4), QString()},
            dated(text(q, 5), 6),
            dated(text(q, 7), 8),
            dated(text(q, 9), 10),
        };
        // Reading and date alternate from field 11: i = 0 takes 11 and 12, i = 2 takes 15 and 16.
        // A Null description leaves the cell empty even if TBtmp holds a reading.
        for (int i = 0; i < 3; ++i)
            cells << (descriptions[i].isNull()
                          ? reports::ListCell{}
                          : dated(u'(' + descriptions[i].toString() + QStringLiteral(") ") +
                                      text(q, 11 + 2 * i),
                                  12 + 2 * i));
        lp.drawRow(t, j, columns, cells);
    }
    return lp.pageCount();
}

int דוח_שנתי_לפי_פרשה(report& rep, DrawTarget& t, int page) {
    const int records = StartHonoursPage(rep, page);
    ListPageOptions o = HonoursPageOptions();
    // Must agree with the literal 5 in the column width and in both column loops.
    o.columnsPerPage = 5;
    const ListPage lp(rep, records, o);
    if (lp.pageCount() == 0) return 0;
    rep.SetPageButtons(page, lp.pageCount());
    lp.drawFrame(t, page, {});

    const double z = lp.zoom(), W = lp.W(), H = lp.H(), m = lp.mx(), top = lp.my();
    const double rh = lp.rowHeight(), columnWidth = W / 5;

    // The legend of the star, under the date line at the far margin.
    const QString legend = QStringLiteral("חיוב *");
    t.setFontName(QStringLiteral("David"));
    t.setFontSize(10 * z);
    t.setFontBold(false);
    t.setForeColor(kBlack);
    // The width is measured in the font set just above, so the legend ends one margin short of W.
    t.setCurrentX(W - m - t.TextWidth(legend));
    t.setCurrentY(m);
    t.Print(legend);

    // Column separators, down to the foot rule.
    t.setDrawWidth(1);
    // Four lines part five columns: with W = 1000 they stand at offsets 200, 400, 600 and 800.
    for (int c = 2; c <= 5; ++c) {
        const double x = lp.edgeX(t, (c - 1) * columnWidth);
        t.Line(x, top - rh / 2, x, H - top, kBlack);
    }

    QSqlQuery q(DbMain());
    // Priority 1 puts a heading ahead of its own rows. A reading not found in the year's list has
    // number 0 and sorts before the first heading.
    q.prepare(QStringLiteral(
        "SELECT פרשה_ID, עדיפות, family, privt, פרשה, סיבה, privt1, מספר_חבר FROM TBtmp "
        "ORDER BY פרשה_ID, עדיפות, family COLLATE HEBREW, privt COLLATE HEBREW LIMIT ? OFFSET ?"));
    q.addBindValue(lp.recordsPerPage());
    q.addBindValue(lp.firstRecord(page) - 1);
    if (!q.exec()) return lp.pageCount();
    // The legend left its own font and size on the target, so the body font is set again before
    // the rows.
    t.setFontName(lp.bodyFont());
    t.setFontSize(lp.bodySize() * z);
    t.setFontItalic(false);
    bool more = q.next();
    // The next row is fetched only after one is printed, and a full column leaves it waiting for
    // the next: with 40 rows to a column, the 41st opens column 2. Running out of rows ends both
    // loops.
    for (int c = 1; c <= 5 && more; ++c) {
        const double start = (c - 1) * columnWidth;
        for (int i = 1; i <= lp.rowsPerPage() && more; ++i, more = q.next()) {
            const double y = top + (i - 0.5) * rh;
            // The priority is stored as text; one that is Null or not a number becomes 0 and
            // prints as a plain name without a star.
            const int priority = int(q.value(1).toDouble());
            const bool heading = priority == 1;
            const QString cell = heading ? text(q, 4)
                                         : text(q, 2) + u' ' + text(q, 3) + u' ' +
                                               (priority == 2 ? QStringLiteral("*") : QString());
            t.setFontBold(heading);
            // A heading's date prints whole and a name is cut with the mark:
            // both smaller first, down to the legible size.
            reports::PrintShrunk(t, start + m / 3, y, cell, columnWidth - 2 * m / 3,
                                 reports::kLegibleSize * z);
            if (heading) t.Line(lp.edgeX(t, start), y, lp.edgeX(t, c * columnWidth), y, kBlack);
        }
    }
    // The last row may have been a heading, so bold is switched off for whatever is drawn next.
    t.setFontBold(false);
    return lp.pageCount();
}

} // namespace tovel::honours
