// A second station for the weekly schedule's concurrency tests: it opens a
// data file and stores weeks or fixed events in a loop.
//   week_probe FILE weeks N    stores the weeks 1..N of year תשפה
//   week_probe FILE fixed N    rewrites the fixed events N times
// Exit code 0 when every store succeeded.
#include "common/dbmain.h"
#include "db/dbdef.h"
#include "schedule/week/weekstore.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    QString error;
    if (!tovel::OpenDb(kDbMainConnection, args[1], &error)) {
        QTextStream(stderr) << error << "\n";
        return 3;
    }
    const int n = args[3].toInt();
    int failed = 0;
    for (int i = 1; i <= n; ++i) {
        if (args[2] == QLatin1String("weeks")) {
            const tovel::FieldValues values = {
                {QStringLiteral("קורא_בתורה"),
                 QStringLiteral("תחנה %1").arg(QCoreApplication::applicationPid())}};
            if (tovel::week::StoreWeek(DbMain(), QStringLiteral("תשפה"),
                                       QStringLiteral("פרשה %1").arg(i), values, &error) < 0)
                ++failed;
        } else {
            QVector<tovel::week::Slot> entries(9);
            for (int k = 0; k < 9; ++k)
                entries[k] = {QStringLiteral("אירוע %1 סבב %2").arg(k + 1).arg(i), QVariant()};
            if (!tovel::week::SaveFixedEvents(DbMain(), entries, &error)) ++failed;
        }
    }
    if (failed) QTextStream(stderr) << failed << " failed: " << error << "\n";
    return failed ? 1 : 0;
}
