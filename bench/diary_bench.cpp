// The diary's builders on a data file of 2,000 members: the week's
// celebrations and memorial days, each a full rebuild of the scratch table,
// and the yearly table of sunset for a common and a leap year.
#include <benchmark/benchmark.h>

#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/msgbox.h"
#include "schedule/diary/annualtimes.h"
#include "schedule/diary/occasions.h"
#include "support/measured.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// 2,000 living members, every tenth a woman without a wedding date, with
// birth, wedding, wife's and parents' dates spread over the years so that a
// week holds a few dozen occasions.
bool Members(int count, QString* error) {
    // One transaction holds all the inserts, so the file is committed once and not once per
    // member. The twelve values are bound by position: privt1, status and woman1 are literals in
    // the statement and take no bind, so a new column must be bound at its own place in the order.
    QSqlDatabase db = DbMain();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, privt1, min, status, D_leda, dat_married, "
              "woman, woman1, D_leda_woman, det_P_av, det_P_em, תיאור_חיוב0, "
              "תאריך_חיוב_לועזי0) VALUES (?, ?, ?, '', ?, 'חבר', ?, ?, ?, '', ?, ?, ?, ?, ?)");
    const QDate base(1950, 1, 1);
    // Offsets wrap at 25000 days, which keeps dates between 1950-01-01 and 2018-06-12; member 1,
    // with offset 37, is born on 1950-02-07. The multipliers below share no factor with 25000, so
    // no date repeats within a column for 2,000 members.
    auto date = [&](int n) { return base.addDays(n % 25000).toString(Qt::ISODate); };
    for (int id = 1; id <= count; ++id) {
        const bool woman = id % 10 == 0;
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("משפחה%1").arg(id % 300));
        q.addBindValue(QStringLiteral("פרטי%1").arg(id));
        q.addBindValue(woman ? 0 : -1);
        q.addBindValue(date(id * 37));
        // An empty QVariant binds NULL, so a woman's row has no wedding, wife's name or wife's
        // birth date.
        q.addBindValue(woman ? QVariant() : QVariant(date(id * 53 + 9000)));
        q.addBindValue(woman ? QVariant() : QVariant(QStringLiteral("אשה")));
        q.addBindValue(woman ? QVariant() : QVariant(date(id * 41 + 700)));
        q.addBindValue(date(id * 29 + 300));
        q.addBindValue(date(id * 31 + 500));
        // Two members in three have a NULL description here, yet the date beside it is filled for
        // all.
        q.addBindValue(id % 3 == 0 ? QVariant(QStringLiteral("אח")) : QVariant());
        q.addBindValue(date(id * 43 + 100));
        if (!q.exec()) {
            *error = q.lastQuery();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// Ties the data file to one benchmark's scope. The message handler goes in first, so a message
// raised while opening is answered with OK instead of waiting for a click. Members are written
// only if the opening succeeded. The destructor's body runs before dir is destroyed, so the files
// are closed before their folder is removed.
struct DataFile {
    QTemporaryDir dir;
    bool ok = false;
    QString error;
    explicit DataFile(int members) {
        tovel::setMsgBoxHandler([](const tovel::MsgBoxCall&) { return vb::vbOK; });
        ok = tovel::OpenDataFiles(dir.path(), &error) && Members(members, &error);
    }
    ~DataFile() {
        tovel::CloseDataFiles();
        tovel::setMsgBoxHandler({});
    }
};

void Celebrations(benchmark::State& state) {
    DataFile f(static_cast<int>(state.range(0)));
    if (!f.ok) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    int rows = 0;
    for (auto _ : state)
        rows = tovel::diary::BuildCelebrations(DbMain(), "תשפה", "לך לך").rows;
    state.counters["rows"] = rows;
    benchsupport::Measured(state, double(rows), "rows");
}
BENCHMARK(Celebrations)->Arg(2000)->Unit(benchmark::kMillisecond);

void Memorials(benchmark::State& state) {
    DataFile f(static_cast<int>(state.range(0)));
    if (!f.ok) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    int rows = 0;
    for (auto _ : state)
        rows = tovel::diary::BuildMemorials(DbMain(), "תשפה", "לך לך").rows;
    state.counters["rows"] = rows;
    benchsupport::Measured(state, double(rows), "rows");
}
BENCHMARK(Memorials)->Arg(2000)->Unit(benchmark::kMillisecond);

void YearlySunset(benchmark::State& state) {
    // With no members the insert loop is passed over, leaving the opened file without added rows.
    DataFile f(0);
    if (!f.ok) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    int days = 0;
    for (auto _ : state)
        days = tovel::diary::BuildAnnualTimes(DbMain(), state.range(0), 9, 0, 0).days;
    state.counters["days"] = days;
    benchsupport::Measured(state, double(days), "days");
}
// 5785 is the common year and 5784 the leap year, with its thirteenth month.
BENCHMARK(YearlySunset)->Arg(5785)->Arg(5784)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is built, which picks its platform then; it lets the
    // benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
