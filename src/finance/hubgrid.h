// The grids of the finance hub: a query model that aligns each column as
// its page asks, and the rebinding of a grid to a new query.
#pragma once
#include "finance/donorquery.h"

#include <QSqlQueryModel>
#include <QVector>

class QFont;
class QTableView;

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

// Draws each cell of the grid whole: a text wider than its column is drawn
// in a font shrunk just enough to fit (the hub's columns are narrow, and a
// date or a six-digit receipt number must not lose its last digits).
void FitCellsToColumns(QTableView* grid);
// The font a cell of such a grid is drawn in, and the width its text has.
QFont CellFont(const QTableView* grid, const QModelIndex& index);
int CellTextRoom(const QTableView* grid, const QModelIndex& index);

} // namespace tovel::finance
