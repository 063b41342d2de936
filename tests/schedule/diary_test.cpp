// The diary window driven through its named controls.
#include "reportfix.h"

#include "calendar/luh.h"
#include "calwindow/calreports.h"
#include "common/global.h"
#include "common/yearbox.h"
#include "db/placeclock.h"
#include "schedule/diary/annualtimes.h"
#include "schedule/diary/diaryreports.h"
#include "schedule/diary/frmyomn.h"
#include "schedule/week/frmweek.h"
#include "support/press.h"
#include "support/textfit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace weektest;
using tovel::diary::FrmYomn;

namespace {

// The fixture puts the calendar reports in the registry before a window is built and takes them
// out afterwards. Tests construct FrmYomn, reach its controls by Hebrew object name, and press
// them. Whatever opens modally is answered by clickAndClose, while stored effects are read back
// from TBcontrol and the scratch table TBtmp. Message texts gather in the inherited boxes list, so
// a test that expects silence checks that it is empty.
class Diary : public WeekReports {
protected:
    void SetUp() override {
        WeekReports::SetUp();
        // Must run before a test constructs its window, because the enabled state of the report
        // buttons depends on what is registered.
        tovel::calwindow::RegisterCalendarReports();
    }
    void TearDown() override {
        // The registry outlives a single test, so the keys are removed here or they would leave
        // buttons enabled in later tests. A test may already have removed a key itself, as with
        // ReMon or the yearly report.
        for (const char* key : {"ReTimDay", "ReMon", "ReNerot", "דוח_זמן_שנתי"})
            tovel::reports::UnregisterReport(QString::fromUtf8(key));
        WeekReports::TearDown();
    }
    static tovel::YearBox* year(FrmYomn& w) { return control<tovel::YearBox>(&w, "שנה"); }
    static QComboBox* portion(FrmYomn& w) { return control<QComboBox>(&w, "רשימת_פרשיות"); }
    static QPushButton* button(FrmYomn& w, int i) {
        // The window names its buttons in the style of a control array, "יומן(4)". The indexes
        // have gaps: the titles test has 2 followed by 4, then 7, so loops must take their indexes
        // from a list rather than count upwards.
        return control<QPushButton>(&w, QStringLiteral("יומן(%1)").arg(i));
    }
    // A Hebrew letter as the keyboard sends it.
    static void letter(QWidget* w, QChar c) {
        // The key code is 0 and the letter travels in the event's text, so the year box has to
        // work from the text. sendEvent delivers at once and directly to the widget, whether or
        // not it has the focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
    // Clicks a button and answers the modal window it opens: its object
    // name, and for a report window its key and parameter.
    struct Opened {
        // Fields left empty carry meaning: an empty name says that no modal window was found, and
        // a name with an empty key says that the window was not a report viewer.
        QString name, key, parameter, pages;
    };
    // A modal window may keep the press from returning until it closes, so the code that reads and
    // closes it is scheduled before the press. It runs from the event loop while the window is up,
    // fills out by reference and closes the window, which lets the press return.
    Opened clickAndClose(QWidget* b) {
        Opened out;
        // A timer of this scope: when the click opens nothing, it goes
        // with the scope rather than firing into the next test.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                out.name = m->objectName();
                // Other modal windows, such as the letters window, fail this cast and give only
                // their object name. For a report the viewer's own fields are read, so the values
                // are those it was really launched with.
                if (auto* rep = dynamic_cast<tovel::reports::report*>(m)) {
                    out.key = rep->שם_דוח->text();
                    out.parameter = rep->תיאור_דוח->text();
                    out.pages = rep->עד_->text();
                }
                m->close();
            }
        });
        // A zero timeout still waits for the event loop to turn, so the callback cannot run before
        // the click below.
        timer.start(0);
        if (b->isEnabled()) {
            testsupport::Press(b);
        } else {
            // Through the window at its place all the same; Press wants a
            // control that can take the press.
            EXPECT_TRUE(testsupport::ReachableAt(b)) << b->objectName().toStdString();
            QWidget* top = b->window();
            // The event goes to the native window at the button's centre, converted to that
            // window's coordinates. windowHandle() is null until the window has been created
            // natively, so the caller has to show it first.
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                              b->mapTo(top, b->rect().center()));
            // Lets anything the click started run, and gives the timer its turn, before the result
            // is handed back.
            QApplication::processEvents();
        }
        return out;
    }
    QStringList settings() {
        // One string per row with the columns joined by '|' and a null column shown as <null>, so
        // the fixture's untouched row reads "0|0|<null>".
        return rows(QStringLiteral("SELECT city, clk, shekiaBnrot FROM TBcontrol"));
    }
};

TEST_F(Diary, OpensOnTodayAndTheStoredSettingsWritingNothing) {
    // These values differ from the fixture's row of 0, 0 and null, so a window that ignored the
    // stored settings would fail. The flag is 1 here although the window itself writes -1, so both
    // must read as checked.
    exec("UPDATE TBcontrol SET city = 3, clk = 1, shekiaBnrot = 1");
    // Taken before construction, so that a write caused by filling the lists and setting their
    // first selection would show up in the comparison at the end.
    const QStringList before = settings();
    FrmYomn w;
    EXPECT_EQ(w.objectName(), "FrmYomn");
    EXPECT_EQ(w.windowTitle(), "יומן בית כנסת");
    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    // The year is shown without its thousands: 400 + 300 + 80 + 5 is 785, for 5785. This and the
    // portion below hold only while the fixture's current day stays in the week of that portion.
    EXPECT_EQ(year(w)->text(), "תשפה");
    EXPECT_EQ(year(w)->enterMode(), tovel::YearBox::EnterMode::Ignore);
    EXPECT_EQ(portion(w)->currentText(), "לך לך");
    // 1 Tishrei 5785 is a Thursday, so the first Sabbath of the year is 3 Tishrei, between New
    // Year and the Day of Atonement. That is why the list starts with this portion and its special
    // name.
    EXPECT_EQ(portion(w)->itemText(0), "האזינו - שבת שובה");
    EXPECT_EQ(control<QComboBox>(&w, "מקום")->count(), 77);
    // The stored city is the position in the list, so reordering the places would change what
    // existing settings mean.
    EXPECT_EQ(control<QComboBox>(&w, "מקום")->currentIndex(), 3);
    EXPECT_EQ(control<QComboBox>(&w, "שעון")->currentText(), "קיץ");
    auto* sunset = control<QCheckBox>(&w, "שקיעה_בהדלקת_נרות");
    EXPECT_TRUE(sunset->isChecked());
    EXPECT_EQ(sunset->text(), "הצג שקיעה בדו\"ח הדלקת נרות ");
    EXPECT_EQ(control<QPushButton>(&w, "סיים")->text(), "חזור");
    EXPECT_NE(w.findChild<QWidget*>("ps"), nullptr);
    EXPECT_EQ(settings(), before);
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
}

// Each button's title, and whether this build can carry out its action.
TEST_F(Diary, ButtonTitlesAndWhichAreUsable) {
    FrmYomn w;
    // Buttons 0, 1 and 13 are expected to be disabled because this fixture does not register their
    // reports. DiaryOccasions does, and finds the same three enabled.
    const struct {
        int index;
        const char* title;
        bool enabled;
    } cases[] = {
        {0, "דוח שמחות", false},       {1, "דוח חיובים", false},
        {2, "מיכתבים", true},          {4, "ארועי השבוע קליטה/עדכון/דוח", true},
        {7, "לוח שקיעה שנתי", true},   {9, "לוח הדלקת נרות שנתי", true},
        {10, "לוח חודשי", true},       {11, "לוח שבועי", true},
        {12, "הנץ הניראה שנתי", true}, {13, "כרטיסי ברכה", false},
    };
    for (const auto& c : cases) {
        QPushButton* b = button(w, c.index);
        ASSERT_NE(b, nullptr) << c.index;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.title)) << c.index;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.index;
        EXPECT_EQ(b->font().family(), "David");
        EXPECT_TRUE(b->font().bold());
    }
    // A disabled button does nothing when pressed at its place.
    ASSERT_TRUE(activate(&w));
    // Being disabled, the button takes the other branch of clickAndClose, a real click at its
    // position. The empty name shows that nothing opened, and the next check that the diary did
    // not close either.
    EXPECT_EQ(clickAndClose(button(w, 0)).name, QString());
    EXPECT_TRUE(w.isVisible());
}

// Each button's caption keeps clear of the button's edges at the program's
// fonts ("ארועי השבוע קליטה/עדכון/דוח" is the longest), in the window as it
// opens and when it is made wider.
TEST_F(Diary, ButtonCaptionsStayClearOfTheEdges) {
    // Declared before the window so that the captions are built and measured in these fonts, which
    // stay in force until the test ends.
    testsupport::ProgramFonts fonts;
    FrmYomn w;
    w.show();
    QApplication::processEvents();
    // Both widths are worked out before the loop starts, so the second is 200 more than the
    // opening width and not 200 more than an already resized one.
    for (int width : {w.width(), w.width() + 200}) {
        w.resize(width, w.height());
        QApplication::processEvents();
        for (int i : FrmYomn::kButtons) {
            QPushButton* b = button(w, i);
            ASSERT_NE(b, nullptr) << i;
            // A blank's width on either side of the caption.
            const int blank = QFontMetrics(b->font()).horizontalAdvance(QLatin1Char(' '));
            // ButtonFault answers with a description of what is wrong, or an empty string, so a
            // failure prints the description itself.
            EXPECT_EQ(testsupport::ButtonFault(b, blank).toStdString(), "") << i;
        }
    }
    // Room to spare gives the long caption its design size back.
    EXPECT_DOUBLE_EQ(button(w, 4)->font().pointSizeF(), 14.25);
}

TEST_F(Diary, ReportButtonsFollowTheirRegisteredReports) {
    // Removed before the window exists. Button 9 keeps its report and has to stay enabled, which
    // shows that each button follows its own key and not the registry as a whole.
    tovel::reports::UnregisterReport(QStringLiteral("ReMon"));
    tovel::reports::UnregisterReport(QStringLiteral("ReWeek"));
    FrmYomn w;
    EXPECT_FALSE(button(w, 10)->isEnabled());
    EXPECT_FALSE(button(w, 11)->isEnabled());
    EXPECT_TRUE(button(w, 9)->isEnabled());
}

TEST_F(Diary, YearBoxTypingSteppingAndEnter) {
    FrmYomn w;
    w.show();
    auto* y = year(w);
    y->setFocus();
    y->clear();
    const QString typed = QStringLiteral("תשפ");
    for (QChar c : typed)
        letter(y, c);
    // The closing פ is shown in its final form ף. When ה is added the letter is no longer last and
    // turns back, giving 785.
    EXPECT_EQ(y->text(), "תשף");
    letter(y, QChar(u'ה'));
    EXPECT_EQ(y->text(), "תשפה");
    // The list stood on today's portion when the window opened. A change of year refills it and
    // selects its first entry, so the typed year must not keep the old selection.
    EXPECT_EQ(portion(w)->currentIndex(), 0);
    EXPECT_EQ(portion(w)->currentText(), "האזינו - שבת שובה");
    // Enter leaves everything as it is.
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_EQ(y->text(), "תשפה");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.focusWidget(), y);
    // Letters in any order end in their normal order.
    y->clear();
    letter(y, QChar(u'ה'));
    letter(y, QChar(u'ת'));
    // Letters are put in falling order of value as they arrive: ה (5) followed by ת (400) reads
    // תה, 405.
    EXPECT_EQ(y->text(), "תה");
    // Up and down.
    y->setText(QStringLiteral("תשפה"));
    testsupport::Press(control<QToolButton>(&w, "up"));
    EXPECT_EQ(y->text(), "תשפו");
    QTest::keyClick(y, Qt::Key_Down);
    EXPECT_EQ(y->text(), "תשפה");
    y->setText(QStringLiteral("א"));
    testsupport::Press(control<QToolButton>(&w, "down"));
    // One below year 1 is an empty box, which counts as 5000: the number is the 5000 base plus the
    // value of the letters, here none.
    EXPECT_EQ(y->text(), "");
    EXPECT_EQ(y->fullYear(), 5000);
}

TEST_F(Diary, DoubleClicksRestoreTodaysYearAndPortion) {
    FrmYomn w;
    w.show();
    // Setting another year also moves the portion to the first entry, so the double click that
    // follows has both controls to restore.
    year(w)->setText(QStringLiteral("תשפו"));
    EXPECT_EQ(portion(w)->currentIndex(), 0);
    QTest::mouseDClick(year(w), Qt::LeftButton);
    EXPECT_EQ(year(w)->text(), "תשפה");
    EXPECT_EQ(portion(w)->currentText(), "לך לך");
    portion(w)->setCurrentIndex(portion(w)->findText(QStringLiteral("נח")));
    // Without this check the last expectation could pass with the selection never having moved.
    ASSERT_NE(portion(w)->currentText(), "לך לך");
    // The combo box is editable, so a user's double click lands on the line edit inside it and not
    // on the combo itself.
    QTest::mouseDClick(portion(w)->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(portion(w)->currentText(), "לך לך");
}

TEST_F(Diary, PlaceClockAndSunsetFlagAreStoredAtOnce) {
    FrmYomn w;
    w.show();
    EXPECT_EQ(settings(), QStringList{"0|0|<null>"});
    // One step down moves from entry 0 to entry 1. The setting is read straight afterwards, with
    // the window still open, so storing may not wait for it to close.
    QTest::keyClick(control<QComboBox>(&w, "שעון"), Qt::Key_Down);
    EXPECT_EQ(control<QComboBox>(&w, "שעון")->currentText(), "קיץ");
    EXPECT_EQ(setting("clk"), "1");
    QTest::keyClick(control<QComboBox>(&w, "מקום"), Qt::Key_Down);
    EXPECT_EQ(setting("city"), "1");
    auto* sunset = control<QCheckBox>(&w, "שקיעה_בהדלקת_נרות");
    testsupport::Press(sunset);
    // A checked flag is stored as -1 and a cleared one as 0. It started as null and one press gave
    // -1, so null had been shown as unchecked.
    EXPECT_EQ(setting("shekiaBnrot"), "-1");
    testsupport::Press(sunset);
    EXPECT_EQ(setting("shekiaBnrot"), "0");
    // A fresh window shows what was stored.
    FrmYomn again;
    EXPECT_EQ(control<QComboBox>(&again, "שעון")->currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>(&again, "מקום")->currentIndex(), 1);
    EXPECT_FALSE(control<QCheckBox>(&again, "שקיעה_בהדלקת_נרות")->isChecked());
}

TEST_F(Diary, SheetsWithoutPortionAskForIt) {
    for (int index : {10, 11}) {
        boxes.clear();
        FrmYomn w;
        w.show();
        // Clears the text without choosing another entry, so the buttons have to look at what is
        // written in the box.
        portion(w)->setEditText(QString());
        const Opened o = clickAndClose(button(w, index));
        EXPECT_EQ(o.name, QString()) << index;
        EXPECT_EQ(prompts(), QStringList{"הכנס פרשת שבוע"}) << index;
        // Either widget may report the focus, since an editable combo box shares it with its line
        // edit.
        EXPECT_TRUE(w.focusWidget() == portion(w) || w.focusWidget() == portion(w)->lineEdit())
            << index;
    }
}

// The report buttons launch their report with its parameter, the diary
// staying open behind it.
TEST_F(Diary, ReportButtonsLaunchTheirReports) {
    // The candle lighting table takes a plain year number. The two sheets take the first day of
    // the portion's week as dd/MM/yyyy: 3 November 2024 is the Sunday before the Sabbath of 9
    // November.
    const struct {
        int index;
        const char* key;
        const char* parameter;
    } cases[] = {
        {9, "ReNerot", "5785"},
        {10, "ReMon", "03/11/2024"},
        {11, "ReWeek", "03/11/2024"},
    };
    for (const auto& c : cases) {
        FrmYomn w;
        w.show();
        const Opened o = clickAndClose(button(w, c.index));
        EXPECT_EQ(o.key, QString::fromUtf8(c.key)) << c.index;
        EXPECT_EQ(o.parameter, QString::fromUtf8(c.parameter)) << c.index;
        // Neither empty nor "0" means that the report ran and found pages. The exact number is
        // left open here.
        EXPECT_FALSE(o.pages.isEmpty()) << c.index;
        EXPECT_NE(o.pages, "0") << c.index;
        EXPECT_TRUE(w.isVisible()) << c.index;
    }
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(Diary, PortionNotOfTheYearGivesTheSheetAnEmptyDate) {
    FrmYomn w;
    w.show();
    // Text that is not empty passes the check for a missing portion, so the sheet is launched,
    // with no date. The occasion buttons treat the same text differently and launch nothing.
    portion(w)->setEditText(QStringLiteral("אין כזו"));
    const Opened o = clickAndClose(button(w, 11));
    EXPECT_EQ(o.key, "ReWeek");
    EXPECT_EQ(o.parameter, QString());
}

TEST_F(Diary, WeekButtonClosesTheDiaryAndOpensTheWeeklyRecord) {
    auto* w = new FrmYomn;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    // The window deletes itself on closing, possibly only later, so the pointer either turns null
    // or still leads to a hidden window. The check below accepts both.
    QPointer<FrmYomn> guard(w);
    testsupport::Press(button(*w, 4));
    QApplication::processEvents();
    EXPECT_TRUE(!guard || !guard->isVisible());
    QWidget* week = nullptr;
    // The weekly record is not answered as a modal window here, so it is looked for among the top
    // level widgets. Hidden ones are skipped, as they may be left over.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == "FrmWeek" && t->isVisible()) week = t;
    ASSERT_NE(week, nullptr);
    week->close();
    QApplication::processEvents();
    // Deletes the diary if its own deferred deletion has not happened yet. On a null pointer this
    // does nothing.
    delete guard.data();
}

TEST_F(Diary, LettersButtonClosesTheDiaryAndOpensTheLettersWindow) {
    FrmYomn w;
    w.show();
    const Opened o = clickAndClose(button(w, 2));
    EXPECT_EQ(o.name, "Frmdoc");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Diary, ReturnButtonCloses) {
    FrmYomn w;
    w.show();
    testsupport::Press(control<QPushButton>(&w, "סיים"));
    EXPECT_FALSE(w.isVisible());
}

// The yearly sunset and visible sunrise tables: built for the year in the
// box at the place and clock of the two lists, then the yearly report
// opened with its title.
TEST_F(Diary, YearlyTimeTablesBuildAndOpenTheirReport) {
    FrmYomn w;
    w.show();
    auto* ps = control<QProgressBar>(&w, "ps");
    auto firstCell = [this] {
        // The cell for day 1 of the first month. Its text is hh:mm followed by a weekday letter,
        // which makes the six characters checked below.
        return value("SELECT חודש1 FROM TBtmp WHERE יום = 'א' ORDER BY rowid").toString();
    };
    Opened o = clickAndClose(button(w, 7));
    EXPECT_EQ(o.key, "דוח_זמן_שנתי");
    EXPECT_EQ(o.parameter, "זמני שקיעה לשנת  תשפה  בירושלים (40) בשעון חורף");
    EXPECT_FALSE(o.pages.isEmpty());
    EXPECT_NE(o.pages, "0");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ps->maximum(), 355); // 5785: 3 October 2024 to 22 September 2025
    EXPECT_EQ(ps->value(), 355);
    EXPECT_EQ(value("SELECT count(*) FROM TBtmp").toInt(), 31);
    const QString winter = firstCell();
    ASSERT_EQ(winter.size(), 6);
    EXPECT_EQ(winter.right(1), "ה"); // 1 Tishrei 5785 is a Thursday

    // Summer clock and the second place, chosen in the lists.
    QTest::keyClick(control<QComboBox>(&w, "שעון"), Qt::Key_Down);
    QTest::keyClick(control<QComboBox>(&w, "מקום"), Qt::Key_Down);
    // Read from the list, so the expected title follows whatever the second place is called.
    const QString place = control<QComboBox>(&w, "מקום")->currentText();
    o = clickAndClose(button(w, 12));
    EXPECT_EQ(o.key, "דוח_זמן_שנתי");
    EXPECT_EQ(o.parameter, "הנץ הניראה לשנת  תשפה  ב" + place + " בשעון קיץ");
    EXPECT_NE(o.pages, "0");
    // Back to place 0: the summer sunset is an hour after the winter one.
    control<QComboBox>(&w, "מקום")->setCurrentIndex(0);
    clickAndClose(button(w, 7));
    const QString summer = firstCell();
    // Takes hours and minutes by position and leaves the weekday letter out: "17:21ה" gives 17 *
    // 60 + 21 = 1041.
    const auto minutes = [](const QString& c) {
        return c.left(2).toInt() * 60 + c.mid(3, 2).toInt();
    };
    EXPECT_EQ(minutes(summer), minutes(winter) + 60) << summer.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
}

// A place whose summer offset the user set to two hours: the weekly record
// window, the diary's yearly table and the week calendar sheet show the same
// times for the same day, two hours after the winter ones.
TEST_F(Diary, OnePlaceClockAndDayGiveOneTimeEverywhere) {
    ASSERT_TRUE(tovel::SetPlaceOffset(DbMain(), tovel::PlaceDisplayName(0), 2));
    exec("UPDATE TBcontrol SET city = 0, clk = 1");
    // The Sabbath of לך לך 5785: 9 November 2024, 8 Heshvan.
    tovel::LUH luh;
    luh.setDATdey(9);
    luh.setDATmon(11);
    luh.setDATyer(2024);
    luh.setDATswp(false);
    // The time is taken straight from the calendar without the summer shift and the two hours are
    // added by hand, so the expected value does not rest on the offset code under test. For
    // instance 16:43 is 1003 minutes, 1123 after adding 120, and so 18:43.
    const QString winter = QString::fromStdString(luh.Times(9));
    const int m = winter.left(2).toInt() * 60 + winter.mid(3, 2).toInt() + 120;
    const QString expected =
        QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));

    {
        tovel::week::FrmWeek week;
        ASSERT_TRUE(activate(&week));
        EXPECT_EQ(control<QComboBox>(&week, "שעון")->currentText(), "קיץ");
        EXPECT_EQ(control<QLabel>(&week, "שקיעה(1)")->text(), expected);
        // With TOVEL_SHOT_DIR set the window is kept there as a picture.
        if (const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR"); !dir.isEmpty()) {
            EXPECT_TRUE(week.grab().save(dir + "/week-summer-offset-2.png"));
        }
    }

    FrmYomn w;
    ASSERT_TRUE(activate(&w));
    EXPECT_EQ(control<QComboBox>(&w, "שעון")->currentText(), "קיץ");
    // This timer repeats, so it keeps trying until the report window is up. It must be stopped
    // after the press, or it would close later modal windows too.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            if (const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR"); !dir.isEmpty())
                m->grab().save(dir + "/diary-sunset-table-summer-offset-2.png");
            m->close();
        }
    });
    closer.start(0);
    testsupport::Press(button(w, 7));
    closer.stop();
    // The second month column is Heshvan and the row is day 8. The cell adds ש to the time because
    // that day is a Sabbath.
    const QString cell = value("SELECT חודש2 FROM TBtmp WHERE יום = 'ח'").toString();
    EXPECT_EQ(cell, expected + "ש");
    if (const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(w.grab().save(dir + "/diary-summer-offset-2.png"));
    }

    tovel::reports::report rep;
    tovel::reports::RecordingTarget t;
    run(rep, t, "ReWeek", "09/11/2024");
    bool shown = false;
    // The place of the time on the sheet is not fixed by this test; one drawn text equal to it is
    // enough.
    for (const auto& it : t.texts())
        shown = shown || it.text == expected;
    EXPECT_TRUE(shown) << expected.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(Diary, YearlyButtonsNeedTheYearlyReport) {
    // Sunset and visible sunrise share one report and differ in their data and title, so removing
    // this key has to disable both buttons.
    tovel::reports::UnregisterReport(QStringLiteral("דוח_זמן_שנתי"));
    FrmYomn w;
    EXPECT_FALSE(button(w, 7)->isEnabled());
    EXPECT_FALSE(button(w, 12)->isEnabled());
}

// Whatever is typed or stepped, the year box holds a year the calendar has.
TEST_F(Diary, YearBoxHoldsOnlyYearsOfTheCalendar) {
    FrmYomn w;
    w.show();
    auto* y = year(w);
    y->setFocus();
    const struct {
        const char* start;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"", "ק'", "ק"},         // a hundred thousands: refused
        {"תתקצט", "'", "תתקצט"}, // thousands after the year's letters
        {"", "ה'תשפה", "תשפה"},  // the year's own thousands dropped
    };
    for (const auto& c : cases) {
        y->setText(QString::fromUtf8(c.start));
        // The text is sent one key press at a time, so a refusal or a dropped letter is decided at
        // each step and not on the finished string.
        for (QChar ch : QString::fromUtf8(c.typed))
            letter(y, ch);
        EXPECT_EQ(y->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_TRUE(tovel::diary::YearInCalendar(y->fullYear())) << y->fullYear();
    }
    y->setText(QStringLiteral("תתקצט"));
    testsupport::Press(control<QToolButton>(&w, "up"));
    // The letters add up to 400 + 400 + 100 + 90 + 9 = 999, the top of the range, so a step up
    // leaves the box as it is.
    EXPECT_EQ(y->text(), "תתקצט");
    EXPECT_EQ(y->fullYear(), 5999);
}

// The occasion buttons with the diary's reports registered.
class DiaryOccasions : public Diary {
protected:
    void SetUp() override {
        Diary::SetUp();
        // Added on top of the calendar reports and before a window is built, which is what enables
        // buttons 0, 1 and 13.
        tovel::diary::RegisterDiaryReports();
    }
    void TearDown() override {
        for (const char* key : {"דוח_שמחות", "דוח_חיובים", "דוח_כרטיסי_ברכה"})
            tovel::reports::UnregisterReport(QString::fromUtf8(key));
        Diary::TearDown();
    }
    // A null pointer for either date is stored as NULL, leaving the member without that occasion.
    // Dates are passed as yyyy-mm-dd text.
    static void member(int id, const char* family, const char* birth, const char* fatherDied) {
        exec("INSERT INTO TBmitpall (ID, family, privt, privt1, min, status, D_leda, det_P_av) "
             "VALUES (?, ?, 'משה', '', 1, 'חבר', ?, ?)",
             {id, QString::fromUtf8(family), birth ? QVariant(birth) : QVariant(),
              fatherDied ? QVariant(fatherDied) : QVariant()});
    }
};

TEST_F(DiaryOccasions, OccasionButtonsAreUsableWithTheirReports) {
    FrmYomn w;
    for (int index : {0, 1, 13})
        EXPECT_TRUE(button(w, index)->isEnabled()) << index;
}

// 22 Oct 1999 = 12 Heshvan 5760 and 31 Oct 1990 = 12 Heshvan 5751 fall in
// the week after לך לך 5785 (10-16 Nov 2024); 13 Dec 1980 does not.
TEST_F(DiaryOccasions, OccasionButtonsBuildTheWeekAndLaunchTheirReports) {
    // This member has both a birthday and a memorial day on 12 Heshvan, which in 5785 is Wednesday
    // 13 November 2024, so one row serves all three buttons.
    member(1, "לוי", "1999-10-22", "1990-10-31");
    member(2, "כהן", "1980-12-13", nullptr);
    const struct {
        int index;
        const char* key;
        const char* parameter;
    } cases[] = {
        {0, "דוח_שמחות", "שמחות לשבוע שאחרי פרשת לך לך"},
        {1, "דוח_חיובים", "אזכרות לשבוע שאחרי פרשת לך לך"},
        {13, "דוח_כרטיסי_ברכה", ""},
    };
    for (const auto& c : cases) {
        FrmYomn w;
        w.show();
        const Opened o = clickAndClose(button(w, c.index));
        EXPECT_EQ(o.key, QString::fromUtf8(c.key)) << c.index;
        EXPECT_EQ(o.parameter, QString::fromUtf8(c.parameter)) << c.index;
        EXPECT_EQ(o.pages, "1") << c.index;
        EXPECT_TRUE(w.isVisible()) << c.index;
        // The progress bar went through both members.
        auto* ps = control<QProgressBar>(&w, "ps");
        EXPECT_EQ(ps->maximum(), 2) << c.index;
        EXPECT_EQ(ps->value(), 2) << c.index;
        if (c.index == 1) {
            // Read right after button 1, because the celebrations table is laid out differently
            // and has no column of this name. One row shows that the second member was left out.
            EXPECT_EQ(rows("SELECT הודעה FROM TBtmp"), QStringList{"לוי משה  ליום פטירת אביו"});
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(DiaryOccasions, NoOccasionsGiveAnEmptyListAndNoCards) {
    member(1, "כהן", "1980-12-13", nullptr);
    {
        FrmYomn w;
        w.show();
        const Opened o = clickAndClose(button(w, 13));
        // With nothing to print the cards stop at the message, while the list further down gives
        // the same message and still opens, with 0 pages.
        EXPECT_EQ(o.name, QString());
        EXPECT_EQ(prompts(), QStringList{"אין רשומות!!!"});
    }
    boxes.clear();
    FrmYomn w;
    w.show();
    const Opened o = clickAndClose(button(w, 0));
    EXPECT_EQ(o.key, "דוח_שמחות");
    EXPECT_EQ(o.pages, "0");
    EXPECT_EQ(prompts(), QStringList{"אין רשומות!!!"});
}

TEST_F(DiaryOccasions, PortionWithoutDateLaunchesNothing) {
    member(1, "לוי", "1999-10-22", "1990-10-31");
    // A table with the builders' name but another layout. If it survives, no builder got as far as
    // replacing it.
    exec("CREATE TEMP TABLE TBtmp (x TEXT)");
    exec("INSERT INTO TBtmp VALUES ('kept')");
    for (int index : {0, 1, 13}) {
        boxes.clear();
        FrmYomn w;
        w.show();
        // The member added above does have occasions in a valid week, so the portion is the reason
        // that nothing opens.
        portion(w)->setEditText(QStringLiteral("אין כזו"));
        const Opened o = clickAndClose(button(w, index));
        EXPECT_EQ(o.name, QString()) << index;
        EXPECT_EQ(prompts(), QStringList{"הכנס פרשת שבוע"}) << index;
    }
    EXPECT_EQ(rows("SELECT x FROM TBtmp"), QStringList{"kept"});
}

} // namespace
