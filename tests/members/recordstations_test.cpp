// One member record edited at two stations on one data folder: the other
// station is this test program run again, driving its own member window.
// This station loads the member first; the other one changes him (or
// deletes him) and ends; then this station saves what its user typed.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "members/frmalfon.h"
#include "members/memberstore.h"
#include "members/memberwindow.h"

#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/shownrow.h"
#include "support/stations.h"
#include "support/typetext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace membertest;
using tovel::members::FrmAlfonD;
using tovel::members::FrmDetails;
using tovel::members::MemberWindow;

namespace {

const char* const kStationVariable = "TOVEL_RECORD_STATION";

std::unique_ptr<MemberWindow> Make(bool alfon) {
    if (alfon) return std::make_unique<FrmAlfonD>();
    return std::make_unique<FrmDetails>();
}

// Shows member `id` as a user does: his number typed into the number box.
void LoadMember(MemberWindow* w, int id) {
    ASSERT_TRUE(Activate(w));
    auto* box = Edit(w, "ID");
    box->setFocus();
    box->selectAll();
    testsupport::TypeText(box, QString::number(id));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(w->loadedNumber(), id);
}

// Types over a box's text as a user does.
void Retype(MemberWindow* w, const QString& name, const QString& text) {
    auto* box = Edit(w, name);
    box->setFocus();
    box->selectAll();
    testsupport::TypeText(box, text);
}

// The other station: FOLDER|kind|action|box|text. It opens the member
// record (kind "alfon" or "details") on member 1 and either types `text`
// into `box` and saves, or deletes the member ("delete"), or deletes him and
// adds another member, who takes his number ("replace").
TEST(RecordStation, ChangesMemberOne) {
    const QString task = qEnvironmentVariable(kStationVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 5);
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0], &error)) << error.toStdString();
    if (parts[2] == u"add") {
        // Another member, as any window of this station stores one.
        ASSERT_TRUE(tovel::members::SaveMember(0, {{"family", "מזרחי"}, {"privt", "יוסף"}}, {}).ok);
        tovel::CloseDataFiles();
        return;
    }
    {
        Boxes boxes(vb::vbYes);
        auto w = Make(parts[1] == u"alfon");
        LoadMember(w.get(), 1);
        if (parts[2] == u"delete" || parts[2] == u"replace") {
            Click(w.get(), "מחק");
            EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall WHERE ID = 1").toInt(), 0);
            if (parts[2] == u"replace") {
                EXPECT_EQ(
                    tovel::members::SaveMember(0, {{"family", "מזרחי"}, {"privt", "יוסף"}}, {}).id,
                    1);
            }
        } else {
            Retype(w.get(), parts[3], parts[4]);
            Click(w.get(), "שמור");
        }
        EXPECT_FALSE(boxes.said("לא נשמרה")) << boxes.prompts().join('|').toStdString();
    }
    tovel::CloseDataFiles();
}

// Both record kinds: the modal record and the main window's child.
class RecordStations : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.ok()) << files.error().toStdString();
        AddMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"status", "חבר"},
                   {"typ", "לוי"},
                   {"min", true},
                   {"tariff", 1},
                   {"D_leda", "1900-01-01"},
                   {"address", "הרצל 1"},
                   {"telephone", "02-0000000"}});
        AddMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}, {"status", "חבר"}});
    }
    // The other station does `action` to member 1 and ends.
    void otherStation(const QString& action, const QString& box = {}, const QString& text = {}) {
        const QString folder = QFileInfo(DbMain().databaseName()).path();
        const auto station = testsupport::StartStation(
            "RecordStation.ChangesMemberOne", kStationVariable,
            QStringList{folder, GetParam() ? "alfon" : "details", action, box, text}.join(u'|'));
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    static QString member1() {
        return Value(
                   "SELECT coalesce(address, '') || '|' || coalesce(telephone, '') FROM TBmitpall "
                   "WHERE ID = 1")
            .toString();
    }
    DataFiles files;
};

const QString kChanged = QStringLiteral("שונתה בעמדה אחרת");

TEST_P(RecordStations, ChangesToOtherFieldsAreBothKept) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    auto w = Make(GetParam());
    LoadMember(w.get(), 1);
    otherStation("save", "טלפון", "02-1111111");
    Retype(w.get(), "כתובת", "הרצל 99");
    Click(w.get(), "שמור");
    EXPECT_EQ(member1(), QStringLiteral("הרצל 99|02-1111111"));
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    // The window shows the member as stored, with the other station's phone.
    EXPECT_EQ(Text(w.get(), "טלפון"), QStringLiteral("02-1111111"));
    EXPECT_EQ(Text(w.get(), "כתובת"), QStringLiteral("הרצל 99"));
}

// A save with nothing typed asks no question about changing the member and
// stores nothing: it says so, and the window shows him as stored now, with
// what the other station stored meanwhile. Typing then is asked about (the
// details window's question) and stored.
TEST_P(RecordStations, ASaveWithNothingTypedSaysSoAndShowsTheMemberAsStored) {
    Boxes boxes(vb::vbYes);
    auto w = Make(GetParam());
    LoadMember(w.get(), 1);
    Click(w.get(), "שמור");
    EXPECT_EQ(boxes.prompts(), QStringList{tovel::NothingChangedText(false)});
    otherStation("save", "טלפון", "02-1111111");
    boxes.clear();
    Click(w.get(), "שמור");
    EXPECT_EQ(boxes.prompts(), QStringList{tovel::NothingChangedText(false)});
    EXPECT_EQ(Text(w.get(), "טלפון"), QStringLiteral("02-1111111"));
    EXPECT_EQ(member1(), QStringLiteral("הרצל 1|02-1111111"));
    Retype(w.get(), "כתובת", "הרצל 99");
    boxes.clear();
    Click(w.get(), "שמור");
    EXPECT_EQ(boxes.prompts(), GetParam()
                                   ? QStringList{}
                                   : QStringList{"שים לב אתה עומד לשנות נתונים ברשומה קיימת !!!"});
    EXPECT_EQ(member1(), QStringLiteral("הרצל 99|02-1111111"));
}

// The window reads the member once: a change the other station commits
// while the window loads him (right before the read a save is checked
// against) is what the window shows, and a save of another field keeps it.
TEST_P(RecordStations, AChangeMadeWhileTheMemberLoadsIsShownAndKept) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    bool changed = false;
    tovel::SetBeforeShownRowLoad([&](const QString& table, qint64 id) {
        if (changed || table != u"TBmitpall" || id != 1) return;
        changed = true;
        otherStation("save", "טלפון", "02-1111111");
    });
    auto w = Make(GetParam());
    LoadMember(w.get(), 1);
    tovel::SetBeforeShownRowLoad({});
    ASSERT_TRUE(changed);
    EXPECT_EQ(Text(w.get(), "טלפון"), QStringLiteral("02-1111111"));
    Retype(w.get(), "כתובת", "הרצל 99");
    Click(w.get(), "שמור");
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(member1(), QStringLiteral("הרצל 99|02-1111111"));
}

TEST_P(RecordStations, TheSameFieldIsAskedAboutAndEnterKeepsTheirs) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    auto w = Make(GetParam());
    LoadMember(w.get(), 1);
    otherStation("save", "טלפון", "02-1111111");
    Retype(w.get(), "טלפון", "02-2222222");
    Retype(w.get(), "כתובת", "הרצל 99");
    Click(w.get(), "שמור");
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked[0].contains(
        QStringLiteral("טלפון: בעמדה האחרת \"02-1111111\", כאן \"02-2222222\"")))
        << boxes.asked[0].toStdString();
    EXPECT_FALSE(boxes.asked[0].contains(QStringLiteral("כתובת")));
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    // Nothing of this user's is stored; the window shows the stored member.
    EXPECT_EQ(member1(), QStringLiteral("הרצל 1|02-1111111"));
    EXPECT_EQ(Text(w.get(), "טלפון"), QStringLiteral("02-1111111"));
    EXPECT_EQ(Text(w.get(), "כתובת"), QStringLiteral("הרצל 1"));
}

TEST_P(RecordStations, StoreMineStoresHisOverTheirs) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes, QMessageBox::Yes);
    auto w = Make(GetParam());
    LoadMember(w.get(), 1);
    otherStation("save", "טלפון", "02-1111111");
    Retype(w.get(), "טלפון", "02-2222222");
    Click(w.get(), "שמור");
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(member1(), QStringLiteral("הרצל 1|02-2222222"));
    EXPECT_EQ(Text(w.get(), "טלפון"), QStringLiteral("02-2222222"));
}

TEST_P(RecordStations, AMemberDeletedMeanwhileIsNeverSavedSilently) {
    for (bool storeAsNew : {false, true}) {
        SCOPED_TRACE(storeAsNew);
        Exec("DELETE FROM TBmitpall WHERE ID <> 2");
        AddMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}, {"status", "חבר"}});
        // Yes stores the window's member as a new one; Enter (No) drops the
        // change, and makes nothing again over the other station's delete.
        testsupport::RealBoxFor boxes(QStringLiteral("נמחקה בעמדה אחרת"), vb::vbYes,
                                      storeAsNew ? std::optional(QMessageBox::Yes) : std::nullopt);
        auto w = Make(GetParam());
        LoadMember(w.get(), 1);
        otherStation("delete");
        Retype(w.get(), "טלפון", "02-3333333");
        Click(w.get(), "שמור");
        ASSERT_EQ(boxes.asked.size(), 1);
        EXPECT_FALSE(boxes.said("לא נשמרה"));
        if (storeAsNew) {
            EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::Yes});
            // Stored as a new member under the first free number, and told so.
            EXPECT_EQ(
                Value("SELECT ID || '|' || family || '|' || telephone FROM TBmitpall WHERE ID <> 2")
                    .toString(),
                QStringLiteral("1|כהן|02-3333333"));
            EXPECT_TRUE(boxes.said(QStringLiteral("הרשומה נשמרה כרשומה חדשה, מספר 1")));
        } else {
            EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
            EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall").toInt(), 1);
            EXPECT_FALSE(boxes.said(QStringLiteral("נשמרה כרשומה חדשה")));
        }
    }
}

// The member shown here was deleted at the other station and his number
// given to another member there: the save's question names that member by
// the fields that tell him from this one, and Enter makes nothing again:
// neither a second member of this one nor a change of theirs.
TEST_P(RecordStations, AMemberReplacedMeanwhileIsNamedAndEnterMakesNothingAgain) {
    testsupport::RealBoxFor boxes(QStringLiteral("נמחקה בעמדה אחרת"), vb::vbYes);
    auto w = Make(GetParam());
    LoadMember(w.get(), 1);
    otherStation("replace");
    const QString theirs =
        Value("SELECT group_concat(ID || ':' || family || ':' || privt, ',') FROM "
              "(SELECT * FROM TBmitpall ORDER BY ID)")
            .toString();
    ASSERT_EQ(theirs, QStringLiteral("1:מזרחי:יוסף,2:לוי:דוד"));
    Retype(w.get(), "טלפון", "02-3333333");
    Click(w.get(), "שמור");
    ASSERT_EQ(boxes.asked.size(), 1);
    for (const char* field :
         {"ומספרה שייך כעת לרשומה אחרת", "משפחה: בעמדה האחרת \"מזרחי\", כאן \"כהן\"",
          "פרטי: בעמדה האחרת \"יוסף\", כאן \"משה\""})
        EXPECT_TRUE(boxes.asked[0].contains(QString::fromUtf8(field)))
            << field << " in " << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(Value("SELECT group_concat(ID || ':' || family || ':' || privt, ',') FROM "
                    "(SELECT * FROM TBmitpall ORDER BY ID)")
                  .toString(),
              theirs);
    EXPECT_FALSE(boxes.said(QStringLiteral("נשמרה כרשומה חדשה")));
}

// After the other station changed the member, a user who typed nothing is
// not asked to save when he moves on, and the next member shows; one who
// typed is asked once, about his own typing.
TEST_P(RecordStations, ChangedOnlyAtTheOtherStationAsksNothing) {
    Boxes boxes(vb::vbNo);
    auto w = Make(GetParam());
    LoadMember(w.get(), 1);
    otherStation("save", "טלפון", "02-1111111");
    QTest::keyClick(Edit(w.get(), "משפחה"), Qt::Key_PageUp);
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(w->loadedNumber(), 2);
    EXPECT_EQ(member1(), QStringLiteral("הרצל 1|02-1111111"));
    // Back on member 1, as stored now; the other station changes him again
    // and this user types: the question comes, about his typing.
    QTest::keyClick(Edit(w.get(), "משפחה"), Qt::Key_PageDown);
    ASSERT_EQ(w->loadedNumber(), 1);
    EXPECT_EQ(Text(w.get(), "טלפון"), QStringLiteral("02-1111111"));
    otherStation("save", "טלפון", "02-2222222");
    Retype(w.get(), "כתובת", "הרצל 99");
    QTest::keyClick(Edit(w.get(), "משפחה"), Qt::Key_PageUp);
    EXPECT_EQ(boxes.prompts().size(), 1) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(member1(), QStringLiteral("הרצל 1|02-2222222"));
}

// The member list shows the members another station stored once the user
// comes back to it, standing on the member it stood on.
TEST_P(RecordStations, TheMemberListShowsOtherStationsMembersOnComingBack) {
    Boxes boxes(vb::vbYes);
    tovel::members::Frmalfon list;
    ASSERT_TRUE(Activate(&list));
    auto* grid = list.findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(list.rowCount(), 2);
    // The user stands on the second row.
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    testsupport::Press(grid->viewport(), Qt::LeftButton, {},
                       grid->visualRect(grid->model()->index(1, column)).center());
    const long long standing = list.currentId();
    ASSERT_GT(standing, 0);
    otherStation("add");
    EXPECT_EQ(list.rowCount(), 2); // nothing moves while the user stays
    QDialog elsewhere;
    ASSERT_TRUE(Activate(&elsewhere));
    elsewhere.hide();
    ASSERT_TRUE(Activate(&list));
    QTest::qWait(50);
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.currentId(), standing);
}

// Member 5 made a son: the family-head picker shows member 1 among the
// heads. The other station deletes member 1, or deletes him and adds a
// member who takes his number, while the picker is up or after the head
// was copied and before the save. Nothing is linked to either member and
// the user is told; the son is stored with no head, or not stored.
TEST_P(RecordStations, AFamilyHeadGoneFromThePickerIsToldAndNothingIsLinked) {
    struct Case {
        const char* what;
        bool beforeSave; // else while the picker is up
        bool replaced;   // his number given to a new member
    };
    const Case cases[] = {
        {"deleted while the picker is up", false, false},
        {"replaced while the picker is up", false, true},
        {"deleted before the save", true, false},
        {"replaced before the save", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM TBmitpall WHERE ID <> 2");
        AddMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"status", "חבר"},
                   {"address", "הרצל 1"}});
        AddMember({{"ID", 5}, {"family", "כהן"}, {"privt", "שמעון"}, {"status", "חבר"}});
        const auto other = [&] {
            otherStation("delete");
            if (c.replaced) otherStation("add");
        };
        Boxes boxes(vb::vbYes);
        auto w = Make(GetParam());
        LoadMember(w.get(), 5);
        QStringList offered;
        int reopened = 0;
        whenPickerShows([&](tovel::members::Frmfather* p) {
            auto* list = p->findChild<QComboBox*>("רשימת_חברים");
            for (int i = 0; i < list->count(); ++i)
                offered << list->itemText(i);
            if (!c.beforeSave) other();
            list->setFocus();
            testsupport::TypeText(list->lineEdit(), QStringLiteral("כה"));
            testsupport::Press(p->findChild<QPushButton*>("אשר"));
            // The head refused, the picker comes again; its return chooses none.
            whenPickerShows([&](tovel::members::Frmfather* again) {
                ++reopened;
                testsupport::Press(again->findChild<QPushButton*>("בטל"));
            });
        });
        ChooseEntry(Combo(w.get(), "סטטוס"), QStringLiteral("בן-חבר"));
        ASSERT_EQ(Combo(w.get(), "סטטוס")->currentText(), QStringLiteral("בן-חבר"));
        EXPECT_EQ(offered, QStringList({"כהן משה (1)", "לוי דוד (2)"}));
        if (c.beforeSave) {
            EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
            ASSERT_EQ(Text(w.get(), "קוד_של_אבא"), QStringLiteral("1"));
            EXPECT_EQ(Text(w.get(), "כתובת"), QStringLiteral("הרצל 1"));
            other();
        }
        Click(w.get(), "שמור");
        const QString gone =
            c.replaced ? QStringLiteral("כהן משה (1) נמחק בעמדה אחרת מאז שהרשימה נקראה, ומספרו 1 "
                                        "שייך כעת למזרחי יוסף; דבר לא נקשר לאף אחד מהם.")
                       : QStringLiteral(
                             "כהן משה (1) נמחק בעמדה אחרת מאז שהרשימה נקראה; דבר לא נקשר אליו.");
        const QString told = gone + QStringLiteral("\r\n") +
                             (c.beforeSave ? QStringLiteral("הרשומה לא נשמרה. ") : QString()) +
                             QStringLiteral("בחר את ראש המשפחה שוב.");
        // (The details window asks first whether to change a stored record.)
        EXPECT_EQ(boxes.prompts().filter(QStringLiteral("נמחק בעמדה אחרת")), QStringList{told})
            << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(reopened, 1);
        EXPECT_EQ(Text(w.get(), "קוד_של_אבא"), QStringLiteral("0"));
        // Nothing of the new member 1 was copied into the son's record.
        EXPECT_NE(Text(w.get(), "שם_אב"), QStringLiteral("יוסף"));
        EXPECT_EQ(
            Value("SELECT ifnull(ID_aba, 0) || status FROM TBmitpall WHERE ID = 5").toString(),
            c.beforeSave ? QStringLiteral("0חבר") : QStringLiteral("0בן-חבר"));
        EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall WHERE ID_aba <> 0").toInt(), 0);
        w.reset();
    }
}

// Member 5, whose father יעקב is stored, made a son of member 1; the other
// station deletes member 1 before the save. The refused save leaves nothing
// of member 1 in the form: his fields give way to what the boxes held, and
// the picker comes again. Its return leaves the son without a head and a
// second save stores him with his own father's name; choosing member 2
// there stores member 2 and his fields.
TEST_P(RecordStations, ARefusedFamilyHeadLeavesNothingInTheFormAndIsChosenAgain) {
    struct Case {
        const char* what;
        const char* chosenAgain; // typed into the second picker; null: its return
        const char* stored;      // ID_aba|nam_av|address of member 5 after the second save
    };
    const Case cases[] = {
        {"none chosen again", nullptr, "0|יעקב|"},
        {"member 2 chosen again", "לוי", "2|דוד|יפו 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM TBmitpall");
        AddMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"status", "חבר"},
                   {"address", "הרצל 1"}});
        AddMember({{"ID", 2},
                   {"family", "לוי"},
                   {"privt", "דוד"},
                   {"status", "חבר"},
                   {"address", "יפו 2"}});
        AddMember({{"ID", 5},
                   {"family", "כהן"},
                   {"privt", "שמעון"},
                   {"status", "חבר"},
                   {"nam_av", "יעקב"}});
        Boxes boxes(vb::vbYes);
        auto w = Make(GetParam());
        LoadMember(w.get(), 5);
        QStringList offeredAgain;
        int reopened = 0;
        whenPickerShows([&](tovel::members::Frmfather* p) {
            auto* list = p->findChild<QComboBox*>("רשימת_חברים");
            list->setFocus();
            testsupport::TypeText(list->lineEdit(), QStringLiteral("כה"));
            testsupport::Press(p->findChild<QPushButton*>("אשר"));
        });
        ChooseEntry(Combo(w.get(), "סטטוס"), QStringLiteral("בן-חבר"));
        ASSERT_EQ(Text(w.get(), "קוד_של_אבא"), QStringLiteral("1"));
        ASSERT_EQ(Text(w.get(), "שם_אב"), QStringLiteral("משה"));
        ASSERT_EQ(Text(w.get(), "כתובת"), QStringLiteral("הרצל 1"));
        otherStation("delete");
        whenPickerShows([&](tovel::members::Frmfather* p) {
            ++reopened;
            auto* list = p->findChild<QComboBox*>("רשימת_חברים");
            for (int i = 0; i < list->count(); ++i)
                offeredAgain << list->itemText(i);
            if (!c.chosenAgain) {
                testsupport::Press(p->findChild<QPushButton*>("בטל"));
                return;
            }
            list->setFocus();
            testsupport::TypeText(list->lineEdit(), QString::fromUtf8(c.chosenAgain));
            testsupport::Press(p->findChild<QPushButton*>("אשר"));
        });
        Click(w.get(), "שמור");
        EXPECT_EQ(boxes.prompts().filter(QStringLiteral("נמחק בעמדה אחרת")).size(), 1)
            << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(Value("SELECT status FROM TBmitpall WHERE ID = 5").toString(),
                  QStringLiteral("חבר"));
        // The picker came again, without the deleted head.
        EXPECT_EQ(reopened, 1);
        EXPECT_EQ(offeredAgain, QStringList{"לוי דוד (2)"});
        const QStringList shown{Text(w.get(), "קוד_של_אבא"), Text(w.get(), "שם_אב"),
                                Text(w.get(), "כתובת")};
        EXPECT_EQ(shown.join(u'|'), QString::fromUtf8(c.stored));
        boxes.clear();
        Click(w.get(), "שמור");
        EXPECT_TRUE(boxes.prompts().filter(QStringLiteral("נמחק")).isEmpty())
            << boxes.prompts().join('|').toStdString();
        EXPECT_EQ(Value("SELECT ifnull(ID_aba, 0) || '|' || ifnull(nam_av, '') || '|' || "
                        "ifnull(address, '') || '|' || status FROM TBmitpall WHERE ID = 5")
                      .toString(),
                  QString::fromUtf8(c.stored) + QStringLiteral("|בן-חבר"));
        w.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RecordStations, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Alfon" : "Details"; });

} // namespace
