// The receipt design window: chooses the receipt design (regular or double)
// and edits the texts, logo, logo size, frame character and colours that the
// receipt reports print, all kept in the settings row. Every control writes
// its field the moment it changes (the size boxes when they are left);
// there is no save step.
//
// The finance hub's receipts page opens it modally. It opens locked: "אפשר
// שינוי" unlocks both design panels, "נעל" locks them again. Controls carry
// their names as object names.
#pragma once
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QVariant>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tovel::finance {

// A colour as the settings store it: red + 256 × green + 65536 × blue.
qint64 ColourNumber(const QColor& colour);
QColor ColourOfNumber(qint64 number);
// The entry of the 15-colour text palette that the colour button's text
// takes over a background colour: (colour number × 10) mod 15.
int PaletteEntry(qint64 colourNumber);
QColor PaletteColour(int entry);

// The colour dialog: given the preset colour, returns the chosen one (the
// preset when cancelled). A test installs a chooser that answers instead of
// the user; an empty chooser restores the real dialog.
using ColourChooser = std::function<QColor(const QColor& preset, QWidget* parent)>;
void setColourChooser(ColourChooser chooser);

class FrmStKbla : public QDialog {
public:
    explicit FrmStKbla(QWidget* parent = nullptr);
    ~FrmStKbla() override;

    void Form_Load();
    // The lock button: unlocks or locks both panels.
    void עדכן_L_Click();
    // Option i of the design pair: writes it and shows its panel.
    void typKbla_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void buildRegular(QFrame* panel);
    void buildDouble(QFrame* panel);
    QLineEdit* textBox(QWidget* parent, const char* field, int maxLength, int x, int y, int w,
                       int h);
    // Stores one setting; false when the data file refused it, which the
    // window then keeps, and tells now (`tellNow`) or as its box is left.
    bool write(const QString& field, const QVariant& value, bool tellNow = true);
    void tellUnstored(const QString& field);
    // Before the window closes: what was refused is stored again, and what
    // is refused still is dropped only when the user says so.
    bool closing();
    void textChanged(QLineEdit* box);
    void sizeLeft(QLineEdit* box);
    void US_L_Click();
    void L_Titl_Click();
    void L_orginal_Click();
    void L_BkColor_Click();
    void showColour(qint64 number, bool withText);
    void בחר_תמונה_Click(int index);
    QWidget* mainMenu() const;

    bool loading_ = false;
    QFrame* set_K[2] = {nullptr, nullptr};
    QRadioButton* typKbla[2] = {nullptr, nullptr};
    QPushButton* עדכן_L = nullptr;
    QPushButton* סגור = nullptr;
    QLabel* logo = nullptr;
    QLineEdit* wlogo = nullptr;
    QLineEdit* hlogo = nullptr;
    QPushButton* L_BkColor = nullptr;
    QCheckBox* L_Titl = nullptr;
    QCheckBox* US_L = nullptr;
    QCheckBox* L_orginal = nullptr;
    QFrame* bkTitl = nullptr;
    QLineEdit* שם_בעברית_L = nullptr;
    QLineEdit* שם__L = nullptr;
    QLineEdit* כתובת__L = nullptr;
    QLabel* Copy = nullptr;
    QLabel* amountSample = nullptr;
    QColor colour_;
    // The text boxes that write their field on every change.
    QList<QLineEdit*> texts_;
    // What the data file refused, by field: the value as the window keeps
    // it, the reason, and whether it was told.
    struct Unstored {
        QVariant value;
        QString error;
        bool told = false;
    };
    QHash<QString, Unstored> unstored_;
    bool closed_ = false; // the close box asked already
};

// Opens the window modally over `parent`, as the hub's receipts page does;
// returns when it closes.
void ShowFrmStKbla(QWidget* parent);

} // namespace tovel::finance
