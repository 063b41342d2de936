// The data work of start-up and of the main window's presence heartbeat, as
// plain functions over an open data file so that tests can call them.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "db/settings.h"

namespace tovel {

// folder + separator + name; no second separator when the folder already
// ends in one (a drive or file-system root).
QString JoinProgramPath(const QString& folder, const QString& name);

// The parts of the main window's caption, as the calendar object gives them.
struct CaptionParts {
    QString hebrewDate; // Hebrew date text of today
    QString dailyPage;  // daily page text
    QString portion;    // the week's portion
    QString yearLine;   // days and Sabbaths of the Hebrew year
};
// The caption: Hebrew date, "  דף יומי:" + daily page (blanks collapsed,
// apostrophes removed), "  פרשה:" + portion, "  " + year line.
QString MainCaption(const CaptionParts& parts);

// Deletes the member rows whose family name and both first names are all
// empty or null. A nameless row that another row still names by a link of
// the file (db/linkaudit.h: money lines, receipts, honours, seats, a family
// member's head) is kept, so that no money or honour is left pointing at a
// member that is gone; the rows made from a deleted member (his personal
// events) go with him in the same write.
struct NamelessResult {
    int deleted = 0;
    int kept = 0;
    bool ok = true;
    QString error;
};
NamelessResult DeleteNamelessMembers(QSqlDatabase db);

// Gives every money line that has none of its three dates the pledge date
// 4 September 1954. Returns the number of lines changed, -1 on failure.
int FixUndatedMoneyLines(QSqlDatabase db);

// Renames the older expense kind "סוג_הוצאות" to "הוצאה". Returns the number
// of rows changed, -1 on failure.
int FixExpenseKind(QSqlDatabase db);

// One presence heartbeat: this station's row written with its counter
// bumped, and the rows that stood still for ten turns or have empty user and
// computer removed (db/swap/swap.h PresenceTick), in one transaction. Returns
// false (with *error) on failure; the caller tries again at the next tick.
bool WriteHeartbeat(QSqlDatabase db, const QString& computer, const QString& user,
                    QString* error = nullptr);

// Fills the scratch table TBtmp with the family heads report's rows: every
// member whose status is not "בן-חבר", by family name, the wife's name in
// place of the first name for a deceased member. Returns the number of rows,
// -1 on failure (with *error).
int FillFamilyHeads(QSqlDatabase db, QString* error = nullptr);

// The most characters the institution's name field stores: the first
// start's question and the About window take no more.
int InstitutionNameLength();

// The institution's name asked at the first start: stored only while the
// settings row holds none, so that of two stations asking at once the first
// answer stands. Returns the name stored afterwards (trimmed; the answer
// itself when it was stored); *stored says whether the answer was. A null
// answer clears nothing another station stored. An answer that could not be
// stored (longer than the field, or a failed write) leaves *error, in the
// program's words and `language` where they have them.
QString StoreFirstName(QSqlDatabase db, const QVariant& answer, bool* stored,
                       QString* error = nullptr, int language = 0);

// The intro movie plays at start when the setting `סרט` is false; null or
// true keep it off.
bool MovieWanted(const QVariant& setting);

} // namespace tovel
