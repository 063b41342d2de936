// A money line whose receipt another station issued while this station's
// window showed it: the save stores only what a receipted line may change,
// and the user is told which of his changes were not stored and why. The
// other station is this test program run again.
#include "fixture.h"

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

// The other station issues the receipt of line 3 and ends.
TEST(ReceiptMeanwhileStation, IssuesTheReceipt) {
    const QString folder = qEnvironmentVariable(kReceiptVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder, &error)) << error.toStdString();
    const tovel::finance::ReceiptOutcome r = tovel::finance::ReceiptMoneyLine(3);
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
    // The money line window on line 3, as the hub opens it; then the other
    // station issues the line's receipt.
    void openLineThenReceiptIt() {
        hub_.action = 3;
        window_ = std::make_unique<FrmTrumotD>(&hub_);
        window_->prmter = 1;
        window_->Form_Load();
        ASSERT_TRUE(Activate(window_.get()));
        issueAtTheOtherStation();
    }
    void TearDown() override {
        window_.reset();
        FinanceFixture::TearDown();
    }
    HubDouble hub_;
    std::unique_ptr<FrmTrumotD> window_;
    void issueAtTheOtherStation() {
        const auto station =
            testsupport::StartStation("ReceiptMeanwhileStation.IssuesTheReceipt", kReceiptVariable,
                                      QFileInfo(DbMain().databaseName()).path());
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
