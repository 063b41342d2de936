// The membership-fee window: charges the yearly membership fee of a Hebrew
// year into the money ledger for all members or one ("הכנס חדש"), re-prices
// the year's open charges ("עדכן") or deletes them ("מחק"), by each member's
// tariff or by a fixed sum typed for the run. The run itself is RunFees.
//
// The finance hub opens it modally; after every action the hub rebuilds its
// donors grid and the current donor's lines. Controls carry their names as
// object names.
#pragma once
#include "common/yearbox.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tovel::finance {

class FinanceHub;

// The year box of this window: the shared year box, which reads what is
// typed or pasted, without its Latin key map (entering the box switches the
// keyboard to Hebrew); entering it selects the whole text.
class FeeYearBox : public YearBox {
public:
    explicit FeeYearBox(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class FrmDmyHaver : public QDialog {
public:
    explicit FrmDmyHaver(FinanceHub* hub, QWidget* parent = nullptr);
    ~FrmDmyHaver() override;

    void Form_Load();
    // Refills the member box: "כולם", then every member by family and first
    // name (a deceased member under his widow's first name).
    void UpDataמתפלל_דמי_חבר();
    // Runs the chosen action after its question.
    void Action_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void memberChosen();
    void yearChanged();
    void onLanguage();
    int say(const QString& text, int buttons = 0);
    bool english() const;
    void refreshHub();

    FinanceHub* hub_;
    bool loading_ = false;

    QComboBox* מתפלל_דמי_חבר = nullptr;
    QLineEdit* סכום_קבוע = nullptr;
    QPushButton* Command1 = nullptr;
    FeeYearBox* shana = nullptr;
    YearUpDown* mp_shna_קבלות = nullptr;
    QLineEdit* שנה = nullptr;
    QGroupBox* Bkact = nullptr;
    QRadioButton* Act[3] = {nullptr, nullptr, nullptr};
    QPushButton* Action = nullptr;
    QPushButton* הגדרת_תעריפים = nullptr;
    QPushButton* סגור = nullptr;
    QPushButton* שפה = nullptr;
};

// Opens the window modally over `parent`, as the hub's donors page does;
// returns when it closes.
void ShowFrmDmyHaver(FinanceHub* hub, QWidget* parent);

} // namespace tovel::finance
