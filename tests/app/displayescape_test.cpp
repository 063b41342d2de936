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

class DisplayEscape : public RealStartupFixture {};

TEST_F(DisplayEscape, EndsTheProgramAsTheExitButtonDoes) {
    FrmTovel window;
    ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    ASSERT_TRUE(testsupport::Activate(&window));
    EXPECT_EQ(scalar("SELECT count(*) FROM TBcompuser").toInt(), 1);
    execAll(DbMain(), {"INSERT INTO TBplys (id, nem, bkCol, Sply, hid, hidShaBat) VALUES (1, "
                       "'א', 16777215, 5, 0, 0)"});
    // A member record with a name typed and not saved.
    testsupport::Press(window.mainMenu()->findChild<QPushButton*>("Command1(1)"));
    QLineEdit* family = nullptr;
    QMdiSubWindow* record = nullptr;
    for (QMdiSubWindow* s : window.findChild<QMdiArea*>()->subWindowList())
        if (s->widget() && s->widget()->objectName() == "FrmDetails") {
            record = s;
            family = s->widget()->findChild<QLineEdit*>("משפחה");
        }
    ASSERT_NE(family, nullptr);
    family->setText("כהן");
    // Put aside, so that the main menu's button shows.
    record->showMinimized();
    // The hall display, and Escape on it.
    testsupport::Press(window.mainMenu()->findChild<QPushButton*>("מצגת"));
    QPointer<QWidget> player;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ply" && w->isVisible()) player = w;
    ASSERT_TRUE(player);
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

} // namespace
