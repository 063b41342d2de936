// What the entry windows need of the finance hub that opens them: the
// current member of its donors grid, the current line of its lines grid, the
// donors grid's row around a refresh, the refreshes of its grids, the delete
// of an expense row and the hub's own window (for the language switch). The
// hub implements this interface; tests give the windows a small double of it.
#pragma once

#include <QString>

class QWidget;

namespace tovel::finance {

class FinanceHub {
public:
    virtual ~FinanceHub() = default;

    // The member number in column Memb of the donors grid ReshetTormim at its
    // current row; 0 when the cell is empty or there is no row.
    virtual long long Memb() const = 0;
    // The money line number in column Action of the lines grid ReshetTrumot at
    // its current row; 0 when the cell is empty or there is no row.
    virtual long long Action() const = 0;

    // The current row of the donors grid (its position among the visible
    // rows), read before a refresh and set back after it.
    virtual int ReshetTormimRow() const = 0;
    virtual void setReshetTormimRow(int row) = 0;

    // Rebuilds the donors grid from the hub's filter and sort settings; does
    // nothing while the hub is loading. The hub keeps its lines grid in step
    // with the donors grid's row.
    virtual void סנן_תורמים() = 0;
    // Rebuilds the current donor's lines grid.
    virtual void סנן_תרומות() = 0;

    // Rebuilds the expenses grid by its current sort.
    virtual void עדכן_מיון_הוצאות() = 0;
    // Deletes the expense or investment row with this number: nothing when
    // no row has it; otherwise asks "אשר מחיקת רשומה מס' " and the number
    // (Yes and No, No the default) over `parent`, and on Yes deletes the row
    // and rebuilds the expenses grid.
    virtual void מחק_הוצאה(long long id, QWidget* parent) = 0;

    // The hub's window, whose language layout follows a switch made here;
    // nullptr when it has none.
    virtual QWidget* window() const = 0;
};

} // namespace tovel::finance
