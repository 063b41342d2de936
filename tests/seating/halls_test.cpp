// The hall commands and the two dialogs, driven through their named controls.
#include "editor.h"
#include "platform/entryrule.h"
#include "seating/frmmappingdate.h"
#include "seating/frmsize.h"
#include "support/press.h"
#include "support/textfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace tovel::seating;

// Opens the seating editor on halls stored in the database, gives its menu items and dialog
// buttons the presses a user would, then checks the window, the stored rows and the messages.
// Answers are laid out beforehand: text for input boxes in typed, replies to message boxes in
// answers, and a callback for a dialog through whenModal; what was asked is read back from inputs
// and boxes. SeatDialogTest adds members and a second hall for the seat dialog. Tiles are numbered
// from 0 along the rows, row * columns + column, with two columns and two rows to the metre.
TEST_F(EditorTest, AddRenameDuplicateAndDeleteHalls) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    // Add: apostrophes go, an existing name does nothing and says nothing.
    typed = {QString("אולם 'ב'")};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[0]);
    EXPECT_EQ(inputs.last().title, "שם אולם תפילה");
    EXPECT_EQ(w.אולם_נוכחי(), "אולם ב");
    // The new hall takes the next ID after hall 1.
    EXPECT_EQ(value("SELECT ID FROM TBezormap WHERE אזור = 'אולם ב'").toInt(), 2);
    typed = {QString("א")};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[0]);
    EXPECT_EQ(value("SELECT count(*) FROM TBezormap").toInt(), 2);
    EXPECT_TRUE(boxes.isEmpty());

    // Rename to an existing name is refused; with apostrophes it is stored without.
    doubleClick(3);
    // The place that the double click put on tile 3 lets the counts below show whether a rename
    // carries the hall's places along with its row.
    typed = {QString("א")};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[2]);
    // The box offers the current name, still unchanged after the refused rename.
    EXPECT_EQ(inputs.last().defaultText, "אולם ב");
    EXPECT_EQ(prompts(), QStringList{"השם שבחרת קיים !!!"});
    typed = {QString("ג'ג")};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[2]);
    EXPECT_EQ(w.אולם_נוכחי(), "גג");
    EXPECT_EQ(count("אזור = 'גג'"), 1);
    EXPECT_EQ(count("אזור = 'אולם ב'"), 0);
    // No text at all, as from a cancelled box: the name must stay, not become empty.
    typed = {std::nullopt};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[2]);
    EXPECT_EQ(w.אולם_נוכחי(), "גג");

    // Duplicate copies the places and chooses the copy.
    typed = {QString("עותק")};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[3]);
    EXPECT_EQ(inputs.last().defaultText, "שם חדש");
    EXPECT_EQ(w.אולם_נוכחי(), "עותק");
    // The copied place keeps its tile number, 3, under the new hall name.
    EXPECT_EQ(count("אזור = 'עותק' AND ID = 3"), 1);
    EXPECT_EQ(w.ריצפה->kind(3), TileKind::Free);

    // Delete answered No keeps it; Yes removes the hall and its places.
    boxes.clear();
    answers = {vb::vbNo};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[1]);
    EXPECT_TRUE(boxes.value(0).prompt.startsWith("אשר אם ברצונך למחוק אזור !!!עותק מהרשימה\r\n"));
    EXPECT_TRUE(boxes.value(0).style & kMsgButtonsOnly) << "answered on its buttons only";
    EXPECT_TRUE(HallExists(DbMain(), "עותק"));
    // Chooses the copy by its index, third after א and גג; the assertion after it stops the test
    // before a Yes could delete another hall.
    w.אזור1_Click(2);
    ASSERT_EQ(w.אולם_נוכחי(), "עותק");
    answers = {vb::vbYes};
    testsupport::ChooseMenuItem(w.הוסף_מחק_אזור[1]);
    EXPECT_FALSE(HallExists(DbMain(), "עותק"));
    EXPECT_EQ(count("אזור = 'עותק'"), 0);
    EXPECT_EQ(hallItems(), (QStringList{"א", "גג"}));
}

TEST_F(EditorTest, AHallWithoutASizeIsSaidAndNothingIsWritten) {
    struct Case {
        QVariant width, length;
    };
    // Each pair leaves less than one half-metre tile in some direction: a null side, 0.4 or 0.3 of
    // a metre, or zero both ways.
    const Case cases[] = {
        {QVariant(), 10}, {10, QVariant()}, {0.4, 10}, {10, 0.3}, {0, 0},
    };
    for (const Case& c : cases) {
        // Every pass stores its own hall under ID 1, so the rows of the pass before have to go
        // first.
        exec("DELETE FROM TBezormap");
        exec("INSERT INTO TBezormap (ID, אזור, רוחב, אורך) VALUES (1, 'א', ?, ?)",
             {c.width, c.length});
        addHall(2, "ב");
        addPlace("א", 20, 3, 4, "כהן", "דוד");
        boxes.clear();
        FrmMappingGraphics& w = open();
        EXPECT_EQ(w.אולם_נוכחי(), "א");
        ASSERT_EQ(boxes.size(), 1) << c.width.toString().toStdString();
        EXPECT_TRUE(boxes[0].prompt.contains(QStringLiteral("\"א\"")))
            << boxes[0].prompt.toStdString();
        // With no columns every place would count as off the floor, so the count of 1 further down
        // also shows that the clean-up of such places did not run.
        EXPECT_EQ(w.columns(), 0);
        EXPECT_EQ(w.ריצפה->width(), 0);
        // Nothing of the hall is written: no bounds, the place as it was.
        EXPECT_TRUE(value("SELECT x1 FROM TBezormap WHERE ID = 1").isNull());
        EXPECT_TRUE(value("SELECT x2 FROM TBezormap WHERE ID = 1").isNull());
        EXPECT_EQ(value("SELECT כיסא FROM TBmap WHERE אזור = 'א'").toInt(), 4);
        EXPECT_EQ(value("SELECT count(*) FROM TBmap WHERE אזור = 'א'").toInt(), 1);
        // The other hall, picked in the panel, is drawn and marked whole.
        QListWidgetItem* other = w.רשימת_אולמות->item(1);
        testsupport::Press(w.רשימת_אולמות->viewport(), Qt::LeftButton, {},
                           w.רשימת_אולמות->visualItemRect(other).center());
        EXPECT_EQ(w.אולם_נוכחי(), "ב");
        EXPECT_EQ(w.columns(), 20);
        EXPECT_EQ(value("SELECT x2 FROM TBezormap WHERE ID = 2").toInt(), 20);
        // Still the one message from opening: choosing a hall with a proper size adds none.
        EXPECT_EQ(boxes.size(), 1);
        // Closes this pass's window before its places are deleted and the next one opens; w refers
        // to nothing from here on.
        editor.reset();
        exec("DELETE FROM TBmap");
    }
    // The only hall, chosen twice as the editor opens, is said once.
    exec("DELETE FROM TBezormap WHERE ID = 2");
    exec("UPDATE TBezormap SET רוחב = NULL");
    boxes.clear();
    FrmMappingGraphics& w = open();
    EXPECT_EQ(w.אולם_נוכחי(), "א");
    EXPECT_EQ(boxes.size(), 1) << prompts().join('|').toStdString();
    EXPECT_TRUE(value("SELECT x1 FROM TBezormap WHERE ID = 1").isNull());
}

TEST_F(EditorTest, AFloorLargerThanTheWindowScrolls) {
    // 40 x 40 metres gives 80 columns and 80 rows.
    addHall(1, "א", 40, 40);
    FrmMappingGraphics& w = open();
    // Whether the bars show, and how far they reach, is settled only once the window is on screen
    // and its pending layout events have run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    QScrollBar* down = w.floorScroll->verticalScrollBar();
    QScrollBar* across = w.floorScroll->horizontalScrollBar();
    ASSERT_TRUE(down->isVisible());
    ASSERT_TRUE(across->isVisible());
    EXPECT_GT(down->maximum(), 0);
    // Pressing the bar below its handle pages the floor up until its last
    // row is in the window, where its last tile can be pressed.
    const int lastTile = w.columns() * w.rows() - 1;
    // A point in the groove just above the bar's lower arrow, taking the arrow to be as tall as
    // the bar is wide. For a bar 16 wide and 400 high, y is 400 - 16 - 4 = 380.
    const QPoint bottom(down->width() / 2, down->height() - down->width() - 4);
    const int before = w.ריצפה->mapTo(&w, QPoint(0, 0)).y();
    // Stops after 20 presses, so a bar that does not move fails the check below instead of looping
    // for ever.
    for (int i = 0; i < 20 && down->value() < down->maximum(); ++i)
        testsupport::Press(down, Qt::LeftButton, {}, bottom);
    EXPECT_EQ(down->value(), down->maximum());
    EXPECT_LT(w.ריצפה->mapTo(&w, QPoint(0, 0)).y(), before);
    // The same point turned on its side: left of the right-hand arrow, halfway down the bar.
    const QPoint rightEnd(across->width() - across->height() - 4, across->height() / 2);
    for (int i = 0; i < 20 && across->value() < across->maximum(); ++i)
        testsupport::Press(across, Qt::LeftButton, {}, rightEnd);
    EXPECT_EQ(across->value(), across->maximum());
    // The centre is in the floor's own coordinates, so it is mapped to the viewport to see whether
    // it is in view, but pressed on the floor as it is.
    const QPoint last = w.ריצפה->tileCentre(lastTile);
    EXPECT_TRUE(w.floorScroll->viewport()->rect().contains(
        w.ריצפה->mapTo(w.floorScroll->viewport(), last)));
    testsupport::Press(w.ריצפה, Qt::LeftButton, {}, last);
    EXPECT_EQ(w.currentTile(), lastTile);
    // A floor that fits the window has no scroll bars.
    editor.reset();
    exec("UPDATE TBezormap SET רוחב = 5, אורך = 5");
    FrmMappingGraphics& small = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    QApplication::processEvents();
    EXPECT_FALSE(small.floorScroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(small.floorScroll->horizontalScrollBar()->isVisible());
}

TEST_F(EditorTest, SizeDialogLimitsAndTyping) {
    addHall(1, "א");
    // Column 1 of row 1, both counted from 0, on a floor of 20 columns: tile 1 * 20 + 1 = 21.
    addPlace("א", 20, 1, 1, "כהן", "דוד");
    addPlace("א", 20, 2, 1);
    FrmMappingGraphics& w = open();
    // Cancel changes nothing and deletes nothing.
    answers = {vb::vbYes};
    // The callback is set before the menu item is chosen, because the modal dialog holds up that
    // call until it closes.
    whenModal<FrmSize>([](FrmSize& d) {
        EXPECT_EQ(d.כותרת->text(), "א");
        EXPECT_EQ(d.רוחב->text(), "10");
        testsupport::Press(d.SW[1]);
    });
    testsupport::ChooseMenuItem(w.גודל);
    EXPECT_EQ(count("אזור = 'א'"), 2);
    EXPECT_EQ(ReadHall(DbMain(), "א")->width, 10);

    // 1 x 3 is refused, "2." reads 2, 1 x 4 is accepted.
    answers = {vb::vbYes, vb::vbNo}; // resize; keep the reserved seat
    // The limit is on the area: 1 x 3 = 3 is under the minimum of 4 and keeps the dialog open,
    // while 1 x 4 = 4 just reaches it.
    whenModal<FrmSize>([this](FrmSize& d) {
        d.רוחב->selectAll();
        QTest::keyClicks(d.רוחב, "1");
        d.אורך->selectAll();
        QTest::keyClicks(d.אורך, "3");
        testsupport::Press(d.SW[0]);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(boxes.last().prompt, "גודל האולם יכול להיות בין 4 מטר ל- ל1600 מטר  !!!");
        d.אורך->selectAll();
        // The trailing point does not stay in the box, and a letter typed after the digit leaves
        // the text as it was.
        QTest::keyClicks(d.אורך, "2.");
        EXPECT_EQ(d.אורך->text(), "2");
        QTest::keyClicks(d.אורך, "x");
        EXPECT_EQ(d.אורך->text(), "2");
        // A letter over the whole text is no number: refused with a word.
        d.אורך->selectAll();
        QTest::keyClicks(d.אורך, "a");
        EXPECT_EQ(d.אורך->text(), "2");
        EXPECT_EQ(boxes.last().prompt, tovel::NumberWords({.fraction = true}, false));
        d.אורך->selectAll();
        QTest::keyClicks(d.אורך, "4");
        // Return in the width box moves on to the length box. Focus can be read only in an active
        // window, so an inactive one is let through.
        QTest::keyClick(d.רוחב, Qt::Key_Return);
        EXPECT_TRUE(d.אורך->hasFocus() || !d.isActiveWindow());
        testsupport::Press(d.SW[0]);
        EXPECT_FALSE(d.isVisible());
    });
    testsupport::ChooseMenuItem(w.גודל);
    const Hall h = *ReadHall(DbMain(), "א");
    EXPECT_EQ(h.width, 1);
    EXPECT_EQ(h.length, 4);
    // 1 x 4 metres makes 2 columns by 8 rows, tiles 0 to 15, so the reserved seat on tile 21 no
    // longer fits.
    EXPECT_EQ(w.columns(), 2);
    EXPECT_EQ(w.rows(), 8);
    // The reserved seat stayed (No to the reserved question); its tile is off
    // the new floor, so the floor's clean-up took it.
    EXPECT_EQ(count("אזור = 'א'"), 0);
    // The marked area follows the new size, counted from 1: from column 1, row 1 to column 2, row
    // 8.
    const Bounds b = StoredBounds(h);
    EXPECT_EQ((QVector<int>{b.x1, b.y1, b.x2, b.y2}), (QVector<int>{1, 1, 2, 8}));
}

TEST_F(EditorTest, ResizingKeepsReservedPlacesOnTheNewFloor) {
    addHall(1, "א");
    addPlace("א", 20, 1, 0, "כהן", "דוד"); // tile 1 is on the new floor too
    addPlace("א", 20, 2, 0);
    FrmMappingGraphics& w = open();
    // Yes to the resize, No to clearing the reserved places.
    answers = {vb::vbYes, vb::vbNo};
    whenModal<FrmSize>([](FrmSize& d) {
        d.רוחב->setText("20");
        testsupport::Press(d.SW[0]);
    });
    testsupport::ChooseMenuItem(w.גודל);
    EXPECT_EQ(w.columns(), 40);
    // The unreserved place on tile 2 is cleared although that tile is on the new floor; the
    // reserved one on tile 1 remains.
    EXPECT_EQ(count("אזור = 'א'"), 1);
    EXPECT_EQ(ReadPlace(DbMain(), "א", 1)->holder(), "כהן דוד");
    EXPECT_EQ(StoredBounds(*ReadHall(DbMain(), "א")).x2, 40);
}

TEST_F(EditorTest, ArkAndBimahSizeHideStartAndCentre) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    whenModal<FrmSize>([](FrmSize& d) {
        EXPECT_EQ(d.כותרת->text(), "הגדרת גודל ארון קודש ובימה של א");
        EXPECT_EQ(d.רוחב->text(), "1"); // a size of 0 shows 1
        d.רוחב->setText("2");
        // 2 x 1.5 = 3, below the smallest area of 4; 2 x 2 is accepted.
        d.אורך->setText("1.5");
        testsupport::Press(d.SW[0]); // an area of 3 is refused
        EXPECT_TRUE(d.isVisible());
        d.אורך->setText("2");
        testsupport::Press(d.SW[0]);
    });
    testsupport::ChooseMenuItem(w.גודל_ארון_ובימה);
    EXPECT_EQ(ReadHall(DbMain(), "א")->arkW, 2);
    // The floor draws a metre as 600 units, so an ark 2 metres wide is 1200.
    EXPECT_EQ(w.ריצפה->ark().width(), 1200);
    testsupport::ChooseMenuItem(w.ארון_בימה[2]);
    // Centred across a floor 6000 wide that begins at 300: 300 + (6000 - 1200) / 2 = 2700. The top
    // is the floor's own edge, 300.
    EXPECT_EQ(w.ריצפה->ark().topLeft(), QPointF(2700, 300));
    Hall h = *ReadHall(DbMain(), "א");
    // Positions are stored in metres from the floor's edge: (2700 - 300) / 600 = 4. The bimah's y
    // comes to 4 in the same way, as it is centred down the floor.
    EXPECT_FLOAT_EQ(float(h.arkX), 4.0f);
    EXPECT_FLOAT_EQ(float(h.bimahY), float((300 + (6000 - 1200) / 2.0 - 300) / 600));
    testsupport::ChooseMenuItem(w.ארון_בימה[1]);
    h = *ReadHall(DbMain(), "א");
    // Hiding moves both to -10000, far outside the floor, which is stored as (-10000 - 300) / 600,
    // about -17.17.
    EXPECT_FLOAT_EQ(float(h.arkX), float(-10300.0 / 600));
    EXPECT_FLOAT_EQ(float(h.bimahY), float(-10300.0 / 600));
    // Choosing the hall again reads the position back from the database, so a hidden ark stays
    // hidden.
    w.אזור1_Click(0);
    EXPECT_EQ(w.ריצפה->ark().left(), 600 * h.arkX + 300);
    testsupport::ChooseMenuItem(w.ארון_בימה[0]);
    EXPECT_EQ(w.ריצפה->bimah().topLeft(), QPointF(100, 100));
    // Dragging the ark stores where it was let go.
    testsupport::ChooseMenuItem(w.ארון_בימה[2]);
    // Taken at the ark's centre, so the press lands on it; the stored position should change by
    // the distance moved, not jump to the pointer.
    const QPoint at = w.ריצפה->toPixels(w.ריצפה->ark().center()).toPoint();
    QTest::mousePress(w.ריצפה, Qt::LeftButton, {}, at);
    QTest::mouseMove(w.ריצפה, at + QPoint(40, 20));
    QTest::mouseRelease(w.ריצפה, Qt::LeftButton, {}, at + QPoint(40, 20));
    h = *ReadHall(DbMain(), "א");
    // Pixels become twips, then metres: at 15 twips to the pixel, 40 pixels are 600 twips or 1
    // metre, so x goes from 4 to 5 and y from 0 to 0.5.
    EXPECT_NEAR(h.arkX, 4 + 40 * tovel::twipsPerPixel() / 600, 0.01);
    EXPECT_NEAR(h.arkY, 20 * tovel::twipsPerPixel() / 600, 0.01);
}

TEST_F(EditorTest, HelpText) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    testsupport::ChooseMenuItem(w.עזרה);
    ASSERT_EQ(boxes.size(), 1);
    const QStringList lines = boxes[0].prompt.split("\r\n");
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[3], "המקום המודגש מוגדר 'כיסא נוכחי' לצורך עדכוני מקום.");
    EXPECT_EQ(boxes[0].style, kMsgStyleDefault);
}

// Opens the editor on hall א with an empty tile chosen, among two members, one of them with a
// wife. Hall ב has a place in group 3 with colour 77, so a change to that group in א that reached
// other halls would show.
class SeatDialogTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        exec("INSERT INTO TBmitpall (ID, family, privt, min, woman) VALUES (1, 'לוי', 'משה', 1, "
             "'רחל')");
        exec("INSERT INTO TBmitpall (ID, family, privt, min) VALUES (2, 'כהן', 'דוד יוסף', 1)");
        addHall(1, "א");
        addHall(2, "ב");
        addPlace("ב", 20, 0, 0);
        exec("UPDATE TBmap SET קבוצה = 3, צבע_גוש = 77 WHERE אזור = 'ב'");
        open();
        // Tile 44, the fifth column of the third row. The dialog counts from 1 and shows 5 and 3.
        click(2 * 20 + 4);
    }
    // Hands act the seat dialog of the current tile. The callback is registered first, since
    // choosing the menu item does not return while the dialog is open.
    void details(std::function<void(FrmMappingdate&)> act) {
        whenModal<FrmMappingdate>(std::move(act));
        testsupport::ChooseMenuItem(editor->עדכן_כיסא[0]);
    }
};

TEST_F(SeatDialogTest, AWifeIsSeatedUnderHerHusbandsName) {
    details([](FrmMappingdate& d) {
        EXPECT_EQ(d.windowTitle(), "מיפוי מקומות");
        EXPECT_EQ(d.אזור->text(), "א");
        EXPECT_EQ(d.מרצפתX->text(), "5");
        EXPECT_EQ(d.מרצפתY->text(), "3");
        EXPECT_EQ(d.Tag(), "44");
        // The list holds a wife as an entry of her own: the husband's family name, then her first
        // name.
        const int i = d.חבר->findText("לוי רחל");
        ASSERT_GE(i, 0);
        d.חבר->setCurrentIndex(i);
        EXPECT_EQ(d.משפחה->text(), "לוי");
        EXPECT_EQ(d.פרטי->text(), "רחל");
        testsupport::Press(d.אשר);
    });
    const Place p = *ReadPlace(DbMain(), "א", 44);
    EXPECT_EQ(p.holder(), "לוי רחל");
    // The row is stored counted from 1, as the dialog shows it, while xxx holds 4, equal to 44 %
    // 20.
    EXPECT_EQ(p.row.toInt(), 3);
    EXPECT_EQ(p.xxx.toInt(), 4);
    EXPECT_EQ(editor->ריצפה->kind(44), TileKind::Reserved);
}

TEST_F(SeatDialogTest, TypedMemberTextIsALiteralPrefix) {
    details([](FrmMappingdate& d) {
        d.חבר->lineEdit()->clear();
        // This text begins a member's name, yet the name boxes are filled only once a blank
        // divides it into family and first name.
        typeText(d.חבר->lineEdit(), "כהן");
        EXPECT_EQ(d.משפחה->text(), ""); // no blank yet
        typeText(d.חבר->lineEdit(), " ד");
        EXPECT_EQ(d.משפחה->text(), "כהן");
        EXPECT_EQ(d.פרטי->text(), "ד");
        d.חבר->setCurrentIndex(d.חבר->findText("כהן דוד יוסף"));
        EXPECT_EQ(d.משפחה->text(), "כהן דוד"); // split at the last blank
        d.חבר->lineEdit()->clear();
        // Has a blank, so it could be divided, but also pattern characters. Taken literally it
        // begins no member's name, and the name boxes are emptied.
        typeText(d.חבר->lineEdit(), "[כ* ?");
        EXPECT_EQ(d.משפחה->text(), "");
        // Unticking both sexes empties the list.
        QTest::keyClick(d.מין[0], Qt::Key_Space);
        EXPECT_EQ(d.חבר->count(), 1); // no women members; the wife
        QTest::keyClick(d.מין[1], Qt::Key_Space);
        EXPECT_EQ(d.חבר->count(), 0);
    });
    // Names were filled in along the way, but the dialog was never confirmed, so no place is
    // stored.
    EXPECT_FALSE(hasPlace("א", 44));
}

TEST_F(SeatDialogTest, GroupColourStaysWithinTheHall) {
    addPlace("א", 20, 0, 0);
    exec("UPDATE TBmap SET קבוצה = 3, צבע_גוש = 5 WHERE אזור = 'א'");
    setColorChooser([](const QColor& start, QWidget*) {
        // The stored number keeps red in its lowest byte, so 5 is the colour (5, 0, 0). The
        // chooser starts from the group's present colour.
        EXPECT_EQ(start, QColor(5, 0, 0));
        return std::optional<QColor>(QColor(0, 128, 255));
    });
    details([this](FrmMappingdate& d) {
        // Without a group number the button asks for one, as the colour belongs to the group and
        // not to the single seat.
        testsupport::Press(d.swצבע);
        EXPECT_EQ(boxes.last().prompt, "הקלד מספר קבוצה לפני בחירת צבע");
        QTest::keyClicks(d.קבוצה, "3");
        EXPECT_EQ(d.blockColor(), 5); // the group's colour in this hall
        testsupport::Press(d.swצבע);
        QTest::keyClicks(d.כיסאY, "2");
        QTest::keyClicks(d.כיסאX, "7");
        testsupport::Press(d.אשר);
    });
    // Takes this test's chooser away again, so that it does not answer in a later test.
    setColorChooser({});
    // Red + green * 256 + blue * 65536: 0 + 32768 + 16711680 = 16744448.
    const long colour = 0 + 128 * 256 + 255 * 65536;
    // Two places: the new one on tile 44 and the one already on tile 0, recoloured because it
    // shares the group.
    EXPECT_EQ(count("אזור = 'א' AND קבוצה = 3 AND צבע_גוש = ?", {qint64(colour)}), 2);
    EXPECT_EQ(value("SELECT צבע_גוש FROM TBmap WHERE אזור = 'ב'").toInt(), 77);
    const Place p = *ReadPlace(DbMain(), "א", 44);
    EXPECT_EQ(p.seatY.toInt(), 2);
    EXPECT_EQ(p.seatX.toInt(), 7);
    // A seat confirmed without a name stores null, not an empty string.
    EXPECT_TRUE(p.family.isNull());
}

TEST_F(SeatDialogTest, NumbersOutsideTheFieldsAreRefused) {
    // Above the range, not a number, negative, a fraction, and 0, which is just under the lowest
    // group number, 1.
    for (const char* group : {"70000", "abc", "-2", "2.5", "0"}) {
        boxes.clear();
        details([&](FrmMappingdate& d) {
            typeText(d.משפחה, "כהן");
            QTest::keyClicks(d.קבוצה, group);
            testsupport::Press(d.אשר);
            EXPECT_TRUE(d.isVisible()) << group;
            EXPECT_EQ(boxes.value(0).prompt, "קבוצה: יש להקליד מספר שלם בין 1 ל-32767 !!!");
            // The refusal leaves the dialog open, so it is cancelled here before the next value is
            // tried.
            testsupport::Press(d.בטל);
        });
        EXPECT_FALSE(hasPlace("א", 44)) << group;
    }
    details([](FrmMappingdate& d) {
        // The seat number is also checked against an upper limit: 40000 is refused and nothing is
        // stored.
        QTest::keyClicks(d.כיסאX, "40000");
        testsupport::Press(d.אשר);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_FALSE(hasPlace("א", 44));
}

TEST_F(SeatDialogTest, ClearThenConfirmKeepsTheTilePosition) {
    addPlace("א", 20, 4, 2, "כהן", "דוד");
    // Gives the place a group and a seat number, to tell what the clear button empties from what
    // it keeps.
    exec("UPDATE TBmap SET קבוצה = 4, כיסאX = 3, כיסאY = 1 WHERE אזור = 'א'");
    details([](FrmMappingdate& d) {
        EXPECT_EQ(d.משפחה->text(), "כהן");
        EXPECT_EQ(d.קבוצה->text(), "4");
        EXPECT_EQ(d.כיסאX->text(), "3");
        testsupport::Press(d.נקה);
        EXPECT_EQ(d.מרצפתX->text(), "5");
        testsupport::Press(d.אשר);
    });
    const Place p = *ReadPlace(DbMain(), "א", 44);
    EXPECT_TRUE(p.family.isNull());
    EXPECT_TRUE(p.group.isNull());
    EXPECT_EQ(p.column.toInt(), 5);
    EXPECT_EQ(p.row.toInt(), 3);
    // The seat number outlasts the clearing along with the tile position; the name and the group
    // become null.
    EXPECT_EQ(p.seatX.toInt(), 3);
    // The place still exists, so its tile turns free, not empty.
    EXPECT_EQ(editor->ריצפה->kind(44), TileKind::Free);
}

TEST_F(SeatDialogTest, CancelStoresNothing) {
    details([](FrmMappingdate& d) {
        typeText(d.משפחה, "כהן");
        testsupport::Press(d.בטל);
    });
    EXPECT_FALSE(hasPlace("א", 44));
}

// Each caption beside a box shows whole inside the dialog, at a size that
// reads, next to its box (their design place reaches past the left edge).
TEST_F(SeatDialogTest, CaptionsShowWholeInsideTheDialog) {
    // Made before the dialog opens and kept to the end of the test, so the captions are laid out
    // and measured while it is in force.
    testsupport::ProgramFonts fonts;
    details([](FrmMappingdate& d) {
        const QStringList captions = {"חבר:",         "משפחה:",     "פרטי:",        "קבוצה:",
                                      "שורת כיסאות:", "מספר כיסא:", "שורת מרצפות:", "טור מרצפות:"};
        const QList<QLabel*> labels = d.findChildren<QLabel*>();
        for (const QString& text : captions) {
            auto at = std::find_if(labels.begin(), labels.end(),
                                   [&](QLabel* l) { return l->text() == text; });
            // Inside a callback a failed assertion leaves only the callback; it still guards the
            // use of the label just below.
            ASSERT_NE(at, labels.end()) << text.toStdString();
            QLabel* l = *at;
            EXPECT_TRUE(l->isVisible()) << text.toStdString();
            // An empty text means no fault was found; comparing the text itself prints the fault
            // when there is one.
            EXPECT_EQ(testsupport::LabelFault(l).toStdString(), "") << text.toStdString();
            // The text stands against the box it names, on the box's left.
            EXPECT_TRUE((QStyle::visualAlignment(l->layoutDirection(), l->alignment()) &
                         Qt::AlignRight) != 0)
                << text.toStdString();
            // The left edge of the family box stands for the whole column of boxes.
            EXPECT_LE(l->geometry().right(), d.משפחה->geometry().left()) << text.toStdString();
        }
    });
}
