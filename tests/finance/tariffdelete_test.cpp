// A tariff deleted while members use it: its members are left with no
// tariff, so a tariff given its number later is not theirs and the fee run
// charges them nothing until a tariff is chosen for them.
#include "fixture.h"

#include "common/dbmain.h"
#include "finance/feerun.h"
#include "finance/frmpricename.h"
#include "support/press.h"

using namespace financetest;
using tovel::finance::FeeAction;
using tovel::finance::FeeRun;
using tovel::finance::FrmPricename;
using tovel::finance::RunFees;

namespace {

class TariffDelete : public FinanceFixture {
protected:
    void TearDown() override {
        window.reset();
        FinanceFixture::TearDown();
    }
    void type(const char* name, const QString& t) {
        TypeInto(window.get(), QString::fromUtf8(name), t);
    }
    void press(const char* name) { Press(window.get(), QString::fromUtf8(name)); }

    std::unique_ptr<FrmPricename> window;
};

TEST_F(TariffDelete, ItsMembersAreLeftWithoutATariffAndTheTariffGivenItsNumberChargesThemNothing) {
    Boxes boxes(vb::vbYes);
    Insert("TBtarifdemihaver", {{"ID", 2}, {"שם", "סטודנט"}, {"מחיר", "50"}});
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד");
    AddMember(3, "ישראלי", "יוסף");
    Exec("UPDATE TBmitpall SET tariff = 2 WHERE ID IN (1, 2)");
    Exec("UPDATE TBmitpall SET tariff = 1 WHERE ID = 3");
    window = std::make_unique<FrmPricename>();
    window->Form_Load();
    ASSERT_TRUE(Activate(window.get()));
    type("ID", "2");
    press("מחק_תעריף");
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(boxes.calls[0].prompt.contains("התעריף משמש 2 חברים; מחירם יהיה 0"));
    EXPECT_FALSE(Value("SELECT 1 FROM TBtarifdemihaver WHERE ID = 2").isValid());
    // The members of the deleted tariff have none; the others keep theirs.
    EXPECT_EQ(Value("SELECT group_concat(ID || ':' || tariff, ' ') FROM (SELECT ID, tariff FROM "
                    "TBmitpall ORDER BY ID)")
                  .toString(),
              "1:0 2:0 3:1");
    // New offers the freed number, and the new tariff is stored under it.
    boxes.clear();
    press("חדש_תעריף");
    EXPECT_EQ(Edit(window.get(), "ID")->text(), "2");
    type("שם_תעריף", "משפחה");
    type("תעריף", "400");
    press("שמור_תעריף");
    EXPECT_EQ(Value("SELECT שם || ' ' || מחיר FROM TBtarifdemihaver WHERE ID = 2").toString(),
              "משפחה 400");
    // The fee run charges the member on tariff 1 alone.
    const tovel::finance::FeeOutcome out =
        RunFees(DbMain(), FeeRun{FeeAction::Create, "תשפה", 0, 0});
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(FeeCharges("תשפה"), "3:100:open");
}

} // namespace
