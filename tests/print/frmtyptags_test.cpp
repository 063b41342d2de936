// The label layout window driven through its named boxes, arrows and buttons.
#include "printfixture.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/shownrow.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "print/frmtyptags.h"
#include "print/labelsettings.h"
#include "print/labelsheet.h"
#include "print/print.h"
#include "reports/engine/reportregistry.h"
#include "support/boxes.h"
#include "support/pdftext.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/tools.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace tovel::print;
using tovel::reports::report;

namespace {

class LayoutWindow : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        rep = std::make_unique<report>();
        rep->שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
        tovel::reports::setFrmRprt(rep.get());
        // The label report's print settings: David 12, A4, portrait, printer 0.
        setSetting(QStringLiteral("דוח_מדבקות"),
                   QStringLiteral("0012          David0009000100000"));
    }
    void TearDown() override {
        w.reset();
        tovel::reports::setFrmRprt(nullptr);
        rep.reset();
        PrintFixture::TearDown();
    }
    // Loads the window as the properties command would and shows it.
    void open() {
        w = std::make_unique<FrmTypTags>();
        w->Form_Load();
        ASSERT_TRUE(activate(w.get()));
    }
    QLineEdit* box(const char* name) { return w->findChild<QLineEdit*>(QString::fromUtf8(name)); }
    QString text(const char* name) { return box(name)->text(); }
    // Types into a box as a user does and presses Enter.
    void enter(const char* name, const QString& typed) {
        QLineEdit* b = box(name);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, typed);
        QTest::keyClick(b, Qt::Key_Return);
    }
    void arrow(int i, bool up) {
        auto* holder = w->findChild<QWidget*>(QStringLiteral("m_p_%1").arg(i));
        ASSERT_NE(holder, nullptr);
        auto* b =
            holder->findChild<QToolButton*>(up ? QStringLiteral("up") : QStringLiteral("down"));
        ASSERT_NE(b, nullptr);
        testsupport::Press(b);
    }
    // Clicks a check box on its indicator, as a user does.
    void click(const char* name) {
        auto* c = w->findChild<QCheckBox*>(QString::fromUtf8(name));
        ASSERT_NE(c, nullptr) << name;
        testsupport::PressMark(c);
    }
    QPushButton* button(const char* name) {
        return w->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    QStringList layoutTexts() {
        QStringList out;
        for (const char* n : {"גובה_תווית", "שוליים_עליון", "שוליים_תחתון", "רוחב_תווית",
                              "שוליים_שמאל", "שוליים_ימין"})
            out << text(n);
        return out;
    }
    std::unique_ptr<report> rep;
    std::unique_ptr<FrmTypTags> w;
    bool lineWas = false;
};

TEST_F(LayoutWindow, LoadShowsTheStoredLayoutThePageAndTheFont) {
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("הגדרת מדבקות"));
    EXPECT_EQ(text("תויות_לגובה"), "8");
    EXPECT_EQ(text("תויות_לרוחב"), "3");
    EXPECT_EQ(text("גובה_תווית"), "35");
    EXPECT_EQ(text("שוליים_עליון"), "7");
    EXPECT_EQ(w->findChild<QLabel*>("גודל_דף")->text(), "297 x 210");
    EXPECT_EQ(w->findChild<QLabel*>("גודל_גופן")->text(), "12");
    EXPECT_EQ(w->findChild<QLabel*>("שם_גופן")->text(), "David");
    EXPECT_EQ(w->findChild<QLabel*>("שם_מדפסת")->text(), tovel::reports::kPdfPrinterName);
    EXPECT_FALSE(w->findChild<QCheckBox*>("מירכוז")->isChecked());
    EXPECT_FALSE(w->findChild<QCheckBox*>("לכבוד")->isChecked());
    EXPECT_TRUE(w->findChild<QCheckBox*>("עיר")->isChecked());
    EXPECT_FALSE(w->LayoutLoading());
    // The load stores the record once, with the line capacity of the font.
    EXPECT_EQ(setting("שורות").toString(), w->findChild<QLabel*>("שורות")->text());
    EXPECT_TRUE(w->capacityText().startsWith(QStringLiteral("במדבקה יכנסו לכל היותר ")));
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(LayoutWindow, CountsGiveTheAutomaticLayoutsOfThePage) {
    open();
    enter("תויות_לגובה", "8");
    enter("תויות_לרוחב", "3");
    EXPECT_EQ(layoutTexts(), (QStringList{"35.8", "0.6", "10", "70", "0", "0"}));
    EXPECT_EQ(setting("גובה_תווית").toDouble(), 35.8);
    EXPECT_EQ(setting("שוליים_עליון").toDouble(), 0.6);
    enter("תויות_לגובה", "10");
    enter("תויות_לרוחב", "4");
    EXPECT_EQ(layoutTexts(), (QStringList{"28.7", "0", "10", "52", "1", "1"}));
    EXPECT_EQ(setting("רוחב_תווית").toDouble(), 52);
    // The focus moves on from the counts to the label height.
    EXPECT_EQ(QApplication::focusWidget(), box("גובה_תווית"));
    // Counts below one become one.
    enter("תויות_לגובה", "0");
    EXPECT_EQ(text("תויות_לגובה"), "1");
    EXPECT_EQ(text("גובה_תווית"), "287");
    EXPECT_FALSE(box("רווח_על")->isEnabled());
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(LayoutWindow, LandscapePageFromThePrinterSetUp) {
    FrmTypTags::setPrinterSetup([](QPrinter& pr, QWidget*) {
        tovel::reports::setOrientationCode(pr, 2);
        return true;
    });
    open();
    box("תויות_לגובה")->setText("5");
    box("תויות_לרוחב")->setText("2");
    testsupport::Press(w->findChild<QPushButton*>("הגדרת_מדפסת"));
    EXPECT_EQ(w->findChild<QLabel*>("גודל_דף")->text(), "210 x 297");
    EXPECT_EQ(w->PageHeightMm(), 210);
    EXPECT_EQ(layoutTexts(), (QStringList{"42", "0", "0", "143", "1", "10"}));
    // The print settings keep the font and take the new orientation.
    EXPECT_EQ(setting("דוח_מדבקות").toString(), "0012          David0009000200000");
    // A bottom margin of 5 stays 5 in landscape; a right margin of 3 becomes 10.
    enter("גובה_תווית", "40"); // 5 x 40 + 0 + 5 fits the 210 mm page
    enter("שוליים_תחתון", "5");
    EXPECT_EQ(text("שוליים_תחתון"), "5");
    enter("שוליים_ימין", "3");
    EXPECT_EQ(text("שוליים_ימין"), "10");
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(LayoutWindow, FitTestDefaultPassesHeight36WarnsNoRestores) {
    open();
    enter("גובה_תווית", "35");
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbNo; };
    enter("גובה_תווית", "36");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, QStringLiteral("הגדרת המדבקות כפי שהגדרת גורם לחריגה מגבולות הדף") +
                                    "\r\n" + QStringLiteral("אשר אם רצונך בכך"));
    EXPECT_EQ(boxes_[0].title, QStringLiteral("צלעון"));
    EXPECT_EQ(boxes_[0].style, vb::vbYesNo + kMsgStyleDefault);
    EXPECT_EQ(text("גובה_תווית"), "35");
    EXPECT_EQ(setting("גובה_תווית").toDouble(), 35);
    // Yes fits the sheet to the page again.
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbYes; };
    enter("גובה_תווית", "36");
    EXPECT_EQ(layoutTexts(), (QStringList{"35.8", "0.6", "10", "70", "0", "0"}));
    EXPECT_EQ(text("רווח_על"), "0");
}

TEST_F(LayoutWindow, UpArrowBesideTheHeightWarnsAtOnce) {
    open();
    QString seen;
    answer_ = [&](const tovel::MsgBoxCall&) {
        seen = text("גובה_תווית");
        return vb::vbNo;
    };
    arrow(kHeight, true);
    EXPECT_EQ(seen, "36");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(text("גובה_תווית"), "35");
    EXPECT_EQ(QApplication::focusWidget(), box("גובה_תווית"));
    // The down arrow of the count runs the automatic layout.
    arrow(kDown, false);
    EXPECT_EQ(text("תויות_לגובה"), "7");
    EXPECT_EQ(text("גובה_תווית"), "41");
}

TEST_F(LayoutWindow, FloorsAndClampsOfTheBoxes) {
    open();
    struct Case {
        const char* box;
        const char* typed;
        const char* shown; // what the box holds when the fit test runs
    };
    const Case cases[] = {
        {"שוליים_עליון", "0.5", "0"}, {"שוליים_עליון", "300", "287"}, {"שוליים_תחתון", "5", "10"},
        {"שוליים_ימין", "3", "3"},    {"רוחב_תווית", "0", "1"},       {"רווח_על", "-2", "0"},
    };
    for (const Case& c : cases) {
        QString atWarning;
        answer_ = [&](const tovel::MsgBoxCall&) {
            atWarning = text(c.box);
            return vb::vbNo;
        };
        boxes_.clear();
        const QString before = text(c.box);
        enter(c.box, QString::fromUtf8(c.typed));
        if (boxes_.isEmpty()) {
            EXPECT_EQ(text(c.box), QString::fromUtf8(c.shown)) << c.box << " " << c.typed;
            EXPECT_EQ(setting(QString::fromUtf8(c.box)).toDouble(),
                      QString::fromUtf8(c.shown).toDouble());
        } else {
            // A clamped value that still overflows is refused: the box gets
            // back the text it held when it took the focus.
            EXPECT_EQ(atWarning, QString::fromUtf8(c.shown)) << c.box << " " << c.typed;
            EXPECT_EQ(text(c.box), before);
        }
    }
    // 300 is clamped to 287 and then overflows the page.
    answer_ = {};
    boxes_.clear();
    enter("שוליים_עליון", "300");
    EXPECT_EQ(boxes_.size(), 1);
}

TEST_F(LayoutWindow, NegativeGapStoresZeroAndTextIsRefused) {
    open();
    enter("רווח_צד", "4"); // 3 x 74 > 210: refused
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbNo; };
    enter("גובה_תווית", "30");
    enter("רווח_על", "3"); // (30 + 3) x 8 + 7 + 10 fits
    EXPECT_EQ(setting("רווח_על").toDouble(), 3);
    boxes_.clear();
    // Text is no number: refused, the stored gap stays and shows.
    QStringList before = settingsRow();
    enter("רווח_על", "abc");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(QStringLiteral("\"רווח בין מדבקות לגובה\"")))
        << boxes_[0].prompt.toStdString();
    EXPECT_EQ(text("רווח_על"), "3");
    EXPECT_EQ(settingsRow(), before);
    // A negative gap takes the floor.
    enter("רווח_על", "-2");
    EXPECT_EQ(text("רווח_על"), "0");
    EXPECT_EQ(setting("רווח_על").toDouble(), 0);
    QStringList after = settingsRow();
    before.removeIf([](const QString& f) { return f.startsWith("רווח_על="); });
    after.removeIf([](const QString& f) { return f.startsWith("רווח_על="); });
    EXPECT_EQ(after, before);
}

TEST_F(LayoutWindow, ValuesTypedWithoutEnterAreCheckedBeforeTheyAreStored) {
    struct Case {
        const char* box;
        const char* typed;
        const char* leaveBy; // the control pressed next
        const char* caption; // named in the message; none when the value is good
        const char* range;
        const char* shown; // what the box shows and the settings row holds after
    };
    const Case cases[] = {
        {"גובה_תווית", "0", "רוחב_תווית", "גובה מדבקה", "בין 1 ל-297", "35"},
        {"רוחב_תווית", "0", "אישור_0", "רוחב מדבקה", "בין 1 ל-210", "70"},
        {"שוליים_עליון", "abc", "אישור_0", "שוליים עליונים", "בין 0 ל-287", "7"},
        {"שוליים_תחתון", "5", "Command2", "שוליים תחתונים", "בין 10 ל-297", "10"},
        {"שוליים_ימין", "300", "לכבוד", "שוליים ימניים", "בין 0 ל-210", "0"},
        {"תויות_לגובה", "0", "אישור_0", "מספר מדבקות לגובה", "בין 1 ל-297", "8"},
        {"תויות_לרוחב", "3x", "אישור_0", "מספר מדבקות לרוחב", "בין 1 ל-210", "3"},
        {"שוליים_עליון", "5", "אישור_0", nullptr, nullptr, "5"},
        {"שוליים_שמאל", "0.5", "אישור_0", nullptr, nullptr, "0"},
    };
    const LabelLayout defaults;
    for (const Case& c : cases) {
        for (int i = 0; i < kLayoutBoxes; ++i)
            setSetting(layoutField(i), defaults.value(i));
        open();
        const int lines = setting("שורות").toInt();
        boxes_.clear();
        QLineEdit* b = box(c.box);
        testsupport::Press(b);
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b, QString::fromUtf8(c.typed));
        QWidget* next = w->findChild<QWidget*>(QString::fromUtf8(c.leaveBy));
        ASSERT_NE(next, nullptr) << c.leaveBy;
        if (qobject_cast<QCheckBox*>(next))
            click(c.leaveBy);
        else
            testsupport::Press(next);
        if (c.caption) {
            ASSERT_EQ(boxes_.size(), 1) << c.box << " " << c.typed;
            EXPECT_TRUE(boxes_[0].prompt.contains("\"" + QString::fromUtf8(c.caption) + "\""))
                << boxes_[0].prompt.toStdString();
            EXPECT_TRUE(boxes_[0].prompt.contains(QString::fromUtf8(c.range)))
                << boxes_[0].prompt.toStdString();
        } else {
            EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
        }
        EXPECT_EQ(b->text(), QString::fromUtf8(c.shown)) << c.box << " " << c.typed;
        EXPECT_EQ(setting(QString::fromUtf8(c.box)).toString(), QString::fromUtf8(c.shown))
            << c.box << " " << c.typed;
        // The label never stores a height that leaves no lines.
        EXPECT_EQ(setting("שורות").toInt(), lines) << c.box << " " << c.typed;
        w.reset();
    }
}

// A value typed without Enter and confirmed another way (a press on "אשר",
// Tab, a press on another box, "חזור") gets the Enter check: a sheet that
// overflows the page is never stored without the warning. No keeps the
// value the box had; Yes fits the sheet to the page.
TEST_F(LayoutWindow, AnOverflowTypedWithoutEnterWarnsHoweverItIsConfirmed) {
    struct Case {
        const char* box;
        const char* typed;
        const char* leaveBy; // a control pressed, or "Tab"
        int answer;
        QStringList shown; // layoutTexts() afterwards
    };
    const QStringList kept{"35", "7", "10", "70", "0", "0"};
    const QStringList fitted{"35.8", "0.6", "10", "70", "0", "0"};
    const Case cases[] = {
        {"גובה_תווית", "45", "אישור_0", vb::vbNo, kept},
        {"גובה_תווית", "45", "אישור_0", vb::vbYes, fitted},
        {"גובה_תווית", "45", "Tab", vb::vbNo, kept},
        {"גובה_תווית", "45", "שוליים_עליון", vb::vbYes, fitted},
        {"גובה_תווית", "45", "Command2", vb::vbNo, kept},
        {"שוליים_עליון", "40", "אישור_0", vb::vbNo, kept},
        {"רוחב_תווית", "75", "אישור_0", vb::vbNo, kept},
        {"רוחב_תווית", "75", "Tab", vb::vbYes, fitted},
    };
    const LabelLayout defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed + " then " + c.leaveBy);
        for (int i = 0; i < kLayoutBoxes; ++i)
            setSetting(layoutField(i), defaults.value(i));
        open();
        boxes_.clear();
        answer_ = [&](const tovel::MsgBoxCall&) { return c.answer; };
        QLineEdit* b = box(c.box);
        testsupport::Press(b);
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b, QString::fromUtf8(c.typed));
        if (QString::fromUtf8(c.leaveBy) == "Tab")
            QTest::keyClick(b, Qt::Key_Tab);
        else
            testsupport::Press(w->findChild<QWidget*>(QString::fromUtf8(c.leaveBy)));
        ASSERT_EQ(boxes_.size(), 1) << prompts().join('|').toStdString();
        EXPECT_EQ(boxes_[0].title, QStringLiteral("צלעון"));
        EXPECT_TRUE(boxes_[0].prompt.startsWith(
            QStringLiteral("הגדרת המדבקות כפי שהגדרת גורם לחריגה מגבולות הדף")));
        EXPECT_EQ(layoutTexts(), c.shown);
        // What is stored fits the page.
        LabelLayout stored;
        for (int i = 0; i < kLayoutBoxes; ++i)
            stored.setValue(i, setting(layoutField(i)).toDouble());
        EXPECT_TRUE(FitsVertically(stored, 297));
        EXPECT_TRUE(FitsHorizontally(stored, 210));
        EXPECT_EQ(setting("גובה_תווית").toString(), c.shown[0]);
        EXPECT_EQ(setting("רוחב_תווית").toString(), c.shown[3]);
        w.reset();
    }
}

// A count typed without Enter is confirmed as Enter confirms it: the sheet
// is fitted to the page for the new count.
TEST_F(LayoutWindow, ACountTypedWithoutEnterFitsTheSheetToThePage) {
    open();
    QLineEdit* b = box("תויות_לגובה");
    testsupport::Press(b);
    QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(b, "10");
    testsupport::Press(button("אישור_0"));
    EXPECT_EQ(text("תויות_לגובה"), "10");
    EXPECT_EQ(setting("תויות_לגובה").toDouble(), 10);
    EXPECT_EQ(setting("גובה_תווית").toDouble(), 28.7);
    EXPECT_EQ(setting("שוליים_עליון").toDouble(), 0);
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

// A box left for a control with a value it refuses: the message is answered,
// the last good value is back, and the press acts; so does the next one.
TEST_F(LayoutWindow, APressThatLeavesARefusedBoxActsAfterTheMessage) {
    struct Case {
        const char* box;
        const char* typed;
        const char* pressed;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"רוחב_תווית", "0", "אישור_0", [this] { return rep->Tag() == "1"; }},
        {"גובה_תווית", "abc", "Command2", [this] { return !w->isVisible(); }},
        {"שוליים_עליון", "999", "לכבוד",
         [this] { return w->findChild<QCheckBox*>("לכבוד")->isChecked() != lineWas; }},
    };
    const LabelLayout defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        for (int i = 0; i < kLayoutBoxes; ++i)
            setSetting(layoutField(i), defaults.value(i));
        rep->setTag(QString());
        open();
        lineWas = w->findChild<QCheckBox*>("לכבוד")->isChecked();
        boxes_.clear();
        QLineEdit* b = box(c.box);
        const QString good = b->text();
        testsupport::Press(b);
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b, QString::fromUtf8(c.typed));
        auto* pressed = w->findChild<QAbstractButton*>(QString::fromUtf8(c.pressed));
        ASSERT_NE(pressed, nullptr);
        if (qobject_cast<QCheckBox*>(pressed))
            click(c.pressed);
        else
            testsupport::Press(pressed);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].prompt.startsWith(QStringLiteral("הערך בתיבה")))
            << boxes_[0].prompt.toStdString();
        EXPECT_EQ(b->text(), good);
        EXPECT_TRUE(c.acted());
        EXPECT_FALSE(pressed->isDown());
        // The next press acts at once.
        if (w->isVisible()) {
            testsupport::Press(button("Command2"));
            EXPECT_FALSE(w->isVisible());
        } else {
            ASSERT_TRUE(activate(w.get()));
            testsupport::Press(button("אישור_0"));
            EXPECT_EQ(rep->Tag(), "1");
        }
        EXPECT_EQ(boxes_.size(), 1);
        w.reset();
    }
}

TEST_F(LayoutWindow, LineCapacityOfSmallLabels) {
    open();
    enter("גובה_תווית", "8");
    EXPECT_EQ(w->findChild<QLabel*>("שורות")->text(), "0");
    EXPECT_EQ(setting("שורות").toInt(), 0);
    enter("גובה_תווית", "7");
    EXPECT_LT(w->findChild<QLabel*>("שורות")->text().toInt(), 0);
    EXPECT_TRUE(w->capacityText().contains('-'));
    EXPECT_LT(setting("שורות").toInt(), 0);
}

TEST_F(LayoutWindow, LineBoxesSaveOnClickFamilyWaitsForTheNextSave) {
    open();
    click("לכבוד");
    EXPECT_EQ(setting("מדבקה_לכבוד").toInt(), 1);
    click("משפחה");
    EXPECT_FALSE(w->findChild<QCheckBox*>("משפחה")->isChecked());
    EXPECT_EQ(setting("מדבקה_משפחה").toInt(), 1);
    testsupport::Press(button("Command2"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(setting("מדבקה_משפחה").toInt(), 1);
    // "אשר" saves what the boxes hold.
    ASSERT_TRUE(activate(w.get()));
    testsupport::Press(button("אישור_0"));
    EXPECT_EQ(setting("מדבקה_משפחה").toInt(), 0);
}

TEST_F(LayoutWindow, FrameSwitchIsStoredAtOnceAndKeptByTheNextLoad) {
    open();
    click("lin");
    EXPECT_TRUE(w->lin->isChecked());
    EXPECT_EQ(setting("lin").toInt(), 1);
    // "חזור" and a new load keep the choice.
    testsupport::Press(button("Command2"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(setting("lin").toInt(), 1);
    w.reset();
    open();
    EXPECT_TRUE(w->lin->isChecked());
    EXPECT_EQ(setting("lin").toInt(), 1);
    // Clearing it is stored as well.
    click("lin");
    EXPECT_FALSE(w->lin->isChecked());
    EXPECT_EQ(setting("lin").toInt(), 0);
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(LayoutWindow, StoredFrameSwitchSurvivesALoad) {
    setSetting("lin", 1);
    open();
    EXPECT_TRUE(w->findChild<QCheckBox*>("lin")->isChecked());
    EXPECT_EQ(setting("lin").toInt(), 1);
}

TEST_F(LayoutWindow, FontChoiceKeepsPaperOrientationAndPrinterOfTheStoredText) {
    setSetting(QStringLiteral("דוח_מדבקות"), QStringLiteral("0012          David0009000100030"));
    FrmTypTags::setFontChooser([](const QFont& initial, QWidget*) {
        EXPECT_EQ(initial.family(), "David");
        EXPECT_EQ(initial.pointSizeF(), 12);
        QFont f(QStringLiteral("A font name of more than fifteen"));
        f.setPointSizeF(14);
        f.setBold(true);
        return std::optional<QFont>(f);
    });
    open();
    testsupport::Press(w->findChild<QPushButton*>("בחר_גופן"));
    // The weight is kept with the font, in the text's last place.
    const QString stored = setting("דוח_מדבקות").toString();
    EXPECT_EQ(stored.size(), 32);
    EXPECT_EQ(stored, "0014A font name of " + QStringLiteral("0009000100031"));
    EXPECT_TRUE(rep->מודגש->isChecked());
    EXPECT_EQ(w->findChild<QLabel*>("גודל_גופן")->text(), "14");
    // A later load shows the cut name.
    w.reset();
    open();
    EXPECT_EQ(w->findChild<QLabel*>("שם_גופן")->text(), "A font name of");
}

TEST_F(LayoutWindow, FontDialogOpensOnTheStoredFontAndOkKeepsIt) {
    open();
    rep->מודגש->setChecked(true); // David 12 bold
    QFont shown;
    bool pressed = false;
    // The dialog is answered as a user does: OK pressed through its window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || pressed) return;
        pressed = true;
        shown = dlg->currentFont();
        auto* buttons = dlg->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        testsupport::Press(buttons->button(QDialogButtonBox::Ok));
    });
    poll.start(20);
    testsupport::Press(button("בחר_גופן"));
    ASSERT_TRUE(pressed);
    const QStringList standIns = tovel::installedSubstitutes(QStringLiteral("David"));
    ASSERT_FALSE(standIns.isEmpty()) << "no stand-in for David installed";
    EXPECT_EQ(shown.family(), standIns.first());
    EXPECT_TRUE(shown.bold());
    EXPECT_EQ(shown.pointSizeF(), 12);
    // OK keeps the stored font.
    EXPECT_EQ(w->findChild<QLabel*>("שם_גופן")->text(), "David");
    EXPECT_EQ(w->findChild<QLabel*>("גודל_גופן")->text(), "12");
    EXPECT_TRUE(rep->מודגש->isChecked());
    EXPECT_EQ(setting("דוח_מדבקות").toString().left(19), "0012          David");
}

// Answers the next font box through its window: f gets the box and presses
// its buttons. Returns once the window pressed has come back.
void answerFontBox(QPushButton* opener, const std::function<void(QFontDialog*)>& f) {
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || answered) return;
        answered = true;
        f(dlg);
    });
    poll.start(20);
    testsupport::Press(opener);
    EXPECT_TRUE(answered) << "no font box opened";
}

// Picks a style in the font box's list of styles with the pointer.
void pickStyle(QFontDialog* dlg, const QString& style) {
    for (QListView* view : dlg->findChildren<QListView*>()) {
        const QModelIndexList found = view->model()->match(
            view->model()->index(0, 0), Qt::DisplayRole, style, 1, Qt::MatchExactly);
        if (found.isEmpty()) continue;
        view->scrollTo(found[0]);
        testsupport::Press(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(found[0]).center());
        return;
    }
    ADD_FAILURE() << "no style " << style.toStdString() << " in the font box";
}

void pressOk(QFontDialog* dlg) {
    auto* buttons = dlg->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    testsupport::Press(buttons->button(QDialogButtonBox::Ok));
}

// The weight chosen in the font box holds: the labels of the next report
// window print in it, and the box opens on it again, in the window still
// loaded and in one loaded afresh, so that a plain OK keeps it.
TEST_F(LayoutWindow, TheChosenWeightHoldsThroughReopeningAndPrinting) {
    REQUIRE_TOOL(QFontDatabase::families().contains(QStringLiteral("David CLM")),
                 "the culmus fonts (Debian package culmus)");
    tovel::reports::ScopedReport entry(LabelSheetEntry());
    MakeTBtmp();
    AddTmpRow({{"ID", 1}, {"family", QStringLiteral("כהן")}, {"privt", QStringLiteral("משה")}});
    struct Case {
        const char* style; // as the font box lists the styles of David's stand-in
        bool bold;
        bool freshLoad; // the label window loaded again (the next run of the program)
    };
    const Case cases[] = {{"Bold", true, false},
                          {"Bold", true, true},
                          {"Medium", false, false},
                          {"Medium", false, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + (c.freshLoad ? ", loaded afresh" : ", kept loaded"));
        open();
        answerFontBox(button("בחר_גופן"), [&](QFontDialog* dlg) {
            pickStyle(dlg, QString::fromUtf8(c.style));
            pressOk(dlg);
        });
        // The report is closed and run again: a new report window.
        tovel::reports::setFrmRprt(nullptr);
        rep = std::make_unique<report>();
        rep->שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
        tovel::reports::setFrmRprt(rep.get());
        const QString pdf = folder_.file(QStringLiteral("weight%1.pdf").arg(++n));
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        rep->הפעל_דוח(rep->הצג(), 1);
        rep->show();
        ASSERT_TRUE(activate(rep.get()));
        testsupport::Press(rep->הדפס_דף);
        const QString fonts = testsupport::RunTool("pdffonts", {pdf});
        const bool boldFace = fonts.contains(QStringLiteral("DavidCLM-Bold"));
        EXPECT_EQ(boldFace, c.bold) << fonts.toStdString();
        EXPECT_FALSE(fonts.contains(QStringLiteral("Italic"))) << fonts.toStdString();
        // The font box opens on the weight chosen, upright; OK keeps it.
        if (c.freshLoad) {
            w.reset();
            open();
        } else {
            ASSERT_TRUE(activate(w.get()));
        }
        QFont shown;
        answerFontBox(button("בחר_גופן"), [&](QFontDialog* dlg) {
            shown = dlg->currentFont();
            pressOk(dlg);
        });
        EXPECT_EQ(shown.bold(), c.bold);
        EXPECT_FALSE(shown.italic());
        EXPECT_EQ(shown.styleName(), QString::fromUtf8(c.style));
        EXPECT_EQ(rep->מודגש->isChecked(), c.bold);
        EXPECT_EQ(setting("דוח_מדבקות").toString().mid(31), c.bold ? "1" : "0");
        w.reset();
    }
}

TEST_F(LayoutWindow, CancelInTheFontOrPrinterBoxChangesNothing) {
    FrmTypTags::setFontChooser([](const QFont&, QWidget*) { return std::optional<QFont>(); });
    FrmTypTags::setPrinterSetup([](QPrinter& pr, QWidget*) {
        tovel::reports::setOrientationCode(pr, 1);
        return false;
    });
    open();
    box("גובה_תווית")->setText("30"); // typed, not confirmed
    const QStringList before = settingsRow();
    rep->מודגש->setChecked(true);
    testsupport::Press(w->findChild<QPushButton*>("בחר_גופן"));
    testsupport::Press(w->findChild<QPushButton*>("הגדרת_מדפסת"));
    EXPECT_EQ(settingsRow(), before);
    EXPECT_TRUE(rep->מודגש->isChecked());
    EXPECT_EQ(text("גובה_תווית"), "30");
    EXPECT_EQ(w->findChild<QLabel*>("שם_גופן")->text(), "David");
}

TEST_F(LayoutWindow, ZeroSizesDrawOnlyTheBackground) {
    open();
    box("גובה_תווית")->setText("0");
    box("רוחב_תווית")->setText("0");
    box("רווח_על")->setText("0");
    box("רווח_צד")->setText("0");
    arrow(kTop, true); // the preview redraws with both sizes still 0
    EXPECT_EQ(text("שוליים_עליון"), "8");
    const QImage& img = w->מדבקה->image();
    // Below the capacity line, the whole preview is the background.
    const QRgb bg = tovel::vbColor(0xE0E0E0).rgb();
    for (int y = img.height() / 2; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            ASSERT_EQ(img.pixel(x, y), bg) << x << "," << y;
}

TEST_F(LayoutWindow, PreviewShowsTwoByTwoLabelsAndOneRowForOneLabelDown) {
    open();
    const QImage& img = w->מדבקה->image();
    const double px = 1 / tovel::twipsPerPixel();
    // 70 x 35 without gaps: cells of 2457 x 1228.5 twips from (283.5, 283.5).
    auto at = [&](double x, double y) { return img.pixel(int(x * px), int(y * px)); };
    EXPECT_EQ(at(283.5 + 1228, 283.5 + 1228.5 + 600), QColor(Qt::white).rgb());
    EXPECT_EQ(at(283.5 + 2457 + 1228, 283.5 + 600), QColor(Qt::white).rgb());
    enter("תויות_לגובה", "1");
    EXPECT_FALSE(box("רווח_על")->isEnabled());
    EXPECT_FALSE(w->findChild<QWidget*>("m_p_4")->findChild<QToolButton*>("up")->isEnabled());
    // One label down: no second row.
    const double s = 65 / (70 + 287.0);
    EXPECT_NE(at(283.5 + 100, 283.5 + 56.7 * s * 287 + 100), QColor(Qt::white).rgb());
}

TEST_F(LayoutWindow, ApplyRedrawsTheReportPageThroughTheReportWindow) {
    tovel::reports::ScopedReport entry({QStringLiteral("דוח_מדבקות"), 1, {}, &דוח_מדבקות});
    MakeTBtmp();
    for (int i = 1; i <= 30; ++i)
        AddTmpRow({{"ID", i}, {"family", QStringLiteral("משפחה")}, {"privt", QString::number(i)}});
    rep->הפעל_דוח(rep->הצג(), 1);
    EXPECT_EQ(rep->מספר_הדפים->text(), "2");
    open();
    box("תויות_לגובה")->setText("10");
    enter("תויות_לרוחב", "4");
    EXPECT_EQ(rep->מספר_הדפים->text(), "2"); // not redrawn yet
    testsupport::Press(w->findChild<QPushButton*>("אישור_0"));
    EXPECT_EQ(rep->Tag(), "1");
    EXPECT_EQ(rep->מספר_הדפים->text(), "1");
    EXPECT_TRUE(w->isVisible()); // the window stays open
}

TEST_F(LayoutWindow, PropertiesCommandOfTheLabelReportOpensThisWindow) {
    RegisterPrintReports();
    ASSERT_TRUE(activate(rep.get()));
    bool shownModal = false;
    QTimer::singleShot(0, [&] {
        FrmTypTags& f = CurrentFrmTypTags();
        shownModal = f.isVisible() && f.isModal();
        testsupport::Press(f.findChild<QPushButton*>("אישור_0"));
        testsupport::Press(f.findChild<QPushButton*>("Command2"));
    });
    testsupport::Press(rep->מאפיינים);
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(rep->Tag(), "1");
    EXPECT_FALSE(CurrentFrmTypTags().isVisible());
    tovel::reports::UnregisterReport(QStringLiteral("דוח_מדבקות"));
    tovel::reports::setLabelLayoutOpener({});
}

} // namespace

namespace {

TEST_F(LayoutWindow, WithoutASettingsRowTheWindowStaysLoadingAndStoresNothing) {
    Exec("DELETE FROM TBcontrol");
    open();
    EXPECT_TRUE(w->LayoutLoading());
    EXPECT_EQ(text("תויות_לגובה"), "");
    enter("תויות_לגובה", "5");
    enter("גובה_תווית", "40");
    EXPECT_EQ(text("גובה_תווית"), "40"); // no layout ran
    EXPECT_EQ(Value("SELECT count(*) FROM TBcontrol").toInt(), 0);
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

} // namespace

namespace {

TEST_F(LayoutWindow, EnterGoesRoundTheRingOfLineBoxes) {
    open();
    const char* ring[] = {"לכבוד", "שם", "ומשפ", "בניהם", "שם_בן_זוג", "טלפון", "כתובת", "עיר"};
    auto* first = w->findChild<QCheckBox*>(QString::fromUtf8(ring[0]));
    first->setFocus();
    for (int k = 1; k <= 8; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(),
                  w->findChild<QCheckBox*>(QString::fromUtf8(ring[k % 8])))
            << k;
    }
    // Enter in the last margin box moves on to the ring.
    enter("שוליים_ימין", "0");
    EXPECT_EQ(QApplication::focusWidget(), first);
}

// The label layout edited at two stations: the other station (this test
// program run again) stores its own change of the settings row while this
// window shows it, and then a box is changed here, which stores at once.
const char* const kLayoutStation = "TOVEL_LABEL_EDIT_STATION";

// FILE|FIELD|VALUE stores VALUE into a measure or a line switch as the
// window would; FILE|delete deletes the settings row.
TEST(LabelLayoutStation, ChangesTheLayout) {
    const QString task = qEnvironmentVariable(kLayoutStation);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of LayoutEditedAtTwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_GE(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    if (parts[1] == QLatin1String("delete")) {
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec("DELETE FROM TBcontrol")) << q.lastError().text().toStdString();
    } else {
        ASSERT_EQ(parts.size(), 3);
        LabelSettings s;
        tovel::ShownRow row;
        ASSERT_TRUE(LoadShownLabelSettings(DbMain(), s, &row, &error)) << error.toStdString();
        bool found = false;
        for (int i = 0; i < kLayoutBoxes; ++i)
            if (layoutField(i) == parts[1]) {
                s.layout.setValue(i, parts[2].toDouble());
                found = true;
            }
        for (int i = 0; i < kLineSwitches; ++i)
            if (switchField(i) == parts[1]) {
                s.lines[i] = parts[2].toInt() != 0;
                found = true;
            }
        ASSERT_TRUE(found) << parts[1].toStdString();
        const tovel::StoredShownRow r = StoreLabelSettings(DbMain(), row, s, {});
        EXPECT_EQ(r.result, tovel::StoreResult::Saved) << r.error.toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

class LayoutEditedAtTwoStations : public LayoutWindow {
protected:
    // Opens the window, then lets the other station do `theirs`.
    void openThenTheirs(const QString& theirs) {
        open();
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(
            testsupport::StartStation(QStringLiteral("LabelLayoutStation.ChangesTheLayout"),
                                      kLayoutStation, DbMain().databaseName() + u'|' + theirs));
        testsupport::ExpectStationsSucceed(stations);
    }
};

TEST_F(LayoutEditedAtTwoStations, ChangesToOtherFieldsAreBothKept) {
    ASSERT_EQ(setting("מדבקה_טלפון").toInt(), 1);
    ASSERT_EQ(setting("שוליים_עליון").toDouble(), 7.0);
    openThenTheirs(QStringLiteral("מדבקה_טלפון|0"));
    click("לכבוד");
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(setting("מדבקה_לכבוד").toInt(), 1);
    EXPECT_EQ(setting("מדבקה_טלפון").toInt(), 0);
    EXPECT_FALSE(w->טלפון->isChecked()) << "the other station's switch is shown";
    // The next change here keeps it.
    enter("שוליים_עליון", "6");
    EXPECT_EQ(setting("שוליים_עליון").toDouble(), 6.0);
    EXPECT_EQ(setting("מדבקה_טלפון").toInt(), 0);
}

// The window reads the settings row once: a change the other station
// commits while the window loads it (right before the read a change is
// checked against) is what the window shows, and the next change keeps it.
TEST_F(LayoutEditedAtTwoStations, AChangeMadeWhileTheRowLoadsIsShownAndKept) {
    bool changed = false;
    tovel::SetBeforeShownRowLoad([&](const QString& table, qint64 id) {
        if (changed || table != u"TBcontrol" || id != 1) return;
        changed = true;
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(testsupport::StartStation(
            QStringLiteral("LabelLayoutStation.ChangesTheLayout"), kLayoutStation,
            DbMain().databaseName() + QStringLiteral("|שוליים_עליון|5")));
        testsupport::ExpectStationsSucceed(stations);
    });
    open();
    tovel::SetBeforeShownRowLoad({});
    ASSERT_TRUE(changed);
    EXPECT_EQ(text("שוליים_עליון"), "5");
    click("לכבוד");
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(setting("מדבקה_לכבוד").toInt(), 1);
    EXPECT_EQ(setting("שוליים_עליון").toDouble(), 5.0);
}

// Stored forms the window writes otherwise (a switch stored as -1, a
// measure stored as NULL) are not this user's change: the other station's
// change of those fields stays when this user changes another one.
TEST_F(LayoutEditedAtTwoStations, FieldsLeftAsLoadedInAnotherFormKeepTheirs) {
    Exec("UPDATE TBcontrol SET מדבקה_טלפון = -1, שוליים_עליון = NULL");
    openThenTheirs(QStringLiteral("מדבקה_טלפון|0"));
    std::vector<std::unique_ptr<QProcess>> stations;
    stations.push_back(testsupport::StartStation(
        QStringLiteral("LabelLayoutStation.ChangesTheLayout"), kLayoutStation,
        DbMain().databaseName() + QStringLiteral("|שוליים_עליון|5")));
    testsupport::ExpectStationsSucceed(stations);
    click("לכבוד");
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(setting("מדבקה_לכבוד").toInt(), 1);
    EXPECT_EQ(setting("מדבקה_טלפון").toInt(), 0);
    EXPECT_EQ(setting("שוליים_עליון").toDouble(), 5.0);
}

TEST_F(LayoutEditedAtTwoStations, TheSameMeasureIsAskedAndEnterKeepsTheirs) {
    openThenTheirs(QStringLiteral("שוליים_עליון|5"));
    testsupport::EnterOnBoxes answer;
    enter("שוליים_עליון", "6");
    ASSERT_EQ(answer.asked.size(), 1) << answer.asked.join('|').toStdString();
    EXPECT_TRUE(answer.asked[0].contains("\"5\"") && answer.asked[0].contains("\"6\""))
        << answer.asked[0].toStdString();
    EXPECT_EQ(answer.pressed[0], QMessageBox::No);
    EXPECT_EQ(setting("שוליים_עליון").toDouble(), 5.0);
    EXPECT_EQ(text("שוליים_עליון"), "5");
}

TEST_F(LayoutEditedAtTwoStations, StoreMineStoresThisStationsMeasure) {
    openThenTheirs(QStringLiteral("שוליים_עליון|5"));
    answer_ = [](const tovel::MsgBoxCall&) { return vb::vbYes; };
    enter("שוליים_עליון", "6");
    ASSERT_EQ(boxes_.size(), 1) << prompts().join('|').toStdString();
    EXPECT_EQ(setting("שוליים_עליון").toDouble(), 6.0);
    EXPECT_EQ(text("שוליים_עליון"), "6");
}

TEST_F(LayoutEditedAtTwoStations, ASettingsRowDeletedMeanwhileIsNotMadeAgainNorSaidSaved) {
    openThenTheirs(QStringLiteral("delete"));
    click("לכבוד");
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, QStringLiteral("אין שורת הגדרות"));
    EXPECT_EQ(Value("SELECT count(*) FROM TBcontrol").toInt(), 0);
}

} // namespace
