// The money line window: enters a new line of the money ledger TBteromot (a
// pledge or a payment of a donation, membership fee or income for one
// member), or shows and edits a stored one; saves it and issues its receipt.
//
// The finance hub opens it modally: it sets prmter (0: a new line for the
// hub's current member; otherwise the hub's current line), runs Form_Load and
// shows it. The window keeps working after a save: "חדש" starts the next line
// as a copy of the one shown.
//
// Controls carry their names as object names (ID, מתפלל, סכום, ...), so that
// tests and the language layout find them.
#pragma once
#include "finance/moneyline.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel::finance {

class DateBox;
class FinanceHub;

class FrmTrumotD : public QDialog {
public:
    explicit FrmTrumotD(FinanceHub* hub, QWidget* parent = nullptr);
    ~FrmTrumotD() override;

    // 0 opens a new line; any other value the hub's current line.
    short prmter = 0;

    void Form_Load();
    // Fills every list.
    void עדכן_רשימות();
    // Refills both member lists (nothing chosen afterwards).
    void UpDataמתפלל();
    void מעדכן_רשימת_פרשות();
    void מעדכן_רשימת_עליות();
    // Shows the line whose number stands in ID; does nothing while loading.
    void הצג_רשומה();
    // "חדש": a new number; the rest of the line stays as a copy.
    void NewRec_Click();
    // The save button.
    void שמור_תרומת_מתפלל_Click();
    // The user's click on the receipt box.
    void הופק_תרומות_Click(bool checked);
    // Resolves the name typed into the addressee box (save button focus-in).
    void אתר_על_שם();

    bool isLoading() const { return loading_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    template <class T> T* add(QWidget* parent, const char* name, int x, int y, int w, int h);
    QLabel* label(QWidget* parent, const char* name, const char* hebrew, const char* english, int x,
                  int y, int w, int h);

    void enterPressed(QWidget* from);
    void focusTo(QWidget* w);
    // The reason from the honour and the portion: it replaces only an empty
    // reason or the one composed last, never a typed one.
    void composeReason();
    // Shows in the honour and portion lists what a stored reason was
    // composed of, or nothing for a reason of no portion.
    void showReasonParts(const QString& reason);
    // False when the user keeps a new kind out of the list: the box is
    // emptied and holds the focus again.
    bool addHonourKind();
    void renameHonourKind();
    void onLanguage();
    void updatePanels();
    void updateAmountLabel();
    void amountEnter();
    void followCheckCaptions();
    // Refills the member lists keeping what each box has chosen (a member
    // deleted meanwhile becomes unchosen).
    void refillMembersKeeping();
    // Says why the receipt of the line was not issued, as the line is
    // stored now, and shows it so.
    void receiptRefused(long long line);
    void chooseMember(QComboBox* box, long long id);
    long long chosenMember(QComboBox* box) const;
    // The line as the window shows it, with the amount given.
    MoneyLineEntry windowEntry(double amount) const;
    // A stored value's text, as the save's question shows it.
    std::function<QString(const QString&, const QVariant&)> lineValueText() const;
    long long shownNumber() const;
    bool english() const;
    int say(const QString& text, int buttons = 0);
    void refreshHub();

    FinanceHub* hub_;
    bool loading_ = false;
    bool leaving_ = false; // a focus-out handler is showing its question
    long long hubMember_ = 0;
    long long hubLine_ = 0;
    // The number of the stored line the window shows for editing; 0 while
    // it shows a new line, which a save always adds.
    long long loadedLine_ = 0;
    // The line as loaded, for the save to compare with what another station
    // stored meanwhile.
    ShownRow lineRow_;
    // The amount as the display showed it, and the stored value behind it:
    // an untouched box saves the stored value exactly.
    QString shownAmount_;
    double storedAmount_ = 0;
    // The reason as last composed, or as stored when it was composed so.
    QString composedReason_;
    bool showingParts_ = false;
    // What the window shows is the line as stored: the close box and Escape
    // ask about typing from here on (KeepLeaveCheck).
    void markShown();
    static QStringList notTyping();

    QLabel* IDL = nullptr;
    QLineEdit* ID = nullptr;
    QComboBox* מתפלל = nullptr;
    QLabel* סכוםL = nullptr;
    QLineEdit* סכום = nullptr;
    QComboBox* רשימת_פרשיות = nullptr;
    QComboBox* רשימת_עליות = nullptr;
    QPushButton* ערוך_כיבוד_עליה = nullptr;
    QLineEdit* סיבה_תרומות = nullptr;
    QComboBox* פעולה = nullptr;
    QComboBox* Typ = nullptr;
    QFrame* bkסיבה = nullptr;
    DateBox* תאריך_התחייבות = nullptr;
    QFrame* bkפעולה = nullptr;
    QComboBox* אמצעי_תשלום = nullptr;
    QLineEdit* אסמכתא_תרומות = nullptr;
    DateBox* תאריך_תשלום = nullptr;
    QPushButton* Sתאריך_תשלום = nullptr;
    DateBox* תאריך_פרעון = nullptr;
    QPushButton* Sתאריך_פרעון = nullptr;
    QPushButton* הופק_תרומות = nullptr;
    QComboBox* על_שם = nullptr;
    QLineEdit* מספר_קבלה_תרומות = nullptr;
    QPushButton* בנק_תרומות = nullptr;
    QPushButton* NewRec = nullptr;
    QPushButton* שמור_תרומת_מתפלל = nullptr;
    QPushButton* סיים = nullptr;
    QPushButton* שפה = nullptr;
};

// Opens the window as the hub does: sets prmter, loads it and shows it
// modally; returns when it closes.
void ShowFrmTrumotD(FinanceHub* hub, short prmter, QWidget* parent = nullptr);

// Opens the receipts queued for print (הדפס) in the report window, key
// "דוח_קבלות", title "קבלה", from page 1: only page 1 for the receipt of one
// line, every page of the report for wholeQueue. Returns when it closes.
void ShowReceiptReport(QWidget* parent, bool wholeQueue = false);

} // namespace tovel::finance
