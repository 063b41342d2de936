// The financial reports page of the finance hub: the choice of one of nine
// finance reports, for the three member reports also the detail, the paid
// filter and the members (a check list under a status and sex filter), and
// the show button that builds the report's data and launches it. Every
// choice is written to the settings row at once and restored at the load.
#pragma once
#include "finance/expensespage.h"

#include <QObject>
#include <QVector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tovel::finance {

// Writes character c at position k (1 to 10) of a ten-character flag text
// of the settings row; the stored text is padded with "0" (or cut) to ten
// characters first, so that every other position keeps its place. `c` may
// hold two characters (positions k and k + 1). False when there is no
// settings row.
bool WriteFlag(const QString& field, int k, const QString& c);

class ReportsView : public QObject {
public:
    ReportsView(QWidget* page, PageHost host);

    // Refills the member check list from the seven filter boxes.
    void UpDatרשימת_מתפללים();
    // Builds TBtmp for the member reports from the page's controls; member
    // is used with the one-member detail only.
    bool עדכן_דוח_חברים_נבחרים(int kind, long long member);

    // The load: the page's choices from the settings row.
    void loadSettings();
    // The showing of the page.
    void tabShown();

    // The handlers, as a click runs them.
    void דוח_Click(int i);
    void פירוט_Click(int d);
    void הצג_Click();

    YearBox* yearBox() const { return year_; }
    YearUpDown* yearUpDown() const { return upDown_; }
    DateBox* fromBox() const { return from_; }
    DateBox* toBox() const { return to_; }
    // Sets the year box to the current Hebrew year through the window's
    // picker (empty until the window gives one).
    std::function<void()> showThisYear;

private:
    void setShowCaption();
    void filterClicked(int position);
    void itemChecked(QListWidgetItem* item);
    int chosenReport() const;
    int chosenDetail() const;
    QString memberTitle(int option) const;

    PageHost host_;
    QWidget* page_;
    QVector<QRadioButton*> reports_;
    QVector<QRadioButton*> details_;
    QPushButton* show_;
    QListWidget* list_;
    QGroupBox* filterFrame_;
    QVector<QCheckBox*> filters_; // זכר, נקבה, חבר, בן_חבר, חבר_זמני, נפטר, אחר
    QPushButton* allMembers_;
    QGroupBox* paidFrame_;
    QCheckBox* paid_;
    QCheckBox* unpaid_;
    QProgressBar* progress_;
    YearBox* year_;
    YearUpDown* upDown_;
    DateBox* from_;
    DateBox* to_;
    bool checkGuard_ = false;
};

} // namespace tovel::finance
