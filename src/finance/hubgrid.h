// The grids of the finance hub: a query model that aligns each column as
// its page asks, and the rebinding of a grid to a new query.
#pragma once
#include "finance/donorquery.h"

#include <QSqlQueryModel>
#include <QVector>

namespace tovel::finance {

class HubGridModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Right-aligned columns; the others are left-aligned.
    QVector<bool> right;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Runs the query and reads all its rows; false (with *error) on failure.
    bool run(const BoundQuery& query, QString* error = nullptr);
    // The value of the named column in a row (invalid when none).
    QVariant cell(int row, const QString& key) const;
};

} // namespace tovel::finance
