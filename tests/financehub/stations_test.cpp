// Issue runs in other processes on the same data file: two stations at once
// (one of them receipting line by line, as the money line window does), two
// hub windows whose users confirmed one run at the same moment, and a
// station killed in the middle of a run.
#include "hub.h"
#include "receiptreport.h"

#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "db/batchwrite.h"
#include "db/dbdef.h"
#include "db/keys.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/stationwait.h"
#include "db/transaction.h"
#include "finance/issuerun.h"
#include "finance/moneyline.h"
#include "finance/receiptlist.h"
#include "finance/receipts.h"
#include "support/press.h"
#include "support/stations.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTabBar>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <signal.h>

using namespace hubtest;
using namespace tovel::finance;

namespace {

const char* const kWorker = "TOVEL_HUB_WORKER";

// The child side. "run|file": one issue run. "single|file": each line by the
// single-receipt routine. "stop|file|n": an issue run stopped by its user
// after n lines, which tells the receipts it issued ("issued 97"; another
// station may issue some of the n between its batches). "stall|file|n": an
// issue run that reports after n lines and then waits on its input until it
// is killed; "stall|file|n|each": the same run with each receipt a batch of
// its own. "free|file|c|n": the
// receipt of line c cancelled (the line waits for a receipt again), line n,
// the last, deleted and a new paid line of 4000 stored, which takes its
// number, each through the routine the hub's windows use.
TEST(HubWorker, Work) {
    const QString spec = qEnvironmentVariable(kWorker);
    if (spec.isEmpty()) GTEST_SKIP() << "runs only as a child of the station tests";
    const QStringList parts = spec.split(u'|');
    ASSERT_GE(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[1], &error)) << error.toStdString();
    // Both children start when the parent says so.
    std::string go;
    std::getline(std::cin, go);
    if (parts[0] == "single") {
        QSqlQuery q(DbMain());
        QList<long long> lines;
        q.exec("SELECT ID FROM TBteromot ORDER BY ID DESC");
        while (q.next())
            lines << q.value(0).toLongLong();
        q.finish();
        for (const long long line : lines) {
            const ReceiptOutcome out = ReceiptMoneyLine(line, 1, false);
            ASSERT_TRUE(out.result == ReceiptResult::Issued ||
                        out.result == ReceiptResult::NotReceiptable)
                << out.error.toStdString();
        }
    } else if (parts[0] == "run") {
        const IssueRunResult r = IssueReceipts(1);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    } else if (parts[0] == "stop") {
        // A run its user stops after n receipts.
        const int after = parts.value(2).toInt();
        const IssueRunResult r = IssueReceipts(1, [after](int done, int) { return done < after; });
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.stopped);
        EXPECT_LE(r.receipts.size(), after);
        std::printf("issued %d\n", int(r.receipts.size()));
        std::fflush(stdout);
    } else if (parts[0] == "free") {
        QSqlQuery q(DbMain());
        const long long cancelled = parts.value(2).toLongLong();
        const long long last = parts.value(3).toLongLong();
        q.prepare("SELECT מספר_קבלה FROM TBteromot WHERE ID = ?");
        q.addBindValue(cancelled);
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.next());
        const long long receipt = q.value(0).toLongLong();
        q.finish();
        ASSERT_GT(receipt, 0);
        QString error;
        ASSERT_EQ(CancelReceipt(receipt, &error), CancelResult::Cancelled) << error.toStdString();
        const tovel::DeletedShownRow gone =
            tovel::DeleteShownRow(DbMain(), LoadMoneyLine(last), {});
        ASSERT_EQ(gone.result, tovel::DeleteResult::Deleted) << gone.error.toStdString();
        MoneyLineEntry line;
        line.member = 1;
        line.amount = 4000;
        line.reason = QStringLiteral("נדבה");
        line.pledgeDate = QStringLiteral("2024-03-10");
        line.paid = true;
        line.means = QStringLiteral("מזומן");
        line.kind = 1;
        line.newLine = true;
        const SaveOutcome stored = StoreMoneyLine(line);
        ASSERT_EQ(stored.result, SaveResult::Saved) << stored.error.toStdString();
        EXPECT_EQ(stored.id, last);
    } else if (parts[0] == "stall") {
        const int after = parts.value(2).toInt();
        if (parts.value(3) == "each") tovel::BatchWrite::setBatchLength(0);
        const tovel::RunTurn turn{[] { return true; }};
        IssueReceipts(
            1,
            [after](int done, int) {
                if (done != after) return true;
                std::printf("stalled\n");
                std::fflush(stdout);
                std::string never;
                std::getline(std::cin, never);
                return true;
            },
            {}, turn);
    }
    tovel::CloseDb(kDbMainConnection);
}

const char* const kHubWindow = "TOVEL_HUB_WINDOW";

// One line of a station's report: a message's text on one line.
void Tell(const char* what, const QString& text) {
    std::printf("%s %s\n", what, QString(text).replace("\r\n", " | ").toUtf8().constData());
    std::fflush(stdout);
}

// The child side of two hub windows on one data file: opens the hub on the
// folder named by the variable, presses "הפק קבלות " on its receipts page,
// answers its question with Yes once the parent says go, and tells every
// message it is shown.
TEST(HubWindowWorker, IssueByThePress) {
    const QString folder = qEnvironmentVariable(kHubWindow);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as a child of the station tests";
    tovel::setTodayOverride(tovel::CivilDate{2024, 3, 10});
    tovel::ClearLangTables();
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder, &error)) << error.toStdString();
    tovel::SetMoneyFrmt();
    tovel::setMsgBoxHandler([](const tovel::MsgBoxCall& c) {
        if (c.prompt.startsWith(QStringLiteral("אשר הפקת"))) {
            Tell("asked", c.prompt);
            std::string go;
            std::getline(std::cin, go);
            return int(vb::vbYes);
        }
        Tell("said", c.prompt);
        return int(vb::vbOK);
    });
    tovel::setInputBoxHandler(
        [](const tovel::InputBoxCall&) -> std::optional<QString> { return QStringLiteral("1"); });
    {
        tovel::finance::FrmMany hub(nullptr, [] {});
        hub.Form_Load();
        ASSERT_TRUE(Activate(&hub));
        Find<QTabBar>(&hub, "Tab1")->setCurrentIndex(2);
        testsupport::Press(Button(&hub, "הפק_קבלות"));
    }
    tovel::setMsgBoxHandler({});
    tovel::setInputBoxHandler({});
    tovel::CloseDataFiles();
    tovel::setTodayOverride(std::nullopt);
}

// The receipts a stopped station said it issued ("issued 97").
int IssuedBy(const QByteArray& said) {
    const qsizetype at = said.indexOf("issued ");
    return at < 0 ? -1 : said.mid(at + 7).split('\n').first().toInt();
}

// The number a station's box gave after `words`, -1 without them; 0 where
// the box names none (the run issued none, another station none).
int CountAfter(const QByteArray& said, const QByteArray& words) {
    const qsizetype at = said.indexOf(words);
    if (at < 0) return -1;
    QByteArray rest = said.mid(at + words.size()).trimmed();
    qsizetype end = 0;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
        ++end;
    return rest.left(end).toInt();
}

class Stations : public Hub {
protected:
    void lines(int n) {
        AddMember(1, "כהן", "משה");
        QSqlQuery q(DbMain());
        Exec("BEGIN");
        // Line n pays n: a receipt's amount tells its line.
        q.prepare("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, באמצעות, הופק, type) "
                  "VALUES (?, 1, ?, 'נדבה', 1, 'מזומן', 0, 1)");
        for (int i = 1; i <= n; ++i) {
            q.addBindValue(i);
            q.addBindValue(i);
            ASSERT_TRUE(q.exec());
        }
        Exec("COMMIT");
        file_ = DbMain().databaseName();
    }
    // n lines, and a station's issue run over them killed as it reports
    // after the lines `stall` names ("600", "4|each": see the child side).
    void killedMidRun(int n, const QString& stall) {
        Exec("DELETE FROM TBkabalot");
        Exec("DELETE FROM TBteromot");
        Exec("DELETE FROM TBmitpall");
        lines(n);
        const auto p = start("stall|" + file_ + "|" + stall);
        p->write("go\n");
        QByteArray said;
        while (!said.contains("stalled") && p->waitForReadyRead(60000))
            said += p->readAllStandardOutput();
        ASSERT_TRUE(said.contains("stalled"));
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
    }
    static std::unique_ptr<QProcess> start(const QString& spec) {
        auto p = testsupport::StartStation(QStringLiteral("HubWorker.Work"), kWorker, spec,
                                           QProcess::SeparateChannels);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    // Every marked line has a valid receipt of its amount, every valid
    // receipt belongs to exactly one marked line, a cancelled one to none,
    // and no number repeats.
    void expectPairs(int expectedReceipts, int cancelled = 0) {
        EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), expectedReceipts + cancelled);
        EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE coalesce(בוטל, 0) <> 0").toInt(),
                  cancelled);
        EXPECT_EQ(Value("SELECT count(*) FROM (SELECT ID FROM TBkabalot GROUP BY ID "
                        "HAVING count(*) > 1)")
                      .toInt(),
                  0);
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE coalesce(הופק, 0) <> 0").toInt(),
                  expectedReceipts);
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot t WHERE coalesce(t.הופק, 0) <> 0 AND NOT "
                        "EXISTS (SELECT 1 FROM TBkabalot k WHERE k.ID = t.מספר_קבלה AND k.סכום "
                        "= t.סכום AND coalesce(k.בוטל, 0) = 0)")
                      .toInt(),
                  0);
        EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot k WHERE (SELECT count(*) FROM TBteromot "
                        "t WHERE t.מספר_קבלה = k.ID) <> CASE WHEN coalesce(k.בוטל, 0) <> 0 THEN "
                        "0 ELSE 1 END")
                      .toInt(),
                  0);
    }
    // Two runs at once, stopped by their users after 100 and 50 lines: the
    // receipts they issued, each whole, numbered from 1 without a gap.
    int stopTwo() {
        const auto a = start("stop|" + file_ + "|100");
        const auto b = start("stop|" + file_ + "|50");
        for (QProcess* p : {a.get(), b.get()})
            p->write("go\n");
        int made = 0;
        for (QProcess* p : {a.get(), b.get()}) {
            EXPECT_TRUE(p->waitForFinished(60000));
            const QByteArray said = p->readAllStandardOutput();
            EXPECT_EQ(p->exitCode(), 0) << said.toStdString();
            EXPECT_GE(IssuedBy(said), 0) << said.toStdString();
            made += IssuedBy(said);
        }
        expectPairs(made);
        EXPECT_EQ(Value("SELECT min(ID) || '-' || max(ID) FROM TBkabalot").toString(),
                  QString("1-%1").arg(made));
        return made;
    }
    // A run and a station receipting line by line, started together, until
    // both end well.
    void runBesideOneByOne() {
        const auto run = start("run|" + file_);
        const auto single = start("single|" + file_);
        for (QProcess* p : {run.get(), single.get()})
            p->write("go\n");
        for (QProcess* p : {run.get(), single.get()}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        }
    }
    QString file_;
};

TEST_F(Stations, TwoAtOnceNeverShareANumberNorReceiptALineTwice) {
    constexpr int kLines = 300;
    lines(kLines);
    runBesideOneByOne();
    if (HasFatalFailure()) return;
    expectPairs(kLines);
    EXPECT_EQ(Value("SELECT min(ID) || '-' || max(ID) FROM TBkabalot").toString(),
              QString("1-%1").arg(kLines));
}

// Two users confirm a run of 600 receipts at the same moment: the stations
// take turns at the file between their batches, so one issues them all or
// both share them; each says what it issued and that the other station
// issued the rest, and every line has one receipt.
TEST_F(Stations, TwoWindowsConfirmingAtOnceEachSayWhatTheyDid) {
    constexpr int kLines = 600;
    lines(kLines);
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < 2; ++i) {
        stations.push_back(
            testsupport::StartStation(QStringLiteral("HubWindowWorker.IssueByThePress"), kHubWindow,
                                      folder_.path(), QProcess::SeparateChannels));
        ASSERT_TRUE(stations.back()->waitForStarted());
    }
    // Both stations have counted the lines and asked their users.
    QByteArray said[2];
    for (int i = 0; i < 2; ++i) {
        while (!said[i].contains("asked") && stations[i]->waitForReadyRead(60000))
            said[i] += stations[i]->readAllStandardOutput();
        ASSERT_TRUE(said[i].contains("asked אשר הפקת 600 קבלות!!!")) << said[i].toStdString();
    }
    for (const auto& p : stations)
        p->write("go\n");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(stations[i]->waitForFinished(120000));
        said[i] += stations[i]->readAllStandardOutput();
        EXPECT_EQ(stations[i]->exitCode(), 0) << said[i].toStdString();
    }
    expectPairs(kLines);
    int issued[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(said[i].toStdString());
        issued[i] = said[i].contains("said בתחנה זו לא הופקה אף קבלה. | ")
                        ? 0
                        : CountAfter(said[i], "said הופקו בהצלחה ");
        ASSERT_GE(issued[i], 0);
        const int elsewhere =
            std::max(0, CountAfter(said[i], "חשבונות שאושרו כאן ותחנה אחרת הפיקה להם בינתיים "
                                            "קבלות: "));
        EXPECT_EQ(issued[i] + elsewhere, kLines);
        EXPECT_FALSE(said[i].contains("שינתה או מחקה"));
    }
    EXPECT_EQ(issued[0] + issued[1], kLines);
}

// Two stations' runs stopped by their users at once, one after 100
// lines and one after 50, while a third receipts line by line: every
// receipt is whole, no number is given twice, and the next run receipts the
// rest after the highest. (Between their batches the two runs may take
// turns: a line one of them reached may have been receipted by the other.)
TEST_F(Stations, RunsStoppedAtTwoStationsKeepWholeReceiptsAndTheNumbersGoOn) {
    constexpr int kLines = 400;
    lines(kLines);
    Exec("UPDATE TBteromot SET שולם = 0 WHERE ID > 300"); // not yet receiptable
    const int made = stopTwo();
    EXPECT_GE(made, 100);
    EXPECT_LE(made, 150);
    // The lines paid meanwhile, one station receipting them one by one while
    // another runs.
    Exec("UPDATE TBteromot SET שולם = 1 WHERE ID > 300");
    runBesideOneByOne();
    if (HasFatalFailure()) return;
    expectPairs(kLines);
    EXPECT_EQ(Value("SELECT min(ID) || '-' || max(ID) FROM TBkabalot").toString(),
              QString("1-%1").arg(kLines));
}

// A number freed and given again between two stopped runs: after the runs
// of two stations stopped at 100 and 50 lines, a third station cancels
// the receipt of line 20, deletes the last line and stores a new one that
// takes its number, while the first station's run is stopped once more.
// The cancelled receipt keeps its number and belongs to no line, line 20
// and the new line are receipted afresh under numbers after the highest, and
// the next runs receipt the rest, no number given twice.
TEST_F(Stations, ANumberFreedAndGivenAgainBetweenStoppedRunsIsReceiptedAfresh) {
    constexpr int kLines = 400;
    lines(kLines);
    Exec("UPDATE TBteromot SET שולם = 0 WHERE ID > 300"); // not yet receiptable
    const int made = stopTwo();
    const long long firstOfTwenty =
        Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 20").toLongLong();
    ASSERT_GT(firstOfTwenty, 0);
    // The first station stops again after 30 lines while the third frees
    // and gives the numbers, in whichever order the file takes them.
    const auto again = start("stop|" + file_ + "|30");
    const auto freer = start("free|" + file_ + "|20|400");
    for (QProcess* p : {again.get(), freer.get()})
        p->write("go\n");
    QByteArray againSaid;
    for (QProcess* p : {again.get(), freer.get()}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray out = p->readAllStandardOutput();
        if (p == again.get()) againSaid = out;
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
    }
    const int issuedAgain = IssuedBy(againSaid);
    ASSERT_GE(issuedAgain, 0) << againSaid.toStdString();
    expectPairs(made + issuedAgain - 1, 1);
    EXPECT_EQ(Value("SELECT coalesce(בוטל, 0) <> 0 FROM TBkabalot WHERE ID = " +
                    QString::number(firstOfTwenty))
                  .toInt(),
              1);
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE ID = 400").toInt(), 1);
    EXPECT_EQ(Value("SELECT סכום FROM TBteromot WHERE ID = 400").toDouble(), 4000);
    // The lines paid meanwhile, one station receipting them one by one while
    // another runs.
    Exec("UPDATE TBteromot SET שולם = 1 WHERE ID > 300");
    runBesideOneByOne();
    if (HasFatalFailure()) return;
    expectPairs(kLines, 1);
    EXPECT_EQ(Value("SELECT min(ID) || '-' || max(ID) FROM TBkabalot").toString(),
              QString("1-%1").arg(kLines + 1));
    // Line 20 and the new line 400 hold receipts after the ones of the
    // first runs, the new line's of its own amount.
    EXPECT_GT(Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 20").toLongLong(), made);
    EXPECT_GT(Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 400").toLongLong(), made);
    EXPECT_EQ(Value("SELECT k.סכום FROM TBkabalot k JOIN TBteromot t ON t.מספר_קבלה = k.ID "
                    "WHERE t.ID = 400")
                  .toDouble(),
              4000);
}

// The run asked again after a stopped one, and while its question is up
// the other station cancels the receipt of line 1, deletes line 6, which
// the question counted, and stores a new line that takes number 6. The run
// receipts line 1 and the new line as lines it finds, and says that a line
// confirmed was deleted meanwhile: the new line 6 is not the one confirmed.
TEST_F(Stations, ALineReplacedWhileTheRunIsAskedIsToldAsDeletedAndTheNewOneReceipted) {
    lines(6);
    const auto stopped = start("stop|" + file_ + "|2");
    stopped->write("go\n");
    ASSERT_TRUE(stopped->waitForFinished(60000));
    EXPECT_EQ(stopped->exitCode(), 0) << stopped->readAllStandardOutput().toStdString();
    expectPairs(2);
    const auto station =
        testsupport::StartStation(QStringLiteral("HubWindowWorker.IssueByThePress"), kHubWindow,
                                  folder_.path(), QProcess::SeparateChannels);
    ASSERT_TRUE(station->waitForStarted());
    QByteArray said;
    while (!said.contains("asked") && station->waitForReadyRead(60000))
        said += station->readAllStandardOutput();
    ASSERT_TRUE(said.contains("asked אשר הפקת 4 קבלות!!!")) << said.toStdString();
    const auto freer = start("free|" + file_ + "|1|6");
    freer->write("go\n");
    ASSERT_TRUE(freer->waitForFinished(60000));
    EXPECT_EQ(freer->exitCode(), 0) << freer->readAllStandardOutput().toStdString();
    station->write("go\n");
    ASSERT_TRUE(station->waitForFinished(60000));
    said += station->readAllStandardOutput();
    EXPECT_EQ(station->exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("said הופקו בהצלחה 5 קבלות | חשבונות שאושרו כאן ותחנה אחרת "
                              "שינתה או מחקה בינתיים, ללא קבלה: 1\n"))
        << said.toStdString();
    expectPairs(6, 1);
    EXPECT_EQ(Value("SELECT k.סכום FROM TBkabalot k JOIN TBteromot t ON t.מספר_קבלה = k.ID "
                    "WHERE t.ID = 6")
                  .toDouble(),
              4000);
    EXPECT_EQ(Value("SELECT min(ID) || '-' || max(ID) FROM TBkabalot").toString(), "1-7");
}

// This station saves a member's record and adds a money line, again and
// again, while another station's run of 8,000 receipts goes, batch after
// batch: each save goes through within its wait (the run leaves the file
// free a moment after each batch), and the run's receipts stay whole.
TEST_F(Stations, SavesGoThroughBetweenTheBatchesOfAnotherStationsRun) {
    constexpr int kLines = 8000;
    lines(kLines);
    const auto p = start("run|" + file_);
    p->write("go\n");
    ASSERT_TRUE(p->waitForBytesWritten(10000));
    // The run has stored its first batch.
    while (Value("SELECT count(*) FROM TBkabalot").toInt() == 0 && p->state() == QProcess::Running)
        QThread::msleep(5);
    int duringTheRun = 0;
    for (int save = 1; p->state() == QProcess::Running && save <= 40; ++save) {
        SCOPED_TRACE(save);
        QString error;
        {
            tovel::Transaction t(DbMain());
            ASSERT_TRUE(t.isActive()) << t.error().toStdString();
            ASSERT_TRUE(tovel::RunSql(
                DbMain(),
                save % 2 ? QStringLiteral("UPDATE TBmitpall SET city = ? "
                                          "WHERE ID = 1")
                         : QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, "
                                          "סכום, סיבה, שולם, type) VALUES "
                                          "(?, 1, 5, 'נדבה', 0, 1)"),
                {save % 2 ? QVariant(QString::number(save)) : QVariant(100000 + save)}, &error))
                << error.toStdString();
            ASSERT_TRUE(t.commit(&error)) << error.toStdString();
        }
        if (Value("SELECT count(*) FROM TBkabalot").toInt() < kLines) ++duringTheRun;
    }
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    EXPECT_GE(duringTheRun, 3);
    expectPairs(kLines);
}

// A station killed in the middle of a run, while a receipt is under way:
// the receipts of the batches stored before stay, each with its line marked
// and no line marked without its receipt; the batch under way leaves
// nothing. Where each receipt is a batch of its own, the receipts before
// the one under way are all stored. The
// next run receipts the rest.
TEST_F(Stations, AStationKilledMidRunLeavesWholeReceiptsOnly) {
    constexpr int kLines = 1000;
    const struct {
        const char* name;
        const char* spec;
        int stored; // the receipts stored; -1: those of the batches before
    } cases[] = {
        {"batches of a quarter of a second", "", -1},
        {"a batch for each receipt", "|each", 599},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        killedMidRun(kLines, "600" + QString::fromUtf8(c.spec));
        if (HasFatalFailure()) return;
        // The killed batch's journal is rolled back at the next access.
        const int stored = Value("SELECT count(*) FROM TBkabalot").toInt();
        if (c.stored >= 0)
            EXPECT_EQ(stored, c.stored);
        else
            EXPECT_LT(stored, 600);
        expectPairs(stored);
        EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
        // The next run receipts every line left.
        const IssueRunResult r = IssueReceipts(1);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.receipts.size(), kLines - stored);
        expectPairs(kLines);
    }
}

// A station killed after its first batches, before its print: at the next
// run the receipts it stored, never printed, are offered for print, and on
// Yes they go to the print with the new receipts; on No the run prints its
// own alone.
TEST_F(Stations, ReceiptsStoredBeforeAKillAreOfferedForPrintAtTheNextRun) {
    constexpr int kLines = 10;
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        killedMidRun(kLines, "4|each");
        if (HasFatalFailure()) return;
        ASSERT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 3);
        open();
        Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
        ReceiptReportStandIn report;
        Boxes boxes(vb::vbYes);
        boxes.next(yes ? vb::vbYes : vb::vbNo);
        Inputs inputs;
        Press(hub_.get(), "הפק_קבלות");
        EXPECT_EQ(boxes.prompts(),
                  (QStringList{"קבלות שהופקו ולא הודפסו: 3 (מספרים 1-3).\r\nלהדפיס אותן עם "
                               "הקבלות החדשות?",
                               "אשר הפקת 7 קבלות!!!", "הופקו בהצלחה 7 קבלות"}));
        ASSERT_EQ(report.runs.size(), 1);
        QList<long long> queued;
        for (long long r = yes ? 1 : 4; r <= kLines; ++r)
            queued << r;
        EXPECT_EQ(report.runs[0].queued, queued);
        expectPairs(kLines);
        hub_.reset();
    }
}

} // namespace
