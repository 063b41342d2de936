#include "common/shownquery.h"

#include "common/money.h"

namespace tovel {

QVariant ShownValue(const QVariant& value) {
    const int id = value.typeId();
    if (id == QMetaType::Double || id == QMetaType::Float) return PlainAmount(value.toDouble());
    return value;
}

QVariant ShownQueryModel::data(const QModelIndex& index, int role) const {
    const QVariant v = QSqlQueryModel::data(index, role);
    return role == Qt::DisplayRole ? ShownValue(v) : v;
}

} // namespace tovel
