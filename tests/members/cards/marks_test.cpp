// The selection flag: cleared and set in one transaction, so that a failure
// keeps the earlier choice and two stations printing at once never leave a
// mix of their choices. The second station is this test program run again
// (support/stations.h).
#include "cardfixture.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "support/stations.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>

using namespace cardtest;
using namespace tovel::members;

namespace {

const char* const kFolderVariable = "TOVEL_CARDS_OTHER_STATION";
constexpr int kRounds = 60;

QVector<long long> sorted(QVector<long long> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The other station chooses members 2 and 4 again and again. Runs only as
// the child of the test below.
TEST(OtherCardStation, ChoosesTwoAndFour) {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    ASSERT_TRUE(tovel::OpenDataFiles(folder));
    int done = 0;
    for (int i = 0; i < kRounds; ++i) {
        QString error;
        if (SetMarks(DbMain(), {2, 4}, &error)) ++done;
    }
    std::printf("DONE:%d\n", done);
    std::fflush(stdout);
    tovel::CloseDataFiles();
}

class Marks : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        for (int id = 1; id <= 5; ++id)
            member(id, QString("משפחה %1").arg(id), "פרטי", true, "חבר");
    }
};

TEST_F(Marks, AFailedChoiceKeepsTheEarlierOne) {
    mark({2});
    Exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF mark ON TBmitpall "
         "WHEN NEW.ID = 3 AND NEW.mark = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QString error;
    EXPECT_FALSE(SetMarks(DbMain(), {1, 3}, &error));
    EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    EXPECT_EQ(MarkedMembers(DbMain()), QVector<long long>{2});
    Exec("DROP TRIGGER temp.refuse");
    EXPECT_TRUE(SetMarks(DbMain(), {1, 3}, &error));
    EXPECT_EQ(sorted(MarkedMembers(DbMain())), (QVector<long long>{1, 3}));
    // A Null mark counts as not marked and is cleared like the others.
    Exec("UPDATE TBmitpall SET mark = NULL WHERE ID = 5");
    EXPECT_EQ(CountMarked(DbMain()), 2);
}

// A page reads the member at its place of the print order; a change of the
// marks, of a name or of a member's fields between two pages shows on the
// next one, whether this station or another one made it.
TEST_F(Marks, TheMemberAtAPlaceFollowsEveryChange) {
    mark({1, 2, 3});
    auto at = [](int place) { return RowId(MarkedMemberAt(DbMain(), place)); };
    EXPECT_EQ(at(0), 1);
    EXPECT_EQ(at(2), 3);
    EXPECT_EQ(at(3), 0);
    EXPECT_EQ(at(-1), 0);
    Exec("UPDATE TBmitpall SET family = 'משפחה 9' WHERE ID = 1");
    EXPECT_EQ(at(0), 2);
    EXPECT_EQ(at(2), 1);
    mark({3, 5});
    EXPECT_EQ(at(0), 3);
    EXPECT_EQ(at(1), 5);
    EXPECT_EQ(at(2), 0);
    Exec("UPDATE TBmitpall SET address = 'הגפן 3' WHERE ID = 5");
    EXPECT_EQ(FieldText(MarkedMemberAt(DbMain(), 1), "address"), QString("הגפן 3"));
    {
        tovel::ScopedDb other(DbMain().databaseName());
        ASSERT_TRUE(other.isOpen());
        QSqlQuery q(other.db());
        ASSERT_TRUE(q.exec("UPDATE TBmitpall SET mark = 1 WHERE ID = 4"));
    }
    EXPECT_EQ(at(1), 4);
    EXPECT_EQ(at(2), 5);
}

// What a page read inside a transaction that is then rolled back is not
// kept: the count and the order read afterwards are those of the file.
TEST_F(Marks, ARolledBackChangeIsNotKept) {
    mark({1, 2});
    EXPECT_EQ(CountMarked(DbMain()), 2);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 0)), 1);
    Exec("BEGIN");
    Exec("UPDATE TBmitpall SET mark = 1 WHERE ID = 3");
    Exec("UPDATE TBmitpall SET family = 'משפחה 9' WHERE ID = 1");
    EXPECT_EQ(CountMarked(DbMain()), 3);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 0)), 2);
    Exec("ROLLBACK");
    EXPECT_EQ(CountMarked(DbMain()), 2);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 0)), 1);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 1)), 2);
}

TEST_F(Marks, TwoStationsPrintingAtOnceLeaveOneChoice) {
    const auto other = testsupport::StartStation(
        QStringLiteral("OtherCardStation.ChoosesTwoAndFour"), kFolderVariable,
        QFileInfo(DbMain().databaseName()).absolutePath(), QProcess::SeparateChannels);
    ASSERT_TRUE(other->waitForStarted(30000));
    const QVector<long long> mine = {1, 3}, theirs = {2, 4};
    int seenMine = 0, seenTheirs = 0;
    for (int i = 0; i < kRounds; ++i) {
        QString error;
        ASSERT_TRUE(SetMarks(DbMain(), mine, &error)) << error.toStdString();
        // Whatever this station reads is one station's whole choice.
        const QVector<long long> now = sorted(MarkedMembers(DbMain()));
        if (now == mine)
            ++seenMine;
        else if (now == theirs)
            ++seenTheirs;
        else
            ADD_FAILURE() << "a mix of two choices, round " << i;
    }
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(other->readAllStandardOutput())
                    .contains(QString("DONE:%1").arg(kRounds)));
    const QVector<long long> last = sorted(MarkedMembers(DbMain()));
    EXPECT_TRUE(last == mine || last == theirs);
    EXPECT_EQ(seenMine + seenTheirs, kRounds);
}
