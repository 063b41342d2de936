// A week deleted in the weekly record window while another station, on the
// same data folder, changed it, deleted it, or deleted it and stored
// another week that took its number (the first free one); and rows of the
// fixed events that no slot shows, left by another station. The window
// deletes the week its user saw and says what it removes: anything else is
// asked about, naming both weeks (No, the default, keeps theirs), or said.
// The other station is this test program run again.
#include "weekfixture.h"

#include "common/dbmain.h"
#include "common/value.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "schedule/week/frmweek.h"
#include "schedule/week/weekstore.h"
#include "support/boxes.h"
#include "support/linkguard.h"
#include "support/stations.h"

#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <optional>

using namespace weektest;
using namespace tovel::week;

namespace {

const char* const kVariable = "TOVEL_WEEK_DELETE_STATION";
const QString kYear = QStringLiteral("תשפה");
const QString kPortion = QStringLiteral("לך לך");

// Every week with its reader: what a delete must not take from the other
// station.
QStringList StoredWeeks() {
    QStringList out;
    QSqlQuery q(DbMain());
    q.exec("SELECT ID, שנה, פרשה, ifnull(קורא_בתורה, '') FROM TBeroeihashboa ORDER BY ID");
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString()}
                   .join(u'|');
    return out;
}

} // namespace

// The other station: FILE|action. "replace" deletes the week of לך לך and
// stores the week of וירא, which takes its number; "change" stores another
// reader in the week of לך לך; "delete" deletes it; "older" leaves rows of
// the fixed events that no slot shows, as an older version wrote them.
TEST(WeekDeleteStation, ChangesTheWeek) {
    const QString task = qEnvironmentVariable(kVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of WeekDeletedAtTwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    const QString action = parts[1];
    const auto store = [](const QString& portion, qint64 id, const QString& reader) {
        const tovel::ShownRow shown = LoadShownWeek(DbMain(), id);
        tovel::FieldValues values;
        for (const QString& f : RecordFields())
            values.append({f, f == u"קורא_בתורה" ? QVariant(reader) : NullValue()});
        if (!shown.isNew()) values = {{QStringLiteral("קורא_בתורה"), reader}};
        const tovel::StoredShownRow r = StoreShownWeek(DbMain(), kYear, portion, shown, values, {});
        EXPECT_EQ(r.result, tovel::StoreResult::Saved) << r.error.toStdString();
        return r.id;
    };
    const qint64 id = FindWeek(DbMain(), kYear, kPortion, &error);
    if (action == u"change") {
        store(kPortion, id, QStringLiteral("לוי"));
    } else if (action == u"older") {
        // Rows an older program leaves, one under a number taken: the
        // window removes them.
        testsupport::BreaksRuleOnPurpose("unique-number");
        testsupport::Exec("INSERT INTO TBeroeimkvoeim (ID, אירוע, זמן) VALUES (3, 'סיום מסכת', "
                          "'21:00'), (14, 'ישן', NULL), (15, NULL, NULL)");
    } else {
        testsupport::Exec("DELETE FROM TBeroeihashboa WHERE ID = ?", {id});
    }
    if (action == u"replace") {
        EXPECT_EQ(store(QStringLiteral("וירא"), 0, QStringLiteral("לוי")), 5);
    }
    tovel::CloseDb(kDbMainConnection);
}

namespace {

struct Case {
    const char* name;
    const char* action; // the other station's
    const char* told;   // what this user is asked or told after his Yes
    const char* naming; // a line of the question that names both weeks
    bool stays;         // a week 5 is stored afterwards
};

const Case kCases[] = {
    {"NumberTaken", "replace", "ומספרה שייך כעת לרשומה אחרת",
     "פרשה: בעמדה האחרת \"וירא\", כאן \"לך לך\"", true},
    {"Changed", "change", "שונתה בעמדה אחרת מאז שהוצגה כאן",
     "קריאת התורה: בעמדה האחרת \"לוי\", כאן \"כהן\"", true},
    {"Deleted", "delete", "רשומה מס' 5 כבר נמחקה בעמדה אחרת", nullptr, false},
};

class WeekDelete : public WeekData {
protected:
    void SetUp() override {
        WeekData::SetUp();
        // Weeks 1 to 4 of other portions; week 5 is the one this window shows.
        const char* portions[] = {"בראשית", "נח", "וילך", "האזינו"};
        for (int id = 1; id <= 4; ++id)
            exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (?, ?, ?)",
                 {id, kYear, QString::fromUtf8(portions[id - 1])});
        exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה) VALUES (5, ?, ?, 'כהן')",
             {kYear, kPortion});
    }
    void otherStation(const QString& action) {
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(
            testsupport::StartStation(QStringLiteral("WeekDeleteStation.ChangesTheWeek"), kVariable,
                                      DbMain().databaseName() + u'|' + action));
        testsupport::ExpectStationsSucceed(stations);
    }
};

class WeekDeletedAtTwoStations : public WeekDelete, public ::testing::WithParamInterface<Case> {};

TEST_P(WeekDeletedAtTwoStations, OnlyTheWeekShownIsDeletedAndNeverSilently) {
    const Case& c = GetParam();
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    ASSERT_EQ(control<QLabel>(&w, "ID")->text(), "5");
    otherStation(QString::fromUtf8(c.action));
    const QStringList theirs = StoredWeeks();

    // This user's confirmation is answered Yes; every other question is the
    // real box, answered with Enter: its default.
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    click(&w, "מחק");

    // Nothing the other station stored is gone.
    EXPECT_EQ(StoredWeeks(), theirs);

    // The confirmation names the week the window shows.
    ASSERT_FALSE(boxes.calls.isEmpty());
    EXPECT_EQ(boxes.calls[0].prompt,
              "אשר אם ברצונך למחוק רשומה זו !!!\r\nארועי שבת פרשת לך לך\r\nבשנת תשפה");
    EXPECT_TRUE(boxes.said(QString::fromUtf8(c.told))) << boxes.prompts().join('|').toStdString();
    ASSERT_EQ(boxes.asked.size(), 1) << boxes.asked.join('|').toStdString();
    if (c.naming) {
        EXPECT_TRUE(boxes.asked[0].contains(QString::fromUtf8(c.naming)))
            << boxes.asked[0].toStdString();
    }
    // Each field by the caption the window shows beside its box, never by
    // its column's name.
    for (const QString& line : boxes.asked[0].split(u'\n'))
        if (line.contains(QStringLiteral(": בעמדה האחרת"))) {
            EXPECT_FALSE(line.section(u':', 0, 0).contains(u'_')) << line.toStdString();
        }
    if (c.stays) {
        EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    }
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa WHERE ID = 5").toInt(), c.stays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Window, WeekDeletedAtTwoStations, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Typing a fixed event makes the table whole: the rows no slot shows, left
// by another station, go, and those that held something are said with
// their values; the slot typed in and the slots shown are stored.
TEST_F(WeekDelete, RowsNoSlotShowsAreRemovedOnlyWithAWord) {
    exec("INSERT INTO TBeroeimkvoeim (ID, אירוע, זמן) VALUES (3, 'דף יומי', '20:00')");
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    otherStation(QStringLiteral("older"));
    // The fixed events' page, chosen by its tab.
    auto* pages = control<QTabWidget>(&w, "כרטיסיה_שבת_שבוע");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
    ASSERT_EQ(pages->currentIndex(), 2);
    edit(&w, "ארוע_קבוע(0)")->setFocus();
    keys(edit(&w, "ארוע_קבוע(0)"), "ש");
    EXPECT_EQ(
        rows("SELECT ID, ifnull(אירוע, '-'), ifnull(זמן, '-') FROM TBeroeimkvoeim ORDER BY ID"),
        (QStringList{"1|ש|-", "2|-|-", "3|דף יומי|20:00", "4|-|-", "5|-|-", "6|-|-", "7|-|-",
                     "8|-|-", "9|-|-"}));
    ASSERT_EQ(boxes.size(), 1) << prompts().join('|').toStdString();
    EXPECT_EQ(boxes[0].prompt, "שורות שלא הוצגו בחלון נמחקו מהקובץ:\r\nסיום מסכת 21:00\r\nישן");
    // Said once: the next keystroke finds the table whole.
    keys(edit(&w, "ארוע_קבוע(0)"), "ב");
    EXPECT_EQ(boxes.size(), 1);
}

} // namespace
