#include "schedule/diary/annualtimes.h"

#include "calendar/arithmetic.h"
#include "calendar/luh.h"
#include "common/lang.h"
#include "db/dbdef.h"
#include "db/placeclock.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <array>

namespace tovel::diary {
namespace {

constexpr int kMonths = 13;
constexpr int kRows = 31; // the header and the days 1 … 30

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

bool YearInCalendar(long long fullYear) {
    return fullYear >= 1 && fullYear <= calc::kLastHebYear;
}

QString YearOutOfRangeText(long long fullYear) {
    if (GetLang(-1) == 1)
        return QStringLiteral("The Hebrew year %1 is outside the calendar (years 1 to %2).")
            .arg(fullYear)
            .arg(calc::kLastHebYear);
    return QStringLiteral("השנה %1 מחוץ לטווח לוח השנה (שנים 1 עד %2).")
        .arg(fullYear)
        .arg(calc::kLastHebYear);
}

AnnualBuild BuildAnnualTimes(QSqlDatabase db, long long fullYear, int timeIndex, int place,
                             int clock, const AnnualProgress& progress, QWidget* parent) {
    AnnualBuild result;
    if (!YearInCalendar(fullYear)) {
        MsgBox(YearOutOfRangeText(fullYear), vb::vbOKOnly | kMsgStyleDefault, kApplicationTitle,
               parent);
        return result;
    }
    const auto year = static_cast<std::int32_t>(fullYear);

    // The grid in memory: row 0 the header, row d day d; column 0 the row's
    // key, column N month N.
    std::array<std::array<QString, kMonths + 1>, kRows> grid;
    grid[0][0] = QStringLiteral("חודש");
    for (int d = 1; d < kRows; ++d)
        grid[d][0] = q(LUH::geTrgom(d));

    // The walk from 1 Tishrei, one Hebrew day at a time, for exactly the
    // year's days: the calendar's last day does not move on, so the walk is
    // bounded by the count rather than by the year changing.
    LUH luh;
    SetPlaceClock(luh, PlaceClockOf(db, place, clock));
    luh.setDATshna(year);
    luh.setDAThodsh(1);
    luh.setDATyom(1);
    luh.setDATswp(true);
    const int days = LUH::get_ymim(year);
    if (progress) progress(0, days);
    for (int n = 1; n <= days; ++n) {
        const int month = luh.DAThodsh(), day = luh.DATyom();
        if (month >= 1 && month <= kMonths && day >= 1 && day < kRows) {
            if (day == 1) grid[0][month] = q(luh.StHodsh(month));
            const int weekday = luh.DayOfWeek();
            grid[day][month] =
                q(luh.Times(timeIndex)) + q(LUH::geTrgom(weekday == 7 ? 300 : weekday));
        }
        if (progress) progress(n, days);
        if (n < days) luh.PMyom(true);
    }

    // The table replaced in one transaction, its rows in their order; a
    // failure leaves the table as it was.
    auto fail = [&](const QSqlQuery& x) {
        db.rollback();
        result.outcome = AnnualBuild::DbError;
        result.error = x.lastError().text();
        return result;
    };
    if (!db.transaction()) {
        result.outcome = AnnualBuild::DbError;
        result.error = db.lastError().text();
        return result;
    }
    DropTbl(QStringLiteral("TBtmp"), db);
    QStringList columns{QStringLiteral("יום TEXT")}, names{QStringLiteral("יום")}, marks{"?"};
    for (int m = 1; m <= kMonths; ++m) {
        columns << QStringLiteral("חודש%1 TEXT").arg(m);
        names << QStringLiteral("חודש%1").arg(m);
        marks << QStringLiteral("?");
    }
    QSqlQuery x(db);
    if (!x.exec(QStringLiteral("CREATE TEMP TABLE TBtmp (%1)").arg(columns.join(u','))))
        return fail(x);
    if (!x.prepare(QStringLiteral("INSERT INTO temp.TBtmp (%1) VALUES (%2)")
                       .arg(names.join(u','), marks.join(u','))))
        return fail(x);
    for (const auto& row : grid) {
        for (int c = 0; c <= kMonths; ++c)
            x.bindValue(c, row[c].isEmpty() ? QVariant() : QVariant(row[c]));
        if (!x.exec()) return fail(x);
    }
    if (!db.commit()) {
        result.outcome = AnnualBuild::DbError;
        result.error = db.lastError().text();
        db.rollback();
        return result;
    }
    result.outcome = AnnualBuild::Ready;
    result.days = days;
    return result;
}

} // namespace tovel::diary
