// The weekly record window: one week of the weekly schedule (a Hebrew year
// and a portion) with its Sabbath role holders and prayer times, four of
// them following the times of the day by stored offsets, the weekday times
// and events, the nine fixed events of every week, the week's honours and
// the extra roles sold, and a seven-day times table. It stores the weekly
// record with its save button (the fixed events, sold roles, offsets and
// the place and clock on every change) and launches the weekly notice or
// the honours-sold list.
//
// Modeless, one at a time (ShowFrmWeek); its object name is FrmWeek, by
// which the shut-down closes it.
#pragma once
#include "db/shownrow.h"
#include "schedule/week/weekstore.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tovel {
class YearBox;
class YearUpDown;
} // namespace tovel

namespace tovel::week {

class FrmWeek : public QWidget {
    Q_OBJECT
public:
    explicit FrmWeek(QWidget* parent = nullptr);
    ~FrmWeek() override;

    // Fills the portion list for the year in the year box.
    void מעדכן_רשימת_פרשות();
    // Loads the week shown by the year and portion boxes.
    void עדכן_record();
    // Fills the role holder list.
    void UpDataListID();
    // Recomputes the times table of the week and its caption.
    void עדכן_זמנים();
    // The four prayer times that follow an offset.
    void עדכן_מנחה();
    void עדכן_שחרית();
    void עדכן_מנחה_מוצש();
    void עדכן_ערבית();

    // Buttons.
    void שמור_Click();
    void מחק_Click();
    void הצג_Click();
    void השבוע_Click();

    bool loading() const { return loading_; }

    // Controls.
    QLabel* ID = nullptr;
    QPushButton* הצג = nullptr;
    QPushButton* השבוע = nullptr;
    QPushButton* סיום = nullptr;
    QPushButton* מחק = nullptr;
    QPushButton* שמור = nullptr;
    QComboBox* מקום = nullptr;
    QComboBox* שעון = nullptr;
    YearBox* שנה = nullptr;
    YearUpDown* mp_shna = nullptr;
    QComboBox* רשימת_פרשיות = nullptr;
    QGroupBox* כותרת_זמנים = nullptr;
    std::array<QLabel*, 7> יום{}, חודש{}, זריחה{}, שקיעה{}, מנחה_ג{}, נוסף{};
    QTabWidget* כרטיסיה_שבת_שבוע = nullptr;
    QComboBox* רשימת_חברים = nullptr;
    QCheckBox* הצג_סכום = nullptr;
    // The boxes of the weekly record, by field name.
    QHash<QString, QLineEdit*> fieldBox;
    std::array<QLineEdit*, 9> ארוע_קבוע{}, זמן_ארוע_קבוע{};
    std::array<QLineEdit*, 17> עליה{}, שם_עליה{}, סכום{};
    std::array<QLineEdit*, 7> מכירה{}, שם_מכירה{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Offset {
        QString field;            // setting and offset box name
        QString pair;             // option pair name
        QString timeField;        // the prayer time box it drives
        QLabel* const* reference; // the times table column
        int row;                  // and row of the reference time
        QLineEdit* box = nullptr;
        QRadioButton* plus = nullptr;
        QRadioButton* minus = nullptr;
        QButtonGroup* group = nullptr;
        QString accepted = {}; // the last text stored
    };

    void buildWindow();
    QWidget* buildWeekChoice();
    QWidget* buildTimesTable();
    QWidget* buildSabbathPage();
    QWidget* buildWeekdayPage();
    QWidget* buildFixedPage();
    QWidget* buildSalesPage();
    void buildEnterOrder();
    void Form_Load();

    void yearChanged();
    void portionChosen();
    void loadWeekParts();
    void placeClicked(int index);
    void clockClicked(int index);
    void tabClicked(int index);
    void updateReportButton();
    void updateSoldRolesEnabled();

    void writeOffset(Offset& o);
    void runOffset(const Offset& o);
    Offset& offset(const QString& field);
    void showOffsets();

    void LoadKvoeim();
    void SaveKvoeim();
    void LoadAliot();
    // The honours' amount boxes as wide as the largest amount in the money
    // format of the moment.
    void sizeAmountBoxes();
    void LoadMecirot();
    void SaveMecirot();
    // The fixed events and the sold roles as their boxes store them (an out
    // of range time keeps the slot's time at focus, and is marked).
    QVector<Slot> fixedEntries();
    QVector<Slot> soldEntries() const;
    // Shows the slots as stored where a box does not show that already, and
    // keeps them as loaded.
    void showFixed(const ShownSlots& bySlot);
    void showSold(const ShownSlots& bySlot);
    void showStoredSlots();
    void showSumsClicked(bool checked);

    void roleFocused(QLineEdit* box, Qt::FocusReason reason);
    void roleListEnter();
    void roleListLeft();
    QLineEdit* servedRoleBox() const;
    // What the record's boxes would store, for the close box's question.
    QStringList recordTyping() const;
    bool roleListKey(QKeyEvent* key, bool dropped);
    bool replayPressOutsideList(QMouseEvent* press);
    int shownRoleRow() const;
    void matchRoleHighlight();
    void stepRoleList(int key);
    void leaveRoleList(bool forward);
    QWidget* tabNeighbour(QWidget* from, bool forward) const;
    QWidget* nextAfter(QWidget* from);
    void moveFocusOn(QWidget* from);

    QString boxCaption(const QLineEdit* box) const;
    // The values of the weekly record's boxes as a save stores them; false
    // (after saying which box, when `tell`) for a time that is not one.
    bool boxValues(FieldValues* values, bool tell);
    // The week's row as loaded, against which a save is checked.
    ShownRow shown_;

    bool loading_ = false;
    bool hasRecord_ = false;
    std::array<Offset, 4> offsets_;
    QVector<QLineEdit*> roleBoxes_;
    QLineEdit* dropOnRelease_ = nullptr; // a role box pressed, its list to open
    QVector<QLineEdit*> selectOnFocus_;
    QHash<QWidget*, QString> captions_;
    QHash<const QWidget*, std::function<QWidget*()>> enterOrder_;
    // The fixed events and the week's sold roles as loaded, against which
    // each keystroke's store is checked.
    ShownSlots fixed_;
    ShownSlots sold_;
    QVector<QVariant> fixedTimesStored_;
    QVector<QVariant> fixedTimesAtFocus_;
    QMetaObject::Connection focusWatch_;
};

// Shows the weekly record window modeless, or raises the open one.
FrmWeek* ShowFrmWeek(QWidget* parent = nullptr);

} // namespace tovel::week
