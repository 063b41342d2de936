// The monthly calendar sheet: one Hebrew month on a landscape page, Saturday
// in the leftmost column.
#include "calendar/luh.h"
#include "calwindow/calprint.h"
#include "calwindow/calreports.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "db/placeclock.h"
#include "db/settings.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <cmath>

namespace tovel::calwindow {

using namespace tovel::reports;

namespace {
// An outline box and its white fill, 15 units inside it.
void cellBox(DrawTarget& t, double x1, double y1, double x2, double y2) {
    t.Box(x1, y1, x2, y2, kBlack);
    t.Box(x1 + 15, y1 + 15, x2 - 15, y2 - 15, kWhite, true);
}
} // namespace

// Draws the whole month on one page. It moves a LUH back to the first of the month, derives the
// cell sizes from the page, draws the empty boxes, and then walks the days forward while printing
// into them. Text is placed by its left edge, so right-aligned text is measured first and its
// width subtracted.
int ReMon(report& rep, DrawTarget& t, int page) {
    rep.SetPageButtons(page, 1);
    t.setRightToLeft(false);
    const double z = rep.ZoomFactor();
    const double Wp = rep.Printer().ScaleWidth() * z;
    const double Hp = rep.Printer().ScaleHeight() * z;
    const QString date = ReportDate(rep.תיאור_דוח->text());
    // Without a usable date the page shows the notice instead of the calendar.
    if (date.isEmpty()) return DateNotice(rep, t, page, rep.תיאור_דוח->text());

    QSqlDatabase db = DbMain();
    LUH luh;
    SetSheetDay(luh, date);
    // The row count, the titles and the day loop below all start from day 1 of the month, so this
    // walk back has to come first.
    while (luh.DATyom() != 1) {
        luh.m_yom();
        luh.heb_swp_laz();
    }
    const int length = LUH::maxYom(luh.DATshna(), luh.DAThodsh(), LUH::GetSimn2(luh.DATshna()));
    // A sixth row is needed just when 30 days start on a Saturday: 6 blanks and 30 days make 36
    // cells. With 29 days, or a Friday start, 35 cells are enough.
    const int N = length == 30 && luh.DayOfWeek() == 7 ? 6 : 5;

    t.setFillColor(kBlack);
    t.setDrawWidth(1);
    const double W = t.ScaleWidth(), H = t.ScaleHeight();
    const double m = 350;
    const double g = (W + H) / 700;
    // Seven columns and eight gaps fill the width between the margins.
    const double cw = (W - 2 * m - 8 * g) / 7;
    // The height is divided for six rows whatever N is, so cells have one size in short and long
    // months. With N = 6 the frame height GH comes to exactly H - 2 * m; with N = 5 it is shorter
    // by one cell and one gap.
    const double ch = (H - 2 * m - 9 * g) / 6.5;
    const double GW = 8 * g + 7 * cw;
    const double GH = (N + 3) * g + (N + 0.5) * ch;
    const auto x1 = [&](int c) { return m + g + c * (g + cw); };
    const auto x2 = [&](int c) { return x1(c) + cw; };
    // The day rows start below the title band and the weekday row, each ch / 4 high, and the three
    // gaps around them.
    const auto y1 = [&](int r) { return m + 3 * g + ch / 2 + r * (g + ch); };
    const double L = ch / 8;

    // Frame.
    t.Box(m, m, m + GW, m + GH, kBlack);
    cellBox(t, m + g, m + g, m + GW - g, m + g + ch / 4);
    for (int c = 0; c <= 6; ++c)
        cellBox(t, x1(c), m + 2 * g + ch / 4, x2(c), m + 2 * g + ch / 2);
    for (int r = 0; r < N; ++r)
        for (int c = 0; c <= 6; ++c)
            cellBox(t, x1(c), y1(r), x2(c), y1(r) + ch);

    // Head line.
    QString name;
    // Without a settings row the name stays empty and the heading is printed without it.
    if (HasSettingsRow(db))
        name = NoNull(SettingValue(db, QStringLiteral("שם_בית_כנסת"))).toString();
    const QString head = QStringLiteral("בס\"ד     בית הכנסת ") + name;
    t.setFontName(QStringLiteral("David"));
    t.setForeColor(kBlack);
    t.setFontItalic(false);
    t.setFontSize(14 * z);
    t.setFontBold(true);
    // A long name keeps inside the frame's width: smaller, or cut with its
    // mark.
    const QString shown = ShrinkOrCut(t, head, Wp - 3 * m, kLegibleSize * z);
    PrintAt(t, Wp - 2 * m - t.TextWidth(shown), 0, shown);
    t.setFontSize(14 * z);

    // Title band.
    const QString place = PlaceDisplayName(static_cast<int>(luh.city()));
    t.setFontSize(12 * z);
    const QString right =
        (FromStd(LUH::חודש_עברי(LUH::get_adr(luh.DATshna()), luh.DAThodsh())) + QChar(' ') +
         FromStd(LUH::geTrgom(luh.DATshna())) + QStringLiteral("      ") +
         FromStd(luh.מולד_החודש()) + QStringLiteral(" ב") + place)
            .trimmed() +
        QStringLiteral(" בשעון ") + ClockName(luh.Clock());
    // luh still stands on the first of the Hebrew month, so the civil month and year are those of
    // that day, even if the sheet runs into the next civil month.
    const QString left =
        (FromStd(LUH::חודש_לועזי(luh.DATmon(), true)) + QChar(' ') + QString::number(luh.DATyer()))
            .trimmed();
    // Both titles share this height, which centres the right-hand one in its band.
    const double bandY = m + g + (ch / 4 - t.TextHeight(right)) / 2;
    PrintAt(t, m + GW - 2 * g - t.TextWidth(right), bandY, right);
    PrintAt(t, m + 2 * g, bandY, left);

    // Weekday row.
    for (int c = 0; c <= 6; ++c) {
        // Column 0 is day 7, Saturday, and column 6 is day 1.
        const int d = 7 - c;
        const QString eng = FromStd(LUH::יום_עברי(d, false)).left(3).trimmed();
        const QString heb = FromStd(LUH::יום_עברי(d, true)).trimmed();
        const double y = m + 2 * g + ch / 4 + (ch / 4 - t.TextHeight(heb)) / 2;
        PrintAt(t, x1(c) + g, y, eng);
        PrintAt(t, x2(c) - 2 * g - t.TextWidth(heb), y, heb);
    }

    // Day cells.
    const int month = luh.DAThodsh();
    t.setFontSize(10 * z);
    t.setFontBold(false);
    const double h = t.TextHeight(QStringLiteral("abc123"));
    // Centres a text line in its eighth of the cell: L = 200 and h = 170.4 give 29.6, rounded to
    // 30, so 15. The result turns negative when the text is taller than the line.
    const double half = std::floor(std::nearbyint(L - h) / 2);
    for (int r = 0; r < N; ++r)
        for (int k = 0; k <= 6; ++k) {
            // Weekdays run from right to left, so k = 0 lands in the rightmost column.
            const int c = 6 - k;
            luh.setDATswp(false);
            // A skipped cell does not advance the date. If the month starts on day 4, k = 0 to 2
            // stay blank and k = 3 prints the first. Once the month has changed, the remaining
            // cells are skipped as well.
            if (luh.DAThodsh() != month || (r == 0 && luh.DayOfWeek() > k + 1)) continue;
            const double t0 = y1(r) + 2 * g + half;
            const int wd = luh.DayOfWeek();
            const QString rights[7] = {
                FromStd(LUH::geTrgom(luh.DATyom())),
                FromStd(luh.Events(10)),
                FromStd(luh.Events(11)),
                wd == 7 ? QStringLiteral("פ' ") + FromStd(luh.Affair()) : FromStd(luh.Events(12)),
                FromStd(luh.TimeTitles(2)),
                FromStd(luh.TimeTitles(9)),
                wd == 6   ? FromStd(luh.TimeTitles(10))
                : wd == 7 ? FromStd(luh.TimeTitles(11))
                          : QString(),
            };
            const QString civil =
                luh.DATdey() == 1 ? FromStd(luh.תאריך_לועזי(true)) : QString::number(luh.DATdey());
            // The texts at the cell's left: the civil date on the first line,
            // the times on lines 5 to 7.
            QString lefts[7];
            lefts[0] = civil;
            lefts[4] = FromStd(luh.Times(2)).trimmed();
            lefts[5] = FromStd(luh.Times(9)).trimmed();
            // Uses the same indexes, 10 and 11, as the titles in rights[6], so title and time stay
            // paired.
            if (wd == 6 || wd == 7) lefts[6] = FromStd(luh.Times(wd == 6 ? 10 : 11)).trimmed();
            for (int n = 0; n < 7; ++n) {
                // The text at the right keeps inside the cell and clear of
                // what stands at its left.
                double room = (x2(c) - 2 * g) - (x1(c) + g);
                // The left text is measured first, and what it occupies plus one gap is taken from
                // the room for the right text.
                if (!lefts[n].isEmpty()) room -= t.TextWidth(lefts[n]) + g;
                const QString text = FitText(t, rights[n].trimmed(), room);
                PrintAt(t, x2(c) - 2 * g - t.TextWidth(text), t0 + n * L, text);
            }
            for (int n : {0, 4, 5, 6})
                if (!lefts[n].isEmpty()) PrintAt(t, x1(c) + g, t0 + n * L, lefts[n]);
            // The date advances just after a printed cell. The flag set here is cleared at the
            // start of the next turn, before the date is read.
            luh.P_yom();
            luh.setDATswp(true);
        }

    // Foot.
    t.setFontSize(10 * z);
    // The line is fitted to slightly less than the page width, then centred by its measured width.
    const QString foot = FittedCreditLine(
        t, Wp - Wp / 15, QStringLiteral("       שאלות וספקות יש לברר ברבנות המוסמכת המקומית"));
    PrintAt(t, (Wp - t.TextWidth(foot)) / 2, Hp - Hp / 17 + 0.7 * (Wp / 30), foot);
    return 1;
}

} // namespace tovel::calwindow
