// The member record window: its services, the switches, dates, member list,
// paging, picture, mail and language controls, and the key and focus events.
#include "members/memberwindow.h"
#include "members/memberwindow_parts.h"

#include "common/combofind.h"
#include "common/datecheck.h"
#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/nophoto.h"
#include "members/frmfather.h"
#include "members/memberfields.h"
#include "members/memberlayout.h"
#include "members/memberstore.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/filedialog.h"
#include "platform/fittext.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace tovel::members {

namespace memberwin {

// A function-local static is built on its first call and lives until the program ends, so the
// setter and the code that calls the rebuilder share one slot, and it can be filled before any
// window exists.
MemberWindow::EventsRebuilder& eventsRebuilder() {
    static MemberWindow::EventsRebuilder r;
    return r;
}

// Ties each date box to its Hebrew label, its calendar button and its refusal message. The vector
// is built once and never altered afterwards, so the pointers that dateInfo hands out stay valid.
const QVector<DateBoxInfo>& dateBoxes() {
    static const QVector<DateBoxInfo> v = [] {
        QVector<DateBoxInfo> d{
            {"תאריך_לידה", "עברי_לידה", "עדכן_תאריך_לידה", "הכנס 'תאריך לידה' חוקי"},
            {"תאריך_נישואין", "עברי_נישואים", "עדכן_תאריך_נישואין", "הכנס 'תאריך נישואין' חוקי"},
            {"לידה_לועזי_רעיה", "לידה_עברי_רעיה", "עדכן_לידה_רעיה", "הכנס 'תאריך לידת רעיה' חוקי"},
            {"תאריך_פטירה_אב", "עברי_אב", "עדכן_תאריך_פטירת_אב", "הכנס 'תאריך פטירה אב' חוקי"},
            {"תאריך_פטירה_אם", "עברי_אם", "עדכן_תאריך_פטירת_אם", "הכנס 'תאריך פטירה אם' חוקי"}};
        // The three obligation rows add תאריך_חיוב_לועזי(0) to תאריך_חיוב_לועזי(2) with their
        // labels and buttons, which makes eight entries in all. The names must match the object
        // names in the form letter for letter, since widgets are found by them.
        for (int i = 0; i < 3; ++i) {
            const QString idx = QStringLiteral("(%1)").arg(i);
            d.push_back({"תאריך_חיוב_לועזי" + idx, "תאריך_חיוב_עברי" + idx, "עדכן_תאריך_חיוב" + idx,
                         "הכנס 'תאריך חיוב' חוקי"});
        }
        return d;
    }();
    return v;
}
// Accepts the name of the box or of its calendar button, and gives null for every other widget.
// Callers that need the box itself must therefore also test for a QLineEdit, as onEnter and
// onFocusOut do.
const DateBoxInfo* dateInfo(const QString& box) {
    for (const auto& d : dateBoxes())
        if (d.box == box || d.picker == box) return &d;
    return nullptr;
}

} // namespace memberwin

using namespace memberwin;

namespace {

// One slot for the whole program, like the three below, and not one for each window: installing a
// service changes what all open windows do. An empty slot means that the service is absent, and it
// is tested before it is called.
MemberWindow::DatePicker& datePicker() {
    static MemberWindow::DatePicker p;
    return p;
}
MemberWindow::TariffWindow& tariffWindow() {
    static MemberWindow::TariffWindow t;
    return t;
}
MemberWindow::MailWindow& mailWindow() {
    static MemberWindow::MailWindow m;
    return m;
}
MemberWindow::PictureChooser& pictureChooser() {
    static MemberWindow::PictureChooser c;
    return c;
}

// Text boxes that select their text and switch the keyboard on focus.
const QStringList kFocusRule{"משפחה",
                             "פרטי",
                             "פרטי1",
                             "zhot",
                             "רעיה",
                             "רעיה1",
                             "שם_אב_רעיה",
                             "שם_אב_רעיה1",
                             "שם_אם_רעיה",
                             "שם_אם_רעיה1",
                             "שם_אב",
                             "שם_אב1",
                             "שם_אם",
                             "שם_אם1",
                             "שם_חיוב_ראשון(0)",
                             "שם_חיוב_ראשון(1)",
                             "שם_חיוב_ראשון(2)",
                             "שם_חיוב_שני(0)",
                             "שם_חיוב_שני(1)",
                             "שם_חיוב_שני(2)",
                             "כתובת",
                             "עיר",
                             "טלפון",
                             "סלולרי",
                             "work_woman",
                             "tl_work_woman",
                             "tl_selolar_woman",
                             "zip_cod",
                             "address_work",
                             "tel_work",
                             "ID"};

} // namespace

// ---------------------------------------------------------------- services

void MemberWindow::setDatePicker(DatePicker picker) {
    // The slot is filled before the windows are visited because enableServiceButtons reads it to
    // decide the button state; an empty picker turns the buttons off again.
    datePicker() = std::move(picker);
    // Windows already open offer their date buttons from now on (or no more).
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<MemberWindow*>(w)) m->enableServiceButtons();
}

// Sets the button states from what the slots hold at this moment, so it has to run again whenever
// the picker or the tariff window is replaced. A button that the current layout lacks is passed
// over.
void MemberWindow::enableServiceButtons() {
    // A date button opens the calendar to choose a date: without one installed
    // it would do nothing, so it is offered only with it.
    const bool offered = static_cast<bool>(datePicker());
    for (const auto& d : dateBoxes())
        if (auto* b = w<QPushButton>(d.picker)) b->setEnabled(offered);
    // Likewise the tariff button, which opens the tariffs window.
    const QString tariffButton = isAlfon() ? "עדכן_תעריף" : "עדכן_תעריף(2)";
    if (auto* b = w<QPushButton>(tariffButton)) b->setEnabled(static_cast<bool>(tariffWindow()));
}
void MemberWindow::setEventsRebuilder(EventsRebuilder rebuilder) {
    eventsRebuilder() = std::move(rebuilder);
}

void MemberWindow::setTariffWindow(TariffWindow window) {
    tariffWindow() = std::move(window);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<MemberWindow*>(w)) m->enableServiceButtons();
}
void MemberWindow::setMailWindow(MailWindow window) {
    // No open window is refreshed here: onMail looks at the slot on each call, so a later
    // installation takes effect at once.
    mailWindow() = std::move(window);
}
void MemberWindow::setPictureChooser(PictureChooser chooser) {
    pictureChooser() = std::move(chooser);
}

QByteArray MemberWindow::placeholderPicture() {
    return NoPhotoPicture();
}

// ---------------------------------------------------------------- switches

void MemberWindow::onSex() {
    // Changes made while loading_ is set must not act as the user's own: עדכן_מצוה below may show
    // a message, move the focus and clear the birth date.
    if (loading_) return;
    const bool male = check("מין")->isChecked();
    // The roles of a man follow the sex at once, for a new member too.
    check("חזן")->setVisible(male);
    check("דבר_תורה")->setVisible(male);
    // Outside the alfon layout this box needs both conditions. With the status at kSon, ticking
    // מין shows it and unticking hides it; with another status it stays hidden either way.
    if (!isAlfon()) check("קבוע")->setVisible(combo("סטטוס")->currentText() == kSon && male);
    // The mitzvah date depends on the sex as well as on the birth date, so the caption, the date
    // and the portion box are worked out again.
    עדכן_מצוה();
}

void MemberWindow::onMarried() {
    if (loading_) return;
    auto* married = check("נשוי");
    // The tick may not go while a wedding date stands. It is put back before the message appears,
    // and should that change call this method again, the tick is on by then and the test fails, so
    // there is no loop.
    if (!married->isChecked() && edit("תאריך_נישואין")->displayText() != kEmptyDate) {
        married->setChecked(true);
        msg(QStringLiteral("מחק תאריך נישואים לפני שינוי סטטוס של נשוי !!!"));
        if (!isAlfon()) focusTo("תאריך_נישואין");
        return;
    }
    // Runs before the focus moves, because it shows or hides the wife's boxes and visibleEnabled
    // below must see the new state.
    עדכן_רעיה();
    if (isAlfon()) {
        const QString next = married->isChecked() ? "רעיה" : "שם_אב";
        if (visibleEnabled(next)) focusTo(next);
    }
}

// A son's parents are filled in by copyFamilyHead, so their four name boxes refuse typing.
// Read-only stops the user but not setText, so the copy still works.
void MemberWindow::lockParents() {
    const bool son = combo("סטטוס")->currentText() == kSon;
    for (const char* n : {"שם_אב", "שם_אב1", "שם_אם", "שם_אם1"})
        edit(QString::fromUtf8(n))->setReadOnly(son);
}

void MemberWindow::onStatus() {
    if (loading_) return;
    lockParents();
    auto* head = edit("קוד_של_אבא");
    if (combo("סטטוס")->currentText() != kSon) {
        // Zero is the mark for no family head, the same value that chooseFamilyHead tests for.
        head->setText(QStringLiteral("0"));
        return;
    }
    chooseFamilyHead();
}

void MemberWindow::chooseFamilyHead() {
    auto* head = edit("קוד_של_אבא");
    Frmfather picker(this);
    // The result of exec is not used: the choice is read back from קוד_של_אבא, which setChosenHead
    // writes. Zero there means nobody was chosen, and nothing is copied.
    picker.exec();
    if (LeadingNumber(head->text()) == 0) return;
    if (copyFamilyHead()) focusTo("zhot");
}

void MemberWindow::setChosenHead(const ChosenMember& head) {
    // Keeps the head as he was when chosen, for the StillChosen check in copyFamilyHead. That
    // check applies while this id and the number in the box agree, so the two are set together.
    chosenHead_ = head;
    edit("קוד_של_אבא")->setText(QString::number(head.id));
}

// Drops a head who is no longer as he was chosen, then asks for another. With saving set, the
// message also says that the member was not saved, and the boxes he filled are put back; without
// it they are left as they are.
void MemberWindow::headGone(const ChosenMember& head, const QString& now, bool saving) {
    const bool english = GetLang(-1) == 1;
    const QString again = english ? QStringLiteral("Choose the family head again.")
                                  : QStringLiteral("בחר את ראש המשפחה שוב.");
    const QString notSaved = english ? QStringLiteral("The member was not saved. ")
                                     : QStringLiteral("הרשומה לא נשמרה. ");
    msg(ChosenGoneText(head, now, english) + kCrLf + (saving ? notSaved : QString()) + again);
    // head may refer to the object inside chosenHead_, as it does when copyFamilyHead calls. The
    // message must be built before this reset, and head must not be read after it.
    chosenHead_.reset();
    edit("קוד_של_אבא")->setText(QStringLiteral("0"));
    if (saving) {
        // Nothing of the refused head stays in the form: the boxes he filled
        // show again what they held before he was chosen.
        for (auto it = beforeHead_.cbegin(); it != beforeHead_.cend(); ++it)
            edit(it.key())->setText(it.value());
        // With the map empty and headCopied_ false, the next copy again takes what stands in the
        // boxes for the member's own values.
        beforeHead_.clear();
        headCopied_ = false;
    }
    // The picker again, as the message says; its return leaves no head.
    if (combo("סטטוס")->currentText() == kSon) chooseFamilyHead();
}

// Fills the parents, address, city and telephone from the chosen head's record. Returns true once
// the boxes are filled, and false when the head was refused or his record could not be read; in
// both those cases this call has copied nothing.
bool MemberWindow::copyFamilyHead() {
    auto* head = edit("קוד_של_אבא");
    // The head as the picker showed him, or nothing is copied from another.
    if (chosenHead_ && chosenHead_->id == LeadingNumber(head->text())) {
        // The head is refused when StillChosen returns true and sets still to false. If the call
        // itself returns false, the copy goes on.
        bool still = false;
        QString now;
        if (StillChosen(DbMain(), *chosenHead_, &still, &now) && !still) {
            // This opens the picker again while the status is kSon, and a new choice there runs
            // its own copy and moves the focus. The false that follows keeps the outer
            // chooseFamilyHead from moving it a second time.
            headGone(*chosenHead_, now, false);
            return false;
        }
    }
    QVariantMap row;
    if (!ReadMember(LeadingNumber(head->text()), &row)) return false;
    head->setText(row.value("ID").toString());
    const char* map[][2] = {{"privt", "שם_אב"},    {"privt1", "שם_אב1"}, {"woman", "שם_אם"},
                            {"woman1", "שם_אם1"},  {"address", "כתובת"}, {"city", "עיר"},
                            {"telephone", "טלפון"}};
    // What the boxes held before: the member's own values, or nothing where
    // an earlier head filled them.
    beforeHead_.clear();
    // This pass must be complete before the next loop overwrites the boxes. If the member's own
    // city is A and a first head brings B, A is kept; if a second head then brings C, an empty
    // text is kept, because B was never the member's.
    for (auto& m : map) {
        const QString box = QString::fromUtf8(m[1]);
        beforeHead_.insert(box, headCopied_ ? QString() : edit(box)->text());
    }
    // The new head replaces all that an earlier head gave: a field he has
    // none of leaves the box empty, never the earlier head's value. Without
    // an earlier head the member's own value stays there.
    for (auto& m : map) {
        const QVariant v = row.value(QString::fromUtf8(m[0]));
        auto* box = edit(QString::fromUtf8(m[1]));
        // A null field counts as one he has none of. An empty but non-null text is written like
        // any other value, and so empties the box even for a first head.
        if (!v.isNull())
            box->setText(v.toString());
        else if (headCopied_)
            box->clear();
    }
    // From here on the boxes count as filled by a head, which changes both what the next copy
    // keeps and what it clears.
    headCopied_ = true;
    return true;
}

// Shows or hides the three rows as a whole and, when clear is set, empties them. Every name put
// together here must exist in the current layout, since the widgets found are used directly.
void MemberWindow::showObligationRows(bool shown, bool clear) {
    for (int i = 0; i < 3; ++i) {
        const QString idx = QStringLiteral("(%1)").arg(i);
        const QStringList parts{"מספר_חיוב",       "תיאור_חיוב",      "תווית_משפחה_חיוב",
                                "שם_חיוב_ראשון",   "תווית_פרטי_חיוב", "שם_חיוב_שני",
                                "תווית_תאריך_חיוב"};
        for (const QString& p : parts)
            findChild<QWidget*>(p + idx)->setVisible(shown);
        // The alfon layout keeps these parts of a row in one container, so that container is
        // switched; the other layout switches the date box, its button and its Hebrew label one by
        // one.
        if (isAlfon())
            findChild<QWidget*>("Recחיוב" + idx)->setVisible(shown);
        else
            for (const QString& p :
                 {QStringLiteral("תאריך_חיוב_לועזי"), QStringLiteral("עדכן_תאריך_חיוב"),
                  QStringLiteral("תאריך_חיוב_עברי")})
                findChild<QWidget*>(p + idx)->setVisible(shown);
        // Hiding a widget leaves its contents in place, so the values have to be cleared
        // separately. Index -1 leaves the obligation combo with no row chosen.
        if (clear) {
            edit("שם_חיוב_ראשון" + idx)->clear();
            edit("שם_חיוב_שני" + idx)->clear();
            edit("תאריך_חיוב_לועזי" + idx)->clear();
            label("תאריך_חיוב_עברי" + idx)->clear();
            combo("תיאור_חיוב" + idx)->setCurrentIndex(-1);
        }
    }
    // These two labels show exactly when the rows do not, and outside the alfon layout the tick
    // box does the same, so ticking it makes it give way to the rows.
    label("תווית_המקום_ינחם(0)")->setVisible(!shown);
    label("תווית_המקום_ינחם(1)")->setVisible(!shown);
    if (!isAlfon()) check("חיוב_נוסף")->setVisible(!shown);
}

void MemberWindow::onObligations() {
    const bool ticked = check("חיוב_נוסף")->isChecked();
    // Ticked gives (true, false): the rows appear with what they hold. Unticked gives (false,
    // true): the rows are hidden and anything typed in them is discarded.
    showObligationRows(ticked, !ticked);
}

// ---------------------------------------------------------------- dates

bool MemberWindow::formatCheck(QLineEdit* box) {
    // An untouched box passes, and so does any text that IsDateText accepts. Anything else is
    // reported, cleared and given the focus again. Whether the day exists in the calendar is a
    // separate question, which dateEnter asks.
    const QString t = box->displayText();
    if (t == kEmptyDate || IsDateText(t)) return true;
    msg(DateCheckMessage(t, GetLang(-1) == 1));
    box->clear();
    box->setFocus();
    return false;
}

// Settles a date after Enter or after a choice in the calendar: it checks the form, checks the
// day, fills the Hebrew label and moves to the next field. The birth and wedding dates leave early
// and do not reach the HebDat check further down.
void MemberWindow::dateEnter(QLineEdit* box) {
    if (!formatCheck(box)) return;
    const DateBoxInfo* info = dateInfo(box->objectName());
    // A text in date form that names no calendar day is cleared without a message. The label and
    // the tests below read the box again, so they work with the emptied box.
    if (box->displayText() != kEmptyDate && !IsCalendarDate(box->displayText())) box->clear();
    label(info->hebrew)->setText(HebDayMon(QVariant(box->displayText())));
    const QString name = box->objectName();
    if (name == "תאריך_לידה") {
        // עדכן_מצוה hides the portion box for a girl. The focus then stays where it is.
        if (visibleEnabled("פרשת_בר_מצווה")) focusTo("פרשת_בר_מצווה");
        return;
    }
    if (name == "תאריך_נישואין") {
        // Needs all three: the status is kSon, מין is unticked and a date is present. The message
        // asks to save this card with the wedding date and to open a new card for the groom.
        if (combo("סטטוס")->currentText() == kSon && !check("מין")->isChecked() &&
            box->displayText() != kEmptyDate)
            msg(QStringLiteral("מזל טוב לרגל נישואי הבת ") + kCrLf +
                QStringLiteral("נא לשמור את הכרטיס עם תאריך הנישואים,") + kCrLf +
                QStringLiteral(
                    "ופתח לחתן המבורך כרטיס חדש בסטטוס 'אחר' והזן נתונים של של רעיתו !!!"));
        if (isAlfon())
            focusTo("תעריף");
        else {
            // The visibility is set first because the choice of the next field depends on it: קבוע
            // when it is shown and enabled, otherwise שם_אב.
            check("קבוע")->setVisible(combo("סטטוס")->currentText() == kSon &&
                                      check("מין")->isChecked());
            focusTo(visibleEnabled("קבוע") ? "קבוע" : "שם_אב");
        }
        return;
    }
    // Reached by the wife's birth date, the parents' dates and the obligation dates. An empty
    // HebDat result means that the date has no Hebrew form to show, so the box and its label are
    // emptied together.
    if (box->displayText() != kEmptyDate && HebDat(QVariant(box->displayText())).isEmpty()) {
        msg(info->message);
        box->setFocus();
        box->clear();
        label(info->hebrew)->clear();
        return;
    }
    if (name == "לידה_לועזי_רעיה")
        focusTo(isAlfon() ? "work_woman" : "שם_אב_רעיה");
    else if (name == "תאריך_פטירה_אב")
        focusTo("שם_אם");
    else if (name == "תאריך_פטירה_אם") {
        if (visibleEnabled("חיוב_נוסף")) focusTo("חיוב_נוסף");
    } else {
        // Takes the single digit after the bracket: תאריך_חיוב_לועזי(1) gives 1, so the next field
        // is תיאור_חיוב(2). After row 2, or when the next row cannot take the focus, the address
        // box follows.
        const int i = name.mid(name.indexOf('(') + 1, 1).toInt();
        const QString next = QStringLiteral("תיאור_חיוב(%1)").arg(i + 1);
        focusTo(i < 2 && visibleEnabled(next) ? next : QStringLiteral("כתובת"));
    }
}

void MemberWindow::setMarriedFromDate() {
    auto* married = check("נשוי");
    const bool has = edit("תאריך_נישואין")->displayText() != kEmptyDate;
    // Acts on a difference alone. The tick is removed here just when the date is empty, so the
    // refusal in onMarried, which needs a date, does not come up.
    if (married->isChecked() != has) {
        married->setChecked(has);
        onMarried();
    }
}

void MemberWindow::weddingLeft() {
    // This comes first because it clears a wedding date with no Hebrew form. The married tick and
    // weddingShown_ are then taken from the text that is left.
    עדכן_רעיה();
    setMarriedFromDate();
    weddingShown_ = edit("תאריך_נישואין")->displayText();
}

void MemberWindow::onPicker(const QString& boxName) {
    auto* box = edit(boxName);
    // The focus may never have been in the birth box, so the old date is noted here too. עדכן_מצוה
    // compares against it to decide whether the portion must be worked out again.
    if (boxName == "תאריך_לידה") rememberedBirth_ = box->displayText();
    if (!datePicker()) return;
    const QString shown = box->displayText();
    // The calendar opens on the date in the box, or on today when the box is empty or unreadable.
    const QString start = IsDateText(shown) ? shown : FrmtDat(QVariant(QStringLiteral("היום")));
    const QString answer = datePicker()(this, start);
    // An empty answer means that nothing was chosen, and the box keeps its date.
    if (answer.isEmpty()) return;
    box->setText(boxName == "תאריך_לידה" ? FrmtDat(QVariant(answer)) : answer);
    // The text is set by code while the focus may be elsewhere, so the work normally done on
    // leaving the box is done here. It comes before dateEnter, which moves the focus on and relies
    // on the portion box being shown or hidden already.
    if (boxName == "תאריך_לידה") עדכן_מצוה();
    if (boxName == "תאריך_נישואין") weddingLeft();
    dateEnter(box);
}

// Works out everything that follows from the birth date and the sex: the caption, the portion box,
// the mitzvah date and, when the birth date has changed, the portion itself. The alfon caption is
// Hebrew whatever the language.
void MemberWindow::עדכן_מצוה() {
    const bool male = check("מין")->isChecked();
    QString caption;
    if (isAlfon())
        caption = male ? QStringLiteral("תאריך בר-מצווה:") : QStringLiteral("תאריך בת-מצווה:");
    else if (GetLang(-1) == 0)
        caption = male ? QStringLiteral("תאריך בר-מצווה") : QStringLiteral("תאריך בת-מצווה");
    else
        caption =
            male ? QStringLiteral("Bar-Mitzvah's Date") : QStringLiteral("Bat-Mitzvah's Date");
    label("תווית_בר_בת")->setText(caption);
    combo("פרשת_בר_מצווה")->setVisible(male);
    label("תווית_פרשת_בר_מצווה")->setVisible(male);
    auto* birth = edit("תאריך_לידה");
    auto* line = edit("תאריך_בר_מצווה");
    line->setText(MitzvaDay(QVariant(birth->displayText()), male));
    // An empty result covers both an empty box and a date that cannot be used. The message comes
    // for the second case alone; the box ends up empty in both.
    if (line->text().isEmpty()) {
        if (birth->displayText() != kEmptyDate) {
            msg(QStringLiteral("הכנס 'תאריך לידה' חוקי"));
            birth->setFocus();
        }
        birth->clear();
    }
    // Tabbing through an unchanged birth date leaves the portion alone, so one typed by hand
    // survives. A changed date, or one cleared just above, brings a new portion or an empty one.
    if (birth->displayText() != rememberedBirth_) עדכן_פרשה();
}

void MemberWindow::עדכן_פרשה() {
    auto* portion = combo("פרשת_בר_מצווה");
    // The box is editable, so the chosen row and the text are both reset; a portion left over from
    // another date must not remain.
    portion->setCurrentIndex(-1);
    portion->setEditText(QString());
    auto* birth = edit("תאריך_לידה");
    const QString t = birth->displayText();
    // Notes which birth date the portion belongs to. It is set before the early return so that an
    // empty date is recorded as well.
    portionBirth_ = t;
    if (t == kEmptyDate || t.isEmpty()) return;
    QString p;
    // The text is tested first, so BarMitzvahPortion is called with nothing but texts that
    // IsDateText accepts.
    if (!IsDateText(t) || !BarMitzvahPortion(t, &p)) {
        msg(QStringLiteral("הכנס 'תאריך לידה' חוקי"));
        birth->setFocus();
        birth->clear();
        // The box has just been cleared, so the note is brought into line with it; otherwise it
        // would still name the refused date.
        portionBirth_ = birth->displayText();
        return;
    }
    portion->setEditText(p);
}

// Shows the wife's part for a married member and the two תווית_כל_מי labels for an unmarried one,
// then checks the wedding date. It may clear that date, so callers should read the box after this
// call and not before.
void MemberWindow::עדכן_רעיה() {
    const bool married = check("נשוי")->isChecked();
    if (isAlfon())
        findChild<QWidget*>("recנשוי")->setVisible(married);
    else {
        for (const char* n : {"רעיה", "רעיה1", "שם_אב_רעיה", "שם_אב_רעיה1", "שם_אם_רעיה",
                              "שם_אם_רעיה1", "לידה_לועזי_רעיה", "לידה_עברי_רעיה", "עדכן_לידה_רעיה"})
            findChild<QWidget*>(QString::fromUtf8(n))->setVisible(married);
        for (int i = 0; i < 7; ++i)
            findChild<QWidget*>(QStringLiteral("תווית_רעיה(%1)").arg(i))->setVisible(married);
    }
    label("תווית_כל_מי(0)")->setVisible(!married);
    label("תווית_כל_מי(1)")->setVisible(!married);
    auto* wedding = edit("תאריך_נישואין");
    // The Hebrew label doubles as the test: if it comes out empty, the wedding date is unusable or
    // missing, and a message is shown just for a text that was really typed.
    label("עברי_נישואים")->setText(HebDat(QVariant(wedding->displayText())));
    if (label("עברי_נישואים")->text().isEmpty()) {
        if (wedding->displayText() != kEmptyDate) {
            msg(QStringLiteral("הכנס 'תאריך נישואין' חוקי"));
            wedding->setFocus();
        }
        wedding->clear();
    }
}

// ---------------------------------------------------------------- member combo, tariffs

void MemberWindow::onMemberSelection() {
    if (!isAlfon() && loading_) return;
    auto* box = combo("רשימת_חברים");
    // Enter calls this method directly and not through a signal, so the block has to be asked for
    // explicitly. It marks a combo that is being set by code, as in backToShown.
    if (box->signalsBlocked()) return;
    const QString text = box->currentText();
    // The first item that LikePrefix accepts wins, so for a text that fits several members the
    // upper one is opened. An empty text skips the search and goes to חדש_Click like a text
    // without a match.
    int found = -1;
    if (!text.isEmpty())
        for (int i = 0; i < box->count() && found < 0; ++i)
            if (LikePrefix(box->itemText(i), text)) found = i;
    if (found < 0) {
        חדש_Click();
        return;
    }
    const long long id = box->itemData(found).toLongLong();
    // The alfon layout asks TstRecord before it leaves the shown member. On a refusal the combo
    // already shows the other name, so the number and the combo are set back to the member still
    // on screen.
    if (isAlfon() && !TstRecord()) {
        backToShown();
        return;
    }
    UpDaterecord(id);
    box->setFocus();
    if (box->lineEdit()) {
        // With the selection removed and the cursor at the end, further typing adds to the name
        // and does not replace it.
        box->lineEdit()->deselect();
        box->lineEdit()->setCursorPosition(box->currentText().size());
    }
}

void MemberWindow::onTariffButton() {
    if (!tariffWindow()) return;
    if (isAlfon()) {
        tariffWindow()(this, true);
        // Runs after the tariffs window has returned, so that it works from what was changed
        // there.
        UpDataתעריף();
    } else
        tariffWindow()(this, false);
}

void MemberWindow::onTariffLeave() {
    auto* box = combo("תעריף");
    // Turns a typed text into a real choice when it equals an item exactly, capitals included. Any
    // other text leaves the index as it was.
    const int i = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) box->setCurrentIndex(i);
}

// ---------------------------------------------------------------- number box and paging

void MemberWindow::backToShown() {
    auto* id = edit("ID");
    id->setText(loaded_ > 0 ? QString::number(loaded_) : QString());
    auto* box = combo("רשימת_חברים");
    // Without this, setting the index would send out the combo's change signal as if the user had
    // picked a member. The block ends when the method returns.
    const QSignalBlocker quiet(box);
    const int i = loaded_ > 0 ? box->findData(loaded_) : -1;
    box->setCurrentIndex(i);
    if (i < 0 && box->lineEdit()) box->lineEdit()->clear();
}

// Enter passes true, to move on to the next field; leaving the box passes false, because the focus
// is already on its way to the place the user chose.
void MemberWindow::onIdEntered(bool moveFocus) {
    auto* id = edit("ID");
    const QString t = id->text().trimmed();
    if (!IsNumberText(t)) {
        msg(QStringLiteral("מספר חבר חייב להיות מספר שלם"));
        id->setText(loaded_ > 0 ? QString::number(loaded_) : QString());
        return;
    }
    // An empty box and the number of the shown member change nothing, and a number missing from
    // the list opens no record. A match is set without blocking signals, unlike in backToShown, so
    // that the combo reports the change.
    if (!t.isEmpty() && t.toLongLong() != loaded_) {
        auto* box = combo("רשימת_חברים");
        const int i = box->findData(t.toLongLong());
        if (i >= 0) box->setCurrentIndex(i);
    }
    if (moveFocus && isAlfon()) focusTo("משפחה");
}

// Page Up goes to the higher number and Page Down to the lower one. If the last id is 40, Page Up
// at 39 gives 40 and at 40 does nothing; Page Down at 1 gives 0 and at 0 does nothing, since
// target stays -1.
void MemberWindow::onPage(bool up) {
    const long long n = LeadingNumber(edit("ID")->text());
    long long target = -1;
    if (up && n < LastMemberId()) target = n + 1;
    if (!up && n > 0) target = n - 1;
    if (target < 0) return;
    if (isAlfon()) {
        // Asked before the record is changed: a refusal leaves the number, the fields and the
        // focus untouched. The other layout goes straight to the new record.
        if (!TstRecord()) return;
        UpDaterecord(target);
        focusTo("משפחה");
    } else
        UpDaterecord(target);
}

// ---------------------------------------------------------------- pictures, mail, language

void MemberWindow::onChoosePicture() {
    QString file;
    // An installed chooser takes the place of the file dialog. What either returns passes the same
    // checks below, and a cancelled choice ends quietly.
    if (pictureChooser())
        file = pictureChooser()(this);
    else
        file = OpenFileName(this, QStringLiteral("בחר קובץ תמונה"),
                            QStringLiteral("Pictures (*.bmp *.ico *.jpg *.gif)"));
    if (file.isEmpty() || !QFile::exists(file)) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    // The file is decoded just to see that it is an image. The bytes passed on are those of the
    // file itself, so nothing is lost by encoding it again.
    if (QImage::fromData(bytes).isNull()) {
        msg(QStringLiteral("הקובץ אינו תמונה"));
        return;
    }
    setShownPicture(bytes);
}

void MemberWindow::onClearPicture() {
    setShownPicture({});
}

void MemberWindow::onMail() {
    const QString address = edit("דואר_אלקטרוני")->text();
    // Spaces alone count as no address, but the trimming is for this test only: the mail window
    // receives the text as it stands in the box.
    if (address.trimmed().isEmpty() || !mailWindow()) return;
    mailWindow()(this, address);
}

void MemberWindow::onLanguage() {
    auto* box = check("שפה");
    if (!SwitchWindowLang(this, box, loading_)) return;
    const bool english = box->isChecked();
    // Comes after the switch, so that the lists are refreshed under the new language.
    עדכן_רשימות();
    // The mitzvah caption follows the language.
    const bool male = check("מין")->isChecked();
    // Sets the caption alone and does not call עדכן_מצוה, which could also show a message, clear
    // the birth date or replace the portion.
    label("תווית_בר_בת")
        ->setText(english ? (male ? "Bar-Mitzvah's Date" : "Bat-Mitzvah's Date")
                          : (male ? "תאריך בר-מצווה" : "תאריך בת-מצווה"));
}

// ---------------------------------------------------------------- events

void MemberWindow::onEnter(QWidget* field) {
    // Enter walks the fields in a fixed order: date boxes go through dateEnter, fields that need a
    // decision have their own branch, and the rest are looked up by name. A field found nowhere
    // keeps the focus.
    const QString n = field->objectName();
    const bool a = isAlfon();
    if (dateInfo(n) && qobject_cast<QLineEdit*>(field)) {
        dateEnter(static_cast<QLineEdit*>(field));
        return;
    }
    auto go = [this](const QString& next) { focusTo(next); };
    auto goIf = [this](const QString& next) {
        if (visibleEnabled(next)) focusTo(next);
    };
    // Steps shared by both layouts, from the current field to the next. The table of the layout is
    // looked at first, so a name present in both would follow the layout's own step.
    static const QHash<QString, QString> common{{"משפחה", "פרטי"},
                                                {"פרטי", "פרטי1"},
                                                {"פרטי1", "סוג"},
                                                {"סוג", "מין"},
                                                {"מין", "סטטוס"},
                                                {"סטטוס", "zhot"},
                                                {"zhot", "תאריך_לידה"},
                                                {"פרשת_בר_מצווה", "תאריך_נישואין"},
                                                {"חזן", "דבר_תורה"},
                                                {"רעיה", "רעיה1"},
                                                {"רעיה1", "לידה_לועזי_רעיה"},
                                                {"שם_אב_רעיה", "שם_אב_רעיה1"},
                                                {"שם_אב_רעיה1", "שם_אם_רעיה"},
                                                {"שם_אם_רעיה", "שם_אם_רעיה1"},
                                                {"שם_אם_רעיה1", "שם_אב"},
                                                {"שם_אב", "שם_אב1"},
                                                {"שם_אב1", "תאריך_פטירה_אב"},
                                                {"שם_אם", "שם_אם1"},
                                                {"שם_אם1", "תאריך_פטירה_אם"},
                                                {"כתובת", "עיר"},
                                                {"טלפון", "סלולרי"},
                                                {"הערה", "שמור"}};
    // Steps of the alfon layout. It has fields between those of the other one: from עיר the focus
    // goes to zip_cod and then to טלפון, where the details table goes to טלפון directly.
    static const QHash<QString, QString> alfon{{"עדכן_תעריף", "קבוע"},
                                               {"קבוע", "חזן"},
                                               {"דבר_תורה", "נשוי"},
                                               {"work_woman", "tl_work_woman"},
                                               {"tl_work_woman", "tl_selolar_woman"},
                                               {"tl_selolar_woman", "שם_אב_רעיה"},
                                               {"עיר", "zip_cod"},
                                               {"zip_cod", "טלפון"},
                                               {"סלולרי", "address_work"},
                                               {"address_work", "tel_work"},
                                               {"tel_work", "דואר_אלקטרוני"},
                                               {"דואר_אלקטרוני", "הערה"}};
    static const QHash<QString, QString> details{
        {"קבוע", "נשוי"}, {"דבר_תורה", "הערה"},        {"נשוי", "תעריף"},
        {"עיר", "טלפון"}, {"סלולרי", "דואר_אלקטרוני"}, {"דואר_אלקטרוני", "חזן"}};

    if (n == "רשימת_חברים") {
        // onMemberSelection can put the focus back on the combo, so the move to משפחה has to come
        // after it.
        onMemberSelection();
        go("משפחה");
    } else if (n == "ID") {
        onIdEntered(true);
    } else if (n == "חיוב_נוסף") {
        go(visibleEnabled("תיאור_חיוב(0)") ? "תיאור_חיוב(0)" : "כתובת");
    } else if (n == "תעריף") {
        // Must come before the test of currentIndex: a tariff typed in full becomes a choice here,
        // and without one the alfon layout goes to the tariff button.
        onTariffLeave();
        if (a)
            go(combo("תעריף")->currentIndex() < 0 ? "עדכן_תעריף" : "קבוע");
        else
            go(visibleEnabled("רעיה") ? "רעיה" : "שם_אב");
    } else if (a && n == "נשוי") {
        if (check("נשוי")->isChecked())
            go("רעיה");
        else
            goIf("שם_אב");
    } else if (n.startsWith(QStringLiteral("תיאור_חיוב("))) {
        // The row number travels with the name: תיאור_חיוב(1) leads to שם_חיוב_ראשון(1), then
        // שם_חיוב_שני(1), then תאריך_חיוב_לועזי(1), from where dateEnter goes on to row 2.
        go("שם_חיוב_ראשון" + n.mid(n.indexOf('(')));
    } else if (n.startsWith(QStringLiteral("שם_חיוב_ראשון("))) {
        go("שם_חיוב_שני" + n.mid(n.indexOf('(')));
    } else if (n.startsWith(QStringLiteral("שם_חיוב_שני("))) {
        go("תאריך_חיוב_לועזי" + n.mid(n.indexOf('(')));
    } else if ((a ? alfon : details).contains(n)) {
        go((a ? alfon : details).value(n));
    } else if (common.contains(n)) {
        go(common.value(n));
    }
}

void MemberWindow::onFocusIn(QWidget* field, Qt::FocusReason reason) {
    const QString n = field->objectName();
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        if (n == "תאריך_לידה") rememberedBirth_ = e->displayText();
        // The selection waits for the event loop because a mouse press sets the cursor after the
        // focus arrives and would undo it. By then the focus may have moved on, hence the test
        // inside; the box as context cancels the call if it is destroyed.
        if (dateInfo(n) || kFocusRule.contains(n))
            QTimer::singleShot(0, e, [e] {
                if (e->hasFocus()) e->selectAll();
            });
        // Date boxes read digits: they leave the keyboard alone.
        if (kFocusRule.contains(n)) SetKeyboard();
        return;
    }
    if (n == "רשימת_חברים") SetKeyboard();
    if (n == "פרשת_בר_מצווה") {
        SetKeyboard();
        // The focus comes back here when the list closes, or when the window
        // is active again: the list stays closed then, or a press elsewhere
        // would only close it for it to open again. Tab passes through the
        // field order and never opens a list.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            return;
        auto* cb = static_cast<QComboBox*>(field);
        QTimer::singleShot(0, cb, [cb] {
            if (cb->hasFocus() && cb->isVisible()) cb->showPopup();
        });
    }
}

void MemberWindow::onFocusOut(QWidget* field, Qt::FocusReason reason) {
    const QString n = field->objectName();
    // Focus changes while a record is loading must not start checks, which could show messages or
    // clear boxes.
    if (loading_) return;
    if (n == "ID") {
        // A number refused is put back; the press that left the box acts
        // once the message is answered.
        AskOnLeave(field, reason, [this] {
            // False, so that the focus stays where the user went and is not pulled to משפחה.
            onIdEntered(false);
            return true;
        });
        return;
    }
    if (n == "תעריף") {
        onTariffLeave();
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(field);
    if (!e || !dateInfo(n)) return;
    // A refused date says so and takes the focus back into its box; the press
    // that was leaving the box is then dropped, so the next press acts.
    AskOnLeave(e, reason, [this, e, &n] {
        // The form is checked first, so the follow-up work never starts from a text that was just
        // refused and cleared.
        if (!formatCheck(e)) return false;
        if (n == "תאריך_לידה") עדכן_מצוה();
        if (n == "תאריך_נישואין") weddingLeft();
        // The two calls above can refuse the date as well and set the focus back into this box.
        // Finding the focus here is how that refusal shows, and it then counts as not having left.
        return e->window()->focusWidget() != e;
    });
}

// Sees the keys and focus changes of the watched widgets first. Returning true ends the event
// here; false lets the widget handle it as usual.
bool MemberWindow::eventFilter(QObject* watched, QEvent* event) {
    QWidget* field = qobject_cast<QWidget*>(watched);
    if (!field) return false;
    auto* portion = combo("פרשת_בר_מצווה");
    if (portion && watched == portion->view() && event->type() == QEvent::KeyPress) {
        // Tab in the open portion list closes it and moves on, as from the box.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // The list is closed before the key is passed on. A fresh event goes to the combo, so
            // that Tab moves the focus from the box as it would with the list closed.
            portion->hidePopup();
            QKeyEvent tab(QEvent::KeyPress, k->key(), k->modifiers());
            QApplication::sendEvent(portion, &tab);
            return true;
        }
        // A portion typed or pasted as the list opens goes into the box's
        // text, the list still open; the list's own keys (arrows, Enter,
        // Escape) stay the list's.
        const bool editing = k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut) ||
                             k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo) ||
                             k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
                             k->key() == Qt::Key_Left || k->key() == Qt::Key_Right;
        // A key with printable text counts as typing, with Shift allowed. Ctrl and Alt
        // combinations are left to the list, except the editing shortcuts tested above.
        const bool typed = !k->text().isEmpty() && k->text().front().isPrint() &&
                           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!editing && !typed) return false;
        // The line edit gets the key, and the true that follows keeps the list from using the same
        // key for its own search.
        QApplication::sendEvent(portion->lineEdit(), k);
        return true;
    }
    // An editable combo's own line edit speaks for the combo.
    if (field->objectName().isEmpty() || field->objectName().startsWith(QStringLiteral("qt_")))
        if (auto* cb = qobject_cast<QComboBox*>(field->parentWidget())) field = cb;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Caught before the field sees it, so that paging works from every watched widget, combos
        // included, where the key would otherwise move through the items.
        if (k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) {
            onPage(k->key() == Qt::Key_PageUp);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter presses a button, save the one whose Enter moves on in the
            // field order.
            if (qobject_cast<QPushButton*>(field) &&
                !(isAlfon() && field->objectName() == QStringLiteral("עדכן_תעריף")))
                return false;
            onEnter(field);
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        // For an event from a combo's inner line edit, field is now the combo and differs from
        // watched. It is skipped, so that one arrival is not handled twice.
        if (watched == field) onFocusIn(field, static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::FocusOut: {
        auto* fe = static_cast<QFocusEvent*>(event);
        // An opening popup or a switch to another window is not leaving the field, so no date is
        // checked then. As with FocusIn, a combo counts through its own event and not through that
        // of its line edit.
        if (fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason &&
            (watched == field || !qobject_cast<QComboBox*>(field)))
            onFocusOut(field, fe->reason());
        return false;
    }
    default:
        return false;
    }
}

void MemberWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // QDialog answers Escape with reject, so the key is taken here and sent through close,
        // which brings it to closeEvent and its offer to save.
        close();
        return;
    }
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        onPage(event->key() == Qt::Key_PageUp);
        return;
    }
    // Swallowed because QDialog would press its default button on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void MemberWindow::showEvent(QShowEvent* event) {
    // A window shown again after being closed must offer to save once more at its next closing.
    closing_ = false;
    QDialog::showEvent(event);
    // Waits until the show event is finished, so that this focus is the one that remains.
    QTimer::singleShot(0, this, [this] { focusTo("משפחה"); });
}

void MemberWindow::closeEvent(QCloseEvent* event) {
    // Every way of closing offers to keep the shown member's changes.
    if (!closing_) {
        // Set before the question is asked, so that a second close arriving while it is open does
        // not ask again. It goes back to false when the user chooses to stay, and the next attempt
        // asks anew.
        closing_ = true;
        if (!offerSave()) {
            // Back to the typing: the window stays, in front.
            closing_ = false;
            event->ignore();
            // The close may have come while the window was minimized inside the main window; it is
            // restored so that the user sees the record that was kept.
            auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
            if (sub && sub->isMinimized()) sub->showNormal();
            activateWindow();
            return;
        }
    }
    QDialog::closeEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The surrounding MDI frame has to go too. Closing it can close this window again, so
    // subClosing_ stops a second round, while closing_ is still set and prevents another question.
    // The call is deferred until this event has finished.
    if (sub && !subClosing_) {
        subClosing_ = true;
        QTimer::singleShot(0, sub, [sub] { sub->close(); });
    }
}

} // namespace tovel::members
