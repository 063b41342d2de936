// A window's language box: the load and the click.
#include "langdb.h"
#include "platform/twips.h"
#include "support/tempfolder.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// Two right-to-left windows with an exit button apiece, and a language box on the first. A click
// on the box runs SwitchWindowLang for both windows and keeps its answer in answers_; the tests
// then compare the button texts with the language stored in LangDb's settings row.
class LangSwitch : public LangDb {
protected:
    void SetUp() override {
        // This has to come first, since it clears the language tables: run after MakeLangTbl
        // below, it would drop what that call put there.
        LangDb::SetUp();
        build(window_, "FrmTest", exit_);
        build(other_, "FrmOther", otherExit_);
        box_ = new QPushButton(QStringLiteral("E"), &window_);
        box_->setObjectName(QStringLiteral("שפה"));
        box_->setCheckable(true);
        setTag(box_, QStringLiteral("ע*1*0*0*0"));
        placeTwips(box_, 5000, 15, 300, 300);
        // The window's handler, as the windows wire it.
        QObject::connect(box_, &QPushButton::clicked, &window_,
                         [this] { answers_ << SwitchWindowLang(&window_, box_, busy_, &other_); });
        // What the box's state changes see of the flag.
        QObject::connect(box_, &QPushButton::toggled, &window_, [this] { busySeen_ << busy_; });
        // No test loads other_ with LoadWindowLang, so its Hebrew design is entered here, before a
        // click has to switch it.
        MakeLangTbl(&other_);
    }
    static void build(QWidget& w, const char* name, QPushButton*& exit) {
        w.setObjectName(QString::fromUtf8(name));
        w.setLayoutDirection(Qt::RightToLeft);
        placeTwips(&w, 0, 0, 5535, 3000);
        exit = new QPushButton(QStringLiteral("יציאה"), &w);
        exit->setObjectName(QStringLiteral("יציאה"));
        setTag(exit, QStringLiteral("Exit*1*1*1*1"));
        placeTwips(exit, 1005, 300, 900, 450);
    }

    QWidget window_, other_;
    QPushButton *exit_ = nullptr, *otherExit_ = nullptr, *box_ = nullptr;
    // LoadWindowLang changes this very variable, so the toggled handler reads true during the load
    // while the tests see false before and after it.
    bool busy_ = false;
    QList<bool> answers_;
    QList<bool> busySeen_;
};

TEST_F(LangSwitch, LoadTicksTheBoxQuietlyAndAppliesTheStoredLanguage) {
    setLanguage(1);
    LoadWindowLang(&window_, box_, busy_);
    EXPECT_TRUE(box_->isChecked());
    EXPECT_EQ(exit_->text(), "Exit");
    // The box was ticked with the flag set; no click handler ran.
    EXPECT_EQ(busySeen_, QList<bool>{true});
    EXPECT_TRUE(answers_.isEmpty());
    EXPECT_FALSE(busy_);
    // The table holds the Hebrew design.
    ASSERT_TRUE(ApplyLang(&window_, nullptr, 0));
    EXPECT_EQ(exit_->text(), "יציאה");
}

TEST_F(LangSwitch, ClickStoresAndSwitchesBothWindowsAndBack) {
    // The row still holds NULL here, which loads as Hebrew with the box unticked.
    LoadWindowLang(&window_, box_, busy_);
    ASSERT_FALSE(box_->isChecked());
    EXPECT_EQ(exit_->text(), "יציאה");

    // A checkable button flips its state before clicked is emitted, so the handler finds the box
    // already ticked.
    QTest::mouseClick(box_, Qt::LeftButton);
    EXPECT_EQ(GetLang(-1), 1);
    EXPECT_TRUE(box_->isChecked());
    EXPECT_EQ(exit_->text(), "Exit");
    EXPECT_EQ(otherExit_->text(), "Exit");
    EXPECT_FALSE(busy_);
    EXPECT_EQ(answers_, QList<bool>{true});

    QTest::mouseClick(box_, Qt::LeftButton);
    EXPECT_EQ(GetLang(-1), 0);
    EXPECT_FALSE(box_->isChecked());
    EXPECT_EQ(exit_->text(), "יציאה");
    EXPECT_EQ(otherExit_->text(), "יציאה");
}

TEST_F(LangSwitch, WhileBusyNothingIsStoredOrApplied) {
    LoadWindowLang(&window_, box_, busy_);
    busy_ = true;
    box_->setChecked(true); // code, not the user
    // setChecked emits toggled but not clicked, so no handler ran and the switch is called
    // directly.
    EXPECT_FALSE(SwitchWindowLang(&window_, box_, busy_));
    EXPECT_EQ(GetLang(-1), 0);
    EXPECT_EQ(exit_->text(), "יציאה");
    EXPECT_TRUE(busy_);
}

} // namespace
