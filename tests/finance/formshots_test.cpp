// Pictures of the fee, expense and receipt design windows for a person to
// look at: runs only when TOVEL_SCREENSHOT_DIR names a folder
// (xvfb-run -a env TOVEL_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//  finance_tests --gtest_filter=FormShots.*).
#include "fixture.h"

#include "finance/frmdmyhaver.h"
#include "finance/frmhothahotd.h"
#include "finance/frmstkbla.h"

#include <QDir>
#include <QPixmap>

using namespace financetest;

namespace {

class FormShots : public FinanceFixture {
protected:
    // The base SetUp must be called explicitly, as this override replaces it. Skipping here keeps
    // the test body from running, so no window is opened without a folder to save to.
    void SetUp() override {
        FinanceFixture::SetUp();
        dir_ = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
        if (dir_.isEmpty()) GTEST_SKIP() << "set TOVEL_SCREENSHOT_DIR to take the pictures";
        QDir().mkpath(dir_);
    }
    // The wait runs the event loop for 200 ms, letting pending layout and painting finish before
    // the grab. A picture that can't be written fails the test.
    void shoot(QWidget* w, const QString& name) {
        QTest::qWait(200);
        ASSERT_TRUE(w->grab().save(dir_ + "/" + name + ".png"));
    }
    QString dir_;
    // Outlives the windows, which are locals of the test body and hold a pointer to it.
    HubDouble hub_;
};

TEST_F(FormShots, FeesAndExpensesInBothLanguages) {
    // Tariff 1 is the new file's own, "רגיל" at 100.
    AddMember(1, "כהן", "משה");
    {
        // The inner block destroys this window before the expense window is created.
        tovel::finance::FrmDmyHaver w(&hub_);
        w.Form_Load();
        ASSERT_TRUE(Activate(&w));
        shoot(&w, "fees-he");
        Press(&w, "שפה");
        shoot(&w, "fees-en");
        // The second press undoes the first, so the expense window below starts in Hebrew for its
        // "-he" picture.
        Press(&w, "שפה");
    }
    Insert("TBhothahot", {{"ID", 1},
                          {"typ", "הוצאה"},
                          {"תיאור", "חשמל"},
                          {"סכום", 1234.5},
                          {"באמצעות", "שק"},
                          {"אסמכתא", "5561"},
                          {"תאריך_תשלום", "2024-03-01"},
                          {"תאריך_פרעון", "2024-03-15"},
                          {"בנק", true}});
    tovel::finance::FrmHothahotD w(&hub_);
    w.Form_Load();
    // Names the expense inserted above, so the ID here and in the Insert must stay the same.
    Edit(&w, "IDהוצאות")->setText("1");
    ASSERT_TRUE(Activate(&w));
    shoot(&w, "expense-he");
    Press(&w, "שפה");
    shoot(&w, "expense-en");
    Press(&w, "שפה");
}

TEST_F(FormShots, ReceiptDesignBothPanels) {
    // Stored before Form_Load so that the window finds these values when it loads.
    Exec("UPDATE TBcontrol SET כתובת_בית_הכנסת = 'רחוב הרצל 12, חיפה', מספר_עמותה = '58-0012345', "
         "שורה_תחתונה_בקבלות = 'תודה על תרומתך', מסגרת_קבלה = '*', wlogo = 30, hlogo = 25, "
         "שם_L = 'Ohel Moshe Synagogue', כתובת_L = '12 Herzl St. Haifa', L_Titl = 1, "
         "L_BkColor = 13434879, TypKbla = 0 WHERE record = 1");
    tovel::finance::FrmStKbla w;
    w.Form_Load();
    ASSERT_TRUE(Activate(&w));
    shoot(&w, "receiptdesign-regular-locked");
    // Comes between the locked picture and the choice of typKbla(1), because Press fails on a
    // button that isn't enabled.
    Press(&w, "עדכן_L");
    Press(&w, "typKbla(1)");
    shoot(&w, "receiptdesign-double");
    // Goes back to the choice that TypKbla = 0 set at the start.
    Press(&w, "typKbla(0)");
}

} // namespace
