// The week's celebrations and memorial days, built into TBtmp on a small
// member fixture. The civil dates and their Hebrew dates were checked with
// `hebcal -d`: 9 Nov 2011 = 12 Heshvan 5772, 7 Nov 2011 = 10 Heshvan 5772,
// 22 Oct 1999, 31 Oct 1990 = 12 Heshvan, 28 Oct 2001, 4 Nov 1995 = 11
// Heshvan, 20 Oct 1983, 30 Oct 2001 = 13 Heshvan, 13 Nov 2024 = 12 Heshvan 5785, 1 Jan 1900 = 1
// Shevat 5660, 30 Jan 2025 = 1 Shevat 5785, 14 Feb 2024 = 5 Adar I 5784, 14 Mar 2024 = 4 Adar II
// 5784, 26 Feb 2023 = 5 Adar 5783. The week after לך לך 5785 is 10-16 Nov 2024 (9-15 Heshvan),
// after וארא 5785 26 Jan-1 Feb 2025, after תרומה 5785 2-8 Mar 2025 (2-8 Adar), after משפטים 5784
// 11-17 Feb 2024 (2-8 Adar I).
#include "weekfixture.h"

#include "calendar/luh.h"
#include "db/dbdef.h"
#include "schedule/diary/annualtimes.h"
#include "schedule/diary/occasions.h"
#include "support/stations.h"

#include <QFile>
#include <QThread>

using namespace weektest;
using tovel::diary::AnnualBuild;
using tovel::diary::BuildAnnualTimes;
using tovel::diary::BuildCelebrations;
using tovel::diary::BuildMemorials;
using tovel::diary::OccasionBuild;

namespace {

class Occasions : public WeekData {
protected:
    void member(int id, const char* family, const char* privt, const QVariant& male,
                const QVariant& status, const QVariantMap& more = {}) {
        QStringList cols{"ID", "family", "privt", "privt1", "min", "status"};
        QVariantList vals{
            id, QString::fromUtf8(family), QString::fromUtf8(privt), QString(), male, status};
        for (auto it = more.begin(); it != more.end(); ++it) {
            cols << '"' + it.key() + '"';
            vals << it.value();
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << "?";
        exec(QStringLiteral("INSERT INTO TBmitpall (%1) VALUES (%2)")
                 .arg(cols.join(','), marks.join(',')),
             vals);
    }
    static QStringList celebrations() {
        return rows("SELECT שורה, מספר_חבר, הודעה1, הודעה2, תאריך FROM TBtmp ORDER BY שורה");
    }
    static QStringList memorials() {
        return rows("SELECT שורה, מספר_חבר, הודעה, תאריך FROM TBtmp ORDER BY שורה");
    }
    const QString member_ = QStringLiteral("חבר");
};

TEST_F(Occasions, CelebrationsOfTheWeekAfterLechLecha) {
    // Birthday, wedding and wife's birthday in the week, in that order.
    member(1, "לוי", "משה", 1, member_,
           {{"D_leda", "1999-10-22"},
            {"dat_married", "2001-10-28"},
            {"woman", "רחל"},
            {"woman1", "לאה"},
            {"D_leda_woman", "1983-10-20"}});
    // Thirteenth Hebrew birthday: bar and bat mitzvah rows, not birthdays.
    member(2, "אברהם", "יוסף", 1, member_, {{"D_leda", "2011-11-09"}});
    member(3, "אברהם", "שרה", 0, member_, {{"D_leda", "2011-11-07"}});
    // A married woman comes through her husband's record.
    member(4, "בר", "מרים", 0, member_, {{"D_leda", "1999-10-22"}, {"dat_married", "2001-10-28"}});
    // Null status and deceased: not selected.
    member(5, "גל", "דן", 1, QVariant(), {{"D_leda", "1999-10-22"}});
    member(6, "גל", "רון", 1, "נפטר", {{"D_leda", "1999-10-22"}});
    // A widower: no wedding and no wife's birthday row.
    member(
        7, "זיו", "אבי", 1, member_,
        {{"dat_married", "2001-10-28"}, {"D_leda_woman", "1983-10-20"}, {"תיאור_חיוב1", "רעיה"}});
    // Out of the week.
    member(8, "חן", "גיל", 1, member_, {{"D_leda", "1980-12-13"}});

    const OccasionBuild b = BuildCelebrations(DbMain(), "תשפה", "לך לך");
    ASSERT_EQ(b.outcome, OccasionBuild::Ready) << b.error.toStdString();
    EXPECT_TRUE(prompts().isEmpty());
    // Family then first name; 12 Heshvan 5785 is a Wednesday.
    EXPECT_EQ(celebrations(),
              (QStringList{"1|2|אברהם יוסף |לרגל הבר מצווה|רביעי יב - חשון  ",
                           "2|3|אברהם שרה |לרגל הבת מצווה|שני י - חשון  ",
                           "3|1|לוי משה | ליום הולדתך|רביעי יב - חשון  ",
                           "4|1|לוי משה  ורחל לאה|לרגל יום נישואיכם|שלישי יא - חשון  ",
                           "5|1|לוי רחל לאה|ליום הולדתך|חמישי יג - חשון  "}));
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_temp_master WHERE name = 'TBtmp'").toInt(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'TBtmp'").toInt(), 0);
}

TEST_F(Occasions, PlaceholderBirthDateIsNoDate) {
    member(1, "לוי", "משה", 1, member_, {{"D_leda", "1900-01-01"}});
    member(2, "לוי", "דן", 1, member_, {{"D_leda", "2000-01-08"}}); // 1 Shevat 5760
    const OccasionBuild b = BuildCelebrations(DbMain(), "תשפה", "וארא");
    ASSERT_EQ(b.outcome, OccasionBuild::Ready) << b.error.toStdString();
    const QStringList got = celebrations();
    ASSERT_EQ(got.size(), 1) << got.join('\n').toStdString();
    EXPECT_TRUE(got[0].startsWith("1|2|")) << got[0].toStdString();
    EXPECT_TRUE(got[0].endsWith("|חמישי א - שבט  ")) << got[0].toStdString();
}

TEST_F(Occasions, AdarBothWays) {
    member(1, "א", "אדר-א", 1, member_, {{"D_leda", "2024-02-14"}}); // 5 Adar I
    member(2, "ב", "אדר-ב", 1, member_, {{"D_leda", "2024-03-14"}}); // 4 Adar II
    member(3, "ג", "אדר", 1, member_, {{"D_leda", "2023-02-26"}});   // 5 Adar
    // Common year 5785: both Adars of a leap year match its Adar.
    ASSERT_EQ(BuildCelebrations(DbMain(), "תשפה", "תרומה - שקלים").outcome, OccasionBuild::Ready);
    QStringList got = celebrations();
    ASSERT_EQ(got.size(), 3) << got.join('\n').toStdString();
    EXPECT_TRUE(got[0].startsWith("1|1|")); // 5 Adar 5785 = Wednesday 5 March
    EXPECT_TRUE(got[0].endsWith("|רביעי ה - אדר א  ")) << got[0].toStdString();
    EXPECT_TRUE(got[1].endsWith("|שלישי ד - אדר ב  ")) << got[1].toStdString();
    EXPECT_TRUE(got[2].endsWith("|רביעי ה - אדר  ")) << got[2].toStdString();
    // Leap year 5784, Adar I week: a common Adar matches, Adar II does not.
    ASSERT_EQ(BuildCelebrations(DbMain(), "תשפד", "משפטים").outcome, OccasionBuild::Ready);
    got = celebrations();
    ASSERT_EQ(got.size(), 2) << got.join('\n').toStdString();
    EXPECT_TRUE(got[0].startsWith("1|1|"));
    EXPECT_TRUE(got[1].startsWith("2|3|"));
}

TEST_F(Occasions, NoPortionDateLeavesTableAndSaysSo) {
    exec("CREATE TEMP TABLE TBtmp (x TEXT)");
    exec("INSERT INTO TBtmp VALUES ('kept')");
    member(1, "לוי", "משה", 1, member_, {{"D_leda", "1999-10-22"}});
    for (const char* portion : {"", "אין כזו"}) {
        boxes.clear();
        EXPECT_EQ(BuildCelebrations(DbMain(), "תשפה", portion).outcome, OccasionBuild::NoPortion);
        EXPECT_EQ(BuildMemorials(DbMain(), "תשפה", portion).outcome, OccasionBuild::NoPortion);
        EXPECT_EQ(prompts(), (QStringList{"הכנס פרשת שבוע", "הכנס פרשת שבוע"}));
        EXPECT_EQ(rows("SELECT x FROM TBtmp"), QStringList{"kept"});
    }
}

TEST_F(Occasions, NothingInTheWeekGivesAnEmptyTable) {
    member(1, "לוי", "משה", 1, member_, {{"D_leda", "1980-12-13"}});
    int last = -1, count = -1;
    const OccasionBuild b = BuildCelebrations(DbMain(), "תשפה", "לך לך", [&](int done, int n) {
        last = done;
        count = n;
    });
    EXPECT_EQ(b.outcome, OccasionBuild::NoRows);
    EXPECT_EQ(prompts(), QStringList{"אין רשומות!!!"});
    EXPECT_EQ(value("SELECT count(*) FROM TBtmp").toInt(), 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(count, 1);
}

TEST_F(Occasions, MemorialDaysOfTheWeek) {
    member(1, "לוי", "משה", 1, member_,
           {{"det_P_av", "1990-10-31"},
            {"det_P_em", "1995-11-04"},
            {"תאריך_חיוב_לועזי0", "2001-10-30"},
            {"תיאור_חיוב0", "נוסף"},
            {"תאריך_חיוב_לועזי1", "2001-10-30"},
            {"תיאור_חיוב1", " חותן"},
            {"תאריך_חיוב_לועזי2", "2001-10-30"},
            {"תיאור_חיוב2", ""}});
    // A married woman lists her own parents here; a Null relation is never listed.
    member(2, "בר", "מרים", 0, member_,
           {{"dat_married", "2001-10-28"},
            {"det_P_av", "1990-10-31"},
            {"תאריך_חיוב_לועזי0", "2001-10-30"}});
    member(3, "גל", "דן", 1, QVariant(), {{"det_P_av", "1990-10-31"}});
    // A death in the list's own week counts too.
    member(4, "דב", "דן", 1, member_, {{"det_P_em", "2024-11-13"}});
    const OccasionBuild b = BuildMemorials(DbMain(), "תשפה", "לך לך");
    ASSERT_EQ(b.outcome, OccasionBuild::Ready) << b.error.toStdString();
    EXPECT_EQ(memorials(), (QStringList{"1|2|בר מרים  ליום פטירת אביה|רביעי יב - חשון  ",
                                        "2|4|דב דן  ליום פטירת אמו|רביעי יב - חשון  ",
                                        "3|1|לוי משה  ליום פטירת אביו|רביעי יב - חשון  ",
                                        "4|1|לוי משה  ליום פטירת אמו|שלישי יא - חשון  ",
                                        "5|1|לוי משה  ליום פטירת  חותן|חמישי יג - חשון  ",
                                        "6|1|לוי משה  ליום פטירת |חמישי יג - חשון  "}));
}

// The calendar's name for the reading of the week that a Sabbath closes.
QString readingOf(const QDate& sabbath) {
    tovel::LUH luh;
    luh.setDATdey(sabbath.day());
    luh.setDATmon(sabbath.month());
    luh.setDATyer(sabbath.year());
    luh.setDATswp(false);
    return QString::fromStdString(luh.Affair());
}

// A date on the 30th is listed only in a year whose month has a 30th; the
// 29th of the same month is listed in both weeks. Dates from `hebcal -d`:
// 30 Nov 2024 = 29 Heshvan 5785, 1 Dec 2024 = 30 Heshvan 5785, 30 Dec 2024 =
// 29 Kislev, 31 Dec 2024 = 30 Kislev 5785, 9 Mar 2024 = 29 Adar I, 10 Mar
// 2024 = 30 Adar I 5784. Heshvan has 29 days in 5786 and 30 in 5788 (its
// 29th a Thursday and a Monday); Kislev 29 in 5784, 30 in 5786 (29 Kislev a
// Tuesday, then a Friday); Adar 29 days in 5785 (29 Adar a Sabbath), Adar I
// 30 in 5787 (29 Adar I a Monday).
TEST_F(Occasions, ThirtiethOfAShortMonthIsNotListed) {
    const struct {
        const char* d29;
        const char* d30;
        const char* year;
        QDate sabbath; // closing the week before the one listed
        const char* row29;
        const char* row30; // empty: not listed
    } cases[] = {
        {"2024-11-30", "2024-12-01", "תשפו", {2025, 11, 15}, "חמישי כט - חשון  ", ""},
        {"2024-11-30", "2024-12-01", "תשפח", {2027, 11, 27}, "שני כט - חשון  ", "שלישי ל - חשון  "},
        {"2024-12-30", "2024-12-31", "תשפד", {2023, 12, 9}, "שלישי כט - כסלו  ", ""},
        {"2024-12-30", "2024-12-31", "תשפו", {2025, 12, 13}, "שישי כט - כסלו  ", "שבת ל - כסלו  "},
        {"2024-03-09", "2024-03-10", "תשפה", {2025, 3, 22}, "שבת כט - אדר א  ", ""},
        {"2024-03-09", "2024-03-10", "תשפז", {2027, 3, 6}, "שני כט - אדר א  ", "שלישי ל - אדר א  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.d30) + " in " + c.year);
        exec("DELETE FROM TBmitpall");
        member(1, "א", "כט", 1, member_, {{"D_leda", c.d29}});
        member(2, "ב", "ל", 1, member_, {{"D_leda", c.d30}});
        const QString portion = readingOf(c.sabbath);
        const OccasionBuild b = BuildCelebrations(DbMain(), c.year, portion);
        ASSERT_EQ(b.outcome, OccasionBuild::Ready) << portion.toStdString();
        QStringList want{QStringLiteral("1|1|א כט | ליום הולדתך|") + c.row29};
        if (*c.row30) want << QStringLiteral("2|2|ב ל | ליום הולדתך|") + c.row30;
        EXPECT_EQ(celebrations(), want);
        // Memorial days follow the same rule.
        exec("UPDATE TBmitpall SET det_P_av = D_leda, D_leda = NULL");
        ASSERT_EQ(BuildMemorials(DbMain(), c.year, portion).outcome, OccasionBuild::Ready);
        EXPECT_EQ(memorials().size(), want.size());
    }
}

// The week after ניצבים 5784 runs from 26 Elul 5784 (Sunday 29 September
// 2024) to 3 Tishrei 5785: each day counts its own Hebrew year. Births from
// `hebcal -d`: 26 Sep 2011 = 27 Elul 5771, 29 Sep 2011 = 1 Tishrei 5772,
// 1 Oct 2011 = 3 Tishrei 5772, 14 Sep 2012 = 27 Elul 5772, 18 Sep 2012 =
// 2 Tishrei 5773.
TEST_F(Occasions, BarMitzvahAcrossTheNewYear) {
    member(1, "א", "אלול", 1, member_, {{"D_leda", "2011-09-26"}});
    member(2, "ב", "תשרי", 1, member_, {{"D_leda", "2011-09-29"}});
    member(3, "ג", "בת", 0, member_, {{"D_leda", "2011-10-01"}});
    member(4, "ד", "אלול", 1, member_, {{"D_leda", "2012-09-14"}});
    member(5, "ה", "תשרי", 1, member_, {{"D_leda", "2012-09-18"}});
    const QString portion = readingOf({2024, 9, 28});
    ASSERT_EQ(BuildCelebrations(DbMain(), "תשפד", portion).outcome, OccasionBuild::Ready)
        << portion.toStdString();
    EXPECT_EQ(celebrations(), (QStringList{"1|1|א אלול |לרגל הבר מצווה|שני כז - אלול  ",
                                           "2|2|ב תשרי |לרגל הבר מצווה|חמישי א - תשרי  ",
                                           "3|3|ג בת |לרגל הבת מצווה|שבת ג - תשרי  ",
                                           "4|4|ד אלול | ליום הולדתך|שני כז - אלול  ",
                                           "5|5|ה תשרי | ליום הולדתך|שישי ב - תשרי  "}));
}

// A year the calendar does not hold, or a week that runs past its last day
// (19 December 107240, 29 Elul 110999): a clear message and TBtmp as it was.
TEST_F(Occasions, YearBeyondTheCalendarIsRefused) {
    exec("CREATE TEMP TABLE TBtmp (x TEXT)");
    exec("INSERT INTO TBtmp VALUES ('kept')");
    member(1, "לוי", "משה", 1, member_, {{"D_leda", "1999-10-22"}});
    const struct {
        const char* letters;
        const char* portion;
        long long year;
    } cases[] = {
        {"קיא'", "בראשית", 116000},
        {"קה'תתקצט", "ניצבים - וילך", 110999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        boxes.clear();
        int calls = 0;
        const auto count = [&](int, int) { ++calls; };
        EXPECT_EQ(BuildCelebrations(DbMain(), c.letters, c.portion, count).outcome,
                  OccasionBuild::OutOfRange);
        EXPECT_EQ(BuildMemorials(DbMain(), c.letters, c.portion, count).outcome,
                  OccasionBuild::OutOfRange);
        const QString text =
            QStringLiteral("השנה %1 מחוץ לטווח לוח השנה (שנים 1 עד 110999).").arg(c.year);
        EXPECT_EQ(prompts(), (QStringList{text, text}));
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(rows("SELECT x FROM TBtmp"), QStringList{"kept"});
    }
    // The calendar's last year itself works for a week inside it.
    boxes.clear();
    EXPECT_EQ(BuildCelebrations(DbMain(), "קה'תתקצט", "כי תבוא").outcome, OccasionBuild::NoRows);
    EXPECT_EQ(prompts(), QStringList{"אין רשומות!!!"});
}

// One station's builds, run as a child of TwoStationsBuildAtOnce: the
// environment names the data file, the start signal, the builder, the
// portion and the member whose rows it must see, every round.
TEST(OccasionsStation, Station) {
    const QString spec = qEnvironmentVariable("TOVEL_OCCASIONS_STATION");
    if (spec.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoStationsBuildAtOnce";
    const QStringList parts = spec.split(u'|');
    ASSERT_EQ(parts.size(), 6);
    const QString file = parts[0], go = parts[1], kind = parts[2], portion = parts[3];
    const QString id = parts[4];
    const int count = parts[5].toInt();
    while (!QFile::exists(go))
        QThread::msleep(1);
    ASSERT_TRUE(tovel::OpenDb(QStringLiteral("station"), file));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("station"));
    QStringList first;
    for (int round = 0; round < 40; ++round) {
        const OccasionBuild b = kind == "celebrations" ? BuildCelebrations(db, "תשפה", portion)
                                                       : BuildMemorials(db, "תשפה", portion);
        ASSERT_EQ(b.outcome, OccasionBuild::Ready) << b.error.toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT * FROM TBtmp ORDER BY שורה"));
        QStringList got;
        while (q.next()) {
            EXPECT_EQ(q.value("מספר_חבר").toString(), id) << "round " << round;
            got << q.value(2).toString() + '|' + q.value(q.record().count() - 2).toString();
        }
        EXPECT_EQ(got.size(), count) << "round " << round;
        if (round == 0) first = got;
        EXPECT_EQ(got, first) << "round " << round;
    }
}

TEST_F(Occasions, TwoStationsBuildAtOnce) {
    // Member 1 celebrates in the week after לך לך 5785, member 2 keeps a
    // memorial day in the week after וארא 5785 (1 Shevat, from 8 Jan 2000).
    member(1, "לוי", "משה", 1, member_,
           {{"D_leda", "1999-10-22"}, {"dat_married", "2001-10-28"}, {"woman", "רחל"}});
    member(2, "כהן", "דן", 1, member_, {{"det_P_av", "2000-01-08"}, {"det_P_em", "2000-01-08"}});
    const QString file = tovel::DatFile();
    const QString go = file + ".go";
    const QStringList tasks{
        QStringLiteral("%1|%2|celebrations|לך לך|1|2").arg(file, go),
        QStringLiteral("%1|%2|memorials|וארא|2|2").arg(file, go),
    };
    auto stations =
        testsupport::StartStationsTogether(QStringLiteral("OccasionsStation.Station"),
                                           QStringLiteral("TOVEL_OCCASIONS_STATION"), tasks, go);
    // Meanwhile this station builds its own yearly table.
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(BuildAnnualTimes(DbMain(), 5785, 9, 0, 0).outcome, AnnualBuild::Ready);
        EXPECT_EQ(value("SELECT count(*) FROM TBtmp").toInt(), 31);
        EXPECT_EQ(value("SELECT יום FROM TBtmp ORDER BY rowid LIMIT 1").toString(), "חודש");
    }
    testsupport::ExpectStationsSucceed(stations);
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'TBtmp'").toInt(), 0);
}

} // namespace
