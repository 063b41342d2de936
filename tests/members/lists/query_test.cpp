// The member query window and what it computes: the column flags, the
// choice of members, the bar-mitzvah refresh and the hand-over to a report.
#include "calendar/today.h"
#include "common/hebdate.h"
#include "listfixture.h"
#include "members/frmfriendquestion.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "platform/twips.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace listtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

// Five members whose numbers differ from their name order, so a test of order can't pass by the
// order of entry: sorted by family and first name they come out 4, 3, 5, 1, 2. They cover both
// sexes, three statuses and, in member 5, no status at all.
class QueryWindow : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        // An empty printer list keeps the report window independent of the printers of the machine
        // that runs the tests. The provider outlives a single test, so TearDown takes it away
        // again.
        setPrinterListProvider([] { return PrinterList{}; });
        UnloadProprtis();
        member(1, "כהן", "משה", true, "חבר", {{"typ", "כהן"}});
        member(2, "לוי", "דוד", true, "נפטר", {{"typ", "לוי"}});
        member(3, "אברהם", "שרה", false, "חבר");
        member(4, "אברהם", "אבי", true, "בן-חבר", {{"typ", "ישראל"}});
        // An invalid variant is stored as a Null status, which no ticked status box matches.
        member(5, "ברק", "רון", true, QVariant());
    }
    // The report settings are dropped here as well as in SetUp, so a test neither finds nor leaves
    // any. The base class comes last, as it removes the message box answers.
    void TearDown() override {
        UnloadProprtis();
        setPrinterListProvider({});
        ListFixture::TearDown();
    }
    static QListWidget* flds(QWidget* w) { return child<QListWidget>(w, "flds"); }
    // Gives row numbers as text. Row 0, the "כולם" mark, counts too, so a full list gives 12
    // entries for eleven columns.
    static QStringList checkedItems(QWidget* w) {
        QStringList out;
        for (int i = 0; i < flds(w)->count(); ++i)
            if (flds(w)->item(i)->checkState() == Qt::Checked) out << QString::number(i);
        return out;
    }
    // A user's click on an item's check: the item made current, then Space.
    static void tick(QWidget* w, int item) {
        QListWidget* list = flds(w);
        list->setCurrentRow(item);
        // Space toggles the current item, so the row is chosen first. The key takes the same way
        // as a user's, so a change the window refuses or corrects shows in the test.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
    }
    // Read from the data file and not from the window, so the tests see whether a click was stored
    // at once.
    static QString storedFlags() { return setting("שדות_מתפללים").toString(); }
    // The numbers in the scratch table in the order the rows were put in, which is the order the
    // report gets them. A failed query, such as when the table does not exist, also gives an empty
    // list.
    static QStringList tmpIds() {
        QStringList out;
        QSqlQuery q(DbMain());
        if (q.exec("SELECT ID FROM temp.TBtmp ORDER BY rowid"))
            while (q.next())
                out << q.value(0).toString();
        return out;
    }
};

// Text shorter than 25 characters gets its zeros in front: "11" becomes 23 zeros and then 11, so
// its marks are the last two characters. Null, empty and non-digit text all give 25 zeros.
TEST(FlagsText, IsReadAsTextAndPaddedOnTheLeft) {
    struct Case {
        QVariant stored;
        QString flags;
    } cases[] = {
        {QVariant(), QString(25, '0')},
        {QString(""), QString(25, '0')},
        {QString("11"), QString(23, '0') + "11"},
        {QString("0011"), QString(21, '0') + "0011"},
        // 25 digits stay as they are; a double would have rounded them.
        {QString("1111111111111111111111111"), QString(25, '1')},
        {QString("1010101010101010101010101"), "1010101010101010101010101"},
        {QString("abc"), QString(25, '0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlagsText(c.stored), c.flags) << c.stored.toString().toStdString();
}

// Item n of the list is character n of the flags, counted from 1, and item 0 has no character of
// its own. Items 3 and 4 are therefore stored as "0011" and 21 zeros. The window writes them as it
// is built, before any click.
TEST_F(QueryWindow, FreshSettingsRowChecksFamilyAndFirstNameAndStoresThem) {
    setSetting("שדות_מתפללים", QVariant());
    FrmfriendQuestion w;
    EXPECT_EQ(checkedItems(&w), (QStringList{"3", "4"}));
    EXPECT_EQ(storedFlags(), "0011" + QString(21, '0'));
    EXPECT_EQ(flds(&w)->currentRow(), 0);
    EXPECT_EQ(flds(&w)->count(), 12);
    EXPECT_EQ(flds(&w)->item(0)->text(), "כולם");
    EXPECT_EQ(flds(&w)->item(11)->text(), "טלפון נייד");
}

TEST_F(QueryWindow, ColumnItemClicks) {
    // Characters 12 ... 25 are kept as read.
    setSetting("שדות_מתפללים", "0000000000000000000000101");
    FrmfriendQuestion w;
    w.show();
    // Opening alone adds the marks of family and first name. The two ones at characters 23 and 25
    // belong to no item and must come through each later store.
    EXPECT_EQ(storedFlags(), "0011000000000000000000101");
    tick(&w, 0); // "כולם": every column
    EXPECT_EQ(checkedItems(&w).size(), 12);
    // Eleven ones for the eleven columns; "כולם" itself is not stored.
    EXPECT_EQ(storedFlags(), "1111111111100000000000101");
    tick(&w, 5); // one column off: it and the "כולם" mark only
    EXPECT_EQ(flds(&w)->item(5)->checkState(), Qt::Unchecked);
    EXPECT_EQ(flds(&w)->item(0)->checkState(), Qt::Unchecked);
    // Twelve items less item 5 and less the "כולם" mark.
    EXPECT_EQ(checkedItems(&w).size(), 10);
    EXPECT_EQ(storedFlags(), "1111011111100000000000101");
    tick(&w, 5); // all eleven again: "כולם" shows it
    EXPECT_EQ(flds(&w)->item(0)->checkState(), Qt::Checked);
    tick(&w, 0); // clearing "כולם" clears all but family and first name
    EXPECT_EQ(checkedItems(&w), (QStringList{"3", "4"}));
    EXPECT_EQ(storedFlags(), "0011000000000000000000101");
    // Only items 3 and 4 are ticked at this point; the click on the family item must not clear it.
    tick(&w, 3); // family stays
    EXPECT_EQ(flds(&w)->item(3)->checkState(), Qt::Checked);
    // A reopen shows the stored marks.
    tick(&w, 11);
    // The first window is still open, so this one can show item 11 only if the tick was stored
    // when it was made.
    FrmfriendQuestion again;
    EXPECT_EQ(checkedItems(&again), (QStringList{"3", "4", "11"}));
}

// A choice with no sex or no status would match nobody, so clearing the last tick of a group sets
// another one in its place.
TEST_F(QueryWindow, SexAndStatusBoxesKeepOneTicked) {
    FrmfriendQuestion w;
    w.show();
    auto* male = child<QCheckBox>(&w, "זכר");
    auto* female = child<QCheckBox>(&w, "נקבה");
    EXPECT_TRUE(male->isChecked());
    EXPECT_FALSE(female->isChecked());
    press(&w, "זכר");
    EXPECT_FALSE(male->isChecked());
    EXPECT_TRUE(female->isChecked());
    press(&w, "נקבה");
    EXPECT_TRUE(male->isChecked());
    // Statuses: clearing the last ticked one ticks בן_חבר after חבר, else חבר.
    for (const char* name : {"בן_חבר", "חבר_זמני", "אחר"})
        press(&w, QString::fromUtf8(name));
    // The loop has cleared the other statuses, so this click would leave none ticked.
    press(&w, "חבר");
    EXPECT_TRUE(child<QCheckBox>(&w, "בן_חבר")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&w, "חבר")->isChecked());
    press(&w, "בן_חבר");
    EXPECT_TRUE(child<QCheckBox>(&w, "חבר")->isChecked());
}

TEST_F(QueryWindow, OutputChoiceNarrowsTheWindow) {
    // The labels choice is enabled only when a report of this name is registered, so the
    // registration comes before the window is built.
    ScopedReport labels({"דוח_מדבקות", 1, {}, [](report& rep, DrawTarget&, int page) {
                             rep.SetPageButtons(page, 1);
                             return 1;
                         }});
    FrmfriendQuestion w;
    w.show();
    auto* columns = child<QGroupBox>(&w, "נתוני_דוח");
    EXPECT_EQ(w.width(), tovel::twipsToPixels(4860));
    EXPECT_TRUE(child<QRadioButton>(&w, "דוח(1)")->isEnabled());
    // Labels have no columns to choose: the column group is hidden and the window shrinks from
    // 4860 to 3375 twips. Going back to the list must restore both.
    press(&w, "דוח(1)");
    EXPECT_EQ(w.width(), tovel::twipsToPixels(3375));
    EXPECT_FALSE(columns->isVisible());
    press(&w, "דוח(0)");
    EXPECT_EQ(w.width(), tovel::twipsToPixels(4860));
    EXPECT_TRUE(columns->isVisible());
}

TEST_F(QueryWindow, LabelsStayOffWithoutTheirReport) {
    // A labels report still registered from another test would enable the button, so its absence
    // is checked first.
    ASSERT_EQ(FindReport("דוח_מדבקות"), nullptr);
    FrmfriendQuestion w;
    EXPECT_FALSE(child<QRadioButton>(&w, "דוח(1)")->isEnabled());
}

// Follows a choice from the window to the report: the scratch table, the title and the choice are
// read inside the draw function, where a real report would read them.
TEST_F(QueryWindow, ChosenMembersReachTheReportAndTheWindowCloses) {
    QStringList drawnIds;
    QString title;
    MitpallChoice seen;
    ScopedReport list({"Re_mitpall", 1, "רשימת מתפללים", [&](report& rep, DrawTarget&, int page) {
                           title = rep.תיאור_דוח->text();
                           drawnIds = tmpIds();
                           seen = CurrentMitpallChoice();
                           rep.SetPageButtons(page, 1);
                           return 1;
                       }});
    FrmfriendQuestion w;
    w.show();
    child<QCheckBox>(&w, "סוג(1)")->setChecked(false);
    QTest::keyClicks(child<QLineEdit>(&w, "שורת_כותרת_בדוח"), "Shul 2026");
    bool shown = false;
    // The report is modal, so the press on "הצג_דוח" does not return until it is closed. The timer
    // is set beforehand and runs inside the report's own event loop. The shown flag proves that it
    // met a report; otherwise its checks would be skipped unnoticed.
    QTimer::singleShot(0, [&] {
        if (auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget())) {
            shown = true;
            EXPECT_EQ(rep->מ_->text(), "1");
            EXPECT_EQ(rep->עד_->text(), "1");
            rep->close();
        }
    });
    // As it opens: males only, without the deceased; Null status left out.
    press(&w, "הצג_דוח");
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "רשימת מתפללים");
    // Member 3 is left out by sex, 2 by status and 5 by the Null status. Member 4 precedes 1
    // because families are sorted first.
    EXPECT_EQ(drawnIds, (QStringList{"4", "1"}));
    EXPECT_TRUE(seen.types[0]);
    EXPECT_FALSE(seen.types[1]);
    EXPECT_EQ(seen.headLine, "Shul 2026");
    EXPECT_FALSE(w.isVisible());
    // The scratch table belongs to this connection only.
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_temp_master WHERE name = 'TBtmp'"), 1);
    // sqlite_master describes the data file itself, and a TBtmp there would be shared by every
    // station that opens the file.
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'TBtmp'"), 0);
}

TEST_F(QueryWindow, AllButtonTicksEverySexAndStatus) {
    QStringList drawnIds;
    ScopedReport list({"Re_mitpall", 1, {}, [&](report& rep, DrawTarget&, int page) {
                           drawnIds = tmpIds();
                           rep.SetPageButtons(page, 1);
                           return 1;
                       }});
    FrmfriendQuestion w;
    w.show();
    // Closes the modal report from inside its event loop; without this the press below would never
    // return.
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    press(&w, "כולם");
    // Ordered by family, then first name; the member without status too.
    EXPECT_EQ(drawnIds, (QStringList{"4", "3", "5", "1", "2"}));
}

TEST_F(QueryWindow, NoMatchSaysSoAndStays) {
    ScopedReport list({"Re_mitpall", 1, {}, [&](report&, DrawTarget&, int) {
                           ADD_FAILURE() << "no report for an empty choice";
                           return 0;
                       }});
    // Only the woman, member 3, remains, while the window opens with males alone ticked, so the
    // choice is empty.
    Exec("DELETE FROM TBmitpall WHERE min <> 0");
    FrmfriendQuestion w;
    w.show();
    press(&w, "הצג_דוח");
    ASSERT_EQ(boxes_->calls.size(), 1);
    EXPECT_EQ(boxes_->calls[0].prompt, "אין רשומות!!!");
    EXPECT_EQ(boxes_->calls[0].title, "טובלון");
    EXPECT_EQ(boxes_->calls[0].style, kMsgStyleDefault);
    EXPECT_TRUE(w.isVisible());
    // The choice is checked before any report opens, so the user can change it in the window that
    // stayed.
    EXPECT_TRUE(tmpIds().isEmpty());
}

TEST_F(QueryWindow, BarMitzvahBoxListsOnlyMembersOfAge) {
    // A fixed today keeps the ages constant: the members born in 2000 are 25, and member 1, born
    // in 2020, is 5.
    tovel::setTodayOverride(tovel::CivilDate{2026, 3, 1});
    Exec("UPDATE TBmitpall SET D_leda = '2000-05-05'"); // of age
    Exec("UPDATE TBmitpall SET D_leda = '2020-05-05' WHERE ID = 1");
    QStringList drawnIds;
    ScopedReport list({"Re_mitpall", 1, {}, [&](report& rep, DrawTarget&, int page) {
                           drawnIds = tmpIds();
                           rep.SetPageButtons(page, 1);
                           return 1;
                       }});
    FrmfriendQuestion w;
    w.show();
    // Ticked before "כולם" is pressed, which must leave this box as it is: member 1 is still
    // missing from the drawn list.
    press(&w, "gil_13");
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    press(&w, "כולם");
    // The override holds for the whole program, so it is taken back before later tests run.
    tovel::setTodayOverride(std::nullopt);
    EXPECT_EQ(drawnIds, (QStringList{"4", "3", "5", "2"}));
    // Every member was rewritten, also those the other boxes leave out.
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE gil_13 <> 0"), 4);
    EXPECT_EQ(count("SELECT gil_13 FROM TBmitpall WHERE ID = 1"), 0);
}

// Pins the day on which a member counts as of age: from six days before the Hebrew date on, but
// not seven. A member without a birth date counts as of age.
TEST_F(QueryWindow, BarMitzvahRefreshTable) {
    const QDate birth(2010, 6, 20);
    const QDate barMitzvah = QDate::fromString(
        tovel::MitzvaDat(QVariant(birth.toString("dd/MM/yyyy")), true), "dd/MM/yyyy");
    // An invalid date stays invalid when days are added, and every case built on it would be
    // meaningless.
    ASSERT_TRUE(barMitzvah.isValid());
    // With a single member left, the refresh must report 1 and the query for gil_13 needs no
    // number.
    Exec("DELETE FROM TBmitpall");
    struct Case {
        const char* what;
        QDate today;
        QVariant birthDate;
        bool ofAge;
    } cases[] = {
        {"13 Hebrew years less 5 days", barMitzvah.addDays(-5), birth.toString(Qt::ISODate), true},
        {"less 6 days", barMitzvah.addDays(-6), birth.toString(Qt::ISODate), true},
        {"less 7 days", barMitzvah.addDays(-7), birth.toString(Qt::ISODate), false},
        {"less 10 days", barMitzvah.addDays(-10), birth.toString(Qt::ISODate), false},
        {"on the day", barMitzvah, birth.toString(Qt::ISODate), true},
        {"born today", birth, birth.toString(Qt::ISODate), false},
        {"born in the future", birth, birth.addDays(3).toString(Qt::ISODate), false},
        {"no birth date", birth, QVariant(QMetaType(QMetaType::QString)), true},
    };
    member(1, "כהן", "משה", true, "חבר");
    for (const Case& c : cases) {
        tovel::setTodayOverride(tovel::CivilDate{c.today.year(), c.today.month(), c.today.day()});
        // gil_13 is first set to the opposite of the expected value, so a refresh that writes
        // nothing fails in every case.
        Exec("UPDATE TBmitpall SET D_leda = ?, gil_13 = ?", {c.birthDate, c.ofAge ? 0 : 1});
        EXPECT_EQ(RefreshBarMitzvah(DbMain()), 1) << c.what;
        EXPECT_EQ(Value("SELECT gil_13 FROM TBmitpall").toInt() != 0, c.ofAge) << c.what;
    }
    tovel::setTodayOverride(std::nullopt);
    // An empty member table: nothing written, nothing said.
    Exec("DELETE FROM TBmitpall");
    EXPECT_EQ(RefreshBarMitzvah(DbMain()), 0);
}

} // namespace
