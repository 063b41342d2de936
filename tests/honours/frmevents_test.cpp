// The personal events window driven through its named controls.
#include "honoursfixture.h"

#include "common/hebdate.h"
#include "common/lang.h"
#include "common/yearbox.h"
#include "honours/frmevents.h"
#include "honours/personalreport.h"
#include "reports/engine/report.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace tovel;
using namespace tovel::honours;

namespace {

class EventsWindow : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        // 05/03/2025 falls in 5785 (תשפה).
        setTodayOverride(CivilDate{2025, 3, 5});
    }
    void TearDown() override {
        w_.reset();
        HonoursFixture::TearDown();
    }
    FrmEvents& open() {
        w_ = std::make_unique<FrmEvents>();
        w_->show();
        return *w_;
    }
    template <class T> T* c(const QString& name) {
        T* w = w_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QString box(const QString& name) { return c<QLineEdit>(name)->text(); }
    // Types a member's name into the member box and presses Enter, as a user
    // picks a member by typing.
    void choose(const QString& name) {
        QLineEdit* edit = c<QComboBox>("רשימת_חברים")->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void typeYear(const QString& keys) {
        auto* year = c<YearBox>("שנה");
        year->setFocus();
        year->selectAll();
        QTest::keyClick(year, Qt::Key_Backspace);
        typeText(year, keys);
    }
    // With TOVEL_SCREENSHOT_DIR set, keeps a picture of the window there.
    void shot(const QString& name) {
        const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) w_->grab().save(dir + "/" + name);
    }
    // Types text key by key, as the keyboard sends it (Hebrew letters too).
    static void typeText(QWidget* target, const QString& text) {
        testsupport::TypeText(target, text);
    }
    std::unique_ptr<FrmEvents> w_;
    static void family() {
        addMember({{"ID", 3},
                   {"family", "כהן"},
                   {"privt", "משה"},
                   {"D_leda", "1990-05-10"},
                   {"parashat_br_mitzva", "תזריע - מצורע"},
                   {"dat_married", "2015-06-01"},
                   {"det_P_av", "2000-01-10"},
                   {"תאריך_חיוב_לועזי0", "2010-02-02"}});
        addMember({{"ID", 1}, {"family", "אברהם"}, {"privt", "דן"}});
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "שרה"}, {"min", 0}});
        addMember({{"ID", 4}, {"family", "בן"}, {"privt", "נח"}, {"status", "נפטר"}});
    }
};

} // namespace

TEST_F(EventsWindow, OpensOnThisYearWithTheLivingMenByName) {
    family();
    FrmEvents& w = open();
    EXPECT_EQ(w.windowTitle(), "ארועים אישיים");
    auto* list = c<QComboBox>("רשימת_חברים");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "אברהם דן");
    EXPECT_EQ(list->itemText(1), "כהן משה");
    EXPECT_EQ(c<YearBox>("שנה")->text(), "תשפה");
    // Nothing is chosen yet: the boxes stay empty.
    EXPECT_TRUE(box("הולדת").isEmpty());
}

TEST_F(EventsWindow, AChosenMemberShowsHisEventsForTheYear) {
    family();
    open();
    choose("כהן משה");
    shot("frmevents_he.png");
    EXPECT_EQ(box("הולדת"), HebDayMon(QVariant("1990-05-10")));
    EXPECT_EQ(box("בר_מצוה"), "תזריע "); // only the first of two joined portions
    EXPECT_EQ(box("נישואין"), PrshaOfYear(QVariant("2015-06-01"), "תשפה") + "  " +
                                  HebDayMon(QVariant("2015-06-01")));
    EXPECT_FALSE(box("חיוב_אב").isEmpty());
    EXPECT_TRUE(box("חיוב_אם").isEmpty());
    EXPECT_FALSE(box("חיוב_נוסף(0)").isEmpty());
    // A further obligation without a relation: the label ends in ":" at once.
    EXPECT_EQ(c<QLabel>("תיאור_חיוב(0)")->text(), "פ' חיוב :");
    EXPECT_FALSE(c<QLabel>("תיאור_חיוב(1)")->text().endsWith(":")); // no date: as it was

    // A year before the wedding's own empties only its box.
    typeYear("תשע");
    EXPECT_EQ(c<YearBox>("שנה")->text(), "תשע");
    EXPECT_TRUE(box("נישואין").isEmpty());
    EXPECT_FALSE(box("חיוב_אב").isEmpty());
    EXPECT_FALSE(box("הולדת").isEmpty());

    // Another member without the obligation empties its box; the label stays.
    choose("אברהם דן");
    EXPECT_TRUE(box("חיוב_נוסף(0)").isEmpty());
    EXPECT_EQ(c<QLabel>("תיאור_חיוב(0)")->text(), "פ' חיוב :");
    EXPECT_EQ(box("הולדת"), HebDayMon(QVariant("1960-01-01")));

    // An emptied year box empties every box; a name that matches nobody too.
    typeYear("");
    EXPECT_TRUE(box("הולדת").isEmpty());
    typeYear("תשפה");
    choose("אין כזה");
    EXPECT_TRUE(box("הולדת").isEmpty());
}

TEST_F(EventsWindow, TheYearBoxHoldsOnlyAYearOfTheCalendar) {
    open();
    struct Case {
        const char* keys;
        const char* shown;
        long long fullYear;
    };
    const Case cases[] = {
        // Letters worth more than 999 are refused one by one.
        {"תתתתת", "תת", 5800},
        {"תרת", "תר", 5600},
        {"תשפהת", "תשפה", 5785},
        // The thousands before an apostrophe are dropped; a second apostrophe
        // or more than nine thousands is refused.
        {"ה'תשפה", "תשפה", 5785},
        {"ה'ת'", "ת", 5400},
        {"תשפה'", "תשפה", 5785},
        {"פהשת", "תשפה", 5785},
    };
    auto* year = c<YearBox>("שנה");
    for (const Case& k : cases) {
        testsupport::Press(year);
        QTest::keyClick(year, Qt::Key_End);
        QTest::keyClick(year, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(year, Qt::Key_Backspace);
        typeText(year, QString::fromUtf8(k.keys));
        EXPECT_EQ(year->text(), QString::fromUtf8(k.shown)) << k.keys;
        EXPECT_EQ(year->fullYear(), k.fullYear) << k.keys;
        // Leaving the box keeps the year.
        testsupport::Press(c<QLineEdit>("הולדת"));
        EXPECT_EQ(year->text(), QString::fromUtf8(k.shown)) << k.keys;
    }
}

TEST_F(EventsWindow, TheYearBoxMapsLatinKeysAndSteps) {
    family();
    open();
    struct Case {
        const char* keys;
        const char* shown;
    };
    // ",", "a", "A" and "w" are the keys of ת, ש and the apostrophe; digits,
    // blanks and the double quote are refused.
    const Case cases[] = {{",a", "תש"}, {",A", "תש"}, {"1", ""}, {" ", ""}, {"\"", ""}};
    for (const Case& k : cases) {
        typeYear(QString::fromUtf8(k.keys));
        EXPECT_EQ(c<YearBox>("שנה")->text(), QString::fromUtf8(k.shown)) << k.keys;
    }
    EXPECT_EQ(YearBox::mapKey(u'w'), QChar(u'\''));

    typeYear("תשפה");
    choose("כהן משה");
    const QString in5785 = box("נישואין");
    auto* year = c<YearBox>("שנה");
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(year->text(), "תשפד");
    EXPECT_EQ(box("נישואין"), PrshaOfYear(QVariant("2015-06-01"), "תשפד") + "  " +
                                  HebDayMon(QVariant("2015-06-01")));
    QTest::mouseClick(w_->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(year->text(), "תשפה");
    EXPECT_EQ(box("נישואין"), in5785);
    QTest::keyClick(year, Qt::Key_Up);
    EXPECT_EQ(year->text(), "תשפו");
    QTest::mouseClick(w_->findChild<QToolButton*>("down"), Qt::LeftButton);
    EXPECT_EQ(year->text(), "תשפה");
}

TEST_F(EventsWindow, ThePersonalReportOpensOnTheChosenMember) {
    for (int id = 1; id <= 40; ++id)
        addMember({{"ID", id}, {"family", QString("משפחה%1").arg(id)}, {"privt", "אב"}});
    open();
    // Without a chosen member: "בחר אדם" and the focus goes to the list.
    testsupport::Press(c<QPushButton>("הצג_שנתי(2)"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "בחר אדם");

    choose("משפחה12 אב");
    QString key, title, from, to, page;
    QTimer::singleShot(0, [&] {
        auto* rep = dynamic_cast<reports::report*>(QApplication::activeModalWidget());
        ASSERT_NE(rep, nullptr);
        key = rep->שם_דוח->text();
        title = rep->תיאור_דוח->text();
        from = rep->מ_->text();
        to = rep->עד_->text();
        page = rep->cmdStatus->text();
        rep->close();
    });
    testsupport::Press(c<QPushButton>("הצג_שנתי(2)"));
    EXPECT_EQ(key, kPersonalEventsKey);
    EXPECT_EQ(title, "12:תשפה");
    EXPECT_EQ(page, "12");
    EXPECT_EQ(from, "1");
    EXPECT_EQ(to, "40");
    EXPECT_TRUE(w_->isVisible()); // the personal report leaves the window open
}

TEST_F(EventsWindow, AnEmptyYearGivesTheAnnualButtonsTheirMessage) {
    family();
    open();
    typeYear("");
    testsupport::Press(c<QPushButton>("הצג_שנתי(0)"));
    testsupport::Press(c<QPushButton>("הצג_שנתי(1)"));
    ASSERT_EQ(boxes_.size(), 2);
    EXPECT_EQ(boxes_[0].prompt, "בחר שנה!!!");
    EXPECT_EQ(boxes_[1].prompt, "בחר שנה!!!");
}

TEST_F(EventsWindow, TheLanguageButtonSwitchesAndStoresTheLanguage) {
    family();
    open();
    testsupport::Press(c<QPushButton>("שפה"));
    choose("כהן משה");
    shot("frmevents_en.png");
    EXPECT_EQ(GetLang(-1), 1);
    EXPECT_EQ(c<QPushButton>("סיום")->text(), "Exit");
    EXPECT_EQ(w_->windowTitle(), "Personal events");
    testsupport::Press(c<QPushButton>("שפה"));
    EXPECT_EQ(GetLang(-1), 0);
    EXPECT_EQ(c<QPushButton>("סיום")->text(), "חזור");
}

TEST_F(EventsWindow, WithoutLivingMenTheListAndYearStayEmpty) {
    addMember({{"ID", 1}, {"family", "לוי"}, {"min", 0}});
    open();
    EXPECT_EQ(c<QComboBox>("רשימת_חברים")->count(), 0);
    EXPECT_TRUE(c<YearBox>("שנה")->text().isEmpty());
}
