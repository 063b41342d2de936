// The letters window "מכתבים": stored letters by title, a recipient list
// with its filter, and the letters report for the ticked members.
#pragma once
#include "db/membermarks.h"
#include "db/shownrow.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace tovel::reports {
class report;
}

namespace tovel::print {

class Frmdoc : public QDialog {
public:
    explicit Frmdoc(QWidget* parent = nullptr);

    QComboBox* כותרות = nullptr;
    QPlainTextEdit* מכתב = nullptr;
    QPushButton* חדש = nullptr;
    QPushButton* מחק = nullptr;
    QPushButton* שמור = nullptr;
    QListWidget* רשימת_חברים = nullptr;
    QPushButton* כולם = nullptr;
    QCheckBox* זכר = nullptr;
    QCheckBox* נקבה = nullptr;
    QCheckBox* חבר = nullptr;
    QCheckBox* בן_חבר = nullptr;
    QCheckBox* חבר_זמני = nullptr;
    QCheckBox* נפטר = nullptr;
    QCheckBox* אחר = nullptr;
    QPushButton* הצג_דוח = nullptr;
    QPushButton* בטל = nullptr;

    void updateכותרות();
    void update_מכתב();
    void update_חברים();

    void חדש_Click();
    void כותרות_Click();
    // False when the typed title was refused with a message.
    bool כותרות_LostFocus();
    void שמור_Click();
    void מחק_Click();
    void הצג_דוח_Click();

    // The title whose stored text the text box shows ("" for none).
    QString shownTitle() const { return shownTitle_; }

    // How the report window is shown; tests install their own.
    using ReportShower = std::function<void(reports::report& rep)>;
    static void setReportShower(ReportShower shower);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    QString title() const;
    bool isNoTitle(const QString& t) const;
    // Asks to save a changed letter before another text replaces it; false
    // when the save failed.
    void keepChanges();
    bool changed() const;
    // Stores the text shown against the letter as loaded (another station
    // may have changed or deleted it meanwhile); false when nothing was
    // stored, the window then showing the letter as stored.
    bool storeText();
    void showStored(const QString& title);
    // Before "חזור" closes the window over typing the file does not hold:
    // the question, Yes storing it; false when the window is to stay.
    bool typingLeft();
    void lockText();
    void statusClicked(QCheckBox* box);
    void listItemChanged(QListWidgetItem* item);

    QString shownTitle_;
    ShownRow letter_; // the letter shown, as loaded or last stored
    QString shownText_;
    QString refusedTitle_;
    bool filling_ = false;
    // Ticked recipients that a refill of the list no longer found.
    QVector<ChosenMember> goneTicked_;
};

} // namespace tovel::print
