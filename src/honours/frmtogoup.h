// The honours list window "עליות וכיבודים": a modal grid of the Torah
// honours with their member, kind and pledged sum; a filter by member,
// portion, kind or last honour and by year; sorting by a click on a column's
// header (kept in the settings row); new, open, delete, the link repair
// between honours and pledges, help and the honours report.
//
// The honour entry window calls back into it: סנן after a save, DelRec for
// its delete button and FindFirst to put the grid on the saved honour.
#pragma once
#include "honours/honoursdata.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
namespace tovel {
class WholeQueryModel;
}
class QTableView;

namespace tovel::members {
class SortHeaderRow;
}

namespace tovel::honours {

class FrmToGoUp : public QDialog {
    Q_OBJECT
public:
    explicit FrmToGoUp(QWidget* parent = nullptr);
    ~FrmToGoUp() override;

    // Rebuilds the grid from the filter, the year and the stored sort, lays
    // out the headers and the mark, and writes the count line.
    void סנן();
    // Deletes that honour (and its pledge) after the checks and the
    // question, then rebuilds the grid.
    void DelRec(long long id);
    // Deletes the honour a window shows, as it shows it (ListedHonour,
    // LoadHonourRow).
    void DelRec(const ShownRow& shown);
    void תיקון_עליות();

    void מעדכן_רשימת_שנים();
    // Refills the year box after an honour was saved, so that a new year
    // is there at once; the year chosen stays chosen.
    void refreshYears();
    void מעדכן_רשימת_סינון();
    void מעדכן_רשימת_פרשות();
    void מעדכן_רשימת_מתפללים();
    void מעדכן_רשימת_עליות();

    // Puts the grid on the row of that honour; false when it is not listed.
    bool FindFirst(long long honourId);
    // The honour number of the grid's current row (0 when none).
    long long currentId() const;
    // The grid's current query.
    const HonoursSql& query() const { return query_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    void Form_Load();
    void חפש_לפי_Click();
    void sortClicked(int i);
    HonoursChoice choice() const;
    void openEntry(bool fresh);
    void דוח_Click();

    QTableView* Reshet = nullptr;
    WholeQueryModel* model_ = nullptr;
    members::SortHeaderRow* head_ = nullptr;
    QComboBox* חפש_לפי = nullptr;
    QComboBox* סינון = nullptr;
    QLabel* תווית_סינון = nullptr;
    QComboBox* שנה = nullptr;
    QLabel* DbData = nullptr;
    HonoursSql query_;
    bool filling_ = false;
};

// Opens the honours list modally over parent.
void ShowFrmToGoUp(QWidget* parent);

} // namespace tovel::honours
