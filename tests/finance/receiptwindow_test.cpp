// The receipt of the shown line, issued by the user's click on the receipt
// box, and the report window it opens.
#include "window.h"

#include "db/newdb.h"
#include "db/shownrow.h"
#include "finance/moneyline.h"
#include "finance/receipts.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/otherstation.h"
#include "support/stations.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>

using namespace financetest;
using tovel::finance::FrmTrumotD;
using tovel::reports::report;

namespace {

// What the receipt report saw when the window opened it.
struct ReportRun {
    bool shown = false;
    QString key, title, from, to, pages;
    QList<long long> queued; // receipts whose הדפס is set, at drawing time
};

// Stands in for the receipt report: records the queued receipts, draws one
// page, and closes the report window as soon as it is shown.
class ReceiptReportStandIn {
public:
    ReceiptReportStandIn()
        : entry_({QStringLiteral("דוח_קבלות"),
                  1,
                  {},
                  [this](report& rep, tovel::reports::DrawTarget&, int page) {
                      run.queued.clear();
                      QSqlQuery q(DbMain());
                      q.exec("SELECT ID FROM TBkabalot WHERE הדפס <> 0 ORDER BY ID");
                      while (q.next())
                          run.queued << q.value(0).toLongLong();
                      rep.SetPageButtons(page, 1);
                      return 1;
                  }}) {}

    // Closes the report window at its next showing, after noting its boxes.
    void arm() {
        run = ReportRun{};
        QTimer::singleShot(0, &alive_, [this] { closeWhenShown(0); });
    }
    ReportRun run;

private:
    void closeWhenShown(int tries) {
        auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget());
        if (!rep) {
            if (tries < 100)
                QTimer::singleShot(0, &alive_, [this, tries] { closeWhenShown(tries + 1); });
            return;
        }
        run.shown = true;
        run.key = rep->שם_דוח->text();
        run.title = rep->תיאור_דוח->text();
        run.from = rep->מ_->text();
        run.to = rep->עד_->text();
        run.pages = rep->מספר_הדפים->text();
        rep->reject();
    }
    tovel::reports::ScopedReport entry_;
    // A pending check dies with the stand-in instead of running in a later test.
    QObject alive_;
};

class ReceiptBox : public MoneyWindow {
protected:
    void SetUp() override {
        MoneyWindow::SetUp();
        line(1, 1, 100, "מזומן");
        line(2, 2, 12.345, "שק");
        line(3, 1, 20, "הנחה");
        Insert("TBteromot", {{"ID", 4}, {"IDחבר", 1}, {"סכום", 9.0}, {"שולם", false}});
    }
    static void line(long long id, long long member, double amount, const QString& means) {
        Insert("TBteromot", {{"ID", id},
                             {"IDחבר", member},
                             {"סכום", amount},
                             {"סיבה", "נדבה"},
                             {"שולם", true},
                             {"באמצעות", means},
                             {"תאריך_תשלום", "2024-03-01"},
                             {"תאריך_פרעון", "2024-03-01"},
                             {"הופק", false},
                             {"IDעל_שם", 3},
                             {"type", 1}});
    }
    FrmTrumotD* showLine(long long id) {
        hub_.action = id;
        return open(1);
    }
    ReceiptReportStandIn report_;
};

// The box for the first receipt's number waits with the file free: another
// station (this test program run again) saves while it is up.
TEST_F(ReceiptBox, AnotherStationSavesWhileTheFirstNumberBoxWaits) {
    FrmTrumotD* w = showLine(1);
    Boxes boxes(vb::vbYes);
    {
        testsupport::SaveWhileEachInputBoxWaits other(
            QStringLiteral("UPDATE TBmitpall SET city = 'צפת' WHERE ID = 2"),
            QStringLiteral("500"));
        report_.arm();
        Press(w, "הופק_תרומות");
        EXPECT_EQ(other.asked, 1);
        EXPECT_EQ(other.saved, QString());
    }
    EXPECT_EQ(Value("SELECT city FROM TBmitpall WHERE ID = 2").toString(), "צפת");
    EXPECT_EQ(Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 1").toLongLong(), 500);
}

TEST_F(ReceiptBox, FirstReceiptAsksItsNumberThenCountsOn) {
    FrmTrumotD* w = showLine(1);
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    inputs.next(QString("500"));
    report_.arm();
    Press(w, "הופק_תרומות");
    EXPECT_EQ(boxes.prompts(), QStringList{"אשר הפקת קבלה!!!\r\nלחשבון מספר 1"});
    ASSERT_EQ(inputs.calls.size(), 1);
    EXPECT_EQ(inputs.calls[0].title, tovel::finance::FirstReceiptTitle());
    ASSERT_TRUE(report_.run.shown);
    EXPECT_EQ(report_.run.key, "דוח_קבלות");
    EXPECT_EQ(report_.run.title, "קבלה");
    EXPECT_EQ(report_.run.from, "1");
    EXPECT_EQ(report_.run.to, "1");
    EXPECT_EQ(report_.run.pages, "1");
    EXPECT_EQ(report_.run.queued, QList<long long>{500});
    EXPECT_EQ(Value("SELECT מספר_קבלה FROM TBteromot WHERE ID = 1").toLongLong(), 500);
    EXPECT_EQ(Shown(w, "הופק_תרומות"), "הופקה קבלה");
    EXPECT_TRUE(Button(w, "הופק_תרומות")->isChecked());
    // The number box shows the number only at the next display.
    EXPECT_EQ(Shown(w, "מספר_קבלה_תרומות"), "");

    TypeInto(w, "ID", "2");
    EXPECT_EQ(Shown(w, "מספר_קבלה_תרומות"), "");
    report_.arm();
    Press(w, "הופק_תרומות");
    EXPECT_EQ(inputs.calls.size(), 1);                    // asked once only
    EXPECT_EQ(report_.run.queued, QList<long long>{501}); // the new receipt alone
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT ID, IDחבר, IDעל_שם, לכבוד, עבור, סכום, typ, תאריך FROM TBkabalot "
                       "WHERE ID = 501"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("IDחבר").toLongLong(), 2);
    EXPECT_EQ(q.value("IDעל_שם").toLongLong(), 3);
    EXPECT_EQ(q.value("לכבוד").toString(), "לוי דוד  ז\"ל"); // the payer, with the mark
    EXPECT_EQ(q.value("עבור").toString(), "נדבה");
    EXPECT_EQ(q.value("סכום").toDouble(), 12.345); // the stored amount, exactly
    EXPECT_EQ(q.value("typ").toString(), "TBteromot");
    EXPECT_EQ(q.value("תאריך").toString(), "2024-03-10");
    TypeInto(w, "ID", "1");
    EXPECT_EQ(Shown(w, "מספר_קבלה_תרומות"), "500");
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isEnabled());
}

TEST_F(ReceiptBox, DiscountAndUnsavedLinesGetNone) {
    FrmTrumotD* w = showLine(3);
    const QString lines = Dump("TBteromot");
    Boxes boxes(vb::vbYes);
    report_.arm();
    Press(w, "הופק_תרומות");
    EXPECT_EQ(boxes.prompts(), QStringList{"לא ניתן להפיק קבלה על 'הנחה'!!!"});
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isChecked());
    EXPECT_EQ(Shown(w, "הופק_תרומות"), "לא הופקה קבלה");

    TypeInto(w, "ID", "1");
    Press(w, "NewRec"); // a copy of line 1, not saved
    boxes.clear();
    Press(w, "הופק_תרומות");
    EXPECT_TRUE(boxes.calls.isEmpty());
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isChecked());
    EXPECT_EQ(Shown(w, "הופק_תרומות"), "לא הופקה קבלה");
    EXPECT_FALSE(report_.run.shown);
    EXPECT_EQ(Dump("TBteromot"), lines);
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 0);
}

// The window shows a new line after "חדש"; another station stores a payment
// under the same number meanwhile. The receipt box of the unsaved line
// receipts nothing, not the other station's line.
TEST_F(ReceiptBox, AnUnsavedLineNeverReceiptsTheLineStoredUnderItsNumber) {
    Insert("TBkabalot", {{"ID", 7}, {"שורה", 0}, {"הדפס", false}});
    FrmTrumotD* w = showLine(1);
    Press(w, "NewRec");
    ASSERT_EQ(Shown(w, "ID"), "5");
    ASSERT_TRUE(Button(w, "הופק_תרומות")->isEnabled());
    line(5, 2, 55, "מזומן"); // the other station's line
    Boxes boxes(vb::vbYes);
    Inputs inputs;
    report_.arm();
    Press(w, "הופק_תרומות");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isChecked());
    EXPECT_FALSE(report_.run.shown);
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 1);
    EXPECT_EQ(Value("SELECT coalesce(הופק, 0) FROM TBteromot WHERE ID = 5").toInt(), 0);
}

const char* const kReplaceVariable = "TOVEL_RECEIPT_BOX_STATION";

// The other station deletes line 5, the last, and stores a new paid line of
// 777, which takes its number, each through the routine the windows use.
TEST(ReceiptBoxStation, ReplacesTheLastLine) {
    const QString folder = qEnvironmentVariable(kReplaceVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder, &error)) << error.toStdString();
    const tovel::DeletedShownRow gone =
        tovel::DeleteShownRow(DbMain(), tovel::finance::LoadMoneyLine(5), {});
    EXPECT_EQ(gone.result, tovel::DeleteResult::Deleted) << gone.error.toStdString();
    tovel::finance::MoneyLineEntry line;
    line.member = 2;
    line.amount = 777;
    line.reason = QStringLiteral("נדבה");
    line.pledgeDate = QStringLiteral("2024-03-05");
    line.paid = true;
    line.means = QStringLiteral("מזומן");
    line.kind = 1;
    line.newLine = true;
    const tovel::finance::SaveOutcome stored = tovel::finance::StoreMoneyLine(line);
    EXPECT_EQ(stored.result, tovel::finance::SaveResult::Saved) << stored.error.toStdString();
    EXPECT_EQ(stored.id, 5);
    tovel::CloseDataFiles();
}

// Line 5 shown, then deleted at another station and its number given to a
// new paid line: before the receipt box is pressed, or while its question is
// up. The window says that the line is gone and receipts nothing: the new
// line under the number is not the line shown.
TEST_F(ReceiptBox, ALineReplacedAtAnotherStationIsToldGoneAndNothingIsReceipted) {
    const QString gone = QStringLiteral("רשומה מס' 5 כבר נמחקה בעמדה אחרת.");
    const QString question = QStringLiteral("אשר הפקת קבלה!!!\r\nלחשבון מספר 5");
    const struct {
        const char* when;
        bool atQuestion;
        QStringList said;
    } cases[] = {
        {"while the window shows it", false, {gone}},
        {"while the question is up", true, {question, gone}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Exec("DELETE FROM TBteromot WHERE ID = 5");
        line(5, 1, 100, "מזומן");
        FrmTrumotD* w = showLine(5);
        auto replace = [this] {
            const auto station =
                testsupport::StartStation("ReceiptBoxStation.ReplacesTheLastLine", kReplaceVariable,
                                          QFileInfo(DbMain().databaseName()).path());
            ASSERT_TRUE(station->waitForStarted());
            ASSERT_TRUE(station->waitForFinished(120000));
            ASSERT_EQ(station->exitCode(), 0);
        };
        Boxes boxes(vb::vbYes);
        Inputs inputs;
        if (c.atQuestion)
            boxes.whenAsked = [&](const tovel::MsgBoxCall& call) {
                if (call.prompt == question) replace();
            };
        else
            replace();
        report_.arm();
        Press(w, "הופק_תרומות");
        EXPECT_EQ(boxes.prompts(), c.said);
        EXPECT_FALSE(Button(w, "הופק_תרומות")->isChecked());
        EXPECT_EQ(Shown(w, "הופק_תרומות"), "לא הופקה קבלה");
        EXPECT_FALSE(report_.run.shown);
        EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 0);
        // The new line under the number, not receipted.
        EXPECT_EQ(Value("SELECT סכום || '|' || coalesce(הופק, 0) || '|' || coalesce(מספר_קבלה, "
                        "'') FROM TBteromot WHERE ID = 5")
                      .toString(),
                  "777.0|0|");
    }
}

TEST_F(ReceiptBox, RefusedConfirmationWritesNothing) {
    FrmTrumotD* w = showLine(1);
    Boxes boxes(vb::vbNo);
    Inputs inputs;
    Press(w, "הופק_תרומות");
    EXPECT_TRUE(inputs.calls.isEmpty()); // no number asked for a refused receipt
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isChecked());
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot").toInt(), 0);
    EXPECT_EQ(Value("SELECT coalesce(הופק, 0) FROM TBteromot WHERE ID = 1").toInt(), 0);
}

TEST_F(ReceiptBox, AFailureLeavesNoReceiptAndTheLineUnmarked) {
    Insert("TBkabalot", {{"ID", 7}, {"שורה", 0}, {"הדפס", true}});
    Exec("CREATE TRIGGER refuse_mark BEFORE UPDATE OF הופק ON TBteromot "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    FrmTrumotD* w = showLine(1);
    const QString lines = Dump("TBteromot"), receipts = Dump("TBkabalot");
    Boxes boxes(vb::vbYes);
    Press(w, "הופק_תרומות");
    ASSERT_EQ(boxes.calls.size(), 2);
    // The refusal in the program's words, not the driver's.
    EXPECT_TRUE(boxes.calls[1].prompt.contains("קובץ הנתונים לא קיבל את הפעולה"))
        << boxes.calls[1].prompt.toStdString();
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isChecked());
    EXPECT_EQ(Dump("TBteromot"), lines);
    EXPECT_EQ(Dump("TBkabalot"), receipts);
    EXPECT_FALSE(report_.run.shown);
}

TEST_F(ReceiptBox, APledgeOffersNoReceipt) {
    FrmTrumotD* w = showLine(4);
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isEnabled());
    EXPECT_FALSE(Button(w, "הופק_תרומות")->isVisible());
}

} // namespace
