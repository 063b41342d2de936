/*
 * Checks the event texts, the festival kind and the special-day flag of Hebrew dates against a
 * second calendar built here from the molad arithmetic. The helpers turn a Hebrew year, month and
 * day into a Rata Die number, and dayOf derives from it the weekdays, year length and civil date
 * that the event functions take as input. The rule tests name a date, or let findYear pick a year
 * with the wanted weekday pattern, and compare the texts. Two wider tests reduce texts to short
 * labels and compare them with a table of national-day rules and with the output of the hebcal
 * program. Months are counted from Tishrei, so in a leap year those from Nisan on stand one
 * higher.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "calendar/events.h"
#include "calendar/places.h"
#include "calendar/times.h"
#include "support/tools.h"

namespace tovel {
namespace {

// ---- An independent Hebrew calendar by the molad arithmetic, on Rata Die
// day numbers (day 1 = 1 January of year 1, proleptic Gregorian).

constexpr long kHebrewEpoch = -1373427; // 1 Tishrei of year 1

// Days from the epoch to the new year of y, before the two length corrections in newYear. A
// lunation is 29 days and 13753 parts, with 25920 parts (24 hours of 1080) to the day, so whole
// days and parts are summed apart and the parts carried over. The start value 12084 already holds
// the 6 hours that push a molad at noon or later to the next day.
long elapsedDays(long y) {
    // Whole months before year y, at 235 months to 19 years: y = 1 gives 0, y = 2 gives 236 / 19 =
    // 12, and y = 4 gives 706 / 19 = 37, since year 3 is leap.
    const long months = (235 * y - 234) / 19;
    const long parts = 12084 + 13753 * months;
    long days = 29 * months + parts / 25920;
    // Keeps the new year off Sunday, Wednesday and Friday. The epoch is a Monday, so those are the
    // days with days % 7 equal to 6, 2 and 4; the test value is then 0, 2 or 1 and the new year
    // moves on a day. The other four remainders give 3 to 6 and stay.
    if ((3 * (days + 1)) % 7 < 3) ++days;
    return days;
}

long newYear(long y) {
    const long a = elapsedDays(y - 1), b = elapsedDays(y), c = elapsedDays(y + 1);
    // The postponements can leave year y with 356 days or the year before it with 382, lengths the
    // calendar does not have. Starting y two days later turns 356 into 354; starting it one day
    // later turns 382 into 383. What remains is 353, 354, 355, 383, 384 and 385, and the
    // last-digit arithmetic in monthLength and dayOf rests on that.
    const long correction = c - b == 356 ? 2 : b - a == 382 ? 1 : 0;
    return kHebrewEpoch + b + correction;
}

int yearLength(long y) {
    return static_cast<int>(newYear(y + 1) - newYear(y));
}
bool isLeap(long y) {
    // Marks 7 years in a cycle of 19. For 5784 the remainder is 0, so the year is leap; for 5785
    // it is 7, so it is plain.
    return (7 * y + 1) % 19 < 7;
}
int monthCount(long y) {
    return isLeap(y) ? 13 : 12;
}

// Months from Tishrei: Tishrei, Cheshvan, Kislev, Tevet, Shevat, (Adar I,)
// Adar, Nisan, Iyar, Sivan, Tammuz, Av, Elul.
int monthLength(long y, int m) {
    // The last digit serves plain and leap years alike: 353 and 383 both give 3.
    const int len = yearLength(y) % 10; // 3 short, 4 regular, 5 full
    // Cheshvan has a 30th day in a full year alone, and Kislev lacks its 30th in a short year
    // alone. As both months return here, entries 2 and 3 of the table below are never read.
    if (m == 2) return len == 5 ? 30 : 29;
    if (m == 3) return len == 3 ? 29 : 30;
    const bool leap = isLeap(y);
    if (leap && m == 6) return 30;
    const int plain = leap && m > 6 ? m - 1 : m; // month in a plain year
    static const int lengths[] = {0, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29};
    return lengths[plain];
}

// Adds the lengths of the months before m to the new year; the - 1 at the end makes 1 Tishrei
// equal to newYear(y). The day is not checked, so day 30 of a 29-day month would give the first of
// the next month.
long hebrewToRd(long y, int m, int d) {
    long rd = newYear(y);
    for (int i = 1; i < m; ++i)
        rd += monthLength(y, i);
    return rd + d - 1;
}

struct Civil {
    long y;
    int m, d;
};

Civil rdToCivil(long rd) {
    // Counts days from 1 March of year 0: 719163 is the Rata Die of 1 January 1970 and 719468 the
    // distance from that March to the same day. With years starting in March the leap day comes
    // last and does not disturb the month lengths.
    long z = rd - 719163 + 719468;
    // An era is 400 years of 146097 days. C++ division truncates toward zero, so negative days are
    // shifted first to round down.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year before, hence the added 1. Traced for rd = 1:
    // z = 306, yoe = 0, doy = 306, mp = 10, which gives d = 1, m = 1 and year 1.
    return {yoe + era * 400 + (m <= 2), m, d};
}

long civilToRd(long y, int m, int d) {
    // The inverse of rdToCivil: January and February are counted as the last months of the year
    // before, so 1 January of year 1 becomes year 0 with doy = 306, and the sum comes back to 1.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468 + 719163;
}

int weekdayOfRd(long rd) {
    // 1 is Sunday and 7 Saturday; rd = 1 gives 2, a Monday. The second % 7 is needed because the
    // remainder of a negative day number is negative in C++.
    return static_cast<int>(((rd % 7) + 7) % 7) + 1;
}

// Fills the input of the event functions from the calendar above alone, so the code under test has
// no part in making its own input. The date is not validated.
EventDay dayOf(long y, int m, int d) {
    EventDay e;
    e.d = d;
    e.m = m;
    e.y = y;
    e.leap = isLeap(y);
    const long rd = hebrewToRd(y, m, d);
    e.week_day = weekdayOfRd(rd);
    e.R = weekdayOfRd(newYear(y));
    // 353 or 383 days give 1, 354 or 384 give 2, 355 or 385 give 3.
    e.K = yearLength(y) % 10 - 2;
    const Civil c = rdToCivil(rd);
    e.civil_day = c.d;
    e.civil_month = c.m;
    e.civil_year = c.y;
    return e;
}

int nisan(long y) {
    return isLeap(y) ? 8 : 7;
}
int adar(long y) {
    return isLeap(y) ? 7 : 6;
}
int iyar(long y) {
    return isLeap(y) ? 9 : 8;
}
int avMonth(long y) {
    return isLeap(y) ? 12 : 11;
}
// From Adar (II) to Elul the month lengths do not vary, so this one weekday settles the weekdays
// from Purim through summer to the next new year. That is why so many tests choose their year by
// it.
int pesachDay(long y) {
    return weekdayOfRd(hebrewToRd(y, nisan(y), 15));
}

using Texts = std::vector<std::string>;
Texts eventsOf(long y, int m, int d) {
    // The texts keep the order in which dayEvents lists them, and the tests compare whole vectors,
    // so the order, the double spaces and the trailing spaces in the expected texts all count.
    return dayEvents(dayOf(y, m, d)).texts;
}

// A year in 5650..5850 that satisfies pred.
template <class Pred> long findYear(Pred pred) {
    // Returns the earliest match, so a test gets the same year on each run.
    for (long y = 5650; y <= 5850; ++y)
        if (pred(y)) return y;
    // 0 means that no year matched; it is not a usable year for dayOf.
    return 0;
}

// ---- Checks of the small helpers against the independent calendar.

TEST(EventsTest, MonthLengthsAndPesachWeekdayMatchTheYear) {
    for (long y = 5000; y <= 6500; ++y) {
        SCOPED_TRACE(y);
        // hebrewMonthLength and pesachWeekday are not given the year number, just the weekday of
        // the new year, the length class and the leap flag. The sweep shows that these three
        // determine the months and the weekday of 15 Nisan.
        const EventDay e = dayOf(y, 1, 1);
        int sum = 0;
        for (int m = 1; m <= monthCount(y); ++m) {
            ASSERT_EQ(hebrewMonthLength(m, e.K, e.leap), monthLength(y, m)) << m;
            sum += hebrewMonthLength(m, e.K, e.leap);
        }
        ASSERT_EQ(sum, yearLength(y));
        ASSERT_EQ(pesachWeekday(e.R, e.K, e.leap), pesachDay(y));
    }
    // Month 13 of a plain year and month 0 do not exist and have length 0.
    EXPECT_EQ(hebrewMonthLength(13, 2, false), 0);
    EXPECT_EQ(hebrewMonthLength(0, 2, true), 0);
}

// The sweep above would not notice day numbers shifted by whole weeks; fixed pairs of Hebrew and
// civil dates rule that out.
TEST(EventsTest, ConverterAgreesWithKnownDates) {
    // 15 Nisan 5784 is 23 April 2024; 1 Tishrei 5785 is 3 October 2024.
    EXPECT_EQ(hebrewToRd(5784, 8, 15), civilToRd(2024, 4, 23));
    EXPECT_EQ(newYear(5785), civilToRd(2024, 10, 3));
    EXPECT_EQ(dayOf(5785, 1, 1).week_day, 5);
    EXPECT_EQ(dayOf(5784, 1, 1).K, 1);
}

// ---- The rules, by their edge cases.

TEST(EventsTest, ChanukahFollowsTheLengthOfKislev) {
    // Indexed by K, which runs from 1 to 3, so entry 0 stays unused. The counts at the end prove
    // that the range held years of all three lengths.
    int checked[4] = {0, 0, 0, 0};
    for (long y = 5700; y <= 5800; ++y) {
        SCOPED_TRACE(y);
        const int K = dayOf(y, 1, 1).K;
        ++checked[K];
        EXPECT_EQ(eventsOf(y, 3, 24), Texts{"ערב חג החנוכה"});
        EXPECT_EQ(eventsOf(y, 3, 25), Texts{"א' דחנוכה"});
        EXPECT_EQ(eventsOf(y, 3, 29), Texts{"ה' דחנוכה"});
        // With K = 1 Kislev has 29 days, so the sixth day, five days after the 25th, falls on 1
        // Tevet and the eighth on 3 Tevet. Otherwise the sixth is 30 Kislev and the eighth 2
        // Tevet, and the new month has two days instead of one.
        if (K == 1) {
            EXPECT_EQ(eventsOf(y, 4, 1), (Texts{"ראש חודש", "ו' דחנוכה"}));
            EXPECT_EQ(eventsOf(y, 4, 2), Texts{"ז' דחנוכה"});
            EXPECT_EQ(eventsOf(y, 4, 3), Texts{"ח' דחנוכה"});
        } else {
            EXPECT_EQ(eventsOf(y, 3, 30), (Texts{"א' דראש חודש", "ו' דחנוכה"}));
            EXPECT_EQ(eventsOf(y, 4, 1), (Texts{"ב' דראש חודש", "ז' דחנוכה"}));
            EXPECT_EQ(eventsOf(y, 4, 2), Texts{"ח' דחנוכה"});
            EXPECT_EQ(eventsOf(y, 4, 3), Texts{});
        }
        EXPECT_EQ(eventsOf(y, 4, 10), Texts{"צום עשרה בטבת 'יום הקדיש הכללי'"});
    }
    EXPECT_GT(checked[1], 0);
    EXPECT_GT(checked[2], 0);
    EXPECT_GT(checked[3], 0);
}

TEST(EventsTest, NewYearAndTheFastOfGedaliah) {
    const long y = 5785;
    const DayEvents first = dayEvents(dayOf(y, 1, 1));
    EXPECT_EQ(first.texts, Texts{"א' דראש השנה"});
    EXPECT_EQ(first.sug_hag, 2);
    EXPECT_EQ(eventsOf(y, 1, 2), Texts{"ב' דראש השנה"});

    // With the new year on a Thursday, 3 Tishrei is a Sabbath: that day is left without texts and
    // the fast is named, as postponed, on the 4th.
    const long thursday = findYear([](long yy) { return dayOf(yy, 1, 1).R == 5; });
    ASSERT_NE(thursday, 0);
    ASSERT_EQ(dayOf(thursday, 1, 3).week_day, 7);
    EXPECT_EQ(eventsOf(thursday, 1, 3), Texts{});
    EXPECT_EQ(eventsOf(thursday, 1, 4), (Texts{"צום גדליה (נדחה)", "עשרת ימי תשובה"}));

    // Here 3 Tishrei is a Wednesday, so the fast stays on its date and the 4th keeps the second
    // text alone.
    const long monday = findYear([](long yy) { return dayOf(yy, 1, 1).R == 2; });
    EXPECT_EQ(eventsOf(monday, 1, 3), (Texts{"צום גדליה", "עשרת ימי תשובה"}));
    EXPECT_EQ(eventsOf(monday, 1, 4), Texts{"עשרת ימי תשובה"});
}

TEST(EventsTest, SukkotWithItsEvesAndIntermediateDays) {
    // The 14th is then a Wednesday and the 15th a Thursday. Abroad the two festival days run
    // straight into the Sabbath, which is why the eve carries the extra text, as does the 21st a
    // week later.
    const long thursday = findYear([](long yy) { return dayOf(yy, 1, 1).R == 5; });
    const DayEvents eve = dayEvents(dayOf(thursday, 1, 14));
    EXPECT_EQ(eve.texts, (Texts{"ערב חג הסוכות", "בחו'ל ערוב תבשילין"}));
    EXPECT_EQ(eve.sug_hag, 1);
    ASSERT_EQ(dayOf(thursday, 1, 16).week_day, 6);
    EXPECT_EQ(eventsOf(thursday, 1, 16), (Texts{"א  חוה'מ סוכות", "בחו'ל יום טוב"}));
    EXPECT_EQ(eventsOf(thursday, 1, 17), Texts{"שבת  חוה'מ סוכות"});
    EXPECT_EQ(eventsOf(thursday, 1, 21), (Texts{"בחו'ל ערוב תבשילין", "הושענא רבה"}));

    // In any year the Saturday among the intermediate days is named so.
    for (long y = 5780; y <= 5800; ++y)
        for (int d = 16; d <= 20; ++d)
            if (dayOf(y, 1, d).week_day == 7) {
                EXPECT_EQ(eventsOf(y, 1, d).front(), "שבת  חוה'מ סוכות") << y << " " << d;
            }

    const long monday = findYear([](long yy) { return dayOf(yy, 1, 1).R == 2; });
    // The letter counts from the 16th, so the 18th is the third. On a Sabbath the word for it
    // stands in place of the letter, as tested above.
    EXPECT_EQ(eventsOf(monday, 1, 18), Texts{"ג  חוה'מ סוכות"});
    EXPECT_EQ(eventsOf(monday, 1, 22), Texts{"חג שמיני עצרת - שמחת תורה - 'וזאת הברכה'"});
    EXPECT_EQ(eventsOf(monday, 1, 23), Texts{"איסרו חג - בחו'ל שמחת תורה"});
    EXPECT_EQ(eventsOf(monday, 1, 30), Texts{"א' דראש חודש"});
    EXPECT_EQ(eventsOf(monday, 2, 1), Texts{"ב' דראש חודש"});
    EXPECT_EQ(eventsOf(monday, 2, 7), Texts{"שאלת הגשמים  'טל ומטר'"});
}

TEST(EventsTest, SecondDayOfPesachHasThreeEventsInSlotsTenToTwelve) {
    EventLines lines;
    // The last argument is the last slot in use, so writing starts at slot 10 and slot 9 must
    // survive. The n_events that comes back is again the last slot in use, 9 + 3 = 12, and not the
    // number of events.
    lines[9] = "information";
    const EventsUpdate u = עדכן_ארועים(dayOf(5784, nisan(5784), 16), lines, 9);
    EXPECT_EQ(u.n_events, 12);
    EXPECT_EQ(u.sug_hag, 0);
    EXPECT_EQ(u.dropped, 0);
    EXPECT_EQ(lines[9], "information");
    EXPECT_EQ(lines[10], "א  חוה'מ פסח");
    EXPECT_EQ(lines[11], "בחו'ל יום טוב");
    EXPECT_EQ(lines[12], "א' לעומר");
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[0], "");
}

TEST(EventsTest, PurimWhenPesachFallsOnSunday) {
    // 14 Adar lies 30 days before 15 Nisan, so with Pesach on a Sunday it is a Friday and 15 Adar
    // a Sabbath. The observances of the walled cities then spread over the 14th to the 16th. A
    // plain and a leap year are both tried, as the month number differs.
    const long y = findYear([](long yy) { return pesachDay(yy) == 1 && !isLeap(yy); });
    const long leapY = findYear([](long yy) { return pesachDay(yy) == 1 && isLeap(yy); });
    for (long yy : {y, leapY}) {
        SCOPED_TRACE(yy);
        const int a = adar(yy);
        EXPECT_EQ(eventsOf(yy, a, 13), Texts{"תענית אסתר"});
        EXPECT_EQ(eventsOf(yy, a, 14),
                  (Texts{"חג פורים", "במוקפות פורים משולש", "חג פורים 'מגילת אסתר'"}));
        EXPECT_EQ(eventsOf(yy, a, 15), Texts{"'משולש' פורים דמוקפים"});
        EXPECT_EQ(eventsOf(yy, a, 16), (Texts{"במוקפות פורים משולש", "סעודת פורים"}));
        // 14 Nisan is a Sabbath here, so the search for leaven is named on the 12th, a Thursday,
        // instead of the 13th.
        EXPECT_EQ(eventsOf(yy, nisan(yy), 12), Texts{"בדיקת חמץ  'מוקדם'"});
        // The search is moved, not doubled: nothing on the Friday.
        EXPECT_EQ(eventsOf(yy, nisan(yy), 13), Texts{});
    }
    EXPECT_EQ(eventsOf(leapY, 6, 14), Texts{"פורים קטן"});
    EXPECT_EQ(eventsOf(leapY, 7, 7), Texts{"יום פטירת משה רבינו"});
}

TEST(EventsTest, FastOfEstherMovesToThursdayWhenPesachIsTuesday) {
    // Pesach on a Tuesday puts 14 Adar on a Sunday and 13 Adar on a Sabbath, so the fast goes back
    // two days to Thursday the 11th.
    const long y = findYear([](long yy) { return pesachDay(yy) == 3; });
    const int a = adar(y);
    ASSERT_EQ(dayOf(y, a, 13).week_day, 7);
    EXPECT_EQ(eventsOf(y, a, 11), Texts{"תענית אסתר  'מוקדם'  "});
    EXPECT_EQ(eventsOf(y, a, 13), Texts{});
    EXPECT_EQ(eventsOf(y, a, 14), Texts{"חג פורים"});
    EXPECT_EQ(eventsOf(y, a, 15), Texts{"פורים דמוקפים"});
    EXPECT_EQ(eventsOf(y, nisan(y), 13), Texts{"בדיקת חמץ"});
}

TEST(EventsTest, FastsOfTammuzAndAvMoveOffTheSabbath) {
    // 17 Tammuz comes 91 days after 15 Nisan and 9 Av another 21 days later, both whole weeks. So
    // Pesach on a Sabbath puts both fasts on a Sabbath and moves each to the Sunday.
    const long y = findYear([](long yy) { return pesachDay(yy) == 7; });
    const int tammuz = 10 + isLeap(y), av = 11 + isLeap(y);
    ASSERT_EQ(dayOf(y, tammuz, 17).week_day, 7);
    EXPECT_EQ(eventsOf(y, tammuz, 17), Texts{});
    EXPECT_EQ(eventsOf(y, tammuz, 18), (Texts{"צום יז' בתמוז  'נדחה'", "ימי בין המצרים"}));
    EXPECT_EQ(eventsOf(y, av, 9), Texts{});
    // The counters are the year less a fixed number: for 5768, 5768 - 3338 = 2430 and 5768 - 3829
    // = 1939, as spelled out further down.
    const std::string first = "-" + std::to_string(y - 3338) + " לבית ראשון";
    const std::string second = "-" + std::to_string(y - 3829) + " לבית שני";
    EXPECT_EQ(eventsOf(y, av, 10), (Texts{"צום תשעה באב  'נדחה' ", first, second}));
    EXPECT_EQ(eventsOf(y, av, 8), Texts{"ימי בין המצרים"});

    EXPECT_EQ(eventsOf(5768, avMonth(5768), 9),
              (Texts{"צום תשעה באב", "-2430 לבית ראשון", "-1939 לבית שני"}));
    EXPECT_EQ(eventsOf(5768, avMonth(5768), 15), Texts{"ט'ו באב"});
    // Before the counts begin there are no three weeks and no counters.
    EXPECT_EQ(eventsOf(3820, avMonth(3820), pesachDay(3820) == 7 ? 10 : 9).size(), 2u);
    // In the year tested above, 18 Tammuz and 8 Av both carry the text of the three weeks; 20
    // Tammuz lies between those dates, so an empty result shows that year 3820 has none.
    EXPECT_EQ(eventsOf(3820, 10 + isLeap(3820), 20), Texts{});
}

TEST(EventsTest, NationalDaysOfIyar) {
    EXPECT_EQ(eventsOf(5708, iyar(5708), 5), (Texts{"כ' לעומר", "יום הכרזת המדינה"}));
    // 5 Iyar comes 20 days after 15 Nisan, so it falls one weekday before Pesach: Pesach on a
    // Sunday makes it a Sabbath. The independence day then goes back to Thursday the 3rd and the
    // memorial day to the 2nd. The Omer text comes first on these days, hence back().
    ASSERT_EQ(pesachDay(5768), 1);
    EXPECT_EQ(eventsOf(5768, iyar(5768), 2).back(), "יום הזיכרון - לחללי מערכות ישראל");
    EXPECT_EQ(eventsOf(5768, iyar(5768), 3).back(), "יום העצמאות ה... 60");
    EXPECT_EQ(eventsOf(5768, iyar(5768), 4), Texts{"יט' לעומר"});
    EXPECT_EQ(eventsOf(5768, iyar(5768), 5), Texts{"כ' לעומר"});
    // 5 Iyar 5784 is a Monday: the memorial day is kept on it and the
    // independence day on Tuesday 6 Iyar.
    ASSERT_EQ(pesachDay(5784), 3);
    EXPECT_EQ(eventsOf(5784, iyar(5784), 4), Texts{"יט' לעומר"});
    EXPECT_EQ(eventsOf(5784, iyar(5784), 5),
              (Texts{"כ' לעומר", "יום הזיכרון - לחללי מערכות ישראל"}));
    EXPECT_EQ(eventsOf(5784, iyar(5784), 6), (Texts{"כא' לעומר", "יום העצמאות ה... 76"}));
    // Nothing is expected for 28 Iyar in 5727 beyond the Omer; the day is named from 5728 on.
    EXPECT_EQ(eventsOf(5785, iyar(5785), 28), (Texts{"מג' לעומר", "יום שחרור ירושלים"}));
    EXPECT_EQ(eventsOf(5727, iyar(5727), 28), Texts{"מג' לעומר"});
    EXPECT_EQ(eventsOf(5728, iyar(5728), 28), (Texts{"מג' לעומר", "יום שחרור ירושלים"}));
    EXPECT_EQ(eventsOf(5785, iyar(5785), 14), (Texts{"כט' לעומר", "פסח שני"}));
    // 27 Nisan 5785 is a Friday: the Holocaust day is kept on Thursday.
    EXPECT_EQ(eventsOf(5785, nisan(5785), 26), (Texts{"יום השואה והגבורה", "יא' לעומר"}));
    EXPECT_EQ(eventsOf(5785, nisan(5785), 27), Texts{"יב' לעומר"});
    // Pesach 5786 is a Thursday and 27 Nisan a Tuesday, so the day stays on its date. In 5710 it
    // was not yet kept. Unlike the days of Iyar, this text stands before the Omer text.
    EXPECT_EQ(eventsOf(5786, nisan(5786), 27), (Texts{"יום השואה והגבורה", "יב' לעומר"}));
    EXPECT_EQ(eventsOf(5710, nisan(5710), 27), Texts{"יב' לעומר"});
}

TEST(EventsTest, OmerCountRunsFromPesachToShavuot) {
    const long y = 5785;
    // The count is 1 on 16 Nisan, so 30 Nisan is 15, 1 Iyar is 16, 18 Iyar is 33 and 5 Sivan is
    // 49. 5785 is a plain year, so months 7, 8 and 9 are Nisan, Iyar and Sivan.
    EXPECT_EQ(eventsOf(y, 7, 30), (Texts{"א' דראש חודש", "טו' לעומר"}));
    EXPECT_EQ(eventsOf(y, 8, 1), (Texts{"ב' דראש חודש", "טז' לעומר"}));
    EXPECT_EQ(eventsOf(y, 8, 18), Texts{"לג' לעומר"});
    EXPECT_EQ(eventsOf(y, 9, 4), Texts{"מח' לעומר"});
    const DayEvents eve = dayEvents(dayOf(y, 9, 5));
    EXPECT_EQ(eve.texts.front(), "מט' לעומר");
    EXPECT_EQ(eve.texts.at(1), "ערב חג השבועות");
    EXPECT_EQ(eve.sug_hag, 1);
    EXPECT_EQ(eventsOf(y, 9, 6), Texts{"חג השבועות"});
    EXPECT_EQ(eventsOf(y, 9, 7), Texts{"איסרו חג - בחו'ל יום טוב"});
}

TEST(EventsTest, ElulSelichotAndTheEveOfTheNewYear) {
    struct Case {
        int pesach;
        int ashkenaziDay;
    };
    // The new year comes 163 days after 15 Nisan, two weekdays later, so these four Pesach
    // weekdays stand for a new year on Tuesday, Monday, Saturday and Thursday, the four it can
    // have. The Selichot begin on the last Sunday that leaves at least four days up to 29 Elul:
    // the 26th before a Thursday, but the 22nd before a Monday, as the 29th would leave one day.
    for (const Case c : {Case{1, 21}, Case{7, 22}, Case{5, 24}, Case{3, 26}}) {
        const long y = findYear([&](long yy) { return pesachDay(yy) == c.pesach; });
        SCOPED_TRACE(y);
        const int elul = 12 + isLeap(y);
        EXPECT_EQ(eventsOf(y, elul, 2), Texts{"סליחות לעדות ספרד"});
        EXPECT_EQ(eventsOf(y, elul, c.ashkenaziDay), Texts{"סליחות לעדות אשכנז"});
        // The first Ashkenazi Selichot are on a Sunday.
        EXPECT_EQ(dayOf(y, elul, c.ashkenaziDay).week_day, 1);
        const DayEvents eve = dayEvents(dayOf(y, elul, 29));
        // The new year is then a Thursday, and its two days run into the Sabbath.
        if (c.pesach == 3) {
            EXPECT_EQ(eve.texts, (Texts{"ערב ראש השנה", "ערוב תבשילין"}));
        } else {
            EXPECT_EQ(eve.texts, Texts{"ערב ראש השנה"});
        }
        EXPECT_EQ(eve.sug_hag, 1);
    }
}

TEST(EventsTest, FestivalKindOfTheDay) {
    const long y = findYear([](long yy) { return pesachDay(yy) == 7; }); // 21 Nisan a Friday
    const int n = nisan(y), s = 9 + isLeap(y), e = 12 + isLeap(y);
    struct Case {
        int m, d, kind;
    };
    // The kind is 2 on a festival day, 1 on the day before one and 0 otherwise. Hoshana Raba and
    // 20 Nisan count as 1, since the last festival day follows them.
    const Case cases[] = {
        {1, 1, 2},  {1, 2, 2},  {1, 3, 0},  {1, 9, 1},  {1, 10, 2}, {1, 14, 1},
        {1, 15, 2}, {1, 16, 0}, {1, 21, 1}, {1, 22, 2}, {1, 23, 0}, {3, 25, 0},
        {n, 14, 1}, {n, 15, 2}, {n, 16, 0}, {n, 20, 1}, {n, 21, 2}, {n, 22, 0},
        {s, 5, 1},  {s, 6, 2},  {s, 7, 0},  {e, 28, 0}, {e, 29, 1}, {2, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << "/" << c.d);
        EXPECT_EQ(dayEvents(dayOf(y, c.m, c.d)).sug_hag, c.kind);
    }
    // 21 Nisan is a Friday in this year, so its eve, a Thursday, also needs the text about
    // preparing for the Sabbath.
    EXPECT_EQ(eventsOf(y, n, 20), (Texts{"עירוב תבשילין", "ה  חוה'מ פסח", "ה' לעומר"}));

    // Pesach on a Thursday needs that preparation just abroad, where the Friday is a festival too.
    // 6 Sivan, 50 days later, is a Friday, so on the eve of Shavuot the text has no such limit.
    const long thursday = findYear([](long yy) { return pesachDay(yy) == 5; });
    const DayEvents pesachEve = dayEvents(dayOf(thursday, nisan(thursday), 14));
    EXPECT_EQ(pesachEve.texts, (Texts{"ערב חג הפסח", "בחו'ל עירוב תבשילין"}));
    EXPECT_EQ(pesachEve.sug_hag, 1);
    const DayEvents shavuotEve = dayEvents(dayOf(thursday, 9 + isLeap(thursday), 5));
    EXPECT_EQ(shavuotEve.texts.back(), "עירוב תבשילין");
    EXPECT_EQ(shavuotEve.sug_hag, 1);
}

TEST(EventsTest, DayWithoutEventsLeavesTheSlotsAlone) {
    EventLines lines;
    const EventsUpdate u = עדכן_ארועים(dayOf(5785, 2, 12), lines, 9);
    // With nothing to add, the last used slot comes back as it went in.
    EXPECT_EQ(u.n_events, 9);
    EXPECT_EQ(u.sug_hag, 0);
    for (int i = 10; i < kEventSlots; ++i)
        EXPECT_EQ(lines[i], "") << i;
}

TEST(EventsTest, EventsBeyondTheLastSlotAreDroppedWithoutError) {
    const EventDay day = dayOf(5784, nisan(5784), 16); // three events
    EventLines lines;
    // Slot 25 is the last one: starting after 24, one of the three events fits and two are counted
    // as dropped.
    EventsUpdate u = עדכן_ארועים(day, lines, 24);
    EXPECT_EQ(u.n_events, 25);
    EXPECT_EQ(u.dropped, 2);
    EXPECT_EQ(lines[25], "א  חוה'מ פסח");
    // Starting after 25 nothing fits. The array is used again on purpose: slot 25 must still hold
    // the text of the first call.
    u = עדכן_ארועים(day, lines, 25);
    EXPECT_EQ(u.n_events, 25);
    EXPECT_EQ(u.dropped, 3);
    EXPECT_EQ(lines[25], "א  חוה'מ פסח");
}

TEST(EventsTest, NotesOnTheCivilReformOf1582) {
    // 15 October 1582 follows 4 October 1582 (the day before it).
    const long rd = civilToRd(1582, 10, 15);
    // Found by trying each day of two Hebrew years, as there is no converter back from Rata Die to
    // a Hebrew date here. The match is 18 Tishrei 5343.
    EventDay first;
    for (long y = 5342; y <= 5343; ++y)
        for (int m = 1; m <= monthCount(y); ++m)
            for (int d = 1; d <= monthLength(y, m); ++d)
                if (hebrewToRd(y, m, d) == rd - 1) first = dayOf(y, m, d);
    // dayOf works in the proleptic Gregorian calendar and gives 14 October for this day; the civil
    // calendar in use until then called it the 4th, so the date is set by hand.
    first.civil_day = 4;
    first.civil_month = 10;
    first.civil_year = 1582;
    const Texts before = dayEvents(first).texts;
    // The first text belongs to the Hebrew day, and the three notes on the reform follow it.
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[1], "בתאריך זה האפיפיור גריגורי ה-13");
    EXPECT_EQ(before[2], "תיקן והחסיר 10 ימים בלוח הלועזי");
    EXPECT_EQ(before[3], "למחרת 4/10/1582 יבוא 15/10/1582");

    const Civil c = rdToCivil(rd);
    ASSERT_EQ(c.d, 15);
    EventDay after = first;
    // The next day is 19 Tishrei, so no change of month has to be handled; the weekday wraps from
    // 7 to 1.
    after.d += 1;
    after.week_day = first.week_day % 7 + 1;
    after.civil_day = 15;
    const Texts next = dayEvents(after).texts;
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(next[1], "עד היום כל 4 שנים פברואר 29 יום");
    EXPECT_EQ(next[2], "מעתה כל 100 שנים פברואר 28 יום");
    EXPECT_EQ(next[3], "חוץ מ-400 שנה שאז פברואר 29 יום");

    // The special-day flag holds on those two civil days whatever the
    // Hebrew date.
    EventDay ordinary = dayOf(5785, 2, 12);
    EXPECT_FALSE(ימים_טובים(ordinary));
    ordinary.civil_year = 1582;
    ordinary.civil_month = 10;
    ordinary.civil_day = 15;
    EXPECT_TRUE(ימים_טובים(ordinary));
    ordinary.civil_day = 16;
    EXPECT_FALSE(ימים_טובים(ordinary));
}

TEST(EventsTest, SpecialDayFlag) {
    const long y = 5785;
    struct Case {
        int m, d;
        bool flag;
    };
    // The flag does not simply follow the texts or the festival kind. 9 Tishrei has kind 1 and 4
    // Sivan has an Omer text, yet both are false here, while 18 Iyar is true. 3 Tishrei is a
    // Sabbath in this year, so the flag stands on the 4th with the postponed fast.
    const Case cases[] = {
        {8, 18, true},  {7, 14, true},  {1, 9, false},   {1, 23, false}, {1, 3, false},
        {1, 4, true},   {1, 10, true},  {1, 15, true},   {1, 22, true},  {1, 5, false},
        {2, 1, true},   {2, 7, true},   {3, 24, true},   {4, 2, true},   {4, 3, false},
        {4, 10, true},  {5, 15, true},  {6, 7, true},    {6, 13, true},  {6, 16, true},
        {7, 12, true},  {7, 13, false}, {7, 26, true},   {7, 27, false}, {8, 2, true},
        {8, 3, true},   {8, 4, false},  {8, 17, false},  {9, 4, false},  {9, 5, true},
        {9, 8, false},  {10, 17, true}, {10, 18, false}, {11, 1, true},  {11, 9, true},
        {11, 5, false}, {12, 2, true},  {12, 21, true},  {12, 29, true}, {12, 28, false},
        {5, 16, false},
    };
    ASSERT_EQ(pesachDay(y), 1); // Purim on Friday, Shushan Purim on Sabbath
    ASSERT_EQ(dayOf(y, 1, 1).R, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << "/" << c.d);
        EXPECT_EQ(ימים_טובים(dayOf(y, c.m, c.d)), c.flag);
    }
    // A leap year: Purim Katan, and the later months shift by one.
    const long leapY = 5784;
    EXPECT_TRUE(ימים_טובים(dayOf(leapY, 6, 14)));
    EXPECT_FALSE(ימים_טובים(dayOf(leapY, 6, 15)));
    EXPECT_TRUE(ימים_טובים(dayOf(leapY, 8, 14)));
    EXPECT_FALSE(ימים_טובים(dayOf(leapY, 7, 16))); // 16 Adar II, Pesach not on Sunday
}

// The festival kind of the events feeds the choice of the tenth time of the
// same date, in the order the calendar object runs them.
TEST(EventsTest, FestivalKindChoosesTheTenthTime) {
    struct Case {
        int m, d;
        const char* title;
    };
    // 5785: Sukkot and Shavuot fall on Thursday, Pesach on Sunday.
    const Case cases[] = {
        {1, 14, "הדלקת נרות"},      // festival eve on a Wednesday
        {1, 15, "מוצאי שבת לר''ת"}, // festival day on a Thursday
        {1, 16, "הדלקת נרות"},      // Friday
        {1, 17, "מוצאי שבת לר''ת"}, // Saturday
        {1, 18, "שעה זמנית"},       // intermediate day
        {1, 21, "הדלקת נרות"},      // Hoshana Raba, eve of the last day
        {1, 22, "מוצאי שבת לר''ת"}, // Shemini Atzeret
        {7, 14, "מוצאי שבת לר''ת"}, // Saturday eve of Pesach: the Sabbath wins
        {7, 15, "מוצאי שבת לר''ת"}, // Pesach on Sunday
        {9, 5, "הדלקת נרות"},       // eve of Shavuot
        {2, 12, "שעה זמנית"},       // an ordinary Wednesday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << "/" << c.d);
        const EventDay day = dayOf(5785, c.m, c.d);
        EventLines lines;
        // The events must be computed before the times, since their sug_hag is an input of the
        // times.
        const EventsUpdate u = עדכן_ארועים(day, lines, 9);
        TimesInput in;
        // Day numbers in TimesInput start at 1 on 1 Tishrei of year 1, whose Rata Die is -1373427,
        // hence the offset of 1373428.
        in.day_num = hebrewToRd(5785, c.m, c.d) + 1373428;
        in.week_day = day.week_day;
        in.sug_hag = u.sug_hag;
        TimeRows rows;
        מחזיר_מערך_זמנים(in, builtInPlaces(), rows);
        EXPECT_EQ(TimeTitles(rows, 10), c.title);
    }
}

// ---- Cross-check with hebcal's Israeli calendar.

// Value of Hebrew letters (final forms as plain ones).
int letterValue(const std::string& s) {
    static const std::map<std::string, int> values = {
        {"א", 1},  {"ב", 2},  {"ג", 3},  {"ד", 4},  {"ה", 5},  {"ו", 6},
        {"ז", 7},  {"ח", 8},  {"ט", 9},  {"י", 10}, {"כ", 20}, {"ך", 20},
        {"ל", 30}, {"מ", 40}, {"ם", 40}, {"נ", 50}, {"ן", 50}};
    int sum = 0;
    for (std::size_t i = 0; i < s.size();) {
        // Hebrew letters take two bytes in UTF-8 and ASCII one. The loop relies on the text
        // holding nothing longer; characters outside the table, such as quotes, add nothing.
        const std::size_t len = (static_cast<unsigned char>(s[i]) & 0x80) ? 2 : 1;
        auto it = values.find(s.substr(i, len));
        if (it != values.end()) sum += it->second;
        i += len;
    }
    return sum;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first, as the unsigned difference would wrap around for a text shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool startsWith(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

// A common label for an event text of ours; empty for texts hebcal does not
// list.
std::string ourLabel(const std::string& t) {
    // Different wordings may share a label where hebcal does not tell them apart: the three Rosh
    // Chodesh texts all become RC, and the intermediate days lose their number.
    static const std::map<std::string, std::string> exact = {
        {"א' דראש חודש", "RC"},
        {"ראש חודש", "RC"},
        {"ב' דראש חודש", "RC"},
        {"א' דראש השנה", "RH1"},
        {"ב' דראש השנה", "RH2"},
        {"ערב ראש השנה", "ERH"},
        {"ערב יום הכיפורים", "EYK"},
        {"יום הכיפורים", "YK"},
        {"ערב חג הסוכות", "ESuk"},
        {"חג הסוכות", "Suk1"},
        {"הושענא רבה", "HR"},
        {"חג שמיני עצרת - שמחת תורה - 'וזאת הברכה'", "SA"},
        {"ערב חג החנוכה", "Chan0"},
        {"ראש השנה לאילנות", "TuBiShvat"},
        {"פורים קטן", "PurimKatan"},
        {"חג פורים", "Purim"},
        {"ערב חג הפסח", "EPesach"},
        {"יום טוב ראשון של פסח", "Pesach1"},
        {"שביעי של פסח", "Pesach7"},
        {"פסח שני", "PesachSheni"},
        {"ערב חג השבועות", "EShavuot"},
        {"חג השבועות", "Shavuot"},
        {"ט'ו באב", "TuBAv"},
        {"יום השואה והגבורה", "Shoah"},
        {"יום הזיכרון - לחללי מערכות ישראל", "Zikaron"},
        {"יום שחרור ירושלים", "Yerushalayim"},
    };
    if (auto it = exact.find(t); it != exact.end()) return it->second;
    if (startsWith(t, "צום גדליה")) return "Gedaliah";
    if (endsWith(t, "  חוה'מ סוכות")) return "SukCHM";
    if (endsWith(t, "  חוה'מ פסח")) return "PesachCHM";
    // The number is the value of the letters before the first apostrophe, so the text for the
    // sixth day gives Chan6. The Omer below works the same way.
    if (endsWith(t, "' דחנוכה"))
        return "Chan" + std::to_string(letterValue(t.substr(0, t.find('\''))));
    if (startsWith(t, "צום עשרה בטבת")) return "Tevet10";
    if (startsWith(t, "תענית אסתר")) return "Esther";
    // Matched by its ending, so that the text of the threefold Purim gets the same label as the
    // plain one.
    if (endsWith(t, "פורים דמוקפים")) return "Shushan";
    if (startsWith(t, "צום יז' בתמוז")) return "Tammuz17";
    if (startsWith(t, "צום תשעה באב")) return "Av9";
    if (endsWith(t, "' לעומר"))
        return "Omer" + std::to_string(letterValue(t.substr(0, t.find('\''))));
    if (startsWith(t, "יום העצמאות ה... ")) return "Atzmaut";
    return {};
}

std::string hebcalLabel(const std::string& t) {
    // hebcal names a day of Chanukah by the candles lit that evening, so one candle belongs to 24
    // Kislev, our eve, labelled Chan0.
    static const std::map<std::string, std::string> exact = {
        {"Rosh Hashana II", "RH2"},
        {"Erev Rosh Hashana", "ERH"},
        {"Tzom Gedaliah", "Gedaliah"},
        {"Erev Yom Kippur", "EYK"},
        {"Yom Kippur", "YK"},
        {"Erev Sukkot", "ESuk"},
        {"Sukkot I", "Suk1"},
        {"Sukkot VII (Hoshana Raba)", "HR"},
        {"Shmini Atzeret", "SA"},
        {"Chanukah: 1 Candle", "Chan0"},
        {"Chanukah: 8th Day", "Chan8"},
        {"Asara B'Tevet", "Tevet10"},
        {"Tu BiShvat", "TuBiShvat"},
        {"Purim Katan", "PurimKatan"},
        {"Ta'anit Esther", "Esther"},
        {"Purim", "Purim"},
        {"Shushan Purim", "Shushan"},
        {"Erev Pesach", "EPesach"},
        {"Pesach I", "Pesach1"},
        {"Pesach VII", "Pesach7"},
        {"Pesach Sheni", "PesachSheni"},
        {"Erev Shavuot", "EShavuot"},
        {"Shavuot", "Shavuot"},
        {"Shavuot I", "Shavuot"},
        {"Tzom Tammuz", "Tammuz17"},
        {"Tish'a B'Av", "Av9"},
        {"Tish'a B'Av (observed)", "Av9"},
        {"Tu B'Av", "TuBAv"},
        {"Yom HaShoah", "Shoah"},
        {"Yom HaZikaron", "Zikaron"},
        {"Yom HaAtzma'ut", "Atzmaut"},
        {"Yom Yerushalayim", "Yerushalayim"},
    };
    if (auto it = exact.find(t); it != exact.end()) return it->second;
    static const std::regex newYearRe("Rosh Hashana [0-9]+");
    static const std::regex candlesRe("Chanukah: ([2-8]) Candles");
    static const std::regex omerRe("([0-9]+)(st|nd|rd|th) day of the Omer");
    std::smatch m;
    if (startsWith(t, "Rosh Chodesh ")) return "RC";
    if (std::regex_match(t, newYearRe)) return "RH1";
    // For the same reason the number drops by one: two candles mean 25 Kislev, our first day, and
    // eight mean the seventh. The eighth day has its own name in the table above.
    if (std::regex_match(t, m, candlesRe)) return "Chan" + std::to_string(std::stoi(m[1]) - 1);
    if (startsWith(t, "Sukkot ") && endsWith(t, "(CH''M)")) return "SukCHM";
    if (startsWith(t, "Pesach ") && endsWith(t, "(CH''M)")) return "PesachCHM";
    if (std::regex_match(t, m, omerRe)) return "Omer" + m[1].str();
    return {};
}

// Israel's four modern days by the rules its laws and the government's
// decisions give them: a day of the month, the year it was first kept, and
// the moves by the weekday of that day, each from the year it came in. The
// memorial day is the day before the independence day and moves with it.
struct NationalDayRule {
    // Must equal the label ourLabel gives to the text, as the two are matched by it.
    const char* label;
    bool inIyar; // else Nisan
    int day;
    long firstCivilYear;
    struct Move {
        int weekday; // 1 Sunday .. 7 Sabbath
        int by;      // days
        long fromCivilYear;
    };
    // Weekdays here are those of the date in the rule, also for the memorial day, which is found
    // from 5 Iyar and then set one day back.
    std::vector<Move> moves;
    int dayBefore; // 1: kept the day before the day found
};
const NationalDayRule kNationalDayRules[] = {
    // 27 Nisan from 1951; from a Friday back to Thursday; from a Sunday on
    // to Monday since 1997.
    {"Shoah", false, 27, 1951, {{6, -1, 1951}, {1, +1, 1997}}, 0},
    // 5 Iyar from 1949; from a Friday or a Sabbath back to Thursday; from a
    // Monday on to Tuesday since 2004.
    {"Atzmaut", true, 5, 1949, {{6, -1, 1949}, {7, -2, 1949}, {2, +1, 2004}}, 0},
    {"Zikaron", true, 5, 1949, {{6, -1, 1949}, {7, -2, 1949}, {2, +1, 2004}}, 1},
    // 28 Iyar from 1968, never moved.
    {"Yerushalayim", true, 28, 1968, {}, 0},
};

// The day a rule gives in the Hebrew year whose spring falls in civil year
// civilYear, 0 when it was not kept yet.
long nationalDayOf(const NationalDayRule& rule, long civilYear) {
    if (civilYear < rule.firstCivilYear) return 0;
    // Nisan and Iyar fall in spring, after the civil year has changed, so 2024 gives 5784.
    const long y = civilYear + 3760;
    long rd = hebrewToRd(y, rule.inIyar ? iyar(y) : nisan(y), rule.day);
    const int weekday = weekdayOfRd(rd);
    // The weekday is taken once, before the loop, so a move cannot set off another. In 2024, 5
    // Iyar is a Monday and moves on to 14 May, and the memorial day follows it to 13 May.
    for (const auto& move : rule.moves)
        if (move.weekday == weekday && civilYear >= move.fromCivilYear) rd += move.by;
    return rd - rule.dayBefore;
}

// The days of Nisan and Iyar of Hebrew year y that carry an event of ours
// with the label.
std::set<long> ourDaysOf(long y, const std::string& label, std::string* text = nullptr) {
    // A set of days rather than one day, so that a label missing or given twice shows up in the
    // comparison.
    std::set<long> days;
    for (int m : {nisan(y), iyar(y)})
        for (int d = 1; d <= monthLength(y, m); ++d)
            for (const std::string& t : eventsOf(y, m, d))
                if (ourLabel(t) == label) {
                    days.insert(hebrewToRd(y, m, d));
                    // Filled just when there is a match; otherwise the caller's string stays as it
                    // was.
                    if (text) *text = t;
                }
    return days;
}

TEST(EventsTest, IsraelsModernDaysFallOnTheDaysItKeepsThem) {
    // Dates as Israel kept or keeps them.
    struct Known {
        const char* label;
        long y;
        int m, d;
    };
    // Checks the rule table itself against recorded dates, before the years below are measured by
    // it.
    for (const Known& k :
         {Known{"Shoah", 2024, 5, 6}, Known{"Shoah", 2025, 4, 24}, Known{"Shoah", 2028, 4, 24},
          Known{"Shoah", 1951, 5, 3}, Known{"Zikaron", 2024, 5, 13}, Known{"Atzmaut", 2024, 5, 14},
          Known{"Zikaron", 2004, 4, 26}, Known{"Atzmaut", 2004, 4, 27},
          Known{"Atzmaut", 2025, 5, 1}, Known{"Yerushalayim", 1968, 5, 26}}) {
        const NationalDayRule* rule = nullptr;
        for (const auto& r : kNationalDayRules)
            if (k.label == std::string(r.label)) rule = &r;
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(nationalDayOf(*rule, k.y), civilToRd(k.y, k.m, k.d)) << k.label << " " << k.y;
    }

    std::map<std::string, int> moved;
    for (long year = 1948; year <= 2100; ++year) {
        for (const auto& rule : kNationalDayRules) {
            SCOPED_TRACE(std::string(rule.label) + " " + std::to_string(year));
            const long expected = nationalDayOf(rule, year);
            std::string text;
            const std::set<long> ours = ourDaysOf(year + 3760, rule.label, &text);
            // An expected 0 stands for a day not yet kept, and then our set must be empty. In 1948
            // that holds for all four rules.
            EXPECT_EQ(ours, expected ? std::set<long>{expected} : std::set<long>{});
            if (rule.label == std::string("Atzmaut") && expected) {
                EXPECT_EQ(text, "יום העצמאות ה... " + std::to_string(year - 1948));
            }
            // The date without its moves. A difference from the expected day means a move applied,
            // and one day later for Atzmaut can come just from the Monday rule.
            const long plain =
                hebrewToRd(year + 3760, rule.inIyar ? iyar(year + 3760) : nisan(year + 3760),
                           rule.day) -
                rule.dayBefore;
            if (expected && expected != plain && year >= 1951) ++moved[rule.label];
            if (expected && expected == plain + 1 && rule.label == std::string("Atzmaut"))
                ++moved["to Tuesday"];
        }
    }
    // Years in which a day is kept off its date of the month: the Holocaust
    // day in 50 years of 1951..2100 (17 Fridays, 33 Sundays from 1997 on),
    // the national days of Iyar in every year in which 5 Iyar is a Friday, a
    // Sabbath or (32 years of 2004..2100) a Monday.
    EXPECT_EQ(moved["Shoah"], 50);
    EXPECT_EQ(moved["Zikaron"], moved["Atzmaut"]);
    EXPECT_EQ(moved["Yerushalayim"], 0);
    EXPECT_EQ(moved["to Tuesday"], 32);
}

bool isModern(const std::string& label) {
    return label == "Shoah" || label == "Zikaron" || label == "Atzmaut" || label == "Yerushalayim";
}

using Entries = std::set<std::pair<long, std::string>>; // (Rata Die, label)

TEST(EventsTest, AgreesWithHebcalOverSixHundredYears) {
    REQUIRE_TOOL(testsupport::HaveProgram("hebcal"), "hebcal (Debian package hebcal)");
    const long firstYear = 5461, lastYear = 6059; // 1700 .. 2299
    // Our side runs over whole Hebrew years, from the autumn of 1700 to that of 2299, while hebcal
    // prints whole civil years. The half-open window from..to cuts its output to the same days.
    const long from = newYear(firstYear), to = newYear(lastYear + 1);

    Entries ours;
    for (long y = firstYear; y <= lastYear; ++y)
        for (int m = 1; m <= monthCount(y); ++m)
            for (int d = 1; d <= monthLength(y, m); ++d)
                for (const std::string& t : eventsOf(y, m, d))
                    if (std::string l = ourLabel(t); !l.empty())
                        ours.insert({hebrewToRd(y, m, d), l});

    Entries theirs;
    // Asks for the Israeli calendar with ISO dates and the Omer, 601 civil years from 1700, which
    // reach past both ends of the window.
    FILE* p = popen("hebcal -i -g -o --years 601 1700 2>/dev/null", "r");
    ASSERT_NE(p, nullptr);
    char buf[256];
    int lines = 0;
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // A usable line has ten characters of date, a space and at least one of text, which starts
        // at position 11.
        if (line.size() < 12) continue;
        ++lines;
        const long rd = civilToRd(std::stol(line.substr(0, 4)), std::stoi(line.substr(5, 2)),
                                  std::stoi(line.substr(8, 2)));
        if (rd < from || rd >= to) continue;
        std::string l = hebcalLabel(line.substr(11));
        if (l.empty()) continue;
        // When 15 Adar is a Sabbath we keep Shushan Purim on it (the
        // "threefold" Purim) where hebcal names the Sunday after.
        if (l == "Shushan" && weekdayOfRd(rd) == 1) {
            // Our text stands on the 15th, so the label goes back from Sunday to the Sabbath;
            // without this each such year would count as one missing and one extra.
            theirs.insert({rd - 1, l});
            continue;
        }
        theirs.insert({rd, l});
    }
    pclose(p);
    // Lower bounds on both sides, since two empty or nearly empty lists would also agree.
    ASSERT_GT(lines, 50000);
    ASSERT_GT(ours.size(), 600u * 90);
    ASSERT_GT(theirs.size(), 600u * 90);

    // Festivals, fasts, Rosh Chodesh, Chanukah, Purim and the Omer agree
    // exactly.
    std::vector<std::string> missing, extra;
    auto show = [](const std::pair<long, std::string>& e) {
        const Civil c = rdToCivil(e.first);
        return std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d) + " " +
               e.second;
    };
    for (const auto& e : theirs)
        if (!isModern(e.second) && !ours.count(e)) missing.push_back(show(e));
    for (const auto& e : ours)
        if (!isModern(e.second) && !theirs.count(e)) extra.push_back(show(e));
    // googletest evaluates the streamed part just when the check fails, so front() is not reached
    // on an empty vector.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << missing.front();
    EXPECT_TRUE(extra.empty()) << extra.size() << " extra, first " << extra.front();

    // The national days agree too, in the years both keep them, but for the
    // Holocaust day before 1997: hebcal moves it from a Sunday to Monday in
    // every year, where the move came in by law in 1997.
    std::map<std::pair<long, std::string>, long> ourDay, theirDay; // (year, label) -> rd
    auto yearOf = [](long rd) {
        // For a day in spring this first guess is already right; the loops correct it for days
        // that lie past the next new year or before this one.
        long y = rdToCivil(rd).y + 3760;
        while (newYear(y + 1) <= rd)
            ++y;
        while (newYear(y) > rd)
            --y;
        return y;
    };
    for (const auto& e : ours)
        if (isModern(e.second)) ourDay[{yearOf(e.first), e.second}] = e.first;
    for (const auto& e : theirs)
        if (isModern(e.second)) theirDay[{yearOf(e.first), e.second}] = e.first;
    int compared = 0, sundays = 0;
    for (const auto& [key, rd] : theirDay) {
        auto it = ourDay.find(key);
        // 5757 is the Hebrew year of spring 1997. Before it, hebcal on a Monday with ours on the
        // Sunday before is the known difference; such years are counted apart, and another
        // disagreement still fails below.
        if (key.second == "Shoah" && key.first < 5757 && weekdayOfRd(rd) == 2 &&
            it != ourDay.end() && it->second == rd - 1) {
            ++sundays;
            continue;
        }
        ++compared;
        EXPECT_TRUE(it != ourDay.end() && it->second == rd) << key.second << " " << key.first;
    }
    // The loop above starts from hebcal's days and cannot see a day that we alone keep; this one
    // looks the other way.
    for (const auto& [key, rd] : ourDay)
        EXPECT_TRUE(theirDay.count(key)) << key.second << " " << key.first << " not in hebcal";
    EXPECT_GT(compared, 1000);
    EXPECT_GT(sundays, 0);
    std::printf("national days compared %d, hebcal's Sunday moves before 1997 %d\n", compared,
                sundays);
}

} // namespace
} // namespace tovel
