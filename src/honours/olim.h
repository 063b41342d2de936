// The aliyah candidates of one Shabbat: for a Hebrew year and a weekly
// portion, the members to be called up to the Torah that week, gathered in
// this order:
//   1. event candidates: living men of age with a personal event tied to
//      that Shabbat (a bar mitzvah portion, or a yearly date whose Sabbath on
//      or before its anniversary is that Shabbat);
//   2. queue candidates: so many kohanim, leviim and israelim who waited
//      longest since their last aliyah, with at most so many member-sons;
//   3. missed candidates (when asked for): members who were candidates by a
//      joyful event one to four whole weeks before and were not called up.
//
// The run leaves one row per candidate in the connection's scratch table
// TBtmp (27 columns, kOlimColumns, rows in the order added), marks every
// candidate in TBmitpall.mark, recomputes gil_13 and תאריך_עליה, and keeps
// the missed-aliyah dates מועמד_שלא_עלה. All its writes are one transaction:
// a database error changes nothing.
//
// SelectOlim does the selection without any window; MakeOlim adds the
// messages, the progress bar and the report window (the candidates list
// "Re_olim" or the member cards "כרטיסי_חבר").
#pragma once
#include "honours/annualtables.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace tovel::honours {

// Columns of the candidates table, in order.
extern const QStringList kOlimColumns;

// Whether an event's portion is the chosen portion. Both are portion texts
// (a name, or two names joined by "-", optionally with a note after ":");
// either may be Null or empty. A chosen joined text matches an event on
// either half; a chosen single portion matches a joined event text only on
// its first half; two joined texts match only when equal before their ":".
bool SamePrsha(const QVariant& eventPortion, const QVariant& chosenPortion);

// Whole weeks from date a to date b: the days between them divided by 7,
// rounded down (1 to 7 days after b give -1). None when either is no date.
std::optional<int> WholeWeeks(const QVariant& a, const QVariant& b);

// Of age (13) by the Shabbat of the week that opens on date d: a member
// without a birth date counts as of age; one born on or after d does not.
bool OfAgeThatWeek(const QVariant& birth, const QString& d);

struct OlimInputs {
    QString year;    // Hebrew year in letters
    QString portion; // the chosen portion text
    int kohanim = 0; // queue counts, 0 to 255
    int leviim = 0;
    int israelim = 0;
    int memberSonCap = 0; // at most so many "בן-חבר" in the whole queue
    bool missed = false;  // add the missed candidates
    int choice = 0;       // 0 the candidates list, 1 the member cards
};

struct OlimRun {
    enum Outcome {
        NoYear,    // empty year: nothing changed
        NoPortion, // the portion has no date that year: nothing changed
        NoMembers, // no living male member (marks cleared, TBtmp empty)
        NoRows,    // no candidate (everything written so far kept)
        Ready,     // TBtmp holds the candidates
        Failed,    // a database step failed: nothing changed
    };
    Outcome outcome = Failed;
    int rows = 0;
    QString date; // the Sunday that opens the portion's week, "dd/mm/yyyy"
    QString error;
};

// Called with (0, count) at the start of each stage and once per item.
using OlimProgress = std::function<void(int value, int maximum)>;

// The selection on DbMain().
OlimRun SelectOlim(const OlimInputs& in, const OlimProgress& progress = {});

// Report keys.
inline const QString kOlimKey = QStringLiteral("Re_olim");
inline const QString kCardsKey = QStringLiteral("כרטיסי_חבר");
inline const QString kOlimTitle = QStringLiteral("דוח מועמדים לעליה לתורה");

// Runs the selection, says "בחר שנה!!!", "בחר פרשה מתאימה לשנה זו",
// "אין רשומות!!!" or the database's message where it must, else shows the
// chosen report modally and closes the caller once the report window closes.
void MakeOlim(const OlimInputs& in, AnnualCaller& caller);

} // namespace tovel::honours
