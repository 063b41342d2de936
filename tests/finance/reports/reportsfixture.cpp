/*
 * Stands up and takes down the surroundings the report tests run in, and gives them short ways to
 * add receipts, run a report and read what it drew. SetUp installs process-wide providers and
 * report registrations on top of the base fixture, and TearDown removes them before the base goes.
 * In between, a test sets the money format, adds rows, calls run with a recording target, then
 * searches that target with the free functions at the end.
 */
#include "reportsfixture.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/receipts.h"
#include "finance/statement.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"

#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>

namespace financetest {

using tovel::reports::RecordingTarget;

void ReportsFixture::SetUp() {
    FinanceFixture::SetUp();
    // An empty list keeps the results independent of the printers installed on the machine.
    tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
    tovel::reports::UnloadProprtis();
    tovel::reports::setSynTitleProvider([] { return QStringLiteral("בית כנסת אוהל משה"); });
    tovel::reports::setHebDatTodayProvider([] { return QStringLiteral("ל - אדר א   ה'תשפד"); });
    tovel::reports::setCreditLine(QStringLiteral("טובלון - www.tovelon.co.il"));
    tovel::finance::RegisterReceiptReports();
}

void ReportsFixture::TearDown() {
    // Other tests of this program stand their own procedures in for these keys.
    for (const char* key : {"דוח_קבלות", "Account", "Balance", "BalanceAll"})
        tovel::reports::UnregisterReport(QString::fromUtf8(key));
    // The program's printer outlives a single test, so an output file set by one would otherwise
    // still be in force for the next.
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    tovel::reports::UnloadProprtis();
    tovel::reports::setPrinterListProvider({});
    tovel::reports::setSynTitleProvider({});
    tovel::reports::setHebDatTodayProvider({});
    FinanceFixture::TearDown();
}

int ReportsFixture::run(tovel::reports::report& rep, const QString& key, const QString& description,
                        int page, RecordingTarget& t) {
    // Lets one target serve several runs: without it the counts would include the texts of the
    // page before.
    t.clearItems();
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(description);
    rep.הפעל_דוח(t, page);
    // A run that leaves the field alone gives back whatever number stood there before, so a test
    // can preset one to detect a refusal; text that is not a number gives 0.
    return rep.מספר_הדפים->text().toInt();
}

// Both settings are written before SetMoneyFrmt is called. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void ReportsFixture::money(int decimals, const QString& symbol) {
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "עשרוני", decimals));
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "money_symbol", symbol));
    tovel::SetMoneyFrmt();
}

void ReportsFixture::addReceipt(long long id, long long member, double amount,
                                const QString& forWhat, bool printed, bool cancelled,
                                long long forMember, const QString& addressee, bool queued) {
    Insert("TBkabalot", {{"ID", id},
                         {"שורה", 0},
                         {"תאריך", "2024-03-01"},
                         {"IDחבר", member},
                         {"IDעל_שם", forMember},
                         {"לכבוד", addressee},
                         {"עבור", forWhat},
                         {"סכום", amount},
                         {"בוטל", cancelled},
                         {"מקור", printed},
                         {"הדפס", true},
                         {"typ", "TBteromot"},
                         {"type", 1}});
    // The row must already be in the table, as it is picked for the queue by its ID.
    if (queued) {
        ASSERT_TRUE(tovel::finance::QueueReceipts("ID = ?", {id}, false));
    }
}

QString ReportsFixture::shotDir() {
    return qEnvironmentVariable("TOVEL_SHOT_DIR");
}

QStringList TextsOf(const RecordingTarget& t) {
    QStringList out;
    for (const auto& it : t.texts())
        out << it.text;
    return out;
}

tovel::reports::DrawItem TextItem(const RecordingTarget& t, const QString& text) {
    for (const auto& it : t.texts())
        if (it.text == text) return it;
    // The failure is not fatal: the caller carries on with a default item, so its later checks may
    // fail too.
    ADD_FAILURE() << "no text " << text.toStdString();
    return {};
}

int CountText(const RecordingTarget& t, const QString& text) {
    int n = 0;
    for (const auto& it : t.texts())
        n += it.text == text;
    return n;
}

} // namespace financetest
