#include "honours/honourslist.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/vbvalue.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "honours/annualreports.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/report.h"
#include "reports/engine/wholetext.h"

#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>
#include <algorithm>

namespace tovel::honours {

using reports::DrawTarget;
using reports::kBlack;
using reports::kNavy;
using reports::ListColumn;
using reports::ListPage;
using reports::ListPageOptions;
using reports::report;

namespace {

const QString kHonoursTitle = QStringLiteral("עליות וכיבודים");
const QString kRolesTitle = QStringLiteral("תפקידים נוספים");
// The main window's logo box, whose size the logo is painted in.
constexpr double kLogoSide = 855;

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// A stored amount as it stands: 180 prints "180", no separators.
QString bare(const QVariant& v) {
    if (v.isNull() || v.toString().isEmpty()) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();
}

void print(DrawTarget& t, double x, double y, const QString& s) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(s);
}

} // namespace

const QVector<ListColumn>& HonoursReportColumns() {
    static const QVector<ListColumn> columns = {
        {QStringLiteral("מס' חבר"), 750, 0},    {QStringLiteral("שם"), 1900, 750},
        {QStringLiteral("שנה"), 1000, 2650},    {QStringLiteral("פרשה"), 2000, 3650},
        {QStringLiteral("עליה"), 2000, 5650},   {QStringLiteral("הערה"), 2600, 7650},
        {QStringLiteral("תרומה"), 2000, 10250},
    };
    return columns;
}

int דוח_עליות(report& rep, DrawTarget& t, int page) {
    const int records = StartHonoursPage(rep, page);
    ListPageOptions o = HonoursPageOptions();
    o.captionColor = kNavy;
    o.rowNumberSize = 7;
    o.scaleSeparatorGap = false;
    const ListPage lp(rep, records, o);
    if (lp.pageCount() == 0) return 0;
    rep.SetPageButtons(page, lp.pageCount());
    // The seven columns are wider than a portrait page's text: they keep
    // to it, narrower in proportion, so that the donation's last digit
    // stays on the paper.
    const QVector<ListColumn> columns = lp.withinWidth(HonoursReportColumns());
    lp.drawFrame(t, page, columns);

    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT IDחבר, שם, שנה, פרשה, Ups, הערה, סכום FROM temp.TBtmp "
                             "ORDER BY rowid LIMIT ? OFFSET ?"));
    q.addBindValue(lp.rowsPerPage());
    q.addBindValue(lp.firstRecord(page) - 1);
    if (!q.exec()) return lp.pageCount();
    int number = lp.firstRecord(page);
    for (int i = 1; q.next(); ++i, ++number) {
        const QStringList cells = {
            QString::number(ValNoNull(q.value(0)), 'g', 15),
            text(q.value(1)),
            text(q.value(2)),
            text(q.value(3)),
            text(q.value(4)),
            text(q.value(5)),
            bare(q.value(6)),
        };
        lp.drawRow(t, i, columns, cells, number);
    }
    return lp.pageCount();
}

SoldRows HonoursSoldRows(const QString& yearAndPortion, bool showSums) {
    SoldRows out;
    const int colon = yearAndPortion.indexOf(u':');
    const QString year = colon < 0 ? yearAndPortion : yearAndPortion.left(colon);
    const QString portion = colon < 0 ? QString() : yearAndPortion.mid(colon + 1);
    QSqlQuery q(DbMain());
    // The pledge of an honour is the donation line it links to, whoever's
    // line it is (an honour moved to another member leaves it with his).
    q.prepare(QStringLiteral(
        "SELECT a.עליה, a.IDחבר, t.ID, t.סכום FROM TBaliot a LEFT JOIN TBteromot t ON t.ID = "
        "a.IDתרומה AND a.IDתרומה <> 0 AND t.type = 1 WHERE a.שנה = ? AND a.פרשה = ? ORDER BY "
        "a.עליהID, a.ID"));
    q.addBindValue(year);
    q.addBindValue(portion);
    const QString money = MoneyFrmt();
    if (q.exec())
        while (q.next()) {
            SoldLine row;
            row.first = text(q.value(0));
            row.second = HaverName(q.value(1), QStringLiteral("משפחה&פרטי&פרטי1&זל")).toString();
            if (showSums && !q.value(2).isNull())
                row.third = FormatNumber(ValNoNull(q.value(3)), money);
            out.rows << row;
        }
    out.honours = out.rows.size();
    q.prepare(QStringLiteral("SELECT תפקיד, שם_חבר FROM TBmecirot WHERE שנה = ? AND פרשה = ? AND "
                             "(length(ifnull(תפקיד, '')) > 0 OR length(ifnull(שם_חבר, '')) > 0) "
                             "ORDER BY ID"));
    q.addBindValue(year);
    q.addBindValue(portion);
    if (q.exec())
        while (q.next()) {
            SoldLine row;
            row.first = text(q.value(0));
            row.second = text(q.value(1));
            out.rows << row;
        }
    return out;
}

QVector<QVector<SoldLine>> LayOutSold(const SoldRows& rows, double top, double bottom, double rh) {
    QVector<QVector<SoldLine>> pages(1);
    double y = top;
    int onPage = 0; // rows on the current page
    auto title = [&](const QString& name) {
        SoldLine l;
        l.title = true;
        l.first = name;
        l.y = y;
        pages.last() << l;
    };
    auto newPage = [&] {
        pages.append(QVector<SoldLine>());
        y = top;
        onPage = 0;
    };
    // Rows of one section from `from` to `to`, each page it runs onto
    // opening with the section's title again.
    auto section = [&](const QString& name, int from, int to) {
        if (from >= to) return;
        y += 2 * rh;
        for (int i = from; i < to; ++i) {
            if (y + rh > bottom && onPage > 0) {
                newPage();
                title(name);
                y += 2 * rh;
            }
            SoldLine l = rows.rows[i];
            l.y = y;
            pages.last() << l;
            ++onPage;
            y += rh;
        }
    };
    title(kHonoursTitle);
    section(kHonoursTitle, 0, rows.honours);
    y += rh;
    const bool roles = rows.rows.size() > rows.honours;
    // The second title goes to the next page when it, or it with its first
    // row, would reach the foot.
    if (onPage > 0 && (y + rh > bottom || (roles && y + 3 * rh > bottom))) newPage();
    title(kRolesTitle);
    section(kRolesTitle, rows.honours, int(rows.rows.size()));
    return pages;
}

int דוח_מכירות(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const bool hideSums =
        ValNoNull(SettingValue(DbMain(), QStringLiteral("show_scum_bmcirot"))) != 0;
    const QString parameters = rep.תיאור_דוח->text();
    const SoldRows rows = HonoursSoldRows(parameters, !hideSums);
    if (rows.rows.isEmpty()) return 0;

    // The row height: "A" at 16 points on the printer, times the zoom once.
    const double z = rep.ZoomFactor();
    reports::PrinterTarget& printer = rep.Printer();
    const QString savedName = printer.FontName();
    const double savedSize = printer.FontSize();
    const bool savedBold = printer.FontBold(), savedItalic = printer.FontItalic();
    const reports::PrintSettings props = rep.PrintProps();
    const QString font = props.fontName.isEmpty() ? QStringLiteral("David") : props.fontName;
    const double base = props.fontSize >= 1 ? props.fontSize : 1;
    printer.setFontName(font);
    printer.setFontSize(16);
    printer.setFontBold(false);
    printer.setFontItalic(false);
    const double rh = printer.TextHeight(QStringLiteral("A")) * z;
    printer.setFontName(savedName);
    printer.setFontSize(savedSize);
    printer.setFontBold(savedBold);
    printer.setFontItalic(savedItalic);

    const double W = printer.ScaleWidth() * z, H = printer.ScaleHeight() * z;
    const double mx = W / 30, my = H / 17;
    const QVector<QVector<SoldLine>> pages = LayOutSold(rows, my + 1.5 * rh, H - my, rh);
    const int n = int(pages.size());

    ListPageOptions o = HonoursPageOptions();
    o.dateLineEndMargins = 2;
    o.subtitleText = QString();
    o.ruleColor = kBlack;
    o.pageMarks = false;
    o.pageCount = n;
    const ListPage lp(rep, n, o);
    rep.SetPageButtons(page, n);
    lp.drawFrame(t, page, {});

    QImage logo;
    const QVariant stored = SettingValue(DbMain(), QStringLiteral("לוגו"));
    if (!stored.isNull() && logo.loadFromData(stored.toByteArray())) {
        // The logo keeps to the corner: where the date line reaches into it
        // (its start on a right-to-left page), it is smaller, clear of it.
        double side = kLogoSide;
        const QRectF date = lp.dateLineBox(t);
        if (date.top() < side && date.left() < side) side = std::max(0.0, date.left() - 30 * z);
        if (side > 0) t.PaintPicture(logo, 0, 0, side, side);
    }

    const int colon = parameters.indexOf(u':');
    const QString year = colon < 0 ? parameters : parameters.left(colon);
    const QString portion = colon < 0 ? QString() : parameters.mid(colon + 1);
    t.setForeColor(kBlack);
    t.setFontName(font);
    t.setFontSize(16 * z);
    t.setFontBold(true);
    t.setFontItalic(false);
    print(t, my, my - 1.5 * rh,
          QStringLiteral("עליות כיבודים ותפקידים ל - ") + portion + QStringLiteral(" לשנת ") +
              year);

    if (page < 1 || page > n) return n;
    for (const SoldLine& l : pages[page - 1]) {
        t.setForeColor(kBlack);
        t.setFontName(font);
        t.setFontItalic(false);
        // A line is one row of 16 points high: a larger size would print
        // over the next row.
        if (l.title) {
            t.setFontSize(std::min(base * 1.5, 16.0) * z);
            t.setFontBold(true);
            // The 150 twips stay 150 at every zoom.
            print(t, 2 * mx - 150, l.y, l.first);
            continue;
        }
        t.setFontSize(std::min(base, 16.0) * z);
        t.setFontBold(false);
        // Each text keeps half a margin short of the next one's start (a
        // name without a sum beside it, of the far margin): a long one
        // prints smaller, and below the legible size is cut with a mark.
        const double gap = mx / 2, legible = reports::kLegibleSize * z;
        const double second = W / 2 - 5 * mx, third = W / 2 + 5 * mx;
        if (!l.first.isEmpty())
            reports::PrintShrunk(t, 1.5 * mx, l.y, l.first, second - 1.5 * mx - gap, legible);
        if (!l.second.isEmpty())
            reports::PrintShrunk(t, second, l.y, l.second,
                                 (l.third.isEmpty() ? W - mx : third - gap) - second, legible);
        if (!l.third.isEmpty())
            reports::PrintShrunk(t, third, l.y, l.third, W - mx - third, legible);
    }
    return n;
}

} // namespace tovel::honours
