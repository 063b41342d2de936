// The hub's long runs as their windows show them: the receipts run and the
// fee run write in batches of their own length whatever the progress window
// shows.
#include "hub.h"
#include "receiptreport.h"

#include "app/frmtovel.h"
#include "platform/runprogress.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/otherstation.h"
#include "support/press.h"
#include "support/runprogresswatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <optional>

using namespace hubtest;

namespace {

// The line of the run whose progress window is up now.
QString RunShown() {
    QWidget* w = testsupport::RunProgressWatch::Shown();
    const auto* what = w ? w->findChild<QLabel*>(QStringLiteral("runProgressWhat")) : nullptr;
    return what ? what->text() : QString();
}

constexpr int kItems = 200;

class RunBatches : public Hub {
protected:
    void TearDown() override {
        tovel::setRunProgressDelay(delay_);
        tovel::setRunTurnWatch({});
        Hub::TearDown();
    }
    int delay_ = tovel::RunProgressDelay();
};

struct LongRun {
    const char* name;
    const char* line; // the run's line in its progress window
    bool fees;        // the fee run, else the receipts run
};

void PrintTo(const LongRun& c, std::ostream* os) {
    *os << c.name;
}

class WindowUpFromTheFirstItem : public RunBatches,
                                 public ::testing::WithParamInterface<LongRun> {};

// Another program replaces the data file (moves it aside and puts a copy in
// its place) while the receipts run goes, between its second and third
// batches; the main window's watch meets it at its next tick and tells its
// user. The run stops at its next batch: its two receipts stay in the file
// set aside, which nothing writes after the replacement, and the file now in
// place gets nothing, no journal either. The run says so and prints
// nothing, and the main window then closes.
TEST_F(RunBatches, AFileReplacedBetweenBatchesIsWrittenNoMoreAndTheStationCloses) {
    AddMember(1, "כהן", "משה");
    for (int i = 1; i <= 6; ++i)
        Line(i, 1, i, true, "2024-01-01");
    open();
    tovel::FrmTovel main;
    main.show();
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
    const QString dat = DbMain().databaseName();
    const QString aside = dat + QStringLiteral(".aside");
    ReceiptReportStandIn report;
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    const QString replaced = QStringLiteral("קובץ הנתונים הוחלף");
    QByteArray asideThen;
    {
        testsupport::RunProgressWatch watch({}, [&](const QString& count) {
            if (count != "2 מתוך 6" || !asideThen.isEmpty()) return;
            ASSERT_TRUE(QFile::rename(dat, aside));
            ASSERT_TRUE(QFile::copy(aside, dat));
            asideThen = testsupport::FileBytes(aside);
            // The main window's watch ticks every 3 seconds.
            QElapsedTimer waited;
            waited.start();
            while (!boxes.said(replaced) && waited.elapsed() < 10000)
                QTest::qWait(50);
        });
        Press(hub_.get(), "הפק_קבלות");
    }
    QTest::qWait(100);
    const QStringList said = boxes.prompts();
    ASSERT_EQ(said.size(), 3) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[1].startsWith(replaced)) << said[1].toStdString();
    EXPECT_TRUE(said[2].startsWith("הופקו בהצלחה 2 קבלות")) << said[2].toStdString();
    EXPECT_TRUE(said[2].contains("הפעולה נעצרה כאן: מה ששמרה עד עכשיו נשאר בקובץ שהוחלף."))
        << said[2].toStdString();
    EXPECT_TRUE(report.runs.isEmpty());
    EXPECT_FALSE(main.isVisible()) << "the main window stayed open on the file replaced";
    EXPECT_TRUE(testsupport::FileBytes(aside) == asideThen) << "a write after the replacement";
    EXPECT_FALSE(QFile::exists(dat + "-journal"));
    {
        dbtest::Conn old(aside);
        EXPECT_EQ(dbtest::One(old.db(), "SELECT count(*) FROM TBkabalot"), "2");
        EXPECT_EQ(dbtest::One(old.db(), "SELECT count(*) FROM TBteromot WHERE הופק <> 0"), "2");
    }
    dbtest::Conn now(dat);
    EXPECT_EQ(dbtest::One(now.db(), "SELECT count(*) FROM TBkabalot"), "2");
}

// The run's window is up from its first item (as after a second of a long
// run) and shows its count: the run's turns between batches are few (none
// where it all fits in one batch), not one for each of its 200 items, and
// every item is written.
TEST_P(WindowUpFromTheFirstItem, TheRunStillWritesInBatchesOfItsOwnLength) {
    const LongRun& c = GetParam();
    if (c.fees) {
        Insert("TBtarifdemihaver", {{"ID", 2}, {"שם", "מלא"}, {"מחיר", "100"}});
        for (long long m = 1; m <= kItems; ++m)
            AddMember(m, QString("משפחה%1").arg(m), "פלוני");
        Exec("UPDATE TBmitpall SET tariff = 2");
    } else {
        AddMember(1, "כהן", "משה");
        for (int i = 1; i <= kItems; ++i)
            Line(i, 1, i, true, "2024-01-01");
    }
    open();
    ReceiptReportStandIn report;
    tovel::setRunProgressDelay(0);
    int turns = 0;
    const QString line = QString::fromUtf8(c.line);
    tovel::setRunTurnWatch([&] {
        if (RunShown() == line) ++turns;
    });
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    if (c.fees) {
        WhenModal window([](QWidget* w) {
            Press(w, "Act(0)");
            Press(w, "Action");
        });
        testsupport::Press(Button(hub_.get(), "Demy_Hver"));
        EXPECT_EQ(window.seen, "FrmDmyHaver");
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE type = 2").toInt(), kItems);
    } else {
        Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
        Press(hub_.get(), "הפק_קבלות");
        EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), kItems);
    }
    tovel::setRunTurnWatch({});
    // 200 items take well under a second: a batch or two.
    EXPECT_LE(turns, 10) << "a batch for each item";
}

INSTANTIATE_TEST_SUITE_P(LongRuns, WindowUpFromTheFirstItem,
                         ::testing::Values(LongRun{"receipts", "הפקת קבלות", false},
                                           LongRun{"fees", "חיוב דמי חבר", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MeanwhileCase {
    const char* name;
    bool duringTheRun; // else while the question is up
};

void PrintTo(const MeanwhileCase& c, std::ostream* os) {
    *os << c.name;
}

class FeeRunAsCounted : public RunBatches, public ::testing::WithParamInterface<MeanwhileCase> {};

// The fee run's question counts four members to charge (five of the tariff,
// member 3 paid); another station adds member 6 with the tariff while the
// question is up, or as the run comes to its second member. The run charges
// the four its question counted, leaves member 6 as he is, and says so.
TEST_P(FeeRunAsCounted, ChargesTheMembersItsQuestionCountedAndSaysWhoWasAddedMeanwhile) {
    const MeanwhileCase& c = GetParam();
    FiveMembersMember3Paid();
    open();
    const QString add = QStringLiteral("INSERT INTO TBmitpall (ID, family, privt, status, tariff) "
                                       "VALUES (6, 'משפחה6', 'פלוני', 'חבר', 2)");
    QString saved = QStringLiteral("not saved");
    auto save = [&] {
        if (saved == "not saved")
            saved = testsupport::SaveAtOtherStation(DbMain().databaseName(), add);
    };
    Boxes boxes(vb::vbYes);
    std::optional<testsupport::RunProgressWatch> watch;
    if (c.duringTheRun)
        watch.emplace(QString(), [&](const QString& count) {
            if (count == "2 מתוך 5" && RunShown() == "חיוב דמי חבר") save();
        });
    else
        boxes.whenAsked = [&](const tovel::MsgBoxCall& call) {
            if (call.prompt.contains("חברים שיחויבו")) save();
        };
    {
        WhenModal window([](QWidget* w) {
            Press(w, "Act(0)");
            Press(w, "Action");
        });
        testsupport::Press(Button(hub_.get(), "Demy_Hver"));
        EXPECT_EQ(window.seen, "FrmDmyHaver");
    }
    watch.reset();
    EXPECT_EQ(saved, QString());
    const QStringList said = boxes.prompts();
    ASSERT_EQ(said.size(), 2) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].endsWith("חברים שיחויבו: 4")) << said[0].toStdString();
    EXPECT_EQ(said[1], "דמי חבר לשנת תשפד\r\nחברים שחויבו: 4\r\nחברים שכבר חויבו לשנה זו ולא "
                       "חויבו שוב: 1\r\nחברים שנוספו או שונו בתחנה אחרת אחרי הספירה, ולא שונה "
                       "להם דבר: 1");
    EXPECT_EQ(Value("SELECT group_concat(IDחבר) FROM (SELECT IDחבר FROM TBteromot WHERE type = 2 "
                    "ORDER BY IDחבר)")
                  .toString(),
              "1,2,3,4,5");
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall WHERE ID = 6").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(OtherStation, FeeRunAsCounted,
                         ::testing::Values(MeanwhileCase{"while_the_question_is_up", false},
                                           MeanwhileCase{"during_the_run", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
