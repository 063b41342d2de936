// The member list window: a modal grid of the members with fourteen
// columns, sex and status filters, sorting by a click on a column's header
// (kept in the settings row), a member box that finds a member by name, and
// the buttons that open, add, delete and print.
#pragma once
#include <QDialog>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace tovel {
class WholeQueryModel;
}
class QTableView;

namespace tovel::members {

class SortHeaderRow;

class Frmalfon : public QDialog {
    Q_OBJECT
public:
    explicit Frmalfon(QWidget* parent = nullptr);
    ~Frmalfon() override;

    // Rebuilds the grid from the filters and the stored sort, lays out the
    // headers and the mark, refills the member box and the count line.
    void סנן();
    void UpDataListID();
    void UpDatestatus();
    void DelPerson(long long id);

    // The member number of the grid's current row (0 when none).
    long long currentId() const;
    // The grid's rows, each the fourteen texts as shown (for the printout).
    int rowCount() const;
    QStringList rowTexts(int row) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The window the list stands over, activated while the list is the
    // modal window (the program brought back by the main window's entry in
    // the task bar): the list comes forward as the active window.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void Form_Load();
    // The rows as the filters and the stored sort choose them, with the
    // headers, the member box and the count line; the error of the list's
    // read, empty when it was read.
    QString filterRows();
    // Runs `reads` until what they read is shown or the user gives up.
    void readShown(const std::function<QString()>& reads);
    void srtClicked(int i);
    void sortClicked(int i);
    void memberTyped(const QString& text);
    void memberChosen();
    void UpDateRec_Click();
    void NewRec_Click();
    void report_Click(int orientation);
    void keepNameColumn();

    QTableView* grid_ = nullptr;
    WholeQueryModel* model_ = nullptr;
    SortHeaderRow* head_ = nullptr;
    QCheckBox* srt_[2] = {nullptr, nullptr};
    QComboBox* status_ = nullptr;
    QComboBox* members_ = nullptr;
    QLabel* count_ = nullptr;
    QString sql_;
    QVariantList binds_;
    bool filling_ = false;
};

} // namespace tovel::members
