// The print properties window of the current report: font name and size,
// bold, paper, orientation and printer, loaded from and stored to the
// report's print-settings text. The report window keeps it loaded and
// hidden; the page set-up and the report procedures read its values.
#pragma once
#include "reports/engine/printsettings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel::reports {

class DrawTarget;

class Proprtis : public QDialog {
public:
    explicit Proprtis(QWidget* parent = nullptr);

    QLabel* שם_גופן = nullptr;                  // font name (its text)
    QLineEdit* גודל_גופן = nullptr;             // font size (its text)
    QCheckBox* מודגש = nullptr;                 // bold
    QLabel* שם_מדפסת = nullptr;                 // device name; printer index in its tag
    QLabel* גודל_דף = nullptr;                  // page size; paper code in its tag
    QLabel* כיוון = nullptr;                    // orientation picture; orientation in its tag
    QPushButton* אישור[2] = {nullptr, nullptr}; // "אשר", "סיים"
    QPushButton* בחר_גופן = nullptr;
    QPushButton* הגדרת_מדפסת = nullptr;

    // Loads the text of the report named by FrmRprt's שם_דוח (defaults,
    // stored, when it has none) and applies paper and orientation.
    void עדכן_מאפיינים();
    // Builds the text from the window and stores it in the report's field.
    // False when the field cannot be written.
    bool עדכן_טבלה();
    // The values the window holds.
    PrintSettings values() const;
    void setValues(const PrintSettings& settings);

    // The checks of the confirm button: an empty text when the values can
    // be stored, else the message that says what is wrong.
    QString validate() const;

    void אישור_Click(int index);
    void בחר_גופן_Click();
    void הגדרת_מדפסת_Click();

protected:
    // Escape and the title bar close as "סיים" does.
    void reject() override;

private:
    void showPrinterState();
};

// The largest font size, in whole points, that a page of the program's
// printer (its paper and orientation as they stand) holds in the font named:
// a row of body text, measured as the list pages measure it (1.1 times the
// height of "א"), no taller than a twentieth of the page. The list pages keep
// their head rule a seventeenth to an eighth of the page from the top and
// their column heads a row above it: a taller row lifts the heads into the
// page's head and leaves the page few rows, or none.
int LargestFontSize(const QString& fontName);
// The largest font size, in whole points, at which `fits` holds for a page
// of the program's printer set in the font named at that size (not bold,
// not italic): from 1 (a page too small for even that still takes 1) up to
// the print-settings text's 9999. `fits` holds for every size below one it
// holds for.
int LargestFittingSize(const QString& fontName, const std::function<bool(DrawTarget& page)>& fits);
// The largest size the print properties take for the report of that key:
// LargestFontSize, or less where the report's entry says its page holds
// less.
int LargestFontSizeOf(const QString& key, const QString& fontName);

// The print properties window of the run, loaded hidden at the first use.
Proprtis& CurrentProprtis();
// Unloads it (the shut-down); the next use loads it afresh.
void UnloadProprtis();

} // namespace tovel::reports
