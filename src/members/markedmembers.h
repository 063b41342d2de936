// The members chosen for the member sheets and cards: this station's
// choice (db/membermarks.h), made by the card selection window and the
// candidates window and read back by the printouts; the print order of the
// chosen members and their children.
#pragma once
#include "db/membermarks.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tovel::members {

// This station's choice of members (db/membermarks.h): replaced whole in
// one transaction, and never another station's.
using tovel::SetMarks;

// The marked members' numbers in print order: family name, a blank and
// first name as one text (a missing part reads as empty) in the Hebrew
// collation, then by number.
QVector<long long> MarkedMembers(QSqlDatabase db);
// Their number.
int CountMarked(QSqlDatabase db);
// The whole member row at a place of the print order (0 is the first); an
// empty record when the place is past the last marked member. Only that
// row is read.
QSqlRecord MarkedMemberAt(QSqlDatabase db, int place);

// One child of a family head, as the printouts show it.
struct Child {
    QString privt, privt1;
    QVariant birth; // D_leda as stored (Null when unknown)
    bool male = false;
    // "privt privt1".
    QString names() const;
};
// The members whose family head is the member, by birth date, the undated
// first; none for a member number of 0 or below.
QVector<Child> Children(QSqlDatabase db, long long headId);

// A field of a row as text; Null and a missing field give "".
QString FieldText(const QSqlRecord& row, const char* field);
// A field of a row as a truth value (Jet's -1 and 1 read as true).
bool FieldTrue(const QSqlRecord& row, const char* field);
// The member number of a row; 0 for an empty record.
long long RowId(const QSqlRecord& row);

// A date field in the printouts' long form: its Hebrew date, the blanks
// given and the date as "dd-mm-yyyy"; "" when the value is no date.
QString HebrewAndDashed(const QVariant& date, const QString& blanks);

} // namespace tovel::members
