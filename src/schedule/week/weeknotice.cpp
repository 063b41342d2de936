// The weekly notice: one page for one stored week.
#include "schedule/week/weekreports.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/vbvalue.h"
#include "db/settings.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/listpage.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"
#include "schedule/week/weektimes.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>

namespace tovel::week {
namespace {

std::function<QImage()>& logoProvider() {
    static std::function<QImage()> p;
    return p;
}

void text(reports::DrawTarget& t, double x, double y, const QString& s) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(s);
}

void font(reports::DrawTarget& t, const QString& name, double size, bool bold) {
    t.setFontName(name);
    t.setFontSize(size);
    t.setFontBold(bold);
    t.setFontItalic(false);
    t.setForeColor(reports::kBlack);
}

// One line of a column: a caption and the value printed on its line. A
// blank line has neither and is always taken; an item with `always` is
// taken even when empty.
struct Item {
    QString caption;
    QString value;
    bool blank = false;
    bool captionOnly = false;
};

// A fixed-caption item: printed only when its field is not empty.
void fixedItem(QVector<Item>& items, const QString& caption, const QString& value) {
    if (!value.isEmpty()) items.append({caption, value});
}
// An event item: printed when its text and time joined are not empty.
void eventItem(QVector<Item>& items, const QString& event, const QString& time) {
    if (!(event + time).isEmpty()) items.append({event, time});
}

// Both passes of a column, from y: captions small and regular, values at
// the body size in bold. The column ends at columnEnd (a start offset, like
// captionX and valueX). A value (a name, a time) keeps from valueX to the
// column's end and a caption (a role, an event) from captionX to the value
// that follows it, each a word's room short of what comes next: a name
// longer than its room starts earlier, into the room its caption leaves,
// then prints smaller and is then cut with the mark, a time
// prints whole, and the caption gives way to its value, cut with the mark
// in its own room. A caption without a value takes the column's width.
void column(reports::DrawTarget& t, const QVector<Item>& items, const QString& face, double F,
            double z, double y0, double L, double captionX, double valueX, double columnEnd) {
    const double floor = reports::kLegibleSize * z;
    font(t, face, F * z, true);
    const double gap = t.TextWidth(QStringLiteral("  "));
    double y = y0;
    // The captions are smaller than the values, though never under the
    // legible size.
    font(t, face, std::max(0.8 * F, reports::kLegibleSize) * z, false);
    // Where each caption's letters end: a value too long for its own room
    // starts as far before it as it needs, up to there.
    QVector<double> captionEnds;
    for (const Item& i : items) {
        double captionEnd = captionX;
        if (!i.blank) {
            const double end = i.captionOnly || i.value.isEmpty() ? columnEnd : valueX;
            const QString shown = reports::CutToWidth(t, i.caption, end - gap - captionX);
            text(t, captionX, y, shown);
            if (!shown.trimmed().isEmpty()) captionEnd += t.TextWidth(shown) + gap;
        }
        captionEnds << captionEnd;
        y += L;
    }
    y = y0;
    font(t, face, F * z, true);
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Item& i = items[k];
        if (!i.blank && !i.captionOnly) {
            // A name is cut only where the line has no more room for it.
            const double start =
                std::min(valueX, std::max(captionEnds[k], columnEnd - gap - t.TextWidth(i.value)));
            reports::PrintShrunk(t, start, y, i.value, columnEnd - gap - start, floor);
        }
        y += L;
    }
}

} // namespace

namespace {

// The notice's line step in its body font: 1.3 times the height of "א".
double lineStep(reports::DrawTarget& t) {
    return 1.3 * t.TextHeight(QStringLiteral("א"));
}

// The most lines the Sabbath column lists: six names, eight times, four
// events, the line of the new month and the two blank lines between.
constexpr int kSabbathLines = 21;

} // namespace

int NoticeLargestSize(const QString& fontName) {
    return reports::LargestFittingSize(fontName, [](reports::DrawTarget& page) {
        const double H = page.ScaleHeight(), T = H / 17, Y0 = 3 * H / 5;
        const double L = lineStep(page);
        page.setFontBold(true);
        const double h = page.TextHeight(QStringLiteral("א"));
        const double clear = reports::RuleClear(1, 1);
        // The Sabbath column from 3T down to the upper boxes' foot at Y0.
        const bool upper = 3 * T + (kSabbathLines - 1) * L + h <= Y0 - clear;
        // The times table: its heads two steps under the lower titles, two
        // steps under Y0, and its seven rows (a step more after the
        // second) above the lower boxes' foot.
        page.setFontSize(12);
        const bool lower =
            Y0 + 13 * L + page.TextHeight(QStringLiteral("א")) <= H - 1.5 * T - clear;
        return upper && lower;
    });
}

void setNoticeLogoProvider(std::function<QImage()> provider) {
    logoProvider() = std::move(provider);
}

int דוח_אירועי_השבוע(reports::report& rep, reports::DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const qint64 id = static_cast<qint64>(Val(rep.תיאור_דוח->text()));
    QSqlDatabase db = DbMain();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM TBeroeihashboa WHERE ID = ? ORDER BY rowid"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return 0;
    auto field = [&q](const QString& name) { return VbText(NoNull(q.value(name))); };

    const double z = rep.ZoomFactor();
    reports::DrawTarget& printer = rep.Printer();
    const double W = printer.ScaleWidth() * z;
    const double H = printer.ScaleHeight() * z;
    const double M = W / 30, T = H / 17, U = W - 2 * M, V = H - 2 * T;
    const QString face = rep.PrintProps().fontName;
    const double F = rep.PrintProps().fontSize;
    // The line step, measured on the printer in the body font.
    double L = 0;
    {
        const QString n = printer.FontName();
        const double s = printer.FontSize();
        const bool b = printer.FontBold(), i = printer.FontItalic();
        printer.setFontName(face);
        printer.setFontSize(F * z);
        printer.setFontBold(false);
        printer.setFontItalic(false);
        L = lineStep(printer);
        printer.setFontName(n);
        printer.setFontSize(s);
        printer.setFontBold(b);
        printer.setFontItalic(i);
    }
    if (L <= 0) L = 1;
    const double Y0 = 3 * H / 5, X0 = W / 2 + M / 2;

    // The week's dates and times, as the weekly record window shows them.
    const WeekTimes week = WeekOfPortion(field(QStringLiteral("שנה")),
                                         field(QStringLiteral("פרשה")), StoredPlaceClock(db));

    // Page count: one row per page at any font size.
    const int n = 1;
    const int R = std::max(1, static_cast<int>(V / L) - 1);
    const int pages = (n - 1) / R + 1;
    rep.מספר_הדפים->setText(QString::number(pages));

    // Boxes.
    t.setDrawWidth(1);
    t.Box(M - 40, 2.5 * T - L - 40, W - M + 40, Y0 + 30);
    t.Box(M, 2.5 * T - L, W / 2, Y0);
    t.Box(W / 2, 2.5 * T - L, W - M, Y0);
    t.Box(M - 40, Y0 + L - 40, W - M + 40, H - 1.5 * T + 30);
    // The lower boxes: the fixed events' narrow box on the page's start side,
    // the times table's wide box on the other. Boxes count from the left, so
    // a left-to-right page turns the division round with its texts.
    const double split = t.RightToLeft() ? 3 * W / 5 : 2 * W / 5;
    t.Box(M, Y0 + L, split, H - 1.5 * T);
    t.Box(split, Y0 + L, W - M, H - 1.5 * T);

    // Heading.
    const QString david = QStringLiteral("David");
    font(t, david, 12 * z, false);
    const QString mark = QStringLiteral("בס\"ד   ");
    text(t, 0, 0, mark);
    double startEnd = t.TextWidth(mark.trimmed());
    QImage logo;
    if (logoProvider()) logo = logoProvider()();
    font(t, david, 10 * z, false);
    const QString today = reports::HebDatToday() + QStringLiteral("  ") + reports::TodayDashed();
    double farStart = U - t.TextWidth(today);
    // A long name keeps clear of the mark, the dates and the logo in the
    // corner: smaller, on two lines or cut.
    if (!logo.isNull()) {
        startEnd = std::max(startEnd, double(kLogoTwips));
        farStart = std::min(farStart, W - kLogoTwips);
    }
    font(t, david, 16 * z, true);
    reports::PrintHeadTitle(t, reports::SynTitle(), 0, U / 2, startEnd, farStart,
                            reports::kHeadClear * z, 0, reports::kLegibleSize * z);
    if (!logo.isNull()) t.PaintPicture(logo, 0, 0, kLogoTwips, kLogoTwips);
    font(t, david, 10 * z, false);
    text(t, U - t.TextWidth(today), M / 4, today);
    font(t, face, 16 * z, true);
    text(t, T, T + 300 * z,
         QStringLiteral("       שנת  ") + field(QStringLiteral("שנה")) +
             QStringLiteral("         פרשת  ") + field(QStringLiteral("פרשה")));
    text(t, 2 * M - 150, 2.5 * T, QStringLiteral("זמני תפילות וארועים לשבת"));
    text(t, W / 2 + M - 150, 2.5 * T, QStringLiteral("זמני תפילות וארועים לימי השבוע"));
    t.setDrawWidth(5);
    t.Line(0, T, W, T);
    t.setDrawWidth(1);

    // The Sabbath column.
    QVector<Item> sabbath;
    const std::pair<const char*, const char*> roles[] = {
        {"קריאת התורה", "קורא_בתורה"},        {"חזן ערבית", "חזן_ערבית"},
        {"חזן שחרית", "חזן_שחרית"},           {"חזן מוסף", "חזן_מוסף"},
        {"בעל סעודה שלישית", "סעודה_שלישית"}, {"אומר דבר תורה", "דבר_תורה"},
    };
    for (const auto& [caption, f] : roles)
        fixedItem(sabbath, QString::fromUtf8(caption), field(QString::fromUtf8(f)));
    sabbath.append({{}, {}, true});
    const std::pair<const char*, const char*> times[] = {
        {"מנחה גדולה ערב שבת", "זמן_מנחה_גדולה_ערב_שבת"}, {"מנחה וקבלת שבת", "זמן_מנחה_וקבלת_שבת"},
        {"שחרית מניין ראשון", "זמן_שחרית_מניין_א"},       {"שחרית מניין שני", "זמן_שחרית_מניין_ב"},
        {"מנחה מניין ראשון", "זמן_מנחה_מניין_א"},         {"מנחה מניין שני", "זמן_מנחה_מניין_ב"},
        {"מנחה מניין שלישי", "זמן_מנחה_מניין_ג"},         {"ערבית מוצש", "זמן_ערבית_מוצש"},
    };
    for (const auto& [caption, f] : times)
        fixedItem(sabbath, QString::fromUtf8(caption), field(QString::fromUtf8(f)));
    sabbath.append({{}, {}, true});
    for (int k = 1; k <= 4; ++k)
        eventItem(sabbath, field(QStringLiteral("ארוע_נוסף%1").arg(k)),
                  field(QStringLiteral("זמן_נוסף%1").arg(k)));
    // Without the week's date there is no Shabbat Mevarchim line.
    if (week.found)
        sabbath.append(
            {week.mevarchim.isEmpty() ? QString() : QStringLiteral("שבת מברכים: ") + week.mevarchim,
             {},
             false,
             true});
    column(t, sabbath, face, F, z, 3 * T, L, 1.5 * M, W / 2 - 5 * M, W / 2);

    // The weekday column.
    QVector<Item> weekday;
    const QStringList minyan = {"ראשון", "שני", "שלישי"};
    const std::pair<const char*, const char*> prayers[] = {
        {"שחרית", "שחרית"}, {"מנחה", "מנחה"}, {"ערבית", "ערבית"}};
    for (const auto& [caption, f] : prayers) {
        for (int k = 1; k <= 3; ++k)
            fixedItem(weekday,
                      QStringLiteral("%1 מניין %2").arg(QString::fromUtf8(caption), minyan[k - 1]),
                      field(QStringLiteral("זמן_%1_חול%2").arg(QString::fromUtf8(f)).arg(k)));
        weekday.append({{}, {}, true});
    }
    for (int k = 0; k <= 4; ++k)
        eventItem(weekday, field(QStringLiteral("ארועי_השבוע%1").arg(k)),
                  field(QStringLiteral("זמן_ארועי_השבוע%1").arg(k)));
    column(t, weekday, face, F, z, 3 * T, L, W / 2 + M / 2, W - 5 * M, W - M);

    // Lower titles.
    const double Y1 = Y0 + 2 * L;
    font(t, face, 16 * z, true);
    text(t, 2 * M - 150, Y1, QStringLiteral("אירועים קבועים"));
    if (week.found) text(t, W / 2 + M - 150, Y1, QStringLiteral("זמני היום ב") + week.caption());

    // The fixed events.
    QVector<Item> fixed;
    QSqlQuery k(db);
    if (k.exec(QStringLiteral("SELECT אירוע, זמן FROM TBeroeimkvoeim ORDER BY ID")))
        while (k.next())
            eventItem(fixed, VbText(NoNull(k.value(0))), VbText(NoNull(k.value(1))));
    // The fixed events' box ends two fifths of the page from its start edge.
    column(t, fixed, face, F, z, Y1 + 2 * L, L, 1.5 * M, W / 2 - 5 * M, 2 * W / 5);

    // The times table of the week.
    if (week.found) {
        font(t, face, 12 * z, true);
        QStringList words = {
            QStringLiteral("יום"),     QString(24, u' '),       QStringLiteral("זריחה"),
            QString(6, u' '),          QStringLiteral("שקיעה"), QString(6, u' '),
            QStringLiteral("מנחה ג'"), QString(6, u' '),        QStringLiteral("שעה זמנית")};
        // The heads read from the page's start side like the columns under
        // them: a left-to-right page gets them in the turned order, so that
        // its Hebrew line still shows "יום" first, over the day names.
        if (!t.RightToLeft()) std::reverse(words.begin(), words.end());
        const QString heads = words.join(QString());
        // The column heads end inside the table's box, smaller where a wide
        // font would carry the last one past its edge.
        t.setFontSize(reports::WholeFitSize(t, heads, W - (X0 - T) - M - 80 * z));
        text(t, X0 - T, Y1 + 2 * L, heads);
        t.setFontSize(12 * z);
        t.setFontBold(false);
        double y = Y1 + 4 * L;
        for (int i = 0; i < 7; ++i) {
            const DayTimes& r = week.rows[static_cast<std::size_t>(i)];
            const QString mark = i == 0   ? QStringLiteral("ה\"נ")
                                 : i == 1 ? QStringLiteral("מוצ\"ש")
                                          : QString();
            const std::pair<double, QString> cells[] = {
                {X0 - T, r.weekday},  {X0 - 0.2 * T, r.day},  {X0 + 0.2 * T, r.month},
                {X0 + T, r.sunrise},  {X0 + 2 * T, r.sunset}, {X0 + 3 * T, r.minchaG},
                {X0 + 3.8 * T, mark}, {X0 + 4.5 * T, r.last},
            };
            for (const auto& [x, s] : cells)
                if (!s.isEmpty()) text(t, x, y, s);
            y += i == 1 ? 2 * L : L;
        }
    }

    // Foot.
    t.setDrawWidth(5);
    t.Line(0, H - T, W, H - T);
    t.setDrawWidth(1);
    font(t, david, 10 * z, false);
    text(t, M, H - T + M / 6,
         QStringLiteral("דף %1 מ %2 דפים").arg(page).arg(pages) + QString(27, u' '));
    text(t, M, H - T + M / 1.4, reports::FittedCreditLine(t, W - 2 * M));

    rep.SetPageButtons(page, pages);
    return pages;
}

void RegisterWeekReports() {
    reports::ReportEntry notice{QStringLiteral("דוח_אירועי_השבוע"), 1, QString(),
                                &דוח_אירועי_השבוע};
    notice.largestFontSize = &NoticeLargestSize;
    // Handed the week's record number; the week calendar a date. Their print
    // properties take the names the launching windows give them.
    notice.caption = QStringLiteral("אירועי השבוע");
    reports::RegisterReport(notice);
    reports::ReportEntry calendar{QStringLiteral("ReWeek"), 1, QString(), &ReWeek};
    calendar.caption = QStringLiteral("לוח שבועי");
    reports::RegisterReport(calendar);
}

} // namespace tovel::week
