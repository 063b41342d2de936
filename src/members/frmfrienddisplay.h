// The member browser: a small child window of the main window listing the
// members with their phones, filtered by sex and status, with a member box
// to find one, an open button that hands the member to the member record
// and closes the browser, a delete button and the language switch.
#pragma once
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMdiArea;
class QPushButton;
class QTableView;

namespace tovel::members {

class BrowserModel;

class FrmFriendDisplay : public QWidget {
    Q_OBJECT
public:
    explicit FrmFriendDisplay(QMdiArea* area, QWidget* parent = nullptr);
    ~FrmFriendDisplay() override;

    void UpDataListID();
    // The member number of the grid's current row (0 when none).
    long long currentId() const;
    // Load steps, also run again after a delete.
    void Form_Load();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void סנן_חברים();
    // The rows as the filters choose them, with the member box and the
    // count line; the error of the list's read, empty when it was read.
    QString filterRows();
    // Runs `reads` until what they read is shown or the user gives up.
    void readShown(const std::function<QString()>& reads);
    void columnLayout();
    void keepCaption();
    void memberTyped(const QString& text);
    void memberChosen();
    void open_Click();
    void מחק_Click();
    void שפה_Click();

    QMdiArea* area_;
    QTableView* grid_ = nullptr;
    BrowserModel* model_ = nullptr;
    QComboBox* members_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* lang_ = nullptr;
    bool busy_ = false;
    bool filling_ = false;
};

// Brings the open browser of the area forward, or shows a new one.
FrmFriendDisplay* ShowFrmFriendDisplay(QMdiArea* area);

} // namespace tovel::members
