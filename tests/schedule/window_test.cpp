// The weekly record window driven through its named controls.
#include "weekfixture.h"

#include "common/yearbox.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/week/frmweek.h"
#include "support/press.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace weektest;
using tovel::week::FrmWeek;

namespace {

// The tests put week rows into the database with exec, open the window, act on controls looked up
// by name and then check the shown text, the stored values or the boxes that came up. Rows that
// must show at opening are inserted before the window is built, because it loads today's year and
// portion, תשפה and לך לך, as it opens. The three helpers reach the tab widget, pick a portion as
// a user would and press a tab with the mouse.
class WeekWindow : public WeekData {
protected:
    QTabWidget* tabs(FrmWeek& w) { return control<QTabWidget>(&w, "כרטיסיה_שבת_שבוע"); }
    // Setting the index from code does not make Qt emit activated, which is kept for a user's own
    // choice, so the helper emits it by hand after the index is in place. A missing name ends only
    // this helper: a failed ASSERT returns from the function it stands in, and the calling test
    // runs on.
    void choosePortion(FrmWeek& w, const QString& name) {
        auto* c = control<QComboBox>(&w, "רשימת_פרשיות");
        const int i = c->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // tabRect gives coordinates of the tab bar, so the press has to go to the bar and not to the
    // tab widget around it.
    void clickTab(FrmWeek& w, int index) {
        QTabBar* bar = tabs(w)->tabBar();
        testsupport::Press(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
};

TEST_F(WeekWindow, OpensOnTodaysYearAndPortionOnPageOne) {
    // The two adjacent literals join into one value, כהן משה; the space before the break belongs
    // to the name.
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה) VALUES (5, 'תשפה', 'לך לך', 'כהן "
         "משה')");
    FrmWeek w;
    EXPECT_EQ(w.objectName(), "FrmWeek");
    EXPECT_EQ(control<QLineEdit>(&w, "שנה")->text(), "תשפה");
    EXPECT_EQ(control<QComboBox>(&w, "רשימת_פרשיות")->currentText(), "לך לך");
    EXPECT_EQ(control<QLabel>(&w, "ID")->text(), "5");
    EXPECT_EQ(shown(&w, "קורא_בתורה"), "כהן משה");
    EXPECT_EQ(tabs(w)->currentIndex(), 0);
    EXPECT_TRUE(control<QPushButton>(&w, "הצג")->isEnabled());
    EXPECT_EQ(control<QComboBox>(&w, "מקום")->count(), 77);
    EXPECT_EQ(control<QComboBox>(&w, "רשימת_פרשיות")->count() > 50, true);
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
}

// Each key typed into the year box, from an empty box: what it enters.
TEST_F(WeekWindow, YearBoxKeyMap) {
    FrmWeek w;
    auto* year = control<tovel::YearBox>(&w, "שנה");
    // Results are normalised, not just mapped: "e." gives ק and צ, and the last letter takes its
    // final form, קץ. Order is by value, so "ta" (א then ש) becomes שא and "jh" (ח then י) becomes
    // יח, while ט and ו stay טו for 15. Keys with an empty result enter nothing.
    const struct {
        QString keys;
        QString result;
    } cases[] = {
        {"a", "ש"}, {"A", "ש"}, {",", "ת"},   {"e.", "קץ"}, {"e;", "קף"}, {".", "צ"}, {"e", "ק"},
        {"t", "א"}, {"c", "ב"}, {"v", "ה"},   {"y", "ט"},   {"5", ""},    {" ", ""},  {"\"", ""},
        {"q", ""},  {"ק", "ק"}, {"ta", "שא"}, {"jh", "יח"}, {"yu", "טו"},
    };
    for (const auto& c : cases) {
        year->setFocus();
        year->clear();
        keys(year, c.keys);
        EXPECT_EQ(year->text(), c.result) << c.keys.toStdString();
    }
    // Backspace deletes; the rest is normalised again.
    year->setText("תשפד");
    // With the cursor after the fourth letter, Backspace removes ד; the פ left at the end then
    // turns into its final form.
    year->setCursorPosition(4);
    QTest::keyClick(year, Qt::Key_Backspace);
    EXPECT_EQ(year->text(), "תשף");
}

// The letters arrive smallest first, 4, 80, 300, 400, and must still read תשפד, with an ordinary פ
// since it is not last. The cursor has to end behind the last letter, so that further typing
// continues there.
TEST_F(WeekWindow, YearLettersInAnyOrderEndInTheirNormalForm) {
    FrmWeek w;
    auto* year = control<tovel::YearBox>(&w, "שנה");
    year->setFocus();
    year->clear();
    for (const char* letter : {"ד", "פ", "ש", "ת"})
        keys(year, QString::fromUtf8(letter));
    EXPECT_EQ(year->text(), "תשפד");
    EXPECT_EQ(year->cursorPosition(), 4);
    // The portion list follows the year: 5784 is a leap year.
    auto* portions = control<QComboBox>(&w, "רשימת_פרשיות");
    // In a leap year תזריע is read on its own; findText matches whole entries by default, so a
    // joined entry would not satisfy this.
    EXPECT_GE(portions->findText("תזריע"), 0);
    EXPECT_EQ(portions->currentText(), "");
}

TEST_F(WeekWindow, YearBeyondTheCalendarIsRefused) {
    FrmWeek w;
    auto* year = control<tovel::YearBox>(&w, "שנה");
    year->setFocus();
    // The box is not cleared first, so the key acts on the year the window opened with.
    keys(year, "w");
    // "תשפה'" would be 785000: the text stays.
    EXPECT_EQ(year->text(), "תשפה");
}

TEST_F(WeekWindow, DownArrowStepsBackEmptiesThePortionAndDisablesTheReport) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (1, 'תשפה', 'לך לך')");
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    // The button must start out enabled, or finding it disabled after the year step would prove
    // nothing.
    ASSERT_TRUE(control<QPushButton>(&w, "הצג")->isEnabled());
    auto* year = control<tovel::YearBox>(&w, "שנה");
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(year->text(), "תשפד");
    EXPECT_EQ(control<QComboBox>(&w, "רשימת_פרשיות")->currentText(), "");
    EXPECT_FALSE(control<QPushButton>(&w, "הצג")->isEnabled());
    EXPECT_EQ(control<QLabel>(&w, "ID")->text(), "");
    QTest::keyClick(year, Qt::Key_Up);
    EXPECT_EQ(year->text(), "תשפה");
    // The up-down control steps the same way.
    auto* updown = control<QWidget>(&w, "mp_shna");
    testsupport::Press(updown->findChild<QToolButton*>("up"));
    EXPECT_EQ(year->text(), "תשפו");
    // From תשפו two presses down pass תשפה and end on תשפד.
    testsupport::Press(updown->findChild<QToolButton*>("down"));
    testsupport::Press(updown->findChild<QToolButton*>("down"));
    EXPECT_EQ(year->text(), "תשפד");
}

// All the rows belong to וירא while the window opens on לך לך, so the ID label starts empty and
// anything that appears later came from the choice. The honour row points to its member through
// IDחבר 1.
TEST_F(WeekWindow, ChoosingAPortionLoadsTypingLoadsNothing) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, חזן_מוסף) VALUES (1, 'תשפה', 'וירא', 'לוי')");
    exec("INSERT INTO TBmecirot (ID, שנה, פרשה, תפקיד, שם_חבר) VALUES (0, 'תשפה', 'וירא', 'פתיחה', "
         "'כהן')");
    exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'לוי', 'דוד')");
    exec("INSERT INTO TBaliot (IDחבר, עליה, עליהID, שנה, פרשה) VALUES (1, 'שלישי', 3, 'תשפה', "
         "'וירא')");
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    auto* portions = control<QComboBox>(&w, "רשימת_פרשיות");
    ASSERT_EQ(control<QLabel>(&w, "ID")->text(), "");
    // Typed: nothing loads.
    portions->lineEdit()->selectAll();
    keys(portions->lineEdit(), "וירא");
    EXPECT_EQ(portions->currentText(), "וירא");
    EXPECT_EQ(control<QLabel>(&w, "ID")->text(), "");
    EXPECT_EQ(shown(&w, "חזן_מוסף"), "");
    // Chosen from the list: the record, its sold roles and honours.
    choosePortion(w, "וירא");
    EXPECT_EQ(control<QLabel>(&w, "ID")->text(), "1");
    EXPECT_EQ(shown(&w, "חזן_מוסף"), "לוי");
    EXPECT_EQ(shown(&w, "מכירה(0)"), "פתיחה");
    EXPECT_EQ(shown(&w, "שם_מכירה(0)"), "כהן");
    EXPECT_EQ(shown(&w, "עליה(0)"), "שלישי");
    // "היום" goes back to today's week.
    click(&w, "השבוע");
    EXPECT_EQ(portions->currentText(), "לך לך");
    // לך לך has no row here, so the fields must go blank and not keep what וירא had filled in.
    EXPECT_EQ(shown(&w, "חזן_מוסף"), "");
    EXPECT_EQ(shown(&w, "מכירה(0)"), "");
}

TEST_F(WeekWindow, ReportButtonLaunchesTheNoticeOrTheSalesList) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (7, 'תשפה', 'לך לך')");
    QStringList launched;
    // Builds a replacement report that notes its title and description as "title=description" and
    // shows a single page. The lambda holds launched by reference, so the list is declared before
    // the entries that write to it.
    auto standIn = [&launched](const char* key) {
        return tovel::reports::ReportEntry(
            key, 1, {},
            [&launched](tovel::reports::report& rep, tovel::reports::DrawTarget&, int page) {
                launched << rep.שם_דוח->text() + "=" + rep.תיאור_דוח->text();
                rep.SetPageButtons(page, 1);
                return 1;
            });
    };
    tovel::reports::ScopedReport notice(standIn("דוח_אירועי_השבוע"));
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    // Must be called before the button is pressed: the press does not return while the report's
    // modal window is up, so the close has to be queued already and runs in that window's event
    // loop. With no modal window it does nothing.
    auto closeReport = [] {
        QTimer::singleShot(0, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
    };
    auto* button = control<QPushButton>(&w, "הצג");
    closeReport();
    testsupport::Press(button);
    // The notice is handed the record's ID, 7, whereas the sales list further down gets year and
    // portion joined by a colon.
    EXPECT_EQ(launched, QStringList{"דוח_אירועי_השבוע=7"});

    // The sales page: its report is not installed, so the button waits.
    clickTab(w, 3);
    ASSERT_EQ(tabs(w)->currentIndex(), 3);
    EXPECT_TRUE(control<QWidget>(&w, "מסגרת_מכירות")->isVisible());
    EXPECT_FALSE(control<QWidget>(&w, "מסגרת_השבת")->isVisible());
    EXPECT_FALSE(button->isEnabled());
    {
        tovel::reports::ScopedReport sales(standIn("דוח_מכירות"));
        // Tab 3 is already current, and pressing it again would change nothing; going by way of
        // tab 2 makes the window work out the button's state anew with the sales report installed.
        clickTab(w, 2);
        clickTab(w, 3);
        ASSERT_TRUE(button->isEnabled());
        closeReport();
        testsupport::Press(button);
        EXPECT_EQ(launched.last(), "דוח_מכירות=תשפה:לך לך");

        // No stored week: disabled on every tab.
        QTest::keyClick(control<QWidget>(&w, "שנה"), Qt::Key_Down);
        for (int t = 0; t < 4; ++t) {
            clickTab(w, t);
            EXPECT_FALSE(button->isEnabled()) << t;
        }
    }
}

TEST_F(WeekWindow, ClosingAsksNothingAndStoresNothing) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, דבר_תורה) VALUES (1, 'תשפה', 'לך לך', 'רבי')");
    auto* w = new FrmWeek;
    ASSERT_TRUE(activate(w));
    type(w, "דבר_תורה", "אחר");
    click(w, "סיום");
    // Lets events posted by the closing run before the boxes and the stored row are checked. The
    // window pointer is not used after the click on סיום.
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(value("SELECT דבר_תורה FROM TBeroeihashboa").toString(), "רבי");
}

TEST_F(WeekWindow, OneWindowAtATime) {
    FrmWeek* a = tovel::week::ShowFrmWeek();
    FrmWeek* b = tovel::week::ShowFrmWeek();
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->isModal());
    // Closed here so that the shared window does not stay open into the next test.
    a->close();
    QApplication::processEvents();
}

TEST_F(WeekWindow, PlaceAndClockAreStoredAtOnceAndRefreshTheTable) {
    FrmWeek w;
    ASSERT_TRUE(activate(&w));
    auto* frame = control<QGroupBox>(&w, "כותרת_זמנים");
    EXPECT_EQ(frame->title(), "שעון חורף בירושלים (40)");
    const QString winterSunrise = control<QLabel>(&w, "זריחה(1)")->text();
    // Opening wrote the stored values back, nothing else.
    EXPECT_EQ(setting("city"), "0");
    EXPECT_EQ(setting("clk"), "0");
    auto* place = control<QComboBox>(&w, "מקום");
    // No save button is pressed: the change of index alone must write the setting and redraw the
    // table.
    place->setCurrentIndex(5);
    EXPECT_EQ(setting("city"), "5");
    EXPECT_EQ(frame->title(), "שעון חורף ב" + place->itemText(5));
    auto* clock = control<QComboBox>(&w, "שעון");
    clock->setCurrentIndex(1);
    EXPECT_EQ(setting("clk"), "1");
    EXPECT_TRUE(frame->title().startsWith("שעון קיץ ב"));
    // Back to the first place before sunrise is read again, so that only the clock differs between
    // the two times.
    place->setCurrentIndex(0);
    const QString summerSunrise = control<QLabel>(&w, "זריחה(1)")->text();
    // Turns a text such as 06:05 into 6 * 60 + 5 = 365 minutes; it counts on a two-digit hour and
    // one separator character.
    const auto minutes = [](const QString& t) { return t.left(2).toInt() * 60 + t.mid(3).toInt(); };
    EXPECT_EQ(minutes(summerSunrise) - minutes(winterSunrise), 60);
    // With the portion box empty the table keeps what it showed.
    QTest::keyClick(control<QWidget>(&w, "שנה"), Qt::Key_Down);
    // The setting is stored even though the table is not redrawn, so for now the stored clock is
    // winter while the title still says summer.
    clock->setCurrentIndex(0);
    EXPECT_EQ(setting("clk"), "0");
    EXPECT_TRUE(frame->title().startsWith("שעון קיץ ב"));
    EXPECT_EQ(control<QLabel>(&w, "זריחה(1)")->text(), summerSunrise);
    // The next window opens on the stored place and clock.
    place->setCurrentIndex(9);
    // Built while the first window still exists, so it can only have the place and clock from what
    // was stored when they were changed.
    FrmWeek again;
    EXPECT_EQ(control<QComboBox>(&again, "מקום")->currentIndex(), 9);
    EXPECT_EQ(control<QComboBox>(&again, "שעון")->currentIndex(), 0);
}

} // namespace
