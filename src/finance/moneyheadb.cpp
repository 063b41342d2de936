#include "finance/moneyheadb.h"

#include "finance/moneypage.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/listpage.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>

namespace tovel::finance {

namespace {
const QString kDavid = QStringLiteral("David");

void PrintAt(reports::DrawTarget& t, double x, double y, const QString& text) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(text);
}
} // namespace

void DrawMoneyHeadB(reports::report& rep, reports::DrawTarget& t, const reports::ListPage& lp,
                    const MoneyPageSpec& spec) {
    const double z = lp.zoom(), mx = lp.mx(), UW = lp.usableWidth();

    // The start mark stands one twip in from the corner at any zoom and takes
    // the target's current colour.
    t.setFontName(kDavid);
    t.setFontSize(12 * z);
    t.setFontBold(false);
    t.setFontItalic(false);
    const QString mark = QStringLiteral("בס\"ד   ");
    PrintAt(t, 1, 1, mark);
    const double markEnd = 1 + t.TextWidth(mark.trimmed());

    const QString date = reports::HebDatToday() + QStringLiteral("  ") + reports::TodayDashed();
    t.setFontSize(10 * z);
    const double dateStart = UW - t.TextWidth(date);
    PrintAt(t, dateStart, mx / 2, date);

    // A long name keeps clear of the mark and the dates: smaller, on two
    // lines or cut.
    t.setFontSize(16 * z);
    t.setFontBold(true);
    t.setForeColor(reports::kBlack);
    reports::PrintHeadTitle(t, reports::SynTitle(), 0, UW / 2, markEnd, dateStart,
                            reports::kHeadClear * z, 0, reports::kLegibleSize * z);

    const QString title = rep.תיאור_דוח->text();
    t.setFontName(lp.bodyFont());
    t.setFontSize(12 * z);
    t.setFontBold(true);
    t.setFontItalic(false);
    t.setForeColor(spec.titleColor);
    PrintAt(t, (UW - t.TextWidth(title)) / 2, mx, title);

    if (!spec.headLine.isEmpty()) {
        t.setForeColor(reports::kBlack);
        PrintAt(t, (UW - t.TextWidth(spec.headLine)) / 2, 1.6 * mx, spec.headLine);
    }
}

} // namespace tovel::finance
