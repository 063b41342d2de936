/*
 * Checks the stored place and clock setting through Getמקום_שעון, whose argument picks the value:
 * 0 the clock flag, 1 the place's index, 2 that place's offset. The fixture opens the data files
 * in its own folder before a test and closes them after it. Offset rows are also read straight
 * from TBmekomot, to see what a request wrote.
 */
#include "db/newdb.h"
#include "db/placeclock.h"

#include "common/dbmain.h"
#include "support/tempfolder.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

class PlaceClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        // A fatal failure here skips the test body, though TearDown still runs.
        ASSERT_TRUE(OpenDataFiles(folder_.path(), &error)) << error.toStdString();
    }
    void TearDown() override { CloseDataFiles(); }
    static QStringList placeRows() {
        QStringList rows;
        QSqlQuery q(DbMain());
        // ID holds the display name, so a row reads as name=offset.
        EXPECT_TRUE(q.exec("SELECT ID, קיץ FROM TBmekomot ORDER BY rowid"));
        while (q.next())
            rows << q.value(0).toString() + "=" + q.value(1).toString();
        return rows;
    }
    TempFolder folder_;
};

} // namespace

TEST_F(PlaceClockTest, AFreshFileAnswersWinterFirstPlaceAndAddsItsOffsetRow) {
    const QString first = PlaceDisplayName(0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith(")"));
    EXPECT_EQ(Getמקום_שעון(0).toInt(), 0);
    EXPECT_EQ(Getמקום_שעון(1).toInt(), 0);
    // Requests 0 and 1 must add no row; request 2 does.
    EXPECT_TRUE(placeRows().isEmpty());
    EXPECT_EQ(Getמקום_שעון(2).toInt(), 1);
    EXPECT_EQ(placeRows(), QStringList{first + "=1"});
    EXPECT_EQ(Getמקום_שעון(2).toInt(), 1);
    EXPECT_EQ(placeRows().size(), 1); // not added twice
}

TEST_F(PlaceClockTest, StoredPlaceClockAndOffsetAreHandedBack) {
    ASSERT_TRUE(putמקום_שעון(12, 1));
    EXPECT_EQ(Getמקום_שעון(0).toInt(), 1);
    EXPECT_EQ(Getמקום_שעון(1).toInt(), 12);
    ASSERT_TRUE(SetPlaceOffset(DbMain(), PlaceDisplayName(12), 3));
    EXPECT_EQ(Getמקום_שעון(2).toInt(), 3);
    // Another place keeps its own offset.
    ASSERT_TRUE(putמקום_שעון(13, 1));
    // Place 13 was given no offset, so 1 answers, not place 12's 3.
    EXPECT_EQ(Getמקום_שעון(2).toInt(), 1);
    EXPECT_EQ(placeRows().size(), 2);
}

TEST_F(PlaceClockTest, AnyOtherRequestHasNoValue) {
    for (int what : {-1, 3, 5})
        EXPECT_FALSE(Getמקום_שעון(what).isValid()) << what;
}

TEST_F(PlaceClockTest, WithoutASettingsRowTheDefaultsAnswer) {
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("DELETE FROM TBcontrol"));
    EXPECT_EQ(Getמקום_שעון(0).toInt(), 0);
    EXPECT_EQ(Getמקום_שעון(1).toInt(), 0);
    EXPECT_EQ(Getמקום_שעון(2).toInt(), 1);
}
