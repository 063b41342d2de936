// The member windows from the keyboard: Tab walks on through the portion list
// and never opens it, Enter presses the focused button (save the tariff
// button of the modal variant, whose Enter moves on), and the questions that
// overwrite or delete a member are answered on their buttons only.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "members/memberwindow.h"

#include "common/hebdate.h"

#include <QAbstractItemView>
#include <gtest/gtest.h>

using namespace membertest;
using tovel::members::FrmAlfonD;
using tovel::members::FrmDetails;
using tovel::members::MemberWindow;

namespace {

class MemberKeys : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.ok()) << files.error().toStdString();
        AddMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"min", true},
                   {"status", "חבר"},
                   {"tariff", 1},
                   {"D_leda", "2011-09-29"},
                   {"parashat_br_mitzva", "נח"}});
    }
    void TearDown() override { MemberWindow::setTariffWindow({}); }
    std::unique_ptr<MemberWindow> make() {
        if (GetParam()) return std::make_unique<FrmAlfonD>();
        return std::make_unique<FrmDetails>();
    }
    static void key(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
    DataFiles files;
};

// The field the focus reaches by Tab just before the widget.
QWidget* tabbedBefore(QWidget* w) {
    QWidget* p = w->previousInFocusChain();
    while (p && p != w &&
           (!(p->focusPolicy() & Qt::TabFocus) || !p->isVisible() || !p->isEnabled() ||
            p->focusProxy()))
        p = p->previousInFocusChain();
    return p;
}

TEST_P(MemberKeys, TabWalksThroughThePortionListAndNeverOpensIt) {
    Boxes boxes;
    auto w = make();
    w->UpDaterecord(1);
    ASSERT_TRUE(Activate(w.get()));
    auto* portion = Combo(w.get(), "פרשת_בר_מצווה");
    QWidget* before = tabbedBefore(portion);
    ASSERT_NE(before, nullptr);
    before->setFocus();
    QApplication::processEvents();
    key(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "פרשת_בר_מצווה");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Tab opened the portion list";
    key(Qt::Key_Tab);
    EXPECT_NE(FocusName(), "פרשת_בר_מצווה");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    const QString after = FocusName();
    key(Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), "פרשת_בר_מצווה");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Enter in the birth box goes on to the list and opens it; Tab there
    // closes it and goes on, the portion as it was.
    auto* birth = Edit(w.get(), "תאריך_לידה");
    birth->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(FocusName(), "פרשת_בר_מצווה");
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(FocusName(), after);
    EXPECT_EQ(portion->currentText(), QStringLiteral("נח"));
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

TEST_P(MemberKeys, EnterPressesTheFocusedButton) {
    Boxes boxes; // the overwrite question answered Yes
    int tariffWindows = 0;
    MemberWindow::setTariffWindow([&](QWidget*, bool) { ++tariffWindows; });
    auto w = make();
    w->UpDaterecord(1);
    ASSERT_TRUE(Activate(w.get()));
    Edit(w.get(), "פרטי")->setText(QStringLiteral("דוד"));
    // From the last field Enter goes to the save button, and Enter there saves.
    Edit(w.get(), "הערה")->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(FocusName(), "שמור");
    key(Qt::Key_Return);
    EXPECT_EQ(Value("SELECT privt FROM TBmitpall WHERE ID = 1").toString(), QStringLiteral("דוד"));
    // Enter on "חדש" clears the window for a new member.
    w->findChild<QWidget*>("חדש")->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(Text(w.get(), "משפחה"), QString());
    EXPECT_EQ(w->loadedNumber(), 0);
    // The modal variant's tariff button moves on to the next field with
    // Enter; the other variant's opens the tariffs window.
    const QString tariff = GetParam() ? "עדכן_תעריף" : "עדכן_תעריף(2)";
    w->findChild<QWidget*>(tariff)->setFocus();
    ASSERT_EQ(FocusName(), tariff);
    key(Qt::Key_Return);
    if (GetParam()) {
        EXPECT_EQ(FocusName(), "קבוע");
        EXPECT_EQ(tariffWindows, 0);
    } else {
        EXPECT_EQ(tariffWindows, 1);
    }
}

TEST_P(MemberKeys, QuestionsThatOverwriteOrDeleteAreAnsweredOnTheirButtonsOnly) {
    Boxes boxes(vb::vbNo);
    auto w = make();
    w->UpDaterecord(1);
    ASSERT_TRUE(Activate(w.get()));
    // Leaving a changed member, saving over the stored one (the detailed
    // variant asks), deleting him.
    Edit(w.get(), "פרטי")->setText(QStringLiteral("דוד"));
    Click(w.get(), "חדש");
    w->UpDaterecord(1);
    Edit(w.get(), "פרטי")->setText(QStringLiteral("דוד"));
    Click(w.get(), "שמור");
    Click(w.get(), "מחק");
    QStringList asked;
    for (const tovel::MsgBoxCall& c : boxes.calls) {
        if ((c.style & 7) != vb::vbYesNo && (c.style & 7) != vb::vbYesNoCancel) continue;
        asked << c.prompt;
        EXPECT_TRUE(c.style & kMsgButtonsOnly) << c.prompt.toStdString();
    }
    const QStringList expected =
        GetParam()
            ? QStringList{"אשר אם ברצונך לשמור שינויים ברשומה זו !!!", "האם למחוק פרטי חבר?"}
            : QStringList{"אשר אם ברצונך לשמור את הנתונים שבטופס !!!",
                          "שים לב אתה עומד לשנות נתונים ברשומה קיימת !!!", "האם למחוק פרטי חבר?"};
    for (const QString& q : expected)
        EXPECT_FALSE(asked.filter(q).isEmpty())
            << q.toStdString() << " in " << asked.join('|').toStdString();
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, MemberKeys, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FrmAlfonD" : "FrmDetails"; });

} // namespace
