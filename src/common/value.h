// The dynamic value that database fields deliver: Empty, Null, number, text,
// date or truth value. A QVariant carries it:
//   Empty — an invalid QVariant()  (an unset variable; reads as "" or 0)
//   Null  — a valid QVariant whose isNull() is true (what a NULL field gives)
#pragma once
#include <QVariant>
#include <cstddef>

inline QVariant NullValue() {
    return QVariant::fromValue(nullptr);
}
inline QVariant EmptyValue() {
    return QVariant();
}
inline bool IsEmptyValue(const QVariant& v) {
    return !v.isValid();
}
inline bool IsNullValue(const QVariant& v) {
    return v.isValid() && v.isNull();
}
