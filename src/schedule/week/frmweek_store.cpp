// The weekly events window: loading the week, saving and deleting it, and
// the fixed events, sold roles and honours.
#include "schedule/week/frmweek.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/folderaccess.h"
#include "db/settings.h"
#include "platform/msgbox.h"
#include "platform/typedstate.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/week/weekstore.h"
#include "schedule/week/weektimes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>

namespace tovel::week {

// --- Opening -------------------------------------------------------------------

void FrmWeek::Form_Load() {
    // 1. Centred on the screen.
    adjustSize();
    // The origin of the available area is added because it need not be 0,0, for instance with a
    // taskbar at the top or left. An area 1920 wide and a window 1200 wide give left + 360.
    // Without a primary screen the window stays where it is.
    if (QScreen* s = QApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.left() + (a.width() - width()) / 2, a.top() + (a.height() - height()) / 2);
    }
    // 2.-3. The loading flag; the settings row is read afresh below.
    loading_ = true;
    QSqlDatabase db = DbMain();
    // 4. The calendar's places, in index order.
    {
        // Filling the list must not fire the box's change handler: it would store a passing index
        // before the saved city is read below.
        const QSignalBlocker block(מקום);
        מקום->clear();
        LUH luh;
        // The loop includes this value, so it serves as the last index and not as a count: 3 gives
        // the four entries 0 to 3.
        const int last = static_cast<int>(luh.NCitys());
        for (int i = 0; i <= last; ++i)
            מקום->addItem(QString::fromStdString(luh.City_Name(i)));
        מקום->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker block(שעון);
        שעון->setCurrentIndex(-1);
    }
    // 5. Place and clock from the settings; their handlers store them back.
    const int city = static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("city"))));
    const int clk = static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("clk"))));
    // An index outside the list, such as one stored for a longer list, falls back to the first
    // place. Both boxes stand at -1 here, so choosing an entry is a real change and their handlers
    // run.
    מקום->setCurrentIndex(city >= 0 && city < מקום->count() ? city : 0);
    שעון->setCurrentIndex(clk == 1 ? 1 : 0);
    // 6. Today's year: runs the year change (the sold-roles loader clears
    // the loading flag).
    שנה->setText(ThisShna());
    // 7. Today's portion.
    רשימת_פרשיות->setEditText(ThisPrsha());
    // 8. The role holder list.
    loading_ = true;
    UpDataListID();
    // 9. The stored offsets.
    showOffsets();
    // 10. The week.
    loading_ = false;
    // The flag has to be down before this call, which returns at once while it is up. The fixed
    // events and sold roles loaders raise and lower it themselves.
    עדכן_record();
    LoadKvoeim();
    LoadAliot();
    LoadMecirot();
    // 11. Page 1.
    כרטיסיה_שבת_שבוע->setCurrentIndex(0);
    // 12. The sums choice, shown inverted.
    const QVariant hide = SettingValue(db, QStringLiteral("show_scum_bmcirot"));
    // The setting says whether to hide the sums, so a missing, null or zero value ticks the box
    // and any other number clears it.
    הצג_סכום->setChecked(!(hide.isValid() && !hide.isNull() && ValNoNull(hide) != 0));
    updateSoldRolesEnabled();
}

// Splits each stored offset into a sign button and a magnitude. -12 checks minus and shows 12; 0
// also checks minus and shows 0; a missing or null setting checks minus and leaves the box empty.
// A fraction is cut off, so 7.9 shows as 7.
void FrmWeek::showOffsets() {
    for (Offset& o : offsets_) {
        const QVariant v = SettingValue(DbMain(), o.field);
        const double n = ValNoNull(v);
        (n > 0 ? o.plus : o.minus)->setChecked(true);
        const QString text = (!v.isValid() || v.isNull())
                                 ? QString()
                                 : QString::number(static_cast<long>(std::fabs(n)));
        o.box->setText(text);
        // The accepted text starts out equal to the box, so both describe the stored offset.
        o.accepted = text;
    }
}

// --- The weekly record -------------------------------------------------------------

void FrmWeek::עדכן_record() {
    // Rebuilds the week in two layers: first the boxes are emptied and the calculated times filled
    // in, then the stored row, if there is one, is laid over them. Does nothing while the loading
    // flag is up, so changes of year or portion during a load don't trigger it.
    if (loading_) return;
    hasRecord_ = false;
    // Stays off when no row is found; updateReportButton() is reached further down, once a row has
    // loaded.
    הצג->setEnabled(false);
    עדכן_זמנים();
    ID->clear();
    for (QLineEdit* r : roleBoxes_)
        r->clear();
    const QStringList& fields = RecordFields();
    // The clearing is split by position in RecordFields(): 6 to 13 are emptied before the four
    // calculations and 14 onwards after them. Whatever a calculation writes to the first group
    // survives, and in the second it is wiped. Reordering that list changes which boxes are
    // affected.
    for (int i = 6; i < 14; ++i)
        fieldBox.value(fields[i])->clear();
    עדכן_מנחה();
    עדכן_שחרית();
    עדכן_מנחה_מוצש();
    עדכן_ערבית();
    for (int i = 14; i < fields.size(); ++i)
        fieldBox.value(fields[i])->clear();

    QSqlDatabase db = DbMain();
    // What the boxes would store right after loading (the times that follow
    // the times of the day fill themselves): only a change from it is this
    // user's.
    auto rememberShown = [this] {
        // Reads without messages. If a time box can't be read, the baseline stays as
        // LoadShownWeek() returned it.
        FieldValues v;
        if (boxValues(&v, false)) shown_.shown = v;
    };
    // Id 0 gives the baseline of a week with no row. It is set before the search, so that the
    // early return below leaves a state that saving can use and that מחק_Click() ignores.
    shown_ = LoadShownWeek(db, 0);
    rememberShown();
    const qint64 id = FindWeek(db, שנה->text(), רשימת_פרשיות->currentText());
    if (id <= 0) {
        MarkShown(this);
        return;
    }
    // One read: the boxes show the week as loaded for the save, so that
    // another station's change is never taken for this user's.
    shown_ = LoadShownWeek(db, id);
    // The id was found, but loading it gave no row, as when it is deleted between the two reads.
    // The window then goes back to the state of a new week.
    if (shown_.isNew()) {
        shown_ = LoadShownWeek(db, 0);
        rememberShown();
        MarkShown(this);
        return;
    }
    const FieldValues row = shown_.loaded;
    hasRecord_ = true;
    updateReportButton();
    ID->setText(QString::number(id));
    // A field absent from the row gives an invalid QVariant, which the loop below formats like any
    // other value.
    auto valueOf = [&row](const QString& field) {
        for (const auto& [f, v] : row)
            if (f == field) return v;
        return QVariant();
    };
    // The two recalculations run as soon as their own time is in its box, not after the loop.
    // Fields later in the list then still receive their stored value on top of anything the
    // recalculation filled in.
    for (const QString& f : fields) {
        QLineEdit* box = fieldBox.value(f);
        const QVariant v = valueOf(f);
        box->setText(IsTimeField(f) ? TimeBoxText(v) : VbText(NoNull(v)));
        if (f == QStringLiteral("זמן_מנחה_וקבלת_שבת")) עדכן_מנחה();
        if (f == QStringLiteral("זמן_ערבית_מוצש")) עדכן_ערבית();
    }
    // Taken after the whole loop, because the recalculations may change other boxes than the one
    // just set.
    rememberShown();
    MarkShown(this);
}

// The map is keyed by non-const pointers, so the cast serves the lookup alone and the box is not
// changed. A box without a caption is called by its object name.
QString FrmWeek::boxCaption(const QLineEdit* box) const {
    return captions_.value(const_cast<QLineEdit*>(box), box->objectName());
}

// Collects the boxes in RecordFields() order and stops at the first time that can't be read.
// Values are appended, so the caller passes an empty list; after a false result it holds just the
// fields before the bad one and must not be stored. With tell set, the user is shown the box;
// without it the failure is silent.
bool FrmWeek::boxValues(FieldValues* values, bool tell) {
    for (const QString& f : RecordFields()) {
        QLineEdit* box = fieldBox.value(f);
        QVariant v;
        if (IsTimeField(f)) {
            if (!StoredTime(box->displayText(), &v)) {
                if (!tell) return false;
                QWidget* page = box;
                // Climbs from the box through its containers to the widget that is a tab page.
                // That page has to be brought forward first, as a box on a hidden page can't take
                // the focus. If no parent is a page, the current tab stays.
                while (page && page->parentWidget() && כרטיסיה_שבת_שבוע->indexOf(page) < 0)
                    page = page->parentWidget();
                if (כרטיסיה_שבת_שבוע->indexOf(page) >= 0) כרטיסיה_שבת_שבוע->setCurrentWidget(page);
                MsgBox(QStringLiteral(
                           "השעה בתיבה \"%1\" אינה תקינה: %2\r\nשעות 00 עד 23, דקות 00 עד 59")
                           .arg(boxCaption(box), box->displayText()),
                       vb::vbOKOnly + kMsgStyleDefault, QString(), this);
                box->setFocus(Qt::OtherFocusReason);
                return false;
            }
        } else {
            // An emptied box is stored as null, not as an empty string.
            v = box->text().isEmpty() ? NullValue() : QVariant(box->text());
        }
        values->append({f, v});
    }
    return true;
}

// Checks year, portion and times in that order before anything is written; each failed check puts
// the focus on the box to correct and leaves the row untouched.
void FrmWeek::שמור_Click() {
    if (שנה->value() < 1) {
        MsgBox(QStringLiteral("בחר שנה"), vb::vbOKOnly + kMsgStyleDefault, QString(), this);
        שנה->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString portion = רשימת_פרשיות->currentText();
    if (portion.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("בחר פרשה מתאימה לשנה זו"), vb::vbOKOnly + kMsgStyleDefault,
               QString(), this);
        רשימת_פרשיות->setFocus(Qt::OtherFocusReason);
        return;
    }
    FieldValues values;
    if (!boxValues(&values, true)) return;
    QList<FieldCaption> captions;
    for (const QString& f : RecordFields())
        captions.append({f, boxCaption(fieldBox.value(f)), QString()});
    // Saved against the row as loaded: another station's changes to other
    // boxes stay, a box changed at both is asked about.
    const StoredShownRow r = StoreShownWeek(DbMain(), שנה->text(), portion, shown_, values,
                                            AskOnBox(this, false, captions));
    // Returning before the reload keeps the typed values and the old baseline, so the user can try
    // again.
    if (r.result == StoreResult::Failed) {
        MsgBox(QStringLiteral("השבוע לא נשמר: ") +
                   DataFilesOutcomeText(DbMain(), r.failure.isEmpty() ? r.error : r.failure, 0),
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
        return;
    }
    if (r.asNew)
        MsgBox(StoredAsNewText(r.id, false), vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    // Reloading replaces the baseline with the row as now stored. Without it the next save would
    // compare against the state before this one.
    עדכן_record();
    שנה->setFocus(Qt::OtherFocusReason);
}

void FrmWeek::מחק_Click() {
    // The week the window shows, as it loaded it: its question names the
    // portion and year the window shows.
    if (shown_.isNew()) return;
    // Year and portion are read once, so the question and the deletion name the same week.
    const QString year = שנה->text();
    const QString portion = רשימת_פרשיות->currentText();
    const int answer = MsgBox(
        QStringLiteral("אשר אם ברצונך למחוק רשומה זו !!!\r\nארועי שבת פרשת ") + portion +
            QStringLiteral("\r\nבשנת ") + year,
        vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly, QString(), this);
    // No is the default button, so pressing Enter at the question doesn't delete.
    if (answer == vb::vbNo) return;
    // The delete question can also name the two key fields, which RecordFields() is not relied on
    // to supply.
    QList<FieldCaption> captions{{QStringLiteral("שנה"), QStringLiteral("שנה"), QString()},
                                 {QStringLiteral("פרשה"), QStringLiteral("פרשה"), QString()}};
    for (const QString& f : RecordFields())
        captions.append({f, boxCaption(fieldBox.value(f)), QString()});
    const DeletedShownRow d =
        DeleteShownWeek(DbMain(), year, portion, shown_, AskDeleteOnBox(this, false, captions));
    if (d.result == DeleteResult::Failed) {
        MsgBox(QStringLiteral("הרשומה לא נמחקה: ") + DataFilesOutcomeText(DbMain(), d.error, 0),
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
        return;
    }
    // A row already removed elsewhere is reported but is not a failure: the window still reloads
    // below.
    if (d.result == DeleteResult::Gone)
        MsgBox(DeletedMeanwhileText(shown_.id, false), vb::vbOKOnly + kMsgStyleDefault, QString(),
               this);
    עדכן_record();
}

// --- Fixed events, sold roles, honours -----------------------------------------------

void FrmWeek::LoadKvoeim() {
    // Keeps SaveKvoeim() from storing half-filled slots if setting the texts triggers it.
    loading_ = true;
    fixed_ = LoadShownFixedEvents(DbMain());
    fixedTimesStored_.clear();
    for (int i = 0; i < 9; ++i) {
        const Slot s = SlotOf(fixed_.value(i));
        ארוע_קבוע[i]->setText(VbText(NoNull(s.first)));
        זמן_ארוע_קבוע[i]->setText(TimeBoxText(s.second));
        fixedTimesStored_ << s.second;
    }
    // Until a box gets the focus, the loaded time is what an unreadable entry falls back to.
    fixedTimesAtFocus_ = fixedTimesStored_;
    // The baseline is what the boxes give back, not the raw stored values, so a difference in
    // formatting alone doesn't count as a change by the user.
    SetShownSlots(&fixed_, fixedEntries());
    loading_ = false;
}

// Reads the nine slots and, unlike soldEntries(), has side effects: it updates fixedTimesStored_
// and marks or unmarks the time boxes. With 18:30 held at focus and 25:10 typed, the box turns red
// and the slot still returns 18:30.
QVector<Slot> FrmWeek::fixedEntries() {
    QVector<Slot> entries(9);
    // Makes the indexed writes below valid even if no load has filled the list yet.
    fixedTimesStored_.resize(9);
    for (int i = 0; i < 9; ++i) {
        const QString event = ארוע_קבוע[i]->text();
        entries[i].first = event.isEmpty() ? NullValue() : QVariant(event);
        QVariant time;
        if (StoredTime(זמן_ארוע_קבוע[i]->displayText(), &time)) {
            זמן_ארוע_קבוע[i]->setStyleSheet(QString());
            זמן_ארוע_קבוע[i]->setToolTip(QString());
            fixedTimesStored_[i] = time;
        } else {
            // Out of range: marked, and the slot keeps the time it held
            // when its box got the focus.
            fixedTimesStored_[i] = fixedTimesAtFocus_.value(i);
            זמן_ארוע_קבוע[i]->setStyleSheet(QStringLiteral("color: red"));
            זמן_ארוע_קבוע[i]->setToolTip(
                QStringLiteral("שעה לא תקינה: שעות 00 עד 23, דקות 00 עד 59"));
        }
        entries[i].second = fixedTimesStored_[i].isValid() ? fixedTimesStored_[i] : NullValue();
    }
    return entries;
}

// Rewrites just the boxes whose value differs from the given slots, since setting a text moves the
// cursor and drops the selection. A red box whose held time equals the stored one therefore keeps
// its rejected text.
void FrmWeek::showFixed(const ShownSlots& bySlot) {
    const QVector<Slot> entries = fixedEntries();
    loading_ = true;
    for (int i = 0; i < 9 && i < bySlot.size(); ++i) {
        const Slot s = SlotOf(bySlot[i]);
        if (!SameStoredValue(s.first, entries[i].first))
            ארוע_קבוע[i]->setText(VbText(NoNull(s.first)));
        if (!SameStoredValue(s.second, entries[i].second)) {
            זמן_ארוע_קבוע[i]->setText(TimeBoxText(s.second));
            fixedTimesStored_[i] = s.second;
            fixedTimesAtFocus_.resize(9);
            // The fallback moves along with the box; otherwise a later unreadable entry would
            // bring back the time from before this update.
            fixedTimesAtFocus_[i] = s.second;
        }
    }
    fixed_ = bySlot;
    // Reads the boxes again after the changes, which also clears the red mark from a box that now
    // holds a readable time.
    SetShownSlots(&fixed_, fixedEntries());
    loading_ = false;
}

void FrmWeek::SaveKvoeim() {
    if (loading_) return;
    const StoredSlots r =
        StoreFixedEvents(DbMain(), fixed_, fixedEntries(),
                         AskOnBox(this, false,
                                  {{QStringLiteral("אירוע"), QStringLiteral("אירוע"), QString()},
                                   {QStringLiteral("זמן"), QStringLiteral("שעה"), QString()}}));
    // On failure the boxes and fixed_ stay as they were, so the next save still compares with the
    // last slots loaded.
    if (!r.ok) {
        MsgBox(QStringLiteral("האירועים הקבועים לא נשמרו: ") +
                   DataFilesOutcomeText(DbMain(), r.error, 0),
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
        return;
    }
    // The other station's slots show as it stored them.
    showFixed(r.bySlot);
    if (!r.removed.isEmpty())
        MsgBox(RemovedSlotsText(r.removed), vb::vbOKOnly + kMsgStyleDefault, QString(), this);
}

void FrmWeek::LoadAliot() {
    // All rows are emptied first because the list may be shorter than the grid: three honours fill
    // rows 0 to 2 and leave the other fourteen blank. Entries past the seventeenth are not shown.
    for (int i = 0; i < 17; ++i) {
        עליה[i]->clear();
        שם_עליה[i]->clear();
        סכום[i]->clear();
    }
    sizeAmountBoxes();
    const QVector<Honour> honours = LoadHonours(שנה->text(), רשימת_פרשיות->currentText());
    for (int i = 0; i < honours.size() && i < 17; ++i) {
        עליה[i]->setText(honours[i].honour);
        שם_עליה[i]->setText(honours[i].member);
        סכום[i]->setText(honours[i].amount);
    }
}

void FrmWeek::LoadMecirot() {
    loading_ = true;
    sold_ = LoadShownSoldRoles(DbMain(), שנה->text(), רשימת_פרשיות->currentText());
    for (int i = 0; i < 7; ++i) {
        // A slot past the end of the list reads as a default one.
        const Slot s = SlotOf(sold_.value(i));
        מכירה[i]->setText(VbText(NoNull(s.first)));
        שם_מכירה[i]->setText(VbText(NoNull(s.second)));
    }
    SetShownSlots(&sold_, soldEntries());
    // The flag is lowered outright, not restored to its earlier value. A caller that needs it up
    // afterwards must raise it again, as Form_Load() does after setting the year.
    loading_ = false;
}

QVector<Slot> FrmWeek::soldEntries() const {
    QVector<Slot> entries(7);
    for (int i = 0; i < 7; ++i) {
        const QString role = מכירה[i]->text(), buyer = שם_מכירה[i]->text();
        entries[i] = {role.isEmpty() ? NullValue() : QVariant(role),
                      buyer.isEmpty() ? NullValue() : QVariant(buyer)};
    }
    return entries;
}

void FrmWeek::showSold(const ShownSlots& bySlot) {
    // Taken before any box is rewritten, so each comparison is with what the user had entered.
    const QVector<Slot> entries = soldEntries();
    loading_ = true;
    for (int i = 0; i < 7 && i < bySlot.size(); ++i) {
        const Slot s = SlotOf(bySlot[i]);
        if (!SameStoredValue(s.first, entries[i].first)) מכירה[i]->setText(VbText(NoNull(s.first)));
        if (!SameStoredValue(s.second, entries[i].second))
            שם_מכירה[i]->setText(VbText(NoNull(s.second)));
    }
    sold_ = bySlot;
    SetShownSlots(&sold_, soldEntries());
    loading_ = false;
}

void FrmWeek::SaveMecirot() {
    if (loading_) return;
    const QString portion = רשימת_פרשיות->currentText();
    // Sold roles are stored under year and portion, so without a portion there is nothing to file
    // them under.
    if (portion.trimmed().isEmpty()) return;
    const StoredSlots r =
        StoreSoldRoles(DbMain(), שנה->text(), portion, sold_, soldEntries(),
                       AskOnBox(this, false,
                                {{QStringLiteral("תפקיד"), QStringLiteral("תפקיד"), QString()},
                                 {QStringLiteral("שם_חבר"), QStringLiteral("שם"), QString()}}));
    if (!r.ok) {
        MsgBox(QStringLiteral("רשימת התפקידים לא נשמרה: ") +
                   DataFilesOutcomeText(DbMain(), r.error, 0),
               vb::vbOKOnly + vb::vbCritical + kMsgStyleDefault, QString(), this);
        return;
    }
    // Shows the merged result and makes it the baseline for the next save.
    showSold(r.bySlot);
    if (!r.removed.isEmpty())
        MsgBox(RemovedSlotsText(r.removed), vb::vbOKOnly + kMsgStyleDefault, QString(), this);
}

void FrmWeek::showStoredSlots() {
    // Besides avoiding a refresh in the middle of a load, this matters because both calls below
    // end by lowering the flag, which would end that load's protection early.
    if (loading_) return;
    showFixed(LoadShownFixedEvents(DbMain()));
    showSold(LoadShownSoldRoles(DbMain(), שנה->text(), רשימת_פרשיות->currentText()));
}

void FrmWeek::showSumsClicked(bool checked) {
    // Stored inverted, matching how Form_Load() reads it: ticking the box writes false, meaning
    // the sums are not hidden.
    SetSetting(DbMain(), QStringLiteral("show_scum_bmcirot"), !checked);
}

} // namespace tovel::week
