// A long run of the player, by hand: the real window with its real timers
// on a data file of three pages of 5 seconds (a digital clock, an analogue
// clock, a text page with a picture), for the given minutes (30 unless told),
// printing the resident memory once a minute.
//   display_soak_bench [MINUTES]
#include "common/dbmain.h"
#include "db/newdb.h"
#include "display/ply.h"
#include "display/plyday.h"
#include "platform/fonts.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tovel::installFontSubstitutions();
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 30;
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
    tovel::display::ShowPly(nullptr);
    QElapsedTimer clock;
    clock.start();
    std::printf("minute 0: %.1f MB\n", residentMb());
    std::fflush(stdout);
    int minute = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        ++minute;
        tovel::display::ply* p = tovel::display::OpenPlayer();
        std::printf("minute %d: %.1f MB, page %d\n", minute, residentMb(), p ? p->lop : -1);
        std::fflush(stdout);
        if (minute >= minutes) app.quit();
    });
    sample.start(60000);
    const int rc = app.exec();
    tovel::CloseDataFiles();
    return rc;
}
