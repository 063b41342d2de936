// Loading, saving and deleting a week through the weekly record window, the
// fixed events, the sold roles and the honours page.
#include "support/boxes.h"
#include "weekfixture.h"

#include "schedule/week/frmweek.h"
#include "schedule/week/weekstore.h"
#include "support/press.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

using namespace weektest;
using tovel::week::FrmWeek;

namespace {

// The data file is fresh and today is fixed at 5 November 2024, so a new window comes up on year
// תשפה and portion לך לך without choosing them. The tests rely on this when they seed or query
// that week directly. Message boxes reach the fixture's handler, which appends them to boxes and
// replies with answer.
class WeekStorage : public WeekData {
protected:
    // Pages count from 0: the Sabbath boxes, the weekday boxes, the fixed events, then the sold
    // roles. Bring the page up first when a test needs its boxes to be visible and take focus.
    void showPage(FrmWeek& w, int page) {
        control<QTabWidget>(&w, "כרטיסיה_שבת_שבוע")->setCurrentIndex(page);
    }
};

// Every box of the record, what is typed and what shows after a reload.
struct FieldCase {
    // The control's object name; a number in brackets is the box's index in its group and counts
    // from 0.
    const char* box;
    int page;
    // Times are typed as bare digits, and the box supplies the colon.
    const char* typed;
    const char* stored; // nullptr: Null
    // The text on display, which for an empty time is the blank mask __:__ and not an empty
    // string.
    const char* reloaded;
};
// Shortened times are included on purpose: "18" must become 18:00 and a lone "2" must become
// 02:00. Some boxes of a group are left out, so that their columns can be checked for Null.
const FieldCase kFields[] = {
    {"קורא_בתורה", 0, "כהן משה", "כהן משה", "כהן משה"},
    {"זמן_מנחה_גדולה_ערב_שבת", 0, "1315", "13:15", "13:15"},
    {"זמן_מנחה_וקבלת_שבת", 0, "18", "18:00", "18:00"},
    {"זמן_שחרית_מניין_א", 0, "", nullptr, "__:__"},
    {"זמן_שחרית_מניין_ב", 0, "0830", "08:30", "08:30"},
    {"זמן_מנחה_מניין_א", 0, "1330", "13:30", "13:30"},
    {"זמן_מנחה_מניין_ב", 0, "1400", "14:00", "14:00"},
    {"זמן_מנחה_מניין_ג", 0, "1600", "16:00", "16:00"},
    {"זמן_ערבית_מוצש", 0, "1745", "17:45", "17:45"},
    {"ארוע_נוסף(0)", 0, "קידוש", "קידוש", "קידוש"},
    {"זמן_נוסף(0)", 0, "1100", "11:00", "11:00"},
    {"ארוע_נוסף(3)", 0, "שיעור", "שיעור", "שיעור"},
    {"זמן_נוסף(3)", 0, "2", "02:00", "02:00"},
    {"שחרית_חול(0)", 1, "0615", "06:15", "06:15"},
    {"שחרית_חול(2)", 1, "0800", "08:00", "08:00"},
    {"מנחה_חול(1)", 1, "1610", "16:10", "16:10"},
    {"ערבית_חול(2)", 1, "2100", "21:00", "21:00"},
    {"ארוע(0)", 1, "אזכרה", "אזכרה", "אזכרה"},
    {"זמן_ארוע(0)", 1, "1900", "19:00", "19:00"},
    {"ארוע(4)", 1, "ועד", "ועד", "ועד"},
    {"זמן_ארוע(4)", 1, "2030", "20:30", "20:30"},
};
// The column behind each box. Numbering differs between groups: ארוע_נוסף(0) is stored in
// ארוע_נוסף1, while ארוע(0) is stored in ארועי_השבוע0. Each box listed here needs an entry in
// kFields too, or the test below stops at its lookup.
const std::pair<const char*, const char*> kFieldOfBox[] = {
    {"קורא_בתורה", "קורא_בתורה"},
    {"זמן_מנחה_גדולה_ערב_שבת", "זמן_מנחה_גדולה_ערב_שבת"},
    {"זמן_מנחה_וקבלת_שבת", "זמן_מנחה_וקבלת_שבת"},
    {"זמן_שחרית_מניין_א", "זמן_שחרית_מניין_א"},
    {"זמן_שחרית_מניין_ב", "זמן_שחרית_מניין_ב"},
    {"זמן_מנחה_מניין_א", "זמן_מנחה_מניין_א"},
    {"זמן_מנחה_מניין_ב", "זמן_מנחה_מניין_ב"},
    {"זמן_מנחה_מניין_ג", "זמן_מנחה_מניין_ג"},
    {"זמן_ערבית_מוצש", "זמן_ערבית_מוצש"},
    {"ארוע_נוסף(0)", "ארוע_נוסף1"},
    {"זמן_נוסף(0)", "זמן_נוסף1"},
    {"ארוע_נוסף(3)", "ארוע_נוסף4"},
    {"זמן_נוסף(3)", "זמן_נוסף4"},
    {"שחרית_חול(0)", "זמן_שחרית_חול1"},
    {"שחרית_חול(2)", "זמן_שחרית_חול3"},
    {"מנחה_חול(1)", "זמן_מנחה_חול2"},
    {"ערבית_חול(2)", "זמן_ערבית_חול3"},
    {"ארוע(0)", "ארועי_השבוע0"},
    {"זמן_ארוע(0)", "זמן_ארועי_השבוע0"},
    {"ארוע(4)", "ארועי_השבוע4"},
    {"זמן_ארוע(4)", "זמן_ארועי_השבוע4"},
};

// One window saves and is destroyed, then the columns are read with SQL, then a second window
// loads the record. A value lost in storing is thus told apart from one lost in loading.
TEST_F(WeekStorage, SaveAndReloadEveryKindOfField) {
    {
        FrmWeek w;
        ASSERT_TRUE(activate(&w));
        for (const FieldCase& c : kFields) {
            showPage(w, c.page);
            if (QString::fromUtf8(c.box) == "קורא_בתורה") {
                // A role is typed into the member list that lies over it.
                edit(&w, c.box)->setFocus();
                keys(control<QComboBox>(&w, "רשימת_חברים")->lineEdit(), c.typed);
                // The general type() would send the keys to the box underneath, not to the list.
                continue;
            }
            type(&w, c.box, c.typed);
        }
        click(&w, "שמור");
        // A refused time would have raised a message, so an empty list means that every typed
        // value was accepted.
        ASSERT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
        EXPECT_EQ(control<QLabel>(&w, "ID")->text(), "1");
    }
    for (const auto& [box, field] : kFieldOfBox) {
        // No WHERE is needed, since the save above left one row in the table.
        const QVariant v = value(QStringLiteral("SELECT \"%1\" FROM TBeroeihashboa").arg(field));
        const FieldCase* c = nullptr;
        for (const FieldCase& f : kFields)
            if (QString::fromUtf8(f.box) == QString::fromUtf8(box)) c = &f;
        // Guards the dereference below when a box is missing from kFields.
        ASSERT_NE(c, nullptr);
        if (c->stored)
            EXPECT_EQ(v.toString(), QString::fromUtf8(c->stored)) << box;
        else
            EXPECT_TRUE(v.isNull()) << box;
    }
    // Fields never typed into are Null.
    EXPECT_TRUE(value("SELECT חזן_ערבית FROM TBeroeihashboa").isNull());
    // The column of שחרית_חול(1), the gap between the two boxes of that group that were filled.
    EXPECT_TRUE(value("SELECT זמן_שחרית_חול2 FROM TBeroeihashboa").isNull());
    EXPECT_EQ(rows("SELECT שנה, פרשה FROM TBeroeihashboa"), QStringList{"תשפה|לך לך"});

    // The window is not shown or activated here: constructing it is enough to load the week's
    // record.
    FrmWeek again;
    EXPECT_EQ(control<QLabel>(&again, "ID")->text(), "1");
    for (const FieldCase& c : kFields)
        EXPECT_EQ(shown(&again, c.box), QString::fromUtf8(c.reloaded)) << c.box;
}

TEST_F(WeekStorage, EmptyNewWeekIsAllNullAndSavingTwiceKeepsOneRow) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    click(&w, "שמור");
    const QStringList fields = tovel::week::RecordFields();
    // Gathers the names of the offending columns, so that a failure lists them together. value()
    // is also null when there is no row, so this loop speaks for the contents and not for the
    // row's existence.
    QStringList nonNull;
    for (const QString& f : fields)
        if (!value(QStringLiteral("SELECT \"%1\" FROM TBeroeihashboa").arg(f)).isNull())
            nonNull << f;
    EXPECT_TRUE(nonNull.isEmpty()) << nonNull.join(',').toStdString();
    // A role is typed into the member list that lies over its box, and left
    // for the save button.
    edit(&w, "חזן_שחרית")->setFocus();
    auto* list = control<QComboBox>(&w, "רשימת_חברים");
    ASSERT_TRUE(list->isVisible());
    list->lineEdit()->selectAll();
    keys(list->lineEdit(), "לוי");
    // The press takes the focus from the list, and the role just typed must be in the record by
    // the time it is saved.
    click(&w, "שמור");
    // Comparing the whole list also counts the rows: a second save that inserted instead of
    // updating would give two lines.
    EXPECT_EQ(rows("SELECT ID, חזן_שחרית FROM TBeroeihashboa"), QStringList{"1|לוי"});
}

// IDs 1, 2 and 4 are taken, so the new week must fill the gap at 3 and not continue with 5. The
// seeded rows belong to another year, so the window finds no record for its own week.
TEST_F(WeekStorage, NewWeekTakesTheSmallestFreeID) {
    for (int id : {1, 2, 4})
        exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (?, 'תשפד', ?)",
             {id, QString("פ%1").arg(id)});
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    click(&w, "שמור");
    EXPECT_EQ(control<QLabel>(&w, "ID")->text(), "3");
    EXPECT_EQ(value("SELECT ID FROM TBeroeihashboa WHERE פרשה = 'לך לך'").toInt(), 3);
}

// The faults are met in the order year, portion, time, and each is mended before the next so that
// the following check is reached. boxes keeps growing through the test, so its size tells whether
// a save raised another message.
TEST_F(WeekStorage, BadInputGetsAMessageAndStoresNothing) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    // No year.
    auto* year = control<QLineEdit>(&w, "שנה");
    year->clear();
    click(&w, "שמור");
    ASSERT_EQ(prompts(), QStringList{"בחר שנה"});
    EXPECT_EQ(focusName(), "שנה");
    // A year and a blank portion.
    year->setText("תשפה");
    // Blanks alone must count as no portion.
    control<QComboBox>(&w, "רשימת_פרשיות")->setEditText("   ");
    click(&w, "שמור");
    ASSERT_EQ(prompts().last(), "בחר פרשה מתאימה לשנה זו");
    EXPECT_EQ(focusName(), "רשימת_פרשיות");
    // A time out of range names its box.
    control<QComboBox>(&w, "רשימת_פרשיות")->setEditText("לך לך");
    showPage(w, 1);
    type(&w, "מנחה_חול(1)", "2775");
    // Leaves the faulty box on a hidden page, so the refused save has to bring its page back
    // before the box can take the focus.
    showPage(w, 0);
    click(&w, "שמור");
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes.last().prompt.contains("מנחה מניין שני"))
        << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.contains("27:75"));
    EXPECT_EQ(focusName(), "מנחה_חול(1)");
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa").toInt(), 0);
    // 23:59 is the last valid time of a day; the message count stays at 3 because this save goes
    // through.
    type(&w, "מנחה_חול(1)", "2359");
    click(&w, "שמור");
    EXPECT_EQ(boxes.size(), 3);
    EXPECT_EQ(value("SELECT זמן_מנחה_חול2 FROM TBeroeihashboa").toString(), "23:59");
}

// The week's record and its sold roles lie in separate tables, and deleting the first must leave
// the second stored and on display.
TEST_F(WeekStorage, DeleteAsksAndKeepsTheSoldRoles) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה) VALUES (2, 'תשפה', 'לך לך', 'x')");
    exec("INSERT INTO TBmecirot (ID, שנה, פרשה, תפקיד) VALUES (0, 'תשפה', 'לך לך', 'גלילה')");
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    // The handler reads answer at each call, so changing it between clicks steers the next
    // question.
    answer = vb::vbNo;
    click(&w, "מחק");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt,
              "אשר אם ברצונך למחוק רשומה זו !!!\r\nארועי שבת פרשת לך לך\r\nבשנת תשפה");
    // The second button, No, is the default, so a stray Enter does not delete.
    EXPECT_EQ(boxes[0].style,
              vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly);
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa").toInt(), 1);
    answer = vb::vbYes;
    click(&w, "מחק");
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa").toInt(), 0);
    EXPECT_EQ(control<QLabel>(&w, "ID")->text(), "");
    EXPECT_EQ(shown(&w, "קורא_בתורה"), "");
    // With no stored record there is nothing for this button to show.
    EXPECT_FALSE(control<QPushButton>(&w, "הצג")->isEnabled());
    EXPECT_EQ(shown(&w, "מכירה(0)"), "גלילה");
    // Nothing shown: no question.
    click(&w, "מחק");
    // The two questions are the ones answered No and Yes above.
    EXPECT_EQ(boxes.size(), 2);
}

// Enter pressed on the delete question as it comes up answers No.
TEST_F(WeekStorage, EnterOnTheDeleteQuestionKeepsTheRecord) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה) VALUES (2, 'תשפה', 'לך לך', 'x')");
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    // Must exist before the click, because the question is raised and answered while the click is
    // still running.
    testsupport::EnterOnBoxes enter;
    click(&w, "מחק");
    ASSERT_EQ(enter.asked.size(), 1);
    EXPECT_TRUE(enter.asked[0].startsWith("אשר אם ברצונך למחוק רשומה זו !!!"));
    // Enter presses the default button, so No here proves which button that is.
    EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa").toInt(), 1);
}

// Fixed events have IDs 1 to 9 for boxes 0 to 8, so the row with ID 3 shows in box 2. The first
// keystroke writes the whole set without a save button: empty slots get rows of Nulls, and the row
// with ID 12, outside the range, disappears.
TEST_F(WeekStorage, TypingAFixedEventRewritesNineRows) {
    exec("INSERT INTO TBeroeimkvoeim (ID, אירוע, זמן) VALUES (3, 'דף יומי', '20:00')");
    exec("INSERT INTO TBeroeimkvoeim (ID, אירוע, זמן) VALUES (12, 'ישן', NULL)");
    FrmWeek w;
    EXPECT_EQ(shown(&w, "ארוע_קבוע(2)"), "דף יומי");
    EXPECT_EQ(shown(&w, "זמן_ארוע_קבוע(2)"), "20:00");
    EXPECT_EQ(shown(&w, "זמן_ארוע_קבוע(0)"), "__:__");
    // Loading wrote nothing.
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeimkvoeim").toInt(), 2);
    showPage(w, 2);
    edit(&w, "ארוע_קבוע(0)")->setFocus();
    keys(edit(&w, "ארוע_קבוע(0)"), "ש");
    EXPECT_EQ(
        rows("SELECT ID, ifnull(אירוע, '-'), ifnull(זמן, '-') FROM TBeroeimkvoeim ORDER BY ID"),
        (QStringList{"1|ש|-", "2|-|-", "3|דף יומי|20:00", "4|-|-", "5|-|-", "6|-|-", "7|-|-",
                     "8|-|-", "9|-|-"}));
    // A time out of range keeps the slot's stored time and is marked.
    type(&w, "זמן_ארוע_קבוע(2)", "2775");
    EXPECT_EQ(value("SELECT זמן FROM TBeroeimkvoeim WHERE ID = 3").toString(), "20:00");
    // The tooltip is the mark; no message box is raised while typing.
    EXPECT_FALSE(edit(&w, "זמן_ארוע_קבוע(2)")->toolTip().isEmpty());
    type(&w, "זמן_ארוע_קבוע(2)", "2115");
    EXPECT_EQ(value("SELECT זמן FROM TBeroeimkvoeim WHERE ID = 3").toString(), "21:15");
}

// Sold roles count from 0 in the table as well, so box 1 is the row with ID 1, unlike the fixed
// events. One keystroke files rows 0 to 6 for the week, with Null where nothing was typed.
TEST_F(WeekStorage, TypingASoldRoleWritesTheWeeksSevenRows) {
    FrmWeek w;
    showPage(w, 3);
    type(&w, "שם_מכירה(1)", "לוי");
    EXPECT_EQ(rows("SELECT ID, שנה, פרשה, ifnull(תפקיד, '-'), ifnull(שם_חבר, '-') FROM TBmecirot "
                   "ORDER BY ID"),
              (QStringList{"0|תשפה|לך לך|-|-", "1|תשפה|לך לך|-|לוי", "2|תשפה|לך לך|-|-",
                           "3|תשפה|לך לך|-|-", "4|תשפה|לך לך|-|-", "5|תשפה|לך לך|-|-",
                           "6|תשפה|לך לך|-|-"}));
    // No weekly record was needed, and none was made.
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa").toInt(), 0);
    // With the portion blank the boxes are closed and nothing is filed.
    QTest::keyClick(control<QWidget>(&w, "שנה"), Qt::Key_Down);
    EXPECT_FALSE(edit(&w, "מכירה(0)")->isEnabled());
    // setText works on a disabled box too, so this checks that a change of text alone does not
    // store anything when there is no portion.
    edit(&w, "מכירה(0)")->setText("גלילה");
    EXPECT_EQ(value("SELECT count(*) FROM TBmecirot WHERE פרשה = ''").toInt(), 0);
    // Still the seven rows of לך לך.
    EXPECT_EQ(value("SELECT count(*) FROM TBmecirot").toInt(), 7);
}

// Rows go in from 18 down to 1, so the display can come out right only if it is sorted by עליהID.
// There are seventeen boxes, with indexes 0 to 16, and the eighteenth honour has no place.
TEST_F(WeekStorage, EighteenHonoursShowTheFirstSeventeen) {
    // The status נפטר is what puts ז"ל after the name.
    exec("INSERT INTO TBmitpall (ID, family, privt, status) VALUES (1, 'כהן', 'דוד', 'נפטר')");
    exec("INSERT INTO TBteromot (ID, IDחבר, סכום, type) VALUES (50, 1, 180, 1)");
    exec("INSERT INTO TBteromot (ID, IDחבר, סכום, type) VALUES (51, 1, NULL, 1)");
    for (int k = 18; k >= 1; --k)
        exec("INSERT INTO TBaliot (IDחבר, עליה, עליהID, שנה, פרשה, IDתרומה) VALUES (1, ?, ?, "
             "'תשפה', 'לך לך', ?)",
             {QString("כיבוד %1").arg(k), k,
              k == 1   ? 50
              : k == 2 ? 51
                       : 0});
    // Its עליהID of 0 would sort first, so it would push honour 1 out of box 0 if the year were
    // not part of the selection.
    exec("INSERT INTO TBaliot (IDחבר, עליה, עליהID, שנה, פרשה) VALUES (1, 'אחר', 0, 'תשפד', 'לך "
         "לך')");
    FrmWeek w;
    EXPECT_EQ(shown(&w, "עליה(0)"), "כיבוד 1");
    // The display name keeps the blank of the empty second first name.
    EXPECT_EQ(shown(&w, "שם_עליה(0)"), "כהן דוד  ז\"ל");
    EXPECT_EQ(shown(&w, "סכום(0)"), "180");
    EXPECT_EQ(shown(&w, "סכום(1)"), "0");
    EXPECT_EQ(shown(&w, "סכום(2)"), "");
    EXPECT_EQ(shown(&w, "עליה(16)"), "כיבוד 17");
    // Typing into the honours page stores nothing.
    type(&w, "עליה(3)", "שונה");
    EXPECT_EQ(value("SELECT count(*) FROM TBaliot WHERE עליה = 'שונה'").toInt(), 0);
}

// A checked box is stored as 0 and an unchecked one as 1. Both directions are pressed, and the
// second window must read the stored 1 back as unchecked.
TEST_F(WeekStorage, ShowSumsIsStoredInverted) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    auto* box = control<QCheckBox>(&w, "הצג_סכום");
    EXPECT_TRUE(box->isChecked());
    showPage(w, 3);
    testsupport::Press(box);
    EXPECT_EQ(setting("show_scum_bmcirot"), "1");
    FrmWeek again;
    EXPECT_FALSE(control<QCheckBox>(&again, "הצג_סכום")->isChecked());
    control<QTabWidget>(&again, "כרטיסיה_שבת_שבוע")->setCurrentIndex(3);
    ASSERT_TRUE(activate(&again));
    testsupport::Press(control<QCheckBox>(&again, "הצג_סכום"));
    EXPECT_EQ(setting("show_scum_bmcirot"), "0");
}

} // namespace
