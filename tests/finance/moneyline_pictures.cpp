// Pictures of the window on a payment, in Hebrew and in English, for a
// person to look at: a tool of the finance folder (finance_pictures, run by
// scripts/pictures.sh), not a test. TOVEL_SCREENSHOT_DIR names the folder
// (xvfb-run -a env TOVEL_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//  build/tests/finance/finance_pictures).
#include "window.h"

#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

using namespace financetest;

namespace {

class Screenshots : public MoneyWindow {};

TEST_F(Screenshots, PaymentInBothLanguages) {
    const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "TOVEL_SCREENSHOT_DIR names the folder the pictures go to";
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

// The message of a new line stored under another number than the one shown,
// because another station stored a line under it meanwhile: the whole
// screen with the window behind the box.
TEST_F(Screenshots, TakenNumberInBothLanguages) {
    const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "TOVEL_SCREENSHOT_DIR names the folder the pictures go to";
    QDir().mkpath(dir);
    addLedger(); // largest line 4
    for (const char* language : {"he", "en"}) {
        Exec("DELETE FROM TBteromot WHERE ID > 4");
        hub_.memb = 1;
        auto* w = open(0);
        if (QString(language) == "en" && !Button(w, "שפה")->isChecked()) Press(w, "שפה");
        Choose(w, "מתפלל", "כהן משה (1)");
        TypeInto(w, "סכום", "100");
        Choose(w, "פעולה", "חוב");
        Choose(w, "Typ", "תרומה");
        // Another station stores line 5 meanwhile.
        Insert("TBteromot", {{"ID", 5}, {"IDחבר", 3}, {"סכום", 1.0}, {"שולם", false}});
        ASSERT_EQ(Edit(w, "ID")->text(), "5");
        bool shot = false;
        QTimer::singleShot(400, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shot = QGuiApplication::primaryScreen()->grabWindow(0).save(
                dir + "/moneyline-taken-number-" + language + ".png");
            box->accept();
        });
        PressAt(w, "שמור_תרומת_מתפלל");
        EXPECT_TRUE(shot) << language;
        EXPECT_EQ(Edit(w, "ID")->text(), "6");
    }
    Press(window_.get(), "שפה");
}

} // namespace
