// Start-up on a data file with 2,000 members: schema check and upgrade, the
// data fixes, the main menu and the caption, as a user's start runs them.
#include "app/frmtovel.h"
#include "platform/inputbox.h"
#include "app/services.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/newdb.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Adds `members` members, each with one money line, and an institution name.
void fill(int members) {
    QSqlDatabase db = DbMain();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, status, D_leda) "
              "VALUES (?, ?, ?, 'חבר', '1970-01-01')");
    QSqlQuery m(db);
    m.prepare("INSERT INTO TBteromot (ID, [IDחבר], [סכום], [שולם], [תאריך_התחייבות]) "
              "VALUES (?, ?, 100, 0, '2024-01-01')");
    for (int id = 1; id <= members; ++id) {
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("משפחה %1").arg(id));
        q.addBindValue(QStringLiteral("פרטי %1").arg(id));
        m.addBindValue(id);
        m.addBindValue(id);
        if (!q.exec() || !m.exec()) qFatal("cannot fill the data file");
    }
    QSqlQuery s(db);
    s.exec("UPDATE TBcontrol SET [שם_בית_כנסת] = 'אהל משה' WHERE record = 1");
    db.commit();
    QSqlQuery c(db);
    if (!c.exec("SELECT count(*) FROM TBmitpall") || !c.next() || c.value(0).toInt() != members)
        qFatal("the data file does not hold the members");
}

// A program folder whose data file holds the members; made once per run.
QString folderWithMembers(int members) {
    static QTemporaryDir dir;
    static bool filled = false;
    if (!filled) {
        filled = true;
        QString error;
        if (!tovel::OpenDataFiles(dir.path(), &error)) qFatal("%s", qPrintable(error));
        fill(members);
        tovel::CloseDataFiles();
    }
    return dir.path();
}

void BM_StartupWith2000Members(benchmark::State& state) {
    const QString folder = folderWithMembers(2000);
    tovel::services().otherCopyRunning = [] { return false; };
    tovel::setInputBoxHandler([](const tovel::InputBoxCall&) { return QString("x"); });
    for (auto _ : state) {
        {
            tovel::FrmTovel window;
            const tovel::StartupResult r = tovel::RunStartup(window, folder);
            if (!r.ok) state.SkipWithError(qPrintable(r.error));
            benchmark::DoNotOptimize(r.namelessDeleted);
        }
        state.PauseTiming();
        tovel::CloseDataFiles();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupWith2000Members)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
