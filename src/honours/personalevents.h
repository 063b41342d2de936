// The personal events table TBeroim_eishiim: for every member one row per
// yearly event of his record (bar mitzvah by its portion; wedding, father's
// and mother's memorial days and up to three further obligations by their
// civil date with the Hebrew month and day they fell on). Derived data,
// brought up to date whole at start-up and per member after each save of a
// member record.
#pragma once
#include "db/startupfixes.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tovel::honours {

// The birth date that stands for a birth date the record does not give.
inline const QString kNoBirthDate = kUnknownBirthDate;

// Writes 1900-01-01 into every member record whose birth date is not a date.
// Returns the number of records repaired, -1 on failure (with *error).
int RepairBirthDates(QSqlDatabase db, QString* error = nullptr);

// The member number the argument stands for: the number its text begins with
// (12, "12", "12abc" give 12; Null, "", "x" give 0).
qint64 EventsMemberNumber(const QVariant& memberId);

// Repairs the birth dates, then rebuilds the rows of the member (number above
// 0) or of every member (0 or below), each member's old rows deleted just
// before his new ones are written. The call is all-or-nothing: on failure
// the old rows stay and false comes back with *error; inside a caller's
// transaction each member is a savepoint of it. A number no member has only
// repairs birth dates.
bool UpDataEvents(QSqlDatabase db, const QVariant& memberId, QString* error = nullptr);

// The start-up pass: repairs the birth dates and leaves the table as
// emptying it and rebuilding every member by ID would (the same rows, the
// same values, under the same rowids), writing only the rows that differ,
// so that a start-up on unchanged members writes nothing. One transaction:
// another station sees the old table or the new one, never half of it, and
// two passes never double a member's rows. False (with *error) leaves the
// table as it was.
bool RebuildAllEvents(QSqlDatabase db, QString* error = nullptr);

} // namespace tovel::honours
