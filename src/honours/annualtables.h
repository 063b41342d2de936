// The two annual events tables: for one Hebrew year, the personal events of
// every living male member tied to the weekly readings of that year, left in
// the scratch table TBtmp for the annual reports.
//
// - BuildEventsYear: one row per member, his events side by side, for the
//   report "דוח_ארועים_שנתי" (columns below, kYearColumns).
// - BuildEventsPrsha: one row per event plus one heading row per reading of
//   the year, for the report "דוח_שנתי_לפי_פרשה" (kPrshaColumns).
//
// Both build the table without any window, so tests and other callers (the
// personal events window, the candidates window) share one path. The
// launchers PrnEventsYear / PrnEventsPrsha add the messages, the progress bar
// and the report window.
//
// The year is typed in Hebrew letters; FullShna (common/hebdate.h) turns it
// into the full year, with or without its thousands. The titles keep the
// text exactly as typed.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class QProgressBar;
class QWidget;

namespace tovel::honours {

// Columns of the per-member table, in order; מספר_חבר is a number, the rest
// are texts.
extern const QStringList kYearColumns;
// Columns of the per-reading table, in order; מספר_חבר and פרשה_ID are
// numbers, the rest texts (עדיפות too: "1" heading, "2" obligation, "3"
// bar mitzvah or wedding).
extern const QStringList kPrshaColumns;

// The readings of one Hebrew year as the calendar lists them, without the
// last entry ("שבועות", which is never matched, indexed or listed), with the
// lookups the builders need. Built once per run.
class YearReadings {
public:
    explicit YearReadings(long long fullYear);

    long long fullYear() const { return year_; }
    // Entries 1 … Count − 1 of the year's list (index 0 is entry 1).
    const QStringList& entries() const { return entries_; }
    // The whole entry (note included) matching a reading by name or half; ""
    // when none does. The reading is cut before its first ":" first, and the
    // cut text written back.
    QString find(QString& reading) const;
    // Position (1 …) of the first entry equal to the text, 0 when none is.
    int index(const QString& entry) const;
    // The civil date "dd/mm/yyyy" of the Sunday opening the reading's first
    // week in the year (a festival entry: its day); none when the year has
    // no such reading. Remembered per reading.
    std::optional<QString> datePrsha(const QString& reading) const;

private:
    long long year_;
    QStringList entries_;
    mutable std::map<QString, std::optional<QString>> dates_;
};

// The lookups as single calls: each builds the year's list of its own.
QString FindPrsha(QString& reading, const QString& yearLetters);
int PrshaIndex(const QString& entry, const QString& yearLetters);

// The civil dates "dd/mm/yyyy" that bound a Hebrew year: its 1 Tishrei and
// its last Saturday.
struct YearBounds {
    QString start;
    QString end;
};
YearBounds BoundsOfYear(long long fullYear);

// The outcome of building a table.
struct AnnualBuild {
    enum Outcome {
        NoYear,    // empty year text: nothing changed
        NoMembers, // no living male member: TBtmp as it was
        NoRows,    // members, but none of age: TBtmp rebuilt and empty
        Ready,     // TBtmp holds rows
        Failed,    // a database step failed (error holds its message)
        Stopped,   // the user stopped the build: TBtmp rebuilt and empty
    };
    Outcome outcome = Failed;
    int rows = 0;
    QString error;
};

// Called once per member with the number of members seen and their count,
// and once with (0, count) at the start and at the end. False stops the build
// after the member under way: no row of it stays.
using AnnualProgress = std::function<bool(int value, int maximum)>;

AnnualBuild BuildEventsYear(QSqlDatabase db, const QString& year,
                            const AnnualProgress& progress = {});
AnnualBuild BuildEventsPrsha(QSqlDatabase db, const QString& year,
                             const AnnualProgress& progress = {});

// The window that launches an annual report: its progress bar, set once per
// member, and the window to close once the report window is closed.
class AnnualCaller {
public:
    virtual ~AnnualCaller();
    // The progress bar `ps` (may be null).
    virtual QProgressBar* ps() = 0;
    // The calling window (for an MDI child, its sub-window). It is closed and
    // deleted from the event loop, never inside the slot that launched.
    virtual QWidget* callerWindow() = 0;
};

// Builds the table on DbMain, says "בחר שנה!!!" or "אין רשומות!!!" where it
// must, otherwise shows the report modally with the title "דוח ארועים לשנת "
// (or "דוח ארועים לפי פרשה לשנת ") and the year as typed, and closes the
// caller when the report window closes.
void PrnEventsYear(const QString& year, AnnualCaller& caller);
void PrnEventsPrsha(const QString& year, AnnualCaller& caller);

// Report keys and title beginnings.
inline const QString kEventsYearKey = QStringLiteral("דוח_ארועים_שנתי");
inline const QString kEventsPrshaKey = QStringLiteral("דוח_שנתי_לפי_פרשה");
inline const QString kEventsYearTitle = QStringLiteral("דוח ארועים לשנת ");
inline const QString kEventsPrshaTitle = QStringLiteral("דוח ארועים לפי פרשה לשנת ");

} // namespace tovel::honours
