// The member record window driven through its named controls.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "members/memberwindow.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace membertest;
using tovel::members::FrmAlfonD;
using tovel::members::FrmDetails;
using tovel::members::MemberWindow;

namespace {

class MemberWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.ok()) << files.error().toStdString(); }
    DataFiles files;
};

TEST_F(MemberWindowTest, OpensEmptyWithDefaultsAndTariffOne) {
    Boxes boxes;
    FrmAlfonD w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("הצגת חברים"));
    EXPECT_EQ(Label(&w, "כותרת1")->text(), QStringLiteral("נתונים אישיים"));
    EXPECT_EQ(Value("SELECT שם FROM TBtarifdemihaver WHERE ID = 1").toString(),
              QStringLiteral("רגיל"));
    EXPECT_EQ(Combo(&w, "תעריף")->count(), 1);
    EXPECT_TRUE(Check(&w, "מין")->isChecked());
    EXPECT_EQ(Combo(&w, "סוג")->currentText(), QStringLiteral("ישראל"));
    EXPECT_EQ(Combo(&w, "סטטוס")->currentText(), QStringLiteral("חבר"));
    EXPECT_EQ(Text(&w, "תאריך_לידה"), QStringLiteral("__/__/____"));
    EXPECT_EQ(Combo(&w, "פרשת_בר_מצווה")->count(), 120);
    EXPECT_EQ(Edit(&w, "משפחה")->maxLength(), 20);
    EXPECT_EQ(Edit(&w, "הערה")->maxLength(), 250);
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

} // namespace
