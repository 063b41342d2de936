// The yearly table of one time of day (sunset or visible sunrise) for the
// diary's yearly report: this connection's scratch table TBtmp with a column
// `יום` and a column `חודש1` … `חודש13` per Hebrew month, 31 rows in this
// order: the header row ("חודש" and the months' names), then the days א … ל.
// A day's cell is the time "hh:mm" followed by the weekday's letter (א … ו,
// ש for the Sabbath); a day the month does not have stays empty.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QWidget;

namespace tovel::diary {

// The Hebrew years the calendar holds whole.
bool YearInCalendar(long long fullYear);
// The message shown for a year outside them, in the program's language.
QString YearOutOfRangeText(long long fullYear);

struct AnnualBuild {
    enum Outcome {
        OutOfRange, // the year is outside the calendar: message shown, TBtmp untouched
        Ready,      // TBtmp holds the 31 rows
        DbError,    // a statement failed: error holds its text, TBtmp as before
    };
    Outcome outcome = OutOfRange;
    int days = 0; // the days of the year written
    QString error;
};

// Called once with (0, days of the year) and then once per day.
using AnnualProgress = std::function<void(int done, int count)>;

// fullYear: the Hebrew year (5785); timeIndex: the calendar's time of day (9
// sunset, 2 visible sunrise); place: the calendar's place index; clock: 0
// winter, 1 summer (later by the place's stored summer offset, PlaceClockOf). Messages go to
// parent's message box.
AnnualBuild BuildAnnualTimes(QSqlDatabase db, long long fullYear, int timeIndex, int place,
                             int clock, const AnnualProgress& progress = {},
                             QWidget* parent = nullptr);

} // namespace tovel::diary
