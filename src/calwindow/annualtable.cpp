// The annual table of one time of day: a column per Hebrew month, a row per
// day of the month, from the scratch table the diary fills.
#include "calwindow/calprint.h"
#include "calwindow/calreports.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tovel::calwindow {

using namespace tovel::reports;

int דוח_זמן_שנתי(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    QVector<QStringList> rows;
    QSqlQuery query(DbMain());
    if (query.exec(QStringLiteral("SELECT * FROM TBtmp ORDER BY rowid"))) {
        while (query.next()) {
            QStringList r;
            r << NoNull(query, QStringLiteral("יום")).toString();
            for (int m = 1; m <= 13; ++m)
                r << NoNull(query, QStringLiteral("חודש%1").arg(m)).toString();
            rows.append(r);
        }
    }
    if (rows.isEmpty()) return 0;

    const double z = rep.ZoomFactor();
    PrinterTarget& printer = rep.Printer();
    const double W = printer.ScaleWidth() * z, H = printer.ScaleHeight() * z;
    const double mx = W / 30, my = H / 12;
    const double iw = W - 2 * mx, ih = H - 2 * my;
    const PrintSettings props = rep.PrintProps();
    printer.setFontName(props.fontName);
    printer.setFontSize(props.fontSize * z);
    printer.setFontBold(false);
    printer.setFontItalic(false);
    const double th = 1.1 * printer.TextHeight(QStringLiteral("א"));
    // The pages follow the 30 day rows (the month names' row heads every page).
    const int dayRows = std::min<int>(30, static_cast<int>(rows.size()) - 1);
    const int q = std::max(1, static_cast<int>(std::floor(ih / th)) - 1);
    const int pages = std::max(1, (dayRows + q - 1) / q);
    page = std::clamp(page, 1, pages);
    rep.SetPageButtons(page, pages);
    const double r = ih / 31;

    const bool hebrew = GetLang(-1) == 0;
    t.setRightToLeft(hebrew);
    const auto o = [&](int c) { return c == 1 ? 0.0 : 500 * z + (c - 2) * 1150 * z; };
    const auto X = [&](int c) { return hebrew ? W - o(c) - mx + 50 : o(c) + mx - 50; };
    const double width[2] = {500 * z, 1150 * z};

    t.setFontName(QStringLiteral("David"));
    t.setForeColor(kBlack);
    t.setFontSize(12 * z);
    t.setFontBold(false);
    t.setFontItalic(false);
    const QString mark = QStringLiteral("בס\"ד   ");
    PrintAt(t, 0, 0, mark);
    const double markEnd = t.TextWidth(mark.trimmed());
    const QString today = HebDatToday() + QStringLiteral("  ") + TodayDashed();
    t.setFontSize(10 * z);
    const double dateStart = iw - t.TextWidth(today);
    PrintAt(t, dateStart, mx / 4, today);
    // A long name keeps clear of the mark, the date and the subtitle under
    // it: smaller, on two lines or cut.
    t.setFontSize(16 * z);
    t.setFontBold(true);
    PrintHeadTitle(t, SynTitle(), 0, iw / 2, markEnd, dateStart, kHeadClear * z, mx / 2,
                   kLegibleSize * z);
    const QString subtitle = rep.תיאור_דוח->text();
    t.setFontName(props.fontName);
    t.setFontSize(12 * z);
    t.setFontItalic(true);
    t.setForeColor(kNavy);
    PrintAt(t, (iw - t.TextWidth(subtitle)) / 2, mx / 2, subtitle);

    t.setDrawWidth(5);
    t.Line(0, my, W, my, kNavy);
    t.setDrawWidth(1);

    // Column boundaries and heads.
    t.setFontSize(10 * z);
    t.setFontBold(true);
    for (int c = 1; c <= 14; ++c) {
        t.Line(X(c), my - r, X(c), H - my, kBlack);
        const QString head = c == 1 ? QStringLiteral("יום") : rows[0].value(c - 1);
        PrintAt(t, o(c) + mx, my - r, head);
    }

    // Day rows of this page, in the report's size or smaller where a row of
    // it would be taller than the rows the rules draw (down to the legible
    // size).
    t.setForeColor(kBlack);
    double rowSize = props.fontSize * z;
    t.setFontSize(rowSize);
    t.setFontBold(false);
    while (rowSize * 0.95 >= kLegibleSize * z && 1.1 * t.TextHeight(QStringLiteral("א")) > r) {
        rowSize *= 0.95;
        t.setFontSize(rowSize);
    }
    t.setFontBold(false);
    t.setFontItalic(false);
    const int from = (page - 1) * q + 1;
    for (int k = 1; k <= q; ++k) {
        const int day = from + k - 1;
        if (day > dayRows) break;
        const QStringList& row = rows[day];
        const double y = (k - 0.5) * r + my;
        for (int c = 1; c <= 14; ++c) {
            QString cell;
            bool bold = false;
            if (c == 1) {
                cell = row.value(0);
            } else {
                const QString v = row.value(c - 1);
                cell = QStringLiteral(" ") + v.left(5) + QStringLiteral("     ") + v.mid(5, 1) +
                       QStringLiteral(" ");
                bold = v.mid(5, 1) == QStringLiteral("ש");
            }
            t.setFontBold(bold);
            // A time prints whole, smaller where its column is narrow.
            const double size = t.FontSize();
            PrintAt(t, o(c) + mx, y, ShrinkOrCut(t, cell, width[c == 1 ? 0 : 1], kLegibleSize * z));
            t.setFontSize(size);
            t.setFontBold(false);
        }
        if (k >= 2) t.Line(0, y, W, y, kBlack);
    }

    t.setFontName(QStringLiteral("David"));
    t.setDrawWidth(5);
    t.Line(0, H - my, W, H - my, kNavy);
    t.setDrawWidth(1);
    t.setFontSize(10 * z);
    t.setFontBold(false);
    t.setForeColor(kBlack);
    PrintAt(t, mx, H - my + mx / 6,
            QStringLiteral("דף %1 מ %2 דפים").arg(page).arg(pages) + QString(27, QChar(' ')));
    PrintAt(t, mx, H - my + mx / 1.4, FittedCreditLine(t, W - 2 * mx));
    const QString advice = QStringLiteral("שאלות וספקות יש לברר ברבנות המוסמכת המקומית");
    PrintAt(t, W - t.TextWidth(advice) - 100 * z, H - mx, advice);
    return pages;
}

} // namespace tovel::calwindow
