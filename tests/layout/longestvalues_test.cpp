// The windows that show amounts and dates, each opened as the program opens
// it on a data file whose rows hold the longest value each field allows: the
// largest amount, 9,876,543.21, a pledge of a negative cent and a member's
// credit of millions; dates of two-digit days and months; names, addresses,
// phones, reasons and honour kinds of fifty letters and more. The layout
// check reads what each box and cell paints: every figure (an amount, a
// date, a number) shows whole, in Hebrew and in English, and a cell whose
// text its column cannot hold ends it with the mark.
//
// A box of a name, an address or a reason holds what is typed into it and
// scrolls a text longer than itself, as every box does: the check's fault of
// such a box (a text wider than the box) is not asked of these windows here;
// each window's own layout check holds its boxes at its usual values.
#include "common/dbmain.h"
#include "common/hebdate.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "finance/frmhothahotd.h"
#include "finance/frmtrumotd.h"
#include "honours/frmtogoup.h"
#include "honours/frmtogoupd.h"
#include "layout/windowtable.h"
#include "support/layoutcheck.h"
#include "support/longvalues.h"
#include "support/press.h"
#include "support/sql.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace tovel;
using namespace layouttest;
using namespace testsupport;

namespace {

// The largest amount a field holds, and the smallest below zero.
constexpr double kLargest = 9876543.21;
constexpr double kNegativeCent = -0.01;
// Dates of the hub's year as the windows open (today is 15/03/2024), with
// two-digit days and months.
const char* const kDates[] = {"2023-12-19", "2023-11-28", "2024-09-30"};

// What the hub needs of the money line window for it to show line 1.
class LineOneHub : public OneDonorHub {
public:
    long long Action() const override { return 1; }
};

// A window of the windows' table, put in the state in which it shows the
// longest values.
struct Shown {
    const char* file;
    // Replaces the row's opening (a window that must open on a stored row).
    std::function<void(Env&)> open = {};
    // Runs after the row's own preparation.
    std::function<void(QWidget*)> prepare = {};
};

const std::vector<Shown>& ShownWindows() {
    static const std::vector<Shown> rows = {
        {"frmmany_donors"},
        {"frmmany_expenses"},
        {"frmmany_receipts"},
        {"frmtogoup"},
        {"frmtogoupd",
         [](Env& e) {
             honours::FrmToGoUp list(e.main);
             honours::FrmToGoUpD w(&list, &list);
             w.setHonourId(1, false);
             w.Form_Load();
             w.exec();
         }},
        {"frmpricename"},
        {"frmcontrol"},
        {"frmdmyhaver",
         {},
         [](QWidget* w) {
             PickFromList(w->findChild<QComboBox*>("מתפלל_דמי_חבר"),
                          kLongestFamily + u' ' + kLongestPrivt + QStringLiteral(" (1)"));
         }},
        {"frmalfon"},
        {"frmfrienddisplay"},
        {"frmweek",
         {},
         [](QWidget* w) {
             // The honours sold, on the record's last page.
             auto* pages = w->findChild<QTabWidget*>("כרטיסיה_שבת_שבוע");
             ASSERT_NE(pages, nullptr);
             Press(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(3).center());
             ASSERT_EQ(pages->currentIndex(), 3);
         }},
        {"frmevents",
         {},
         [](QWidget* w) {
             PickFromList(w->findChild<QComboBox*>("רשימת_חברים"),
                          kLongestFamily + u' ' + kLongestPrivt);
         }},
        {"frmtrumotd",
         [](Env& e) {
             LineOneHub hub;
             finance::ShowFrmTrumotD(&hub, 1, e.main);
         }},
        {"frmhothahotd", [](Env& e) { finance::ShowFrmHothahotD(&e.hub, 1, e.main); }},
        // The member record, on a member with every memorial.
        {"frmalfond", LongestRecordRows()[0].open},
        {"frmdetails", LongestRecordRows()[1].open},
    };
    return rows;
}

// A case's row: its place in ShownWindows past the rows of the windows'
// table (whose cases are named by their row).
constexpr int kFirstRow = 2000;

const WindowRow& tableRow(const char* file) {
    for (const WindowRow& r : WindowRows())
        if (qstrcmp(r.file, file) == 0) return r;
    ADD_FAILURE() << "no window " << file << " in the windows' table";
    return WindowRows().front();
}

// A member with the longest texts of his record.
void longestMember(int id) {
    Exec("DELETE FROM TBmitpall WHERE ID = ?", {id});
    Insert("TBmitpall", {{"ID", id},
                         {"family", kLongestFamily},
                         {"privt", kLongestPrivt},
                         {"privt1", kLongestPrivt},
                         {"min", true},
                         {"status", "חבר"},
                         {"married", true},
                         {"woman", kLongestPrivt},
                         {"address", kLongestAddress},
                         {"city", kLongestCity},
                         {"telephone", kLongestPhones},
                         {"selolar", kLongestPhones},
                         {"tel_work", kLongestPhones},
                         {"D_leda", "1988-12-28"},
                         {"dat_married", "2012-12-19"},
                         {"tariff", 7}});
}

class LongestValues : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("עשרוני"), 2));
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("money_symbol"), QStringLiteral("₪")));
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("מתנת_עליה"), kLargest));
        SetMoneyFrmt();
        // Member 1, whose lines, honours and receipts the windows show; 4
        // with a credit of the largest amount and 5 with a debt of it.
        for (int id : {1, 4, 5})
            longestMember(id);
        for (int slot = 0; slot < 3; ++slot)
            Exec(QStringLiteral("UPDATE TBmitpall SET תיאור_חיוב%1 = ?, שם_חיוב_ראשון%1 = ?, "
                                "שם_חיוב_שני%1 = ?, תאריך_חיוב_לועזי%1 = ? WHERE ID = 1")
                     .arg(slot),
                 {kLongestRelation, kLongestPrivt, kLongestPrivt, kDates[slot]});
        Insert("TBtarifdemihaver", {{"ID", 7}, {"שם", kLongestReason}, {"מחיר", "9876543.21"}});
        Insert("TBtarifdemihaver", {{"ID", 8}, {"שם", "תעריף"}, {"מחיר", "-0.01"}});
        // Member 1's lines: a debt and a credit of each amount, so that his
        // balance is nothing and each grid column shows both.
        int id = 0;
        for (bool paid : {false, true})
            for (double amount : {kLargest, kNegativeCent}) {
                ++id;
                const char* date = kDates[id % 3];
                Insert("TBteromot", {{"ID", id},
                                     {"IDחבר", 1},
                                     {"סכום", amount},
                                     {"סיבה", kLongestReason},
                                     {"שולם", paid},
                                     {"באמצעות", kLongestReason},
                                     {"אסמכתא", kLongestReference},
                                     {"type", 1},
                                     {"תאריך_התחייבות", date},
                                     {"תאריך_תשלום", date},
                                     {"תאריך_פרעון", date}});
                // Each line the pledge of an honour of this week.
                Insert("TBaliot", {{"ID", id},
                                   {"IDחבר", 1},
                                   {"עליה", kLongestHonourKind.left(50)},
                                   {"עליהID", 3},
                                   {"שנה", ThisShna()},
                                   {"פרשה", ThisPrsha()},
                                   {"תאריך", date},
                                   {"הערה", kLongestReason},
                                   {"IDתרומה", id}});
                Insert("TBkabalot", {{"ID", id},
                                     {"שורה", 0},
                                     {"typ", "TBteromot"},
                                     {"type", 1},
                                     {"תאריך", date},
                                     {"IDחבר", 1},
                                     {"לכבוד", kLongestFamily},
                                     {"עבור", kLongestHonourKind},
                                     {"סכום", amount},
                                     {"בוטל", false},
                                     {"מקור", false},
                                     {"הדפס", false}});
                Insert("TBhothahot", {{"ID", id},
                                      {"typ", paid ? "הוצאה" : "השקעה"},
                                      {"תיאור", kLongestReason},
                                      {"סכום", amount},
                                      {"באמצעות", kLongestReason},
                                      {"אסמכתא", kLongestReference},
                                      {"תאריך_תשלום", date},
                                      {"תאריך_פרעון", date},
                                      {"בנק", true}});
            }
        for (auto [member, paid] : {std::pair{4, true}, std::pair{5, false}})
            Insert("TBteromot", {{"ID", 10 + member},
                                 {"IDחבר", member},
                                 {"סכום", kLargest},
                                 {"סיבה", kLongestReason},
                                 {"שולם", paid},
                                 {"type", 1},
                                 {"תאריך_התחייבות", kDates[0]},
                                 {"תאריך_תשלום", kDates[0]}});
    }
};

TEST_P(LongestValues, PaintEveryFigureWholeAndMarkEveryCutText) {
    const Shown& shown = ShownWindows()[GetParam().row - kFirstRow];
    WindowRow row = tableRow(shown.file);
    if (shown.open) row.open = shown.open;
    if (shown.prepare)
        row.prepare = [before = row.prepare, more = shown.prepare](QWidget* w) {
            if (before) before(w);
            more(w);
        };
    const QString label = QString::fromUtf8(shown.file) + u'/' + LangName(GetParam());
    QStringList faults;
    const bool opened = openAndCheck(row, [&](QWidget* w) {
        faults = FiguresLayoutFaults(w, label);
        if (const QString shots = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QString::fromUtf8(shown.file) + "_longest_" +
                                                LangName(GetParam()) + ".png"));
    });
    ASSERT_TRUE(opened) << shown.file << " did not open; messages: "
                        << messages.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

std::vector<Case> shownCases() {
    std::vector<Case> out;
    for (int i = 0; i < int(ShownWindows().size()); ++i)
        for (int lang : {0, 1})
            out.push_back({kFirstRow + i, lang});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWindowOfFigures, LongestValues, ::testing::ValuesIn(shownCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(ShownWindows()[info.param.row - kFirstRow].file) +
                                    (info.param.lang ? "_en" : "_he");
                         });

} // namespace
