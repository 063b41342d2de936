// The candidates window "מועמדים לעליה לתורה": a Hebrew year and a weekly
// portion, the queue counts (kohen, levi, israel, at most so many
// member-sons), whether members who missed an aliyah are listed, the
// optional columns of the candidates report, and four reports: the
// candidates list, the member cards of the candidates, the annual events by
// name and by portion.
//
// An MDI child of the main window, fixed in size and Hebrew only. The
// counts, the missed option and the column ticks are written to the
// settings row the moment they change.
#pragma once
#include "honours/annualtables.h"

#include <QString>
#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tovel {
class YearBox;
class YearUpDown;
} // namespace tovel

namespace tovel::honours {

// The settings text of the report columns as the window reads it: Null or
// empty gives 25 "0"; a text of digits shorter than 25 is filled with "0" on
// the left up to 25; any other text stays as it is.
QString ReadColumnFlags(const QVariant& stored);

// Window widths in twips: with the column list, and without it.
inline constexpr int kSelectWideWidth = 6210;
inline constexpr int kSelectNarrowWidth = 4410;

class FrmSelectOfWeek : public QWidget, public AnnualCaller {
    Q_OBJECT
public:
    explicit FrmSelectOfWeek(QWidget* parent = nullptr);
    ~FrmSelectOfWeek() override;

    void Form_Load();
    // Refills the portion list with the readings of the year in the box.
    void מעדכן_רשימת_פרשות();
    // Fills the column list from the settings text.
    void Setflds();

    QProgressBar* ps() override { return ps_; }
    QWidget* callerWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void hlp_Click();
    void תור_Change(int index);
    void LosAliya_Click();
    void flds_ItemCheck(QListWidgetItem* item);
    void דוח_Click(int index);
    void הצג_Click();

    bool loading_ = false;
    bool checking_ = false;
    QPushButton* hlp;
    YearBox* שנה;
    YearUpDown* mp_shna;
    QComboBox* רשימת_פרשיות;
    std::array<QLineEdit*, 4> תור{};
    QCheckBox* LosAliya;
    std::array<QRadioButton*, 4> דוח{};
    QButtonGroup* reports_;
    QPushButton* הצג;
    QPushButton* בטל;
    QWidget* נתוני_דוח;
    QListWidget* flds;
    QProgressBar* ps_;
};

// Brings the open candidates window of the area forward, or opens a new one
// centred in it.
FrmSelectOfWeek* ShowFrmSelectOfWeek(QMdiArea* area);

} // namespace tovel::honours
