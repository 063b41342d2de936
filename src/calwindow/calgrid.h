// What the calendar window shows, computed from its calendar object without
// a widget: the month grid (37 day cells and 7 weekday headers in the Hebrew
// or the civil month of the chosen date), the day panel (times, information
// lines and events, bar and bat mitzvah lines), the panel of the day's times
// under the grid, and the Hebrew key filter of the entry fields.
#pragma once
#include "calendar/today.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tovel {
class LUH;
}

namespace tovel::calwindow {

// Colours as classic colour values (red + 256 green + 65536 blue).
constexpr long kHeaderBack = 0xC0C0FF;
constexpr long kChosenBack = 0xFFC0C0;
constexpr long kTodayBack = 0x40;
constexpr long kTodayFore = 0x80FFFF;
constexpr long kCellBack = 0xC0C0C0;
constexpr long kMarkedFore = 0xFF;
constexpr long kCivilDayFore = 0x008000;

// Design left of weekday column k = 1 (Sunday) .. 7 (Saturday), in twips.
int DesignColumnLeft(int k);
// Left of column k in the grid of that kind: the Hebrew grid keeps the design
// (Sunday at the right), the civil grid mirrors it (Sunday at the left).
int ColumnLeft(int k, bool hebrewGrid);
// Left of the times panel in row 5.
int PanelLeft(bool hebrewGrid);
// Top of day cell c (1..37).
int CellTop(int c);
// Weekday column (1..7) of day cell c.
inline int CellColumn(int c) {
    return (c - 1) % 7 + 1;
}

struct GridCell {
    bool day = false; // a day cell; a blank cell is disabled
    QString tag;      // civil date "dd/mm/yyyy" of a day cell
    QString tip;      // Hebrew date, four blanks, civil date
    QString hebDay, sunrise, sunset, line3, line4, civilDay;
    long back = kCellBack;
    long fore = 0;
};

struct GridHeader {
    long back = kHeaderBack;
    long fore = 0;
    QString hebrew;  // "ראשון" .. "שבת"
    QString english; // "Sun" .. "Sat"
};

struct GridModel {
    bool hebrewGrid = true;
    int first = 1;  // cell of day 1
    int length = 0; // days of the shown month
    std::array<GridCell, 37> cells;
    std::array<GridHeader, 7> headers;
};

// The grid of the chosen date's month. `dat` holds the chosen date (with its
// place, clock and summer offset); `today` is today's civil date.
GridModel BuildGrid(const LUH& dat, const CivilDate& today, bool hebrewGrid);

struct DayPanel {
    QStringList times;  // List1: title, sixteen blanks, a tab, time
    QStringList events; // List2: information lines, events, Shabbat Mevarchim
    QString barMitzva;  // Text1(6)
    QString batMitzva;  // Text1(7)
    QString days;       // Text1(10)
};
DayPanel BuildDayPanel(LUH& dat);

// The panel of the day's times in row 5 of the grid: its heading and the
// twelve titles and times (time t in column t / 4, row t % 4).
struct TimesPanel {
    QString heading;
    std::array<QString, 12> titles;
    std::array<QString, 12> times;
};
TimesPanel BuildTimesPanel(const LUH& dat, const QString& place, const QString& clock);

// The weekday name of the weekday box (five characters, blank-padded).
QString hebyom(int weekday);

// The civil date text "dd/mm/yyyy" split into the calendar object's civil
// parts; false (nothing set) when the text is no date.
bool SetCivilDate(LUH& luh, const QString& date);

} // namespace tovel::calwindow
