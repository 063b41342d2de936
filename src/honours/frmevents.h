// The personal events window "ארועים אישיים": one living male member's
// events for a chosen Hebrew year (birthday, bar mitzvah portion, and for the
// wedding, the parents' memorial days and three further obligations the
// portion of the week before the anniversary), with the annual reports by
// name and by portion and the member's personal events report.
//
// An MDI child of the main window; ShowFrmEvents brings an open copy forward.
#pragma once
#include "honours/annualtables.h"

#include <QSqlRecord>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;

namespace tovel {
class YearBox;
class YearUpDown;
} // namespace tovel

namespace tovel::honours {

class FrmEvents : public QWidget, public AnnualCaller {
    Q_OBJECT
public:
    explicit FrmEvents(QWidget* parent = nullptr);
    ~FrmEvents() override;

    void Form_Load();
    // Fills the eight event boxes from the chosen member and the year box.
    void ShowEvents();

    QProgressBar* ps() override { return ps_; }
    QWidget* callerWindow() override;

private:
    void chooseByName(const QString& text);
    void chooseItem(int index);
    void הצג_שנתי_Click(int index);
    void שפה_Click();
    void שנה_Change();

    bool Busy = false;
    QSqlRecord RsHaver; // the chosen member's row; empty when none
    QPushButton* שפה;
    YearBox* שנה;
    YearUpDown* mp_shna;
    QComboBox* רשימת_חברים;
    std::array<QLineEdit*, 8> boxes_{};
    std::array<QLabel*, 3> תיאור_חיוב{};
    std::array<QPushButton*, 3> הצג_שנתי{};
    QPushButton* סיום;
    QProgressBar* ps_;
};

// Brings the open personal events window of the area forward, or opens a
// new one centred in it.
FrmEvents* ShowFrmEvents(QMdiArea* area);

} // namespace tovel::honours
