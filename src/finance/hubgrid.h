// The grids of the finance hub: a query model that aligns each column as
// its page asks, and the rebinding of a grid to a new query.
#pragma once
#include "finance/donorquery.h"

#include "db/wholemodel.h"

#include <QStringList>
#include <QVector>

class QAbstractItemModel;
class QFont;
class QLabel;
class QTableView;

namespace tovel::finance {

// Its cells show what the query selects, an amount whole (ShownQueryModel).
class HubGridModel : public ShownQueryModel {
public:
    using ShownQueryModel::ShownQueryModel;
    // Right-aligned columns; the others are left-aligned.
    QVector<bool> right;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Runs the query and reads all its rows; false (with *error) on failure.
    bool run(const BoundQuery& query, QString* error = nullptr);
    // The value of the named column in a row (invalid when none).
    QVariant cell(int row, const QString& key) const;
};

// Draws each cell of the grid whole: a text wider than its column is drawn
// in a font shrunk just enough to fit, down to the legible floor (the hub's
// columns are narrow, and a date or a six-digit receipt number must not lose
// its last digits).
void FitCellsToColumns(QTableView* grid);
// The font a cell of such a grid is drawn in, and the width its text has.
QFont CellFont(const QTableView* grid, const QModelIndex& index);
int CellTextRoom(const QTableView* grid, const QModelIndex& index);

// The headings over a hub grid stand on one line each, in labels with a
// frame (see members::SortHeaderRow).
//
// HeadingWidths: the column widths (twips) to lay the grid out with: each
// column its design width, or more when its heading needs more at the
// headings' own size `font`; what that takes comes from the grid's room
// beside its columns (`roomTwips` wide in all) and then from the widest
// columns, so that the columns still fit the grid. A column that gives keeps
// what its own heading needs. What the grid cannot give is owed at the
// legible floor instead: the heading shrinks, but never below it. The
// heading of `markedColumn` holds the sort mark as well, `markPx` wide.
QVector<int> HeadingWidths(const QVector<int>& designTwips, const QStringList& headings,
                           const QFont& font, int roomTwips, int markedColumn = -1, int markPx = 0);
// FitHeading: the heading label's font, from `design` down to the legible
// floor, the largest at which its caption fits the label's room on one line.
void FitHeading(QLabel* heading, const QFont& design);
// FitHeadings: one font for a row of headings, the largest at which each
// caption fits its label as FitHeading fits it, so that the row reads at one
// size (a hidden heading takes no part); a caption that does not fit its
// label even at the legible floor (its column gave its room to the figures
// under it) is cut there, with the mark.
void FitHeadings(const QVector<QLabel*>& headings, const QFont& design);

// The room (twips) a grid gives its columns: inside its frame, less the
// vertical scroll bar when `rows` rows will need one, so that columns laid
// out to it fit the grid beside its scroll bar.
int ColumnRoomTwips(const QTableView* grid, int rows);
// The width (twips) a column needs to show every cell of the model whole at
// the grid's font, without shrinking its text.
int ColumnNeedTwips(const QTableView* grid, const QAbstractItemModel* model, int column);
// What each heading needs (twips) at the smallest size HeadingWidths and
// FitHeadings shrink a row of headings to, the sort mark's room included in
// `markedColumn`'s: the least a column keeps for its heading.
QVector<int> HeadingFloors(const QStringList& headings, const QFont& font, int markedColumn = -1,
                           int markPx = 0);
// The width (twips) a column needs to show every cell of the model whole at
// the narrowest its cells are drawn: shrunk to the legible floor and
// condensed, as FitCellsToColumns draws a text wider than its column.
int ColumnLeastTwips(const QTableView* grid, const QAbstractItemModel* model, int column);
// The widths with each column of `figures` at least as wide as its need: a
// figure is never cut. What that takes comes from the room beside the
// columns and then from the other columns, so that they still fit
// `roomTwips`. First every column gives the room that neither its cells
// (`needs`) nor its heading (`floors`) need; then the widest other column
// gives down to its `floors`, so that its heading still shows whole; where
// that is not enough the figure columns give back what they took beyond
// their `least` (their cells drawn at the legible floor, condensed, still
// whole) or their heading's need, and only then the others give below their
// headings' need.
// The widths come back whole pixels that fit the room: a pixel the rounding
// adds is taken from a column wider than its `needs` where there is one.
QVector<int> FitFigureColumns(QVector<int> widths, const QVector<int>& figures,
                              const QVector<int>& needs, const QVector<int>& least, int roomTwips,
                              const QVector<int>& floors = {});

} // namespace tovel::finance
