// The week's occasions: the members' celebrations (birthdays, bar and bat
// mitzvahs, wedding anniversaries, wives' birthdays) and memorial days that
// fall in the seven days, Sunday to Sabbath, after the Sabbath of a weekly
// portion. Each builder rebuilds this connection's scratch table TBtmp, one
// row per occasion in member order, for the diary's reports.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QWidget;

namespace tovel::diary {

struct OccasionBuild {
    enum Outcome {
        NoPortion,  // the portion gives no date in the year: TBtmp untouched
        NoRows,     // TBtmp rebuilt and empty ("אין רשומות!!!" shown)
        Ready,      // TBtmp holds rows
        DbError,    // a statement failed: error holds its text
        OutOfRange, // the year or its week is outside the calendar: TBtmp untouched
    };
    Outcome outcome = NoPortion;
    int rows = 0;
    QString error;
};

// Called once before the member loop with (0, count) and then once per member
// with (done, count).
using OccasionProgress = std::function<void(int done, int count)>;

// yearLetters: the Hebrew year in letters without the thousands; portion:
// the text of the portion list. Messages go to parent's message box.
OccasionBuild BuildCelebrations(QSqlDatabase db, const QString& yearLetters, const QString& portion,
                                const OccasionProgress& progress = {}, QWidget* parent = nullptr);
OccasionBuild BuildMemorials(QSqlDatabase db, const QString& yearLetters, const QString& portion,
                             const OccasionProgress& progress = {}, QWidget* parent = nullptr);

} // namespace tovel::diary
