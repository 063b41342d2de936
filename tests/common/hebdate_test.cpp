// The Hebrew date routines against known dates of the Hebrew calendar.
#include "calendar/luh.h"
#include "calendar/today.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/showndate.h"
#include "common/vbvalue.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using tovel::CivilDate;

// Holds the routines' idea of today at one date for the scope of a test. The destructor runs on an
// early return from a failed ASSERT too, so no later test inherits the date. It clears the
// override and does not restore an earlier one, so two of these must not be nested.
struct TodayFix {
    explicit TodayFix(CivilDate d) { tovel::setTodayOverride(d); }
    ~TodayFix() { tovel::setTodayOverride(std::nullopt); }
};

// The strings are compared whole, spacing included: three spaces stand between month and year, and
// the short form ends in two spaces after the month. A change in the padding fails here even when
// the date is right.
TEST(HebDat, KnownDatesAndTheirDayAndMonth) {
    struct Case {
        const char* civil;
        const char* full;
        const char* dayMonth;
    };
    const Case cases[] = {
        {"03/10/2024", "א - תשרי   ה'תשפה", "א - תשרי  "},   // Rosh Hashana 5785
        {"10/02/2024", "א - אדר א   ה'תשפד", "א - אדר א  "}, // leap year, first Adar
        {"11/03/2024", "א - אדר ב   ה'תשפד", "א - אדר ב  "}, // leap year, second Adar
        {"14/03/2025", "יד - אדר   ה'תשפה", "יד - אדר  "},   // Purim of a plain year
        {"01/11/2024", "ל - תשרי   ה'תשפה", "ל - תשרי  "},   // the 30th of Tishrei
    };
    for (const Case& c : cases) {
        QVariant v = QString::fromUtf8(c.civil);
        EXPECT_EQ(tovel::HebDat(v), QString::fromUtf8(c.full)) << c.civil;
        EXPECT_EQ(tovel::HebDayMon(QVariant(QString::fromUtf8(c.civil))),
                  QString::fromUtf8(c.dayMonth))
            << c.civil;
    }
}

TEST(HebDat, NoDateGivesEmptyAndLeavesTheArgument) {
    // The stored empty-date mark, 1 January 1900, is no date too.
    for (QVariant v :
         {QVariant::fromValue(nullptr), QVariant(QString()), QVariant(QStringLiteral("__/__/____")),
          QVariant(), QVariant(QStringLiteral("1900-01-01")),
          QVariant(QStringLiteral("01/01/1900")), tovel::DateValue(QDate(1900, 1, 1))}) {
        // HebDat can rewrite its argument, as the two tests below show, so a copy taken before the
        // calls proves that none of the four touches a value without a date.
        const QVariant before = v;
        EXPECT_TRUE(tovel::HebDat(v).isEmpty());
        EXPECT_TRUE(tovel::HebDayMon(v).isEmpty());
        EXPECT_TRUE(tovel::MitzvaDay(v, true).isEmpty());
        EXPECT_TRUE(tovel::MitzvaDat(v, false).isEmpty());
        EXPECT_EQ(v, before);
    }
}

// Unlike an empty value, other text that cannot be read as a date gives a result. With today fixed
// at 3 October 2024, the word comes back as 1 Tishrei 5785, and the caller's variant then holds
// that civil date.
TEST(HebDat, TextThatIsNoDateStandsForTodayAndIsWrittenBack) {
    TodayFix fix({2024, 10, 3});
    QVariant v = QStringLiteral("היום");
    EXPECT_EQ(tovel::HebDat(v), QStringLiteral("א - תשרי   ה'תשפה"));
    EXPECT_EQ(v.toString(), QStringLiteral("03/10/2024"));
}

TEST(HebDat, DateValueIsWrittenBackAsText) {
    QVariant v = QDate(2024, 10, 3);
    EXPECT_EQ(tovel::HebDat(v), QStringLiteral("א - תשרי   ה'תשפה"));
    // The type changes as well as the content: a caller that passes a QDate holds a dd/MM/yyyy
    // string after the call.
    EXPECT_EQ(v.typeId(), QMetaType::QString);
    EXPECT_EQ(v.toString(), QStringLiteral("03/10/2024"));
}

// The second argument is true for a boy. The years are added in the Hebrew calendar: 5772 + 13 =
// 5785 and 5772 + 12 = 5784, which is why the civil day moves from 29 September to 3 October or 16
// September.
TEST(MitzvaDat, ThirteenYearsForABoyTwelveForAGirl) {
    // Born on 1 Tishrei 5772.
    EXPECT_EQ(tovel::MitzvaDat(QVariant(QStringLiteral("29/09/2011")), true),
              QStringLiteral("03/10/2024")); // 1 Tishrei 5785
    EXPECT_EQ(tovel::MitzvaDat(QVariant(QStringLiteral("29/09/2011")), false),
              QStringLiteral("16/09/2023")); // 1 Tishrei 5784
    // The sentence is checked in pieces: its opening word with two spaces, the Hebrew date within
    // it, and the civil date with the month in words at its end. The name of the weekday is left
    // unchecked.
    const QString boy = tovel::MitzvaDay(QVariant(QStringLiteral("29/09/2011")), true);
    EXPECT_TRUE(boy.startsWith(QStringLiteral("יום  "))) << boy.toStdString();
    EXPECT_TRUE(boy.contains(QStringLiteral("א - תשרי   ה'תשפה"))) << boy.toStdString();
    EXPECT_TRUE(boy.endsWith(QStringLiteral("03 אוקטובר 2024"))) << boy.toStdString();
    const QString girl = tovel::MitzvaDay(QVariant(QStringLiteral("29/09/2011")), false);
    EXPECT_TRUE(girl.contains(QStringLiteral("ה'תשפד"))) << girl.toStdString();
}

// The limit is inclusive: 27 September plus six days is 3 October and counts, while 26 September
// is seven days short and does not.
TEST(TstAge, SixDaysBeforeTheBirthdayCounts) {
    // The 13th Hebrew birthday of 29/09/2011 is 03/10/2024.
    struct Case {
        const char* target;
        bool reached;
    };
    const Case cases[] = {
        {"03/10/2024", true}, {"27/09/2024", true}, {"26/09/2024", false}, {"01/01/2020", false}};
    for (const Case& c : cases) {
        QVariant birth = QStringLiteral("29/9/2011");
        QVariant target = QString::fromUtf8(c.target);
        EXPECT_EQ(tovel::TstAge(birth, target, 13), c.reached) << c.target;
        // The birth date went in with a one-digit month, so this shows that TstAge writes the
        // padded form back.
        EXPECT_EQ(birth.toString(), QStringLiteral("29/09/2011"));
    }
    // A birth later than the target counts as reached, although no age could have been counted,
    // and so does a birth text that is no date. True therefore does not by itself mean that 13
    // years have passed.
    EXPECT_TRUE(tovel::TstAge(QVariant(QStringLiteral("01/01/2030")),
                              QVariant(QStringLiteral("01/01/2020")), 13));
    EXPECT_TRUE(
        tovel::TstAge(QVariant(QStringLiteral("אין")), QVariant(QStringLiteral("01/01/2020")), 13));
}

// The first of January 2025 lies in 5785, and ThisShna gives that year without its thousands.
// FixShna drops the gershayim but keeps a typed thousands letter with its geresh.
TEST(Years, ThisShnaAndFixShna) {
    TodayFix fix({2025, 1, 1});
    EXPECT_EQ(tovel::ThisShna(), QStringLiteral("תשפה"));
    EXPECT_EQ(tovel::FixShna(QStringLiteral("תשפ\"ה")), QStringLiteral("תשפה"));
    EXPECT_EQ(tovel::FixShna(QStringLiteral("ה'תשפה")), QStringLiteral("ה'תשפה"));
}

// The letters are summed and 5000 is added: 400 + 300 + 60 + 8 gives 5768. A typed thousands
// letter does not change the result, so even the letter for six thousand yields 5785. Text with no
// year in it counts as 0 and gives 5000, not an error.
TEST(Years, FullYearOfTypedLetters) {
    struct Case {
        const char* letters;
        long long full;
    } cases[] = {
        {"תשפה", 5785},   {"תשפ\"ה", 5785}, {"ה'תשפה", 5785}, // thousands typed or not
        {"ו'תשפה", 5785}, {"תשסח", 5768},   {"", 5000},       {"abc", 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tovel::FullShna(QString::fromUtf8(c.letters)), c.full) << c.letters;
    // The portion of an anniversary reads the year with its thousands alike.
    EXPECT_EQ(tovel::PrshaOfYear(QVariant(QStringLiteral("02/11/2024")), QStringLiteral("ה'תשפו")),
              tovel::PrshaOfYear(QVariant(QStringLiteral("02/11/2024")), QStringLiteral("תשפו")));
    EXPECT_EQ(tovel::PrshaOfYear(QVariant(QStringLiteral("02/11/2024")), QStringLiteral("ה'תשפה")),
              QStringLiteral("נח"));
}

TEST(Portions, WeekOfTodayAndAnniversary) {
    {
        TodayFix fix({2024, 10, 26}); // the Sabbath after Simchat Torah 5785
        EXPECT_EQ(tovel::ThisPrsha(), QStringLiteral("בראשית"));
        EXPECT_EQ(tovel::LastPrsha(), QStringLiteral("בראשית")); // six days back: the same week
    }
    {
        // Six days before the 27th is the 21st, which belongs to the week ending on Saturday the
        // 26th, so the two calls now differ.
        TodayFix fix({2024, 10, 27}); // the Sunday after
        EXPECT_EQ(tovel::ThisPrsha(), QStringLiteral("נח"));
        EXPECT_EQ(tovel::LastPrsha(), QStringLiteral("בראשית"));
    }
    // An earlier year than the date's own gives nothing.
    EXPECT_TRUE(tovel::PrshaOfYear(QVariant(QStringLiteral("26/10/2024")), QStringLiteral("תשפד"))
                    .isEmpty());
    // Its own year: the portion six days before, the same week's Sabbath reading.
    EXPECT_EQ(tovel::PrshaOfYear(QVariant(QStringLiteral("02/11/2024")), QStringLiteral("תשפה")),
              QStringLiteral("נח"));
    // A year later: 1 Cheshvan 5786 is Thursday 23/10/2025; six days back is
    // in the week of the Sabbath of 18/10/2025, Bereshit again.
    EXPECT_EQ(tovel::PrshaOfYear(QVariant(QStringLiteral("02/11/2024")), QStringLiteral("תשפו")),
              QStringLiteral("בראשית"));
    EXPECT_FALSE(tovel::PrshaOfYear(QVariant(QStringLiteral("26/10/2024")), QStringLiteral("תשפו"))
                     .isEmpty());
}

// The reading of an anniversary over many days and years, against the
// calendar object stepped a day at a time with its whole recompute after
// every step (the dates of leap years, 30 Cheshvan and Kislev and the Adars
// among them).
TEST(Portions, AnniversaryReadingAsTheCalendarStepsIt) {
    // The target years are 5755, 5785, 5787 and 5799, so across the dates below they fall before,
    // in and after the date's own Hebrew year.
    const QStringList years = {QStringLiteral("תשנה"), QStringLiteral("תשפה"),
                               QStringLiteral("תשפז"), QStringLiteral("תשצט")};
    int compared = 0;
    for (QDate d(1994, 9, 1); d < QDate(2027, 9, 1); d = d.addDays(5)) {
        for (const QString& year : years) {
            const QString text = d.toString(QStringLiteral("dd/MM/yyyy"));
            tovel::LUH luh;
            // The civil day, month and year go in before setDATswp(false), and DATshna is read
            // after all four calls, so the Hebrew year it gives belongs to this date.
            luh.setDATdey(d.day());
            luh.setDATmon(d.month());
            luh.setDATyer(d.year());
            luh.setDATswp(false);
            const long long target = tovel::FullShna(year);
            // Stays empty when the target year is earlier than the date's own, which is the answer
            // PrshaOfYear must give then.
            QString want;
            if (target >= luh.DATshna()) {
                // The move is made in one call by the difference of the years: from 5755 to 5785
                // it is 30. In the date's own year there is nothing to move, and both calls are
                // skipped.
                if (target != luh.DATshna()) {
                    luh.pm_shna(static_cast<std::int32_t>(target - luh.DATshna()));
                    luh.setDATswp(true);
                }
                // Six single steps back from the anniversary, to match the reading six days before
                // it.
                for (int i = 0; i < 6; ++i)
                    luh.PMyom(false);
                want = QString::fromStdString(luh.get_פרשה());
            }
            ASSERT_EQ(tovel::PrshaOfYear(QVariant(text), year), want)
                << text.toStdString() << " " << year.toStdString();
            ++compared;
        }
    }
    // Guards against a loop that ends early and passes without comparing: 2,411 dates times four
    // years make 9,644 comparisons.
    EXPECT_GT(compared, 9000);
}

TEST(Portions, ReadingNamesAndBarMitzvahPortion) {
    const QStringList names = tovel::ReadingNames();
    EXPECT_EQ(names.size(), 120);
    EXPECT_TRUE(names.contains(QStringLiteral("בראשית")));
    EXPECT_FALSE(tovel::IsCalendarDate(QStringLiteral("31/02/2011")));
    EXPECT_TRUE(tovel::IsCalendarDate(QStringLiteral("29/02/2024")));
    QString p;
    // An ASSERT, because p is read next and would still be empty if the call had failed. The
    // impossible 31 February is refused through the return value.
    ASSERT_TRUE(tovel::BarMitzvahPortion(QStringLiteral("29/09/2011"), &p));
    EXPECT_TRUE(names.contains(p)) << p.toStdString();
    EXPECT_FALSE(tovel::BarMitzvahPortion(QStringLiteral("31/02/2011"), &p));
}

} // namespace

namespace {

TEST(ShownDate, TheEmptyDateMarkShowsAsNoDate) {
    struct Case {
        QVariant value;
        const char* shown;
    } cases[] = {
        {QStringLiteral("1900-01-01"), ""},
        {QStringLiteral("1900-01-01 00:00:00"), ""},
        {QStringLiteral("01/01/1900"), ""},
        {tovel::DateValue(QDate(1900, 1, 1)), ""},
        {QVariant(), ""},
        {QVariant::fromValue(nullptr), ""},
        {QStringLiteral("no date"), ""},
        {QStringLiteral("1900-01-02"), "02/01/1900"},
        {QStringLiteral("1945-09-19"), "19/09/1945"},
        {tovel::DateValue(QDate(2024, 3, 5)), "05/03/2024"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tovel::ShownDate(c.value), QString::fromUtf8(c.shown))
            << c.value.toString().toStdString();
        // The expectation is derived from the shown text: an empty string starts with the
        // terminating zero, so IsShownDate must be true exactly where ShownDate gives some text.
        EXPECT_EQ(tovel::IsShownDate(c.value), *c.shown != 0) << c.value.toString().toStdString();
    }
    EXPECT_TRUE(tovel::IsNoDateMark(QStringLiteral("1900-01-01")));
    // IsNoDateMark is narrower than "shows as nothing": a null value is shown as empty too, yet it
    // is not the mark.
    EXPECT_FALSE(tovel::IsNoDateMark(QVariant()));
    EXPECT_FALSE(tovel::IsNoDateMark(QStringLiteral("1900-01-02")));
}

} // namespace

// The many-dates calculators answer what the one-call routines answer: the
// portion is remembered by Hebrew month and day and the kind of their year,
// so dates in Adar of common and leap years, on a 30th that the target year's
// month lacks, on the year's edges and in later years all pass through.
TEST(Portions, OneYearsCalculatorAnswersAsTheSingleCall) {
    // Fixed so that an answer that depends on today is the same on every run.
    const TodayFix today(CivilDate{2025, 1, 15});
    // The last year is 5750, earlier than most of the dates below, so the empty answer for an
    // earlier year is compared as well. The third carries its thousands letter.
    const QStringList years = {"תשפה", "תשפד", "ה'תשפז", "תשן"};
    QVariantList dates;
    for (QDate d(1985, 9, 1); d < QDate(2027, 10, 1); d = d.addDays(3))
        dates << d.toString(Qt::ISODate);
    for (const char* other : {"", "__/__/____", "1900-01-01", "01/01/1900", "2024-02-30",
                              "not a date", "15/03/2024", " 2024-03-15", "2024-03-15 10:00"})
        dates << QString::fromUtf8(other);
    dates << QVariant() << QVariant(QDate(2024, 3, 15)) << QVariant(12);
    for (const QString& year : years) {
        // One calculator serves the whole list of dates. Built anew for each date, it would never
        // reuse a remembered portion, and a wrong reuse would go unseen.
        tovel::YearPrsha calc(year);
        for (const QVariant& d : dates) {
            // The single call gets a copy, so whatever it does to its argument cannot reach the
            // list, which the next year reads again.
            QVariant copy = d;
            ASSERT_EQ(calc.of(d), tovel::PrshaOfYear(copy, year))
                << year.toStdString() << " " << d.toString().toStdString();
        }
    }
}

TEST(TstAge, OneTargetsCalculatorAnswersAsTheSingleCall) {
    for (const char* target : {"2025-01-12", "06/09/2025", "2024-03-24", "not a date"}) {
        tovel::AgeOn age(QString::fromUtf8(target), 13);
        // Thirteenth birthdays of these births run from 2022 into 2025, on both sides of the real
        // targets, so both answers occur.
        for (QDate birth(2009, 1, 1); birth < QDate(2013, 1, 1); birth = birth.addDays(2)) {
            // The calculator takes a QDate and the single call takes text, so the text must first
            // read back as the same day for the comparison to mean anything.
            ASSERT_EQ(tovel::PlainIsoDate(birth.toString(Qt::ISODate)), birth);
            EXPECT_EQ(age.of(birth), tovel::TstAge(QVariant(birth.toString(Qt::ISODate)),
                                                   QVariant(QString::fromUtf8(target)), 13))
                << target << " " << birth.toString(Qt::ISODate).toStdString();
        }
    }
    // The plain reader accepts a narrow form: day-first order, a one-digit month, the year 99, a
    // day that does not exist and empty text give no date. Below, a variant that holds a real
    // QDate is refused too, since it is not text.
    for (const char* notPlain : {"15/03/2024", "2024-3-15", "0099-01-01", "2024-02-30", ""})
        EXPECT_FALSE(tovel::PlainIsoDate(QString::fromUtf8(notPlain))) << notPlain;
    EXPECT_FALSE(tovel::PlainIsoDate(QVariant(QDate(2024, 3, 15))));
}

TEST(HebDat, ManyDatesCalculatorAnswersAsTheSingleCall) {
    const TodayFix today(CivilDate{2025, 1, 15});
    tovel::HebDayMons calc;
    int dates = 0;
    for (QDate d(1990, 9, 1); d < QDate(2026, 10, 1); d = d.addDays(5), ++dates) {
        const QVariant v = d.toString(Qt::ISODate);
        // The single call gets a temporary copy, so v still holds the ISO text for the failure
        // message.
        ASSERT_EQ(calc.of(v), tovel::HebDayMon(QVariant(v))) << v.toString().toStdString();
    }
    // These go through the calculator after it has served thousands of dates, so an answer left
    // over from an earlier one would show here.
    for (const char* other : {"", "1900-01-01", "2024-02-30", "not a date", "15/03/2024"})
        EXPECT_EQ(calc.of(QString::fromUtf8(other)),
                  tovel::HebDayMon(QVariant(QString::fromUtf8(other))))
            << other;
    EXPECT_EQ(calc.of(QVariant()), QString());
    // The loop makes 2,636 steps of five days; far fewer would mean that it stopped early.
    EXPECT_GT(dates, 2500);
}
