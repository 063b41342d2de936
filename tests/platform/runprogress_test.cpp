// The window of a long run: its count in both languages, when it comes up,
// the ways its user stops the run, and the input it keeps from the other
// windows while the run goes.
#include "platform/runprogress.h"
#include "support/press.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using tovel::RunProgress;

namespace {

// The progress window on the screen, or nullptr.
QWidget* Shown() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == tovel::kRunProgressName) return top;
    return nullptr;
}

// Runs with the window from the first item.
class RunProgressTest : public ::testing::Test {
protected:
    void SetUp() override { tovel::setRunProgressDelay(0); }
    void TearDown() override { tovel::setRunProgressDelay(delay_); }
    const int delay_ = tovel::RunProgressDelay();
};

TEST(RunProgressCount, ReadsInTheWindowsLanguageWithThousands) {
    struct Case {
        int done, total;
        bool english;
        const char* text;
    } cases[] = {
        {312, 5008, true, "312 of 5,008"},
        {312, 5008, false, "312 מתוך 5,008"},
        {0, 7, false, "0 מתוך 7"},
        {12000, 192000, true, "12,000 of 192,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunProgress::CountText(c.done, c.total, c.english), QString::fromUtf8(c.text));
}

TEST_F(RunProgressTest, ShowsTheRunAndItsCountAndGoesWithTheRun) {
    for (bool english : {false, true}) {
        SCOPED_TRACE(english);
        {
            RunProgress run(QStringLiteral("הפקת קבלות"), 5008, english);
            EXPECT_TRUE(run.advance(312));
            QWidget* w = Shown();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w, run.window());
            EXPECT_TRUE(w->isModal());
            EXPECT_EQ(w->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
            EXPECT_EQ(w->findChild<QLabel*>("runProgressWhat")->text(), "הפקת קבלות");
            EXPECT_EQ(w->findChild<QLabel*>("runProgressCount")->text(),
                      RunProgress::CountText(312, 5008, english));
            EXPECT_EQ(w->findChild<QPushButton*>(tovel::kRunProgressCancelName)->text(),
                      english ? "Cancel" : "ביטול");
        }
        EXPECT_EQ(Shown(), nullptr);
    }
}

// Cancel pressed, Escape and the window's own close each stop the run at
// the next item; the window stays until the run ends.
TEST_F(RunProgressTest, CancelEscapeAndClosingStopTheRunAtTheNextItem) {
    const std::function<void(QWidget*)> stops[] = {
        [](QWidget* w) { testsupport::Press(w->findChild<QPushButton*>("runProgressCancel")); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](QWidget* w) { w->close(); },
    };
    for (size_t i = 0; i < std::size(stops); ++i) {
        SCOPED_TRACE(i);
        RunProgress run(QStringLiteral("הדפסת דפי הדוח"), 10, false);
        ASSERT_TRUE(run.advance(1));
        QWidget* w = Shown();
        ASSERT_NE(w, nullptr);
        stops[i](w);
        EXPECT_TRUE(run.cancelled());
        EXPECT_EQ(Shown(), w);
        EXPECT_FALSE(run.advance(2));
        EXPECT_FALSE(w->findChild<QPushButton*>("runProgressCancel")->isEnabled());
    }
}

// A short run ends before its window would come up.
TEST(RunProgressDelay, AShortRunShowsNoWindow) {
    RunProgress run(QStringLiteral("הפקת קבלות"), 3, false);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(run.advance(i));
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(run.window(), nullptr);
}

// Keys and clicks meant for another window while a run goes are dropped,
// before the window has come up and after: none is kept to act later.
TEST(RunProgressInput, OtherWindowsTakeNoInputWhileTheRunGoes) {
    const int delay = tovel::RunProgressDelay();
    for (int wait : {60000, 0}) {
        SCOPED_TRACE(wait);
        tovel::setRunProgressDelay(wait);
        QWidget other;
        auto* box = new QLineEdit(&other);
        auto* button = new QPushButton(QStringLiteral("לחץ"), &other);
        button->move(0, 40);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        box->setFocus();
        {
            RunProgress run(QStringLiteral("הפקת קבלות"), 3, false, &other);
            ASSERT_TRUE(run.advance(1));
            QTest::keyClicks(box, QStringLiteral("abc"));
            testsupport::Press(button);
            ASSERT_TRUE(run.advance(2));
            EXPECT_EQ(Shown() != nullptr, wait == 0);
        }
        QTest::qWait(20);
        EXPECT_EQ(box->text(), QString());
        EXPECT_EQ(clicks, 0);
        // Once the run is over the window takes input again.
        testsupport::Press(button);
        EXPECT_EQ(clicks, 1);
    }
    tovel::setRunProgressDelay(delay);
}

// A box the run itself shows (a report's failure, a question) takes its keys
// and its clicks while the other windows take none.
TEST(RunProgressInput, ABoxTheRunShowsIsAnswered) {
    const int delay = tovel::RunProgressDelay();
    tovel::setRunProgressDelay(0);
    QWidget other;
    int clicks = 0;
    auto* button = new QPushButton(QStringLiteral("לחץ"), &other);
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    {
        RunProgress run(QStringLiteral("הדפסה"), 2, false, &other);
        ASSERT_TRUE(run.advance(1));
        for (const bool byKey : {true, false}) {
            SCOPED_TRACE(byKey ? "Enter" : "a click on OK");
            QMessageBox box(QMessageBox::Warning, QStringLiteral("תקלה"),
                            QStringLiteral("הדוח לא הודפס"), QMessageBox::Ok);
            box.open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            if (byKey)
                QTest::keyClick(&box, Qt::Key_Return);
            else
                testsupport::Press(box.button(QMessageBox::Ok));
            for (int i = 0; i < 200 && box.isVisible(); ++i)
                QTest::qWait(10);
            EXPECT_FALSE(box.isVisible());
            EXPECT_EQ(box.result(), QMessageBox::Ok);
        }
        testsupport::Press(button);
        EXPECT_EQ(clicks, 0);
    }
    tovel::setRunProgressDelay(delay);
}

} // namespace
