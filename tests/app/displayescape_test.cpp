// Escape on the hall display ends the program the way the main menu's exit
// button ends it: the shut-down runs, so a member record with unsaved typing
// asks about it first, and this station's presence row goes.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "display/ply.h"
#include "shellfixture.h"
#include "support/focus.h"
#include "support/press.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tovel;

namespace {

class DisplayEscape : public RealStartupFixture {
protected:
    // The program started, a member record with a name typed and not saved
    // put aside (so that the main menu's button shows), and the hall
    // display shown over it.
    void showDisplayOverTyping(FrmTovel& window) {
        ASSERT_TRUE(RunStartup(window, folder.path()).ok);
        ASSERT_TRUE(testsupport::Activate(&window));
        EXPECT_EQ(scalar("SELECT count(*) FROM TBcompuser").toInt(), 1);
        execAll(DbMain(), {"INSERT INTO TBplys (id, nem, bkCol, Sply, hid, hidShaBat) VALUES (1, "
                           "'א', 16777215, 5, 0, 0)"});
        testsupport::Press(window.mainMenu()->findChild<QPushButton*>("Command1(1)"));
        for (QMdiSubWindow* s : window.findChild<QMdiArea*>()->subWindowList())
            if (s->widget() && s->widget()->objectName() == "FrmDetails") {
                record = s;
                family = s->widget()->findChild<QLineEdit*>("משפחה");
            }
        ASSERT_TRUE(family);
        family->setText("כהן");
        record->showMinimized();
        testsupport::Press(window.mainMenu()->findChild<QPushButton*>("מצגת"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ply" && w->isVisible()) player = w;
        ASSERT_TRUE(player);
    }
    QPointer<QLineEdit> family;
    QPointer<QMdiSubWindow> record;
    QPointer<QWidget> player;
};

TEST_F(DisplayEscape, EndsTheProgramAsTheExitButtonDoes) {
    FrmTovel window;
    showDisplayOverTyping(window);
    if (HasFatalFailure()) return;
    boxes.clear();
    QTest::keyClick(player, Qt::Key_Escape);
    QStringList asked;
    for (const MsgBoxCall& c : boxes)
        asked << c.prompt;
    EXPECT_EQ(asked, QStringList{"אשר אם ברצונך לשמור את הנתונים שבטופס !!!"});
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(!player || !player->isVisible());
    EXPECT_EQ(scalar("SELECT count(*) FROM TBcompuser").toInt(), 0);
}

// The question about the unsaved record offers Cancel: Cancel goes back to
// the typing, and the program stays open with it, its presence row kept.
TEST_F(DisplayEscape, CancelOnTheRecordsQuestionGoesBackToTheTyping) {
    FrmTovel window;
    showDisplayOverTyping(window);
    if (HasFatalFailure()) return;
    std::vector<MsgBoxCall> asked;
    setMsgBoxHandler([&asked](const MsgBoxCall& c) {
        asked.push_back(c);
        return vb::vbCancel;
    });
    QTest::keyClick(player, Qt::Key_Escape);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, "אשר אם ברצונך לשמור את הנתונים שבטופס !!!");
    EXPECT_EQ(asked[0].style & 0x7, vb::vbYesNoCancel);
    // Back to the typing: the program, the record and what was typed stay.
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(record && family);
    EXPECT_TRUE(record->isVisible());
    EXPECT_FALSE(record->isMinimized());
    EXPECT_EQ(family->text(), "כהן");
    EXPECT_EQ(scalar("SELECT count(*) FROM TBcompuser").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 0);
    // The heartbeat goes on.
    EXPECT_TRUE(window.Timer1()->isActive());
    // No, asked again on closing, ends the program and drops the typing.
    asked.clear();
    setMsgBoxHandler([&asked](const MsgBoxCall& c) {
        asked.push_back(c);
        return vb::vbNo;
    });
    window.close();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(scalar("SELECT count(*) FROM TBcompuser").toInt(), 0);
}

} // namespace
