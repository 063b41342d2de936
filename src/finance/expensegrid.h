// The expenses and investments grid of the finance hub: its columns, the one
// query builder that both the grid and the report of the grid's rows
// ("דוח_הוצאות_השקעות") use, and the delete of one row.
//
// The report receives the grid's choices (period, kinds, sort), never SQL
// text, and builds the same statement with the same bound values.
#pragma once
#include "db/shownrow.h"
#include "db/wholemodel.h"
#include "finance/reportdata.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class QWidget;

namespace tovel::finance {

// One grid column: the selected expression, the English caption of the
// grid column, the Hebrew header caption and the width in twips.
struct ExpenseColumn {
    QString expression;
    QString caption;
    QString hebrew;
    int width;
};
// The nine columns in grid order (index 0 is the bank column, 8 the ID).
const QVector<ExpenseColumn>& ExpenseColumns();
// The index of the ID column (the grid's last shown column).
constexpr int kExpenseIdColumn = 8;
// The grid's statement also selects the row's identity, in a column after
// the nine that the grid keeps hidden.
constexpr int kExpenseRowidColumn = 9;

// What the grid lists and how it is sorted.
struct ExpenseGridChoice {
    Period period;
    bool expenses = true;    // rows of kind "הוצאה"
    bool investments = true; // rows of kind "השקעה"
    int sortColumn = 0;      // 0 ... 8; any other value sorts by the ID column
    bool descending = false;
};

// A statement with its bound values.
struct ExpenseQuery {
    QString sql;
    QVariantList binds;
};

// The grid's statement: the nine columns of TBhothahot rows whose payment
// date, as a day, lies in the period (a row without one never), without the
// kinds whose box is clear, ordered by the sort column.
ExpenseQuery ExpenseGridQuery(const ExpenseGridChoice& choice);

// The grid's choices as the text that the report of the grid's rows
// receives after the "*" of its description: from and to ("dd/mm/yyyy"),
// the two kind flags, the sort column and the direction, joined by ";".
QString ExpenseChoiceText(const ExpenseGridChoice& choice);
// Reads that text back; nothing when it is not such a text.
std::optional<ExpenseGridChoice> ReadExpenseChoiceText(const QString& text);

// The stored sort of the grid (settings row); no value reads as column 0
// ascending.
ExpenseGridChoice StoredExpenseSort(ExpenseGridChoice choice);

// The grid's model: shows dates as "dd/mm/yyyy", the sums whole
// (ShownQueryModel), and aligns every column to the language's side.
class ExpenseGridModel : public ShownQueryModel {
public:
    using ShownQueryModel::ShownQueryModel;
    bool alignRight = true;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Runs the statement and reads all its rows; false with *error on failure.
    bool run(const ExpenseQuery& query, QString* error = nullptr);
    // Grid row `row` as the grid shows it: its identity and stored values,
    // for DeleteExpense.
    ShownRow shownRow(int row) const;
};

// Deletes the TBhothahot row the window shows, as it shows it, after asking
// "אשר מחיקת רשומה מס' " + its number (Yes/No, No the default); nothing is
// asked for a row that is not stored. A row changed at another station
// since it was shown, or whose number now belongs to another row, is asked
// about again (No keeps it); a row deleted there meanwhile is said. True
// when the stored rows may differ from those shown: the caller rebuilds its
// grid.
bool DeleteExpense(const ShownRow& row, QWidget* parent);

} // namespace tovel::finance
