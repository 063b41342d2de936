// The receipt and statement reports drawn as the report window draws them:
// the last page of the all-accounts list over a ledger of 10,000 lines (by
// line number and by member name), a statement page of a member with 2,000
// lines, and a page of two receipts on the preview.
#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "finance/receipts.h"
#include "finance/statement.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using tovel::reports::report;

constexpr int kLines = 10000;
constexpr int kMembers = 400;

// A data file with kMembers members, kLines ledger lines in 2024 (every
// member about 25; member 1 every fifth line) and two queued receipts.
class Ledger {
public:
    Ledger() {
        QString error;
        ok_ = tovel::OpenDataFiles(dir_.path(), &error) && fill();
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::finance::RegisterReceiptReports();
        tovel::SetMoneyFrmt();
    }
    ~Ledger() { tovel::CloseDataFiles(); }
    bool ok() const { return ok_; }

private:
    static bool fill() {
        tovel::Transaction t(DbMain());
        QSqlQuery q(DbMain());
        const QStringList families = {"כהן", "לוי", "אברהם", "ישראלי", "מזרחי", "פרץ", "ביטון"};
        q.prepare(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt, address, city) "
                                 "VALUES (?, ?, ?, 'הרצל 5', 'ירושלים')"));
        for (int i = 1; i <= kMembers; ++i) {
            q.addBindValue(i);
            q.addBindValue(families[i % families.size()]);
            q.addBindValue(QStringLiteral("משה%1").arg(i));
            if (!q.exec()) return false;
        }
        q.prepare(QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, אסמכתא, שולם, "
                                 "תאריך_התחייבות, תאריך_תשלום, type) VALUES (?, ?, ?, 'נדבה', "
                                 "'123', ?, ?, ?, 1)"));
        for (int i = 1; i <= kLines; ++i) {
            const QString day = QDate(2024, 1, 1).addDays(i % 360).toString(Qt::ISODate);
            q.addBindValue(i);
            q.addBindValue(i % 5 == 0 ? 1 : i % kMembers + 1);
            q.addBindValue(10 + i % 300);
            q.addBindValue(i % 2);
            q.addBindValue(day);
            q.addBindValue(day);
            if (!q.exec()) return false;
        }
        q.exec(
            QStringLiteral("INSERT INTO TBkabalot (ID, שורה, תאריך, IDחבר, IDעל_שם, לכבוד, עבור, "
                           "סכום, בוטל, מקור, הדפס) VALUES (41, 0, '2024-03-10', 1, 1, '', "
                           "'נדבה', 1500, 0, 0, 1), (42, 0, '2024-03-10', 2, 2, '', 'נדבה', "
                           "1500, 0, 0, 1)"));
        // The receipt page prints this station's queue.
        if (!tovel::finance::QueueReceipts(QStringLiteral("ID IN (41, 42)"), {}, true))
            return false;
        return t.commit();
    }
    QTemporaryDir dir_;
    bool ok_ = false;
};

Ledger& ledger() {
    static Ledger l;
    return l;
}

// Draws the page on the preview each iteration, as paging in the window does.
void drawPage(benchmark::State& state, const QString& key, const QString& description,
              bool lastPage) {
    if (!ledger().ok()) {
        state.SkipWithError("data file");
        return;
    }
    report rep;
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(description);
    rep.הפעל_דוח(rep.הצג(), 1);
    const int page = lastPage ? rep.מספר_הדפים->text().toInt() : 1;
    for (auto _ : state)
        rep.הפעל_דוח(rep.הצג(), page);
    state.counters["pages"] = rep.מספר_הדפים->text().toInt();
    benchsupport::Measured(state, double(rep.מספר_הדפים->text().toInt()), "pages");
}

void AllAccountsLastPage(benchmark::State& state) {
    drawPage(state, QStringLiteral("BalanceAll"), QStringLiteral("01/01/2024*31/12/2024"), true);
}
void AllAccountsLastPageByName(benchmark::State& state) {
    drawPage(state, QStringLiteral("BalanceAll"), QStringLiteral("01/01/2024*31/12/2024*1"), true);
}
void StatementLastPage(benchmark::State& state) {
    drawPage(state, QStringLiteral("Account"), QStringLiteral("1*01/01/2024*31/12/2024"), true);
}
void ReceiptPage(benchmark::State& state) {
    drawPage(state, QStringLiteral("דוח_קבלות"), QStringLiteral("קבלה"), false);
}
// The two queries of that page alone: the period's totals and its last lines.
void AllAccountsQueries(benchmark::State& state) {
    if (!ledger().ok()) {
        state.SkipWithError("data file");
        return;
    }
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    double rows = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            const auto totals = tovel::finance::AllAccountsTotals(from, to);
            benchmark::DoNotOptimize(totals);
            rows = totals.lines;
        } else {
            const auto lines = tovel::finance::AllAccountsLines(from, to, false, 9964, 53);
            benchmark::DoNotOptimize(lines);
            rows = double(lines.size());
        }
    }
    benchsupport::Measured(state, rows, "rows");
}
// The same last page on a recording target: the report's own work without
// the painting of the preview image.
void AllAccountsLastPageRecorded(benchmark::State& state) {
    if (!ledger().ok()) {
        state.SkipWithError("data file");
        return;
    }
    report rep;
    rep.שם_דוח->setText(QStringLiteral("BalanceAll"));
    rep.תיאור_דוח->setText(QStringLiteral("01/01/2024*31/12/2024"));
    tovel::reports::RecordingTarget t;
    rep.הפעל_דוח(t, 1);
    const int page = rep.מספר_הדפים->text().toInt();
    for (auto _ : state) {
        t.clearItems();
        rep.הפעל_דוח(t, page);
    }
    benchsupport::Measured(state, double(t.texts().size()), "texts drawn");
}
BENCHMARK(AllAccountsLastPageRecorded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AllAccountsQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AllAccountsLastPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AllAccountsLastPageByName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StatementLastPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReceiptPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi);
}
