// The offset-driven prayer times, the Enter order of the entry fields and
// the role holder list of the weekly record window.
#include "weekfixture.h"

#include "common/vbvalue.h"
#include "platform/entryrule.h"
#include "schedule/week/frmweek.h"
#include "support/press.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>

using namespace weektest;
using tovel::week::FrmWeek;

namespace {

class WeekEntry : public WeekData {
protected:
    void showPage(FrmWeek& w, int page) {
        control<QTabWidget>(&w, "כרטיסיה_שבת_שבוע")->setCurrentIndex(page);
    }
    QLabel* cell(FrmWeek& w, const QString& name) { return control<QLabel>(&w, name); }
    // Presses an option or button through the window.
    static void press(FrmWeek& w, const QString& name) {
        testsupport::Press(control<QAbstractButton>(&w, name));
    }
    // Types an offset and ends it with Enter, as a user does.
    static void typeOffset(FrmWeek& w, const QString& name, const QString& text) {
        type(&w, name, text);
        QTest::keyClick(edit(&w, name), Qt::Key_Return);
    }
};

TEST_F(WeekEntry, OffsetExamples) {
    // The minutes are digits: a sign, a point or a letter typed is refused
    // and said (the sign is the options'), and the digits typed go on.
    const struct {
        const char* reference;
        int sign; // 0 "+", 1 "-"
        const char* typed;
        const char* box;
        const char* stored;
        bool enabled;
        int refused; // characters refused
    } cases[] = {
        {"16:20", 0, "15", "16:35", "15", false, 0},
        {"16:20", 1, "15", "16:05", "-15", false, 0},
        {"16:20", 1, "0", "16:20", "0", false, 0},
        {"23:50", 0, "15", "00:05", "15", false, 0},
        {"00:10", 1, "20", "23:50", "-20", false, 0},
        {"16:20", 0, "-5", "16:25", "5", false, 1},
        {"16:20", 0, "12.7", "18:27", "127", false, 1},
        {"16:20", 0, "12abc", "16:32", "12", false, 3},
        {"16:20", 0, "abc", "16:32", "<null>", true, 3},
        {"16:20", 0, "", "16:32", "<null>", true, 0},
    };
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    for (const auto& c : cases) {
        cell(w, "נוסף(0)")->setText(c.reference);
        press(w, c.sign == 0 ? "מנחה(0)" : "מנחה(1)");
        boxes.clear();
        typeOffset(w, "הפרש_מנחה", c.typed);
        EXPECT_EQ(shown(&w, "זמן_מנחה_וקבלת_שבת"), QString::fromUtf8(c.box)) << c.typed;
        EXPECT_EQ(setting("הפרש_מנחה"), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(edit(&w, "זמן_מנחה_וקבלת_שבת")->isEnabled(), c.enabled) << c.typed;
        QStringList said;
        for (const auto& b : boxes)
            said << b.prompt;
        EXPECT_EQ(said, QStringList(c.refused, tovel::NumberWords({}, false))) << c.typed;
    }
    boxes.clear();
    // A sign clicked while the box is empty writes Null again, nothing else.
    press(w, "מנחה(1)");
    EXPECT_EQ(setting("הפרש_מנחה"), "<null>");
    EXPECT_EQ(shown(&w, "זמן_מנחה_וקבלת_שבת"), "16:32");
    // Each offset follows its own reference cell.
    cell(w, "זריחה(1)")->setText("06:10");
    cell(w, "שקיעה(1)")->setText("17:00");
    cell(w, "נוסף(1)")->setText("18:05");
    press(w, "שחרית(0)");
    typeOffset(w, "הפרש_שחרית", "20");
    press(w, "מנחה_מוצש(1)");
    typeOffset(w, "הפרש_מנחה_מוצש", "30");
    press(w, "ערבית(0)");
    typeOffset(w, "הפרש_ערבית", "5");
    EXPECT_EQ(shown(&w, "זמן_שחרית_מניין_א"), "06:30");
    EXPECT_EQ(shown(&w, "זמן_מנחה_מניין_ג"), "16:30");
    EXPECT_EQ(shown(&w, "זמן_ערבית_מוצש"), "18:10");
    EXPECT_EQ(setting("הפרש_מנחה_מוצש"), "-30");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(WeekEntry, StoredOffsetsShowWithTheirSignAndLoadingWritesNothing) {
    exec("UPDATE TBcontrol SET הפרש_מנחה = -15, הפרש_שחרית = 0, הפרש_ערבית = 40, "
         "הפרש_מנחה_מוצש = NULL");
    FrmWeek w;
    EXPECT_EQ(shown(&w, "הפרש_מנחה"), "15");
    EXPECT_TRUE(control<QRadioButton>(&w, "מנחה(1)")->isChecked());
    EXPECT_EQ(shown(&w, "הפרש_שחרית"), "0");
    EXPECT_TRUE(control<QRadioButton>(&w, "שחרית(1)")->isChecked());
    EXPECT_EQ(shown(&w, "הפרש_ערבית"), "40");
    EXPECT_TRUE(control<QRadioButton>(&w, "ערבית(0)")->isChecked());
    EXPECT_EQ(shown(&w, "הפרש_מנחה_מוצש"), "");
    EXPECT_TRUE(control<QRadioButton>(&w, "מנחה_מוצש(1)")->isChecked());
    EXPECT_EQ(setting("הפרש_מנחה"), "-15");
    EXPECT_EQ(setting("הפרש_מנחה_מוצש"), "<null>");
    // The times follow today's week's table: Friday's candle lighting - 15.
    const QString candles = cell(w, "נוסף(0)")->text();
    ASSERT_EQ(candles.size(), 5);
    const int m = candles.left(2).toInt() * 60 + candles.mid(3).toInt() - 15;
    EXPECT_EQ(shown(&w, "זמן_מנחה_וקבלת_שבת"),
              QString("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0')));
    EXPECT_FALSE(edit(&w, "זמן_מנחה_וקבלת_שבת")->isEnabled());
    EXPECT_EQ(shown(&w, "זמן_שחרית_מניין_א"), cell(w, "זריחה(1)")->text());
    EXPECT_TRUE(edit(&w, "זמן_מנחה_מניין_ג")->isEnabled());
    EXPECT_EQ(shown(&w, "זמן_מנחה_מניין_ג"), "__:__");
}

TEST_F(WeekEntry, StoredWeekKeepsItsFirstMinyanTimeANewWeekFollowsTheOffset) {
    exec("UPDATE TBcontrol SET הפרש_שחרית = 30");
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, זמן_שחרית_מניין_א, זמן_מנחה_וקבלת_שבת) "
         "VALUES (1, 'תשפה', 'לך לך', '07:00', '16:40')");
    FrmWeek w;
    EXPECT_EQ(shown(&w, "זמן_שחרית_מניין_א"), "07:00");
    EXPECT_FALSE(edit(&w, "זמן_שחרית_מניין_א")->isEnabled());
    // With no Mincha offset the stored time shows; a week without a row
    // shows an empty box there.
    EXPECT_EQ(shown(&w, "זמן_מנחה_וקבלת_שבת"), "16:40");
    auto* portions = control<QComboBox>(&w, "רשימת_פרשיות");
    const int i = portions->findText("וירא");
    portions->setCurrentIndex(i);
    emit portions->activated(i);
    const QString sunrise = cell(w, "זריחה(1)")->text();
    const int m = sunrise.left(2).toInt() * 60 + sunrise.mid(3).toInt() + 30;
    EXPECT_EQ(shown(&w, "זמן_שחרית_מניין_א"),
              QString("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0')));
    EXPECT_EQ(shown(&w, "זמן_מנחה_וקבלת_שבת"), "__:__");
}

TEST_F(WeekEntry, OffsetBeyondADayIsRefusedAndTheLastOneKept) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    cell(w, "נוסף(1)")->setText("18:05");
    press(w, "ערבית(1)");
    typeOffset(w, "הפרש_ערבית", "45");
    ASSERT_EQ(setting("הפרש_ערבית"), "-45");
    ASSERT_EQ(shown(&w, "זמן_ערבית_מוצש"), "17:20");
    // Typed key by key: nothing is stored on the way, not even 999.
    type(&w, "הפרש_ערבית", "99999");
    EXPECT_EQ(setting("הפרש_ערבית"), "-45");
    EXPECT_EQ(shown(&w, "זמן_ערבית_מוצש"), "17:20");
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
    // Leaving the box refuses it once; the last offset stays, stored and shown.
    press(w, "ערבית(0)");
    ASSERT_EQ(boxes.size(), 1) << prompts().join('|').toStdString();
    EXPECT_TRUE(boxes[0].prompt.contains("1439"));
    EXPECT_EQ(shown(&w, "הפרש_ערבית"), "45");
    // The option pressed stores the kept offset with its new sign.
    EXPECT_EQ(setting("הפרש_ערבית"), "45");
    EXPECT_EQ(shown(&w, "זמן_ערבית_מוצש"), "18:50");
    // Enter refuses it as well.
    boxes.clear();
    typeOffset(w, "הפרש_ערבית", "1440");
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(setting("הפרש_ערבית"), "45");
    EXPECT_EQ(shown(&w, "הפרש_ערבית"), "45");
    // A good value typed and left is stored.
    type(&w, "הפרש_ערבית", "1439");
    press(w, "ערבית(1)");
    EXPECT_EQ(setting("הפרש_ערבית"), "-1439");
    EXPECT_EQ(boxes.size(), 1);
}

// Enter in a field moves to the next one of the fixed order.
TEST_F(WeekEntry, EnterOrder) {
    const struct {
        int page;
        const char* from;
        const char* to;
    } cases[] = {
        {0, "זמן_מנחה_גדולה_ערב_שבת", "זמן_מנחה_וקבלת_שבת"},
        {0, "זמן_מנחה_וקבלת_שבת", "זמן_שחרית_מניין_א"},
        {0, "זמן_שחרית_מניין_א", "זמן_שחרית_מניין_ב"},
        {0, "הפרש_שחרית", "זמן_שחרית_מניין_ב"},
        {0, "זמן_שחרית_מניין_ב", "זמן_מנחה_מניין_א"},
        {0, "זמן_מנחה_מניין_א", "זמן_מנחה_מניין_ב"},
        {0, "זמן_מנחה_מניין_ב", "זמן_מנחה_מניין_ג"},
        {0, "זמן_מנחה_מניין_ג", "זמן_ערבית_מוצש"},
        {0, "זמן_ערבית_מוצש", "ארוע_נוסף(0)"},
        {0, "הפרש_ערבית", "ארוע_נוסף(0)"},
        {0, "הפרש_מנחה", "זמן_שחרית_מניין_א"},
        {0, "הפרש_מנחה_מוצש", "זמן_ערבית_מוצש"},
        {0, "ארוע_נוסף(0)", "זמן_נוסף(0)"},
        {0, "זמן_נוסף(0)", "ארוע_נוסף(1)"},
        {0, "זמן_נוסף(2)", "ארוע_נוסף(3)"},
        {0, "זמן_נוסף(3)", "שמור"},
        {1, "שחרית_חול(0)", "שחרית_חול(1)"},
        {1, "שחרית_חול(2)", "מנחה_חול(0)"},
        {1, "מנחה_חול(2)", "ערבית_חול(0)"},
        {1, "ערבית_חול(2)", "ארוע(0)"},
        {1, "ארוע(0)", "זמן_ארוע(0)"},
        {1, "זמן_ארוע(3)", "ארוע(4)"},
        {1, "זמן_ארוע(4)", "שמור"},
        {2, "ארוע_קבוע(0)", "זמן_ארוע_קבוע(0)"},
        {2, "זמן_ארוע_קבוע(0)", "ארוע_קבוע(1)"},
        {2, "זמן_ארוע_קבוע(8)", "ארוע_קבוע(0)"},
        {3, "עליה(0)", "שם_עליה(0)"},
        {3, "שם_עליה(16)", "עליה(0)"},
        {3, "מכירה(6)", "שם_מכירה(6)"},
        {3, "שם_מכירה(6)", "מכירה(0)"},
    };
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    for (const auto& c : cases) {
        showPage(w, c.page);
        QLineEdit* from = edit(&w, c.from);
        from->setFocus();
        ASSERT_EQ(focusName(), QString::fromUtf8(c.from));
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(focusName(), QString::fromUtf8(c.to)) << c.from;
    }
    // The year box leads to the portion box, the portion box to the Torah
    // reader on page 1 (the reader's box hands over to the member list) and
    // to the first fixed event on page 3.
    showPage(w, 0);
    edit(&w, "שנה")->setFocus();
    QTest::keyClick(edit(&w, "שנה"), Qt::Key_Return);
    EXPECT_EQ(focusName(), "רשימת_פרשיות");
    QTest::keyClick(control<QComboBox>(&w, "רשימת_פרשיות")->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(control<QComboBox>(&w, "רשימת_חברים")->property("Tag").toString(), "קורא_בתורה");
    showPage(w, 2);
    control<QComboBox>(&w, "רשימת_פרשיות")->setFocus();
    QTest::keyClick(control<QComboBox>(&w, "רשימת_פרשיות")->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(focusName(), "ארוע_קבוע(0)");
    // A focused time box has its whole masked text selected.
    edit(&w, "זמן_ארוע_קבוע(4)")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit(&w, "זמן_ארוע_קבוע(4)")->selectedText().size(), 5);
}

TEST_F(WeekEntry, EnterDetoursThroughOffsetBoxesOfDisabledTimes) {
    exec("UPDATE TBcontrol SET הפרש_מנחה = 10");
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    ASSERT_FALSE(edit(&w, "זמן_מנחה_וקבלת_שבת")->isEnabled());
    edit(&w, "זמן_מנחה_גדולה_ערב_שבת")->setFocus();
    QTest::keyClick(edit(&w, "זמן_מנחה_גדולה_ערב_שבת"), Qt::Key_Return);
    EXPECT_EQ(focusName(), "הפרש_מנחה");
    // With the Shacharit offset set as well, Enter in the Mincha offset stays.
    press(w, "שחרית(0)");
    typeOffset(w, "הפרש_שחרית", "5");
    ASSERT_FALSE(edit(&w, "זמן_שחרית_מניין_א")->isEnabled());
    edit(&w, "הפרש_מנחה")->setFocus();
    QTest::keyClick(edit(&w, "הפרש_מנחה"), Qt::Key_Return);
    EXPECT_EQ(focusName(), "הפרש_מנחה");
    // Sabbath Mincha of the third minyan and Arvit detour the same way.
    type(&w, "הפרש_מנחה_מוצש", "5");
    type(&w, "הפרש_ערבית", "5");
    edit(&w, "זמן_מנחה_מניין_ב")->setFocus();
    QTest::keyClick(edit(&w, "זמן_מנחה_מניין_ב"), Qt::Key_Return);
    EXPECT_EQ(focusName(), "הפרש_מנחה_מוצש");
    QTest::keyClick(edit(&w, "הפרש_מנחה_מוצש"), Qt::Key_Return);
    EXPECT_EQ(focusName(), "הפרש_מנחה_מוצש");
    // A target on a hidden page is skipped.
    showPage(w, 1);
    edit(&w, "זמן_ארוע(4)")->setFocus();
    showPage(w, 0);
    edit(&w, "זמן_נוסף(3)")->setFocus();
    QTest::keyClick(edit(&w, "זמן_נוסף(3)"), Qt::Key_Return);
    EXPECT_EQ(focusName(), "שמור");
}

class RolePicker : public WeekEntry {
protected:
    void SetUp() override {
        WeekEntry::SetUp();
        const char* members[] = {
            "INSERT INTO TBmitpall (ID, family, privt, min, status) VALUES (1, 'כהן', 'דוד', 1, "
            "'נפטר')",
            "INSERT INTO TBmitpall (ID, family, privt, min, status) VALUES (2, 'לוי', 'שרה', 0, "
            "'חבר')",
            "INSERT INTO TBmitpall (ID, family, privt, min, status) VALUES (3, 'אבני', 'יוסף', 1, "
            "NULL)",
            "INSERT INTO TBmitpall (ID, family, privt, min, status) VALUES (4, 'ישראלי', 'משה', 1, "
            "'חבר')",
            "INSERT INTO TBmitpall (ID, family, privt, min, status) VALUES (5, 'ישראלי', 'משה', "
            "-1, 'חבר')",
            "INSERT INTO TBmitpall (ID, family, privt, min, status) VALUES (6, 'בן', NULL, 1, "
            "'אורח')",
        };
        for (const char* m : members)
            exec(m);
    }
    QComboBox* list(FrmWeek& w) { return control<QComboBox>(&w, "רשימת_חברים"); }
    // Keys as the keyboard sends them: to the window that has it, the open
    // drop-down's own window while one is up, and from there to its control.
    static QWindow* keyboardWindow(FrmWeek& w) {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->windowHandle() : w.windowHandle();
    }
    static void hit(FrmWeek& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(keyboardWindow(w), key, modifiers);
        QApplication::processEvents();
    }
    static void typeIn(FrmWeek& w, const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, keyboardWindow(w), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QApplication::processEvents();
    }
    // The member list serves `role` with its drop-down open.
    static ::testing::AssertionResult openOver(QComboBox* list, const char* role) {
        if (list->property("Tag").toString() != QString::fromUtf8(role))
            return ::testing::AssertionFailure()
                   << "the list serves \"" << list->property("Tag").toString().toStdString()
                   << "\", not " << role << "; the focus is on " << focusName().toStdString();
        if (QApplication::activePopupWidget() != list->view()->window())
            return ::testing::AssertionFailure() << "the list over " << role << " is not open";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(RolePicker, OffersLivingMenOnly) {
    FrmWeek w;
    QStringList items;
    for (int i = 0; i < list(w)->count(); ++i)
        items << list(w)->itemText(i);
    // Hebrew order; the two identical living men both; a Null first name
    // reads as empty; a deceased man, a woman and a Null status are left out.
    EXPECT_EQ(items, (QStringList{"בן ", "ישראלי משה", "ישראלי משה"}));
    EXPECT_FALSE(list(w)->isVisible());
}

TEST_F(RolePicker, PickTypeAndLeave) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    // The list lies over the focused role box and serves it.
    edit(&w, "חזן_ערבית")->setFocus();
    EXPECT_TRUE(list(w)->isVisible());
    EXPECT_EQ(list(w)->property("Tag").toString(), "חזן_ערבית");
    EXPECT_EQ(list(w)->geometry().topLeft(), edit(&w, "חזן_ערבית")->geometry().topLeft());
    EXPECT_EQ(focusName(), "רשימת_חברים");
    // Picking an entry and Enter: the name goes in, the next role is served.
    list(w)->setCurrentIndex(1);
    QTest::keyClick(list(w)->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(&w, "חזן_ערבית"), "ישראלי משה");
    EXPECT_EQ(list(w)->property("Tag").toString(), "חזן_שחרית");
    // A typed name not in the list, left with the mouse on another box.
    list(w)->lineEdit()->selectAll();
    keys(list(w)->lineEdit(), "אורח");
    QTest::mouseClick(edit(&w, "זמן_מנחה_מניין_א"), Qt::LeftButton);
    if (focusName() != "זמן_מנחה_מניין_א") // the click closed the drop-down first
        QTest::mouseClick(edit(&w, "זמן_מנחה_מניין_א"), Qt::LeftButton);
    ASSERT_EQ(focusName(), "זמן_מנחה_מניין_א");
    EXPECT_EQ(shown(&w, "חזן_שחרית"), "אורח");
    EXPECT_FALSE(list(w)->isVisible());
    EXPECT_EQ(list(w)->property("Tag").toString(), "");
    // Emptying the text and Enter empties the role.
    edit(&w, "חזן_ערבית")->setFocus();
    ASSERT_EQ(list(w)->currentText(), "ישראלי משה");
    list(w)->lineEdit()->clear();
    QTest::keyClick(list(w)->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(&w, "חזן_ערבית"), "");
    // Leaving with Tab writes back as well.
    edit(&w, "סעודה_שלישית")->setFocus();
    keys(list(w)->lineEdit(), "שמעון");
    QTest::keyClick(list(w)->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(shown(&w, "סעודה_שלישית"), "שמעון");
    // From the last role Enter goes to the first Sabbath time.
    edit(&w, "דבר_תורה")->setFocus();
    QTest::keyClick(list(w)->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(focusName(), "זמן_מנחה_גדולה_ערב_שבת");
    EXPECT_FALSE(list(w)->isVisible());
    // The roles are saved with the record as texts.
    click(&w, "שמור");
    EXPECT_EQ(value("SELECT חזן_שחרית FROM TBeroeihashboa").toString(), "אורח");
    EXPECT_EQ(value("SELECT סעודה_שלישית FROM TBeroeihashboa").toString(), "שמעון");
}

// A keyboard user walks the role boxes with Tab: each opens the member list
// over it as it takes the focus; Tab and Shift+Tab close the list and go on
// to the next or previous control, with what the box shows kept; the arrows
// pick a member, Enter takes it on to the next role, Escape closes the list.
TEST_F(RolePicker, TabAndShiftTabLeaveTheOpenList) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    testsupport::Press(edit(&w, "זמן_נוסף(3)"));
    ASSERT_EQ(focusName(), "זמן_נוסף(3)");
    hit(w, Qt::Key_Tab);
    ASSERT_TRUE(openOver(list(w), "קורא_בתורה"));
    // Letters typed while the list is open go into it; Tab keeps them and
    // goes on to the next role, whose list opens in turn.
    typeIn(w, "אורח");
    EXPECT_EQ(list(w)->currentText(), "אורח");
    hit(w, Qt::Key_Tab);
    EXPECT_EQ(shown(&w, "קורא_בתורה"), "אורח");
    ASSERT_TRUE(openOver(list(w), "חזן_ערבית"));
    // Down twice: the second member is shown; Tab keeps him.
    hit(w, Qt::Key_Down);
    hit(w, Qt::Key_Down);
    EXPECT_EQ(list(w)->currentText(), "ישראלי משה");
    hit(w, Qt::Key_Tab);
    EXPECT_EQ(shown(&w, "חזן_ערבית"), "ישראלי משה");
    ASSERT_TRUE(openOver(list(w), "חזן_שחרית"));
    // Shift+Tab goes back to the previous role with its name; Up picks the
    // member above him and Escape closes the list, the pick kept.
    hit(w, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(openOver(list(w), "חזן_ערבית"));
    EXPECT_EQ(list(w)->currentText(), "ישראלי משה");
    hit(w, Qt::Key_Up);
    EXPECT_EQ(list(w)->currentText(), "בן ");
    hit(w, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(focusName(), "רשימת_חברים");
    EXPECT_EQ(list(w)->property("Tag").toString(), "חזן_ערבית");
    EXPECT_EQ(list(w)->currentText(), "בן ");
    // Shift+Tab from the closed list: back to the first role, the pick kept.
    hit(w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(shown(&w, "חזן_ערבית"), "בן ");
    ASSERT_TRUE(openOver(list(w), "קורא_בתורה"));
    EXPECT_EQ(list(w)->currentText(), "אורח");
    // From the first role Shift+Tab leaves the roles for the time before.
    hit(w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "זמן_נוסף(3)");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(list(w)->isVisible());
    EXPECT_EQ(shown(&w, "קורא_בתורה"), "אורח");
    // Enter in the open list takes the member shown on to the next role.
    hit(w, Qt::Key_Tab);
    ASSERT_TRUE(openOver(list(w), "קורא_בתורה"));
    hit(w, Qt::Key_Down);
    hit(w, Qt::Key_Return);
    EXPECT_EQ(shown(&w, "קורא_בתורה"), "בן ");
    ASSERT_TRUE(openOver(list(w), "חזן_ערבית"));
    // Tab on through the roles; from the last one Tab leaves them for the
    // save button, the typed name kept.
    for (const char* role : {"חזן_שחרית", "חזן_מוסף", "סעודה_שלישית", "דבר_תורה"}) {
        hit(w, Qt::Key_Tab);
        ASSERT_TRUE(openOver(list(w), role));
    }
    typeIn(w, "שמעון");
    hit(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "שמור");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(list(w)->isVisible());
    EXPECT_EQ(shown(&w, "דבר_תורה"), "שמעון");
    EXPECT_EQ(shown(&w, "חזן_ערבית"), "בן ");
}

// Enter from the keyboard, in the open list or in the list closed by
// Escape, takes the list's text into the role and goes on to the next role.
TEST_F(RolePicker, EnterFromTheKeyboardTakesTheNameOn) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the list closed by Escape" : "the list open");
        FrmWeek w;
        ASSERT_TRUE(activate(&w));
        testsupport::Press(edit(&w, "זמן_נוסף(3)"));
        hit(w, Qt::Key_Tab);
        ASSERT_TRUE(openOver(list(w), "קורא_בתורה"));
        typeIn(w, "לוי");
        if (closed) hit(w, Qt::Key_Escape);
        hit(w, Qt::Key_Return);
        EXPECT_EQ(shown(&w, "קורא_בתורה"), "לוי");
        EXPECT_TRUE(openOver(list(w), "חזן_ערבית"));
    }
}

// A press on a role box lays the list over it with its drop-down open, and
// the release of that press leaves it open.
TEST_F(RolePicker, APressOnARoleBoxLeavesItsListOpen) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    testsupport::Press(edit(&w, "סעודה_שלישית"));
    QTest::qWait(50);
    ASSERT_TRUE(openOver(list(w), "סעודה_שלישית"));
    // And the picked member is taken by Enter to the next role.
    hit(w, Qt::Key_Down);
    hit(w, Qt::Key_Return);
    EXPECT_EQ(shown(&w, "סעודה_שלישית"), "בן ");
    EXPECT_TRUE(openOver(list(w), "דבר_תורה"));
}

// The editing keys work in the open list as in any text: Ctrl+V pastes a
// name into it, and Enter takes the pasted name into the role.
TEST_F(RolePicker, CtrlVPastesIntoTheOpenList) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    QApplication::clipboard()->setText(QStringLiteral("אורח נכבד"));
    testsupport::Press(edit(&w, "חזן_שחרית"));
    QTest::qWait(50);
    ASSERT_TRUE(openOver(list(w), "חזן_שחרית"));
    hit(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list(w)->currentText(), "אורח נכבד");
    EXPECT_TRUE(openOver(list(w), "חזן_שחרית"));
    hit(w, Qt::Key_Return);
    EXPECT_EQ(shown(&w, "חזן_שחרית"), "אורח נכבד");
}

// A click on "שמור" while a role's list is open saves at once, the role with
// what the list shows; the click is not spent on closing the list.
TEST_F(RolePicker, TheFirstClickOnSaveWithTheListOpenSaves) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    testsupport::Press(edit(&w, "סעודה_שלישית"));
    QTest::qWait(50);
    ASSERT_TRUE(openOver(list(w), "סעודה_שלישית"));
    typeIn(w, "שמעון");
    ASSERT_TRUE(openOver(list(w), "סעודה_שלישית"));
    click(&w, "שמור");
    QApplication::processEvents();
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa").toInt(), 1);
    EXPECT_EQ(value("SELECT סעודה_שלישית FROM TBeroeihashboa").toString(), "שמעון");
    EXPECT_EQ(shown(&w, "סעודה_שלישית"), "שמעון");
    EXPECT_FALSE(list(w)->isVisible());
}

// The keyboard is in the list, never in the box beneath it: a box the list
// has left shows no caret blinking, over a whole blink of the caret.
TEST_F(RolePicker, ABoxTheListHasLeftShowsNoCaret) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    testsupport::Press(edit(&w, "זמן_נוסף(3)"));
    hit(w, Qt::Key_Tab);
    typeIn(w, "אורח");
    hit(w, Qt::Key_Tab);
    ASSERT_TRUE(openOver(list(w), "חזן_ערבית"));
    QLineEdit* reader = edit(&w, "קורא_בתורה");
    ASSERT_EQ(reader->displayText(), "אורח");
    const QImage first = reader->grab().toImage();
    const int blink = std::max(QApplication::cursorFlashTime(), 200);
    for (int t = 0; t < 4; ++t) {
        QTest::qWait(blink / 4);
        EXPECT_TRUE(reader->grab().toImage() == first)
            << "the box changed " << (t + 1) * blink / 4 << " ms on: a caret blinks in it";
    }
}

} // namespace
