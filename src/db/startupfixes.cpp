/*
 * Holds the table of start-up replacements and uses it to judge whether two values differ only by
 * such a replacement. Each value is passed through its column's fix and the results are compared,
 * so the order of the two doesn't matter.
 */
#include "db/startupfixes.h"

#include "db/shownrow.h"

namespace tovel {

const QList<StartupFix>& StartupFixes() {
    static const QList<StartupFix> fixes = {
        {QStringLiteral("TBmitpall"), QStringLiteral("תאריך_עליה"), QVariant(), kNoHonourDate},
        {QStringLiteral("TBmitpall"), QStringLiteral("D_leda"), QVariant(), kUnknownBirthDate},
        {QStringLiteral("TBteromot"), QStringLiteral("תאריך_התחייבות"), QVariant(),
         kUndatedPledgeDate},
        {QStringLiteral("TBhothahot"), QStringLiteral("typ"), kOlderExpenseKind, kExpenseKind},
    };
    return fixes;
}

namespace {

bool IsEmptyValue(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The value as the start-up's fix of the field leaves it.
QVariant Fixed(const StartupFix& fix, const QVariant& v) {
    // An invalid `from` can't be matched as a stored value, so it selects the test for emptiness
    // instead.
    const bool replaced = fix.from.isValid() ? SameStoredValue(v, fix.from) : IsEmptyValue(v);
    return replaced ? QVariant(fix.to) : v;
}

} // namespace

bool SameOnceFixed(const QString& table, const QString& column, const QVariant& a,
                   const QVariant& b) {
    if (SameStoredValue(a, b)) return true;
    // The first entry for the column decides, so a second fix for the same column would not be
    // reached. For D_leda, NULL and "1900-01-01" both become "1900-01-01" and match.
    for (const StartupFix& fix : StartupFixes())
        if (fix.table.compare(table, Qt::CaseInsensitive) == 0 &&
            fix.column.compare(column, Qt::CaseInsensitive) == 0)
            return SameStoredValue(Fixed(fix, a), Fixed(fix, b));
    return false;
}

} // namespace tovel
