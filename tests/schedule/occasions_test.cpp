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

#include "schedule/diary/occasions.h"

using namespace weektest;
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

} // namespace
