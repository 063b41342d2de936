/*
 * Draws one page of a table report, from head to foot, and returns how many pages the report has.
 * DrawMoneyPage settles the page count first, because the page shown, the closing block and the
 * page marks all depend on it. Records come either whole in the spec or a page at a time from its
 * readPage function, and the spec's own functions turn them into cells and draw the closing block.
 * Font, size, colour and line width are state kept on the target, so each section sets what it
 * needs before it measures or prints. The smaller functions read records, split the title and
 * format amounts.
 */
#include "finance/moneypage.h"

#include "finance/moneyheadb.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "db/folderaccess.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/listpage.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovel::finance {

using reports::DrawTarget;
using reports::kBlack;
using reports::kNavy;
using reports::ListPage;

namespace {
const QString kDavid = QStringLiteral("David");

QString SettingText(const QString& field) {
    return NoNull(SettingValue(DbMain(), field)).toString();
}

void PrintAt(DrawTarget& t, double x, double y, const QString& text) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(text);
}

// The height of a line of bold text at this size on the printer, at zoom 100.
double MeasuredHeight(reports::report& rep, const QString& font, double size,
                      const QString& letter) {
    // Measured on the printer and not on the target being drawn, so the room the closing block
    // needs, and with it the page count, does not depend on where the page is drawn. The caller
    // applies the zoom.
    reports::PrinterTarget& printer = rep.Printer();
    const QString savedName = printer.FontName();
    const double savedSize = printer.FontSize();
    const bool savedBold = printer.FontBold();
    printer.setFontName(font);
    printer.setFontSize(size);
    printer.setFontBold(true);
    const double h = printer.TextHeight(letter);
    // The printer object belongs to the report and is used elsewhere, so its font, size and bold
    // are put back.
    printer.setFontName(savedName);
    printer.setFontSize(savedSize);
    printer.setFontBold(savedBold);
    return h;
}
} // namespace

TitleParts CutTitle(const QString& title, const QString& part1End, const QString& startMark,
                    const QString& endMark) {
    TitleParts p;
    const int e1 = title.indexOf(part1End);
    const int s = title.indexOf(startMark);
    const int e = title.indexOf(endMark);
    // A missing mark, or an end mark before the start mark, leaves the whole title in the first
    // part. A missing end mark needs no test of its own: its -1 is below any valid start.
    if (e1 < 0 || s < 0 || e < s) {
        p.part1 = title;
        return p;
    }
    // Example: "Fees from 1 to 9" with the marks " from", "from" and "to" gives positions 4, 5 and
    // 12, hence "Fees", "from 1 " and "to 9". Text between the end of the first part and the start
    // mark is dropped, here one blank.
    p.part1 = title.left(e1);
    p.part2 = title.mid(s, e - s);
    p.part3 = title.mid(e);
    return p;
}

QVector<QSqlRecord> ReadRows(const QString& sql) {
    QVector<QSqlRecord> rows;
    QSqlQuery q(DbMain());
    // A query that fails gives an empty list, just like one that finds nothing. ReadReportRows
    // throws instead, for callers that must tell the two apart.
    if (!q.exec(sql)) return rows;
    while (q.next())
        rows << q.record();
    return rows;
}

QString ReportDataError(const QString& reason) {
    return (GetLang(-1) == 0 ? QStringLiteral("לא ניתן לקרוא את נתוני הדוח: ")
                             : QStringLiteral("The report's data cannot be read: ")) +
           DataFilesOutcomeText(DbMain(), reason, GetLang(-1) == 1 ? 1 : 0);
}

QVector<QSqlRecord> ReadReportRows(const QString& sql, const QVariantList& binds) {
    QVector<QSqlRecord> rows;
    QSqlQuery q(DbMain());
    // The records are copied out in one pass, so the query need not keep earlier rows for going
    // back.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    // When preparing fails, nothing is bound or run, so the error thrown below is still the one
    // from preparing.
    if (ok) {
        for (const QVariant& v : binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) throw std::runtime_error(ReportDataError(q.lastError().text()).toStdString());
    while (q.next())
        rows << q.record();
    return rows;
}

double FieldNumber(const QVariant& v) {
    return v.isNull() ? 0 : Val(v.toString());
}

QString MoneyText(double v) {
    return FormatNumber(v, MoneyFrmt());
}

QString InBrackets(const QString& amount) {
    // Blanks around the formatted amount are cut so that the brackets stand close to the figures.
    return u'(' + amount.trimmed() + u')';
}

QString AmountBySign(double v) {
    // The brackets replace the minus sign, so the amount is formatted without it: -50 prints as 50
    // in brackets. Zero prints plain.
    return v < 0 ? InBrackets(MoneyText(std::fabs(v))) : MoneyText(v);
}

int MoneyPageCount(int records, int rowsPerPage, bool closing,
                   const std::function<bool(int k)>& fits) {
    if (records <= 0) return 0;
    // Guards the division below when a page has no room for even one row.
    const int rows = rowsPerPage >= 1 ? rowsPerPage : 1;
    // Rounds up: 41 records at 20 a page give 40 / 20 + 1 = 3 pages, and 40 records give 39 / 20 +
    // 1 = 2.
    const int pages = (records - 1) / rows + 1;
    if (!closing) return pages;
    // The rows on the last page of records: 1 for 41 records at 20 a page, 20 for 40. When the
    // closing block does not fit under them, or no test was given, it gets a page of its own
    // without rows.
    const int last = records - (pages - 1) * rows;
    return fits && fits(last) ? pages : pages + 1;
}

int DrawMoneyPage(reports::report& rep, DrawTarget& t, int page, const MoneyPageSpec& spec) {
    rep.cmdStatus->setText(QString::number(page));
    // A negative count means that the spec holds all the records. A spec that reads by page must
    // give the count, since its own list does not supply it.
    const int n = spec.recordCount >= 0 ? spec.recordCount : int(spec.rows.size());
    if (n == 0) return 0;
    reports::ListPageOptions options;
    options.marginDivisor = spec.marginDivisor;
    options.rowLetter = spec.rowLetter;
    const ListPage lp(rep, n, options);
    const double z = lp.zoom(), W = lp.W(), H = lp.H(), mx = lp.mx(), my = lp.my();
    const double rowH = lp.rowHeight();
    const int rows = lp.rowsPerPage();
    const QString font = lp.bodyFont();
    const double b = lp.bodySize();
    // A closing function without slots is not drawn at all and adds no page.
    const bool closing = spec.closing && spec.closingSlots > 0;
    const double closingHeight =
        closing ? MeasuredHeight(rep, font, spec.closingSize, spec.rowLetter) * z : 0;
    // The closing block needs its slots in row heights plus one line of its own text. With rows of
    // 300, 4 slots, a closing line of 400 and 10000 usable, 28 rows fit (32 * 300 + 400 = 10000)
    // and 29 do not.
    const int N = MoneyPageCount(n, rows, closing, [&](int k) {
        return (k + spec.closingSlots) * rowH + closingHeight <= lp.usableHeight();
    });
    rep.מספר_הדפים->setText(QString::number(N));
    // A page outside the report is drawn as its nearest page.
    page = std::clamp(page, 1, N);
    // Written again because the page may have been moved: page 9 of 4 shows as 4. The clamp needs
    // a count of at least 1, which the return on an empty report ensures.
    rep.cmdStatus->setText(QString::number(page));

    // The column heads stand a row above the head rule (HeadTop).
    t.setFontName(font);
    t.setFontSize(spec.captionSize * z);
    t.setFontBold(spec.captionBold);
    t.setFontItalic(false);
    // Depends on the height of a caption line, so the caption font must be set by now. Both the
    // title's placement and the column heads use this value.
    const double headTop = reports::HeadTop(my, rowH, t.TextHeight(), 5, z);

    // Layout B prints the report's title box whole; the spec's own title and its three cutting
    // marks count only in the layout below.
    if (spec.head == MoneyHead::B)
        DrawMoneyHeadB(rep, t, lp, spec);
    else {
        // Head: the start mark, the institution with its address, the
        // association number and today's dates.
        const QString mark = QStringLiteral("בס\"ד   ");
        t.setFontName(kDavid);
        t.setFontSize(12 * z);
        t.setFontBold(false);
        t.setFontItalic(false);
        PrintAt(t, 0, 0, mark);
        // Measured with its trailing blanks, which form the gap before the institution's name, and
        // before the font changes.
        const double markWidth = t.TextWidth(mark);
        const QString date = reports::HebDatToday() + QStringLiteral("  ") + reports::TodayDashed();
        // The date is measured now because the name and the association number must stop before
        // it, but it is printed last. It must then be printed in this same size and weight, or it
        // would not end at the edge.
        t.setFontSize(10 * z);
        const double dateStart = lp.usableWidth() - t.TextWidth(date);
        t.setFontSize(12 * z);
        t.setFontBold(true);
        t.setForeColor(kBlack);
        // A long name and address keep clear of the association number and
        // the dates: smaller, or cut with the mark that shows it.
        const double limit = std::min(lp.usableWidth() / 2, dateStart) - reports::kHeadClear * z;
        reports::PrintLinesAt(t,
                              reports::FitLines(t,
                                                reports::SynTitle() + u' ' +
                                                    SettingText(QStringLiteral("כתובת_בית_הכנסת")),
                                                limit - markWidth, 0, reports::kLegibleSize * z),
                              markWidth, 0);
        // The association number from the middle to the dates, which share
        // its height: a number whole, the caption giving way to it.
        reports::PrintCaptionAndValue(
            t, lp.usableWidth() / 2, mx / 2, QStringLiteral("מספר עמותה: "),
            SettingText(QStringLiteral("מספר_עמותה")),
            dateStart - lp.usableWidth() / 2 - reports::kHeadClear * z, reports::kLegibleSize * z);
        t.setFontSize(10 * z);
        t.setFontBold(false);
        PrintAt(t, dateStart, mx / 4, date);

        // The title: the report's name large, the period small in two lines near
        // the far edge. They follow the row height, but keep above the
        // column heads and their rules: a taller row places them as the
        // tallest row that keeps them there.
        const TitleParts title = CutTitle(spec.title ? *spec.title : rep.תיאור_דוח->text(),
                                          spec.part1End, spec.startMark, spec.endMark);
        t.setFontName(font);
        t.setFontSize(16 * z);
        t.setFontBold(true);
        const double titleHeight = t.TextHeight();
        t.setFontSize(10 * z);
        t.setFontBold(false);
        const double periodHeight = t.TextHeight();
        // The lowest point the title may reach. The name starts at 1.2 head rows and the period's
        // second line at 2, so each limit is the room left after the text's height, divided by
        // that factor. With foot 1000, heights 400 and 240 and rows of 600, the limits are 500 and
        // 380: 380 is used, and the second line ends at 760 + 240 = 1000. Zero is the floor when
        // the text is taller than the room.
        const double foot = headTop - reports::RuleClear(5, z);
        const double headRow =
            std::max(0.0, std::min({rowH, (foot - titleHeight) / 1.2, (foot - periodHeight) / 2}));
        t.setFontSize(16 * z);
        t.setFontBold(true);
        t.setForeColor(kNavy);
        PrintAt(t, mx, 1.2 * headRow, title.part1);
        t.setFontSize(10 * z);
        t.setFontBold(false);
        PrintAt(t, W - 4 * mx, 1.25 * headRow, title.part2);
        PrintAt(t, W - 4 * mx, 2 * headRow, title.part3);
    }

    t.setDrawWidth(5);
    t.Line(0, my, W, my, kNavy);
    // Back to thin lines, or the column rules would come out as thick as the head rule.
    t.setDrawWidth(1);

    // Columns: a rule 50 twips before each column's start, and its caption.
    QVector<double> xs;
    // Starts are counted from the margin and already zoomed; each use adds mx.
    double x = 0;
    for (const MoneyColumn& c : spec.columns) {
        xs << x;
        x += c.width * z;
    }
    t.setFontName(font);
    t.setFontSize(spec.captionSize * z);
    t.setFontBold(spec.captionBold);
    t.setFontItalic(false);
    t.setForeColor(spec.captionColor);
    for (int k = 0; k < spec.columns.size(); ++k) {
        const double rx = lp.edgeX(t, mx + xs[k] - 50);
        t.Line(rx, headTop, rx, H - my, kBlack);
        t.setForeColor(spec.captionColor);
        // A caption prints whole within its column's cells, smaller where
        // the column is narrow.
        PrintWhole(t, mx + xs[k], headTop, spec.columns[k].caption,
                   std::max(0.0, spec.columns[k].width * z - 100), reports::kLegibleSize * z);
    }

    // Rows of the page.
    const int first = (page - 1) * rows;
    // A page that holds only the closing block starts at or past the last record, so nothing is
    // read for it: 40 records at 20 a page put page 3 at 40. A last page that is not full asks
    // only for the records left.
    const QVector<QSqlRecord> read = spec.readPage && first < n
                                         ? spec.readPage(first, std::min(rows, n - first))
                                         : QVector<QSqlRecord>();
    const QVector<QSqlRecord>& data = spec.readPage ? read : spec.rows;
    // Rows read by page start at index 0 with the page's first record, while the full list is
    // indexed from the report's first.
    const int base = spec.readPage ? first : 0;
    int drawn = 0;
    // The last condition stops the loop when fewer records arrive than were counted, so the rest
    // of the page stays empty.
    for (int i = 1; i <= rows && first + i - 1 < n && first + i - 1 - base < data.size(); ++i) {
        const QSqlRecord& r = data[first + i - 1 - base];
        drawn = i;
        // When the last row is marked as the total, only its position counts and the spec's own
        // test is not asked.
        const bool total = spec.lastRowIsTotal ? first + i == n : spec.isTotal && spec.isTotal(r);
        const bool emphasis = total && spec.totalEmphasis;
        // Set anew for each row, so an emphasised total does not enlarge the rows after it.
        t.setFontSize((emphasis ? 1.2 : 1.0) * b * z);
        t.setFontBold(emphasis);
        t.setFontItalic(false);
        const double y = my + i * rowH;
        t.setForeColor(kBlack);
        if (spec.rowNumbers && !spec.columns.isEmpty()) {
            // The row's size is kept and put back, so the cells after the number keep the size
            // chosen above, enlarged or not.
            const double kept = t.FontSize();
            t.setFontSize(7);
            PrintAt(t, 0, y,
                    reports::FitText(t, QString::number(first + i), spec.columns[0].width * z));
            t.setFontSize(kept);
        }
        const QStringList cells = spec.cells ? spec.cells(r, total) : QStringList();
        // A cell ends 50 twips short of the next column's rule, as it starts
        // 50 twips after its own. Amounts, dates, numbers and marks print
        // whole, smaller where needed; other texts are cut.
        for (int k = 0; k < spec.columns.size() && k < cells.size(); ++k) {
            // Example: a column of 1000 at zoom 0.5 leaves 500 - 100 = 400. A column narrower than
            // 100 gives 0 and not a negative width.
            const double room = std::max(0.0, spec.columns[k].width * z - 100);
            if (spec.moneyColumns.contains(k) || spec.wholeColumns.contains(k) ||
                reports::MarksAlone(cells[k]))
                PrintWhole(t, mx + xs[k], y, cells[k], room, reports::kLegibleSize * z);
            else
                reports::PrintCell(t, mx + xs[k], y, cells[k], room, reports::kLegibleSize * z);
        }
        t.Line(0, y, W, y, kBlack);
    }
    if (closing && page == N) {
        // The starts and widths handed over are already zoomed, while the body size is not, so the
        // closing function must multiply that by z itself. It must also add mx to the starts.
        MoneyPageGeometry g;
        g.z = z;
        g.W = W;
        g.H = H;
        g.mx = mx;
        g.my = my;
        g.rowH = rowH;
        g.rows = rows;
        g.x = xs;
        for (const MoneyColumn& c : spec.columns)
            g.widths << c.width * z;
        g.font = font;
        g.bodySize = b;
        t.setFontName(font);
        t.setFontItalic(false);
        t.setForeColor(kBlack);
        // Receives the number of rows drawn, 0 on a page of its own, to know where to begin. Size
        // and weight are left as the last section set them, so it must set its own.
        spec.closing(t, g, drawn);
        t.setDrawWidth(1);
    }

    // Foot.
    t.setFontName(kDavid);
    t.setDrawWidth(5);
    t.Line(0, H - my, W, H - my, kNavy);
    t.setDrawWidth(1);
    t.setFontSize(10 * z);
    t.setFontBold(false);
    t.setForeColor(kBlack);
    PrintAt(t, mx, H - my + mx / 6, ListPage::pageLine(page, N, 27));
    PrintAt(t, mx, H - my + mx / 1.4, reports::FittedCreditLine(t, W - 2 * mx));
    if (page > 1) PrintAt(t, mx, H - mx, QStringLiteral("<<<<<"));
    if (page < N) {
        const QString later = QStringLiteral(">>>>>");
        PrintAt(t, W - 3 * mx - t.TextWidth(later), H - mx, later);
    }
    rep.SetPageButtons(page, N);
    return N;
}

} // namespace tovel::finance
