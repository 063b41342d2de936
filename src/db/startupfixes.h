// The values the start-up's row fixes write in place of others: an empty
// date given its stand-in, an older kind name given the one used now.
//
// Every station runs these fixes when it starts, also while other stations
// show the rows they touch. A fixed row means what it meant before, so the
// store and delete routines (db/shownrow.h) compare a value and the value it
// is fixed to as one: a row fixed under an open window is never taken for
// another station's change, and a save of it keeps the fixed value.
#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace tovel {

// A member's last honour date when he had none (TBmitpall.תאריך_עליה).
inline const QString kNoHonourDate = QStringLiteral("1900-01-01");
// A member's birth date when none is known (TBmitpall.D_leda).
inline const QString kUnknownBirthDate = QStringLiteral("1900-01-01");
// The pledge date of a money line that has no date at all
// (TBteromot.תאריך_התחייבות).
inline const QString kUndatedPledgeDate = QStringLiteral("1954-09-04");
// The expense kind stored by earlier versions, and the one it became
// (TBhothahot.typ).
inline const QString kOlderExpenseKind = QStringLiteral("סוג_הוצאות");
inline const QString kExpenseKind = QStringLiteral("הוצאה");

struct StartupFix {
    QString table;
    QString column;
    QVariant from; // invalid: an empty value (NULL or empty text)
    QString to;
};

// Every replacement the start-up makes, as above.
const QList<StartupFix>& StartupFixes();

// True when `a` and `b`, values of `column` of `table`, are one value once
// the start-up's fixes are made (the same stored value, or a value and the
// one the start-up puts in its place). False for values the fixes do not
// make alike.
bool SameOnceFixed(const QString& table, const QString& column, const QVariant& a,
                   const QVariant& b);

} // namespace tovel
