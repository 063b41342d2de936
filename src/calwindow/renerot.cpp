// The candle-lighting year table: one row per Friday of a Hebrew year.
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

namespace tovel::calwindow {

using namespace tovel::reports;

// Fills the table from a LUH set to the first day of the year: finds the first Friday, then adds
// one row per week until the Hebrew year changes. Each row mixes two days, the Friday and the day
// after it, so the order of reads around P_yom matters. What the table held before is dropped, and
// the result is its new row count.
int טבלת_הדלקת_נרות(QVector<CandleRow>& table, int year) {
    table.clear();
    QSqlDatabase db = DbMain();
    LUH luh;
    luh.setDATshna(year);
    luh.setDAThodsh(1);
    luh.setDATyom(1);
    SetPlaceClock(luh, StoredPlaceClock(db));
    // The first Friday on or after 1 Tishrei.
    for (int i = 0; i < 7; ++i) {
        // Called before each weekday test. DayOfWeek counts Friday as 6, and seven tries cover
        // each day of the week once.
        luh.heb_swp_laz();
        if (luh.DayOfWeek() == 6) break;
        luh.P_yom();
    }
    // A Hebrew year has at most 385 days, which is 55 weeks, so 56 is only an upper bound. The
    // loop normally ends through the year tests below.
    for (int r = 0; r < 56; ++r) {
        luh.setDATswp(true);
        CandleRow row;
        row[1] = FromStd(LUH::geTrgom(luh.DATyom()));
        row[2] = FromStd(LUH::חודש_עברי(LUH::get_adr(luh.DATshna()), luh.DAThodsh()));
        // The molad text can be absent or present but empty; both leave the label out. ReNerot
        // looks for the word מברכים of this label to set the row in bold, so the two texts must
        // change together.
        const std::optional<std::string> mevarchim = luh.שבת_מברכים();
        row[3] =
            FromStd(luh.Affair()) + QStringLiteral("   ") +
            (mevarchim && !mevarchim->empty() ? QStringLiteral("שבת מברכים: ") + FromStd(*mevarchim)
                                              : QString());
        // Times(10) is read twice: here for the Friday, printed as candle lighting, and again
        // after P_yom for the next day, printed under ר"ת. Moving either read across P_yom would
        // swap the meaning of the columns.
        row[4] = FromStd(luh.Times(10));
        luh.P_yom();
        luh.setDATswp(true);
        row[5] = FromStd(luh.Times(11));
        row[6] = FromStd(luh.Times(10));
        row[0] = FromStd(luh.Times(9));
        table.append(row);
        // When the Friday is the last day of the year, P_yom has already entered the next one. The
        // row is kept, since its Friday belongs to the year, and the table ends.
        if (luh.DATshna() != year) break;
        bool end = false;
        // Six more days lead from the Sabbath to the next Friday. From 27 Elul the third step
        // gives 1 Tishrei (28, 29, 1), so the year changes and no further row is begun. A day
        // number that does not move also ends the table, which prevents repeated rows.
        for (int step = 0; step < 6 && !end; ++step) {
            const int before = luh.DATyom();
            luh.P_yom();
            if (luh.DATyom() == before) end = true;
            luh.heb_swp_laz();
            if (luh.DATshna() != year) end = true;
        }
        if (end) break;
    }
    return static_cast<int>(table.size());
}

// Draws the whole table on one page and returns 1, the page count. All sizes follow from the
// number of rows, so the table must be built before any measure is taken.
int ReNerot(report& rep, DrawTarget& t, int page) {
    rep.SetPageButtons(page, 1);
    t.setRightToLeft(false);
    QSqlDatabase db = DbMain();
    // The sunset column appears only when a settings row exists and its value is not zero. It adds
    // a fourth time column and widens the table from 0.85 to 0.9 of the page.
    const bool sunset =
        HasSettingsRow(db) && ValNoNull(SettingValue(db, QStringLiteral("shekiaBnrot"))) != 0;
    const int year = static_cast<int>(ValNoNull(QVariant(rep.תיאור_דוח->text())));
    const int place = Getמקום_שעון(db, 1).toInt();
    const int clock = Getמקום_שעון(db, 0).toInt();
    const QString title = QStringLiteral("הדלקת נרות לשנת ") + FromStd(LUH::geTrgom(year)) +
                          QStringLiteral("  ב") + PlaceDisplayName(place) +
                          QStringLiteral(" בשעון ") + ClockName(clock);
    QVector<CandleRow> table;
    // A year box that holds no positive number gives no rows; the frame, captions and titles are
    // still drawn.
    const int n = year > 0 ? טבלת_הדלקת_נרות(table, year) : 0;

    const double z = rep.ZoomFactor();
    const double W = t.ScaleWidth(), H = t.ScaleHeight();
    const double Wp = rep.Printer().ScaleWidth() * z, Hp = rep.Printer().ScaleHeight() * z;
    // The height is shared out as n + 8 rows of R = 7s. With 52 rows R is H/60, and the table ends
    // at 2.5R + 3s + 53.5R, about 0.94 of H, which leaves space for the foot line.
    const double s = H / (7.0 * (n + 8));
    const double R = 7 * s;
    const double TW = (sunset ? 0.9 : 0.85) * W;
    const double TH = 3 * s + (n + 1.5) * R;
    const double L = W / 2 - TW / 2;
    const double T = 2.5 * R;
    const double u = s / 40;
    // c0 to c3 are distances from the inner left edge, in steps of 750u, so c1 is also the width
    // of one time column. c4 and c5 are measured from the right.
    const double c1 = 750 * u, c2 = 1500 * u, c3 = 2250 * u, c0 = 3000 * u;
    const double c4 = 1000 * u, c5 = 400 * u;
    const double inner = L + s;           // inner left edge
    const double innerRight = L + TW - s; // inner right edge

    const PrintSettings props = ReportFont(rep, t);

    // Frame.
    t.Box(L, T, L + TW, T + TH, kBlack);
    t.Box(L + s, T + s, L + TW - s, T + TH - s, kBlack);
    // The 15 units of inset keep the white fill off the frame and rule lines.
    t.Box(L + s + 15, T + s + 15, L + TW - s - 15, T + s + 1.5 * R - 15, kWhite, true);

    t.setFontName(QStringLiteral("David"));
    t.setFontSize(12 * z);
    t.setFontBold(false);
    const QString mark = QStringLiteral("בס\"ד   ");
    // Measured in the regular font of 12 points, before the heading changes it. The same font is
    // set again before the mark is drawn, or it would not end at the page edge.
    const double markStart = W - t.TextWidth(mark);
    // A long name keeps clear of the mark and of the new moon's picture, on
    // either side alike: smaller, on two lines or cut.
    const double pictureEnd = W / 6 + 450 * z;
    t.setFontSize(16 * z);
    t.setFontBold(true);
    PrintHeadTitle(t, SynTitle(), 0, W / 2, pictureEnd, std::min(markStart, W - pictureEnd),
                   kHeadClear * z, 0, kLegibleSize * z);
    t.setFontSize(12 * z);
    t.setFontBold(false);
    PrintAt(t, markStart, 0, mark);
    t.setFontBold(true);
    PrintAt(t, (W - t.TextWidth(title)) / 2, T - 1.5 * t.TextHeight(title), title);
    t.PaintPicture(אור_חדש(), W / 6, 25 * z, 450 * z, 630 * z);

    // Captions.
    const double capY = T + 3 * s;
    const auto endAt = [&](double right, double y, const QString& text) {
        PrintAt(t, right - t.TextWidth(text), y, text);
    };
    endAt(innerRight, capY, QStringLiteral("יום שישי "));
    endAt(innerRight - c4, capY, QStringLiteral("פרשה "));
    // Without the sunset column, candle lighting takes its place at c3; the rows below make the
    // same choice.
    endAt(inner + (sunset ? c0 : c3), capY, QStringLiteral("הד\"נ "));
    if (sunset) endAt(inner + c3, capY, QStringLiteral("שקיעה "));
    endAt(inner + c2, capY, QStringLiteral("מוצ\"ש "));
    endAt(inner + c1, capY, QStringLiteral("ר\"ת "));

    // Rows. The portion (with a Shabbat Mevarchim molad) is cut to its own
    // column, so that it never covers the times.
    t.setFontName(QStringLiteral("David"));
    t.setFontSize(10 * z);
    t.setFontItalic(false);
    t.setForeColor(kBlack);
    const double portionRight = innerRight - c4;
    const double portionWidth = portionRight - (inner + (sunset ? c0 : c3)) - 2 * u * 40 / 7;
    const auto timeAt = [&](double edge, double y, const QString& text) {
        const double w = t.TextWidth(text);
        // A third of the free width goes to the right of the time and the rest to its left: a text
        // of 300 in a column of 750 leaves 450, so 150 on the right and 300 on the left.
        PrintAt(t, inner + edge - w - (c1 - w) / 3, y, text);
    };
    for (int i = 0; i < n; ++i) {
        const CandleRow& row = table[i];
        // The caption band takes 1.5 rows. For i = n this gives T + TH - s, so the last row ends
        // exactly on the inner frame.
        const double top = T + 2 * s + (1.5 + i) * R;
        t.setFontBold(false);
        const double h = t.TextHeight(QStringLiteral("א"));
        const double y = top + 15 + (R - h) / 2;
        t.Line(L + s, top, L + TW - s, top, kBlack);
        t.Box(L + s + 15, top + 15, L + TW - s - 15, top + R - 15, kWhite, true);
        // Set before the texts of the row are measured, since bold letters are wider and the
        // fitting uses the current font.
        t.setFontBold(row[3].contains(QStringLiteral("מברכים")));
        endAt(innerRight, y, row[1] + QChar(' '));
        {
            // The month ("אדר א") stays whole and short of the portion's
            // column rule, smaller where it would cross it.
            const double size = t.FontSize();
            const QString month = row[2] + QChar(' ');
            // With c4 = 25s and c5 = 10s this comes to about 13.7s, the space between the day's
            // column and the rule, less a small gap.
            const double room = (innerRight - c5) - (L + TW - c4) - 2 * u * 40 / 7;
            t.setFontSize(WholeFitSize(t, month, room));
            endAt(innerRight - c5, y, month);
            t.setFontSize(size);
        }
        endAt(portionRight, y, FitText(t, row[3].trimmed() + QChar(' '), portionWidth));
        timeAt(c2, y, row[5] + QStringLiteral("  "));
        timeAt(c1, y, row[6] + QStringLiteral("  "));
        if (sunset) {
            timeAt(c3, y, row[0] + QStringLiteral("  "));
            timeAt(c0, y, row[4] + QStringLiteral("  "));
        } else {
            timeAt(c3, y, row[4] + QStringLiteral("  "));
        }
    }
    t.setFontBold(false);

    // Column rules.
    for (double x : {L + TW - c4, inner + c3, inner + c2, inner + c1})
        t.Line(x, T + s, x, T + TH - s, kBlack);
    // Separates candle lighting from the portion; without the sunset column the rule at c3 does
    // this.
    if (sunset) t.Line(inner + c0, T + s, inner + c0, T + TH - s, kBlack);

    t.setFontName(QStringLiteral("David"));
    t.setFontSize(10 * z);
    // The foot is placed by the printer's page times the zoom, not by the target's own size as the
    // table is.
    const QString foot = FittedCreditLine(
        t, Wp - Wp / 15, QStringLiteral("       שאלות וספקות יש לברר ברבנות המוסמכת המקומית"));
    PrintAt(t, (Wp - t.TextWidth(foot)) / 2, Hp - Hp / 18, foot);
    return 1;
}

} // namespace tovel::calwindow
