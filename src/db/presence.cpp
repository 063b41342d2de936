#include "db/presence.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

namespace tovel {
namespace {

PresentStation& thisStation() {
    static PresentStation station;
    return station;
}

// A name as it is written, in its own direction, inside either language's
// sentence.
QString Isolated(const QString& name) {
    return QChar(0x2068) + name + QChar(0x2069);
}

QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

} // namespace

void setThisStation(const QString& computer, const QString& user) {
    thisStation() = PresentStation{computer, user};
}

PresentStation ThisStation() {
    return thisStation();
}

QList<PresentStation> OtherStationsOpen(QSqlDatabase db, int watchMs) {
    QList<PresentStation> found;
    QElapsedTimer watched;
    watched.start();
    for (;;) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT comp, use FROM TBcompuser WHERE "
                                  "CAST(strftime('%s', 'now', 'localtime') AS INTEGER) - "
                                  "CAST(strftime('%s', tim) AS INTEGER) < 10 "
                                  "ORDER BY comp, use")))
            while (q.next()) {
                const PresentStation s{q.value(0).toString(), q.value(1).toString()};
                if (s.computer.isEmpty() && s.user.isEmpty()) continue;
                if (s == thisStation() || found.contains(s)) continue;
                found << s;
            }
        if (!found.isEmpty() || watched.elapsed() >= watchMs) return found;
        QThread::msleep(100);
    }
}

QString OtherStationsOpenText(const QList<PresentStation>& stations, int language) {
    QStringList lines;
    for (const PresentStation& s : stations)
        lines << Say(language, "מחשב %1, משתמש %2", "computer %1, user %2")
                     .arg(Isolated(s.computer), Isolated(s.user));
    return Say(language,
               "קובץ הנתונים פתוח כעת גם בתחנות אלה:\n%1\nסגור קודם את התוכנה שם, ואז נסה "
               "שוב. דבר לא שונה.",
               "The data file is open right now at these stations as well:\n%1\nClose the "
               "program there first, then try again. Nothing was changed.")
        .arg(lines.join(u'\n'));
}

} // namespace tovel
