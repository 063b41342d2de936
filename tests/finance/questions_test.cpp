// The finance windows' question before a stored row is overwritten, answered
// with a reflex Enter on the real box as it comes up: the box says No and
// the stored row stays as it was. The table is built from the program's list
// of such questions, so that a question added there without a case here
// fails.
#include "fixture.h"

#include "finance/frmhothahotd.h"
#include "finance/frmpricename.h"
#include "platform/destroyingquestions.h"
#include "support/boxes.h"

#include <QMessageBox>
#include <functional>
#include <memory>
#include <string>

using namespace financetest;

namespace {

struct Asking {
    const char* question; // as the list has it
    const char* window;
    std::function<void()> prepare; // the stored row
    // Opens the window on the row, types 999 over its sum and saves; returns
    // the window to keep it open until the check.
    std::function<std::unique_ptr<QWidget>(HubDouble&)> act;
    const char* stored; // the row's sum, read back afterwards
};

const Asking kAskings[] = {
    {"אשר שמירת שינוי ברשומה קיימת !!", "FrmHothahotD",
     [] {
         Insert("TBhothahot", {{"ID", 5},
                               {"typ", "הוצאה"},
                               {"תיאור", "מים"},
                               {"סכום", 100},
                               {"באמצעות", "מזומן"},
                               {"תאריך_תשלום", "2024-01-05"},
                               {"תאריך_פרעון", "2024-01-06"},
                               {"בנק", false}});
     },
     [](HubDouble& hub) {
         auto w = std::make_unique<tovel::finance::FrmHothahotD>(&hub);
         w->Form_Load();
         Edit(w.get(), "IDהוצאות")->setText("5");
         EXPECT_TRUE(Activate(w.get()));
         TypeInto(w.get(), "סכום_הוצאות", "999");
         testsupport::EnterOnBoxes enter;
         Press(w.get(), "שמור_הוצאות");
         EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
         EXPECT_EQ(enter.asked, QStringList{"אשר שמירת שינוי ברשומה קיימת !!"});
         return std::unique_ptr<QWidget>(std::move(w));
     },
     "SELECT סכום FROM TBhothahot WHERE ID = 5"},
    {"אשר שמירת שינוי ברשומה קיימת !!", "FrmPricename", [] {}, // the regular tariff, 100
     [](HubDouble&) {
         auto w = std::make_unique<tovel::finance::FrmPricename>();
         w->Form_Load();
         EXPECT_TRUE(Activate(w.get()));
         TypeInto(w.get(), "ID", "1");
         TypeInto(w.get(), "תעריף", "999");
         testsupport::EnterOnBoxes enter;
         Press(w.get(), "שמור_תעריף");
         EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
         EXPECT_EQ(enter.asked, QStringList{"אשר שמירת שינוי ברשומה קיימת !!"});
         return std::unique_ptr<QWidget>(std::move(w));
     },
     "SELECT מחיר FROM TBtarifdemihaver WHERE ID = 1"},
};

class OverwriteQuestions : public FinanceFixture {};

TEST_F(OverwriteQuestions, EnterOnEachKeepsTheStoredRow) {
    for (const tovel::DestroyingQuestion& q : tovel::DestroyingQuestions()) {
        if (std::string(q.area) != "finance") continue;
        int cases = 0;
        for (const Asking& a : kAskings) {
            if (std::string(a.question) != q.text) continue;
            ++cases;
            a.prepare();
            const QString before = Value(QString::fromUtf8(a.stored)).toString();
            ASSERT_FALSE(before.isEmpty()) << a.window;
            HubDouble hub;
            const std::unique_ptr<QWidget> w = a.act(hub);
            EXPECT_EQ(Value(QString::fromUtf8(a.stored)).toString(), before) << a.window;
        }
        EXPECT_GT(cases, 0) << "no case for the question: " << q.text;
    }
    for (const Asking& a : kAskings) {
        const tovel::DestroyingQuestion* listed =
            tovel::DestroyingQuestionIn(QString::fromUtf8(a.question));
        EXPECT_TRUE(listed && std::string(listed->area) == "finance")
            << "a case for a question the list does not hold: " << a.question;
    }
}

} // namespace
