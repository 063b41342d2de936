// A long run of the player, by hand: the real window with its real timers
// on a data file of three pages of 5 seconds (a digital clock, an analogue
// clock, a text page with a picture), for the given minutes (30 unless
// told), printing once a minute the resident memory, the pages shown and the
// processor time used. With "skipped" every page is hidden, so the player
// tries them in turn at its shortest interval.
//   display_soak_bench [MINUTES] [skipped]
#include "common/dbmain.h"
#include "db/newdb.h"
#include "display/ply.h"
#include "display/plyday.h"
#include "platform/fonts.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tovel::installFontSubstitutions();
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 30;
    const bool skipped = argc > 2 && std::strcmp(argv[2], "skipped") == 0;
    QTemporaryDir dir;
    tovel::setProgramFolder(dir.path());
    if (!tovel::OpenDataFiles(dir.path())) return 3;
    QImage pic(400, 300, QImage::Format_RGB32);
    pic.fill(QColor(200, 150, 40));
    pic.save(dir.filePath("pic.jpg"));
    QSqlQuery q(DbMain());
    q.exec("INSERT INTO TBglobal (pic, strch, hid) VALUES ('', 0, 0)");
    q.exec("INSERT INTO TBplys (id, nem, bkCol, htxt, Sply) VALUES (1, 'שעון', 2105376, 2500, 5)");
    q.exec("INSERT INTO TBplys (id, nem, bkCol, htxt, Sply) VALUES (2, 'מחוגים', 14737632, 0, 5)");
    q.exec("INSERT INTO TBplys (id, nem, bkCol, pic, xpic, ypic, htxt, Sply) VALUES "
           "(3, 'טקסט', 4202512, 'pic.jpg', 500, 500, 4000, 5)");
    q.exec(QString("INSERT INTO TBlins (id, idPly, txt, col, fntsiz, fntnem, fntbld) VALUES "
                   "(1, 1, '%1', 65280, 120, 'David', 1)")
               .arg(tovel::display::AutoMarker("שעון")));
    q.exec(QString("INSERT INTO TBlins (id, idPly, txt, col, fntsiz, fntnem, fntbld) VALUES "
                   "(1, 2, '%1', 0, 20, 'David', 1)")
               .arg(tovel::display::AutoMarker("שעון מחוגים")));
    q.exec(QString("INSERT INTO TBlins (id, idPly, txt, col, fntsiz, fntnem, fntbld) VALUES "
                   "(1, 3, '%1', 16777215, 36, 'David', 1), (2, 3, 'ברוכים הבאים', 65535, 48, "
                   "'David', 1)")
               .arg(tovel::display::AutoMarker("תאריך עברי")));
    if (skipped) q.exec("UPDATE TBplys SET hid = 1");
    tovel::display::ShowPly(nullptr);
    std::printf("minute 0: %.1f MB\n", residentMb());
    std::fflush(stdout);
    // The pages shown, counted by watching the page number change.
    int lastPage = -1;
    long shown = 0;
    long shownInAll = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        tovel::display::ply* p = tovel::display::OpenPlayer();
        const int page = p ? p->lop : -1;
        if (page != lastPage) {
            ++shown;
            ++shownInAll;
        }
        lastPage = page;
    });
    watch.start(250);
    int minute = 0;
    double cpuBefore = cpuSeconds();
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        ++minute;
        const double cpu = cpuSeconds();
        std::printf("minute %d: %.1f MB, %ld pages shown, %.1f%% of a core\n", minute, residentMb(),
                    shown, (cpu - cpuBefore) / 60.0 * 100.0);
        std::fflush(stdout);
        cpuBefore = cpu;
        shown = 0;
        if (minute >= minutes) app.quit();
    });
    sample.start(60000);
    const int rc = app.exec();
    tovel::CloseDataFiles();
    // A run with pages to show that showed none measured nothing.
    if (rc == 0 && !skipped && shownInAll == 0) {
        std::fprintf(stderr, "measured nothing: no page shown\n");
        return 4;
    }
    return rc;
}
