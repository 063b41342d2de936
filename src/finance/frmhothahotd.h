// The expense and investment window: enters a new row of TBhothahot (the
// synagogue's outgoing money, typed "הוצאה" or "השקעה") or shows and edits
// the stored row whose number stands in its ID box; deletes through the hub.
//
// The finance hub's expenses page opens it modally: it runs Form_Load, writes
// the row's number (the first free number for a new row) into IDהוצאות and
// shows the window. Every change of the ID box shows that row. Controls carry
// their names as object names.
#pragma once
#include "db/shownrow.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel::finance {

class DateBox;
class FinanceHub;

class FrmHothahotD : public QDialog {
public:
    explicit FrmHothahotD(FinanceHub* hub, QWidget* parent = nullptr);
    ~FrmHothahotD() override;

    // The opening steps: language, the type list, the descriptions and the
    // row of the ID box.
    void Form_Load();
    // Rebuilds the description list for the chosen type (fixed entries, then
    // the stored descriptions of that type) and refills the means list.
    void UpDataתיאור_הוצאות();

    void חדש_הוצאות_Click();
    void שמור_הוצאות_Click();
    void מחק_הוצאות_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // Clears the fields and shows the row whose number the ID box holds.
    void UpDataהוצאה();
    void fillTypes();
    void onLanguage();
    void enterPressed(QWidget* from);
    int say(const QString& text, int buttons = 0);
    bool english() const;
    long long shownNumber() const;
    // The number of the stored row shown for editing; 0 while the window
    // shows a new row, which a save always adds.
    long long loadedId_ = 0;
    // That row as loaded, for the save to compare with what another station
    // stored meanwhile.
    ShownRow row_;
    // The values a save writes, as the window shows them, with the amount given.
    FieldValues windowValues(double amount) const;
    // The fields' names and a stored value's text, as the save's question
    // shows them.
    static QList<FieldCaption> captions();
    std::function<QString(const QString&, const QVariant&)> valueText() const;

    FinanceHub* hub_;
    bool loading_ = false;

    QLineEdit* IDהוצאות = nullptr;
    QComboBox* סוג_הוצאות = nullptr;
    QComboBox* תיאור_הוצאות = nullptr;
    QLineEdit* סכום_הוצאות = nullptr;
    QComboBox* באמצעות_הוצאות = nullptr;
    QLineEdit* אסמכתא_הוצאות = nullptr;
    DateBox* תאריך_תשלום_הוצאות = nullptr;
    DateBox* תאריך_פרעון_הוצאות = nullptr;
    QFrame* Pבנק_הוצאות = nullptr;
    QCheckBox* בנק_הוצאות = nullptr;
    QPushButton* חדש_הוצאות = nullptr;
    QPushButton* שמור_הוצאות = nullptr;
    QPushButton* מחק_הוצאות = nullptr;
    QPushButton* סגור = nullptr;
    QPushButton* שפה = nullptr;
};

// Opens the window as the hub's expenses page does: Form_Load, then the row
// number into the ID box (0 or less: the first free number, a new row), then
// shown modally; returns when it closes.
void ShowFrmHothahotD(FinanceHub* hub, long long id, QWidget* parent);

} // namespace tovel::finance
