/*
 * Shows a date only when DateOf can read it and its day is not 1 January 1900, whatever the time
 * of day.
 */
#include "common/showndate.h"

#include "common/vbvalue.h"

#include <QDate>

namespace tovel {

bool IsNoDateMark(const QVariant& value) {
    const auto dt = DateOf(value);
    return dt && dt->date() == QDate(1900, 1, 1);
}

bool IsShownDate(const QVariant& value) {
    return IsDate(value) && !IsNoDateMark(value);
}

QString ShownDate(const QVariant& value) {
    if (!IsShownDate(value)) return {};
    return FormatDate(*DateOf(value), QStringLiteral("dd/mm/yyyy"));
}

} // namespace tovel
