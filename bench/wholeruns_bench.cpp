// The whole runs of a congregation at three sizes (313, 1,252 and 5,008
// members; 12,000, 48,000 and 192,000 money lines): every statement to one
// PDF file, the members' balances to PDF, the receipts run, the yearly fee
// run, the member cards, sheets and labels to PDF, the annual events, and
// the finance hub's opening. Each reports its time per member (per page,
// per receipt) at each size, so that a run that grows faster than its data
// shows as a larger time per unit at the larger sizes.
//
// Measure on one core, in CPU time, a few rounds:
//   taskset -c 3 build/bench/wholeruns_bench --benchmark_repetitions=3
#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/membermarks.h"
#include "db/settings.h"
#include "finance/donorquery.h"
#include "finance/feerun.h"
#include "finance/financereports.h"
#include "finance/frmmany.h"
#include "finance/hubgrid.h"
#include "finance/hublaunch.h"
#include "finance/issuerun.h"
#include "finance/receipts.h"
#include "finance/reportdata.h"
#include "finance/statement.h"
#include "honours/annualtables.h"
#include "honours/honoursreports.h"
#include "members/memberreports.h"
#include "print/print.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/benchmain.h"
#include "support/congregation.h"
#include "support/measured.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::Congregation;
using tovel::reports::report;

// Each run's document goes to a file of the congregation's own folder.
QString pdfIn(const Congregation& c, const char* name) {
    const QString file = QDir(c.folder()).filePath(QString::fromUtf8(name));
    tovel::reports::ProgramPrinter().setOutputFileName(file);
    return file;
}

// Pages of a PDF file, as its page objects count them ("/Type /Page", with
// or without the blank, never "/Pages").
int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    int pages = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next())
        ++pages;
    return pages;
}

// Prints the report of every page of the window to the file, as its print
// button does; the pages printed.
int printAll(report& rep, const QString& file) {
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    if (!rep.הדפס_Click()) return 0;
    return pdfPages(file);
}

// The members with lines, in the donors grid's order: who the statements
// run prints when every member is chosen.
QVector<long long> membersOfTheGrid() {
    QVector<long long> ids;
    tovel::finance::HubGridModel rows;
    if (!rows.run(tovel::finance::DonorQuery(tovel::finance::DonorChoices{}))) return ids;
    for (int r = 0; r < rows.rowCount(); ++r)
        ids << (long long)rows.cell(r, QStringLiteral("Memb")).toLongLong();
    return ids;
}

void StatementsForAll(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    const QString file = pdfIn(c, "statements.pdf");
    int pages = 0;
    double members = 0;
    for (auto _ : state) {
        const QVector<long long> ids = membersOfTheGrid();
        const int printed = tovel::finance::PrintReportRun(
            QStringLiteral("Account"), int(ids.size()),
            [&](int part, QString* title) {
                *title = QString::number(ids[part]) + QStringLiteral("*01/01/2005*31/12/2025");
                return true;
            },
            nullptr, QStringLiteral("הדפסת חשבונות החברים שנבחרו"), QStringLiteral("%1"));
        members = printed;
        state.PauseTiming();
        pages = pdfPages(file);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    benchsupport::PerUnit(state, "member", members);
    benchsupport::Measured(state, members, "statements printed");
}

void BalancesToPdf(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    const QString file = pdfIn(c, "balances.pdf");
    int pages = 0;
    for (auto _ : state) {
        report rep;
        rep.שם_דוח->setText(QStringLiteral("Balance"));
        rep.תיאור_דוח->setText(tovel::finance::DonorChoicesText(tovel::finance::DonorChoices{}));
        pages = printAll(rep, file);
    }
    benchsupport::PerUnit(state, "page", pages);
    state.counters["members"] = c.size().members;
    benchsupport::Measured(state, pages, "pages printed");
}

void ReceiptsRun(benchmark::State& state) {
    double issued = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Congregation c(int(state.range(0)));
            if (!c.ready(state)) return;
            const auto confirmed = tovel::finance::ReceiptableLines();
            state.ResumeTiming();
            const tovel::finance::IssueRunResult run =
                tovel::finance::IssueReceipts(1, {}, confirmed);
            state.PauseTiming();
            if (!run.ok) {
                state.SkipWithError(qPrintable(run.error));
                return;
            }
            issued = double(run.receipts.size());
        }
        state.ResumeTiming();
    }
    benchsupport::PerUnit(state, "receipt", issued);
    benchsupport::Measured(state, issued, "receipts issued");
}

void NewReceiptsToPdf(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    const tovel::finance::IssueRunResult run =
        tovel::finance::IssueReceipts(1, {}, tovel::finance::ReceiptableLines());
    if (!run.ok) {
        state.SkipWithError(qPrintable(run.error));
        return;
    }
    const QString file = pdfIn(c, "receipts.pdf");
    int pages = 0;
    for (auto _ : state) {
        report rep;
        rep.שם_דוח->setText(QStringLiteral("דוח_קבלות"));
        rep.תיאור_דוח->setText(QStringLiteral("קבלה"));
        pages = printAll(rep, file);
    }
    benchsupport::PerUnit(state, "receipt", double(run.receipts.size()));
    state.counters["pages"] = pages;
    benchsupport::Measured(state, pages, "pages printed");
}

void FeeRun(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    double charged = 0;
    for (auto _ : state) {
        const tovel::finance::FeeOutcome out = tovel::finance::RunFees(
            DbMain(), {tovel::finance::FeeAction::Create, QStringLiteral("תשפה"), 0, 0});
        state.PauseTiming();
        if (!out.ok) {
            state.SkipWithError(qPrintable(out.error));
            return;
        }
        charged = out.charged;
        QSqlQuery(DbMain()).exec(QStringLiteral("DELETE FROM TBteromot WHERE shana = 'תשפה'"));
        state.ResumeTiming();
    }
    state.counters["members"] = c.size().members;
    benchsupport::PerUnit(state, "charge", charged);
    benchsupport::Measured(state, charged, "members charged");
}

// The member printouts of every member: cards and sheets of the members
// chosen, labels of the members copied into the station's label table.
void MemberPrintout(benchmark::State& state, const QString& key) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    QVector<long long> everyone;
    for (int m = 1; m <= c.size().members; ++m)
        everyone << m;
    if (!tovel::SetMarks(DbMain(), everyone)) {
        state.SkipWithError("the choice of members");
        return;
    }
    QSqlQuery(DbMain()).exec(
        QStringLiteral("CREATE TEMP TABLE TBtmp AS SELECT * FROM TBmitpall ORDER BY family"));
    const QString file = pdfIn(c, "members.pdf");
    int pages = 0;
    for (auto _ : state) {
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(QStringLiteral("תשפה"));
        pages = printAll(rep, file);
    }
    state.counters["pages"] = pages;
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, pages, "pages printed");
}
void CardsToPdf(benchmark::State& state) {
    MemberPrintout(state, QStringLiteral("כרטיסי_חבר"));
}
void SheetsToPdf(benchmark::State& state) {
    MemberPrintout(state, QStringLiteral("דוח_פרטי_חבר"));
}
void LabelsToPdf(benchmark::State& state) {
    MemberPrintout(state, QStringLiteral("דוח_מדבקות"));
}

// The year's events built and printed.
void AnnualEventsToPdf(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    const QString file = pdfIn(c, "events.pdf");
    int pages = 0;
    for (auto _ : state) {
        const tovel::honours::AnnualBuild built =
            tovel::honours::BuildEventsYear(DbMain(), QStringLiteral("תשפה"));
        if (built.outcome != tovel::honours::AnnualBuild::Ready) {
            state.SkipWithError(qPrintable(built.error));
            return;
        }
        report rep;
        rep.שם_דוח->setText(tovel::honours::kEventsYearKey);
        rep.תיאור_דוח->setText(tovel::honours::kEventsYearTitle + QStringLiteral("תשפה"));
        pages = printAll(rep, file);
    }
    state.counters["pages"] = pages;
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, pages, "pages printed");
}

// The year's events built alone, as the window waits for its report.
void AnnualEventsBuild(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    int rows = 0;
    for (auto _ : state) {
        const tovel::honours::AnnualBuild built =
            tovel::honours::BuildEventsYear(DbMain(), QStringLiteral("תשפה"));
        if (built.outcome != tovel::honours::AnnualBuild::Ready) {
            state.SkipWithError(qPrintable(built.error));
            return;
        }
        rows = built.rows;
    }
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, rows, "rows built");
}

// The hub made and loaded, as the main menu's finance button opens it.
void HubOpening(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    double donors = 0;
    for (auto _ : state) {
        tovel::finance::FrmMany hub;
        hub.Form_Load();
        state.PauseTiming();
        donors = hub.ReshetTormimRow() >= 0 ? 1 : 0;
        state.ResumeTiming();
    }
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, donors, "donors shown");
}

// The rows a grid of the hub shows, found by its name.
int gridRows(const QWidget& hub, const char* name) {
    const auto* grid = hub.findChild<QTableView*>(QString::fromUtf8(name));
    return grid && grid->model() ? grid->model()->rowCount() : 0;
}

// The receipts page as its tab shows it: every receipt of the book listed.
void HubReceiptsPage(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    tovel::finance::FrmMany hub;
    hub.Form_Load();
    double shown = 0;
    for (auto _ : state) {
        hub.Tab1_Click(3);
        state.PauseTiming();
        shown = gridRows(hub, "רשת_קבלות");
        hub.Tab1_Click(1);
        state.ResumeTiming();
    }
    benchsupport::PerUnit(state, "receipt", shown);
    benchsupport::Measured(state, shown, "receipts shown");
}

// "הצג הכל" on the donors page: every kind of line of every date.
void HubShowAll(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    tovel::finance::FrmMany hub;
    hub.Form_Load();
    auto* all = hub.findChild<QPushButton*>(QStringLiteral("all"));
    if (!all) {
        state.SkipWithError("no show-all button");
        return;
    }
    double shown = 0;
    for (auto _ : state) {
        all->click();
        state.PauseTiming();
        shown = gridRows(hub, "ReshetTormim");
        hub.Form_Load();
        state.ResumeTiming();
    }
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, shown, "donors shown");
}

// A report's first page as its window opens on it.
int firstPage(const QString& key, const QString& title) {
    report rep;
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(title);
    tovel::reports::RecordingTarget t;
    rep.הפעל_דוח(t, 1);
    return rep.מספר_הדפים->text().toInt();
}

// "תנועות כללי": the movements of every account over twenty years.
void AllAccountsMovements(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    int pages = 0;
    for (auto _ : state)
        pages = firstPage(QStringLiteral("BalanceAll"), QStringLiteral("01/01/2005*31/12/2025*0"));
    state.counters["pages"] = pages;
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, pages, "pages");
}

// The reports page's debts of every member: its table built, then its first
// page.
void DebtsReport(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    tovel::finance::MemberLinesRequest r;
    r.detail = 2;
    r.period = {QDate(2005, 1, 1), QDate(2025, 12, 31)};
    for (long long m = 1; m <= c.size().members; ++m)
        r.members << m;
    if (!tovel::SetSetting(DbMain(), QStringLiteral("pirot_haver_report"), 2)) {
        state.SkipWithError("settings row");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        if (!tovel::finance::BuildMemberLines(r, {})) {
            state.SkipWithError("debts table");
            return;
        }
        pages = firstPage(QStringLiteral("דוח_כספים_פעולות"),
                          QStringLiteral("חובות תרומות חבר ודמי חבר מ 01/01/2005 עד 31/12/2025"));
    }
    state.counters["pages"] = pages;
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, pages, "pages");
}

BENCHMARK(HubOpening)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
// What a statements run checks of the chosen members besides printing
// them: the choice stored, the members gone since, the grid's order, and
// each member still chosen as the run comes to him.
void StatementsRunChecks(benchmark::State& state) {
    Congregation c(int(state.range(0)));
    if (!c.ready(state)) return;
    QVector<long long> everyone;
    for (long long m = 1; m <= c.size().members; ++m)
        everyone << m;
    double still = 0;
    for (auto _ : state) {
        if (!tovel::SetMarks(DbMain(), everyone)) {
            state.SkipWithError("marks");
            return;
        }
        benchmark::DoNotOptimize(tovel::GoneFromMarks(DbMain()));
        benchmark::DoNotOptimize(tovel::MarkedIds(DbMain()));
        still = 0;
        for (long long id : membersOfTheGrid())
            still += tovel::StillMarked(DbMain(), id) ? 1 : 0;
    }
    benchsupport::PerUnit(state, "member", c.size().members);
    benchsupport::Measured(state, still, "members still chosen");
}

BENCHMARK(StatementsRunChecks)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(HubReceiptsPage)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(HubShowAll)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(AllAccountsMovements)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(DebtsReport)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BalancesToPdf)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(FeeRun)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ReceiptsRun)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(NewReceiptsToPdf)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(AnnualEventsBuild)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(AnnualEventsToPdf)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(LabelsToPdf)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetsToPdf)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(CardsToPdf)->Apply(benchsupport::ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(StatementsForAll)
    ->Apply(benchsupport::ThreeSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi, [] {
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::finance::RegisterReceiptReports();
        tovel::finance::RegisterFinanceReports();
        tovel::members::RegisterMemberReports();
        tovel::print::RegisterPrintReports();
        tovel::honours::RegisterHonoursReports();
        return true;
    });
}
