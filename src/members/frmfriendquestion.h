// The member query window: chooses members by sex, status and bar-mitzvah
// age, fills the station's scratch table with them and prints the member
// list (with the columns, groups and header line chosen here) or the label
// sheets. It stays open while the member list is shown, since the report
// reads its group boxes and header line at every page, and closes when the
// report window closes.
#pragma once
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QRadioButton;

namespace tovel::members {

struct MitpallChoice;

class FrmfriendQuestion : public QWidget {
    Q_OBJECT
public:
    explicit FrmfriendQuestion(QWidget* parent = nullptr);
    ~FrmfriendQuestion() override;

    // Fills the column list from the stored flags.
    void Setflds();
    // What the member list report reads from this window.
    MitpallChoice choice() const;

private:
    void build();
    void flds_ItemCheck(QListWidgetItem* item);
    void storeFlags();
    void דוח_Click(int j);
    void הצג_דוח_Click();
    void כולם_Click();
    void unload();

    QListWidget* flds_ = nullptr;
    QGroupBox* columns_ = nullptr;
    QLineEdit* headLine_ = nullptr;
    QRadioButton* output_[2] = {nullptr, nullptr};
    QCheckBox* types_[3] = {nullptr, nullptr, nullptr};
    bool settingMarks_ = false;
};

// Brings the open query window of the area forward, or shows a new one.
FrmfriendQuestion* ShowFrmfriendQuestion(QMdiArea* area);

} // namespace tovel::members
