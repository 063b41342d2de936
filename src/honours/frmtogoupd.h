// The honour entry window "עליות לתורה קליטה ועריכה": one Torah honour,
// new or stored — member, year, portion, kind, note — and the sum pledged for
// it, which becomes an unpaid donation in the money ledger dated on the
// portion's Sabbath and linked from the honour. New honour kinds are added by
// typing a new name; added kinds can be renamed.
//
// Opened by the honours list, which it refreshes after each save and whose
// delete it uses.
#pragma once
#include "db/shownrow.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel {
class YearBox;
class YearUpDown;
} // namespace tovel

namespace tovel::honours {

class FrmToGoUp;

class FrmToGoUpD : public QDialog {
    Q_OBJECT
public:
    FrmToGoUpD(FrmToGoUp* list, QWidget* parent = nullptr);
    ~FrmToGoUpD() override;

    // The honour number the window edits (the label ID). A new honour's
    // number is only shown: the window loads no stored row for it, even
    // when another station has saved one under that number meanwhile.
    void setHonourId(long long id, bool newHonour = false);
    long long honourId() const;

    // Fills the member and kind lists and loads the honour of ID.
    void Form_Load();
    // Shows the honour of ID, or empty fields for a new one.
    void UpDateRec();
    // Shows `honour`, a row as loaded or as stored (a new row: the fields
    // as UpDateRec empties them), with its pledge line as stored now, and
    // keeps both as loaded for the next save.
    void showHonour(const ShownRow& honour);
    void מעדכן_רשימת_מתפללים();
    void מעדכן_רשימת_פרשות();
    void מעדכן_רשימת_עליות();
    // The item data of the first entry whose text is the box's text; an
    // invalid value when none is.
    static QVariant get_item(const QComboBox* box);

    // Saves the honour (and its pledge); true when the honour was written.
    bool שמור_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void defaultNote();
    // Leaving the kind box: a new kind is added after a question; false when
    // the user keeps it out (the box is emptied and takes the focus again).
    bool kindLeft();
    void ערוך_כיבוד_עליה_Click();
    // The list of kinds read again, the chosen kind kept.
    void kindsAsStored();
    void הכנס_מתנה_Click();
    void NewRec_Click();
    void מחק_Click();
    bool refuse(const QString& text, QWidget* focus);
    // The pledge line's bank flag as loaded.
    bool pledgeBank() const;

    FrmToGoUp* list_;
    bool fresh_ = true; // no stored honour behind the window
    // What the window shows is the honour as stored: the close box and
    // Escape ask about typing from here on (KeepLeaveCheck).
    void markShown();
    // The honour as loaded, for the save to compare with what another
    // station stored meanwhile.
    ShownRow row_;
    // The honour's pledge line as loaded, for the same.
    ShownRow pledge_;
    bool newHonour_ = false; // the number in ID is a new honour's
    bool loading_ = false;
    // The note as kind and portion last composed it: only that note, or an
    // empty one, follows them; a note typed or stored otherwise stays.
    QString composedNote_;
    bool askingKind_ = false;
    QLabel* ID = nullptr;
    QLabel* תאריך_פרשה = nullptr;
    QComboBox* רשימת_חברים = nullptr;
    YearBox* שנה = nullptr;
    YearUpDown* mp_shna = nullptr;
    QComboBox* רשימת_פרשיות = nullptr;
    QComboBox* רשימת_עליות = nullptr;
    QPushButton* ערוך_כיבוד_עליה = nullptr;
    QLineEdit* הערה = nullptr;
    QLineEdit* תרומה = nullptr;
    QPushButton* הכנס_מתנה = nullptr;
    // Beside the sum: whose line the pledge is, when it is another member's.
    QLabel* שורת_חבר_אחר = nullptr;
    QPushButton* NewRec = nullptr;
};

} // namespace tovel::honours
