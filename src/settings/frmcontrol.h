// The settings window: edits row 1 of TBcontrol field by field, each control
// writing its field the moment the user changes it, and the summer-clock
// offset of the chosen place in TBmekomot. It also carries the backup,
// restore and compaction buttons (db/backup.h).
#pragma once
#include "db/shownrow.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tovel {

// What the settings window needs of the main menu.
struct FrmControlHooks {
    // The main menu window: its language is switched with this window's, and
    // its child "logo" shows a newly chosen logo at once.
    QWidget* mainMenu = nullptr;
    // The main menu's load routine, run after the data file was replaced or
    // its tables rewritten.
    std::function<void()> reloadMainMenu;
    // Ends the program through its ordinary shut-down (after the data file
    // was set aside).
    std::function<void()> endProgram;
    // Shows the membership-fee tariffs window modeless; the button that
    // opens it stays disabled without it.
    std::function<void()> tariffWindow;
};

class FrmControl : public QWidget {
    Q_OBJECT
public:
    explicit FrmControl(FrmControlHooks hooks, QWidget* parent = nullptr);
    ~FrmControl() override;

    // Loads every value from the settings row into the controls; does
    // nothing while the window is busy. Without a settings row the window
    // stays busy, and no control writes anything.
    void עדכן_רשימות();
    bool busy() const { return busy_; }

    // The whole-file buttons (index 0 to 2) and the table-by-table buttons
    // (index 0 to 4).
    void גיבוי_Click(int index);
    void גיבוי_שיחזור_Click(int index);

    QProgressBar* ps() const { return ps_; }
    const FrmControlHooks& hooks() const { return hooks_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void Form_Load();
    // Stores one setting against the settings row as loaded; false when it
    // was not stored (said, or the other station's value kept and shown).
    bool writeField(const QString& field, const QVariant& value);
    // A setting's value as the question about another station's change
    // shows it.
    std::function<QString(const QString&, const QVariant&)> settingText() const;
    // Shows the stored settings; a gift typed and not yet stored stays
    // when `keepTypedGift`.
    void showStored(bool keepTypedGift);
    void writeText(QLineEdit* box, bool trim);
    // Stores the typed gift; when it reads as no amount, or a negative one,
    // stores nothing and (with `tellRefusal`) says why and puts the keyboard
    // back in its box. True when it was stored.
    bool storeGift(bool tellRefusal = true);
    void showPlaceOffset();
    bool ensurePlaceRow(const QString& place, int* offset);
    void מקום_Click(int index);
    void שעון_Click(int index);
    void הפרש_שעון_Click(int index);
    void money_Click();
    void בחר_תמונה_Click(int index);
    void שפה_Click(bool checked);

    FrmControlHooks hooks_;
    bool busy_ = false;
    bool tellingGift_ = false;
    bool watching_ = false;
    ShownRow settings_; // the settings row as loaded or last stored
    // Settings the data file refused, by field, as the window keeps them
    // (told once each; tried again at closing).
    QHash<QString, QVariant> unstored_;
    QCheckBox* newInput_ = nullptr;
    QCheckBox* movie_ = nullptr;
    QCheckBox* titalDoc_ = nullptr;
    QComboBox* moneySymbol_ = nullptr;
    QComboBox* decimals_ = nullptr;
    QLineEdit* gift_ = nullptr;
    QString giftStored_; // the gift's text as last loaded or stored
    QComboBox* place_ = nullptr;
    QComboBox* clock_ = nullptr;
    QComboBox* offset_ = nullptr;
    QLabel* offsetLabel_ = nullptr;
    QRadioButton* card_[2] = {nullptr, nullptr};
    QLabel* logo_ = nullptr;
    QPushButton* lang_ = nullptr;
    QProgressBar* ps_ = nullptr;
    // The hidden text boxes, in the order they are loaded.
    QVector<QLineEdit*> texts_;
};

// Shows the one settings window (modeless, on top of `parent`), creating it
// when none is open.
FrmControl* ShowFrmControl(FrmControlHooks hooks, QWidget* parent);

} // namespace tovel
