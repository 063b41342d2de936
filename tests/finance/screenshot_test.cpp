// Pictures of the window on a payment, in Hebrew and in English, for a
// person to look at: runs only when TOVEL_SCREENSHOT_DIR names a folder
// (xvfb-run -a env TOVEL_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//  finance_tests --gtest_filter=Screenshots.*).
#include "window.h"

#include <QDir>
#include <QPixmap>

using namespace financetest;

namespace {

class Screenshots : public MoneyWindow {};

TEST_F(Screenshots, PaymentInBothLanguages) {
    const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set TOVEL_SCREENSHOT_DIR to take the pictures";
    QDir().mkpath(dir);
    addLedger();
    hub_.action = 3;
    auto* w = open(1);
    QTest::qWait(200);
    ASSERT_TRUE(w->grab().save(dir + "/moneyline-payment-he.png"));
    Press(w, "שפה");
    QTest::qWait(200);
    ASSERT_TRUE(w->grab().save(dir + "/moneyline-payment-en.png"));
    Press(w, "שפה");
}

} // namespace
