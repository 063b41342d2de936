/*
 * Turns calendar objects into plain display data for the month grid and the panels that go with
 * it. BuildGrid works on objects of its own: one holds today, and another walks the shown month
 * day by day, filling a cell from its current state before stepping on. The chosen date supplies
 * the place, clock and summer offset for both. The geometry functions turn column and cell numbers
 * into design positions, with the civil grid mirrored.
 */
#include "calwindow/calgrid.h"

#include "calendar/luh.h"

namespace tovel::calwindow {

namespace {
// Slot 0 is a filler so that columns index from 1; neighbours are 1290 twips apart, falling from
// right to left.
constexpr int kDesignLeft[8] = {0, 7755, 6465, 5175, 3885, 2595, 1305, 15};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

void copyPlace(const LUH& from, LUH& to) {
    to.setcity(from.city());
    to.setClock(from.Clock());
    to.setNקיץ(from.Nקיץ());
}

// Zero padding gives each part a fixed position, so 5 March 2024 becomes 05/03/2024, the layout
// SetCivilDate reads by offsets.
QString civilText(const LUH& l) {
    return QStringLiteral("%1/%2/%3")
        .arg(l.DATdey(), 2, 10, QChar('0'))
        .arg(l.DATmon(), 2, 10, QChar('0'))
        .arg(l.DATyer(), 4, 10, QChar('0'));
}
} // namespace

int DesignColumnLeft(int k) {
    return k >= 1 && k <= 7 ? kDesignLeft[k] : 0;
}

// Mirroring swaps columns 1 and 7 and leaves 4 in place: civil column 1 takes design column 7, at
// 15.
int ColumnLeft(int k, bool hebrewGrid) {
    return DesignColumnLeft(hebrewGrid ? k : 8 - k);
}

int PanelLeft(bool hebrewGrid) {
    return ColumnLeft(hebrewGrid ? 7 : 3, hebrewGrid);
}

// Integer division gives the row: cells 1 to 7 are at 615, cell 8 at 1530.
int CellTop(int c) {
    return 615 + 915 * ((c - 1) / 7);
}

// All three parts are parsed before the first setter runs, so a failure leaves the object as it
// was.
bool SetCivilDate(LUH& luh, const QString& date) {
    if (!LUH::IsKezv(date.toStdString())) return false;
    bool okDay = false, okMonth = false, okYear = false;
    const int d = date.mid(0, 2).toInt(&okDay);
    const int m = date.mid(3, 2).toInt(&okMonth);
    const int y = date.mid(6).toInt(&okYear);
    if (!okDay || !okMonth || !okYear) return false;
    luh.setDATdey(d);
    luh.setDATmon(m);
    luh.setDATyer(y);
    return true;
}

GridModel BuildGrid(const LUH& dat, const CivilDate& today, bool hebrewGrid) {
    GridModel g;
    g.hebrewGrid = hebrewGrid;

    LUH luhToday;
    luhToday.setDATdey(today.day);
    luhToday.setDATmon(today.month);
    luhToday.setDATyer(today.year);
    copyPlace(dat, luhToday);
    luhToday.laz_swp_heb();
    const int todayDays = luhToday.Days();
    const int todayWeekday = luhToday.DayOfWeek();

    LUH grid;
    grid.setDATdey(dat.DATdey());
    grid.setDATmon(dat.DATmon());
    grid.setDATyer(dat.DATyer());
    copyPlace(dat, grid);
    grid.setDATswp(false);
    if (hebrewGrid) {
        grid.setDATyom(1);
        grid.setDATswp(true);
    } else {
        grid.setDATdey(1);
        grid.setDATswp(false);
    }
    // The weekday of day 1 is also the number of its cell: with first 3 and length 30, the days
    // fill cells 3 to 32.
    g.first = grid.DayOfWeek();
    g.length = hebrewGrid
                   ? LUH::maxYom(grid.DATshna(), grid.DAThodsh(), LUH::GetSimn2(grid.DATshna()))
                   : LUH::maxDey(grid.DATyer(), grid.DATmon());

    // 37 cells hold the widest case, 31 days starting in column 7. Blank cells skip the step at
    // the end of the loop, so the walking object stays on day 1 until its cell comes.
    for (int c = 1; c <= 37; ++c) {
        GridCell& cell = g.cells[static_cast<std::size_t>(c - 1)];
        if (c < g.first || c >= g.first + g.length) continue;
        const bool marked = grid.ימים_טובים();
        cell.day = true;
        cell.back = kCellBack;
        cell.fore = marked ? kMarkedFore : 0;
        if (grid.Days() == dat.Days()) {
            cell.back = kChosenBack;
            g.headers[static_cast<std::size_t>(dat.DayOfWeek() - 1)].back = kChosenBack;
        }
        // Runs after the chosen-date test so that today's colours win when both are the same day.
        // Today's header is coloured here, so it stands out only when today is in the shown month.
        if (grid.Days() == todayDays) {
            cell.back = kTodayBack;
            cell.fore = marked ? kMarkedFore : kTodayFore;
            auto& h = g.headers[static_cast<std::size_t>(todayWeekday - 1)];
            h.back = kTodayBack;
            h.fore = kTodayFore;
        }
        cell.tag = civilText(grid);
        cell.hebDay = q(LUH::geTrgom(grid.DATyom())).trimmed();
        cell.sunrise = q(grid.Times(2)) + QChar(' ');
        cell.sunset = q(grid.Times(9)) + QChar(' ');
        const int wd = grid.DayOfWeek();
        cell.line3 = (wd == 6   ? q(grid.Times(10))
                      : wd == 7 ? q(grid.Times(11))
                                : q(grid.Events(10))) +
                     QChar(' ');
        cell.line4 = (wd == 7 ? q(grid.Affair()) : q(grid.Events(11))) + QChar(' ');
        cell.civilDay = QString::number(grid.DATdey()) + QStringLiteral("  ");
        cell.tip = q(grid.תאריך_עברי()) + QStringLiteral("    ") + cell.tag;
        // Steps on the side the grid counts in, Hebrew or civil, and sets the flag to match before
        // the next cell is read.
        if (hebrewGrid) {
            grid.P_yom();
            grid.setDATswp(true);
        } else {
            grid.p_dey();
            grid.setDATswp(false);
        }
    }
    for (int k = 1; k <= 7; ++k) {
        GridHeader& h = g.headers[static_cast<std::size_t>(k - 1)];
        h.hebrew = q(LUH::יום_עברי(k, true));
        h.english = q(LUH::יום_עברי(k, false)).left(3);
    }
    return g;
}

DayPanel BuildDayPanel(LUH& dat) {
    DayPanel p;
    p.days = QString::number(dat.Days());
    for (int t = 0; t <= 11; ++t)
        p.times << q(dat.TimeTitles(t)) + QString(16, QChar(' ')) + QChar('\t') + q(dat.Times(t));
    for (int i = 1; i <= dat.NEvents(); ++i)
        p.events << q(dat.Events(i));
    const std::optional<std::string> mevarchim = dat.ShabatMevarecin();
    if (mevarchim && !mevarchim->empty()) {
        p.events << QStringLiteral("שבת מברכים:");
        p.events << q(*mevarchim);
    }
    p.barMitzva = QStringLiteral("יום ") + q(dat.br()) + QChar('\t') + QStringLiteral(" פרשת: ") +
                  q(dat.P_br());
    p.batMitzva = QStringLiteral("יום ") + q(dat.bt()) + QChar('\t') + QStringLiteral(" פרשת: ") +
                  q(dat.P_bt());
    return p;
}

TimesPanel BuildTimesPanel(const LUH& dat, const QString& place, const QString& clock) {
    TimesPanel p;
    p.heading = QStringLiteral("זמני היום ל- ") + q(dat.תאריך_עברי()) + QStringLiteral("    ") +
                civilText(dat) + QStringLiteral(" ב") + place + QStringLiteral(" לפי שעון ") +
                clock;
    for (int t = 0; t < 12; ++t) {
        p.titles[static_cast<std::size_t>(t)] = q(dat.TimeTitles(t));
        p.times[static_cast<std::size_t>(t)] = q(dat.Times(t));
    }
    return p;
}

QString hebyom(int weekday) {
    static const QString days = QStringLiteral("ראשוןשני  שלישירביעיחמישישישי שבת  ");
    if (weekday < 1 || weekday > 7) return QString();
    // Names are padded to five characters, so weekday 2 reads from offset 5.
    return days.mid(5 * (weekday - 1), 5);
}

} // namespace tovel::calwindow
