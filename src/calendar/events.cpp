/*
 * Works out which texts belong to a day and how festive it is. Dates that shift hang on two
 * weekdays: R of 1 Tishrei within Tishrei, and P of 15 Nisan from Adar to Elul, whose month
 * lengths are fixed. dayEvents gathers the texts, עדכן_ארועים copies them into the slots, and
 * ימים_טובים answers the flag from its own list of dates. Both lists use shared day helpers, but a
 * new event that should also raise the flag has to be entered in each.
 */
#include "calendar/events.h"

namespace tovel {

namespace {

constexpr int kSunday = 1;
constexpr int kTuesday = 3;
constexpr int kThursday = 5;
constexpr int kSaturday = 7;

// A number below 1000 in Hebrew letters, as the calendar writes the ordinals
// of its events (15 and 16 as "טו" and "טז", no geresh marks).
std::string letters(int n) {
    static const char* const units[] = {"", "א", "ב", "ג", "ד", "ה", "ו", "ז", "ח", "ט"};
    static const char* const tens[] = {"", "י", "כ", "ל", "מ", "נ", "ס", "ע", "פ", "צ"};
    static const char* const finalTens[] = {"", "י", "ך", "ל", "ם", "ן", "ס", "ע", "ף", "ץ"};
    static const char* const hundreds[] = {"", "ק", "ר", "ש"};
    if (n <= 0 || n >= 1000) return {};
    const int b = n % 100;
    const int u = n % 10;
    const int h = n / 100;
    std::string s;
    for (int i = 0; i < h / 4; ++i)
        s += "ת";
    s += hundreds[h % 4];
    if (b == 15) return s + "טו";
    if (b == 16) return s + "טז";
    // The final form is used when the tens letter ends a number that has hundreds: 120 takes it,
    // 20 alone keeps the ordinary letter.
    s += (u == 0 && h > 0 ? finalTens : tens)[b / 10];
    s += units[u];
    return s;
}

// The days that move when their date falls on a Sabbath (or, for the
// national days, next to one), by the weekday P of 15 Nisan.
int estherFastDay(int P) {
    // 13 Adar lies 31 days before 15 Nisan, three weekdays back: with P a Tuesday it is a Sabbath,
    // so the fast moves to Thursday the 11th.
    return P == kTuesday ? 11 : 13;
}
int chametzSearchDay(int P) {
    return P == kSunday ? 12 : 13;
}
// Israel's national days as its laws keep them. The Holocaust day (27 Nisan,
// first kept in 5711) goes back to Thursday from a Friday (15 Nisan a Sunday)
// and, from 5757 on, on to Monday from a Sunday (15 Nisan a Tuesday). The
// independence day (5 Iyar) goes back to Thursday from a Friday or a Sabbath
// and, from 5764 on, on to Tuesday from a Monday; the memorial day is the day
// before it.
int holocaustDay(int P, long y) {
    if (P == kSunday) return 26;
    if (P == kTuesday && y >= 5757) return 28;
    return 27;
}
// 5 Iyar is 20 days after 15 Nisan, so its weekday is one before P: P Saturday gives Friday,
// Sunday gives a Sabbath, Tuesday gives Monday.
int independenceDay(int P, long y) {
    if (P == kSaturday) return 4;
    if (P == kSunday) return 3;
    if (P == kTuesday && y >= 5764) return 6;
    return 5;
}
int memorialDay(int P, long y) {
    return independenceDay(P, y) - 1;
}
// 17 Tammuz is 91 days after 15 Nisan and 9 Av is 112, both whole weeks, so these two fasts share
// the weekday P and a Sabbath postpones them by a day.
int tammuzFastDay(int P) {
    return P == kSaturday ? 18 : 17;
}
int avFastDay(int P) {
    return P == kSaturday ? 10 : 9;
}
int gedaliahFastDay(int R) {
    return R == kThursday ? 4 : 3;
}
// Each case is a Sunday at least four days before the next 1 Tishrei, which falls two weekdays
// after P: P Tuesday gives a Thursday new year, and 26 Elul is the Sunday before it.
int ashkenaziSelichotDay(int P) {
    switch (P) {
    case kSunday:
        return 21;
    case kSaturday:
        return 22;
    case kThursday:
        return 24;
    case kTuesday:
        return 26;
    default:
        return 0; // 15 Nisan never falls on another weekday
    }
}

} // namespace

// A regular common year has 191 days from 1 Tishrei to 15 Nisan, two weekdays on; K shifts this by
// one either way and the 30 days of the leap month add two. R = 7, K = 1, leap: (7 + 1 + 2 - 1) %
// 7 + 1 = 3, a Tuesday.
int pesachWeekday(int R, int K, bool leap) {
    return (R + K + 2 * (leap ? 1 : 0) - 1) % 7 + 1;
}

int hebrewMonthLength(int m, int K, bool leap) {
    static const int common[] = {0, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29};
    static const int leapYear[] = {0, 30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29};
    if (m < 1 || m > (leap ? 13 : 12)) return 0;
    // Months 2 and 3 alone vary with the year kind: a complete year lengthens the second, a
    // deficient one shortens the third.
    if (m == 2 && K == 3) return 30;
    if (m == 3 && K == 1) return 29;
    return leap ? leapYear[m] : common[m];
}

DayEvents dayEvents(const EventDay& day) {
    DayEvents out;
    const int d = day.d;
    const int m = day.m;
    const long y = day.y;
    const int W = day.week_day;
    const int R = day.R;
    const int K = day.K;
    const int A = day.leap ? 1 : 0;
    const int P = pesachWeekday(R, K, day.leap);

    auto add = [&](std::string text) { out.texts.push_back(std::move(text)); };
    // The last addKind of a day decides sug_hag; plain add leaves it alone.
    auto addKind = [&](std::string text, int kind) {
        out.texts.push_back(std::move(text));
        out.sug_hag = kind;
    };

    // Rosh Chodesh
    if (d == 30) add("א' דראש חודש");
    // m > 1 leaves out 1 Tishrei. After a 30-day month the 1st is the second of two days, the 30th
    // being the first.
    if (m > 1 && d == 1) {
        if (hebrewMonthLength(m - 1, K, day.leap) == 29)
            add("ראש חודש");
        else
            add("ב' דראש חודש");
    }

    if (m == 1) {
        if (d == 1 || d == 2) addKind(letters(d) + "' דראש השנה", 2);
        // These two lines spell out the rule of gedaliahFastDay, which the flag uses; change them
        // together.
        if (d == 3 && R != kThursday) add("צום גדליה");
        if (d == 4 && R == kThursday) add("צום גדליה (נדחה)");
        if (d == 9) addKind("ערב יום הכיפורים", 1);
        if (d == 10) addKind("יום הכיפורים", 2);
        if (d >= 3 && d <= 8 && W != kSaturday) add("עשרת ימי תשובה");
        if (d == 14) addKind("ערב חג הסוכות", 1);
        // R Thursday puts 15 and 22 Tishrei on Thursdays too, so with the extra day kept abroad
        // the festival runs into the Sabbath.
        if ((d == 14 || d == 21) && R == kThursday) addKind("בחו'ל ערוב תבשילין", 1);
        if (d == 15) addKind("חג הסוכות", 2);
        if (d >= 16 && d <= 20)
            add((W == kSaturday ? std::string("שבת") : letters(d - 15)) + "  חוה'מ סוכות");
        if (d == 16) add("בחו'ל יום טוב");
        if (d == 21) addKind("הושענא רבה", 1);
        if (d == 22) addKind("חג שמיני עצרת - שמחת תורה - 'וזאת הברכה'", 2);
        if (d == 23) add("איסרו חג - בחו'ל שמחת תורה");
    }
    if (m == 2 && d == 7) add("שאלת הגשמים  'טל ומטר'");
    if (m == 3) {
        if (d == 24) add("ערב חג החנוכה");
        if (d >= 25) add(letters(d - 24) + "' דחנוכה");
    }
    if (m == 4) {
        // Chanukah starts on 25 Kislev. With 30 days in Kislev, 1 Tevet is its 7th day (1 + 6);
        // with 29 (K = 1) it is the 6th, and 3 Tevet is the 8th.
        if (d == 1 || d == 2 || (d == 3 && K == 1))
            add(letters(K == 1 ? d + 5 : d + 6) + "' דחנוכה");
        if (d == 10) add("צום עשרה בטבת 'יום הקדיש הכללי'");
    }
    if (m == 5 && d == 15) add("ראש השנה לאילנות");
    if (m == 6 && day.leap && d == 14) add("פורים קטן");
    // The extra month of a leap year moves Adar and the months after it up by one, hence + A from
    // here on.
    if (m == 6 + A) {
        if (d == 7) add("יום פטירת משה רבינו");
        if (d == estherFastDay(P))
            add(std::string("תענית אסתר") + (P == kTuesday ? "  'מוקדם'  " : ""));
        if (d == 14) add("חג פורים");
        if (d == 15) add(std::string(P == kSunday ? "'משולש' " : "") + "פורים דמוקפים");
        if ((d == 14 || d == 16) && P == kSunday) add("במוקפות פורים משולש");
        if (d == 14 && P == kSunday) add("חג פורים 'מגילת אסתר'");
        if (d == 16 && P == kSunday) add("סעודת פורים");
    }
    if (m == 7 + A) {
        if (d == chametzSearchDay(P))
            add(std::string("בדיקת חמץ") + (P == kSunday ? "  'מוקדם'" : ""));
        if (d == 14) addKind("ערב חג הפסח", 1);
        if (d == 20 && P == kSaturday) addKind("עירוב תבשילין", 1);
        if (d == 14 && P == kThursday) addKind("בחו'ל עירוב תבשילין", 1);
        if (d == 15) addKind("יום טוב ראשון של פסח", 2);
        if (d >= 16 && d <= 20)
            add((W == kSaturday ? std::string("שבת") : letters(d - 15)) + "  חוה'מ פסח");
        if (d == 16) add("בחו'ל יום טוב");
        if (d == 21) addKind("שביעי של פסח", 2);
        if (d == 22) add("איסרו חג - יום טוב שני של גלויות");
        if (y >= 5711 && d == holocaustDay(P, y)) add("יום השואה והגבורה");
        if (d >= 16) add(letters(d - 15) + "' לעומר");
    }
    if (m == 8 + A) {
        // The count runs on across months: 16 Nisan is 1, 30 Nisan 15, 1 Iyar 16, 29 Iyar 44, 1
        // Sivan 45 and 5 Sivan 49.
        add(letters(d + 15) + "' לעומר");
        if (d == 14) add("פסח שני");
        if (y > 5708 && d == memorialDay(P, y)) add("יום הזיכרון - לחללי מערכות ישראל");
        if (d == 28 && y >= 5728) add("יום שחרור ירושלים");
        if (y > 5708 && d == independenceDay(P, y))
            add("יום העצמאות ה... " + std::to_string(y - 5708));
        if (d == 5 && y == 5708) add("יום הכרזת המדינה");
    }
    if (m == 9 + A) {
        if (d <= 5) add(letters(d + 44) + "' לעומר");
        if (d == 5) addKind("ערב חג השבועות", 1);
        if (d == 5 && P == kThursday) addKind("עירוב תבשילין", 1);
        if (d == 6) addKind("חג השבועות", 2);
        if (d == 7) add("איסרו חג - בחו'ל יום טוב");
    }
    if (m == 10 + A) {
        if (d == tammuzFastDay(P))
            add(std::string("צום יז' בתמוז") + (P == kSaturday ? "  'נדחה'" : ""));
        if (d >= 18 && y > 3829) add("ימי בין המצרים");
    }
    if (m == 11 + A) {
        if (d <= 8 && y > 3829) add("ימי בין המצרים");
        if (d == avFastDay(P)) {
            add(std::string("צום תשעה באב") + (P == kSaturday ? "  'נדחה' " : ""));
            if (y > 3337) add("-" + std::to_string(y - 3338) + " לבית ראשון");
            if (y > 3828) add("-" + std::to_string(y - 3829) + " לבית שני");
        }
        if (d == 15) add("ט'ו באב");
    }
    if (m == 12 + A) {
        if (d == 2) add("סליחות לעדות ספרד");
        if (d == ashkenaziSelichotDay(P)) add("סליחות לעדות אשכנז");
        if (d == 29) addKind("ערב ראש השנה", 1);
        // P Tuesday puts the coming new year on a Thursday, and its two days lead into the
        // Sabbath.
        if (d == 29 && P == kTuesday) add("ערוב תבשילין");
    }

    if (day.civil_year == 1582 && day.civil_month == 10) {
        if (day.civil_day == 4) {
            add("בתאריך זה האפיפיור גריגורי ה-13");
            add("תיקן והחסיר 10 ימים בלוח הלועזי");
            add("למחרת 4/10/1582 יבוא 15/10/1582");
        }
        if (day.civil_day == 15) {
            add("עד היום כל 4 שנים פברואר 29 יום");
            add("מעתה כל 100 שנים פברואר 28 יום");
            add("חוץ מ-400 שנה שאז פברואר 29 יום");
        }
    }
    return out;
}

int plus(int& counter) {
    return ++counter;
}

EventsUpdate עדכן_ארועים(const EventDay& day, EventLines& event_lines, int n_events) {
    const DayEvents events = dayEvents(day);
    EventsUpdate result;
    result.sug_hag = events.sug_hag;
    for (const std::string& text : events.texts) {
        // n_events is the last filled slot, so the test comes before plus moves it: at 24 the text
        // goes to slot 25, at 25 it is dropped. sug_hag still reflects the full list.
        if (n_events >= kLastEventSlot) {
            ++result.dropped;
            continue;
        }
        event_lines[plus(n_events)] = text;
    }
    result.n_events = n_events;
    return result;
}

// The flag is not the same as having a text: the running Omer count and the ten days of
// repentance, for instance, do not raise it by themselves.
bool ימים_טובים(const EventDay& day) {
    const int d = day.d;
    const int m = day.m;
    const long y = day.y;
    const int A = day.leap ? 1 : 0;
    const int P = pesachWeekday(day.R, day.K, day.leap);

    if (d == 30 || (d == 1 && m > 1)) return true;
    if (m == 1 &&
        (d == 1 || d == 2 || d == gedaliahFastDay(day.R) || d == 10 || (d >= 15 && d <= 22)))
        return true;
    if (m == 2 && d == 7) return true;
    if (m == 3 && d >= 24) return true;
    if (m == 4 && (d == 1 || d == 2 || (d == 3 && day.K == 1) || d == 10)) return true;
    if (m == 5 && d == 15) return true;
    if (m == 6 && day.leap && d == 14) return true;
    if (m == 6 + A &&
        (d == 7 || d == estherFastDay(P) || d == 14 || d == 15 || (d == 16 && P == kSunday)))
        return true;
    if (m == 7 + A && (d == chametzSearchDay(P) || (d >= 14 && d <= 22) ||
                       (y >= 5711 && d == holocaustDay(P, y))))
        return true;
    // Day 18 is the 33rd of the Omer (18 + 15); dayEvents gives it just the count text.
    if (m == 8 + A &&
        (d == 14 || d == 18 || (y > 5708 && d == memorialDay(P, y)) || (d == 28 && y >= 5728) ||
         (y > 5708 && d == independenceDay(P, y)) || (d == 5 && y == 5708)))
        return true;
    if (m == 9 + A && d >= 5 && d <= 7) return true;
    if (m == 10 + A && d == tammuzFastDay(P)) return true;
    if (m == 11 + A && ((d == avFastDay(P) && y > 3337) || d == 15)) return true;
    if (m == 12 + A && (d == 2 || d == ashkenaziSelichotDay(P) || d == 29)) return true;
    if (day.civil_year == 1582 && day.civil_month == 10 &&
        (day.civil_day == 4 || day.civil_day == 15))
        return true;
    return false;
}

} // namespace tovel
