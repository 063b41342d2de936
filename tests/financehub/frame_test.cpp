// The hub's frame: the first page, the Hebrew-year pickers, the civil year
// and month of the donors page, the language switch and the close repair.
#include "hub.h"

#include "calendar/luh.h"
#include "calendar/today.h"
#include "common/lang.h"
#include "common/yearbox.h"
#include "db/settings.h"
#include "finance/datebox.h"
#include "finance/hubpicker.h"
#include "support/linkguard.h"
#include "support/press.h"

#include <QCheckBox>
#include <QClipboard>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

using namespace hubtest;
using tovel::finance::DateBox;
using tovel::finance::HubYearPicker;

namespace {

QVariant setting(const char* field) {
    return tovel::SettingValue(DbMain(), QString::fromUtf8(field));
}

TEST_F(Hub, OpensOnTheDonorsPageWithThisYearAndTheSortsReset) {
    tovel::SetSetting(DbMain(), "FldSrtTormim", 2);
    tovel::SetSetting(DbMain(), "SrtTormim", true);
    tovel::SetSetting(DbMain(), "FldSrtTrumot", 1);
    tovel::SetSetting(DbMain(), "SrtTrumot", true);
    open();
    EXPECT_EQ(hub_->windowTitle(), "כספים");
    EXPECT_TRUE(page(1)->isVisible());
    for (int i : {2, 3, 5})
        EXPECT_FALSE(page(i)->isVisible()) << i;
    EXPECT_EQ(Find<QTabBar>(hub_.get(), "Tab1")->currentIndex(), 0);
    // Today is 10/03/2024: the Hebrew year 5784.
    EXPECT_EQ(Edit(hub_.get(), "שנה_תרומות")->text(), "תשפד");
    EXPECT_EQ(shown("מ_תרומות"), "16/09/2023");
    EXPECT_EQ(shown("עד_תרומות"), "02/10/2024");
    EXPECT_EQ(setting("FldSrtTormim").toInt(), 5);
    EXPECT_EQ(setting("FldSrtTrumot").toInt(), 6);
    EXPECT_FALSE(setting("SrtTormim").toBool());
    EXPECT_FALSE(setting("SrtTrumot").toBool());
}

TEST_F(Hub, LoadDeletesLinesWithoutAMember) {
    AddMember(1, "כהן", "משה");
    Line(1, 0, 5, false, "2024-01-01");
    Insert("TBteromot", {{"ID", 2}, {"סכום", 6}});
    Line(3, 1, 7, false, "2024-01-01");
    open();
    EXPECT_EQ(Dump("TBteromot").count('\n'), 0);
    EXPECT_EQ(Value("SELECT ID FROM TBteromot").toInt(), 3);
}

// A member numbered 0 (an older file's, kept by the key repair while two
// share the number) has lines: they are his, not lines without a member.
TEST_F(Hub, LoadKeepsTheLinesOfAMemberNumbered0) {
    AddMember(0, "כהן", "משה");
    Line(1, 0, 5, false, "2024-01-01");
    Insert("TBteromot", {{"ID", 2}, {"סכום", 6}});
    open();
    EXPECT_EQ(Value("SELECT group_concat(ID) FROM TBteromot").toString(), "1");
}

struct YearCase {
    const char* letters;
    const char* from;
    const char* to;
};

class YearRanges : public Hub, public ::testing::WithParamInterface<YearCase> {};

// Typed into the donors page's box and into the receipts page's box.
TEST_P(YearRanges, WholeHebrewYearOnBothPages) {
    const YearCase c = GetParam();
    open();
    typeYear("שנה_תרומות", QString::fromUtf8(c.letters));
    EXPECT_EQ(shown("מ_תרומות"), c.from);
    EXPECT_EQ(shown("עד_תרומות"), c.to);
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
    ASSERT_TRUE(page(3)->isVisible());
    typeYear("שנה_קבלות", QString::fromUtf8(c.letters));
    EXPECT_EQ(shown("מתאריך_קבלה"), c.from);
    EXPECT_EQ(shown("עד_תאריך_קבלה"), c.to);
}

INSTANTIATE_TEST_SUITE_P(Years, YearRanges,
                         ::testing::Values(YearCase{"תשפה", "03/10/2024", "22/09/2025"},
                                           YearCase{"תשפד", "16/09/2023", "02/10/2024"},
                                           YearCase{"תשמ", "22/09/1979", "10/09/1980"}));

// A year pasted into either page's box is read by the same rule as typed
// keys: letters in no year's order are refused with a word and the range
// stays the year shown, never one nobody meant ("אבגדהוזחטי" adds up to the
// year נה, 1294-1295).
TEST_F(Hub, APastedYearIsReadAsTypedKeysAreAndARefusalIsSaid) {
    open();
    for (const auto& [box, from, to] : {std::tuple{"שנה_תרומות", "מ_תרומות", "עד_תרומות"},
                                        std::tuple{"שנה_קבלות", "מתאריך_קבלה", "עד_תאריך_קבלה"}}) {
        SCOPED_TRACE(box);
        if (std::string(box) == "שנה_קבלות") Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
        QLineEdit* year = Edit(hub_.get(), box);
        for (const char* pasted : {"אבגדהוזחטי", "1295", "תשפ ה"}) {
            SCOPED_TRACE(pasted);
            testsupport::Press(year);
            year->selectAll();
            QApplication::clipboard()->setText(QString::fromUtf8(pasted));
            Boxes boxes(vb::vbOK);
            QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(boxes.prompts(), QStringList{tovel::YearBox::refusedYearText(false)});
            EXPECT_EQ(year->text(), "תשפד");
            EXPECT_EQ(shown(from), "16/09/2023");
            EXPECT_EQ(shown(to), "02/10/2024");
        }
        // A year written as years are is taken.
        QApplication::clipboard()->setText(QStringLiteral("תשפ\"ה"));
        year->selectAll();
        QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(year->text(), "תשפה");
        EXPECT_EQ(shown(from), "03/10/2024");
    }
}

TEST_F(Hub, YearStepsPastTheLimitsShowThisYear) {
    open();
    auto* upDown = hub_->findChild<QWidget*>("mp_shna_תרומות");
    ASSERT_NE(upDown, nullptr);
    typeYear("שנה_תרומות", "א");
    EXPECT_EQ(Edit(hub_.get(), "שנה_תרומות")->text(), "א");
    EXPECT_NE(shown("מ_תרומות"), "16/09/2023");
    testsupport::Press(upDown->findChild<QToolButton*>("down"));
    EXPECT_EQ(Edit(hub_.get(), "שנה_תרומות")->text(), "תשפד");
    EXPECT_EQ(shown("מ_תרומות"), "16/09/2023");

    typeYear("שנה_תרומות", "תתקצט");
    EXPECT_EQ(Edit(hub_.get(), "שנה_תרומות")->text(), "תתקצט");
    testsupport::Press(upDown->findChild<QToolButton*>("up"));
    EXPECT_EQ(Edit(hub_.get(), "שנה_תרומות")->text(), "תשפד");
    EXPECT_EQ(shown("עד_תרומות"), "02/10/2024");

    // Emptied by the user: this year at once.
    Edit(hub_.get(), "שנה_תרומות")->setFocus();
    Edit(hub_.get(), "שנה_תרומות")->selectAll();
    QTest::keyClick(Edit(hub_.get(), "שנה_תרומות"), Qt::Key_Delete);
    EXPECT_EQ(Edit(hub_.get(), "שנה_תרומות")->text(), "תשפד");
}

TEST_F(Hub, UpDownOnATextThatIsNoYearShowsThisYear) {
    QWidget page;
    auto* year = new tovel::YearBox(&page);
    auto* upDown = new tovel::YearUpDown(year, &page);
    auto* from = new DateBox(&page);
    auto* to = new DateBox(&page);
    HubYearPicker picker(year, upDown, from, to);
    int ranges = 0;
    picker.onRange = [&] { ++ranges; };
    picker.setYear("תשפה");
    EXPECT_EQ(ranges, 1);
    from->setText("01/01/1900");
    picker.showText("כל השנים");
    EXPECT_EQ(year->text(), "כל השנים");
    EXPECT_EQ(from->displayText(), "01/01/1900");
    EXPECT_EQ(ranges, 1);
    // Side by side, as on the hub's pages.
    upDown->move(year->width() + 10, 0);
    from->move(0, 40);
    to->move(0, 80);
    page.resize(300, 150);
    page.show();
    testsupport::Press(upDown->upButton());
    EXPECT_EQ(year->text(), "תשפד");
    EXPECT_EQ(from->displayText(), "16/09/2023");
    EXPECT_EQ(to->displayText(), "02/10/2024");
}

TEST(HebrewYear, EachPickerHasItsOwnEngine) {
    // The range comes from the engine given, whatever it showed before.
    tovel::LUH a, b;
    b.PMshna(true);
    EXPECT_EQ(tovel::finance::HebrewYearRange(5785, a).from, "03/10/2024");
    EXPECT_EQ(tovel::finance::HebrewYearRange(5785, b).to, "22/09/2025");
}

struct CivilCase {
    const char* year;
    int month; // -1: no month chosen
    const char* from;
    const char* to;
};

class CivilRanges : public Hub, public ::testing::WithParamInterface<CivilCase> {};

TEST_P(CivilRanges, SetDat) {
    const CivilCase c = GetParam();
    // A leap day: the year before has no 29 February.
    tovel::setTodayOverride(tovel::CivilDate{2024, 2, 29});
    open();
    TypeInto(hub_.get(), "שנה", QString::fromUtf8(c.year));
    if (c.month >= 0) Choose(hub_.get(), "חודש", QString::number(c.month));
    EXPECT_EQ(shown("מ_תרומות"), c.from);
    EXPECT_EQ(shown("עד_תרומות"), c.to);
}

INSTANTIATE_TEST_SUITE_P(Civil, CivilRanges,
                         ::testing::Values(CivilCase{"24", 2, "28/02/2023", "29/02/2024"},
                                           CivilCase{"2024", 0, "01/01/2024", "31/12/2024"},
                                           CivilCase{"2024", 2, "01/02/2024", "29/02/2024"},
                                           CivilCase{"2023", 12, "01/12/2023", "31/12/2023"},
                                           CivilCase{"2023", -1, "01/01/2023", "31/12/2023"}));

TEST_F(Hub, CivilYearLabelsAndSteps) {
    open();
    testsupport::Press(Label(hub_.get(), "חודשL"));
    EXPECT_EQ(Edit(hub_.get(), "שנה")->text(), "2024");
    EXPECT_EQ(shown("מ_תרומות"), "01/03/2024");
    EXPECT_EQ(shown("עד_תרומות"), "31/03/2024");
    auto* mp = hub_->findChild<QWidget*>("mp_shna");
    testsupport::Press(mp->findChild<QToolButton*>("down"));
    EXPECT_EQ(Edit(hub_.get(), "שנה")->text(), "2023");
    EXPECT_EQ(shown("מ_תרומות"), "01/01/2023");
    EXPECT_EQ(shown("עד_תרומות"), "31/12/2023");
    testsupport::Press(Label(hub_.get(), "שנהL"));
    EXPECT_EQ(shown("מ_תרומות"), "01/01/2024");
    // The labels of the range: to the month's end, from its start.
    TypeInto(hub_.get(), "מ_תרומות", "15/05/2024");
    QTest::mouseDClick(Label(hub_.get(), "T_מ"), Qt::LeftButton);
    EXPECT_EQ(shown("עד_תרומות"), "31/05/2024");
    QTest::mouseDClick(Label(hub_.get(), "T_עד"), Qt::LeftButton);
    EXPECT_EQ(shown("מ_תרומות"), "01/05/2024");
}

TEST_F(Hub, LanguageSwitchLaysOutInEnglishAndBack) {
    open();
    auto* lang = Find<QCheckBox>(hub_.get(), "שפה");
    testsupport::Press(lang);
    EXPECT_EQ(tovel::GetLang(-1), 1);
    EXPECT_TRUE(lang->isChecked());
    EXPECT_EQ(lang->text(), "ע");
    EXPECT_EQ(hub_->windowTitle(), "money");
    EXPECT_EQ(Button(hub_.get(), "הפק_קבלות")->text(), "Receipt create");
    EXPECT_EQ(Button(hub_.get(), "Account(0)")->text(), "Member Account Display");
    EXPECT_EQ(Label(hub_.get(), "SortFld(5)")->text(), "Memb");
    EXPECT_EQ(mainMenuSwitches_, 1);
    // The setting outlives the window: the next load opens in English.
    hub_.reset();
    open();
    EXPECT_TRUE(Find<QCheckBox>(hub_.get(), "שפה")->isChecked());
    EXPECT_EQ(Label(hub_.get(), "SortFld(4)")->text(), "Name");
    testsupport::Press(Find<QCheckBox>(hub_.get(), "שפה"));
    EXPECT_EQ(tovel::GetLang(-1), 0);
    EXPECT_EQ(hub_->windowTitle(), "כספים");
    EXPECT_EQ(Label(hub_.get(), "SortFld(4)")->text(), "שם");
    EXPECT_EQ(Button(hub_.get(), "Account(0)")->text(), "הצג חשבון חבר");
}

// In both languages every control of each page stands inside the page,
// clear of the grids and of every other control, and the tab strip leaves
// the language box free.
bool isHeading(const QWidget* w) {
    const QString n = w->objectName();
    return n.startsWith("SortFld") || n.startsWith("srtUpDn") || n.startsWith("מיון_קבלות");
}

struct LayoutCase {
    int tab;
    int page;
    bool english;
};

class PageLayout : public Hub, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PageLayout, ControlsClearOfEachOtherAndTheTabsClearOfTheLanguageBox) {
    const LayoutCase c = GetParam();
    if (c.english) tovel::GetLang(1);
    open();
    ASSERT_EQ(tovel::GetLang(-1), c.english ? 1 : 0);
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(c.tab - 1);
    QWidget* shown = page(c.page);
    ASSERT_TRUE(shown->isVisible());
    auto inPage = [shown](const QWidget* w) {
        return QRect(w->mapTo(shown, QPoint(0, 0)), w->size());
    };
    // A grid stands in a box with its headings and sort mark, which reach
    // into it.
    QVector<QWidget*> gridBoxes;
    for (QTableView* g : shown->findChildren<QTableView*>())
        gridBoxes << (g->parentWidget() == shown ? g : g->parentWidget());
    QVector<QWidget*> controls = gridBoxes;
    for (QWidget* w : shown->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        if (!w->isVisibleTo(shown)) continue;
        bool inGridBox = false;
        for (QWidget* box : gridBoxes)
            inGridBox = inGridBox || box == w || box->isAncestorOf(w);
        if (!inGridBox) controls << w;
    }
    EXPECT_GT(controls.size(), 10);
    for (int i = 0; i < controls.size(); ++i) {
        const QRect r = inPage(controls[i]);
        EXPECT_TRUE(shown->rect().contains(r)) << controls[i]->objectName().toStdString();
        for (int j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            // The sort mark marks its heading.
            if (isHeading(controls[i]) && isHeading(controls[j])) continue;
            EXPECT_FALSE(r.intersects(inPage(controls[j])))
                << controls[i]->objectName().toStdString() << " covers "
                << controls[j]->objectName().toStdString();
        }
    }
    const QRect tabs = Find<QTabBar>(hub_.get(), "Tab1")->geometry();
    EXPECT_FALSE(tabs.intersects(Find<QCheckBox>(hub_.get(), "שפה")->geometry()));
    EXPECT_TRUE(hub_->rect().contains(tabs));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageLayout,
                         ::testing::Values(LayoutCase{1, 1, false}, LayoutCase{1, 1, true},
                                           LayoutCase{2, 2, false}, LayoutCase{2, 2, true},
                                           LayoutCase{3, 3, false}, LayoutCase{3, 3, true},
                                           LayoutCase{4, 5, false}, LayoutCase{4, 5, true}),
                         [](const auto& info) {
                             return "Tab" + std::to_string(info.param.tab) +
                                    (info.param.english ? "English" : "Hebrew");
                         });

// In English the year and date boxes of the donors page read left to right:
// each label stands left of its box.
TEST_F(Hub, DonorsDateLabelsStandBeforeTheirBoxesInEachLanguage) {
    for (const bool english : {false, true}) {
        tovel::GetLang(english ? 1 : 0);
        open();
        auto left = [this](const char* name) {
            QWidget* w = hub_->findChild<QWidget*>(QString::fromUtf8(name));
            EXPECT_NE(w, nullptr) << name;
            return w ? w->mapTo(page(1), QPoint(0, 0)).x() : 0;
        };
        EXPECT_EQ(left("Label5") < left("שנה_תרומות"), english);
        EXPECT_EQ(left("T_מ") < left("מ_תרומות"), english);
        EXPECT_EQ(left("T_עד") < left("עד_תרומות"), english);
        EXPECT_EQ(left("חודשL") < left("חודש"), english);
    }
}

TEST_F(Hub, CloseUnlinksHonoursOfAnotherMembersLine) {
    // Honour 3's line 9 is missing: a damaged file the close leaves as it is.
    testsupport::BreaksRuleOnPurpose("honour-pledge");
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד");
    Line(1, 1, 5, false, "2024-01-01");
    Line(2, 2, 5, false, "2024-01-01");
    Insert("TBaliot", {{"ID", 1}, {"IDחבר", 1}, {"IDתרומה", 1}}); // own line: kept
    Insert("TBaliot", {{"ID", 2}, {"IDחבר", 1}, {"IDתרומה", 2}}); // moved: cleared
    Insert("TBaliot", {{"ID", 3}, {"IDחבר", 1}, {"IDתרומה", 9}}); // no such line: kept
    open();
    Press(hub_.get(), "סגור");
    EXPECT_FALSE(hub_->isVisible());
    EXPECT_EQ(Value("SELECT IDתרומה FROM TBaliot WHERE ID = 1").toInt(), 1);
    EXPECT_TRUE(Value("SELECT IDתרומה FROM TBaliot WHERE ID = 2").isNull());
    EXPECT_EQ(Value("SELECT IDתרומה FROM TBaliot WHERE ID = 3").toInt(), 9);
}

} // namespace
