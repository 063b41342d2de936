// One seat edited at two stations: this process types into the seat window
// while another station (this test program run again) changes the same
// place, and then "אשר" is pressed here.
#include "editor.h"

#include "db/dbdef.h"
#include "seating/frmmappingdate.h"
#include "seating/frmsize.h"
#include "support/boxes.h"
#include "support/linkguard.h"
#include "support/press.h"
#include "support/stations.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using tovel::seating::FrmMappingdate;
using tovel::seating::FrmSize;

namespace {

const char* const kVariable = "TOVEL_SEAT_EDIT_STATION";
// The place on tile (4, 2) of hall א (20 columns).
constexpr int kTile = 44;

// The other station: FILE|COLUMN|VALUE stores VALUE into COLUMN of the
// place; FILE|delete deletes the place; FILE|hall|COLUMN|VALUE and
// FILE|hall|delete do the same to the hall's row.
TEST(SeatEditStation, ChangesThePlace) {
    // Broken on purpose: a hall deleted here leaves its places: the other station's window is what
    // is shown.
    testsupport::BreaksRuleOnPurpose("seat-hall");
    const QString task = qEnvironmentVariable(kVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of SeatEditedAtTwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_GE(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    QSqlQuery q(DbMain());
    const bool hall = parts[1] == QLatin1String("hall");
    const QStringList change = parts.mid(hall ? 2 : 1);
    ASSERT_FALSE(change.isEmpty());
    const QString where = hall ? QStringLiteral("FROM TBezormap WHERE אזור = 'א'")
                               : QStringLiteral("FROM TBmap WHERE אזור = 'א' AND ID = ?");
    if (change[0] == QLatin1String("delete")) {
        q.prepare("DELETE " + where);
    } else {
        ASSERT_EQ(change.size(), 2);
        q.prepare(QStringLiteral("UPDATE %1 SET \"%2\" = ? %3")
                      .arg(hall ? "TBezormap" : "TBmap", change[0], where.section(' ', 2)));
        q.addBindValue(change[1]);
    }
    if (!hall) q.addBindValue(double(kTile));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.numRowsAffected(), 1);
    q.finish();
    // A hall renamed takes its places with it.
    if (hall && change[0] == QStringLiteral("אזור")) {
        QSqlQuery m(DbMain());
        m.prepare("UPDATE TBmap SET אזור = ? WHERE אזור = 'א'");
        m.addBindValue(change[1]);
        EXPECT_TRUE(m.exec()) << m.lastError().text().toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

// Runs the other station with `task` (its data file comes first) and waits
// for it.
void OtherStation(const QString& task) {
    std::vector<std::unique_ptr<QProcess>> stations;
    stations.push_back(testsupport::StartStation(QStringLiteral("SeatEditStation.ChangesThePlace"),
                                                 kVariable, DbMain().databaseName() + u'|' + task));
    testsupport::ExpectStationsSucceed(stations);
}

class SeatEditedAtTwoStations : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        addHall(1, "א");
        addPlace("א", 20, 4, 2, "כהן", "דוד");
        exec("UPDATE TBmap SET קבוצה = 4, כיסאX = 3, כיסאY = 1");
        open();
        click(kTile);
    }
    // Opens the seat window, types `mine` as the family name, lets the other
    // station do `theirs`, then presses "אשר"; `after` looks at the window.
    void run(const QString& mine, const QString& theirs,
             std::function<void(FrmMappingdate&)> after = {}) {
        whenModal<FrmMappingdate>([&](FrmMappingdate& d) {
            d.משפחה->selectAll();
            typeText(d.משפחה, mine);
            OtherStation(theirs);
            testsupport::Press(d.אשר);
            if (after) after(d);
        });
        testsupport::ChooseMenuItem(editor->עדכן_כיסא[0]);
    }
    // The place's family name, first name and seat number, joined by '|'.
    QStringList stored() {
        QStringList out;
        QSqlQuery q(DbMain());
        q.prepare("SELECT family, privt, כיסאX FROM TBmap WHERE אזור = 'א' AND ID = ?");
        q.addBindValue(double(kTile));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                       q.value(2).toString();
        return out;
    }
};

TEST_F(SeatEditedAtTwoStations, ChangesToOtherBoxesAreBothKept) {
    run("מעמדה א", "כיסאX|9");
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QStringList{"מעמדה א|דוד|9"});
}

TEST_F(SeatEditedAtTwoStations, TheSameBoxIsAskedAndEnterKeepsTheirs) {
    std::optional<testsupport::EnterOnBoxes> enter;
    enter.emplace();
    QString shown;
    bool open = false;
    run("מעמדה א", "family|מעמדה ב", [&](FrmMappingdate& d) {
        shown = d.משפחה->text();
        open = d.isVisible();
    });
    ASSERT_EQ(enter->asked.size(), 1);
    EXPECT_TRUE(enter->asked[0].contains("\"מעמדה ב\"") && enter->asked[0].contains("\"מעמדה א\""))
        << enter->asked[0].toStdString();
    EXPECT_EQ(enter->pressed[0], QMessageBox::No);
    EXPECT_EQ(stored(), QStringList{"מעמדה ב|דוד|3"});
    EXPECT_EQ(shown, "מעמדה ב") << "the other station's name is shown";
    EXPECT_TRUE(open);
}

TEST_F(SeatEditedAtTwoStations, StoreMineStoresThisStationsName) {
    answers = {vb::vbYes};
    run("מעמדה א", "family|מעמדה ב");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(stored(), QStringList{"מעמדה א|דוד|3"});
}

TEST_F(SeatEditedAtTwoStations, APlaceDeletedMeanwhileIsNeitherStoredSilentlyNorSaidSaved) {
    answers = {vb::vbNo};
    run("מעמדה א", "delete");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.contains("נמחקה")) << boxes[0].prompt.toStdString();
    EXPECT_FALSE(hasPlace("א", kTile));
}

TEST_F(SeatEditedAtTwoStations, APlaceDeletedMeanwhileIsStoredAgainAtItsTileWhenAsked) {
    answers = {vb::vbYes, vb::vbOK};
    run("מעמדה א", "delete");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].prompt.contains("נמחקה")) << boxes[0].prompt.toStdString();
    EXPECT_EQ(stored(), QStringList{"מעמדה א|דוד|3"});
}

// The hall's size: this station types a width into the size window while
// the other station changes the hall's row, then "אישור" is pressed here.
class HallSizeAtTwoStations : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        addHall(1, "א");
        addPlace("א", 20, 2, 1);
        open();
    }
    // `enter`: the questions after the size window's are answered by Enter
    // on the real box.
    // Renames the hall to "ב" while the other station does `theirs`.
    void rename(const QString& theirs, std::optional<testsupport::EnterOnBoxes>* enter = nullptr) {
        tovel::setInputBoxHandler([&](const tovel::InputBoxCall& call) -> std::optional<QString> {
            inputs.push_back(call);
            OtherStation("hall|" + theirs);
            if (enter) enter->emplace();
            return QStringLiteral("ב");
        });
        testsupport::ChooseMenuItem(editor->הוסף_מחק_אזור[2]);
    }
    // Two columns of the halls' rows, joined by '|'.
    QStringList hallRows(const QString& columns) {
        QStringList out;
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec("SELECT " + columns + " FROM TBezormap"));
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString();
        return out;
    }
    QStringList halls() { return hallRows("אזור, רוחב"); }
    void run(const QString& theirs, std::optional<testsupport::EnterOnBoxes>* enter = nullptr) {
        whenModal<FrmSize>([&](FrmSize& d) {
            d.רוחב->selectAll();
            QTest::keyClicks(d.רוחב, "12");
            OtherStation("hall|" + theirs);
            if (enter) enter->emplace();
            testsupport::Press(d.SW[0]);
        });
        testsupport::ChooseMenuItem(editor->גודל);
    }
    QStringList stored() { return hallRows("רוחב, אורך"); }
};

TEST_F(HallSizeAtTwoStations, ASideChangedAtEachIsBothKept) {
    answers = {vb::vbYes};
    run("אורך|15");
    EXPECT_EQ(boxes.size(), 1) << prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QStringList{"12|15"});
    EXPECT_EQ(editor->columns(), 24);
    EXPECT_EQ(editor->rows(), 30);
}

TEST_F(HallSizeAtTwoStations, TheSameSideIsAskedAndEnterKeepsTheirs) {
    answers = {vb::vbYes};
    std::optional<testsupport::EnterOnBoxes> enter;
    run("רוחב|14", &enter);
    ASSERT_EQ(enter->asked.size(), 1);
    EXPECT_TRUE(enter->asked[0].contains("\"14\"") && enter->asked[0].contains("\"12\""))
        << enter->asked[0].toStdString();
    EXPECT_EQ(enter->pressed[0], QMessageBox::No);
    EXPECT_EQ(stored(), QStringList{"14|10"});
    EXPECT_EQ(editor->columns(), 28) << "the other station's size is shown";
    EXPECT_EQ(count("אזור = 'א'"), 1) << "the places stay when the size is not stored";
}

TEST_F(HallSizeAtTwoStations, StoreMineStoresThisStationsSide) {
    answers = {vb::vbYes, vb::vbYes};
    run("רוחב|14");
    ASSERT_EQ(boxes.size(), 2) << prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QStringList{"12|10"});
}

TEST_F(HallSizeAtTwoStations, AHallDeletedMeanwhileIsNeitherStoredNorSaidSaved) {
    // The other station deletes the hall's row alone, leaving its places.
    testsupport::BreaksRuleOnPurpose("seat-hall");
    answers = {vb::vbYes};
    run("delete");
    ASSERT_EQ(boxes.size(), 2) << prompts().join('|').toStdString();
    EXPECT_TRUE(boxes[1].prompt.contains("נמחק")) << boxes[1].prompt.toStdString();
    EXPECT_TRUE(stored().isEmpty()) << stored().join(';').toStdString();
}

TEST_F(HallSizeAtTwoStations, ARenameKeepsTheOtherStationsSize) {
    rename("רוחב|14");
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(halls(), QStringList{"ב|14"});
    EXPECT_EQ(count("אזור = 'ב'"), 1);
}

TEST_F(HallSizeAtTwoStations, ANameGivenAtBothIsAskedAndEnterKeepsTheirs) {
    std::optional<testsupport::EnterOnBoxes> enter;
    rename("אזור|ג", &enter);
    ASSERT_EQ(enter->asked.size(), 1);
    EXPECT_TRUE(enter->asked[0].contains("\"ג\"") && enter->asked[0].contains("\"ב\""))
        << enter->asked[0].toStdString();
    EXPECT_EQ(enter->pressed[0], QMessageBox::No);
    EXPECT_EQ(halls(), QStringList{"ג|10"});
    EXPECT_EQ(count("אזור = 'ג'"), 1)
        << value("SELECT group_concat(אזור) FROM TBmap").toString().toStdString();
    EXPECT_EQ(hallItems(), QStringList{"ג"});
}

TEST_F(HallSizeAtTwoStations, StoreMineRenamesTheHallAndItsPlaces) {
    answers = {vb::vbYes};
    rename("אזור|ג");
    ASSERT_EQ(boxes.size(), 1) << prompts().join('|').toStdString();
    EXPECT_EQ(halls(), QStringList{"ב|10"});
    EXPECT_EQ(count("אזור = 'ב'"), 1);
}

TEST_F(HallSizeAtTwoStations, AHallDeletedMeanwhileIsNotRenamedIntoBeing) {
    // The other station deletes the hall's row alone, leaving its places.
    testsupport::BreaksRuleOnPurpose("seat-hall");
    rename("delete");
    ASSERT_EQ(boxes.size(), 1) << prompts().join('|').toStdString();
    EXPECT_TRUE(boxes[0].prompt.contains("נמחק")) << boxes[0].prompt.toStdString();
    EXPECT_TRUE(halls().isEmpty()) << halls().join(';').toStdString();
}

} // namespace
