// The membership-fee tariffs window: lists the tariffs of TBtarifdemihaver in
// a read-only grid sorted by number, name or price, and edits one tariff at a
// time in the three boxes above it (number, name, yearly price).
//
// Opened from the settings window and the member details window (modeless,
// one copy), and from the member record window and the fee-charges window
// (modal). Controls carry their names as object names.
#pragma once
#include "db/shownrow.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace tovel::finance {

class FrmPricename : public QDialog {
public:
    explicit FrmPricename(QWidget* parent = nullptr);
    ~FrmPricename() override;

    void Form_Load();
    // Lays the grid's columns out under their boxes.
    void Form_Activate();
    // Re-reads the list: 0 by number, 1 by name, 2 by price.
    void מיון_תעריף_Click(int index);
    // Shows the tariff whose number stands in the ID box.
    void UpDataTarif();
    void חדש_תעריף_Click();
    void שמור_תעריף_Click();
    void מחק_תעריף_Click();

    QTableView* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    void build();
    int ask(const QString& text, int buttons);
    qint64 shownNumber() const;
    // The number of the stored tariff shown for editing; 0 while the boxes
    // hold a new one, which a save always adds.
    qint64 loadedId_ = 0;
    // That tariff as loaded, for the save to compare with what another
    // station stored meanwhile.
    ShownRow row_;
    void gridRowChanged();
    // True when the edit lines differ from the stored tariff of the shown
    // number (from an empty name and no price for a number not stored).
    bool typedChange() const;
    // Before the edit lines are replaced: asks what to do with a typed
    // change (save it, drop it, or stay); false when it stays on screen.
    bool keepTypedChange();
    // Puts the grid's cursor on the row of the tariff number, or on none.
    void showGridRow(qint64 id);
    void moveGrid(int to);

    QLineEdit* id_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* price_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* position_ = nullptr;
    bool filling_ = false;
};

// Shows the tariffs window: modal returns when it closes; modeless shows the
// one modeless copy (brought to the front when open) and returns at once.
void ShowFrmPricename(QWidget* owner, bool modal);
// Lets the member record windows open the tariffs window (ShowFrmPricename).
void InstallTariffWindow();

} // namespace tovel::finance
