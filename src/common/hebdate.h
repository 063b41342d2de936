// Hebrew date routines: one call each for the Hebrew-calendar facts windows
// and reports need about one civil date or about today. Each call drives a
// calendar object of its own.
//
// A date argument is a dynamic value holding a date or a date text. Null,
// "" and the masked empty date "__/__/____" mean no date. A routine that
// loads the date into the calendar first writes the date's normal text
// "dd/mm/yyyy" back into the argument (today's date for a text that is no
// date, as FrmtDat does). Each routine also accepts a temporary.
#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace tovel {

// Full Hebrew date text, e.g. "א - תשרי   ה'תשפה"; "" for no date and on
// any failure.
QString HebDat(QVariant& date);
QString HebDat(QVariant&& date);
// Hebrew day and month: the date text cut before its last blank (so it ends
// in two blanks); "" for no date and on any failure.
QString HebDayMon(QVariant& date);
QString HebDayMon(QVariant&& date);
// "יום " and the bar mitzvah line (boy) or bat mitzvah line (girl) of a
// birth date; "" for no date and on any failure.
QString MitzvaDay(QVariant& birth, bool boy);
QString MitzvaDay(QVariant&& birth, bool boy);
// Civil date "dd/mm/yyyy" of the bar or bat mitzvah; "" for no date and on
// any failure.
QString MitzvaDat(QVariant& birth, bool boy);
QString MitzvaDat(QVariant&& birth, bool boy);
// A Hebrew year as people write and paste it, read the one way every year
// box and routine reads it:
// - the year's letters from the highest value down ("תשפז", "תרטו",
//   "ת\"ת"), final letters counting as their plain ones ("תשף");
// - with or without the marks of a numeral: the gershayim before the last
//   letter ("תשפ\"ז", "תשפ״ז", "תשפ”ז") and the geresh after a single
//   letter ("ק׳", "ק'");
// - with or without the thousands before them: one letter and its geresh
//   ("ה'", "ה׳", "ה’"), a blank after it or not;
// - blanks before and after.
// Anything else (digits, other signs, letters out of order such as "אבגד"
// or "התשפ", a year's letters worth more than 999, a second thousands)
// reads as no
// year: nullopt.
struct HebrewYear {
    int thousands = 0;   // the thousands letter's value, 0 when none is written
    long long value = 0; // the year without its thousands, 1 to 999
};
std::optional<HebrewYear> ReadHebrewYear(const QString& text);
// The marks a year is written with, in every form a text brings them: the
// geresh (the ASCII apostrophe, U+05F3, the typographic quotes ‘ ’) and
// the gershayim (the ASCII double quote, U+05F4, “ ”).
bool IsGeresh(QChar c);
bool IsGershayim(QChar c);

// The full Hebrew year of year letters: the letters' value without its
// thousands, plus 5000 ("תשפה" and "ה'תשפה" both give 5785, as ThisShna
// writes the year without them); a text without numeral letters gives 5000.
// Every place where typed year letters become a full year reads them here:
// by ReadHebrewYear, and for letters that read as no year by their sum.
long long FullShna(const QString& letters);
// Weekly portion six days before the date's Hebrew anniversary in the year
// given in letters (FullShna); "" for no date or an earlier year.
QString PrshaOfYear(QVariant& date, const QString& yearLetters);
QString PrshaOfYear(QVariant&& date, const QString& yearLetters);

// PrshaOfYear for many dates and one year: the year is read once, one
// calendar object serves every date, and the portion is worked out once for
// each Hebrew month and day (with the kind of year they fell in), which is
// all the answer depends on. The date argument is not written back.
class YearPrsha {
public:
    explicit YearPrsha(const QString& yearLetters);
    ~YearPrsha();
    YearPrsha(const YearPrsha&) = delete;
    YearPrsha& operator=(const YearPrsha&) = delete;
    QString of(const QVariant& date);

private:
    struct State;
    std::unique_ptr<State> s_;
};
// True when the Hebrew birthday of that age falls no later than six days
// after the target date (also when either is no date, or the birth is not
// before the target).
bool TstAge(QVariant& birth, QVariant& target, int years);
bool TstAge(QVariant&& birth, QVariant&& target, int years);
// HebDayMon for many dates: one calendar object serves every date, and the
// text is made once for each Hebrew month and day (with the kind of year
// they fell in). The date argument is not written back.
class HebDayMons {
public:
    HebDayMons();
    ~HebDayMons();
    HebDayMons(const HebDayMons&) = delete;
    HebDayMons& operator=(const HebDayMons&) = delete;
    QString of(const QVariant& date);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// TstAge for many birth dates and one target date: the target is read once
// and one calendar object serves every birth date.
class AgeOn {
public:
    AgeOn(const QVariant& target, int years);
    ~AgeOn();
    AgeOn(const AgeOn&) = delete;
    AgeOn& operator=(const AgeOn&) = delete;
    // TstAge(birth, target, years) for a birth date given as a day.
    bool of(const QDate& birth);

private:
    struct State;
    std::unique_ptr<State> s_;
};
// The day of a text "yyyy-mm-dd" of ASCII digits (years 100 to 9999), which
// every date routine here reads as that day; nothing for any other value.
std::optional<QDate> PlainIsoDate(const QVariant& value);

// Today's Hebrew year in letters without the thousands.
QString ThisShna();
// The portion of today's week, and of the week of six days ago.
QString ThisPrsha();
QString LastPrsha();
// Hebrew year letters in their normal form.
QString FixShna(const QString& letters);

// The weekly portion of the bar mitzvah day of a birth date "dd/mm/yyyy";
// false (and *portion untouched) when the calendar cannot take the date.
bool BarMitzvahPortion(const QString& birth, QString* portion);
// The calendar's list of reading names, in its order.
QStringList ReadingNames();
// The calendar's civil-date test: true for a date it can convert.
bool IsCalendarDate(const QString& ddmmyyyy);

} // namespace tovel
