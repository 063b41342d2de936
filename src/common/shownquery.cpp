/*
 * Turns doubles and floats into PlainAmount's text and passes other types through unchanged.
 */
#include "common/shownquery.h"

#include "common/money.h"

namespace tovel {

QVariant ShownValue(const QVariant& value) {
    const int id = value.typeId();
    if (id == QMetaType::Double || id == QMetaType::Float) return PlainAmount(value.toDouble());
    return value;
}

} // namespace tovel
