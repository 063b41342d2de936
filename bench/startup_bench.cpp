// Start-up on a data file with 2,000 members: schema check and upgrade, the
// data fixes, the main menu and the caption, as a user's start runs them.
#include "app/frmtovel.h"
#include "app/services.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/cleanclose.h"
#include "db/linkaudit.h"
#include "db/newdb.h"
#include "honours/personalevents.h"
#include "platform/inputbox.h"
#include "support/benchmain.h"
#include "support/congregation.h"
#include "support/measured.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// Adds `members` members, each with one money line, a bar mitzvah portion and
// six dates of personal events, and an institution name.
void fill(int members) {
    QSqlDatabase db = DbMain();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, status, D_leda, parashat_br_mitzva, "
              "dat_married, det_P_av, det_P_em, [תאריך_חיוב_לועזי0], [תאריך_חיוב_לועזי1], "
              "[תאריך_חיוב_לועזי2]) VALUES (?, ?, ?, 'חבר', '1970-01-01', 'נח', ?, ?, ?, ?, ?, ?)");
    QSqlQuery m(db);
    m.prepare("INSERT INTO TBteromot (ID, [IDחבר], [סכום], [שולם], [תאריך_התחייבות]) "
              "VALUES (?, ?, 100, 0, '2024-01-01')");
    for (int id = 1; id <= members; ++id) {
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("משפחה %1").arg(id));
        q.addBindValue(QStringLiteral("פרטי %1").arg(id));
        for (int e = 0; e < 6; ++e)
            q.addBindValue(QDate(1950 + (id + e) % 70, 1 + (id + 3 * e) % 12, 1 + (id * 7 + e) % 28)
                               .toString(Qt::ISODate));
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

// Makes a program folder in dir, its data file filled by `filling` and
// closed, the first time it is asked for; the folder's path.
QString folderMadeOnce(QTemporaryDir& dir, bool& made, const std::function<void()>& filling) {
    if (!made) {
        made = true;
        QString error;
        if (!tovel::OpenDataFiles(dir.path(), &error)) qFatal("%s", qPrintable(error));
        filling();
        tovel::CloseDataFiles();
    }
    return dir.path();
}

// A program folder whose data file holds the members; made once per run.
QString folderWithMembers(int members) {
    static QTemporaryDir dir;
    static bool made = false;
    return folderMadeOnce(dir, made, [members] { fill(members); });
}

int rowCount(const char* table) {
    QSqlQuery c(DbMain());
    const bool read = c.exec(QStringLiteral("SELECT count(*) FROM ") + table) && c.next();
    return read ? c.value(0).toInt() : 0;
}

// One start-up, timed, then (untimed) the check that it opened the members
// and brought their personal events up, and the data files closed.
bool startOnce(benchmark::State& state, const QString& folder) {
    {
        tovel::FrmTovel window;
        const tovel::StartupResult r = tovel::RunStartup(window, folder);
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        benchmark::DoNotOptimize(r.namelessDeleted);
    }
    state.PauseTiming();
    const bool measured =
        benchsupport::Measured(state, rowCount("TBmitpall"), "members in the opened data file") &&
        benchsupport::Measured(state, rowCount("TBeroim_eishiim"), "personal events built");
    tovel::CloseDataFiles();
    state.ResumeTiming();
    return measured;
}

void setUpStartup() {
    tovel::services().otherCopyRunning = [] { return false; };
    tovel::setInputBoxHandler([](const tovel::InputBoxCall&) { return QString("x"); });
}

// The first start-up on the members: their personal events are not in the
// data file yet and are all written.
void BM_FirstStartupWith2000Members(benchmark::State& state) {
    const QString folder = folderWithMembers(2000);
    setUpStartup();
    for (auto _ : state) {
        state.PauseTiming();
        QString error;
        if (!tovel::OpenDataFiles(folder, &error)) qFatal("%s", qPrintable(error));
        QSqlQuery(DbMain()).exec("DELETE FROM TBeroim_eishiim");
        tovel::CloseDataFiles();
        state.ResumeTiming();
        if (!startOnce(state, folder)) break;
    }
}
BENCHMARK(BM_FirstStartupWith2000Members)->Unit(benchmark::kMillisecond);

// Every later start-up on the same members, the usual case: the personal
// events are up to date already.
// Later starts on the folder, after a first one (untimed) that brought its
// personal events up.
void laterStarts(benchmark::State& state, const QString& folder) {
    setUpStartup();
    {
        tovel::FrmTovel window;
        const tovel::StartupResult r = tovel::RunStartup(window, folder);
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        tovel::CloseDataFiles();
    }
    for (auto _ : state)
        if (!startOnce(state, folder)) break;
}

void BM_StartupWith2000Members(benchmark::State& state) {
    laterStarts(state, folderWithMembers(2000));
}
BENCHMARK(BM_StartupWith2000Members)->Unit(benchmark::kMillisecond);

// A program folder whose data file holds 2,000 members and ledger lines
// enough to make it about 80 MB; made once per run.
QString folderOf80Mb() {
    static QTemporaryDir dir;
    static bool made = false;
    return folderMadeOnce(dir, made, [] {
        fill(2000);
        QSqlDatabase db = DbMain();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO TBteromot (ID, [IDחבר], [סכום], [סיבה], [שולם], "
                  "[תאריך_התחייבות], [באמצעות], [אסמכתא]) "
                  "VALUES (?, ?, 18, ?, 1, '2020-01-01', ?, '12345678901234567890')");
        const QString through = QString(50, QChar(0x05D1));
        for (int id = 2001; id <= 300000; ++id) {
            q.addBindValue(id);
            q.addBindValue(1 + id % 2000);
            q.addBindValue(QString(40, QChar(0x05D0)) + QString::number(id));
            q.addBindValue(through);
            if (!q.exec()) qFatal("cannot fill the data file");
        }
        db.commit();
    });
}

// A later start on the 80 MB file: as the last station left it (closed
// cleanly: the start only opens it), or left otherwise (a station killed,
// another program's write: the start reads the whole file before it opens
// it), which every later start was before the clean close was marked.
void BM_LaterStartupWith80MbFile(benchmark::State& state) {
    const QString folder = folderOf80Mb();
    const bool cleanly = state.range(0) == 1;
    setUpStartup();
    {
        tovel::FrmTovel window;
        const tovel::StartupResult r = tovel::RunStartup(window, folder);
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        tovel::CloseDataFiles();
    }
    const QString dat = QDir(folder).filePath("Tovel.dat");
    benchsupport::Measured(state, QFileInfo(dat).size() / (1024 * 1024), "MB in the data file");
    for (auto _ : state) {
        if (!cleanly) {
            state.PauseTiming();
            QFile::remove(tovel::CleanCloseMarkName(dat));
            state.ResumeTiming();
        }
        if (!startOnce(state, folder)) break;
    }
}
BENCHMARK(BM_LaterStartupWith80MbFile)
    ->ArgName("closedCleanly")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// A program folder holding a copy of the largest congregation of the whole
// runs (5,008 members with their ledger, honours, receipts and seats),
// closed; made once per run.
QString folderOfTheLargestCongregation() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QString error;
        const QString kept = benchsupport::KeptCongregation(5008, &error);
        if (kept.isEmpty()) qFatal("%s", qPrintable(error));
        for (const char* name : {"Tovel.dat", "Tovel.pic"}) {
            const QString from = QDir(kept).filePath(QString::fromLatin1(name));
            if (QFileInfo::exists(from) &&
                !QFile::copy(from, QDir(dir.path()).filePath(QString::fromLatin1(name))))
                qFatal("cannot copy %s", qPrintable(from));
        }
    }
    return dir.path();
}

// A later start on the largest congregation: as the program left its files
// (closed cleanly, their links checked: the start only reads the check's
// stamp), or left otherwise (a station killed, another program's write: the
// start reads the whole files and checks their links).
void BM_LaterStartupOfTheLargestCongregation(benchmark::State& state) {
    const QString folder = folderOfTheLargestCongregation();
    const bool cleanly = state.range(0) == 1;
    setUpStartup();
    {
        tovel::FrmTovel window;
        const tovel::StartupResult r = tovel::RunStartup(window, folder);
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        tovel::CloseDataFiles();
    }
    for (auto _ : state) {
        if (!cleanly) {
            state.PauseTiming();
            for (const char* name : {"Tovel.dat", "Tovel.pic"})
                QFile::remove(tovel::CleanCloseMarkName(QDir(folder).filePath(name)));
            state.ResumeTiming();
        }
        if (!startOnce(state, folder)) break;
    }
}
BENCHMARK(BM_LaterStartupOfTheLargestCongregation)
    ->ArgName("closedCleanly")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// The start-up check alone on the same files, every link whole: its share
// of the start above.
void BM_LinkCheckOfTheLargestCongregation(benchmark::State& state) {
    const QString folder = folderOfTheLargestCongregation();
    QString error;
    if (!tovel::OpenDataFiles(folder, &error)) qFatal("%s", qPrintable(error));
    for (auto _ : state) {
        const QString notice = tovel::CheckFileLinks(DbMain(), PicDB(), false, &error);
        if (!notice.isEmpty() || !error.isEmpty())
            state.SkipWithError("the files' links are not whole");
    }
    tovel::CloseDataFiles();
}
BENCHMARK(BM_LinkCheckOfTheLargestCongregation)->Unit(benchmark::kMillisecond);

// One member's rebuild, as a save of the member record runs it.
void BM_RebuildOneMembersEvents(benchmark::State& state) {
    const QString folder = folderWithMembers(2000);
    QString error;
    if (!tovel::OpenDataFiles(folder, &error)) qFatal("%s", qPrintable(error));
    qint64 id = 1;
    for (auto _ : state) {
        if (!tovel::honours::UpDataEvents(DbMain(), id, &error))
            state.SkipWithError(qPrintable(error));
        id = id % 2000 + 1;
    }
    QSqlQuery c(DbMain());
    const bool read = c.exec("SELECT count(*) FROM TBeroim_eishiim") && c.next();
    benchsupport::Measured(state, read ? c.value(0).toInt() : 0, "events written");
    c.finish();
    tovel::CloseDataFiles();
}
BENCHMARK(BM_RebuildOneMembersEvents)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets);
}
