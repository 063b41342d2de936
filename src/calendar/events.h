// Events of a day: festivals and their eves, intermediate days, fasts,
// Rosh Chodesh, Chanukah, the Omer, memorial and national days, Selichot,
// eruv tavshilin and the notes on the civil reform of October 1582; the
// festival kind of the day and the special-day flag.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace tovel {

// What the events of a date depend on.
struct EventDay {
    int d = 1;         // Hebrew day
    int m = 1;         // Hebrew month from Tishrei (1..13 in a leap year)
    long y = 5784;     // Hebrew year
    bool leap = false; // the Hebrew year has 13 months
    int week_day = 1;  // weekday of the date, 1 Sunday .. 7 Saturday
    int R = 1;         // weekday of 1 Tishrei of the year
    int K = 2;         // year kind: 1 deficient, 2 regular, 3 complete
    int civil_day = 1; // civil date of the same day
    int civil_month = 1;
    long civil_year = 2000;
};

// Weekday of 15 Nisan of the year, from the weekday of 1 Tishrei, the year
// kind and the leap flag.
int pesachWeekday(int R, int K, bool leap);

// Length of Hebrew month m (from Tishrei) of a year of kind K.
int hebrewMonthLength(int m, int K, bool leap);

// The texts of the day's events in order, and the festival kind: 0 ordinary
// day, 1 eve (candles are lit, or eruv tavshilin), 2 festival day.
struct DayEvents {
    std::vector<std::string> texts;
    int sug_hag = 0;
};
DayEvents dayEvents(const EventDay& day);

// The calendar object's event slots 0..25; slots 10..25 take the events.
inline constexpr int kEventSlots = 26;
inline constexpr int kLastEventSlot = kEventSlots - 1;
using EventLines = std::array<std::string, kEventSlots>;

// Adds 1 to the counter and gives the new value.
int plus(int& counter);

struct EventsUpdate {
    int n_events = 0; // last filled slot
    int sug_hag = 0;
    int dropped = 0; // events that found no free slot
};

// Appends the day's events from slot n_events + 1 on. Events past slot 25 are
// dropped (and counted), never written outside the slots.
EventsUpdate עדכן_ארועים(const EventDay& day, EventLines& event_lines, int n_events);

// The special-day flag of the date.
bool ימים_טובים(const EventDay& day);

} // namespace tovel
