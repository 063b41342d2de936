// A money line whose receipt another station issued while this station's
// window showed it: the save stores only what a receipted line may change,
// and the user is told which of his changes were not stored and why. The
// other station is this test program run again.
#include "fixture.h"
#include "window.h"

#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "finance/frmtrumotd.h"
#include "finance/receipts.h"
#include "support/stations.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace financetest;
using tovel::finance::FrmTrumotD;

namespace {

const char* const kReceiptVariable = "TOVEL_RECEIPT_MEANWHILE_STATION";

} // namespace

// The other station issues the receipt of a line (FOLDER|line) and ends.
TEST(ReceiptMeanwhileStation, IssuesTheReceipt) {
    const QStringList task = qEnvironmentVariable(kReceiptVariable).split(u'|');
    if (task.size() != 2) GTEST_SKIP() << "runs as the other station only";
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(task[0], &error)) << error.toStdString();
    const tovel::finance::ReceiptOutcome r = tovel::finance::ReceiptMoneyLine(task[1].toLongLong());
    EXPECT_EQ(r.result, tovel::finance::ReceiptResult::Issued) << r.error.toStdString();
    tovel::CloseDataFiles();
}

class ReceiptMeanwhile : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        AddMember(1, "כהן", "משה");
        Insert("TBteromot", {{"ID", 3},
                             {"IDחבר", 1},
                             {"סכום", 1234.5},
                             {"סיבה", "עליה,נח"},
                             {"שולם", true},
                             {"באמצעות", "מזומן"},
                             {"אסמכתא", "77123"},
                             {"תאריך_התחייבות", "2024-02-01"},
                             {"תאריך_תשלום", "2024-02-05"},
                             {"תאריך_פרעון", "2024-02-05"},
                             {"הופק", false},
                             {"בנק", false},
                             {"type", 1}});
    }
    // The money line window on a line, as the hub opens it; then the other
    // station issues the line's receipt.
    void openLineThenReceiptIt(long long line = 3) {
        openLine(line);
        issueAtTheOtherStation(line);
    }
    void openLine(long long line) {
        hub_.action = line;
        window_ = std::make_unique<FrmTrumotD>(&hub_);
        window_->prmter = 1;
        window_->Form_Load();
        ASSERT_TRUE(Activate(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        FinanceFixture::TearDown();
    }
    HubDouble hub_;
    std::unique_ptr<FrmTrumotD> window_;
    void issueAtTheOtherStation(long long line) {
        const auto station = testsupport::StartStation(
            "ReceiptMeanwhileStation.IssuesTheReceipt", kReceiptVariable,
            QFileInfo(DbMain().databaseName()).path() + u'|' + QString::number(line));
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitCode(), 0);
    }
};

// The amount and the reference typed here are not stored, and the box says
// so by their names; the bank flag, which a receipted line may change, is
// stored. The window then shows the line as its receipt has it.
TEST_F(ReceiptMeanwhile, ChangesTheReceiptKeepsOutAreSaid) {
    openLineThenReceiptIt();
    FrmTrumotD& w = *window_;
    Boxes boxes(vb::vbYes);
    TypeInto(&w, "סכום", "500");
    TypeInto(&w, "אסמכתא_תרומות", "999");
    Press(&w, "בנק_תרומות");
    Press(&w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(Value("SELECT סכום FROM TBteromot WHERE ID = 3").toDouble(), 1234.5);
    EXPECT_EQ(Value("SELECT אסמכתא FROM TBteromot WHERE ID = 3").toString(), "77123");
    EXPECT_EQ(Value("SELECT בנק FROM TBteromot WHERE ID = 3").toInt(), 1);
    QString told;
    for (const QString& p : boxes.prompts())
        if (p.contains(QStringLiteral("הופקה בינתיים בעמדה אחרת"))) told = p;
    ASSERT_FALSE(told.isEmpty()) << boxes.prompts().join('|').toStdString();
    // Only the fields typed into, by their names: nothing the user left as
    // it was, nor the bank flag, which was stored.
    EXPECT_EQ(told.mid(told.lastIndexOf(QStringLiteral(": ")) + 2).split(QStringLiteral(", ")),
              (QStringList{QStringLiteral("סכום"), QStringLiteral("אסמכתא")}))
        << told.toStdString();
    EXPECT_TRUE(Edit(&w, "סכום")->text().contains(QStringLiteral("1,234.50")))
        << Edit(&w, "סכום")->text().toStdString();
}

// A change the receipt keeps out of nothing (the bank flag alone) is stored
// and nothing more is said.
TEST_F(ReceiptMeanwhile, ABankChangeAloneIsStoredWithoutAWord) {
    openLineThenReceiptIt();
    FrmTrumotD& w = *window_;
    Boxes boxes(vb::vbYes);
    Press(&w, "בנק_תרומות");
    Press(&w, "שמור_תרומת_מתפלל");
    EXPECT_EQ(Value("SELECT בנק FROM TBteromot WHERE ID = 3").toInt(), 1);
    EXPECT_FALSE(boxes.said(QStringLiteral("הופקה בינתיים בעמדה אחרת")))
        << boxes.prompts().join('|').toStdString();
}

// A cash payment stored without a value date, which the save fills in with
// today: the user changes the amount alone, the other station issues the
// receipt meanwhile, and the word names the amount alone.
TEST_F(ReceiptMeanwhile, TheWordNamesOnlyWhatTheUserChanged) {
    Insert("TBteromot", {{"ID", 5},
                         {"IDחבר", 1},
                         {"סכום", 40.0},
                         {"שולם", true},
                         {"באמצעות", "מזומן"},
                         {"תאריך_התחייבות", "2024-02-01"},
                         {"תאריך_תשלום", "2024-02-05"},
                         {"הופק", false},
                         {"type", 1}});
    openLineThenReceiptIt(5);
    FrmTrumotD& w = *window_;
    Boxes boxes(vb::vbYes);
    TypeInto(&w, "סכום", "500");
    Press(&w, "שמור_תרומת_מתפלל");
    QString told;
    for (const QString& p : boxes.prompts())
        if (p.contains(QStringLiteral("הופקה בינתיים בעמדה אחרת"))) told = p;
    ASSERT_FALSE(told.isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(told.mid(told.lastIndexOf(QStringLiteral(": ")) + 2), QStringLiteral("סכום"))
        << told.toStdString();
    EXPECT_EQ(Value("SELECT סכום FROM TBteromot WHERE ID = 5").toDouble(), 40.0);
}

// The other station issues the line's receipt before the user ticks the
// receipt box, or while the question whether to issue it is up: no second
// receipt, the box says why with the receipt's number, and the window shows
// the line with its receipt.
TEST_F(ReceiptMeanwhile, AReceiptIssuedMeanwhileIsSaidAndShown) {
    for (const bool whileAsked : {false, true}) {
        SCOPED_TRACE(whileAsked ? "while asked" : "before the tick");
        Exec("DELETE FROM TBkabalot");
        Exec("UPDATE TBteromot SET הופק = 0, מספר_קבלה = NULL WHERE ID = 3");
        openLine(3);
        FrmTrumotD& w = *window_;
        ASSERT_TRUE(Button(&w, "הופק_תרומות")->isEnabled());
        if (!whileAsked) issueAtTheOtherStation(3);
        Boxes boxes(vb::vbYes);
        boxes.whenAsked = [&](const tovel::MsgBoxCall& c) {
            if (whileAsked && c.prompt.startsWith(QStringLiteral("אשר הפקת קבלה")))
                issueAtTheOtherStation(3);
        };
        Press(&w, "הופק_תרומות");
        const QString receipt = Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 3").toString();
        ASSERT_FALSE(receipt.isEmpty());
        EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 1);
        EXPECT_TRUE(
            boxes.said(QStringLiteral("לשורה 3 הופקה בינתיים בעמדה אחרת קבלה מספר ") + receipt))
            << boxes.prompts().join('|').toStdString();
        EXPECT_TRUE(Button(&w, "הופק_תרומות")->isChecked());
        EXPECT_FALSE(Button(&w, "הופק_תרומות")->isEnabled());
        EXPECT_EQ(Shown(&w, "מספר_קבלה_תרומות"), receipt);
        window_.reset();
    }
}
