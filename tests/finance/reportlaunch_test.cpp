// The finance hub's report buttons with the finance reports registered: each
// one is enabled and, pressed, shows the report window on its report's first
// page, drawn from the data the button built.
#include "fixture.h"

#include "finance/expensespage.h"
#include "finance/financereports.h"
#include "finance/reportspage.h"
#include "platform/twips.h"
#include "reports/engine/printers.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/press.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>
#include <optional>

using namespace financetest;
using namespace tovel::finance;

namespace {

// Drives two finance pages as a user would, with typed dates and pressed buttons, and checks which
// report window each button opens. The fixture registers the finance reports and stores one
// income, one expense and one investment line, so the builders have something to show.
// PressAndRead copies the window's texts into a Shown and closes it, which lets the test go on to
// the next button. Both tests end by checking that no message box came up on the way.
struct Shown {
    QString key, title, pages, page;
};

// Presses a button that opens the report window and reads the window while
// it is shown.
Shown PressAndRead(QWidget* box, const QString& button) {
    // Keeps its empty strings if no report window appears, so the caller's comparison of the key
    // fails instead of the test hanging.
    Shown s;
    // Declared after s, so it is destroyed first and its callback cannot run with a dangling
    // reference.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* rep = dynamic_cast<tovel::reports::report*>(QApplication::activeModalWidget());
        if (!rep) return;
        // The texts are copied before close(), while the widgets certainly still exist.
        s = {rep->שם_דוח->text(), rep->תיאור_דוח->text(), rep->מספר_הדפים->text(),
             rep->cmdStatus->text()};
        rep->close();
    });
    // Started before the press, because the modal window runs its own event loop inside the click.
    // The timeout is delivered in that loop, and closing the window there is what lets Press
    // return.
    timer.start(0);
    Press(box, button);
    return s;
}

class ReportLaunch : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        // An empty printer list keeps the window's behaviour independent of the printers installed
        // on the machine running the test.
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        // Held in an optional so that the registrations begin here and end in TearDown, not with
        // the fixture object's own lifetime.
        registrations_.emplace(&RegisterFinanceReports);
        // All three rows are paid on 2024-02-01, inside the year that the tests type in; with an
        // empty period the builders report that there is nothing.
        Insert("TBhacnasot", {{"ID", 1},
                              {"מקור", "קופה"},
                              {"סכום", 80},
                              {"תאריך_התחייבות", "2024-02-01"},
                              {"תאריך_תשלום", "2024-02-01"}});
        Insert("TBhothahot", {{"ID", 1},
                              {"typ", "הוצאה"},
                              {"סכום", 30},
                              {"תיאור", "חשמל"},
                              {"תאריך_תשלום", "2024-02-01"}});
        Insert("TBhothahot", {{"ID", 2},
                              {"typ", "השקעה"},
                              {"סכום", 40},
                              {"תיאור", "פיקדון"},
                              {"תאריך_תשלום", "2024-02-01"}});
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, with the base fixture last; the provider is
        // cleared too, so later tests do not inherit the empty printer list.
        registrations_.reset();
        tovel::reports::setPrinterListProvider({});
        FinanceFixture::TearDown();
    }
    std::optional<tovel::reports::ScopedRegistrations> registrations_;
};

} // namespace

TEST_F(ReportLaunch, ExpensesPageButtons) {
    Boxes boxes;
    QWidget box;
    box.setLayoutDirection(Qt::RightToLeft);
    tovel::placeTwips(&box, 0, 0, 11715, 7305);
    PageHost host;
    host.languageBusy = [] { return false; };
    host.window = &box;
    new ExpensesView(&box, host);
    box.show();
    Press(&box, "כל_ההוצאות");
    TypeInto(&box, "מהוצאות", "01/01/2024");
    TypeInto(&box, "עד_הוצאות", "31/12/2024");
    Enter(&box, "עד_הוצאות");
    // The position in this list is the index in the button's name, so the order must match the
    // page: button 2 opens the summary.
    const char* keys[] = {"דוח_כספים_הוצאות", "דוח_כספים_השקעות", "דוח_כספים_סיכומים",
                          "דוח_הוצאות_השקעות"};
    for (int k = 0; k < 4; ++k) {
        const QString name = QStringLiteral("דוח_הוצאות(%1)").arg(k);
        EXPECT_TRUE(Button(&box, name)->isEnabled()) << k;
        const Shown s = PressAndRead(&box, name);
        EXPECT_EQ(s.key, QString::fromUtf8(keys[k]));
        EXPECT_EQ(s.pages, "1") << keys[k];
        // The status button carries the current page and the other box the page count; both read 1
        // for these one-line ledgers.
        EXPECT_EQ(s.page, "1") << keys[k];
    }
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

TEST_F(ReportLaunch, ReportsPageOptions) {
    Boxes boxes;
    QWidget window;
    tovel::placeTwips(&window, 0, 0, 11715, 7305);
    (new QGroupBox(&window))->setObjectName("סינוןמתפללים");
    auto* box = new QWidget(&window);
    box->setLayoutDirection(Qt::RightToLeft);
    tovel::placeTwips(box, 0, 0, 11715, 7305);
    PageHost host;
    host.languageBusy = [] { return false; };
    host.window = &window;
    auto* view = new ReportsView(box, host);
    view->loadSettings();
    window.show();
    view->tabShown();
    TypeInto(box, "מתאריך", "01/01/2024");
    TypeInto(box, "עד_תאריך", "31/12/2024");
    // The option numbers are the indexes in the radio buttons' names, so 5 stands for "דוח(5)",
    // the income report.
    const struct {
        int option;
        const char* key;
    } options[] = {{5, "דוח_כספים_הכנסות"},
                   {6, "דוח_כספים_הוצאות"},
                   {7, "דוח_כספים_השקעות"},
                   {8, "דוח_כספים_סיכומים"}};
    for (const auto& o : options) {
        auto* option = Find<QRadioButton>(box, QStringLiteral("דוח(%1)").arg(o.option));
        // Clicks 8 pixels in from the edge where the indicator is drawn, which is the right one in
        // a right-to-left layout: x = 112 for a width of 120. The middle of a wide button may lie
        // past its label, where a radio button ignores clicks.
        testsupport::Press(
            option, Qt::LeftButton, {},
            QPoint(option->isRightToLeft() ? option->width() - 8 : 8, option->height() / 2));
        // Stops the test here, since with another option checked the show button would open the
        // wrong report and the later checks would mislead.
        ASSERT_TRUE(option->isChecked()) << o.key;
        EXPECT_TRUE(Button(box, "הצג")->isEnabled()) << o.key;
        const Shown s = PressAndRead(box, "הצג");
        EXPECT_EQ(s.key, QString::fromUtf8(o.key));
        // Only the end of the title is compared, which shows that the typed period reached the
        // report; the key above already identifies which report it is.
        EXPECT_TRUE(s.title.endsWith(" מ 01/01/2024 עד 31/12/2024")) << s.title.toStdString();
        EXPECT_EQ(s.pages, "1") << o.key;
    }
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}
