// Two processes issuing receipts on one data file at the same moment.
#include "fixture.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "finance/receipts.h"
#include "support/stations.h"

#include <QSet>
#include <QSqlQuery>

using namespace tovel::finance;
using namespace financetest;

namespace {

// Unset in an ordinary test run, so the worker test skips itself; run() passes this name along
// with the tasks so that the children find their work in it.
const char* const kWorkerVariable = "TOVEL_RECEIPT_WORKER";

// The child side: issues the receipts of lines first..last, one at a time.
TEST(ReceiptWorker, IssueLines) {
    const QString spec = qEnvironmentVariable(kWorkerVariable);
    if (spec.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoStations";
    const QStringList parts = spec.split(u'|');
    ASSERT_EQ(parts.size(), 4);
    const QString file = parts[0], go = parts[3];
    const long long first = parts[1].toLongLong(), last = parts[2].toLongLong();
    // The wait comes before the open, so opening the data file falls within the stretch where both
    // workers are running.
    testsupport::WaitForGo(go);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, file, &error)) << error.toStdString();
    for (long long line = first; line <= last; ++line) {
        const ReceiptOutcome out = ReceiptMoneyLine(line, 1, false);
        // NotReceiptable is accepted because, when both workers are given the same lines, the
        // other one may have receipted this line first. Another result fails the child and,
        // through it, the parent test.
        ASSERT_TRUE(out.result == ReceiptResult::Issued ||
                    out.result == ReceiptResult::NotReceiptable)
            << out.error.toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

class TwoStations : public FinanceFixture {
protected:
    static constexpr int kLines = 80;

    // Stores 160 payments, enough for two workers to have 80 lines each without overlap. The file
    // name is taken here because the tests close the connection before they start the workers and
    // need the name to open it again.
    void SetUp() override {
        FinanceFixture::SetUp();
        AddMember(1, "כהן", "משה");
        // Line n pays n shekels, so a receipt shows which line it belongs to.
        for (int n = 1; n <= 2 * kLines; ++n)
            Insert("TBteromot", {{"ID", n},
                                 {"IDחבר", 1},
                                 {"סכום", n},
                                 {"שולם", true},
                                 {"באמצעות", "מזומן"},
                                 {"הופק", false},
                                 {"type", 1}});
        file_ = DbMain().databaseName();
    }

    // Runs two workers over the two ranges and waits for both.
    void run(std::pair<int, int> a, std::pair<int, int> b) {
        // Both tasks name the same go file, which is what lets the two workers start together.
        const QString go = folder_.file("go");
        QStringList tasks;
        for (const auto& [first, last] : {a, b})
            tasks << QStringLiteral("%1|%2|%3|%4").arg(file_).arg(first).arg(last).arg(go);
        testsupport::ExpectStationsSucceed(testsupport::StartStationsTogether(
            QStringLiteral("ReceiptWorker.IssueLines"), kWorkerVariable, tasks, go));
    }

    // Every receipt number once, and each receipted line pointing at the
    // receipt of its own amount.
    void expectOneReceiptPerLine(int lines) {
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("SELECT ID, סכום FROM TBkabalot"));
        QSet<long long> numbers;
        int rows = 0;
        while (q.next()) {
            // Rows are counted apart from the set of numbers: if two of 160 receipts had the same
            // number, rows would be 160 but the set would hold 159.
            numbers.insert(q.value(0).toLongLong());
            ++rows;
        }
        EXPECT_EQ(rows, lines);
        EXPECT_EQ(numbers.size(), lines); // no number twice
        for (long long k = 1; k <= lines; ++k)
            EXPECT_TRUE(numbers.contains(k)) << k;
        // The left join keeps a line that has no receipt in the result, so it is reported by its
        // number below instead of dropping out unseen.
        ASSERT_TRUE(q.exec("SELECT t.ID, t.מספר_קבלה, k.סכום FROM TBteromot t LEFT JOIN "
                           "TBkabalot k ON k.ID = t.מספר_קבלה WHERE t.ID <= " +
                           QString::number(lines)));
        QSet<long long> used;
        while (q.next()) {
            EXPECT_FALSE(q.value(1).isNull()) << "line " << q.value(0).toLongLong();
            EXPECT_EQ(q.value(2).toLongLong(), q.value(0).toLongLong()) << "line receipt mixed up";
            used.insert(q.value(1).toLongLong());
        }
        EXPECT_EQ(used.size(), lines);
    }

    QString file_;
};

TEST_F(TwoStations, EachIssuesItsOwnLines) {
    // The parent lets go of the data file before the children work on it, and opens it again
    // afterwards because the checks read through DbMain().
    tovel::CloseDataFiles();
    run({1, kLines}, {kLines + 1, 2 * kLines});
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, file_, &error));
    expectOneReceiptPerLine(2 * kLines);
}

TEST_F(TwoStations, BothOnTheSameLinesGiveOneReceiptEach) {
    tovel::CloseDataFiles();
    run({1, kLines}, {1, kLines});
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, file_, &error));
    expectOneReceiptPerLine(kLines);
}

} // namespace
