/*
 * Registers a report entry whose draw callback records the station's queue and the flagged
 * receipts, then polls for the modal report window. Once it is up, the poll adds its title, page
 * range and page count, appends the record to runs and rejects the window, so the code that showed
 * it can go on.
 */
#include "receiptreport.h"

#include "common/dbmain.h"
#include "finance/receipts.h"
#include "reports/engine/report.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

namespace hubtest {

using tovel::reports::report;

ReceiptReportStandIn::ReceiptReportStandIn()
    : entry_({QStringLiteral("דוח_קבלות"),
              1,
              {},
              [this](report& rep, tovel::reports::DrawTarget&, int page) {
                  drawn_ = ReceiptRun{};
                  drawn_.queued = tovel::finance::StationQueue();
                  QSqlQuery q(DbMain());
                  q.exec("SELECT ID FROM TBkabalot WHERE הדפס <> 0 ORDER BY ID");
                  while (q.next())
                      drawn_.flagged << q.value(0).toLongLong();
                  const int n = static_cast<int>(drawn_.queued.size());
                  // Two receipts to a page, rounded up: 3 queued give (3 - 1) / 2 + 1 = 2 pages.
                  const int pages = n == 0 ? 0 : (n - 1) / 2 + 1;
                  rep.SetPageButtons(page, pages);
                  // Watch for the window this run shows.
                  QTimer::singleShot(0, &alive_, [this] { watch(0); });
                  return pages;
              }}) {}

void ReceiptReportStandIn::watch(int tries) {
    auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget());
    if (!rep) {
        // Gives up after 50 retries without adding a run.
        if (tries < 50) QTimer::singleShot(0, &alive_, [this, tries] { watch(tries + 1); });
        return;
    }
    ReceiptRun run = drawn_;
    run.title = rep->תיאור_דוח->text();
    run.from = rep->מ_->text();
    run.to = rep->עד_->text();
    run.pages = rep->מספר_הדפים->text();
    runs << run;
    rep->reject();
}

} // namespace hubtest
