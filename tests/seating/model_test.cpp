// The hall and place data: geometry, the statements of the seat and hall
// commands, and that a failed bulk command leaves nothing half-written.
#include "fixture.h"

using namespace tovel::seating;

// Checks the hall model in three ways: plain arithmetic on tiles, tags and metres, commands run
// against the database, and commands that a trigger makes fail partway. A tile number is row *
// columns + column, both counted from 0, so in a hall 20 tiles wide column 4 of row 1 is tile 24.
// The database tests store halls and places through the fixture, run a command and read back what
// the tables hold. Several of them add a second hall to show that a command stays within its own.
TEST(SeatingGeometry, TilesAndFloorOfAHall) {
    struct Case {
        double width, length;
        int columns, rows;
    };
    // Tiles measure half a metre and a partial tile is dropped: 10.3 m gives 20.6, so 20 columns,
    // and 7.9 m gives 15.8, so 15 rows. A hall narrower than one tile has 0 columns.
    const Case cases[] = {
        {10, 10, 20, 20}, {10.3, 7.9, 20, 15}, {1, 4, 2, 8}, {1, 1600, 2, 3200}, {0.4, 10, 0, 20}};
    for (const Case& c : cases) {
        Hall h;
        h.width = c.width;
        h.length = c.length;
        EXPECT_EQ(h.columns(), c.columns) << c.width;
        EXPECT_EQ(h.rows(), c.rows) << c.length;
    }
}

TEST(SeatingGeometry, TagsAndIndexes) {
    EXPECT_EQ(TileTag(21, 20), "1:1");
    EXPECT_EQ(TileTag(57, 20), "17:2");
    EXPECT_EQ(TileTag(399, 20), "19:19");
    // The tag counts from 0 but these two results count from 1, so 12:3 gives 13 and 4.
    EXPECT_EQ(TagColumn("12:3"), 13);
    EXPECT_EQ(TagRow("12:3"), 4);
    EXPECT_EQ(RowTiles(2, 4), (QVector<int>{8, 9, 10, 11}));
    EXPECT_EQ(ColumnTiles(1, 4, 3), (QVector<int>{1, 5, 9}));
    // A column of a 1 x 1600 m hall has 3200 tiles, far beyond 101.
    EXPECT_EQ(ColumnTiles(1, 2, 3200).size(), 3200);
    // The expected values follow (v - 300) / 600: for 100 that is -200 / 600.
    EXPECT_FLOAT_EQ(MetresOf(-10000), float(-10300.0 / 600));
    EXPECT_FLOAT_EQ(MetresOf(100), float(-1.0 / 3));
}

TEST_F(SeatingTest, ANullFirstNameDoesNotFreeATakenSeat) {
    addHall(1, "א");
    // In SQL a NULL joined with || makes the whole text NULL, so a test on the joined name would
    // count this seat as free.
    addPlace("א", 20, 0, 0, "כהן", QVariant());
    addPlace("א", 20, 1, 0);
    addPlace("א", 20, 2, 0, QVariant(), QVariant(), true);
    EXPECT_TRUE(HasReserved(DbMain(), "א"));
    EXPECT_EQ(SeatListRows(DbMain(), "א", ListKind::Taken, false).size(), 1);
    EXPECT_EQ(SeatListRows(DbMain(), "א", ListKind::Empty, false).size(), 1);
    EXPECT_EQ(KindOf(*ReadPlace(DbMain(), "א", 0)), TileKind::Reserved);
    EXPECT_EQ(KindOf(*ReadPlace(DbMain(), "א", 1)), TileKind::Free);
    EXPECT_EQ(KindOf(*ReadPlace(DbMain(), "א", 2)), TileKind::Pillar);
    // With false as the last argument the reserved places are spared: tile 0 stays and the free
    // tile 1 goes.
    ASSERT_TRUE(DeleteAllPlaces(DbMain(), ReadHall(DbMain(), "א")->shown(), false));
    EXPECT_TRUE(hasPlace("א", 0));
    EXPECT_FALSE(hasPlace("א", 1));
}

TEST_F(SeatingTest, TooltipOfAPlace) {
    Place p;
    p.family = "כהן";
    p.privt = "דוד";
    p.group = 3;
    p.row = 4;
    p.column = 7;
    p.seatY = 2;
    p.seatX = 5;
    EXPECT_EQ(PlaceTooltip(p), "   כהן דוד  קבוצה: 3  שורת מרצפות: 4  טור מרצפות: 7   "
                               "  שורת כסאות: 2  טור כסאות: 5   ");
}

TEST_F(SeatingTest, RenumberingFollowsTheFloor) {
    addHall(1, "א");
    addHall(2, "ב");
    // Tile rows 2, 3 and 5 (1-based); in row 2 the columns 2, 5 and 9.
    for (int x : {1, 4, 8})
        addPlace("א", 20, x, 1);
    addPlace("א", 20, 3, 2, QVariant(), QVariant(), true);
    addPlace("א", 20, 6, 4);
    addPlace("ב", 20, 1, 1);
    // Seat rows count only the tile rows that hold a place, so tile rows 2, 3 and 5 become 1, 2
    // and 3. Within a row the count starts at the highest column: tile 28 gets 1, tile 24 gets 2
    // and tile 21 gets 3.
    ASSERT_TRUE(Renumber(DbMain(), ReadHall(DbMain(), "א")->shown()));
    // Dereferences the place unchecked, so the id must be one of the tiles added above.
    auto seat = [](int id) {
        const Place p = *ReadPlace(DbMain(), "א", id);
        return std::pair(p.seatY.toInt(), p.seatX.toInt());
    };
    EXPECT_EQ(seat(21), std::pair(1, 3));
    EXPECT_EQ(seat(24), std::pair(1, 2));
    EXPECT_EQ(seat(28), std::pair(1, 1));
    EXPECT_EQ(seat(43), std::pair(2, 1)); // a pillar is numbered too
    EXPECT_EQ(seat(86), std::pair(3, 1));
    EXPECT_TRUE(ReadPlace(DbMain(), "ב", 21)->seatY.isNull());
}

TEST_F(SeatingTest, FillingAHallKeepsWhatIsThere) {
    addHall(1, "א", 2, 2); // 4 x 4 tiles
    addPlace("א", 4, 1, 0, "לוי", "משה");
    addPlace("א", 4, 2, 2, QVariant(), QVariant(), true);
    ASSERT_TRUE(FillHall(DbMain(), ReadHall(DbMain(), "א")->shown(), 16));
    ASSERT_TRUE(WritePositions(DbMain(), ReadHall(DbMain(), "א")->shown(), 4));
    EXPECT_EQ(count("אזור = 'א'"), 16);
    EXPECT_EQ(ReadPlace(DbMain(), "א", 1)->family, "לוי");
    EXPECT_TRUE(ReadPlace(DbMain(), "א", 10)->pillar);
    // Counts the places whose stored position disagrees with their tile number. The cast keeps the
    // division whole: tile 10 in 4 columns must give column 2 and row 2, where a real ID would
    // give 2.5.
    EXPECT_EQ(
        count("אזור = 'א' AND (XXX <> CAST(ID AS INTEGER) % 4 OR YYY <> CAST(ID AS INTEGER) / 4 "
              "OR כיסא <> XXX + 1 OR שורה <> YYY + 1)"),
        0);
}

TEST_F(SeatingTest, DuplicateCopiesTheHallButNotItsColoursAndSizes) {
    // The source sets a value in each field that the copy must either keep or leave out, because a
    // field empty in the source would prove nothing.
    addHall(3, "א", 13, 14);
    exec("UPDATE TBezormap SET ארוןX = 5, ארוןY = 1, ארוןW = 3, ארוןH = 1.5, x1 = 1, y1 = 2, x2 = "
         "3, "
         "y2 = 4, מיון_דוח = 1");
    exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (4, 'כהן', 'דוד')");
    exec("INSERT INTO TBmap (אזור, ID, family, privt, קבוצה, צבע_גוש, כיסאX, כיסאY, עמוד, בחירה, "
         "Zorn, Zorn1, אינדקס, IDחבר) VALUES ('א', 5, 'כהן', 'דוד', 3, 255, 2, 1, 1, 1, 'ז', 7, 9, "
         "4)");
    ASSERT_EQ(DuplicateHall(DbMain(), ReadHall(DbMain(), "א")->shown(), "ב"), 1);
    const Hall copy = *ReadHall(DbMain(), "ב");
    EXPECT_EQ(copy.width, 13);
    // The ark's position is copied but its width is not, and the sort order falls back to
    // position.
    EXPECT_EQ(copy.arkX, 5);
    EXPECT_EQ(copy.arkW, 0);
    EXPECT_FALSE(copy.sortByName);
    EXPECT_EQ(StoredBounds(copy).y2, 4);
    const Place p = *ReadPlace(DbMain(), "ב", 5);
    EXPECT_EQ(p.holder(), "כהן דוד");
    EXPECT_EQ(p.group.toInt(), 3);
    EXPECT_TRUE(p.pillar);
    EXPECT_TRUE(p.color.isNull());
    EXPECT_TRUE(p.zorn.isNull());
    EXPECT_TRUE(value("SELECT Zorn1 FROM TBmap WHERE אזור = 'ב'").isNull());
    EXPECT_EQ(value("SELECT אינדקס FROM TBmap WHERE אזור = 'ב'").toInt(), 9);
    EXPECT_EQ(DuplicateHall(DbMain(), ReadHall(DbMain(), "א")->shown(), "ב"),
              -1); // the name exists
}

TEST_F(SeatingTest, AFailedRenameLeavesBothTablesAsTheyWere) {
    addHall(1, "א");
    // The trigger fires once for each updated row, so without a place in the hall the rename would
    // not fail.
    addPlace("א", 20, 0, 0);
    exec("CREATE TEMP TRIGGER stop BEFORE UPDATE ON TBmap BEGIN SELECT RAISE(ABORT, 'disk full'); "
         "END");
    QString error;
    EXPECT_FALSE(RenameHall(DbMain(), "א", "ב", &error));
    // The store routine's outcome words the refusal in the program's words.
    EXPECT_TRUE(error.contains("קובץ הנתונים לא קיבל את הפעולה")) << error.toStdString();
    EXPECT_TRUE(HallExists(DbMain(), "א"));
    EXPECT_FALSE(HallExists(DbMain(), "ב"));
    EXPECT_EQ(count("אזור = 'א'"), 1);
}

TEST_F(SeatingTest, AFailedFillAddsNothing) {
    addHall(1, "א");
    // Tile 300 lies inside the 400 to be filled, so the failure can come after other tiles were
    // inserted, and those must be rolled back as well.
    exec("CREATE TEMP TRIGGER stop BEFORE INSERT ON TBmap WHEN NEW.ID = 300 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(FillHall(DbMain(), ReadHall(DbMain(), "א")->shown(), 400));
    EXPECT_EQ(count("אזור = 'א'"), 0);
}

TEST_F(SeatingTest, MarkSelectsTheRectangleOnly) {
    addHall(1, "א");
    addHall(2, "ב");
    addPlace("א", 20, 2, 1); // column 3, row 2: inside
    addPlace("א", 20, 7, 5); // column 8, row 6: inside
    addPlace("א", 20, 8, 5); // outside
    addPlace("ב", 20, 8, 5);
    // Every place starts out selected, so the mark has to clear tile 108 as well as select the two
    // inside.
    exec("UPDATE TBmap SET בחירה = 1");
    // The bounds are column, row, column, row, counted from 1 with both ends included. Tile 107 is
    // column 8, row 6, the far corner, and tile 108 in column 9 is just outside.
    ASSERT_TRUE(StoreMark(DbMain(), ReadHall(DbMain(), "א")->shown(), 20, {3, 2, 8, 6}));
    EXPECT_EQ(count("אזור = 'א' AND בחירה = 1"), 2);
    EXPECT_EQ(value("SELECT בחירה FROM TBmap WHERE אזור = 'א' AND ID = 108").toInt(), 0);
    EXPECT_EQ(value("SELECT בחירה FROM TBmap WHERE אזור = 'ב'").toInt(), 1);
    const Bounds b = StoredBounds(*ReadHall(DbMain(), "א"));
    EXPECT_EQ((QVector<int>{b.x1, b.y1, b.x2, b.y2}), (QVector<int>{3, 2, 8, 6}));
    // Cancelling the mark selects the whole hall again, so all three places count, not none.
    ASSERT_TRUE(CancelMarking(DbMain(), ReadHall(DbMain(), "א")->shown(), 20, 20));
    EXPECT_EQ(count("אזור = 'א' AND בחירה = 1"), 3);
}

TEST_F(SeatingTest, SeatDetailsGiveTheGroupColourWithinTheHall) {
    addHall(1, "א");
    addHall(2, "ב");
    addPlace("א", 20, 0, 0);
    // No WHERE is needed yet, since the only place stored is in the first hall.
    exec("UPDATE TBmap SET קבוצה = 3, צבע_גוש = 111");
    addPlace("ב", 20, 0, 0);
    exec("UPDATE TBmap SET קבוצה = 3, צבע_גוש = 222 WHERE אזור = 'ב'");
    PlaceDetails d;
    d.family = "כהן";
    d.privt = QVariant(QMetaType(QMetaType::QString));
    d.group = 3;
    d.row = 2;
    d.column = 6;
    d.xxx = 5;
    d.yyy = 1;
    d.color = 0x00FF00;
    // Tile 25 is not stored beforehand, so saving has to add it. Its colour also goes to the other
    // place of group 3 in this hall, which makes two, while group 3 of the second hall keeps 222.
    ASSERT_TRUE(SavePlaceDetails(DbMain(), "א", 25, d));
    EXPECT_EQ(count("אזור = 'א' AND צבע_גוש = ?", {0x00FF00}), 2);
    EXPECT_EQ(value("SELECT צבע_גוש FROM TBmap WHERE אזור = 'ב'").toInt(), 222);
    EXPECT_EQ(GroupColor(DbMain(), "א", 3), 0x00FF00);
    EXPECT_EQ(GroupColor(DbMain(), "א", 4), 0);
}

TEST_F(SeatingTest, MemberListMenWomenAndWives) {
    exec(
        "INSERT INTO TBmitpall (ID, family, privt, min, woman) VALUES (1, 'לוי', 'משה', 1, 'רחל')");
    exec("INSERT INTO TBmitpall (ID, family, privt, min) VALUES (2, 'אברהם', 'שרה', 0)");
    exec("INSERT INTO TBmitpall (ID, family, privt, min) VALUES (3, 'כהן', 'דוד', 1)");
    // Men come first and women after them, each part sorted by family, so אברהם follows לוי
    // despite its first letter. A wife is listed under her husband's family name.
    EXPECT_EQ(MemberEntries(DbMain(), true, true),
              (QStringList{"כהן דוד", "לוי משה", "אברהם שרה", "לוי רחל"}));
    EXPECT_EQ(MemberEntries(DbMain(), true, false), (QStringList{"כהן דוד", "לוי משה"}));
    EXPECT_TRUE(MemberEntries(DbMain(), false, false).isEmpty());
}

TEST_F(SeatingTest, LabelTableHoldsEveryNamedPlacePillarsIncluded) {
    addHall(1, "א");
    addPlace("א", 20, 3, 0, "כהן", "דוד");
    addPlace("א", 20, 1, 0, "אבן", "משה", true);
    addPlace("א", 20, 2, 0);
    EXPECT_EQ(FillLabelTable(DbMain(), "א", false), 2);
    // The pillar's holder was added second but is written first, so the table does not follow the
    // order of insertion.
    EXPECT_EQ(value("SELECT family FROM temp.TBtmp ORDER BY rowid").toString(), "אבן");
    EXPECT_TRUE(value("SELECT ID FROM temp.TBtmp").isNull());
    // Also two rows, but different ones: the named seat and the empty one, where the label table
    // has the named seat and the named pillar.
    EXPECT_EQ(SeatListRows(DbMain(), "א", ListKind::All, false).size(), 2); // no pillar
}
