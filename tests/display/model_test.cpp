// Loading the display pages from their tables and writing them back.
#include "fixture.h"

using namespace tovel::display;

// Checks how page lists travel between memory and the tables: rows go in by SQL and come out
// through LoadPages, or a list goes through SavePages and the tables are examined. Slot 0 of a
// list carries the general settings from TBglobal, while pages and their lines count from 1. The
// counts are kept apart from the slots, so slots above a count can hold leftover data, and several
// tests check that it is neither saved, compared nor cleared. The last test needs no data file and
// checks how stored picture names become paths.
TEST_F(DisplayTest, EmptyTablesLoadAsNoPages) {
    PlyPageList list;
    ASSERT_TRUE(LoadPages(DbMain(), list));
    EXPECT_EQ(PageCount(list), 0);
    EXPECT_EQ(list[0].pic, QString());
    EXPECT_EQ(list[0].strch, 0);
    EXPECT_EQ(list[0].hid, 0);
}

// The page count is the number of rows, not the highest id: ids 1, 2, 3 and 5 make four pages, and
// slots 1 to 4 are then filled by id.
TEST_F(DisplayTest, IdsOneTwoThreeFiveLoadAsFourPagesWithTheirLineCounts) {
    addPage(1, "א", 5, 2);
    addPage(2, "ב", 6, 0);
    addPage(3, "ג", 7, 10);
    addPage(5, "ה", 9, 3);
    exec("INSERT INTO TBglobal (pic, strch, hid) VALUES ('all.jpg', 2, 1)");
    PlyPageList list;
    ASSERT_TRUE(LoadPages(DbMain(), list));
    ASSERT_EQ(PageCount(list), 4);
    EXPECT_EQ(list[0].pic, "all.jpg");
    EXPECT_EQ(list[0].strch, 2);
    EXPECT_EQ(list[0].hid, 1);
    EXPECT_EQ(list[1].lineCount(), 2);
    EXPECT_EQ(list[2].lineCount(), 0);
    EXPECT_EQ(list[3].lineCount(), 10);
    EXPECT_EQ(list[3].lins[10].txt, "ג/10");
    EXPECT_EQ(list[1].nem, "א");
    EXPECT_EQ(list[3].Sply, 7);
    // Page 4 has no row: empty fields, no lines; the row with id 5 is not read.
    EXPECT_EQ(list[4].id, 0);
    EXPECT_EQ(list[4].nem, QString());
    EXPECT_EQ(list[4].Sply, 0);
    EXPECT_EQ(list[4].lineCount(), 0);
    // Looks through the slots past the count too, so page 5 can't have slipped in elsewhere.
    for (int i = 1; i <= kPageSlots - 1; ++i)
        EXPECT_NE(list[i].nem, "ה") << i;
}

// Loading two pages over five lowers the count to 2 but doesn't wipe the higher slots, so code
// reading a list must stop at PageCount.
TEST_F(DisplayTest, LoadingFewerPagesKeepsTheSlotsAbove) {
    PlyPageList list;
    for (int i = 1; i <= 5; ++i)
        list[i].nem = QStringLiteral("old %1").arg(i);
    setPageCount(list, 5);
    addPage(1, "new 1");
    addPage(2, "new 2");
    ASSERT_TRUE(LoadPages(DbMain(), list));
    EXPECT_EQ(PageCount(list), 2);
    EXPECT_EQ(list[1].nem, "new 1");
    EXPECT_EQ(list[3].nem, "old 3");
    EXPECT_EQ(list[5].nem, "old 5");
}

// Columns left out of these inserts are NULL in the row unless the table gives them a default.
TEST_F(DisplayTest, NullFieldsLoadAsEmptyTextAndZero) {
    exec("INSERT INTO TBplys (id, nem) VALUES (1, 'x')");
    exec("INSERT INTO TBlins (id, idPly, txt) VALUES (1, 1, 'שורה')");
    PlyPageList list;
    ASSERT_TRUE(LoadPages(DbMain(), list));
    ASSERT_EQ(PageCount(list), 1);
    EXPECT_EQ(list[1].Sply, 0);
    EXPECT_EQ(list[1].bkPic, QString());
    EXPECT_EQ(list[1].lins[1].fntnem, QString());
    EXPECT_FALSE(list[1].lins[1].fntbld);
}

TEST_F(DisplayTest, LoadingKeepsWithinTwoHundredPagesAndTenLines) {
    // One transaction holds all 244 inserts, as SQLite would otherwise commit each on its own,
    // which is much slower.
    QSqlDatabase db = DbMain();
    db.transaction();
    for (int i = 1; i <= 230; ++i)
        addPage(i, QString::number(i), 1, 0);
    for (int j = 1; j <= 14; ++j)
        addLine(7, j, QString::number(j));
    db.commit();
    PlyPageList list;
    // A marker outside the loaded pages: the 30 surplus rows must not spill into it.
    list[kEmptySlot].nem = "untouched";
    ASSERT_TRUE(LoadPages(DbMain(), list));
    EXPECT_EQ(PageCount(list), kMaxPages);
    EXPECT_EQ(list[200].nem, "200");
    EXPECT_EQ(list[kEmptySlot].nem, "untouched");
    EXPECT_EQ(list[7].lineCount(), kMaxLines);
}

TEST_F(DisplayTest, SavedPagesLoadBackAsTheyWereWithApostrophesAndQuotes) {
    PlyPageList list;
    setPageCount(list, 2);
    list[0].pic = "bg.jpg";
    list[0].strch = 1;
    list[0].hid = 1;
    // Quotes of both kinds would break SQL that was put together from the text itself.
    list[1].nem = "ברוך הבא 'לבית' \"הכנסת\"";
    list[1].bkCol = 0x123456;
    list[1].Sply = 12;
    list[1].htxt = 300;
    list[1].hidShabat = 1;
    list[1].setLineCount(2);
    list[1].lins[1].txt = "שורה 'אחת'";
    list[1].lins[1].fntbld = true;
    list[1].lins[1].fntsiz = 30;
    list[1].lins[2].txt = "שורה \"שתיים\"";
    // The line count is 2, so this third line lies above it and TBlins ends up with two rows.
    list[1].lins[3].txt = "hidden, never stored";
    list[2].nem = "ריק";
    QString error;
    ASSERT_TRUE(SavePages(DbMain(), list, &error)) << error.toStdString();
    EXPECT_EQ(rows("TBlins"), 2);
    PlyPageList back;
    ASSERT_TRUE(LoadPages(DbMain(), back));
    EXPECT_EQ(back[1].nem, list[1].nem);
    EXPECT_EQ(back[1].lins[1].txt, list[1].lins[1].txt);
    EXPECT_EQ(back[1].lins[2].txt, list[1].lins[2].txt);
    EXPECT_TRUE(back[1].lins[1].fntbld);
    EXPECT_EQ(back[2].lineCount(), 0);
    // The ids were never set in the list. Saving numbers pages and lines by their position.
    EXPECT_EQ(back[1].id, 1);
    EXPECT_EQ(back[2].id, 2);
    EXPECT_EQ(back[1].lins[2].idPly, 1);
    EXPECT_EQ(back[1].lins[2].id, 2);
    // Stored ids and line ids are set on saving, so the reloaded list differs
    // from the edited one only in them.
    list[1].id = 1;
    list[2].id = 2;
    for (int j = 1; j <= 2; ++j) {
        list[1].lins[j].id = j;
        list[1].lins[j].idPly = 1;
    }
    EXPECT_FALSE(PagesDiffer(list, back));
}

TEST_F(DisplayTest, SavingNoPagesEmptiesTheTables) {
    addPage(1, "a", 5, 2);
    exec("INSERT INTO TBglobal (pic, strch, hid) VALUES ('x.jpg', 1, 1)");
    PlyPageList list;
    // With a page count of 0 even slot 0 is not written, so TBglobal ends up empty although a
    // picture is set here.
    list[0].pic = "kept only with pages";
    ASSERT_TRUE(SavePages(DbMain(), list));
    EXPECT_EQ(rows("TBglobal"), 0);
    EXPECT_EQ(rows("TBplys"), 0);
    EXPECT_EQ(rows("TBlins"), 0);
}

// Page 1 is changed validly and page 2 holds the refused line. ABORT undoes only the failing
// insert, so the old name and the 2 + 1 old lines survive only if SavePages takes back its earlier
// changes as well.
TEST_F(DisplayTest, AFailedSaveKeepsTheOldPages) {
    addPage(1, "old", 5, 2);
    addPage(2, "old 2", 5, 1);
    PlyPageList list;
    ASSERT_TRUE(LoadPages(DbMain(), list));
    // An insert the file refuses half-way through the pages.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON TBlins WHEN NEW.txt = 'boom' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    list[1].nem = "new";
    list[2].lins[1].txt = "boom";
    QString error;
    EXPECT_FALSE(SavePages(DbMain(), list, &error));
    // The database's own message has to reach the caller through error.
    EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    EXPECT_EQ(rows("TBplys"), 2);
    EXPECT_EQ(rows("TBlins"), 3);
    EXPECT_EQ(value("SELECT nem FROM TBplys WHERE id = 1").toString(), "old");
}

TEST_F(DisplayTest, TextsLongerThanTheirFieldsAreRefusedBeforeWriting) {
    addPage(1, "old", 5, 1);
    struct Case {
        const char* what;
        int nameLength;
        int textLength;
        bool saved;
    };
    // The cases share one database and run in order, so each refused save is checked against what
    // the accepted one before it stored. The name limit is only bracketed between 50 and 60, while
    // the text limit is exactly 255.
    const Case cases[] = {
        {"name of 50", 50, 10, true},
        {"name of 60", 60, 10, false},
        {"text of 255", 5, 255, true},
        {"text of 256", 5, 256, false},
    };
    for (const Case& c : cases) {
        PlyPageList list;
        setPageCount(list, 1);
        // Hebrew letters take two bytes each in UTF-8, so the limits are shown to count
        // characters: 255 of them are 510 bytes. SQLite's length() counts characters as well.
        list[1].nem = QString(c.nameLength, QChar(0x05D0));
        list[1].setLineCount(1);
        list[1].lins[1].txt = QString(c.textLength, QChar(0x05D1));
        QString error;
        EXPECT_EQ(SavePages(DbMain(), list, &error), c.saved) << c.what;
        if (c.saved) {
            EXPECT_EQ(value("SELECT nem FROM TBplys").toString(), list[1].nem) << c.what;
            EXPECT_EQ(value("SELECT length(txt) FROM TBlins").toInt(), c.textLength) << c.what;
        } else {
            EXPECT_FALSE(error.isEmpty()) << c.what;
            EXPECT_EQ(rows("TBplys"), 1) << c.what;
            // After the second case the stored name still has the 50 letters of the first, and
            // after the fourth the 5 of the third.
            EXPECT_NE(value("SELECT length(nem) FROM TBplys").toInt(), 60) << c.what;
        }
    }
}

TEST_F(DisplayTest, AMovedPageDiffersFromTheStoredOne) {
    for (int i = 1; i <= 3; ++i)
        addPage(i, QString::number(i), 5, 1);
    PlyPageList list, stored;
    ASSERT_TRUE(LoadPages(DbMain(), list));
    ASSERT_TRUE(LoadPages(DbMain(), stored));
    EXPECT_FALSE(PagesDiffer(list, stored));
    // Pages are compared slot by slot, so the same pages in another order count as a change.
    std::swap(list[2], list[3]);
    EXPECT_TRUE(PagesDiffer(list, stored));
    // Swapped back, so that the next difference can come only from the line's text.
    std::swap(list[2], list[3]);
    list[3].lins[1].txt += "x";
    EXPECT_TRUE(PagesDiffer(list, stored));
    list[3].lins[1].txt.chop(1);
    // Each page has one line, so text in slot 5 is ignored by the comparison.
    list[3].lins[5].txt = "beyond the count";
    EXPECT_FALSE(PagesDiffer(list, stored));
}

TEST(DisplayPictures, StoredNamesLoseTheirFolderParts) {
    struct Case {
        const char* stored;
        const char* bare;
    };
    // Both slash and backslash end a folder part, whatever the platform, and a name of only dots
    // leaves nothing.
    const Case cases[] = {
        {"logo.jpg", "logo.jpg"},
        {"..\\..\\Tovel.dat", "Tovel.dat"},
        {"../../etc/passwd", "passwd"},
        {"C:\\pics\\a b.gif", "a b.gif"},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarePictureName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.bare))
            << c.stored;
    tovel::setProgramFolder("/tmp/prog");
    EXPECT_EQ(PicturePath("..\\x.jpg"), "/tmp/prog/x.jpg");
    // An empty name gives an empty path, not the program folder itself.
    EXPECT_EQ(PicturePath(""), QString());
}
