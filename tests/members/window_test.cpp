// The member record window driven through its named controls.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "members/frmfather.h"
#include "members/memberstore.h"
#include "members/memberwindow.h"

#include "common/dbmain.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "support/typetext.h"

#include <QKeyEvent>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

using namespace membertest;
using tovel::members::FrmAlfonD;
using tovel::members::FrmDetails;
using tovel::members::MemberWindow;

namespace {

// The fixture holds the data files as a member, so they exist before SetUp runs and go only after
// the test body has ended. A failed ASSERT in SetUp makes googletest skip the body, so no window
// is opened on files that could not be made.
class MemberWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.ok()) << files.error().toStdString(); }
    DataFiles files;
};

// No member is added before the window opens, so the values checked here are the window's own
// defaults and not those of a stored row. The last check makes sure that opening the window raised
// no message.
TEST_F(MemberWindowTest, OpensEmptyWithDefaultsAndTariffOne) {
    Boxes boxes;
    FrmAlfonD w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("הצגת חברים"));
    EXPECT_EQ(Label(&w, "כותרת1")->text(), QStringLiteral("נתונים אישיים"));
    EXPECT_EQ(Value("SELECT שם FROM TBtarifdemihaver WHERE ID = 1").toString(),
              QStringLiteral("רגיל"));
    EXPECT_EQ(Combo(&w, "תעריף")->count(), 1);
    EXPECT_TRUE(Check(&w, "מין")->isChecked());
    EXPECT_EQ(Combo(&w, "סוג")->currentText(), QStringLiteral("ישראל"));
    EXPECT_EQ(Combo(&w, "סטטוס")->currentText(), QStringLiteral("חבר"));
    EXPECT_EQ(Text(&w, "תאריך_לידה"), QStringLiteral("__/__/____"));
    EXPECT_EQ(Combo(&w, "פרשת_בר_מצווה")->count(), 120);
    EXPECT_EQ(Edit(&w, "משפחה")->maxLength(), 20);
    EXPECT_EQ(Edit(&w, "הערה")->maxLength(), 250);
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

} // namespace

namespace {

using tovel::members::Frmfather;

// The parameter picks the window: true for FrmAlfonD, false for FrmDetails. The tests drive either
// one through the common base MemberWindow and ask GetParam() only where the two differ, such as
// the heading label or the order of fields.
class Variants : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(files.ok()) << files.error().toStdString(); }
    // The tests write their rows before they call this, so the window finds them when it fills its
    // lists. The caller owns the window. As a local of the test it is destroyed before the
    // fixture's files, and before a Boxes declared ahead of it.
    std::unique_ptr<MemberWindow> make() {
        if (GetParam()) return std::make_unique<FrmAlfonD>();
        return std::make_unique<FrmDetails>();
    }
    DataFiles files;
};

// Adds a plain member with tariff 1. The birth date 1900-01-01 is the stored form of an empty
// date. The kind is "לוי", which differs from the "ישראל" of an empty window, so a test can tell a
// loaded value from a default.
void member(int id, const char* family, const char* privt, const char* status = "חבר") {
    AddMember({{"ID", id},
               {"family", family},
               {"privt", privt},
               {"status", status},
               {"min", 1},
               {"typ", "לוי"},
               {"tariff", 1},
               {"D_leda", "1900-01-01"},
               {"parashat_br_mitzva", "נח"}});
}

// Reads the first value of a query as a number, so it also serves for plain columns such as
// ID_aba. A Null turns into 0 here; where Null and 0 must be told apart, read the QVariant from
// Value and ask isNull().
int count(const QString& sql, const QVariantList& params = {}) {
    return Value(sql, params).toInt();
}

// Members 1, 2 and 4 leave a gap at 3. The new member must get 3, not 5, which would be the
// highest number plus one.
TEST_P(Variants, NewMemberTakesTheFirstFreeNumber) {
    member(1, "כהן", "משה");
    member(2, "לוי", "דוד");
    member(4, "ישראלי", "יוסף");
    Boxes boxes;
    auto w = make();
    // Member 2 is loaded first so that the empty fields after the "חדש" button show that they were
    // cleared. In a window just opened they would be empty anyway.
    w->UpDaterecord(2);
    Click(w.get(), "חדש");
    EXPECT_EQ(Text(w.get(), "ID"), QString());
    EXPECT_EQ(Text(w.get(), "משפחה"), QString());
    if (GetParam()) {
        EXPECT_EQ(Label(w.get(), "כותרת1")->text(), QStringLiteral("קליטת חבר חדש"));
    }
    Edit(w.get(), "משפחה")->setText("אברהם");
    Edit(w.get(), "פרטי")->setText("יצחק");
    Click(w.get(), "שמור");
    // The number box was empty until the save. The number is given when the row is written, and
    // the window then goes on with the stored member as loaded, here 3.
    EXPECT_EQ(Text(w.get(), "ID"), QStringLiteral("3"));
    EXPECT_EQ(w->loadedNumber(), 3);
    EXPECT_EQ(Value("SELECT family FROM TBmitpall WHERE ID = 3").toString(),
              QStringLiteral("אברהם"));
    // An empty birth date is stored as 1 January 1900, the kind as shown.
    EXPECT_EQ(Value("SELECT D_leda FROM TBmitpall WHERE ID = 3").toString().left(10),
              QStringLiteral("1900-01-01"));
    // Member 2, shown before the button was pressed, has the kind "לוי". Finding "ישראל" in the
    // new row proves that the default came back and that nothing was carried over from him.
    EXPECT_EQ(Value("SELECT typ FROM TBmitpall WHERE ID = 3").toString(), QStringLiteral("ישראל"));
    if (GetParam()) {
        EXPECT_EQ(Label(w.get(), "כותרת1")->text(), QStringLiteral("עדכון פרטי חבר"));
    }
    // The list is filled again after the save and goes by name: "אברהם" comes first although his
    // number is 3, while number order would put member 1 there. The item data carries the number,
    // so finding a member does not depend on reading the entry's text.
    auto* list = Combo(w.get(), "רשימת_חברים");
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), QStringLiteral("אברהם יצחק (3)"));
    EXPECT_EQ(list->itemData(0).toLongLong(), 3);
}

TEST_P(Variants, ASaveRebuildsTheMembersEventsAndSaysWhenItCannot) {
    member(1, "כהן", "משה");
    std::vector<long long> rebuilt;
    bool works = true;
    // The rebuilder is set on the class and not on one window, so it is in place before make() is
    // called. It captures the local variables rebuilt and works by reference. Changing works later
    // switches the outcome without setting a new function.
    MemberWindow::setEventsRebuilder([&](long long id, QString* error) {
        rebuilt.push_back(id);
        if (!works) *error = "locked";
        return works;
    });
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(1);
    Edit(w.get(), "פרטי")->setText("דוד");
    Click(w.get(), "שמור");
    EXPECT_EQ(rebuilt, std::vector<long long>{1});
    EXPECT_FALSE(boxes.said("לא עודכנו"));

    works = false;
    // Messages of the first save are dropped, so what is checked below can only come from the
    // second one, where the rebuild reports failure.
    boxes.clear();
    Edit(w.get(), "פרטי")->setText("אהרן");
    Click(w.get(), "שמור");
    // The rebuilder ran once for each of the two saves, with the same member number. The failing
    // run is called no differently; only its return value and error text differ.
    EXPECT_EQ(rebuilt, (std::vector<long long>{1, 1}));
    // The member stays stored; the window says his events were not rebuilt.
    EXPECT_EQ(Value("SELECT privt FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("אהרן"));
    EXPECT_TRUE(boxes.said("לא עודכנו")) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(boxes.said("locked"));
    // The function refers to locals of this test and would outlive them, because the setting
    // belongs to the class. Without this reset a save in a later test would call into variables
    // that no longer exist.
    MemberWindow::setEventsRebuilder({});
}

TEST_P(Variants, PageKeysMoveBetweenNumbers) {
    member(1, "כהן", "משה");
    member(2, "לוי", "דוד");
    member(4, "ישראלי", "יוסף");
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(1);
    // The keys are sent to an ordinary text field, not to the number box, so moving between
    // members has to work from where the user happens to be typing.
    auto* field = Edit(w.get(), "פרטי");
    QTest::keyClick(field, Qt::Key_PageUp);
    EXPECT_EQ(Text(w.get(), "משפחה"), QStringLiteral("לוי"));
    QTest::keyClick(field, Qt::Key_PageUp); // a gap: number 3 shows an empty window
    EXPECT_EQ(Text(w.get(), "ID"), QStringLiteral("3"));
    EXPECT_EQ(Text(w.get(), "משפחה"), QString());
    QTest::keyClick(field, Qt::Key_PageUp);
    EXPECT_EQ(Text(w.get(), "משפחה"), QStringLiteral("ישראלי"));
    QTest::keyClick(field, Qt::Key_PageUp); // the highest number: nothing
    EXPECT_EQ(w->loadedNumber(), 4);
    // Back to the lowest number, to try the other end. PageDown from 1 leads to the empty new
    // member, for whom loadedNumber() is 0, and a further PageDown stays there.
    w->UpDaterecord(1);
    QTest::keyClick(field, Qt::Key_PageDown); // from 1: a new member
    EXPECT_EQ(Text(w.get(), "ID"), QString());
    EXPECT_EQ(w->loadedNumber(), 0);
    QTest::keyClick(field, Qt::Key_PageDown); // below 0: nothing
    EXPECT_EQ(Text(w.get(), "ID"), QString());
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

TEST_P(Variants, SonStatusTakesTheFamilyHeadFromThePicker) {
    AddMember({{"ID", 1},
               {"family", "כהן"},
               {"privt", "אהרן"},
               {"privt1", "יעקב"},
               {"woman", "מרים"},
               {"address", "הרצל 1"},
               {"city", "חיפה"},
               {"telephone", "04-1"},
               {"status", "חבר"}});
    AddMember({{"ID", 2}, {"family", "לוי"}, {"privt", "בנימין"}, {"status", "חבר"}});
    member(3, "כהן", "בנו", "בן-חבר");
    // This row sets no status at all, while member 3 above has the status of a son. Both must be
    // left out of the picker, each for a different reason, and so must member 5, who is the one
    // being edited.
    AddMember({{"ID", 4}, {"family", "אין"}, {"privt", "סטטוס"}});
    member(5, "כהן", "שמעון");
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(5);
    QStringList offered;
    // The handler has to be set before the status is changed. Choosing "בן-חבר" opens the picker
    // from within setCurrentIndex, and the checks after that line already expect its result, so
    // there is no later moment to press a button in it.
    whenPickerShows([&](Frmfather* p) {
        auto* list = p->findChild<QComboBox*>("רשימת_חברים");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        list->setEditText("כה"); // the first candidate whose entry begins so
        testsupport::Press(p->findChild<QPushButton*>("אשר"));
    });
    auto* status = Combo(w.get(), "סטטוס");
    status->setCurrentIndex(status->findText("בן-חבר"));
    // Neither the member himself, a son nor a member without status is offered.
    EXPECT_EQ(offered, QStringList({"כהן אהרן (1)", "לוי בנימין (2)"}));
    // Typing "כה" fits "כהן אהרן (1)" but not "לוי בנימין (2)", so the number of the head is 1.
    // The fields below are then filled from row 1.
    EXPECT_EQ(Text(w.get(), "קוד_של_אבא"), QStringLiteral("1"));
    EXPECT_EQ(Text(w.get(), "שם_אב"), QStringLiteral("אהרן"));
    EXPECT_EQ(Text(w.get(), "שם_אב1"), QStringLiteral("יעקב"));
    EXPECT_EQ(Text(w.get(), "שם_אם"), QStringLiteral("מרים"));
    EXPECT_EQ(Text(w.get(), "שם_אם1"), QString()); // Null is not copied
    EXPECT_EQ(Text(w.get(), "כתובת"), QStringLiteral("הרצל 1"));
    EXPECT_EQ(Text(w.get(), "עיר"), QStringLiteral("חיפה"));
    EXPECT_EQ(Text(w.get(), "טלפון"), QStringLiteral("04-1"));
    EXPECT_EQ(Text(w.get(), "משפחה"), QStringLiteral("כהן")); // the family name stays
    EXPECT_TRUE(Edit(w.get(), "שם_אב")->isReadOnly());
    Click(w.get(), "שמור");
    EXPECT_EQ(Value("SELECT ID_aba FROM TBmitpall WHERE ID = 5").toInt(), 1);

    // Another status unlinks him and unlocks the names.
    status->setCurrentIndex(status->findText("חבר"));
    EXPECT_EQ(Text(w.get(), "קוד_של_אבא"), QStringLiteral("0"));
    EXPECT_FALSE(Edit(w.get(), "שם_אב")->isReadOnly());

    // The picker's return button writes nothing.
    Edit(w.get(), "שם_אב")->setText("אחר");
    // This time the picker is left by its other button. The name typed just before must survive
    // and the head's number must stay 0, which shows that fields are filled only when the choice
    // is confirmed.
    whenPickerShows([](Frmfather* p) { testsupport::Press(p->findChild<QPushButton*>("בטל")); });
    status->setCurrentIndex(status->findText("בן-חבר"));
    EXPECT_EQ(Text(w.get(), "קוד_של_אבא"), QStringLiteral("0"));
    EXPECT_EQ(Text(w.get(), "שם_אב"), QStringLiteral("אחר"));
}

// A son's family head changed as a user does: the status changed away and
// back, the new head typed into the picker, confirmed, the son saved. Every
// family field the old head gave is replaced, emptied where the new head
// has none; without an old head the son's own value stays where the head
// has none.
TEST_P(Variants, AChangedFamilyHeadReplacesEveryFieldOfTheOldOne) {
    // Head 4 has a value in every field that is passed on to a son. Head 6 below has only a first
    // name and an address, so whatever is left over from head 4 would show up in the saved row.
    AddMember({{"ID", 4},
               {"family", "אזולאי"},
               {"privt", "יעקב"},
               {"privt1", "חיים"},
               {"woman", "לאה"},
               {"woman1", "רחל"},
               {"address", "הגפן 4"},
               {"city", "אשדוד"},
               {"telephone", "08-4"},
               {"status", "חבר"}});
    AddMember({{"ID", 6},
               {"family", "אזולאי"},
               {"privt", "שמעון"},
               {"address", "הזית 6"},
               {"status", "חבר"}});
    struct Case {
        const char* what;
        QVariantMap child;  // member 16 as stored
        const char* stored; // his family fields after the save
    };
    // The expected text lists ID, ID_aba, family, privt, status, nam_av, nam_av1, nam_em, nam_em1,
    // address, city and telephone. In the first case only "שמעון" and "הזית 6" come from head 6,
    // and the other family fields end empty. In the second case there was no old head, so the
    // son's own "שרה" and "חולון" remain, since head 6 offers nothing in their place.
    const Case cases[] = {
        {"head 4 changed to head 6",
         {{"ID_aba", 4},
          {"status", "בן-חבר"},
          {"nam_av", "יעקב"},
          {"nam_av1", "חיים"},
          {"nam_em", "לאה"},
          {"nam_em1", "רחל"},
          {"address", "הגפן 4"},
          {"city", "אשדוד"},
          {"telephone", "08-4"}},
         "16|6|אזולאי|עומר|בן-חבר|שמעון||||הזית 6||"},
        {"no head before",
         {{"ID_aba", 0}, {"status", "חבר"}, {"nam_em", "שרה"}, {"city", "חולון"}},
         "16|6|אזולאי|עומר|בן-חבר|שמעון||שרה||הזית 6|חולון|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Member 16 is written anew for each case, because the save of the case before has already
        // linked him to head 6. The two heads stay as they are.
        Exec("DELETE FROM TBmitpall WHERE ID = 16");
        QVariantMap child = c.child;
        child.insert({{"ID", 16}, {"family", "אזולאי"}, {"privt", "עומר"}, {"tariff", 1}});
        AddMember(child);
        Boxes boxes(vb::vbYes);
        auto w = make();
        // Qt gives a widget the keyboard focus only in an active window, so the window is
        // activated before anything is chosen or typed.
        ASSERT_TRUE(Activate(w.get()));
        w->UpDaterecord(16);
        whenPickerShows([](Frmfather* p) {
            auto* list = p->findChild<QComboBox*>("רשימת_חברים");
            list->setFocus();
            // Both heads are called "אזולאי", so the family name alone would not decide. The first
            // letter of "שמעון" after the space singles out head 6.
            testsupport::TypeText(list->lineEdit(), QStringLiteral("אזולאי ש"));
            testsupport::Press(p->findChild<QPushButton*>("אשר"));
        });
        auto* status = Combo(w.get(), "סטטוס");
        // In the first case the stored status is already "בן-חבר", and choosing it again would be
        // no change and open no picker. It is therefore set to "חבר" first. The second case starts
        // from "חבר" and needs no such step.
        if (status->currentText() == QStringLiteral("בן-חבר"))
            ChooseEntry(status, QStringLiteral("חבר"));
        ChooseEntry(status, QStringLiteral("בן-חבר"));
        ASSERT_EQ(Text(w.get(), "קוד_של_אבא"), QStringLiteral("6"));
        Click(w.get(), "שמור");
        // In SQL, joining text with a Null gives Null, so one empty column would wipe out the
        // whole line. ifnull turns those columns into empty text and keeps the separators in
        // place.
        EXPECT_EQ(Value("SELECT ID || '|' || ID_aba || '|' || family || '|' || privt || '|' || "
                        "status || '|' || ifnull(nam_av, '') || '|' || ifnull(nam_av1, '') || "
                        "'|' || ifnull(nam_em, '') || '|' || ifnull(nam_em1, '') || '|' || "
                        "ifnull(address, '') || '|' || ifnull(city, '') || '|' || "
                        "ifnull(telephone, '') FROM TBmitpall WHERE ID = 16")
                      .toString(),
                  QString::fromUtf8(c.stored));
    }
}

TEST_P(Variants, DeleteAsksAndRemovesWhatBelongsToTheMember) {
    member(1, "כהן", "משה");
    member(2, "לוי", "דוד");
    AddMember({{"ID", 3}, {"family", "כהן"}, {"privt", "בן"}, {"ID_aba", 1}, {"status", "בן-חבר"}});
    // Member 1 owns two rows in TBaliot and member 2 owns one. The two later counts, 0 and 1, show
    // that the delete removes the rows of the deleted member and leaves those of the other.
    Exec("INSERT INTO TBaliot (ID, IDחבר) VALUES (1, 1), (2, 1), (3, 2)");
    Exec("INSERT INTO TBteromot (ID, IDחבר) VALUES (1, 2)");
    {
        // The picture lies in a database of its own, so the delete has to reach there too. The row
        // is planted by hand with one byte, which makes an empty ReadPicture(1) later a sign that
        // it was removed.
        QSqlQuery pic(PicDB());
        ASSERT_TRUE(pic.exec("INSERT INTO TBmitpall (ID, תמונה) VALUES (1, x'00')"));
    }
    Boxes boxes(vb::vbNo);
    auto w = make();

    // A member with money rows is never deleted.
    w->UpDaterecord(2);
    Click(w.get(), "מחק");
    EXPECT_TRUE(boxes.said("לא ניתן למחוק פרטי חבר!!!"));
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 2"), 1);

    // No keeps him; the delete concerns the shown member even when another
    // number was typed into the number box.
    w->UpDaterecord(1);
    Edit(w.get(), "ID")->setText("2");
    boxes.clear();
    Click(w.get(), "מחק");
    ASSERT_EQ(boxes.calls.size(), 1);
    // The question names the member shown.
    EXPECT_EQ(boxes.calls[0].prompt, QStringLiteral("האם למחוק פרטי חבר?\r\nמשה כהן (1)"));
    EXPECT_EQ(boxes.calls[0].title, QStringLiteral("זהירות !!!"));
    // With vbDefaultButton2 the second button, No, is the default, so pressing Enter without
    // reading does not delete the member.
    EXPECT_EQ(boxes.calls[0].style,
              kMsgStyleDefault + vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 1"), 1);

    boxes.next(vb::vbYes);
    Click(w.get(), "מחק");
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 2"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot WHERE IDחבר = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot WHERE IDחבר = 2"), 1);
    // The son of the deleted member stays, but his link is set back to 0. Otherwise it would point
    // at number 1, which is given to an unrelated new member further down.
    EXPECT_EQ(count("SELECT ID_aba FROM TBmitpall WHERE ID = 3"), 0);
    EXPECT_TRUE(tovel::members::ReadPicture(1).isEmpty());
    EXPECT_EQ(w->loadedNumber(), 0);
    EXPECT_EQ(Combo(w.get(), "רשימת_חברים")->count(), 2);

    // The freed number goes to the next new member, without the old picture.
    Edit(w.get(), "משפחה")->setText("חדש");
    Edit(w.get(), "פרטי")->setText("לגמרי");
    boxes.next(vb::vbYes);
    Click(w.get(), "שמור");
    EXPECT_EQ(w->loadedNumber(), 1);
    EXPECT_EQ(w->shownPicture(), MemberWindow::placeholderPicture());
    // The grey figure shown for him is not stored as his photo.
    QSqlQuery pic(PicDB());
    // The condition on the length lets a picture row without content pass as well as no row at
    // all. What must not be there is a stored image.
    ASSERT_TRUE(pic.exec("SELECT count(*) FROM TBmitpall WHERE ID = 1 AND length(תמונה) > 0"));
    ASSERT_TRUE(pic.next());
    EXPECT_EQ(pic.value(0).toInt(), 0);
}

TEST_P(Variants, TariffListInNumberOrderKeepsAMissingTariff) {
    // The tariffs go in with 10 before 2 on purpose. Number order gives 1, 2, 10; the order of
    // entry would give 1, 10, 2, and so would sorting the numbers as text.
    Exec("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (10, 'עשר', '1000'), (2, 'שתיים', "
         "'200')");
    AddMember({{"ID", 1},
               {"family", "כהן"},
               {"privt", "משה"},
               {"tariff", 10},
               {"typ", "כהן"},
               {"status", "חבר"}});
    // Tariff 7 is not in the table. This member stands for one whose tariff was removed while his
    // row still names it.
    AddMember({{"ID", 2},
               {"family", "לוי"},
               {"privt", "דוד"},
               {"tariff", 7},
               {"typ", "לוי"},
               {"status", "חבר"}});
    Boxes boxes;
    auto w = make();
    auto* tariff = Combo(w.get(), "תעריף");
    ASSERT_EQ(tariff->count(), 3);
    EXPECT_EQ(tariff->itemText(0), QStringLiteral("(1)  רגיל  100"));
    EXPECT_EQ(tariff->itemData(1).toInt(), 2);
    EXPECT_EQ(tariff->itemData(2).toInt(), 10);
    w->UpDaterecord(1);
    EXPECT_EQ(tariff->currentData().toInt(), 10);
    // A tariff that no longer exists shows the first entry, and saving the
    // untouched member keeps his own number.
    w->UpDaterecord(2);
    EXPECT_EQ(tariff->currentIndex(), 0);
    // Showing the first entry in place of 7 must not count as an edit. If it did, leaving the
    // member untouched would still look like a change of his tariff.
    EXPECT_FALSE(w->isChanged());
    Edit(w.get(), "עיר")->setText("צפת");
    Click(w.get(), "שמור");
    EXPECT_EQ(Value("SELECT tariff FROM TBmitpall WHERE ID = 2").toInt(), 7);
    EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = 2").toString(), QStringLiteral("צפת"));
    // Choosing a tariff stores it.
    tariff->setCurrentIndex(1);
    Click(w.get(), "שמור");
    EXPECT_EQ(Value("SELECT tariff FROM TBmitpall WHERE ID = 2").toInt(), 2);
}

// The tariff box shows the member's own tariff, and none for a member who
// has none; the list's refill (the tariffs window closing, a language
// switch) keeps what it shows, and saving the member keeps his stored value.
TEST_P(Variants, TariffBoxShowsTheMembersOwnTariffOrNone) {
    Exec("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (2, 'שתיים', '200')");
    struct Case {
        int id;
        QVariant stored;
        int shown; // the tariff number shown, 0 for none
    };
    // Members 1 and 2 both show no tariff, but one stores 0 and the other Null, and a save must
    // not turn one into the other. Member 3 has tariff 2, so falling back to the first entry would
    // be noticed. Member 4 really has tariff 1 and must show it.
    const std::vector<Case> cases{{1, 0, 0}, {2, QVariant(), 0}, {3, 2, 2}, {4, 1, 1}};
    for (const Case& c : cases)
        AddMember({{"ID", c.id},
                   {"family", "כהן"},
                   {"privt", QStringLiteral("חבר%1").arg(c.id)},
                   {"tariff", c.stored},
                   {"typ", "כהן"},
                   {"status", "חבר"}});
    Boxes boxes;
    // An empty function takes the place of the tariffs window, so the button returns at once and
    // only the refill that follows it is tested.
    MemberWindow::setTariffWindow([](QWidget*, bool) {});
    auto w = make();
    ASSERT_TRUE(Activate(w.get()));
    auto* tariff = Combo(w.get(), "תעריף");
    // No selection is reported as 0, to match the shown column of the cases.
    auto shownTariff = [&] {
        return tariff->currentIndex() < 0 ? 0 : tariff->currentData().toInt();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* id = Edit(w.get(), "ID");
        id->setFocus();
        id->setText(QString::number(c.id));
        QTest::keyClick(id, Qt::Key_Return);
        ASSERT_EQ(w->loadedNumber(), c.id);
        EXPECT_EQ(shownTariff(), c.shown);
        // Checked apart from the number, because an entry whose data is 0 would also read as 0.
        // None has to mean an index below 0.
        EXPECT_EQ(tariff->currentIndex() < 0, c.shown == 0);
        EXPECT_FALSE(w->isChanged());
        // The list filled again: the tariffs window closing in the modal
        // window, a language switch (and back) in the child one.
        if (GetParam())
            Click(w.get(), "עדכן_תעריף");
        else {
            // The switch is pressed twice: the list is filled again on the way there and on the
            // way back, and the language ends where it began.
            Click(w.get(), "שפה");
            Click(w.get(), "שפה");
        }
        EXPECT_EQ(shownTariff(), c.shown);
        Edit(w.get(), "עיר")->setText("צפת");
        Click(w.get(), "שמור");
        EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = ?", {c.id}).toString(),
                  QStringLiteral("צפת"));
        // toInt() gives 0 for Null and for 0 alike, so isNull() is compared first to tell members
        // 1 and 2 apart.
        const QVariant stored = Value("SELECT tariff FROM TBmitpall WHERE ID = ?", {c.id});
        EXPECT_EQ(stored.isNull(), c.stored.isNull());
        EXPECT_EQ(stored.toInt(), c.stored.toInt());
        EXPECT_EQ(shownTariff(), c.shown);
    }
    MemberWindow::setTariffWindow({});
}

TEST_P(Variants, MemberComboAndNumberBoxFindMembers) {
    member(1, "כהן", "משה");
    member(2, "לוי", "דוד");
    member(3, "כהנא", "אליהו");
    Boxes boxes;
    auto w = make();
    auto* list = Combo(w.get(), "רשימת_חברים");
    // The letter נ is not the final ן, so "כהנ" fits "כהנא" but not "כהן", and member 3 is found
    // instead of member 1.
    list->setEditText("כהנ");
    EXPECT_EQ(w->loadedNumber(), 3);
    // The question mark stands for exactly one character, so "ל?י" finds "לוי".
    list->setEditText("ל?י");
    EXPECT_EQ(w->loadedNumber(), 2);
    list->setEditText("זזז"); // nobody: a new member
    EXPECT_EQ(w->loadedNumber(), 0);
    auto* id = Edit(w.get(), "ID");
    id->setText("1");
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(w->loadedNumber(), 1);
    id->setText("9"); // no such member: nothing happens
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(w->loadedNumber(), 1);
    // The typed 9 stays in the box while member 1 is still the one loaded. The box and
    // loadedNumber() may therefore differ, and code that acts on the shown member must use the
    // latter.
    EXPECT_EQ(Text(w.get(), "ID"), QStringLiteral("9"));
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    id->setText("1x"); // letters are refused with a message
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(Text(w.get(), "ID"), QStringLiteral("1"));
}

TEST(MemberCombo, ModalVariantCompletesTypedNames) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    member(1, "כהן", "משה");
    member(2, "כהנא", "אליהו");
    Boxes boxes;
    FrmAlfonD w;
    ASSERT_TRUE(Activate(&w));
    auto* list = Combo(&w, "רשימת_חברים");
    list->setFocus();
    // Hebrew letters go in as key events carrying their text.
    testsupport::TypeText(QApplication::focusWidget(), QStringLiteral("כהנ"));
    EXPECT_EQ(w.loadedNumber(), 2);
    EXPECT_EQ(list->currentText(), QStringLiteral("כהנא אליהו (2)"));
    // Three letters were typed, and the completed rest of "כהנא אליהו (2)" is left selected, so
    // the next key typed replaces it and the search can go on.
    EXPECT_EQ(list->lineEdit()->selectedText(), QStringLiteral("א אליהו (2)"));
}

TEST(DetailsWindow, MailButtonAndLanguageSwitchKeepTheChoices) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    member(1, "כהן", "משה");
    Boxes boxes;
    QStringList sent;
    MemberWindow::setMailWindow([&](QWidget*, const QString& a) { sent << a; });
    FrmDetails w;
    w.UpDaterecord(1);
    Edit(&w, "דואר_אלקטרוני")->setText("   ");
    Click(&w, "send");
    EXPECT_TRUE(sent.isEmpty());
    // The leading space arrives unchanged in the mail window. Blanks decide only whether there is
    // an address at all, as the click before this showed.
    Edit(&w, "דואר_אלקטרוני")->setText(" a@b.org");
    Click(&w, "send");
    EXPECT_EQ(sent, QStringList({" a@b.org"}));
    MemberWindow::setMailWindow({});

    // The choices are made in the window and not saved, and they differ from the stored row, whose
    // kind is "לוי". After the switch they can only be right if the window kept them itself while
    // it filled its lists in the other language.
    Combo(&w, "סוג")->setCurrentIndex(0);
    Combo(&w, "תיאור_חיוב(2)")->setCurrentIndex(4);
    Combo(&w, "פרשת_בר_מצווה")->setEditText("וירא");
    testsupport::Press(Check(&w, "שפה"));
    EXPECT_EQ(Combo(&w, "סוג")->currentText(), QStringLiteral("כהן"));
    EXPECT_EQ(Combo(&w, "סטטוס")->currentText(), QStringLiteral("חבר"));
    EXPECT_EQ(Combo(&w, "תיאור_חיוב(2)")->currentIndex(), 4);
    EXPECT_EQ(Combo(&w, "פרשת_בר_מצווה")->currentText(), QStringLiteral("וירא"));
    EXPECT_EQ(Combo(&w, "תעריף")->currentData().toInt(), 1);
    // The second press brings the language back to 0, so the tests that follow do not start in the
    // other one.
    testsupport::Press(Check(&w, "שפה"));
    EXPECT_EQ(tovel::GetLang(-1), 0);
    EXPECT_EQ(w.loadedNumber(), 1);
}

TEST_P(Variants, SexMarriageAndTheirDates) {
    member(1, "כהן", "משה");
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(1);
    const QString girl = GetParam() ? "תאריך בת-מצווה:" : "תאריך בת-מצווה";
    // A girl: bat mitzvah caption and line, no portion.
    Edit(w.get(), "תאריך_לידה")->setText("29/09/2011");
    // The stored member has min 1, so the box starts ticked and one click makes the member a girl.
    // The click goes the user's way and brings the caption and the date line up to date.
    Check(w.get(), "מין")->click();
    EXPECT_EQ(Label(w.get(), "תווית_בר_בת")->text(), girl);
    EXPECT_EQ(Edit(w.get(), "תאריך_בר_מצווה")->text(),
              tovel::MitzvaDay(QVariant(QStringLiteral("29/09/2011")), false));
    // 29/09/2011 was 1 Tishrei 5772. Twelve Hebrew years later, 1 Tishrei 5784 fell on 16
    // September 2023, the day expected here. This fixed date backs up the check above, which
    // relies on the program's own MitzvaDay.
    EXPECT_TRUE(Edit(w.get(), "תאריך_בר_מצווה")->text().contains("16 ספטמבר 2023"));
    // The window is not shown in this test, so isVisible() would be false for everything.
    // isVisibleTo() tells whether the box would appear if the window were shown.
    EXPECT_FALSE(Combo(w.get(), "פרשת_בר_מצווה")->isVisibleTo(w.get()));
    EXPECT_FALSE(Check(w.get(), "חזן")->isVisibleTo(w.get()));
    // A changed birth date gives a new portion, the one of the bar mitzvah day.
    QString portion;
    ASSERT_TRUE(tovel::BarMitzvahPortion("29/09/2011", &portion));
    // The portion list is hidden for a girl but is still kept in step with the birth date.
    EXPECT_EQ(Combo(w.get(), "פרשת_בר_מצווה")->currentText(), portion);

    // A wedding date of a member's daughter: the congratulation.
    auto* status = Combo(w.get(), "סטטוס");
    {
        // Choosing "בן-חבר" would normally open the picker for the family head. Signals are
        // blocked because only the status text is needed here.
        QSignalBlocker block(status);
        status->setCurrentIndex(status->findText("בן-חבר"));
    }
    auto* wedding = Edit(w.get(), "תאריך_נישואין");
    wedding->setText("01/06/2035");
    QTest::keyClick(wedding, Qt::Key_Return);
    EXPECT_TRUE(boxes.said("מזל טוב לרגל נישואי הבת "));
    // Leaving the wedding box ticks married and shows the spouse area.
    Check(w.get(), "נשוי")->setChecked(false);
    // setChecked() does not emit clicked(), as a user's click would, so the spouse area is brought
    // up to date by a direct call.
    w->עדכן_רעיה();
    wedding->setFocus();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // The window was never activated here, so the loss of focus is sent to the box by hand and not
    // left to a real change of focus.
    QApplication::sendEvent(wedding, &out);
    EXPECT_TRUE(Check(w.get(), "נשוי")->isChecked());
    EXPECT_TRUE(Edit(w.get(), "רעיה")->isVisibleTo(w.get()));
    EXPECT_FALSE(Label(w.get(), "תווית_כל_מי(0)")->isVisibleTo(w.get()));
    EXPECT_EQ(Label(w.get(), "עברי_נישואים")->text(),
              tovel::HebDat(QVariant(QStringLiteral("01/06/2035"))));
    // Clearing married while a wedding date is set is refused.
    boxes.clear();
    // The date 01/06/2035 is still in the wedding box. The click is undone, the mark stays, and
    // the message tells the user to erase the date first.
    Check(w.get(), "נשוי")->click();
    EXPECT_TRUE(Check(w.get(), "נשוי")->isChecked());
    EXPECT_EQ(boxes.prompts(), QStringList({"מחק תאריך נישואים לפני שינוי סטטוס של נשוי !!!"}));
}

TEST_P(Variants, EnterMovesAlongTheFieldOrder) {
    member(1, "כהן", "משה");
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(1);
    ASSERT_TRUE(Activate(w.get()));
    const bool a = GetParam();
    // (field, next) pairs; a date box moves on after its check.
    const QList<QPair<QString, QString>> order{
        {"משפחה", "פרטי"},
        {"פרטי", "פרטי1"},
        {"פרטי1", "סוג"},
        {"סוג", "מין"},
        {"מין", "סטטוס"},
        {"סטטוס", "zhot"},
        {"zhot", "תאריך_לידה"},
        {"תאריך_לידה", "פרשת_בר_מצווה"},
        {"פרשת_בר_מצווה", "תאריך_נישואין"},
        {"תאריך_נישואין", a ? "תעריף" : "שם_אב"},
        {"שם_אב", "שם_אב1"},
        {"שם_אב1", "תאריך_פטירה_אב"},
        {"תאריך_פטירה_אב", "שם_אם"},
        {"שם_אם", "שם_אם1"},
        {"שם_אם1", "תאריך_פטירה_אם"},
        {"תאריך_פטירה_אם", "חיוב_נוסף"},
        {"חיוב_נוסף", "כתובת"},
        {"כתובת", "עיר"},
        {"עיר", a ? "zip_cod" : "טלפון"},
        {"טלפון", "סלולרי"},
        {"סלולרי", a ? "address_work" : "דואר_אלקטרוני"},
        {"דואר_אלקטרוני", a ? "הערה" : "חזן"},
        {"הערה", "שמור"},
    };
    // The focus is set anew for each pair, so the list need not be one unbroken chain. In
    // FrmAlfonD, for instance, the wedding date leads to "תעריף", and the next pair still starts
    // from "שם_אב".
    for (const auto& [from, to] : order) {
        QWidget* f = w->findChild<QWidget*>(from);
        ASSERT_NE(f, nullptr) << from.toStdString();
        f->setFocus();
        // Enter goes to whatever holds the focus after setFocus(), which need not be the named
        // widget itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(FocusName(), to) << "Enter in " << from.toStdString();
    }
    // Enter passes every other key to the field unchanged.
    auto* family = Edit(w.get(), "משפחה");
    family->setFocus();
    family->clear();
    QTest::keyClicks(family, "o'k");
    EXPECT_EQ(family->text(), QStringLiteral("o'k"));
    // Obligation rows, once shown, lead from one to the next.
    Check(w.get(), "חיוב_נוסף")->click();
    for (const auto& [from, to] :
         QList<QPair<QString, QString>>{{"חיוב_נוסף", "תיאור_חיוב(0)"},
                                        {"תיאור_חיוב(0)", "שם_חיוב_ראשון(0)"},
                                        {"שם_חיוב_ראשון(0)", "שם_חיוב_שני(0)"},
                                        {"שם_חיוב_שני(0)", "תאריך_חיוב_לועזי(0)"},
                                        {"תאריך_חיוב_לועזי(0)", "תיאור_חיוב(1)"},
                                        {"תאריך_חיוב_לועזי(2)", "כתובת"}}) {
        QWidget* f = w->findChild<QWidget*>(from);
        if (!f->isVisible()) continue; // the detailed variant hides the box once ticked
        f->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(FocusName(), to) << "Enter in " << from.toStdString();
    }
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

// The function turns the parameter into the window's name, so a failure reads as FrmAlfonD or
// FrmDetails and not as a bare index, and one variant can be picked by name in a test filter.
INSTANTIATE_TEST_SUITE_P(BothVariants, Variants, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FrmAlfonD" : "FrmDetails"; });

} // namespace

#include "members/members.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

TEST(MemberOpeners, DetailsLivesOnceInTheAreaAndAsksWhenItsFrameCloses) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    member(1, "כהן", "משה");
    // No is the answer to the question about saving. The edit below is given up and the window may
    // close.
    Boxes boxes(vb::vbNo);
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    tovel::members::FrmDetails* d = tovel::members::ShowMemberDetails(&area, 1);
    EXPECT_EQ(d->loadedNumber(), 1);
    // The second opener must return the window that is already there. The count of sub-windows
    // after it confirms that no second frame was added.
    EXPECT_EQ(tovel::members::ShowFrmDetails(&area), d);
    EXPECT_EQ(area.subWindowList().size(), 1);
    Edit(d, "עיר")->setText("ירושלים");
    area.subWindowList().first()->close();
    // No event loop runs in a test, so the events posted by the close are delivered by hand. The
    // pointer d is not used after this, because the sub-window being closed owns it.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(boxes.prompts().count("אשר אם ברצונך לשמור את הנתונים שבטופס !!!"), 1);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(tovel::members::NewInput());
}

} // namespace

// Typing into the browser variant's member list, where the list's own
// completer runs, and then closing the window: the list's last signals
// must not reach the half-destroyed window.
TEST(DetailsWindow, ClosesCleanlyAfterTypingInTheMemberList) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    member(1, "כהן", "משה");
    member(2, "כהנא", "אליהו");
    Boxes boxes;
    {
        // The inner block destroys the window while the list still has its typed text and its
        // completer at work. Boxes and files are declared outside it and outlive the window.
        FrmDetails w;
        ASSERT_TRUE(Activate(&w));
        auto* list = Combo(&w, "רשימת_חברים");
        list->setFocus();
        testsupport::TypeText(QApplication::focusWidget(), QStringLiteral("כהנ"));
        // Only the beginning is compared, because the completer may add the rest of a name to the
        // typed letters.
        EXPECT_TRUE(list->currentText().startsWith(QStringLiteral("כהנ")));
    }
    // Delivers whatever events are still waiting after the window is gone. No value is checked
    // here: the test passes by getting through this without a crash.
    QApplication::processEvents();
}
