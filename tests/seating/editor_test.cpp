// The seating editor's window, floor and seat commands, driven through its
// named controls.
#include "editor.h"

#include "reports/engine/reportregistry.h"
#include "seating/seating.h"
#include "support/press.h"

#include <QListWidget>
#include <QMenu>
#include <QToolButton>

using namespace tovel::seating;

// The tests seed halls and places, open the editor, work it by mouse, row and column headers or
// menu items, and check the stored rows along with what the floor shows. A tile's number is y *
// columns + x counted from zero, while the stored row, seat and mark corners count from one. A
// hall has twice as many tiles each way as the size given to addHall, so the default hall is 20 by
// 20. Replies go into answers before the action that asks, since the box is answered while that
// action is still running.
TEST_F(EditorTest, HallsAreListedInIdOrderAndTheFirstIsDrawn) {
    addHall(4, "ד");
    addHall(1, "א");
    addHall(2, "ב", 13, 14);
    FrmMappingGraphics& w = open();
    EXPECT_EQ(hallItems(), (QStringList{"א", "ב", "ד"}));
    ASSERT_EQ(w.רשימת_אולמות->count(), 3);
    EXPECT_EQ(w.רשימת_אולמות->item(2)->text(), "ד");
    EXPECT_EQ(w.אולם_נוכחי(), "א");
    EXPECT_EQ(w.windowTitle(), "מיפוי מקומות ישיבה לא");
    EXPECT_TRUE(w.מסגרת_בחירה->isVisibleTo(&w));
    EXPECT_EQ(w.הוסף_מחק_אזור[1]->text(), "מחק אולם ששמו 'א'");
    // Picking a hall in the panel draws it and hides the panel.
    QListWidgetItem* second = w.רשימת_אולמות->item(1);
    QTest::mouseClick(w.רשימת_אולמות->viewport(), Qt::LeftButton, {},
                      w.רשימת_אולמות->visualItemRect(second).center());
    EXPECT_EQ(w.אולם_נוכחי(), "ב");
    // The hall was added as 13 by 14, which doubles to 26 columns and 28 rows.
    EXPECT_EQ(w.columns(), 26);
    EXPECT_EQ(w.rows(), 28);
    EXPECT_FALSE(w.מסגרת_בחירה->isVisibleTo(&w));
    // A hall never marked gets the whole floor.
    const Bounds b = StoredBounds(*ReadHall(DbMain(), "ב"));
    EXPECT_EQ((QVector<int>{b.x1, b.y1, b.x2, b.y2}), (QVector<int>{1, 1, 26, 28}));
}

TEST_F(EditorTest, FloorGeometryTagsAndTooltips) {
    addHall(1, "א");
    addPlace("א", 20, 6, 3, "כהן", "דוד");
    FrmMappingGraphics& w = open();
    FloorWidget* f = w.ריצפה;
    // Tiles are 300 twips square and start 300 twips in from the left and top. Tile 57 is 2 * 20 +
    // 17, so it lies at 300 + 17 * 300 = 5400 across and 300 + 2 * 300 = 900 down.
    EXPECT_EQ(f->widthTwips(), 6360);
    EXPECT_EQ(f->tileRect(57), QRectF(5400, 900, 300, 300));
    EXPECT_EQ(f->tileTag(57), "17:2");
    EXPECT_EQ(f->toolTipAt(f->tileCentre(57)), "57");
    // The place was added at x 6, y 3, which is tile 3 * 20 + 6 = 66. The first 11 characters are
    // three spaces, the seven of the name and one space; an empty tile shows its number instead.
    EXPECT_EQ(f->toolTipAt(f->tileCentre(66)).left(11), "   כהן דוד ");
    EXPECT_EQ(f->toolTipAt(f->columnHeaderCentre(3)), "עדכן טור כסאות או מעבר");
    EXPECT_EQ(f->toolTipAt(f->rowHeaderCentre(3)), "עדכן שורת כסאות או מעבר");
    EXPECT_EQ(f->kind(66), TileKind::Reserved);
    // Pressing a tile makes it the current one.
    click(5);
    EXPECT_EQ(w.currentTile(), 5);
    EXPECT_EQ(f->currentTile(), 5);
}

TEST_F(EditorTest, DoubleClickAddsAndRemovesAPlace) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    // Tile 44 has x 4 and y 2, so XXX and YYY hold 4 and 2 while the column and row hold 5 and 3.
    // The seat number stays null, as adding a place does not number it.
    const int n = 20 * 2 + 4;
    doubleClick(n);
    const std::optional<Place> p = ReadPlace(DbMain(), "א", n);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->column.toInt(), 5);
    EXPECT_EQ(p->row.toInt(), 3);
    EXPECT_EQ(p->xxx.toInt(), 4);
    EXPECT_EQ(p->yyy.toInt(), 2);
    EXPECT_TRUE(p->seatX.isNull());
    EXPECT_EQ(w.ריצפה->kind(n), TileKind::Free);
    EXPECT_EQ(value("SELECT בחירה FROM TBmap").toInt(), 1);
    // A free place goes without a question; only a place with a holder's name asks.
    doubleClick(n);
    EXPECT_FALSE(hasPlace("א", n));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(w.markingMode());
}

TEST_F(EditorTest, DoubleClickOnAReservedPlaceAsksFirst) {
    addHall(1, "א");
    addPlace("א", 20, 1, 1, "כהן", QVariant());
    // Gives the hall a mark smaller than the floor, so that a reset can be seen: answering No must
    // keep x2 at 5, and deleting the place brings it back to the full width of 20.
    exec("UPDATE TBezormap SET x1 = 2, y1 = 2, x2 = 5, y2 = 5");
    open();
    answers = {vb::vbNo};
    doubleClick(21);
    EXPECT_EQ(prompts(), QStringList{"אשר אם ברצונך למחוק מקום שמור!!"});
    EXPECT_TRUE(hasPlace("א", 21));
    EXPECT_EQ(value("SELECT x2 FROM TBezormap").toInt(), 5); // the mark stays
    answers = {vb::vbYes};
    doubleClick(21);
    EXPECT_FALSE(hasPlace("א", 21));
    EXPECT_EQ(value("SELECT x2 FROM TBezormap").toInt(), 20);
}

TEST_F(EditorTest, RowHeaderFillsCompletesAndClears) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    // Header 3 counts from zero, so it fills stored row 4, tiles 60 to 79.
    rowHeader(3);
    EXPECT_EQ(count("אזור = 'א' AND שורה = 4 AND XXX IS NOT NULL"), 20);
    // A row with gaps is completed.
    doubleClick(60 + 5);
    doubleClick(60 + 6);
    EXPECT_EQ(count("שורה = 4"), 18);
    rowHeader(3);
    EXPECT_EQ(count("שורה = 4"), 20);
    // A full row with reserved places: answered No, only the free ones go.
    exec("UPDATE TBmap SET family = 'כהן' WHERE ID IN (61, 62)");
    exec("UPDATE TBmap SET עמוד = 1 WHERE ID = 63");
    // The rows were changed behind the editor's back, so the floor is brought up to date before
    // the next click.
    w.עדכן_ריצפה();
    answers = {vb::vbNo};
    rowHeader(3);
    EXPECT_EQ(prompts(), QStringList{"בשורה יש מקומות שמורים אשר אם ברצונך למחקם !!!"});
    // Only the named places 61 and 62 stay. The pillar at 63 has no name, so it goes with the free
    // seats.
    EXPECT_EQ(count("שורה = 4"), 2);
    // The next click completes the row again instead of clearing it.
    rowHeader(3);
    EXPECT_EQ(count("שורה = 4"), 20);
    // Still the one box from before: completing a row asks nothing, even with reserved places in
    // it.
    EXPECT_EQ(boxes.size(), 1);
    answers = {vb::vbYes};
    rowHeader(3);
    EXPECT_EQ(count("שורה = 4"), 0);
}

TEST_F(EditorTest, ColumnHeaderOnALongHall) {
    // Column 1 runs through 3200 tiles, so one header click has to add and then remove that many
    // places, down to YYY 3199.
    addHall(1, "א", 1, 1600); // 2 x 3200 tiles
    FrmMappingGraphics& w = open();
    ASSERT_EQ(w.rows(), 3200);
    columnHeader(1);
    EXPECT_EQ(count("אזור = 'א' AND כיסא = 2"), 3200);
    EXPECT_EQ(count("אזור = 'א' AND YYY = 3199 AND XXX = 1"), 1);
    columnHeader(1);
    EXPECT_EQ(count("אזור = 'א'"), 0);
}

// Item 0 of each line menu always fills and item 1 always clears, whereas a header click picks
// between the two by the state of the line. The line is that of the current tile, hence the click
// before each command.
TEST_F(EditorTest, MenuLineCommandsNeverSwitch) {
    addHall(1, "א");
    addPlace("א", 20, 3, 2, "לוי", "משה");
    addPlace("א", 20, 4, 2);
    FrmMappingGraphics& w = open();
    click(2 * 20 + 7);
    testsupport::ChooseMenuItem(w.עדכן_שורה[0]);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(count("שורה = 3"), 20);
    answers = {vb::vbNo};
    testsupport::ChooseMenuItem(w.עדכן_שורה[1]);
    EXPECT_EQ(prompts(), QStringList{"בשורה יש מקומות שמורים אשר אם ברצונך למחקם !!!"});
    // Tile 47 is in stored row 3 along with the seeded tiles 43 and 44; after No only לוי at 43
    // remains.
    EXPECT_EQ(count("שורה = 3"), 1);
    // Tile 43 has x 3, so the column commands work on stored column 4, which already holds the
    // reserved place.
    click(2 * 20 + 3);
    testsupport::ChooseMenuItem(w.עדכן_טור[0]);
    EXPECT_EQ(count("כיסא = 4"), 20);
    answers = {vb::vbYes};
    testsupport::ChooseMenuItem(w.עדכן_טור[1]);
    EXPECT_EQ(count("כיסא = 4"), 0);
}

TEST_F(EditorTest, FillAllAndDeleteAllAnsweredNo) {
    addHall(1, "א", 5, 5);
    // In a hall 10 tiles wide the three places are tiles 11, 22 and 33: a reserved seat, a
    // reserved pillar and a pillar without a name. Filling must leave all three as they are;
    // deleting with No must drop only the last of them along with the free seats.
    addPlace("א", 10, 1, 1, "כהן", "דוד");
    addPlace("א", 10, 2, 2, "לוי", QVariant(), true);
    addPlace("א", 10, 3, 3, QVariant(), QVariant(), true);
    FrmMappingGraphics& w = open();
    testsupport::ChooseMenuItem(w.מלא_נקה_כיסאות[0]);
    EXPECT_EQ(count("אזור = 'א'"), 100);
    EXPECT_EQ(count("עמוד = 1"), 2);
    EXPECT_EQ(count("family = 'כהן'"), 1);
    answers = {vb::vbNo};
    testsupport::ChooseMenuItem(w.מלא_נקה_כיסאות[1]);
    EXPECT_EQ(prompts(), QStringList{"באולם יש מקומות שמורים אשר אם ברצונך למחקם !!!"});
    EXPECT_EQ(count("אזור = 'א'"), 2); // the reserved seat and the reserved pillar
    EXPECT_EQ(w.ריצפה->kind(22), TileKind::Pillar);
    // The list still holds the earlier question and has to be emptied for the check that a hall
    // without reserved places is cleared without asking.
    boxes.clear();
    exec("DELETE FROM TBmap WHERE family IS NOT NULL");
    testsupport::ChooseMenuItem(w.מלא_נקה_כיסאות[0]);
    testsupport::ChooseMenuItem(w.מלא_נקה_כיסאות[1]);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(count("אזור = 'א'"), 0);
}

TEST_F(EditorTest, PillarsOnAndOff) {
    addHall(1, "א");
    addHall(2, "ב");
    // Same tile number in the other hall, to show that the command changes only the hall being
    // drawn.
    addPlace("ב", 20, 5, 0);
    addPlace("א", 20, 6, 0, "כהן", "דוד");
    FrmMappingGraphics& w = open();
    click(5);
    // Tile 5 of this hall has no place yet, so making it a pillar has to create one.
    testsupport::ChooseMenuItem(w.עדכן_כיסא[4]);
    EXPECT_TRUE(ReadPlace(DbMain(), "א", 5)->pillar);
    EXPECT_FALSE(ReadPlace(DbMain(), "ב", 5)->pillar);
    EXPECT_EQ(w.ריצפה->kind(5), TileKind::Pillar);
    click(6);
    testsupport::ChooseMenuItem(w.עדכן_כיסא[4]);
    EXPECT_EQ(ReadPlace(DbMain(), "א", 6)->holder(), "כהן דוד");
    EXPECT_EQ(w.ריצפה->kind(6), TileKind::Pillar);
    // Removing a reserved pillar answered No leaves a reserved seat.
    answers = {vb::vbNo};
    // Tile 6 is still the current one. No keeps the reservation and takes away only the pillar,
    // whereas the unnamed pillar at tile 5 is deleted altogether, with no question expected.
    testsupport::ChooseMenuItem(w.עדכן_כיסא[5]);
    EXPECT_FALSE(ReadPlace(DbMain(), "א", 6)->pillar);
    EXPECT_EQ(w.ריצפה->kind(6), TileKind::Reserved);
    click(5);
    testsupport::ChooseMenuItem(w.עדכן_כיסא[5]);
    EXPECT_FALSE(hasPlace("א", 5));
    // Add and delete the current tile's place.
    click(9);
    testsupport::ChooseMenuItem(w.עדכן_כיסא[2]);
    EXPECT_TRUE(hasPlace("א", 9));
    testsupport::ChooseMenuItem(w.עדכן_כיסא[3]);
    EXPECT_FALSE(hasPlace("א", 9));
}

TEST_F(EditorTest, RenumberingFromTheMenu) {
    addHall(1, "א");
    for (int x : {1, 4, 8})
        addPlace("א", 20, x, 1);
    addPlace("א", 20, 0, 2);
    addPlace("א", 20, 0, 4);
    FrmMappingGraphics& w = open();
    answers = {vb::vbNo};
    testsupport::ChooseMenuItem(w.עדכן_סימון_כיסאות);
    // The second button is the default, so pressing Enter by mistake does not renumber the hall.
    EXPECT_EQ(boxes.value(0).style, kMsgStyleDefault + vb::vbYesNo + vb::vbDefaultButton2 +
                                        vb::vbCritical + kMsgButtonsOnly);
    EXPECT_EQ(count("כיסאY IS NOT NULL"), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    answers = {vb::vbYes};
    testsupport::ChooseMenuItem(w.עדכן_סימון_כיסאות);
    // Rows and seats are numbered over occupied tiles only, each pair reading row/seat. In the
    // first row x 8, 4 and 1 become seats 1, 2 and 3, so in tile order they read 3, 2, 1. The
    // places at y 2 and y 4 become rows 2 and 3, the empty row between them taking no number.
    EXPECT_EQ(value("SELECT group_concat(כיסאY || '/' || כיסאX, ' ') FROM "
                    "(SELECT * FROM TBmap ORDER BY ID)")
                  .toString(),
              "1/3 1/2 1/1 2/1 3/1");
    EXPECT_EQ(w.ריצפה->toolTipAt(w.ריצפה->tileCentre(21)).right(32),
              "  שורת כסאות: 1  טור כסאות: 3   ");
}

TEST_F(EditorTest, MarkFromBottomRightToTopLeftPrintsLandscape) {
    addHall(1, "א");
    addPlace("א", 20, 2, 1);
    addPlace("א", 20, 7, 5);
    addPlace("א", 20, 9, 9);
    FrmMappingGraphics& w = open();
    testsupport::Press(w.ריצפה->markButton());
    EXPECT_TRUE(w.markingMode());
    EXPECT_TRUE(w.ריצפה->markingLook());
    // The drag runs from tile 107 (x 7, y 5) to tile 22 (x 2, y 1). The corners are put in order
    // and stored counting from one, as 3, 2, 8, 6.
    const int from = 5 * 20 + 7, to = 1 * 20 + 2;
    QTest::mousePress(floor(), Qt::LeftButton, {}, w.ריצפה->tileCentre(from));
    EXPECT_FALSE(w.ריצפה->furnitureVisible());
    QTest::mouseMove(floor(), w.ריצפה->tileCentre(to));
    QTest::mouseRelease(floor(), Qt::LeftButton, {}, w.ריצפה->tileCentre(to));
    EXPECT_FALSE(w.markingMode());
    const Bounds b = StoredBounds(*ReadHall(DbMain(), "א"));
    EXPECT_EQ((QVector<int>{b.x1, b.y1, b.x2, b.y2}), (QVector<int>{3, 2, 8, 6}));
    // The line tags hold the distance between the corners: 7 - 2 = 5 across and 5 - 1 = 4 down.
    // Being wider than high, the mark gives orientation 2.
    EXPECT_EQ(w.lineTag("למעלה"), "5");
    EXPECT_EQ(w.lineTag("שמאל"), "4");
    // The places on both corners count as inside the mark; the one at x 9, y 9 is outside.
    EXPECT_EQ(count("בחירה = 1"), 2);
    EXPECT_TRUE(w.GetSlct());
    EXPECT_EQ(MapOrientation("א"), 2);
    // Chosen again, the hall shows its mark.
    w.אזור1_Click(0);
    EXPECT_TRUE(w.ריצפה->linesVisible());
}

TEST_F(EditorTest, AMarkOfOneTileDoesNotKeepTheOldCorner) {
    addHall(1, "א");
    exec("UPDATE TBezormap SET x1 = 1, y1 = 1, x2 = 9, y2 = 9");
    FrmMappingGraphics& w = open();
    testsupport::ChooseMenuItem(w.סמן_שטח);
    // Press and release fall on the same tile, 64, which is x 4, y 3. Both corners must become 5,
    // 4, with nothing left of the old 9, 9.
    click(3 * 20 + 4);
    const Bounds b = StoredBounds(*ReadHall(DbMain(), "א"));
    EXPECT_EQ((QVector<int>{b.x1, b.y1, b.x2, b.y2}), (QVector<int>{5, 4, 5, 4}));
    EXPECT_EQ(w.lineTag("למעלה"), "0");
}

TEST_F(EditorTest, ReleasingOverAHeaderKeepsMarking) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    testsupport::ChooseMenuItem(w.סמן_שטח);
    QTest::mousePress(floor(), Qt::LeftButton, {}, w.ריצפה->tileCentre(25));
    // A header is not a tile, so there is no second corner: marking stays on, the furniture stays
    // hidden and no place is added.
    QTest::mouseRelease(floor(), Qt::LeftButton, {}, w.ריצפה->rowHeaderCentre(7));
    EXPECT_TRUE(w.markingMode());
    EXPECT_FALSE(w.ריצפה->furnitureVisible());
    EXPECT_EQ(count("אזור = 'א'"), 0);
}

TEST_F(EditorTest, ADoubleClickWhileMarkingStartsNoDragOrMark) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    // A double click also sends an ordinary press, which could begin a drag, so the position is
    // kept to show that the floor did not move.
    const QPoint before = w.ריצפה->pos();
    doubleClick(30);
    EXPECT_EQ(w.ריצפה->pos(), before);
    EXPECT_TRUE(hasPlace("א", 30));
}

TEST_F(EditorTest, DraggingTheFloorMovesIt) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    const QPoint start = w.ריצפה->tileCentre(42);
    QTest::mousePress(floor(), Qt::LeftButton, {}, start);
    QTest::mouseMove(floor(), start + QPoint(30, 12));
    QTest::mouseRelease(floor(), Qt::LeftButton, {}, start + QPoint(30, 12));
    EXPECT_EQ(w.ריצפה->pos(), QPoint(30, 12));
    // The condition holds for every row, so this counts all places: the drag must not add one.
    EXPECT_EQ(count("1 = 1"), 0);
}

TEST_F(EditorTest, WithoutAHallCancelClosesTheEditor) {
    // Form_Load is called directly because open() expects it to succeed and then shows the window.
    editor = std::make_unique<FrmMappingGraphics>();
    EXPECT_FALSE(editor->Form_Load());
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].prompt, "הכנס שם אולם תפילה חדש");
    EXPECT_EQ(inputs[0].defaultText, "אולם תפילה");
    EXPECT_EQ(value("SELECT count(*) FROM TBezormap").toInt(), 0);
}

TEST_F(EditorTest, WithoutAHallANameGivesA10By10Hall) {
    // The quotes are dropped from the typed name, so the hall is stored as אולם ראשי.
    typed = {QString("אולם 'ראשי'")};
    FrmMappingGraphics& w = open();
    EXPECT_EQ(w.אולם_נוכחי(), "אולם ראשי");
    EXPECT_EQ(w.columns(), 20);
    EXPECT_EQ(w.rows(), 20);
    EXPECT_EQ(w.ריצפה->toolTipAt(w.ריצפה->columnHeaderCentre(19)), "עדכן טור כסאות או מעבר");
    const Hall h = *ReadHall(DbMain(), "אולם ראשי");
    EXPECT_EQ(h.arkW, 0);
    EXPECT_EQ(StoredBounds(h).x2, 20);
}

TEST_F(EditorTest, PrintItemsFollowTheSettings) {
    addHall(1, "א");
    FrmMappingGraphics& w = open();
    // Changed while the editor is open: the setting has to be read each time the menu opens. The
    // menu is closed in between so that opening it again reads the new value.
    exec("UPDATE TBcontrol SET Zorn = 0");
    ASSERT_TRUE(testsupport::OpenMenu(w.תפריט));
    EXPECT_FALSE(w.הדפס[6]->isVisible());
    testsupport::CloseOpenMenus();
    exec("UPDATE TBcontrol SET Zorn = 1");
    ASSERT_TRUE(testsupport::OpenMenu(w.תפריט));
    EXPECT_TRUE(w.הדפס[6]->isVisible());
    EXPECT_TRUE(w.הדפס[7]->isVisible());
    testsupport::CloseOpenMenus();
    // The labels item waits for the label sheet report.
    ASSERT_TRUE(testsupport::OpenMenu(w.הצג));
    // Compared with the registry rather than a fixed value, so the test holds whether or not the
    // label report is built into the program.
    EXPECT_EQ(w.הדפס[3]->isEnabled(), tovel::reports::FindReport("דוח_מדבקות") != nullptr);
    testsupport::CloseOpenMenus();
}
