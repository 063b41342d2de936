// The diary window: a Hebrew year, a portion of it, a place and a clock,
// and the buttons that produce the diary's reports or open the weekly
// record or letters windows. Place, clock and the sunset flag of the
// candle-lighting table are settings, written as soon as they change.
//
// Shown modally (ShowFrmYomn); its object name is FrmYomn, by which the
// shut-down closes it.
#pragma once
#include "schedule/diary/occasions.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tovel {
class YearBox;
class YearUpDown;
} // namespace tovel

namespace tovel::diary {

class FrmYomn : public QDialog {
    Q_OBJECT
public:
    explicit FrmYomn(QWidget* parent = nullptr);

    // Refills the portion list for the year in the year box.
    void מעדכן_רשימת_פרשות();
    // The action of button index i (0, 1, 2, 4, 7, 9, 10, 11, 12, 13).
    void יומן_Click(int index);
    // Builds the yearly table of one time of day (9 sunset, 2 visible
    // sunrise) for the year in the box, at the place and clock of the two
    // lists, moving ps per day; false when nothing was built.
    bool עדכן_זמן_שנתי(YearBox* year, int timeIndex);

    // The button indices, in the order right column then left column.
    static constexpr std::array<int, 10> kButtons{0, 13, 1, 7, 12, 11, 10, 9, 4, 2};
    QPushButton* יומן(int index) const;

    YearBox* שנה = nullptr;
    YearUpDown* mp_shna = nullptr;
    QComboBox* רשימת_פרשיות = nullptr;
    QComboBox* מקום = nullptr;
    QComboBox* שעון = nullptr;
    QCheckBox* שקיעה_בהדלקת_נרות = nullptr;
    QPushButton* סיים = nullptr;
    QProgressBar* ps = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void yearChanged();
    void launch(const QString& key, const QString* parameter);
    OccasionBuild buildOccasions(bool memorials, const QString& portion);
    std::array<QPushButton*, 14> buttons_{};
};

// Opens the diary window modally over parent and returns when it closes.
void ShowFrmYomn(QWidget* parent);

} // namespace tovel::diary
