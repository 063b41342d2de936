// Pictures of the member list windows and pages of their printouts, for a
// person to look at: written only when TOVEL_SHOT_DIR names a folder.
#include "app/startupdata.h"
#include "common/lang.h"
#include "listfixture.h"
#include "members/frmalfon.h"
#include "members/frmfrienddisplay.h"
#include "members/frmfriendquestion.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"

#include <QDir>
#include <QPushButton>

using namespace listtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

// Saves pictures of the member list windows and of their report pages as PNG files in the folder
// named by TOVEL_SHOT_DIR, and is skipped when that is not set. SetUp stores eight varied members,
// shot() grabs a window, and page() runs a report and saves its preview image. A report's entry
// must be alive, and its table filled, before its page is drawn.
class Screens : public ListFixture {
protected:
    void SetUp() override {
        dir_ = qEnvironmentVariable("TOVEL_SHOT_DIR");
        // The skip leaves SetUp before the base fixture is set up, but TearDown is still called;
        // that is why it tests dir_ again and returns early.
        if (dir_.isEmpty()) GTEST_SKIP() << "pictures only when TOVEL_SHOT_DIR is set";
        ListFixture::SetUp();
        tovel::ClearLangTables();
        setPrinterListProvider([] { return PrinterList{}; });
        UnloadProprtis();
        setSynTitleProvider([] { return QStringLiteral("בית הכנסת אהל משה"); });
        const char* families[] = {"כהן", "לוי", "אברהם", "ברק", "גולן", "דהן", "מזרחי", "פרץ"};
        const char* names[] = {"משה", "דוד", "שרה", "אבי", "רחל", "יוסף", "נועה", "חיים"};
        const char* statuses[] = {"חבר", "חבר", "חבר זמני", "בן-חבר", "נפטר", "אחר", "חבר", "חבר"};
        const char* types[] = {"כהן", "לוי", "ישראל", "ישראל", "ישראל", "ישראל", "ישראל", "ישראל"};
        // The dates are built from single digits, as i = 2 gives 1960-03-12. The zero written
        // before the month is right only while i + 1 stays below 10.
        for (int i = 0; i < 8; ++i)
            member(i + 1, families[i], names[i], i % 3 != 2, statuses[i],
                   {{"D_leda", QString("19%1-0%2-1%3").arg(50 + i * 5).arg(i + 1).arg(i)},
                    {"city", i % 2 ? "ירושלים" : "צפת"},
                    {"address", QString("הרצל %1").arg(i + 3)},
                    {"telephone", QString("02-55%1").arg(1000 + i)},
                    {"selolar", QString("050-77%1").arg(2000 + i)},
                    {"woman", "רבקה"},
                    {"typ", types[i]},
                    {"married", i % 2},
                    {"nam_av", "יעקב"},
                    {"Email", QString("m%1@example.org").arg(i)}});
    }
    void TearDown() override {
        if (dir_.isEmpty()) return;
        setSynTitleProvider({});
        UnloadProprtis();
        setPrinterListProvider({});
        ListFixture::TearDown();
    }
    void shot(QWidget* w, const QString& name) {
        w->show();
        // Lets the pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir(dir_).filePath(name + ".png")));
    }
    void page(const QString& key, const QString& name) {
        report rep;
        rep.שם_דוח->setText(key);
        rep.zoom->setEditText("100");
        // Draws on the report's own preview rather than a recording target, so the image saved
        // next is the page a user sees.
        rep.הפעל_דוח(rep.הצג(), 1);
        EXPECT_TRUE(rep.previewTarget().image().save(QDir(dir_).filePath(name + ".png")));
    }
    QString dir_;
};

TEST_F(Screens, WindowsAndPages) {
    setSetting("FldSrtAlfon", 12);
    {
        Frmalfon w;
        shot(&w, "frmalfon");
        ScopedReport e({"Re_alfon", 1, {}, &Re_alfon, &AlfonOrientation});
        report rep;
        rep.שם_דוח->setText("Re_alfon");
        // This box has to be filled between choosing the key and running, so the page is drawn
        // here step by step instead of through page().
        rep.תיאור_דוח->setText("2");
        rep.zoom->setEditText("100");
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.previewTarget().image().save(QDir(dir_).filePath("re_alfon.png"));
    }
    {
        FrmFriendDisplay w(nullptr);
        shot(&w, "browser_he");
        press(&w, "שפה");
        shot(&w, "browser_en");
        // Pressing a second time switches the language back, so the query window below is not
        // pictured in English.
        press(&w, "שפה");
    }
    {
        FrmfriendQuestion w;
        shot(&w, "query");
        QTest::keyClicks(child<QLineEdit>(&w, "שורת_כותרת_בדוח"), "2026");
        // Ten of the eleven columns: only position 1, the "מ' הלכתי" column, is left out.
        setSetting("שדות_מתפללים", "1011111111100000000000000");
        w.Setflds();
        ScopedReport e({"Re_mitpall", 1, "רשימת מתפללים", &Re_mitpall});
        QueryChoice all;
        // A default choice lists men only, so women and the deceased are added to it.
        all.female = all.deceased = true;
        FillQueryTable(DbMain(), QueryCondition(all));
        page("Re_mitpall", "re_mitpall");
    }
    {
        ScopedReport e({"Re_bet_av", 1, "דוח ראשי משפחה", &Re_bet_av});
        tovel::FillFamilyHeads(DbMain());
        page("Re_bet_av", "re_bet_av");
    }
}

} // namespace
