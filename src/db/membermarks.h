// The members chosen at this station for a printout (member sheets and
// cards, the letters, the members' statements of the finance hub, the
// candidates' cards): a list kept in a TEMP table of the connection, so that
// a station's print uses its own choice whatever another station chooses
// meanwhile. The data file's own flag TBmitpall.mark is left as stored.
//
// Each chosen member is held by the row the user saw: its number, its
// identity (rowid) and its name as the list showed them. A number freed by
// a delete goes to the next new member, so a print that went by the number
// alone would print another person; the choice reads only rows of the same
// number and identity, and what is gone is said by the window that prints.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace tovel {

// A member as a list showed him when the user chose him.
struct ChosenMember {
    long long id = 0; // the member's number
    qint64 rowid = 0; // the row's identity when the list read it
    QString name;     // "family privt", as the list showed it
};

// The members `ids` as stored now, by number; numbers of no stored member
// are left out. For a choice made from rows read just now.
QVector<ChosenMember> ChosenAsStored(QSqlDatabase db, const QVector<long long>& ids);

// Replaces this station's choice by the members `rows`, in one
// transaction: a failure keeps the earlier choice. False with *error when
// the connection refuses.
bool SetChosenMembers(QSqlDatabase db, const QVector<ChosenMember>& rows, QString* error = nullptr);

// The same for the members `ids` as stored now (ChosenAsStored).
bool SetMarks(QSqlDatabase db, const QVector<long long>& ids, QString* error = nullptr);

// A condition (SQL, no bound values) true for the member rows this station
// chose, with the number and identity they had when chosen; `table` is the
// member table's name or alias as the statement names it. Makes the
// connection's list when it has none yet.
QString MarkedCondition(QSqlDatabase db, const QString& table = QStringLiteral("TBmitpall"));

// The chosen members' numbers that are still the rows chosen, by number.
QVector<long long> MarkedIds(QSqlDatabase db);

// Whether the member of this number is chosen and still the row chosen
// (false too when he was deleted since, or his number is now another
// member's). For a run that goes member by member.
bool StillMarked(QSqlDatabase db, long long id);

// The chosen members no stored row stands for any more as chosen: deleted
// since, or their number is now another member's. By number.
QVector<ChosenMember> GoneFromMarks(QSqlDatabase db);

// What a window says before it prints without them: each by number and
// name as chosen.
QString GoneFromMarksText(const QVector<ChosenMember>& gone, bool english);

// One member chosen from a list and about to be linked from a row (a
// child's family head, an honour's member): checked inside the caller's
// write transaction. True while the member's number still belongs to the
// row chosen; otherwise *now is the name ("family privt") of the member who
// has the number now, empty when nobody has it. False with *error set when
// the file could not be read.
bool StillChosen(QSqlDatabase db, const ChosenMember& chosen, bool* still, QString* now,
                 QString* error = nullptr);

// What a window says when the member chosen is gone: deleted since, or his
// number now another member's (`now`); nothing was linked to him.
QString ChosenGoneText(const ChosenMember& chosen, const QString& now, bool english);

} // namespace tovel
