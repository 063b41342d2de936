// A second station on the same data file: adds halls or fills a hall, so a
// test can run two of them at once.
//   seating_station FOLDER halls PREFIX N    adds N halls PREFIX1..PREFIXN
//   seating_station FOLDER fill HALL TILES   fills the hall's tiles
#include "common/dbmain.h"
#include "db/newdb.h"
#include "seating/seatingmodel.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return 2;
    QString error;
    if (!tovel::OpenDataFiles(args[1], &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    int rc = 0;
    if (args[2] == QLatin1String("halls")) {
        for (int i = 1; i <= args[4].toInt(); ++i)
            if (tovel::seating::AddHall(DbMain(), args[3] + QString::number(i), 0, 0, 0, 0,
                                        &error) < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                rc = 1;
            }
    } else if (args[2] == QLatin1String("fill")) {
        for (int round = 0; round < 5; ++round)
            if (!tovel::seating::FillHall(DbMain(), args[3], args[4].toInt(), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                rc = 1;
            }
    }
    tovel::CloseDataFiles();
    return rc;
}
