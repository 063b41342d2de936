// An expense or a tariff deleted at this station while another station, on
// the same data folder, changed it, deleted it, or deleted it and added a
// new row that took its number (the other station is this test program run
// again, driving its own window: EditStation.ChangesTheRow). The row this
// user saw is what a delete deletes: anything else is asked about (No, the
// default, keeps it) or said.
#include "fixture.h"

#include "common/dbmain.h"
#include "finance/expensespage.h"
#include "finance/frmpricename.h"
#include "platform/twips.h"
#include "support/stations.h"

#include <QDialog>
#include <QFileInfo>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace financetest;
using tovel::finance::ExpensesView;
using tovel::finance::FrmPricename;
using tovel::finance::PageHost;

namespace {

// The other station of editstations_test.cpp.
const char* const kStationVariable = "TOVEL_EDIT_STATION";

// The expenses page in a box, as the hub holds it.
struct ExpensesBox {
    QWidget box;
    ExpensesView* view;
    ExpensesBox() {
        box.setObjectName(QStringLiteral("hub"));
        box.setLayoutDirection(Qt::RightToLeft);
        tovel::placeTwips(&box, 0, 0, 11715, 7305);
        PageHost host;
        host.languageBusy = [] { return false; };
        host.window = &box;
        view = new ExpensesView(&box, host);
        box.show();
    }
    QTableView* grid() { return Find<QTableView>(&box, "רשת_הוצאות"); }
    QList<long long> ids() {
        QList<long long> out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, 8).data().toLongLong();
        return out;
    }
    void standOn(long long id) {
        const int r = static_cast<int>(ids().indexOf(id));
        ASSERT_GE(r, 0);
        grid()->setCurrentIndex(grid()->model()->index(r, 8));
    }
};

struct Case {
    const char* name;
    const char* kind;   // "expense" or "tariff"
    const char* action; // the other station's: save, delete, replace
    const char* told;   // what this station's user is asked or told
    bool stays;         // a row 5 is stored afterwards
};

const Case kCases[] = {
    {"ExpenseChanged", "expense", "save", "שונתה בעמדה אחרת מאז שהוצגה כאן", true},
    {"ExpenseDeleted", "expense", "delete", "רשומה מס' 5 כבר נמחקה בעמדה אחרת", false},
    {"ExpenseNumberTaken", "expense", "replace", "ומספרה שייך כעת לרשומה אחרת", true},
    {"TariffChanged", "tariff", "save", "שונתה בעמדה אחרת מאז שהוצגה כאן", true},
    {"TariffDeleted", "tariff", "delete", "רשומה מס' 5 כבר נמחקה בעמדה אחרת", false},
    {"TariffNumberTaken", "tariff", "replace", "ומספרה שייך כעת לרשומה אחרת", true},
};

class DeleteFixture : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        AddExpensesAndTariffs();
    }
    void otherStation(const QString& kind, const QString& action) {
        const QString folder = QFileInfo(DbMain().databaseName()).path();
        const QString box =
            kind == u"expense" ? QStringLiteral("אסמכתא_הוצאות") : QStringLiteral("שם_תעריף");
        const auto station = testsupport::StartStation(
            "EditStation.ChangesTheRow", kStationVariable,
            QStringList{folder, kind, action, QStringLiteral("5"), box, QStringLiteral("שלהם")}
                .join(u'|'));
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
};

class DeleteStations : public DeleteFixture, public ::testing::WithParamInterface<Case> {
protected:
    QString table() const {
        return QByteArray(GetParam().kind) == "expense" ? QStringLiteral("TBhothahot")
                                                        : QStringLiteral("TBtarifdemihaver");
    }
};

TEST_P(DeleteStations, OnlyTheRowShownIsDeletedAndNeverSilently) {
    const Case& c = GetParam();
    // Every question but this user's confirmation is the real box, answered
    // with Enter: its default.
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    std::unique_ptr<ExpensesBox> page;
    std::unique_ptr<FrmPricename> tariffs;
    if (QByteArray(c.kind) == "expense") {
        page = std::make_unique<ExpensesBox>();
        ASSERT_TRUE(Activate(&page->box));
        Press(&page->box, "כל_ההוצאות");
        page->standOn(5);
    } else {
        tariffs = std::make_unique<FrmPricename>();
        tariffs->Form_Load();
        ASSERT_TRUE(Activate(tariffs.get()));
        TypeInto(tariffs.get(), "ID", "5");
        ASSERT_EQ(Edit(tariffs.get(), "שם_תעריף")->text(), QStringLiteral("תעריף 5"));
    }
    otherStation(QString::fromUtf8(c.kind), QString::fromUtf8(c.action));
    const QString theirs = Dump(table());
    ASSERT_EQ(Value("SELECT count(*) FROM " + table() + " WHERE ID = 5").toInt(), c.stays ? 1 : 0);

    if (page)
        Press(&page->box, "מחק_הוצאות");
    else
        Press(tariffs.get(), "מחק_תעריף");

    // Asked to confirm, then asked or told of the other station's doing.
    EXPECT_TRUE(boxes.said(QStringLiteral("אשר מחיקת רשומה מס' 5")));
    // The tariff's confirmation names the tariff the window shows, not only
    // its number.
    if (tariffs) {
        EXPECT_TRUE(boxes.said(QStringLiteral("אשר מחיקת רשומה מס' 5\r\nשם תעריף: תעריף 5")))
            << boxes.prompts().join('|').toStdString();
    }
    EXPECT_TRUE(boxes.said(QString::fromUtf8(c.told)))
        << boxes.calls.size() << " " << boxes.asked.join('|').toStdString();
    ASSERT_EQ(boxes.asked.size(), 1);
    if (c.stays) {
        EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    }
    // Nothing the other station stored is gone.
    EXPECT_EQ(Dump(table()), theirs);
    // The window shows the rows as stored.
    if (page) {
        EXPECT_EQ(page->ids().contains(5), c.stays);
    } else if (c.stays) {
        EXPECT_EQ(Edit(tariffs.get(), "שם_תעריף")->text(), QStringLiteral("שלהם"));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DeleteStations, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The page shows what another station stored once the user comes back to
// its window.
TEST_F(DeleteFixture, ExpensesPageShowsStoredRowsWhenItsWindowIsActivated) {
    ExpensesBox page;
    ASSERT_TRUE(Activate(&page.box));
    Press(&page.box, "כל_ההוצאות");
    page.standOn(4);
    otherStation(QStringLiteral("expense"), QStringLiteral("delete"));
    EXPECT_TRUE(page.ids().contains(5));
    QDialog elsewhere;
    ASSERT_TRUE(Activate(&elsewhere));
    elsewhere.hide();
    ASSERT_TRUE(Activate(&page.box));
    QTest::qWait(50);
    EXPECT_FALSE(page.ids().contains(5));
    // Standing on the row it stood on.
    const QModelIndex current = page.grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(page.grid()->model()->index(current.row(), 8).data().toLongLong(), 4);
}

} // namespace
