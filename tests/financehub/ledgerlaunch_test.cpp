// The finance hub's reports page launching the bank report and the members'
// transactions report: its show button is enabled for them, pressing it
// builds the scratch table and shows the report window on the report's first
// page under the page's title and period.
#include "hub.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/ledgerreports.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/press.h"

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTimer>

using namespace hubtest;
using tovel::reports::report;

namespace {

struct Shown {
    QString key, title, pages, to;
    QStringList texts; // the window's page boxes as shown
};

class HubLedgerLaunch : public Hub {
protected:
    void SetUp() override {
        Hub::SetUp();
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "עשרוני", 0));
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "money_symbol", "ללא"));
        tovel::SetMoneyFrmt();
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "fltr_stt_report", "1110000000"));
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "pirot_sholam_report", "11"));
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד");
        Line(1, 1, 180, true, "2024-01-10", {{"תאריך_פרעון", "2024-01-12"}, {"בנק", 1}});
        Line(2, 2, 50, false, "2024-02-01");
        Line(3, 2, 75, true, "2024-02-03", {{"תאריך_פרעון", "2024-02-04"}, {"בנק", 0}});
    }
    // Presses the page's show button and notes the report window it shows.
    Shown press() {
        Shown s;
        QTimer::singleShot(0, [&s, this] { watch(s, 0); });
        Press(hub_.get(), "הצג");
        return s;
    }
    void watch(Shown& s, int tries) {
        QWidget* modal = QApplication::activeModalWidget();
        auto* rep = dynamic_cast<report*>(modal);
        if (modal && !rep) {
            // Any other window (a message) fails the test and is closed.
            ADD_FAILURE() << "not the report window: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        if (!rep) {
            if (tries < 100) QTimer::singleShot(0, [&s, this, tries] { watch(s, tries + 1); });
            return;
        }
        s.key = rep->שם_דוח->text();
        s.title = rep->תיאור_דוח->text();
        s.pages = rep->מספר_הדפים->text();
        s.to = rep->עד_->text();
        rep->reject();
    }
    void choose(const QString& name) {
        Activate(hub_.get());
        auto* b = Find<QRadioButton>(hub_.get(), name);
        ASSERT_NE(b, nullptr);
        testsupport::PressMark(b);
        ASSERT_TRUE(b->isChecked()) << name.toStdString();
    }
    tovel::reports::ScopedReport bank_{
        {QStringLiteral("דוח_כספים_בנק"), 1, {}, &tovel::finance::דוח_כספים_בנק}};
    tovel::reports::ScopedReport moves_{
        {QStringLiteral("דוח_כספים_פעולות"), 1, {}, &tovel::finance::דוח_כספים_פעולות}};
};

} // namespace

TEST_F(HubLedgerLaunch, BankAndCashReports) {
    open();
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(3);
    const struct {
        const char* option;
        const char* title;
    } cases[] = {{"דוח(3)", "דוח פעולות בנק"}, {"דוח(4)", "דוח פעולות קופה"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        choose(QString::fromUtf8(c.option));
        EXPECT_TRUE(Button(hub_.get(), "הצג")->isEnabled());
        const Shown s = press();
        EXPECT_EQ(s.key, "דוח_כספים_בנק");
        EXPECT_EQ(s.title, QString::fromUtf8(c.title) + " מ " + shown("מתאריך") + " עד " +
                               shown("עד_תאריך"));
        EXPECT_EQ(s.pages, "1");
        EXPECT_EQ(s.to, "1");
    }
    // The bank lines of the period: the one bank payment.
    EXPECT_EQ(Value("SELECT count(*) FROM temp.TBtmp").toInt(), 1); // the cash run came last
    EXPECT_EQ(Value("SELECT סכום FROM temp.TBtmp").toDouble(), 75);
}

TEST_F(HubLedgerLaunch, TransactionsOfTheCheckedMembers) {
    open();
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(3);
    choose("דוח(0)");
    choose("פירוט(0)");
    EXPECT_TRUE(Button(hub_.get(), "הצג")->isEnabled());
    auto* list = Find<QListWidget>(hub_.get(), "רשימת_מתפללים");
    ASSERT_EQ(list->count(), 3);
    list->item(0)->setCheckState(Qt::Checked); // the whole list
    const Shown s = press();
    EXPECT_EQ(s.key, "דוח_כספים_פעולות");
    EXPECT_TRUE(s.title.startsWith("פרוט פעולות תרומות חבר ודמי חבר")) << s.title.toStdString();
    EXPECT_EQ(s.pages, "1");
    EXPECT_EQ(Value("SELECT count(*) FROM temp.TBtmp").toInt(), 3);
}
