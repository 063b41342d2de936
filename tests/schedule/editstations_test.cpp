// One week edited at two stations: this process types into the weekly record
// window while another station (this test program run again) stores its own
// change of the same week, and then "שמור" is pressed here.
#include "weekfixture.h"

#include "common/dbmain.h"
#include "common/value.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/shownrow.h"
#include "schedule/week/frmweek.h"
#include "schedule/week/weekstore.h"
#include "support/boxes.h"
#include "support/stations.h"

#include <QMessageBox>
#include <optional>

using namespace weektest;
using namespace tovel::week;

namespace {

const char* const kVariable = "TOVEL_WEEK_EDIT_STATION";
const QString kYear = QStringLiteral("תשפה");
const QString kPortion = QStringLiteral("לך לך");

// The other station: FILE|FIELD|TEXT stores TEXT into FIELD of the week of
// לך לך as a window would (against the row as it loaded it, or as a new
// week); FILE|delete deletes the week's row.
TEST(WeekEditStation, ChangesTheWeek) {
    const QString task = qEnvironmentVariable(kVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of WeekEditedAtTwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_GE(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    const qint64 id = FindWeek(DbMain(), kYear, kPortion, &error);
    if (parts[1] == QLatin1String("delete")) {
        const tovel::DeletedShownRow d =
            DeleteShownWeek(DbMain(), kYear, kPortion, LoadShownWeek(DbMain(), id), {});
        EXPECT_EQ(d.result, tovel::DeleteResult::Deleted) << d.error.toStdString();
    } else {
        ASSERT_EQ(parts.size(), 3);
        const tovel::ShownRow shown = LoadShownWeek(DbMain(), id);
        tovel::FieldValues values = shown.loaded;
        if (shown.isNew())
            for (const QString& f : RecordFields())
                values.append({f, NullValue()});
        for (auto& [field, value] : values)
            if (field == parts[1]) value = parts[2];
        const tovel::StoredShownRow r =
            StoreShownWeek(DbMain(), kYear, kPortion, shown, values, {});
        EXPECT_EQ(r.result, tovel::StoreResult::Saved) << r.error.toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

class WeekEditedAtTwoStations : public WeekData {
protected:
    // Opens the window on the week of לך לך (stored with two extra events
    // when `stored`), types `mine` into the first extra event, lets the
    // other station do `theirs`, then presses "שמור".
    void run(bool stored, const QString& mine, const QString& theirs) {
        if (stored)
            exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, ארוע_נוסף1, ארוע_נוסף2) VALUES (5, ?, "
                 "?, 'אירוע א', 'אירוע ב')",
                 {kYear, kPortion});
        window.emplace();
        window->show();
        type(&*window, "ארוע_נוסף(0)", mine);
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(
            testsupport::StartStation(QStringLiteral("WeekEditStation.ChangesTheWeek"), kVariable,
                                      DbMain().databaseName() + u'|' + theirs));
        testsupport::ExpectStationsSucceed(stations);
        click(&*window, "שמור");
    }
    QStringList stored() {
        return rows("SELECT ארוע_נוסף1, ארוע_נוסף2 FROM TBeroeihashboa WHERE שנה = ? AND פרשה = ?",
                    {kYear, kPortion});
    }
    void TearDown() override {
        window.reset();
        WeekData::TearDown();
    }
    std::optional<FrmWeek> window;
};

TEST_F(WeekEditedAtTwoStations, ChangesToOtherBoxesAreBothKept) {
    run(true, "מעמדה א", "ארוע_נוסף2|מעמדה ב");
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QStringList{"מעמדה א|מעמדה ב"});
    EXPECT_EQ(shown(&*window, "ארוע_נוסף(1)"), "מעמדה ב") << "the other station's text is shown";
}

TEST_F(WeekEditedAtTwoStations, ANewWeekAddedAtBothIsOneRowWithBothTexts) {
    run(false, "מעמדה א", "ארוע_נוסף2|מעמדה ב");
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QStringList{"מעמדה א|מעמדה ב"});
}

TEST_F(WeekEditedAtTwoStations, TheSameBoxIsAskedAndEnterKeepsTheirs) {
    std::optional<testsupport::EnterOnBoxes> enter;
    enter.emplace();
    run(true, "מעמדה א", "ארוע_נוסף1|מעמדה ב");
    ASSERT_EQ(enter->asked.size(), 1);
    EXPECT_TRUE(enter->asked[0].contains("\"מעמדה ב\"") && enter->asked[0].contains("\"מעמדה א\""))
        << enter->asked[0].toStdString();
    EXPECT_EQ(enter->pressed[0], QMessageBox::No);
    EXPECT_EQ(stored(), QStringList{"מעמדה ב|אירוע ב"});
    EXPECT_EQ(shown(&*window, "ארוע_נוסף(0)"), "מעמדה ב");
}

TEST_F(WeekEditedAtTwoStations, StoreMineStoresThisStationsText) {
    answer = vb::vbYes;
    run(true, "מעמדה א", "ארוע_נוסף1|מעמדה ב");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(stored(), QStringList{"מעמדה א|אירוע ב"});
}

TEST_F(WeekEditedAtTwoStations, AWeekDeletedMeanwhileIsNeitherStoredSilentlyNorSaidSaved) {
    answer = vb::vbNo;
    run(true, "מעמדה א", "delete");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.contains("נמחקה")) << boxes[0].prompt.toStdString();
    EXPECT_TRUE(stored().isEmpty()) << stored().join(';').toStdString();
}

// The window reads the week once: a change the other station commits while
// the window loads the week (right before the read the save is checked
// against) is what the window shows, and a save of another box keeps it.
TEST_F(WeekEditedAtTwoStations, AChangeMadeWhileTheWeekLoadsIsShownAndKept) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, ארוע_נוסף1, ארוע_נוסף2) VALUES (5, ?, "
         "?, 'אירוע א', 'אירוע ב')",
         {kYear, kPortion});
    bool changed = false;
    tovel::SetBeforeShownRowLoad([&](const QString& table, qint64 id) {
        if (changed || table != u"TBeroeihashboa" || id != 5) return;
        changed = true;
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(testsupport::StartStation(
            QStringLiteral("WeekEditStation.ChangesTheWeek"), kVariable,
            DbMain().databaseName() + QStringLiteral("|ארוע_נוסף2|מעמדה ב")));
        testsupport::ExpectStationsSucceed(stations);
    });
    window.emplace();
    window->show();
    tovel::SetBeforeShownRowLoad({});
    ASSERT_TRUE(changed);
    EXPECT_EQ(shown(&*window, "ארוע_נוסף(1)"), "מעמדה ב");
    type(&*window, "ארוע_נוסף(0)", "מעמדה א");
    click(&*window, "שמור");
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QStringList{"מעמדה א|מעמדה ב"});
}

} // namespace
