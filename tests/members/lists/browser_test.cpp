// The member browser, driven through its named controls.
#include "common/lang.h"
#include "listfixture.h"
#include "members/frmfrienddisplay.h"
#include "members/memberwindow.h"
#include "support/press.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace listtest;
using namespace tovel::members;

namespace {

// Seven members: one for each status that has a tick box, one without a status and one with a
// status no box names. By family name they stand as 3, 4, 5, 6, 7, 1, 2, and each expected list
// below is that order with the filtered rows taken out.
class Browser : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        // Language tables are looked up by window name, not held by a window, so those left by an
        // earlier test are dropped first.
        tovel::ClearLangTables();
        // The fourth argument is the sex, true for a man, so only 3 and 6 are women. Only this
        // member has phone numbers.
        member(1, "כהן", "משה", true, "חבר", {{"selolar", "050-1"}, {"telephone", "02-1"}});
        member(2, "לוי", "דוד", true, "נפטר");
        member(3, "אברהם", "שרה", false, "חבר זמני");
        member(4, "ברק", "אבי", true, QVariant()); // no status
        member(5, "גל", "נח", true, "בן-חבר");
        member(6, "דן", "רות", false, "אחר");
        member(7, "זיו", "עמי", true, "גבאי"); // a status outside the five
    }
    // The browser has no parent here; the caller owns it, and resetting the pointer destroys it.
    std::unique_ptr<FrmFriendDisplay> open() {
        auto w = std::make_unique<FrmFriendDisplay>(nullptr);
        w->show();
        return w;
    }
    // Column 3 holds the member number. The texts come in row order, so one comparison checks both
    // filter and sorting.
    static QStringList ids(QWidget* w) { return column(w, 3); }
    static QCheckBox* box(QWidget* w, const char* name) {
        return child<QCheckBox>(w, QString::fromUtf8(name));
    }
};

TEST_F(Browser, StartsWithoutTheDeceasedAndWithoutNullStatus) {
    // Member 7 shows although no box names his status: a clear box takes away its own status,
    // rather than a ticked one adding it. Member 4 drops out because a comparison with NULL is
    // never true in SQL.
    auto w = open();
    // Ordered by family name: אברהם, גל, דן, זיו, כהן.
    EXPECT_EQ(ids(w.get()), (QStringList{"3", "5", "6", "7", "1"}));
    // The total of 7 counts the whole table, including the two members the filter hides.
    EXPECT_EQ(child<QLabel>(w.get(), "מספר_המתפללים")->text(), "נבחרו 5 מתוך 7 מתפללים");
    EXPECT_EQ(column(w.get(), 2).last(), "כהן משה");
    EXPECT_EQ(column(w.get(), 0).last(), "050-1");
    EXPECT_EQ(column(w.get(), 1).last(), "02-1");
    // Ticking "נפטר" brings the deceased; with all five status boxes ticked
    // no status condition applies, so the member without status shows too.
    press(w.get(), "נפטר");
    EXPECT_TRUE(box(w.get(), "נפטר")->isChecked());
    EXPECT_EQ(ids(w.get()), (QStringList{"3", "4", "5", "6", "7", "1", "2"}));
    // One status box clear again: the member without status goes.
    press(w.get(), "אחר");
    // Member 6 goes with her own box, and member 4 because a status condition applies again.
    // Member 7 stays, so the box does not stand for statuses outside the five.
    EXPECT_EQ(ids(w.get()), (QStringList{"3", "5", "7", "1", "2"}));
    // Sex boxes: clearing the only ticked one ticks the other.
    press(w.get(), "זכר");
    // Of the rows 3, 5, 7, 1, 2 only 3 is a woman; the other woman, 6, is still hidden by her
    // status.
    EXPECT_EQ(ids(w.get()), (QStringList{"3"}));
    press(w.get(), "נקבה");
    EXPECT_TRUE(box(w.get(), "זכר")->isChecked());
    EXPECT_FALSE(box(w.get(), "נקבה")->isChecked());
    // The status boxes keep their state through the sex clicks: the deceased 2 stays in and 6
    // stays out.
    EXPECT_EQ(ids(w.get()), (QStringList{"5", "7", "1", "2"}));
}

TEST_F(Browser, TheLastStatusBoxCannotBeCleared) {
    // These are control names. The stored statuses are spelled otherwise, such as "בן-חבר" for the
    // box "בן_חבר".
    const char* all[] = {"חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"};
    struct Case {
        const char* last;
        const char* ticked;
    } cases[] = {
        {"חבר", "בן_חבר"}, {"בן_חבר", "חבר"}, {"חבר_זמני", "חבר"}, {"נפטר", "חבר"}, {"אחר", "חבר"}};
    for (const Case& c : cases) {
        auto w = open();
        // Leave only c.last ticked, by the user's clicks.
        if (!box(w.get(), c.last)->isChecked()) press(w.get(), QString::fromUtf8(c.last));
        // c.last is ticked before the others are cleared. "נפטר" starts clear, and in the opposite
        // order clearing the other four would leave no box ticked and set off the very rule being
        // tested.
        for (const char* name : all)
            if (QString::fromUtf8(name) != QString::fromUtf8(c.last) &&
                box(w.get(), name)->isChecked())
                press(w.get(), QString::fromUtf8(name));
        // Makes sure that exactly one box is ticked; otherwise the next click would not be on the
        // last one.
        for (const char* name : all)
            ASSERT_EQ(box(w.get(), name)->isChecked(),
                      QString::fromUtf8(name) == QString::fromUtf8(c.last))
                << c.last << " " << name;
        press(w.get(), QString::fromUtf8(c.last));
        // The clicked box does end up clear, but another takes its place: "חבר", or "בן_חבר" when
        // "חבר" itself was the last.
        for (const char* name : all)
            EXPECT_EQ(box(w.get(), name)->isChecked(),
                      QString::fromUtf8(name) == QString::fromUtf8(c.ticked))
                << c.last << " " << name;
    }
}

TEST_F(Browser, MemberBoxListsEveryMemberAndFindsOnlyShownOnes) {
    auto w = open();
    auto* members = child<QComboBox>(w.get(), "רשימת_חברים");
    // The box holds all 7 members while the grid shows 5. Its text gives the number in brackets,
    // and the item data holds the number alone, which the search below relies on.
    ASSERT_EQ(members->count(), 7);
    EXPECT_EQ(members->itemText(0), "אברהם שרה (3)");
    // Typing moves to the first shown name beginning with the text.
    members->setFocus();
    typeInto(members, "כה");
    EXPECT_EQ(w->currentId(), 1);
    // Choosing the hidden deceased "לוי" leaves the row where it was.
    int hidden = -1;
    for (int i = 0; i < members->count(); ++i)
        if (members->itemData(i).toLongLong() == 2) hidden = i;
    // Without this stop an index of -1 would choose nobody, and the check that the row stays put
    // would pass for the wrong reason.
    ASSERT_GE(hidden, 0);
    members->setCurrentIndex(hidden);
    EXPECT_EQ(w->currentId(), 1);
    // Choosing a shown one moves there.
    members->setCurrentIndex(0);
    // The list is ordered by name, so index 0 is "אברהם שרה", member 3.
    EXPECT_EQ(w->currentId(), 3);
}

TEST_F(Browser, EnglishSwitchesCaptionsAlignmentAndTheMainMenu) {
    // A stand-in main menu with one switching button.
    QWidget menu;
    // Nothing hands this widget to the browser, yet its button has to follow the browser's
    // language switch.
    menu.setObjectName("FrmMain");
    auto* button = new QPushButton("אלפון", &menu);
    button->setObjectName("Command1(0)");
    // The part of the tag before the star is the English caption, as the check on the button's
    // text below shows. Name and tag are set before the table is made from the menu.
    tovel::setTag(button, "Phonebook*1");
    tovel::MakeLangTbl(&menu);
    menu.show();

    auto w = open();
    auto* grid = child<QTableView>(w.get(), "Reshet");
    // Asks the model anew at each call, so the same lambda gives the Hebrew captions before the
    // press and the English ones after it.
    auto caption = [&](int i) { return grid->model()->headerData(i, Qt::Horizontal).toString(); };
    EXPECT_EQ(caption(0), "טלפון נייד");
    EXPECT_EQ(caption(3), "מספר חבר");
    press(w.get(), "שפה");
    EXPECT_EQ(setting("Language").toInt(), 1);
    EXPECT_EQ((QStringList{caption(0), caption(1), caption(2), caption(3)}),
              (QStringList{"Cellular", "Phone", "Name", "ID"}));
    const auto align = grid->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt();
    // The role's value combines horizontal and vertical flags, so only the bit in question is
    // tested.
    EXPECT_TRUE(align & Qt::AlignLeft);
    EXPECT_EQ(child<QCheckBox>(w.get(), "זכר")->text(), "Male");
    EXPECT_EQ(child<QPushButton>(w.get(), "מחק")->text(), "Delete");
    EXPECT_EQ(w->windowTitle(), "הצגת חברים"); // the window row has no English text
    EXPECT_EQ(button->text(), "Phonebook");
    EXPECT_TRUE(child<QPushButton>(w.get(), "שפה")->isChecked());
    // The columns keep their order from left to right.
    EXPECT_LT(grid->columnViewportPosition(0), grid->columnViewportPosition(3));
    // Remembered: a new browser opens in English.
    w.reset();
    // The first browser has been destroyed, so the pressed switch and the captions come from the
    // remembered language and not from a window still open.
    auto again = open();
    EXPECT_TRUE(child<QPushButton>(again.get(), "שפה")->isChecked());
    // grid went with the first window, and the caption lambda reads through it, so neither may be
    // used from here on.
    auto* g2 = child<QTableView>(again.get(), "Reshet");
    EXPECT_EQ(g2->model()->headerData(2, Qt::Horizontal).toString(), "Name");
    // And back to Hebrew.
    press(again.get(), "שפה");
    EXPECT_EQ(setting("Language").toInt(), 0);
    EXPECT_EQ(g2->model()->headerData(2, Qt::Horizontal).toString(), "שם");
    EXPECT_EQ(button->text(), "אלפון");
    const auto he = g2->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(he & Qt::AlignRight);
}

// A table row refers to its control by ID, a position among the window's controls. raise() moves a
// widget to the end of its parent's children and lower() to the front, which shifts the positions
// noted at the load, so a switch trusting them would put texts on the wrong controls.
TEST_F(Browser, ControlsRaisedOrLoweredAfterTheLoadSwitchLanguageRight) {
    auto w = open();
    // After the load the window's children change order: the tick boxes come
    // forward, the delete button goes back.
    child<QCheckBox>(w.get(), "זכר")->raise();
    child<QCheckBox>(w.get(), "נקבה")->raise();
    child<QPushButton>(w.get(), "מחק")->lower();
    const QVector<tovel::LangRow> rows = tovel::LangTbl(w->objectName());
    const QVector<QWidget*> now = tovel::LangControls(w.get());
    int moved = 0;
    // Counts the rows whose noted position now holds a control of another name.
    for (const tovel::LangRow& r : rows)
        if (r.ID >= 0 && now.value(r.ID)->objectName() != r.NmO) ++moved;
    // If no position had shifted, the rest of the test would pass without trying anything.
    ASSERT_GT(moved, 0) << "the children's order did not change";

    testsupport::Press(child<QPushButton>(w.get(), "שפה"));
    EXPECT_EQ(setting("Language").toInt(), 1);
    // Every control the table switches shows its own English text.
    for (const tovel::LangRow& r : rows) {
        if (r.ID < 0 || !r.NmY) continue;
        // Found by name, which the reordering leaves alone, and not by the position under test.
        QWidget* c = w->findChild<QWidget*>(r.NmO);
        ASSERT_NE(c, nullptr) << r.NmO.toStdString();
        // Buttons and labels have no common base with a text() method, hence the two casts; tick
        // boxes fall under the first. The tool tip is compared for controls of every kind.
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            EXPECT_EQ(b->text(), r.NmE) << r.NmO.toStdString();
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            EXPECT_EQ(l->text(), r.NmE) << r.NmO.toStdString();
        }
        EXPECT_EQ(c->toolTip(), r.NmH) << r.NmO.toStdString();
    }
    EXPECT_EQ(child<QCheckBox>(w.get(), "זכר")->text(), "Male");
    EXPECT_EQ(child<QPushButton>(w.get(), "מחק")->text(), "Delete");

    // The way back has to find the right controls too, or the Hebrew texts would land on each
    // other's places.
    testsupport::Press(child<QPushButton>(w.get(), "שפה"));
    EXPECT_EQ(setting("Language").toInt(), 0);
    EXPECT_EQ(child<QPushButton>(w.get(), "מחק")->text(), QStringLiteral("מחק"));
    EXPECT_EQ(child<QCheckBox>(w.get(), "זכר")->text(), QStringLiteral("זכר"));
}

TEST_F(Browser, OpenHandsTheMemberToTheRecordAndCloses) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    FrmFriendDisplay* w = ShowFrmFriendDisplay(&area);
    ASSERT_NE(w, nullptr);
    typeInto(child<QComboBox>(w, "רשימת_חברים"), "גל");
    ASSERT_EQ(w->currentId(), 5);
    // The press may delete the browser, so from there on w is not used; the QPointer turns null
    // when its object is destroyed.
    QPointer<FrmFriendDisplay> alive(w);
    press(w, "עדכון_פרטים_אישיים");
    // Deletions asked for with deleteLater wait for the event loop, which does not run here, so
    // they are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    FrmDetails* details = nullptr;
    // One pass checks both halves of the handover: no browser is left in the area, and the record
    // window has been opened in it.
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (qobject_cast<FrmFriendDisplay*>(sub->widget())) ADD_FAILURE() << "browser still open";
        if (auto* d = qobject_cast<FrmDetails*>(sub->widget())) details = d;
    }
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->findChild<QLineEdit*>("ID")->text(), "5");
    // A second click on the menu brings the open browser forward, as it was.
    FrmFriendDisplay* first = ShowFrmFriendDisplay(&area);
    QPointer<FrmFriendDisplay> firstAlive(first);
    FrmFriendDisplay* second = ShowFrmFriendDisplay(&area);
    // Carries out waiting deletions first, so that a browser closed and replaced by a new one
    // would show as a null pointer below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(firstAlive.isNull());
    EXPECT_EQ(second, first);
    int browsers = 0;
    for (QMdiSubWindow* sub : area.subWindowList())
        if (qobject_cast<FrmFriendDisplay*>(sub->widget())) ++browsers;
    EXPECT_EQ(browsers, 1);
    // The record window is still in the area, so being open is not enough: the browser must also
    // be the active one.
    EXPECT_EQ(area.activeSubWindow()->widget(), second);
}

TEST_F(Browser, DeleteRefusedWithLedgerRowsElseDoneAndReloaded) {
    // Member 1 gets a ledger row, which blocks his deletion. Member 6 gets none, but a row in
    // TBaliot and a child, member 3, so her deletion has something to clear up.
    Exec("INSERT INTO TBteromot (ID, IDחבר, סכום) VALUES (1, 1, 10)");
    Exec("UPDATE TBmitpall SET ID_aba = 6 WHERE ID = 3");
    Exec("INSERT INTO TBaliot (ID, IDחבר) VALUES (1, 6)");
    auto w = open();
    auto* members = child<QComboBox>(w.get(), "רשימת_חברים");
    typeInto(members, "כה");
    ASSERT_EQ(w->currentId(), 1);
    press(w.get(), "מחק");
    ASSERT_EQ(boxes_->calls.size(), 1);
    EXPECT_EQ(boxes_->calls[0].title, "זהירות !!!");
    EXPECT_TRUE(boxes_->calls[0].prompt.startsWith("לא ניתן למחוק פרטי חבר!!!"));
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall"), 7);

    // Drops the refusal, so that calls[0] is the next question again.
    boxes_->clear();
    // Empties the search text first; otherwise the new letters would be added to the name found
    // before.
    members->lineEdit()->clear();
    typeInto(members, "דן");
    ASSERT_EQ(w->currentId(), 6);
    press(w.get(), "מחק");
    ASSERT_EQ(boxes_->calls.size(), 1);
    EXPECT_EQ(boxes_->calls[0].prompt, "האם למחוק פרטי חבר?\r\nרות דן (6)");
    EXPECT_EQ(boxes_->calls[0].title, "זהירות !!!");
    // The second button, No, is the default. No answer is set in this test, and the checks below
    // rely on the question being answered Yes.
    EXPECT_EQ(boxes_->calls[0].style,
              vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 6"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 0);
    // The child's own record stays; only the link to the deleted parent is set to 0.
    EXPECT_EQ(count("SELECT ID_aba FROM TBmitpall WHERE ID = 3"), 0);
    // Reloaded: the list and the member box no longer hold him.
    EXPECT_EQ(ids(w.get()), (QStringList{"3", "5", "7", "1"}));
    EXPECT_EQ(members->count(), 6);
    // Seven less the deleted one makes 6; without the deceased 2 and member 4, who has no status,
    // 4 are shown.
    EXPECT_EQ(child<QLabel>(w.get(), "מספר_המתפללים")->text(), "נבחרו 4 מתוך 6 מתפללים");
}

} // namespace
