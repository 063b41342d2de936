// The member record window in its two variants: FrmAlfonD, the modal
// dialog, and FrmDetails, the child window of the main window with the
// language switch and the mail button. One class holds the controls and
// handlers; a per-variant table places the controls.
#pragma once
#include "db/membermarks.h"
#include "db/shownrow.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tovel::members {

class MemberWindow : public QDialog {
    Q_OBJECT
public:
    enum class Variant { AlfonD, Details };

    MemberWindow(Variant variant, QWidget* parent = nullptr);
    ~MemberWindow() override;

    Variant variant() const { return variant_; }
    bool isAlfon() const { return variant_ == Variant::AlfonD; }

    // Public operations, as other windows call them.
    void חדש_Click();
    void עדכן_רשימות();
    void UpDaterecord(const QVariant& number);
    void עדכן_מצוה();
    void עדכן_פרשה();
    void עדכן_רעיה();
    void UpDataListID();
    void UpDataתעריף();
    // Offers to save a changed window (modal variant's check); the question's default
    // button as a message box style (Yes when 0). Yes saves, No drops the
    // changes, Cancel goes back to them: false when the window is to stay on
    // its member (Cancel, or a Yes whose save stored nothing).
    bool TstRecord(int defaultButton = 0);
    // True when there is nothing to save for the member of the number.
    bool CompID(const QVariant& number);
    // True when the member was stored.
    bool שמור_Click();
    void מחק_Click();

    // The number of the member the last load showed (0 for a new member).
    long long loadedNumber() const { return loaded_; }
    // The family head the picker's user chose: his number goes into the
    // family-head box, and a save links him only while he is that row.
    void setChosenHead(const ChosenMember& head);
    bool loading() const { return loading_; }
    // True when the window's entries differ from the shown member as the
    // window loaded him (or, for a new member, when names were typed): a
    // change another station stored since is not this user's typing.
    bool isChanged();
    // The values the save would write, field to value, or an error text
    // naming the first entry that cannot be stored.
    QVariantMap collectValues(QString* error, QWidget** badControl = nullptr);
    // The picture the window shows (empty: none).
    QByteArray shownPicture() const { return picture_; }
    void setShownPicture(const QByteArray& bytes);
    static QByteArray placeholderPicture();

    // Services of other windows, installed by the application (and by
    // tests): the calendar date picker (start date "dd/mm/yyyy" -> chosen
    // date or empty), the tariffs window, the mail window for one address,
    // and the picture file chooser.
    using DatePicker = std::function<QString(QWidget* owner, const QString& start)>;
    using TariffWindow = std::function<void(QWidget* owner, bool modal)>;
    using MailWindow = std::function<void(QWidget* owner, const QString& address)>;
    using PictureChooser = std::function<QString(QWidget* owner)>;
    static void setDatePicker(DatePicker picker);
    static void setTariffWindow(TariffWindow window);
    // Rebuilds the saved member's personal events after each save; false
    // (with *error) when they could not be rebuilt.
    using EventsRebuilder = std::function<bool(long long memberId, QString* error)>;
    static void setEventsRebuilder(EventsRebuilder rebuilder);
    static void setMailWindow(MailWindow window);
    static void setPictureChooser(PictureChooser chooser);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void wire();
    // Offers the buttons whose windows are installed: the date buttons with
    // the date picker, the tariff button with the tariffs window.
    void enableServiceButtons();
    template <class T> T* w(const QString& name) const { return findChild<T*>(name); }
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    QLabel* label(const QString& name) const;
    void focusTo(const QString& name);
    bool visibleEnabled(const QString& name) const;

    void setDefaults();
    void loadRow(const QVariantMap& row);
    void selectByText(QComboBox* box, const QString& text);
    // Leaving the shown member: the change question with Cancel, as
    // TstRecord; false when the window is to stay on him.
    bool offerSave();
    // The change question, when `changed`; the answer as TstRecord's.
    bool askToKeep(const QString& question, bool changed, int defaultButton);
    // The number box and the member list show the shown member again, after
    // a move to another one was given up.
    void backToShown();
    void showNewMember();
    QString appTitle() const;
    int msg(const QString& text, int buttons = 0, const QString& title = QString());
    // The fields' names and a stored value's text, as the save's question
    // about another station's changes shows them.
    QList<FieldCaption> fieldCaptions();
    QString storedValueText(const QString& field, const QVariant& value);

    // Handlers.
    void onEnter(QWidget* field);
    void onFocusIn(QWidget* field, Qt::FocusReason reason);
    void onFocusOut(QWidget* field, Qt::FocusReason reason);
    void onPage(bool up);
    void onIdEntered(bool moveFocus);
    void onSex();
    void onMarried();
    void onStatus();
    void onObligations();
    void onMemberSelection();
    void onTariffButton();
    void onTariffLeave();
    void onPicker(const QString& box);
    void onChoosePicture();
    void onClearPicture();
    void onMail();
    void onLanguage();

    bool formatCheck(QLineEdit* box);
    void dateEnter(QLineEdit* box);
    void setMarriedFromDate();
    // What leaving the wedding box sets: the spouse area and the married box.
    void weddingLeft();
    void showObligationRows(bool shown, bool clear);
    void lockParents();
    // The picker, then the copy of the chosen head's family fields.
    void chooseFamilyHead();
    // Copies the family fields of the head in the family-head box; false
    // when nothing was copied.
    bool copyFamilyHead();
    bool showsNoTariff() const;

    Variant variant_;
    bool loading_ = false;
    bool closing_ = false;
    bool subClosing_ = false;
    long long loaded_ = 0;
    QString rememberedBirth_;
    // The birth date the shown portion belongs to, and the wedding date the
    // married box was last set from: the basis the store derives from.
    QString portionBirth_;
    QString weddingShown_;
    QByteArray picture_;
    // The member as loaded, and his picture then, for the save to compare
    // with what another station stored meanwhile.
    ShownRow shownRow_;
    QByteArray loadedPicture_;
    // The family head chosen in the picker since the member was loaded.
    std::optional<ChosenMember> chosenHead_;
    // True while the family boxes hold what a head gave them (the stored
    // head's, or one copied since the load); the boxes as they stood before
    // the last copy, to show again when that head is refused.
    bool headCopied_ = false;
    QHash<QString, QString> beforeHead_;
    // Says that the head chosen is gone (and, `saving`, that the member was
    // not saved), and empties the family-head box.
    void headGone(const ChosenMember& head, const QString& now, bool saving);
    // Raw stored values of the choice lists when they matched no entry, so
    // a save keeps them unless the user chooses another entry.
    QVariantMap unmatched_;
};

// The two variants by their window names.
class FrmAlfonD : public MemberWindow {
    Q_OBJECT
public:
    explicit FrmAlfonD(QWidget* parent = nullptr) : MemberWindow(Variant::AlfonD, parent) {}
};

class FrmDetails : public MemberWindow {
    Q_OBJECT
public:
    explicit FrmDetails(QWidget* parent = nullptr) : MemberWindow(Variant::Details, parent) {}
};

} // namespace tovel::members
