// The calendar window driven through its named controls: the month grid, the
// entry fields and their key filter, the up-downs, the views and the place
// and clock menus.
#include "calfixture.h"

#include "calwindow/calgrid.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>

#include "db/placeclock.h"
#include "support/press.h"

using tovel::calwindow::DayCell;
using tovel::calwindow::kezv;
namespace cw = tovel::calwindow;

namespace {
// The cells that hold a day, as "first-last".
QString dayCells(kezv& w) {
    // Walks the 37 cell controls and takes the enabled ones as those that hold a day. Zero stands
    // for "none found yet", which works because cells are numbered from 1; a grid with no enabled
    // cell gives "0-0". A gap between the first and the last enabled cell would not show in the
    // result.
    int first = 0, last = 0;
    // 37 cells are enough for any month: at most six blanks before the first day and then 31 days,
    // 6 + 31 = 37.
    for (int c = 1; c <= 37; ++c) {
        auto* cell = w.findChild<DayCell*>(QStringLiteral("לחצני_חודש(%1)").arg(c));
        if (!cell || !cell->isEnabled()) continue;
        if (!first) first = c;
        last = c;
    }
    return QStringLiteral("%1-%2").arg(first).arg(last);
}

// Gives a null pointer when there is no cell of that number. The tests use the result unchecked,
// so c has to stay within 1 to 37.
DayCell* cell(kezv& w, int c) {
    return w.findChild<DayCell*>(QStringLiteral("לחצני_חודש(%1)").arg(c));
}
} // namespace

struct GridCase {
    // These keys are Latin characters at the places of the Hebrew letters on a Hebrew keyboard,
    // such as "," for ת; civil years are plain digits.
    const char* yearKeys;  // keys typed into a year field
    const char* monthKeys; // keys typed into a month field
    bool hebrew;           // the Hebrew month (else the civil one)
    const char* cells;     // cells that hold a day
    // Checked against the model's month length, separately from the enabled controls that `cells`
    // describes.
    int lastDayCell;       // the cell of the month's last day
};

class GridTable : public CalFixture, public ::testing::WithParamInterface<GridCase> {};

// Types a year and a month into one calendar's fields and compares the enabled cells with the
// table, then the first cell's day text and the month length in the model. The year goes in before
// the month because the list of Hebrew months depends on the year.
TEST_P(GridTable, MonthLandsInItsCells) {
    const GridCase& g = GetParam();
    kezv w;
    showActive(w);
    clickMenu(w, "זמנים_ארועים_חודשי(1)");
    ASSERT_TRUE(w.gridShown());
    // The grid opens as the Hebrew month, so a civil case has to switch it over before its fields
    // are typed.
    if (!g.hebrew) clickMenu(w, "אזרחי_עברי");
    if (g.hebrew) {
        typeInto(w, "שנה", g.yearKeys);
        typeInto(w, "חודש", g.monthKeys);
    } else {
        typeInto(w, "yer", g.yearKeys);
        typeInto(w, "mon", g.monthKeys);
    }
    EXPECT_EQ(dayCells(w), QString::fromUtf8(g.cells));
    // The first day's cell is day 1 in the grid's own calendar.
    const int first = dayCells(w).split('-')[0].toInt();
    // Only the text in the grid's own calendar is sure to be day 1: the other calendar's day in
    // the same cell can be any day of its month. The civil text is trimmed so that padding does
    // not matter.
    if (g.hebrew)
        EXPECT_EQ(cell(w, first)->cell().hebDay, QStringLiteral("א"));
    else
        EXPECT_EQ(cell(w, first)->cell().civilDay.trimmed(), QStringLiteral("1"));
    // Ties the model to the controls: Tishrei 5770 starts in cell 7 with 30 days, so its last day
    // is in cell 7 + 30 - 1 = 36.
    EXPECT_EQ(first + w.gridModel().length - 1, g.lastDayCell);
}

// The typed keys are תשע and תשרי for the first case, מרץ for the second and פברואר for the third.
// Between them the cases cover a start in the first column, a start in the last one, and the
// fullest grid possible.
INSTANTIATE_TEST_SUITE_P(Months, GridTable,
                         ::testing::Values(
                             // Tishrei 5770 (30 days) began on a Saturday.
                             GridCase{",AG", ",ARH", true, "7-36", 36},
                             // March 2025 (31 days) began on a Saturday: day 31 in cell 37.
                             GridCase{"2025", "NR.", false, "7-37", 37},
                             // February 2015 (28 days) began on a Sunday.
                             GridCase{"2015", "PCRUTR", false, "1-28", 28}));

// Header 1 is Sunday and header 7 Saturday in both grids; the switch moves the controls, not their
// numbers. Comparing x positions therefore shows the mirroring, and a second click has to bring
// the right-to-left order back.
TEST_F(CalFixture, CivilGridPutsSundayAtTheLeftAndBack) {
    kezv w;
    showActive(w);
    clickMenu(w, "זמנים_ארועים_חודשי(1)");
    auto* sunday = w.findChild<DayCell*>(QStringLiteral("לחצני_שבוע(1)"));
    auto* saturday = w.findChild<DayCell*>(QStringLiteral("לחצני_שבוע(7)"));
    EXPECT_GT(sunday->x(), saturday->x());
    // Taken before the switch, to show that turning the grid over leaves the year field and the
    // event list alone.
    const QString fieldsBefore = text(w, "שנה") + text(w, "List2");
    clickMenu(w, "אזרחי_עברי");
    EXPECT_LT(sunday->x(), saturday->x());
    // The menu item names the calendar that the next click would bring, so it reads "Hebrew" while
    // the civil grid is up.
    EXPECT_EQ(action(w, "אזרחי_עברי")->text(), QStringLiteral("עברי"));
    EXPECT_EQ(text(w, "שנה") + text(w, "List2"), fieldsBefore);
    clickMenu(w, "אזרחי_עברי");
    EXPECT_GT(sunday->x(), saturday->x());
}

TEST_F(CalFixture, TodayCarriesTodaysColoursAndTheChosenDayItsOwn) {
    // Today is Wednesday 12 March 2025 (12 Adar 5785).
    kezv w;
    showActive(w);
    clickMenu(w, "זמנים_ארועים_חודשי(1)");
    const auto& g = w.gridModel();
    // Cell numbers start at 1 and the model's array at 0, hence c - 1 below. Zero remains if no
    // cell has today's tag, and the assertion then stops the test before a wrong cell is read.
    // Here 1 Adar falls on a Saturday in cell 7, so 12 Adar is in cell 18.
    int today = 0;
    for (int c = 1; c <= 37; ++c)
        if (g.cells[c - 1].tag == QStringLiteral("12/03/2025")) today = c;
    ASSERT_GT(today, 0);
    EXPECT_EQ(cell(w, today)->cell().back, cw::kTodayBack);
    EXPECT_EQ(cell(w, today)->cell().fore, cw::kTodayFore);
    // The headers are indexed from Sunday at 0, so 3 is Wednesday, today's weekday, and 4 is
    // Thursday, the day chosen next.
    EXPECT_EQ(g.headers[3].back, cw::kTodayBack);
    EXPECT_EQ(g.headers[3].fore, cw::kTodayFore);
    // The next day chosen: its cell and header are the chosen colours, today
    // keeps its own.
    QTest::mouseClick(cell(w, today + 1), Qt::LeftButton);
    EXPECT_EQ(text(w, "dey"), QStringLiteral("13"));
    EXPECT_EQ(cell(w, today + 1)->cell().back, cw::kChosenBack);
    // The model is asked for again after the click, so that the header is read as it stands with
    // the new day chosen.
    EXPECT_EQ(w.gridModel().headers[4].back, cw::kChosenBack);
    EXPECT_EQ(cell(w, today)->cell().back, cw::kTodayBack);
    // Another month: no cell and no header in today's colours.
    clickUpDown(w, "mp_hodsh", true);
    // All 37 cells are looked at, blank ones included, so a colour left behind in a cell that no
    // longer holds a day would also fail.
    for (int c = 1; c <= 37; ++c)
        EXPECT_NE(cell(w, c)->cell().back, cw::kTodayBack) << c;
    for (const auto& h : w.gridModel().headers)
        EXPECT_NE(h.back, cw::kTodayBack);
}

// Rebuilds each day of the month in a calendar object of its own and compares the cell's colour
// and lines with what that object gives. The weekday picks the source of the lower lines: Friday
// and Saturday have their own pairs, and the other days are checked for the third line.
TEST_F(CalFixture, MarkedDayIsRedAndCellLinesFollowTheWeekday) {
    kezv w;
    showActive(w);
    clickMenu(w, "זמנים_ארועים_חודשי(1)");
    // Adar 5785: Purim on 14 Adar (Thursday 13/03/2025 is 13 Adar, a fast).
    const auto& g = w.gridModel();
    for (int c = 1; c <= 37; ++c) {
        const auto& x = g.cells[c - 1];
        // Blank cells before and after the month have no date to set the calendar by.
        if (!x.day) continue;
        tovel::LUH l;
        cw::SetCivilDate(l, x.tag);
        l.setDATswp(false);
        // Compares two truth values, so it fails both for a marked day that is not red and for a
        // red day that is not marked.
        EXPECT_EQ(x.fore == cw::kMarkedFore, l.ימים_טובים()) << x.tag.toStdString();
        // The blank at the end belongs to the cell's text, which is why it is added to each
        // expected value here and below.
        EXPECT_EQ(x.sunrise, QString::fromStdString(l.Times(2)) + ' ');
        EXPECT_EQ(x.sunset, QString::fromStdString(l.Times(9)) + ' ');
        // Weekdays count from Sunday as 1, so 6 is Friday and 7, in the next branch, is Saturday.
        if (l.DayOfWeek() == 6) {
            EXPECT_EQ(x.line3, QString::fromStdString(l.Times(10)) + ' ');
            EXPECT_EQ(x.line4, QString::fromStdString(l.Events(11)) + ' ');
        } else if (l.DayOfWeek() == 7) {
            EXPECT_EQ(x.line3, QString::fromStdString(l.Times(11)) + ' ');
            EXPECT_EQ(x.line4, QString::fromStdString(l.Affair()) + ' ');
        } else {
            EXPECT_EQ(x.line3, QString::fromStdString(l.Events(10)) + ' ');
        }
    }
    // Looks for יד, the Hebrew day 14, which occurs once in the Hebrew month shown; the expected
    // cell is 7 + 13 = 20.
    int purim = 0;
    for (int c = 1; c <= 37; ++c)
        if (g.cells[c - 1].hebDay == QStringLiteral("יד")) purim = c;
    ASSERT_GT(purim, 0);
    // The loop above takes its expectation from the calendar itself and would still pass if both
    // sides marked nothing. Purim is a fixed day that has to be red.
    EXPECT_EQ(g.cells[purim - 1].fore, cw::kMarkedFore);
}

// A weekday header to click, 1 for Sunday to 7 for Saturday, and the civil date that must then be
// chosen.
struct HeaderCase {
    int header;
    const char* expected;
};
class HeaderTable : public CalFixture, public ::testing::WithParamInterface<HeaderCase> {};

// A click on a header chooses that weekday in the week of the chosen date, going back or forward
// as needed. From Wednesday the 12th, header 1 moves by 1 - 4 = -3 days to the 9th, and header 7
// by +3 days to the 15th. Header 4 leaves the date where it is.
TEST_P(HeaderTable, HeaderMovesWithinTheWeek) {
    // Today, Wednesday 12/03/2025, is the chosen date.
    kezv w;
    showActive(w);
    clickMenu(w, "זמנים_ארועים_חודשי(1)");
    QTest::mouseClick(
        w.findChild<DayCell*>(QStringLiteral("לחצני_שבוע(%1)").arg(GetParam().header)),
        Qt::LeftButton);
    EXPECT_EQ(QString::fromStdString(w.LuhDat().Dforeign()),
              QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(w.LuhDat().DayOfWeek(), GetParam().header);
}
INSTANTIATE_TEST_SUITE_P(Weekdays, HeaderTable,
                         ::testing::Values(HeaderCase{1, "09/03/2025"}, HeaderCase{4, "12/03/2025"},
                                           HeaderCase{7, "15/03/2025"}));

// Keys as typed on a Latin keyboard, and the text the day box must then show; an empty text means
// that every key was dropped.
struct KeyCase {
    const char* keys;
    const char* shown;
};
class KeyFilterTable : public CalFixture, public ::testing::WithParamInterface<KeyCase> {};

// Checks the letters while they are being typed, with no Enter, so what is compared is the work of
// the key filter and not of the later check for a valid day.
TEST_P(KeyFilterTable, HebrewFieldTakesHebrewLetters) {
    kezv w;
    showActive(w);
    auto* day = child<QComboBox>(w, "יום");
    day->setFocus();
    QTest::keyClick(day, Qt::Key_Backspace); // the selected day goes
    QTest::keyClicks(day, GetParam().keys);
    EXPECT_EQ(day->currentText(), QString::fromUtf8(GetParam().shown));
}
// A key gives the Hebrew letter at its place on the keyboard, in either case: V and v are both ה,
// and W is the geresh. Digits and blanks are dropped without disturbing their neighbours, so "5V7"
// leaves the ה alone.
INSTANTIATE_TEST_SUITE_P(Keys, KeyFilterTable,
                         ::testing::Values(KeyCase{"V", "ה"}, KeyCase{"v", "ה"}, KeyCase{",", "ת"},
                                           KeyCase{"W", "'"}, KeyCase{"T", "א"}, KeyCase{"5", ""},
                                           KeyCase{" ", ""}, KeyCase{"5V7", "ה"}));

TEST_F(CalFixture, BackspaceAndCivilDigitsPass) {
    kezv w;
    showActive(w);
    auto* day = child<QComboBox>(w, "יום");
    day->setFocus();
    // Focus selects the text already there, so the first ה replaces the old day. Without that
    // selection the box would end as the old day with a ה added.
    QTest::keyClicks(day, "VV");
    QTest::keyClick(day, Qt::Key_Backspace);
    EXPECT_EQ(day->currentText(), QStringLiteral("ה"));
    auto* yer = child<QLineEdit>(w, "yer");
    yer->setFocus();
    // The civil year field takes digits, which the Hebrew fields drop, and here too the typing
    // replaces the year shown.
    QTest::keyClicks(yer, "1999");
    EXPECT_EQ(yer->text(), QStringLiteral("1999"));
}

// The key filter takes typed characters only: Delete, Ctrl+A, Home/End and
// Shift selection edit the Hebrew fields and the civil month as in any line
// edit.
TEST_F(CalFixture, EditingKeysWorkInTheLetterFields) {
    kezv w;
    showActive(w);
    // Goes through the three Hebrew fields and the civil month; the civil year and day are not
    // part of this check.
    for (const char* name : {"יום", "חודש", "שנה", "mon"}) {
        SCOPED_TRACE(name);
        QWidget* field = child<QWidget>(w, QString::fromUtf8(name));
        auto* combo = qobject_cast<QComboBox*>(field);
        // Text and cursor live in the line edit. A combo box holds one inside itself, while a
        // field that is not a combo is taken to be the line edit; a name added to the list must be
        // one of these two kinds, as the cast does not check it.
        QLineEdit* line = combo ? combo->lineEdit() : static_cast<QLineEdit*>(field);
        field->setFocus();
        // Lets events still waiting from the focus change run before the text is set, so that they
        // cannot disturb the cursor or the selection checked below.
        QApplication::processEvents();
        // Setting the text directly sends no key events, so the starting text does not depend on
        // the filter being tested.
        line->setText(QStringLiteral("אבג"));
        line->setCursorPosition(3);
        QTest::keyClick(field, Qt::Key_Home);
        EXPECT_EQ(line->cursorPosition(), 0);
        QTest::keyClick(field, Qt::Key_Delete);
        EXPECT_EQ(line->text(), QStringLiteral("בג"));
        QTest::keyClick(field, Qt::Key_End);
        EXPECT_EQ(line->cursorPosition(), 2);
        QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
        EXPECT_EQ(line->selectedText(), QStringLiteral("בג"));
        // Shift+Home has just selected the same two letters. Without clearing that selection, the
        // Ctrl+A check would pass even if the key did nothing.
        line->deselect();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(line->selectedText(), QStringLiteral("בג"));
        QTest::keyClick(field, Qt::Key_Delete);
        EXPECT_EQ(line->text(), QString());
    }
}

// The letters give the part of the year below a thousand, and the label beside the field holds the
// thousands: ת ש פ ה is 400 + 300 + 80 + 5 = 785, and with ה for five thousand the year is 5785.
TEST_F(CalFixture, HebrewYearTypedInLettersUnderTheThousands) {
    kezv w;
    showActive(w);
    typeInto(w, "שנה", ",APV"); // ת ש פ ה
    EXPECT_EQ(w.LuhDat().DATshna(), 5785);
    EXPECT_EQ(child<QLabel>(w, "אלפים")->text(), QStringLiteral("ה"));
    EXPECT_EQ(text(w, "שנה"), QStringLiteral("תשפה"));
    // Letters of another year: the civil fields follow.
    typeInto(w, "שנה", ",AP"); // ת ש פ
    EXPECT_EQ(w.LuhDat().DATshna(), 5780);
    // The day and month stay in Adar, which falls in the civil year 2020 for 5780.
    EXPECT_EQ(text(w, "yer"), QStringLiteral("2020"));
    // No letters at all (the text cleared, a digit dropped): the thousands
    // alone.
    auto* year = child<QLineEdit>(w, "שנה");
    year->setFocus();
    QTest::keyClick(year, Qt::Key_Backspace);
    QTest::keyClicks(year, "5");
    // The 5 leaves no trace in the field, so Enter is pressed on an empty text. That counts as
    // zero below the thousands, 5000 + 0, and is accepted instead of refused.
    EXPECT_EQ(year->text(), QString());
    QTest::keyClick(year, Qt::Key_Return);
    EXPECT_EQ(w.LuhDat().DATshna(), 5000);
}

// A refused day puts the old one back in the field and leaves the date as it was. The letter ל is
// 30, one more than the month has; לא is 31; יא is 11 and is taken.
TEST_F(CalFixture, DayBeyondTheMonthIsRefused) {
    // Adar 5785 has 29 days; today is 12 Adar.
    kezv w;
    showActive(w);
    ASSERT_EQ(child<QComboBox>(w, "יום")->count(), 29);
    typeInto(w, "יום", "K"); // ל
    EXPECT_EQ(w.LuhDat().DATyom(), 12);
    EXPECT_EQ(text(w, "יום"), QStringLiteral("יב"));
    // A refusal does not hold the user in the field: the focus goes on to the civil year, the next
    // field in the order Enter follows.
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(w, "yer"));
    typeInto(w, "יום", "KT"); // no such day either
    EXPECT_EQ(w.LuhDat().DATyom(), 12);
    typeInto(w, "יום", "HT"); // יא
    EXPECT_EQ(w.LuhDat().DATyom(), 11);
    // In this month the Hebrew and the civil day numbers agree, 12 Adar being 12 March, so 11 Adar
    // gives the civil day 11.
    EXPECT_EQ(text(w, "dey"), QStringLiteral("11"));
}

// A year with a letter in it is refused as a whole: neither the 20 before the x nor the 5 after it
// is used, and the field shows 2025 again.
TEST_F(CalFixture, NonNumericCivilYearIsRefused) {
    kezv w;
    showActive(w);
    typeInto(w, "yer", "20x5");
    EXPECT_EQ(w.LuhDat().DATyer(), 2025);
    EXPECT_EQ(text(w, "yer"), QStringLiteral("2025"));
    typeInto(w, "yer", "2009");
    EXPECT_EQ(w.LuhDat().DATyer(), 2009);
    // Changing the civil year keeps the civil day, although the Hebrew date behind it is another
    // one.
    EXPECT_EQ(text(w, "dey"), QStringLiteral("12"));
}

TEST_F(CalFixture, EnterCyclesTheFields) {
    kezv w;
    showActive(w);
    auto* year = child<QLineEdit>(w, "שנה");
    year->setFocus();
    // The field expected after each Enter, starting from the Hebrew year. The last entry is that
    // year again, so the six presses close the circle.
    const char* order[] = {"חודש", "יום", "yer", "mon", "dey", "שנה"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget* f = QApplication::focusWidget();
        QWidget* expected = child<QWidget>(w, name);
        // A combo box may pass the focus to the line edit inside it, so a focused widget whose
        // parent is the expected field counts as well.
        EXPECT_TRUE(f == expected || (f && f->parentWidget() == expected)) << name;
    }
}

// The up-down hides for the box that has the focus and for no other, and it returns when the focus
// moves elsewhere.
TEST_F(CalFixture, ComboHidesItsUpDownWhileFocused) {
    kezv w;
    showActive(w);
    child<QComboBox>(w, "יום")->setFocus();
    EXPECT_FALSE(child<QWidget>(w, "mp_yom")->isVisible());
    EXPECT_TRUE(child<QWidget>(w, "mp_hodsh")->isVisible());
    EXPECT_TRUE(child<QWidget>(w, "mp_dey")->isVisible());
    EXPECT_TRUE(child<QWidget>(w, "mp_mon")->isVisible());
    child<QLineEdit>(w, "yer")->setFocus();
    EXPECT_TRUE(child<QWidget>(w, "mp_yom")->isVisible());
}

TEST_F(CalFixture, UpDownsStepBothCalendars) {
    // Must come before the window is made, since the window opens on today's date. The day chosen
    // is the last of a Hebrew year, so one step up has to carry into the day, the month and the
    // year together.
    tovel::setTodayOverride(tovel::CivilDate{2009, 9, 18}); // 29 Elul 5769
    kezv w;
    showActive(w);
    ASSERT_EQ(text(w, "חודש"), QStringLiteral("אלול"));
    clickUpDown(w, "mp_yom", true);
    EXPECT_EQ(w.LuhDat().DATyom(), 1);
    EXPECT_EQ(w.LuhDat().DAThodsh(), 1);
    EXPECT_EQ(w.LuhDat().DATshna(), 5770);
    EXPECT_EQ(text(w, "dey"), QStringLiteral("19"));
    // A Hebrew up-down leaves the focus in the Hebrew year field; the civil ones, checked below,
    // leave it in the civil year field.
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(w, "שנה"));
    // The civil day up on the last of a month.
    typeInto(w, "yer", "2009");
    // The step up to 1 Tishrei had made it 19/09, so one step down gives the 18th, and twelve
    // steps up from there reach the 30th, the last of September.
    clickUpDown(w, "mp_dey", false); // 18/09
    for (int i = 0; i < 12; ++i)
        clickUpDown(w, "mp_dey", true);
    EXPECT_EQ(QString::fromStdString(w.LuhDat().Dforeign()), QStringLiteral("30/09/2009"));
    clickUpDown(w, "mp_dey", true);
    EXPECT_EQ(QString::fromStdString(w.LuhDat().Dforeign()), QStringLiteral("01/10/2009"));
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(w, "yer"));
    clickUpDown(w, "mp_yer", false);
    EXPECT_EQ(QString::fromStdString(w.LuhDat().Dforeign()), QStringLiteral("01/10/2008"));
}

// List positions count from 0 and months from 1, so item 5 is the sixth month. In a leap year the
// sixth and seventh are the two Adars, and the months after them move down by one.
TEST_F(CalFixture, LeapYearListsThirteenMonths) {
    kezv w;
    showActive(w);
    auto* month = child<QComboBox>(w, "חודש");
    EXPECT_EQ(month->count(), 12); // 5785
    EXPECT_EQ(month->itemText(5), QStringLiteral("אדר"));
    typeInto(w, "שנה", ",APS"); // תשפד, a leap year
    ASSERT_EQ(month->count(), 13);
    EXPECT_EQ(month->itemText(5), QStringLiteral("אדר א"));
    EXPECT_EQ(month->itemText(6), QStringLiteral("אדר ב"));
}

TEST_F(CalFixture, MonthPickedFromTheListAppliesAtOnce) {
    kezv w;
    showActive(w);
    auto* month = child<QComboBox>(w, "חודש");
    month->setFocus();
    // The arrow key moves the list from Adar to Nisan with no Enter pressed, and the whole date
    // follows at once: 12 Nisan 5785 is in April. The focus stays in the box, unlike after a typed
    // entry.
    QTest::keyClick(month, Qt::Key_Down); // a pick from the list
    EXPECT_EQ(w.LuhDat().DAThodsh(), 7);  // Nisan
    EXPECT_EQ(text(w, "mon"), QStringLiteral("אפריל"));
    EXPECT_EQ(QApplication::focusWidget() == month ||
                  QApplication::focusWidget()->parentWidget() == month,
              true);
}

// One path through the views: how the window is opened, which view items are clicked, and the
// height in twips and the visible parts at the end.
struct ViewCase {
    // True opens the window with a date, which gives the collapsed date picker; false opens it
    // plain, with the day panel showing.
    bool picker;
    const char* clicks; // view items pressed after the load, "0" / "1"
    int height;
    bool times, grid;
};
class ViewTable : public CalFixture, public ::testing::WithParamInterface<ViewCase> {};

// Item 0 stands for the day's times alone and item 1 for the times with the month grid. Clicking
// the item of the view already open collapses the window, and clicking the other one switches to
// it. So "11" opens the grid and then closes everything, while "10" goes from the grid back to the
// times.
TEST_P(ViewTable, ViewsAndTheirHeights) {
    const ViewCase& v = GetParam();
    std::unique_ptr<kezv> w = v.picker
                                  ? std::make_unique<kezv>(nullptr, QStringLiteral("05/03/2009"))
                                  : std::make_unique<kezv>();
    showActive(*w);
    for (const char* c = v.clicks; *c; ++c)
        clickMenu(*w, QStringLiteral("זמנים_ארועים_חודשי(%1)").arg(*c));
    EXPECT_EQ(w->heightTwips(), v.height);
    EXPECT_EQ(w->timesShown(), v.times);
    EXPECT_EQ(w->gridShown(), v.grid);
    EXPECT_EQ(child<QWidget>(*w, "List1")->isVisible(), v.times);
    EXPECT_EQ(child<QWidget>(*w, "Picture2")->isVisible(), v.times);
    EXPECT_EQ(child<QWidget>(*w, "רקע_SW")->isVisible(), v.picker);
    EXPECT_EQ(action(*w, "אזרחי_עברי")->isVisible(), v.grid);
    // A menu is itself visible just while it is popped up, so whether the menu bar offers it is
    // read from its menu action.
    EXPECT_EQ(w->findChild<QMenu*>("בחר_מקום")->menuAction()->isVisible(), v.times);
}
INSTANTIATE_TEST_SUITE_P(Views, ViewTable,
                         ::testing::Values(ViewCase{false, "", 7990, true, false},
                                           ViewCase{true, "", 1910, false, false},
                                           ViewCase{true, "1", 7690 + 680, true, true},
                                           ViewCase{false, "1", 7990, true, true},
                                           ViewCase{false, "11", 1530, false, false},
                                           ViewCase{false, "0", 1530, false, false},
                                           ViewCase{false, "10", 7990, true, false},
                                           ViewCase{true, "0", 7690 + 680, true, false}));

// Builds the same Saturday in a separate calendar object and expects the window's lists and text
// boxes to repeat what it gives, down to the blanks and tabs between the parts.
TEST_F(CalFixture, DayPanelShowsWhatTheCalendarGives) {
    kezv w(nullptr, QStringLiteral("07/03/2009")); // a Saturday
    showActive(w);
    tovel::LUH l;
    cw::SetCivilDate(l, QStringLiteral("07/03/2009"));
    l.setDATswp(false);
    auto* list1 = child<QListWidget>(w, "List1");
    ASSERT_EQ(list1->count(), 12);
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(list1->item(t)->text(), QString::fromStdString(l.TimeTitles(t)) +
                                              QString(16, ' ') + '\t' +
                                              QString::fromStdString(l.Times(t)));
    auto* list2 = child<QListWidget>(w, "List2");
    // The list may run longer than the calendar's events, because the window can add lines of its
    // own after them. Events count from 1 and list rows from 0, hence i - 1.
    ASSERT_GE(list2->count(), l.NEvents());
    for (int i = 1; i <= l.NEvents(); ++i)
        EXPECT_EQ(list2->item(i - 1)->text(), QString::fromStdString(l.Events(i)));
    EXPECT_EQ(child<QPlainTextEdit>(w, "Text1(6)")->toPlainText(),
              "יום " + QString::fromStdString(l.br()) +
                  "\t פרשת: " + QString::fromStdString(l.P_br()));
    EXPECT_EQ(child<QLineEdit>(w, "Text1(9)")->text(), QStringLiteral("שבת  "));
}

TEST_F(CalFixture, ShabbatMevarchimAddsTwoLines) {
    // Saturday 21/03/2009 blesses Nisan 5769.
    kezv w(nullptr, QStringLiteral("21/03/2009"));
    // The window is not shown in this test: the list is already filled when the constructor
    // returns. The two added lines are looked for at its end, after however many events the day
    // has.
    auto* list2 = child<QListWidget>(w, "List2");
    ASSERT_GE(list2->count(), 2);
    EXPECT_EQ(list2->item(list2->count() - 2)->text(), QStringLiteral("שבת מברכים:"));
    EXPECT_TRUE(list2->item(list2->count() - 1)->text().contains(QStringLiteral("ניסן")));
}

// Making the window is enough to write the place's row, with its display name as the ID and a
// summer offset of 1. The matching menu item is checked even while the winter clock keeps it
// hidden.
TEST_F(CalFixture, FreshFileAddsThePlaceRowAndChecksOffsetOne) {
    kezv w;
    EXPECT_EQ(value("SELECT count(*) FROM TBmekomot").toInt(), 1);
    EXPECT_EQ(value("SELECT קיץ FROM TBmekomot").toInt(), 1);
    EXPECT_EQ(value("SELECT ID FROM TBmekomot").toString(), tovel::PlaceDisplayName(0));
    EXPECT_TRUE(action(w, "קיץ(1)")->isChecked());
    EXPECT_FALSE(action(w, "קיץ(1)")->isVisible()); // winter clock
}

TEST_F(CalFixture, SummerOffsetMovesTheTimes) {
    kezv w;
    showActive(w);
    clickMenu(w, "זמנים_ארועים_חודשי(1)");
    auto* list1 = child<QListWidget>(w, "List1");
    // Row 9 is the sunset, the same time the grid cells show; the part after the tab is the time
    // itself. Both winter texts are kept as copies before the clock is changed.
    const QString winter = list1->item(9)->text().section('\t', 1);
    const QString winterCell = w.gridModel().cells[10].sunset;
    testsupport::ChooseMenuItem(action(w, "שעונים(1)"));
    EXPECT_EQ(w.findChild<QMenu*>("בחר_שעון")->title(), QStringLiteral("קיץ"));
    EXPECT_TRUE(action(w, "קיץ(3)")->isVisible());
    testsupport::ChooseMenuItem(action(w, "קיץ(3)"));
    EXPECT_TRUE(action(w, "קיץ(3)")->isChecked());
    EXPECT_FALSE(action(w, "קיץ(1)")->isChecked());
    EXPECT_EQ(value("SELECT קיץ FROM TBmekomot").toInt(), 3);
    const QString summer = list1->item(9)->text().section('\t', 1);
    const QTime a = QTime::fromString(winter, "hh:mm"), b = QTime::fromString(summer, "hh:mm");
    // An invalid time would make the difference below 0 and blame the offset, when the real
    // trouble is a text that does not parse.
    ASSERT_TRUE(a.isValid() && b.isValid());
    EXPECT_EQ(a.secsTo(b), 3 * 3600);
    const QTime c = QTime::fromString(winterCell.trimmed(), "hh:mm");
    // The cell's text ends with a blank that the time format does not allow, so it is trimmed
    // before parsing. The model is asked for again to get the times after the change.
    const QTime d = QTime::fromString(w.gridModel().cells[10].sunset.trimmed(), "hh:mm");
    EXPECT_EQ(c.secsTo(d), 3 * 3600);
    // Back to winter: the offset items hide.
    testsupport::ChooseMenuItem(action(w, "שעונים(0)"));
    EXPECT_FALSE(action(w, "קיץ(3)")->isVisible());
    EXPECT_EQ(value("SELECT clk FROM TBcontrol WHERE record = 1").toInt(), 0);
}

TEST_F(CalFixture, PlaceChoiceIsStoredAndItsOffsetChecked) {
    kezv w;
    // The offset 2 is stored before the place is chosen, so the check further down shows that
    // choosing a place reads that place's own offset and does not keep the 1 in use until then.
    ASSERT_TRUE(tovel::SetPlaceOffset(DbMain(), tovel::PlaceDisplayName(5), 2));
    testsupport::ChooseMenuItem(action(w, "מקומות(5)"));
    EXPECT_EQ(value("SELECT city FROM TBcontrol WHERE record = 1").toInt(), 5);
    EXPECT_TRUE(action(w, "מקומות(5)")->isChecked());
    EXPECT_FALSE(action(w, "מקומות(0)")->isChecked());
    EXPECT_EQ(w.findChild<QMenu*>("בחר_מקום")->title(), tovel::PlaceDisplayName(5));
    EXPECT_TRUE(action(w, "קיץ(2)")->isChecked());
    EXPECT_EQ(w.LuhDat().Nקיץ(), 2);
    // A new window opens on the stored place.
    kezv again;
    // The second window is made while the first is still open, so it has to take the place from
    // the database row just written.
    EXPECT_EQ(again.LuhDat().city(), 5);
    EXPECT_TRUE(action(again, "מקומות(5)")->isChecked());
}

// The item's text names what the next click does: "add" while the sunset is off and "cancel" while
// it is on. A second window opened in between must start from the stored setting, and the first
// window's next click has to undo it.
TEST_F(CalFixture, SunsetToggleTwiceEndsAsItBegan) {
    kezv w;
    QAction* t = action(w, "שקיעה_בהדלקת_נרות");
    EXPECT_EQ(t->text(), QStringLiteral("הוסף שקיעה בהד\"נ"));
    testsupport::ChooseMenuItem(t);
    EXPECT_EQ(t->text(), QStringLiteral("בטל שקיעה בהד\"נ"));
    EXPECT_EQ(value("SELECT shekiaBnrot FROM TBcontrol WHERE record = 1").toInt(), 1);
    kezv again;
    EXPECT_EQ(action(again, "שקיעה_בהדלקת_נרות")->text(), QStringLiteral("בטל שקיעה בהד\"נ"));
    testsupport::ChooseMenuItem(t);
    EXPECT_EQ(t->text(), QStringLiteral("הוסף שקיעה בהד\"נ"));
    EXPECT_EQ(value("SELECT shekiaBnrot FROM TBcontrol WHERE record = 1").toInt(), 0);
}

TEST_F(CalFixture, TodayMenuReturnsToToday) {
    // Opened on a date in another year, so the return to today has to change the fields and cannot
    // pass by chance.
    kezv w(nullptr, QStringLiteral("05/03/2009"));
    showActive(w);
    clickMenu(w, "היום");
    EXPECT_EQ(QString::fromStdString(w.LuhDat().Dforeign()), QStringLiteral("12/03/2025"));
    EXPECT_EQ(text(w, "yer"), QStringLiteral("2025"));
}

TEST_F(CalFixture, AccuracyNoteShowsItsSevenLines) {
    kezv w;
    showActive(w);
    testsupport::Press(child<QPushButton>(w, "אסמכתא"));
    // The message is caught by the fixture and read from its list; without an entry there the next
    // line would read past the end.
    ASSERT_EQ(boxes_.size(), 1);
    const QStringList lines = boxes_[0].prompt.split("\r\n");
    // The split counts blank lines too, so 15 pieces mean 14 line breaks in the note.
    EXPECT_EQ(lines.size(), 15);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("זמני הזריחה והשקיעה")));
    EXPECT_EQ(lines.last(), QStringLiteral("שאלות וספקות יש לברר ברבנות המוסמכת המקומית!!!"));
}

// Adar typed in the month box is never dropped: a blank cannot be typed
// there, so the two Adars of a leap year are "אדרא" and "אדרב" (with or
// without the blank or a geresh); plain "אדר" in a leap year is the second
// Adar, as the calendar carries a common year's Adar into a leap year; and
// in a common year either Adar is its one Adar. A name of no month is still
// refused.
TEST_F(CalFixture, AdarTypedInTheMonthBoxIsTakenInEitherKindOfYear) {
    struct Case {
        const char* year;  // keys of the Hebrew year typed first
        const char* keys;  // keys typed in the month box (Latin keyboard)
        // Counted from Tishrei as 1 in the year typed: a leap year has the two Adars as 6 and 7
        // and Nisan as 8, a common year has its Adar as 6 and Nisan as 7.
        int month;         // the month then chosen
        const char* shown; // what the box shows
    };
    const Case cases[] = {
        {",APS", "TSR", 7, "אדר ב"},   // אדר in 5784, a leap year
        {",APS", "TSRT", 6, "אדר א"},  // אדרא
        {",APS", "TSR T", 6, "אדר א"}, // the blank is dropped as typed
        {",APS", "TSRCW", 7, "אדר ב"}, // אדרב'
        {",APS", "TSS", 8, "ניסן"},    // no month: refused, Nisan stays
        {",APSV", "TSRC", 6, "אדר"},   // אדרב in 5785, a common year
        {",APSV", "TSRWTW", 6, "אדר"}, // אדר'א'
        {",APSV", "TSR", 6, "אדר"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " / " + c.keys);
        // Each case gets a window of its own, so a month or year chosen in one case does not carry
        // over to the next.
        kezv w;
        showActive(w);
        typeInto(w, "שנה", c.year);
        // Starting from Nisan makes an entry that was dropped visible: the window opens in Adar,
        // and a refused "אדר" would otherwise look like an accepted one.
        typeInto(w, "חודש", "BHXI"); // ניסן first, away from Adar
        ASSERT_EQ(text(w, "חודש"), QStringLiteral("ניסן"));
        const bool leap = w.LuhDat().Pregnant() == "מעוברת";
        // Makes sure the year typed is of the kind the case is meant for before the month numbers,
        // which depend on it, are compared.
        ASSERT_EQ(leap, QString(c.year) == ",APS");
        ASSERT_EQ(w.LuhDat().DAThodsh(), leap ? 8 : 7);
        typeInto(w, "חודש", c.keys);
        // A refused name leaves Nisan in place. The table writes it as 8, its number in a leap
        // year, and this turns it into 7 for a common one.
        EXPECT_EQ(w.LuhDat().DAThodsh(), c.month == 8 && !leap ? 7 : c.month);
        EXPECT_EQ(text(w, "חודש"), QString::fromUtf8(c.shown));
        // The focus goes on to the day box whether the name was taken or refused, and no message
        // box appears in either case.
        EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(w, "יום"));
        EXPECT_TRUE(boxes_.isEmpty());
    }
}
