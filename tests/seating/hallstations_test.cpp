// The seating editor's commands on the hall it shows while another station,
// on the same data folder, deleted that hall and added a new one under the
// same name (with places of its own), or deleted it: a command acts on the
// hall the editor shows, never on another of its name. It is refused, said
// once, and the editor then shows the halls as stored. The other station is
// this test program run again.
#include "editor.h"

#include "db/dbdef.h"
#include "seating/frmsize.h"
#include "support/press.h"
#include "support/stations.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace tovel::seating;

namespace {

const char* const kVariable = "TOVEL_HALL_STATION";

// Hall א: 10 x 10 m, 20 columns.
constexpr int kColumns = 20;

// The halls with their size, ark and sort, and every place with its names,
// pillar and seat number: what a command must not change of the other
// station's. (Showing a hall writes its marked area and its places'
// positions, as choosing it does.)
QString Stored() {
    return testsupport::Value(
               "SELECT ifnull((SELECT group_concat(x, ',') FROM (SELECT ID || ':' || אזור || ':' "
               "|| ifnull(רוחב, '') || 'x' || ifnull(אורך, '') || ':' "
               "|| ifnull(ארוןX, '') || ':' || ifnull(ארוןW, '') || ':' || ifnull(מיון_דוח, '') "
               "AS x FROM TBezormap ORDER BY ID)), '') || ' / ' || ifnull((SELECT "
               "group_concat(x, ',') FROM (SELECT אזור || ':' || ID || ':' || ifnull(family, '') "
               "|| ':' || ifnull(עמוד, 0) || ':' || ifnull(כיסאX, '') AS x FROM TBmap ORDER BY "
               "אזור, ID)), '')")
        .toString();
}

} // namespace

// The other station: FILE|action. "replace" deletes hall א with its places
// and adds a new hall א with a place on every tile of its first row and a
// reserved one; "delete" deletes hall א.
TEST(HallStation, ReplacesHallAlef) {
    const QString task = qEnvironmentVariable(kVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of HallReplacedAtTwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    // As the editor deletes a hall: its row and its places.
    testsupport::Exec("DELETE FROM TBezormap WHERE אזור = 'א'");
    testsupport::Exec("DELETE FROM TBmap WHERE אזור = 'א'");
    if (parts[1] == u"replace") {
        ASSERT_EQ(AddHall(DbMain(), "א", 1, 0, 1, 2, &error), 1) << error.toStdString();
        for (int x = 0; x < kColumns; ++x)
            testsupport::Exec("INSERT INTO TBmap (אזור, ID) VALUES ('א', ?)", {double(x)});
        testsupport::Exec("INSERT INTO TBmap (אזור, ID, family) VALUES ('א', 44, 'כהן')");
    }
    tovel::CloseDb(kDbMainConnection);
}

namespace {

// A command on hall א as the user gives it: a menu item, or a double click
// on a tile of the floor. The rename and the duplicate are given a new
// name, the size window a new width, when they ask.
struct Command {
    const char* name;
    const char* menu; // the item, or "tile" for a double click
    int index;        // the item's index, or the tile
};

const Command kRename = {"RenameHall", "הוסף_מחק_אזור", 2};
const Command kDuplicate = {"DuplicateHall", "הוסף_מחק_אזור", 3};
const Command kResize = {"ResizeHall", "גודל", 0};

const Command kCommands[] = {
    {"DeleteHall", "הוסף_מחק_אזור", 1},
    {"DeletePlace", "tile", 2 * kColumns + 4},
    {"AddPlace", "tile", 3 * kColumns + 7},
    {"ClearAll", "מלא_נקה_כיסאות", 1},
    {"FillAll", "מלא_נקה_כיסאות", 0},
    {"Renumber", "עדכן_סימון_כיסאות", 0},
    {"PlaceArkAndBimah", "ארון_בימה", 2},
    {"SortByName", "מיון_דוח", 1},
    kRename,
    kDuplicate,
    kResize,
};

// While it lives, a size window that comes up is given the width 12 and
// its "אישור" pressed, as a user would.
class SizeWindowAnswered {
public:
    SizeWindowAnswered() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            auto* d = dynamic_cast<FrmSize*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            d->רוחב->selectAll();
            QTest::keyClicks(d->רוחב, "12");
            testsupport::Press(d->SW[0]);
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

class HallStations : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        addHall(1, "א");
        addHall(2, "ב");
        addPlace("א", kColumns, 4, 2);
        addPlace("א", kColumns, 5, 2);
        open();
        ASSERT_EQ(editor->אולם_נוכחי(), "א");
    }
    void otherStation(const QString& action) {
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(testsupport::StartStation(QStringLiteral("HallStation.ReplacesHallAlef"),
                                                     kVariable,
                                                     DbMain().databaseName() + u'|' + action));
        testsupport::ExpectStationsSucceed(stations);
    }
    void give(const Command& c) {
        const QString menu = QString::fromUtf8(c.menu);
        if (menu == u"tile") {
            doubleClick(c.index);
            return;
        }
        FrmMappingGraphics& w = *editor;
        if (menu == u"הוסף_מחק_אזור") {
            if (c.index == kRename.index) typed = {QStringLiteral("ג")};
            if (c.index == kDuplicate.index) typed = {QStringLiteral("ד")};
            testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[c.index]);
        }
        if (menu == u"גודל") {
            const SizeWindowAnswered size;
            testsupport::ChooseMenuItem(w.גודל);
        }
        if (menu == u"מלא_נקה_כיסאות") testsupport::ChooseMenuItem(w.מלא_נקה_כיסאות[c.index]);
        if (menu == u"עדכן_סימון_כיסאות") testsupport::ChooseMenuItem(w.עדכן_סימון_כיסאות);
        if (menu == u"ארון_בימה") testsupport::ChooseMenuItem(w.ארון_בימה[c.index]);
        if (menu == u"מיון_דוח") testsupport::ChooseMenuItem(w.מיון_דוח[c.index]);
    }
    // The other station's change to hall א, then the command given here on
    // the hall as shown: the refusal is said once, naming the hall, nothing
    // of the other station's is touched, and the editor has taken its
    // events.
    void giveAfterTheOtherStation(const QString& change, const Command& c) {
        otherStation(change);
        const QString theirs = Stored();
        boxes.clear();
        answers = {vb::vbYes, vb::vbYes, vb::vbYes};
        give(c);
        int said = 0;
        for (const auto& b : boxes)
            if (b.prompt.contains(QStringLiteral("האולם 'א' שמוצג כאן נמחק בעמדה אחרת"))) ++said;
        EXPECT_EQ(said, 1) << prompts().join('|').toStdString();
        EXPECT_EQ(Stored(), theirs);
        QCoreApplication::processEvents();
    }
};

class HallReplacedAtTwoStations : public HallStations,
                                  public ::testing::WithParamInterface<Command> {};

TEST_P(HallReplacedAtTwoStations, TheNewHallOfTheNameIsNeverTouched) {
    // The editor then shows the halls as stored.
    giveAfterTheOtherStation(QStringLiteral("replace"), GetParam());
    EXPECT_EQ(editor->אולם_נוכחי(), "א");
    EXPECT_EQ(editor->ריצפה->kind(44), TileKind::Reserved);
    EXPECT_EQ(editor->ריצפה->kind(3), TileKind::Free);
}

INSTANTIATE_TEST_SUITE_P(Commands, HallReplacedAtTwoStations, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// A hall deleted at the other station: its rename, its size and its copy
// make no hall, are said once, and the editor then shows the halls as
// stored.
class HallDeletedAtTwoStations : public HallStations,
                                 public ::testing::WithParamInterface<Command> {};

TEST_P(HallDeletedAtTwoStations, NothingIsMadeOfItAndItIsSaid) {
    giveAfterTheOtherStation(QStringLiteral("delete"), GetParam());
    // The hall gone is said first: nothing is asked of a hall not stored
    // (the size's question about clearing the places).
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.front().prompt.contains(QStringLiteral("שמוצג כאן נמחק בעמדה אחרת")))
        << prompts().join('|').toStdString();
    EXPECT_EQ(editor->אולם_נוכחי(), "ב");
}

INSTANTIATE_TEST_SUITE_P(HallCommands, HallDeletedAtTwoStations,
                         ::testing::Values(kRename, kDuplicate, kResize),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the editor shows the new hall, a command acts on it: the delete asked
// and answered Yes deletes it.
TEST_F(HallStations, AfterTheRefusalTheHallShownIsTheOneACommandActsOn) {
    otherStation(QStringLiteral("replace"));
    answers = {vb::vbYes};
    testsupport::ChooseMenuItem(editor->הוסף_מחק_אזור[1]);
    QCoreApplication::processEvents();
    ASSERT_TRUE(HallExists(DbMain(), "א"));
    boxes.clear();
    answers = {vb::vbYes};
    testsupport::ChooseMenuItem(editor->הוסף_מחק_אזור[1]);
    EXPECT_FALSE(HallExists(DbMain(), "א"));
    EXPECT_EQ(count("אזור = 'א'"), 0);
    EXPECT_TRUE(HallExists(DbMain(), "ב"));
}

// A hall deleted at the other station: a command on it writes nothing, not
// even a place under its name.
TEST_F(HallStations, AHallDeletedMeanwhileTakesNoPlace) {
    otherStation(QStringLiteral("delete"));
    give({"AddPlace", "tile", 3 * kColumns + 7});
    EXPECT_EQ(count("אזור = 'א'"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->אולם_נוכחי(), "ב");
}

} // namespace
