// The query model of the program's grids. A grid shows what its query
// selects as it stands, except a real number (an amount): the view's own
// delegate writes a double with six significant digits ("12345.7",
// "9.87654e+06"), so the model gives it as its text, whole (PlainAmount).
// A column the window shows in the money format is selected as a text.
#pragma once
#include <QSqlQueryModel>

namespace tovel {

// The text a grid shows for a value read from a query: a real number as
// PlainAmount, anything else unchanged.
QVariant ShownValue(const QVariant& value);

class ShownQueryModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace tovel
