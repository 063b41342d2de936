// The expenses and investments page of the finance hub: the grid of the
// TBhothahot rows paid in the page's period, sorted by the column whose
// header label was clicked, the kind boxes, "הכל", new / edit / delete
// through the expense entry window, and four report launchers.
#pragma once
#include "finance/expensegrid.h"

#include <QObject>
#include <QVector>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tovel {
class YearBox;
class YearUpDown;
namespace members {
class SortHeaderRow;
}
} // namespace tovel

namespace tovel::finance {

class DateBox;

// What a page needs of the window that holds it.
struct PageHost {
    // True while the window applies a language: list builders return.
    std::function<bool()> languageBusy;
    // Parent of messages and windows.
    QWidget* window = nullptr;
    // Opens the expense entry window modally on the row with this ID (a
    // free ID for a new row); empty while there is no entry window, which
    // leaves "חדש" and "עדכן" disabled.
    std::function<void(long long id)> openEntry;
};

class ExpensesView : public QObject {
public:
    // Puts the page's controls into the box `page`.
    ExpensesView(QWidget* page, PageHost host);

    // Rebuilds the grid from the period, the kind boxes and the stored sort.
    void עדכן_מיון_הוצאות();
    // Deletes the row whose ID the text reads as, after asking; then
    // rebuilds the grid.
    void מחק_הוצאה(const QString& id);
    // Deletes row `id` as the grid shows it (as stored now when the grid
    // does not list it), asking over `parent`; then shows the stored rows.
    void deleteRow(long long id, QWidget* parent);
    // Rebuilds the grid while the page is shown, standing on the same row.
    void showStoredRows();
    // "הכל": every year, both kinds.
    void כל_ההוצאות_Click();

    // The showing of the page: "הכל".
    void tabShown() { כל_ההוצאות_Click(); }

    // The grid's choices as they stand (an empty date box leaves its side
    // of the period open).
    ExpenseGridChoice choice() const;
    // The statement behind the grid since its last rebuild.
    const ExpenseQuery& gridQuery() const { return query_; }

    YearBox* yearBox() const { return year_; }
    YearUpDown* yearUpDown() const { return upDown_; }
    DateBox* fromBox() const { return from_; }
    DateBox* toBox() const { return to_; }
    // Shows a text that is no year in the year box ("כל השנים"); the
    // window's year picker replaces it.
    std::function<void(const QString&)> showYearText;

private:
    void layoutHeaders();
    // Rebuilds the grid standing on the row it stood on.
    void rebuildStanding();
    void rowChanged();
    void openEntry(int k);
    void report(int k);
    long long currentId() const;

    PageHost host_;
    QWidget* page_;
    YearBox* year_;
    YearUpDown* upDown_;
    DateBox* from_;
    DateBox* to_;
    QCheckBox* expenses_;
    QCheckBox* investments_;
    QPushButton* all_;
    QVector<QPushButton*> entry_;
    QPushButton* delete_;
    QVector<QPushButton*> reports_;
    QTableView* grid_;
    QLabel* counter_;
    members::SortHeaderRow* header_;
    ExpenseGridModel* model_;
    ExpenseQuery query_;
    int sortColumn_ = 0;
    bool descending_ = false;
};

} // namespace tovel::finance
