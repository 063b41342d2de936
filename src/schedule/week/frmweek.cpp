// The weekly events window: what its controls do.
#include "schedule/week/frmweek.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "common/yearbox.h"
#include "db/fieldlength.h"
#include "db/settings.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/typedstate.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/week/weekstore.h"
#include "schedule/week/weektimes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tovel::week {

namespace {

// The keys that edit a text beyond typing: paste, cut, copy, select all,
// undo and redo.
bool IsEditingKey(const QKeyEvent* key) {
    for (QKeySequence::StandardKey k :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::SelectAll,
          QKeySequence::Undo, QKeySequence::Redo})
        if (key->matches(k)) return true;
    return false;
}

constexpr int kMaxOffset = 1439; // minutes in a day, less one

// "HH:MM" + minutes, within the day.
QString plusMinutes(const QString& hhmm, long minutes) {
    const long base =
        static_cast<long>(Val(hhmm.left(2))) * 60 + static_cast<long>(Val(hhmm.mid(3, 2)));
    long t = (base + minutes) % 1440;
    if (t < 0) t += 1440;
    return QStringLiteral("%1:%2")
        .arg(t / 60, 2, 10, QLatin1Char('0'))
        .arg(t % 60, 2, 10, QLatin1Char('0'));
}

bool isTime(const QString& text) {
    return text.size() == 5 && text.at(2) == QLatin1Char(':') && text.at(0).isDigit() &&
           text.at(1).isDigit() && text.at(3).isDigit() && text.at(4).isDigit();
}

QPointer<FrmWeek>& openWindow() {
    static QPointer<FrmWeek> w;
    return w;
}

const QString kSalesKey = QStringLiteral("דוח_מכירות");
const QString kNoticeKey = QStringLiteral("דוח_אירועי_השבוע");

} // namespace

// --- Enter order and focus ---------------------------------------------------

QWidget* FrmWeek::nextAfter(QWidget* from) {
    const auto it = enterOrder_.constFind(from);
    return it == enterOrder_.constEnd() ? nullptr : (*it)();
}

void FrmWeek::moveFocusOn(QWidget* from) {
    QWidget* next = nextAfter(from);
    // A target that is disabled or sits on a hidden page is skipped: the
    // focus stays.
    if (next && next->isEnabled() && next->isVisible()) next->setFocus(Qt::OtherFocusReason);
}

bool FrmWeek::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    // The member list's keys: while its drop-down is open they go to the
    // drop-down's view, else to the list (and from it to its line edit).
    const bool dropped = watched == רשימת_חברים->view();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
        (dropped || w == רשימת_חברים || w == רשימת_חברים->lineEdit())) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress) {
            if (roleListKey(key, dropped)) return true;
        } else if (dropped && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               IsEditingKey(key))) {
            // Enter in the open list takes what the list shows (below), not
            // the entry the pointer happens to highlight; the editing keys
            // (paste, cut, ...) reach the list's text.
            key->accept();
            return true;
        }
    }
    if (type == QEvent::MouseButtonPress && רשימת_חברים->view()->window() == watched &&
        replayPressOutsideList(static_cast<QMouseEvent*>(event)))
        return true;
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (w == רשימת_פרשיות->lineEdit() || w == רשימת_פרשיות) {
                if (כרטיסיה_שבת_שבוע->currentIndex() == 0)
                    fieldBox.value(QStringLiteral("קורא_בתורה"))->setFocus(Qt::OtherFocusReason);
                else if (כרטיסיה_שבת_שבוע->currentIndex() == 2)
                    ארוע_קבוע[0]->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // Enter ends the typing of an offset: it is checked and stored.
            for (Offset& o : offsets_)
                if (w == o.box) writeOffset(o);
            if (enterOrder_.contains(w)) {
                moveFocusOn(w);
                return true;
            }
        }
    } else if (type == QEvent::FocusOut) {
        // So does leaving its box; a message box or another window taking
        // the focus for a while is not leaving it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (Offset& o : offsets_)
                if (w == o.box)
                    // A refused value has its message and the last offset back;
                    // the press that left the box still acts.
                    AskOnLeave(w, reason, [this, &o] {
                        writeOffset(o);
                        return true;
                    });
    } else if (type == QEvent::MouseButtonRelease && w && w == dropOnRelease_) {
        // The press that focused a role box has ended: its list drops down
        // now, so that the release does not close it again.
        dropOnRelease_ = nullptr;
        if (servedRoleBox() == w && רשימת_חברים->hasFocus()) רשימת_חברים->showPopup();
    } else if (type == QEvent::FocusIn) {
        if (dropped) {
            // After the view's own focus handling.
            QTimer::singleShot(0, this, [this] { matchRoleHighlight(); });
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            for (int i = 0; i < 9; ++i)
                if (e == זמן_ארוע_קבוע[i] && i < fixedTimesStored_.size()) {
                    fixedTimesAtFocus_.resize(9);
                    fixedTimesAtFocus_[i] = fixedTimesStored_[i];
                }
            if (roleBoxes_.contains(e)) {
                roleFocused(e, static_cast<QFocusEvent*>(event)->reason());
                // The box has handed the focus on to the list: its own focus
                // handling would leave a caret blinking in it.
                return true;
            } else if (selectOnFocus_.contains(e)) {
                // After the box's own focus handling, which may move the caret.
                QPointer<QLineEdit> guard(e);
                QTimer::singleShot(0, e, [guard] {
                    if (guard && guard->hasFocus()) guard->selectAll();
                });
                e->selectAll();
            } else if (w == רשימת_פרשיות->lineEdit()) {
                QTimer::singleShot(0, e, [e] { e->selectAll(); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Week choice -----------------------------------------------------------------

void FrmWeek::מעדכן_רשימת_פרשות() {
    const QSignalBlocker block(רשימת_פרשיות);
    רשימת_פרשיות->clear();
    LUH luh;
    luh.פרשיות_השנה(static_cast<double>(שנה->fullYear()));
    for (const std::string& name : luh.פרשות_השנה())
        רשימת_פרשיות->addItem(QString::fromStdString(name));
    רשימת_פרשיות->setCurrentIndex(-1);
    רשימת_פרשיות->clearEditText();
    updateSoldRolesEnabled();
}

void FrmWeek::yearChanged() {
    מעדכן_רשימת_פרשות();
    loadWeekParts();
}

void FrmWeek::portionChosen() {
    loadWeekParts();
}

void FrmWeek::loadWeekParts() {
    עדכן_record();
    LoadAliot();
    LoadMecirot();
}

void FrmWeek::השבוע_Click() {
    שנה->setText(ThisShna());
    רשימת_פרשיות->setEditText(ThisPrsha());
    loadWeekParts();
}

void FrmWeek::placeClicked(int index) {
    if (index < 0) return;
    SetSetting(DbMain(), QStringLiteral("city"), index);
    עדכן_זמנים();
}

void FrmWeek::clockClicked(int index) {
    if (index < 0) return;
    SetSetting(DbMain(), QStringLiteral("clk"), index);
    עדכן_זמנים();
}

void FrmWeek::tabClicked(int) {
    // QTabWidget shows exactly the selected page.
    updateReportButton();
}

void FrmWeek::updateReportButton() {
    bool on = hasRecord_;
    // The honours-sold list is launched from the sales page only while its
    // report is installed.
    if (כרטיסיה_שבת_שבוע->currentIndex() == 3 && !reports::FindReport(kSalesKey)) on = false;
    הצג->setEnabled(on);
}

void FrmWeek::updateSoldRolesEnabled() {
    // Sold roles belong to a week: with no portion there is none to file
    // them under.
    const bool on = !רשימת_פרשיות->currentText().trimmed().isEmpty();
    for (int i = 0; i < 7; ++i) {
        מכירה[i]->setEnabled(on);
        שם_מכירה[i]->setEnabled(on);
    }
}

// --- Times table ---------------------------------------------------------------

void FrmWeek::עדכן_זמנים() {
    if (loading_) return;
    const QString portion = רשימת_פרשיות->currentText();
    if (portion.isEmpty()) return;
    const WeekTimes w = WeekOfPortion(שנה->text(), portion, StoredPlaceClock(DbMain()));
    for (int i = 0; i < 7; ++i) {
        const DayTimes& r = w.rows[static_cast<std::size_t>(i)];
        זריחה[i]->setText(r.sunrise);
        שקיעה[i]->setText(r.sunset);
        מנחה_ג[i]->setText(r.minchaG);
        נוסף[i]->setText(r.last);
        חודש[i]->setText(r.month);
        יום[i]->setText(r.day);
    }
    כותרת_זמנים->setTitle(w.caption());
}

// --- Offsets ---------------------------------------------------------------------

FrmWeek::Offset& FrmWeek::offset(const QString& field) {
    for (Offset& o : offsets_)
        if (o.field == field) return o;
    return offsets_[0];
}

void FrmWeek::writeOffset(Offset& o) {
    if (loading_) return;
    QVariant value = NullValue();
    const QString text = o.box->text();
    if (!text.isEmpty()) {
        const double minutes = std::trunc(std::fabs(Val(text)));
        if (minutes > kMaxOffset) {
            // Beyond a day: refused, the last offset stays, stored and shown.
            loading_ = true;
            o.box->setText(o.accepted);
            loading_ = false;
            MsgBox(QStringLiteral("ההפרש צריך להיות בין 0 ל-%1 דקות").arg(kMaxOffset),
                   vb::vbOKOnly + kMsgStyleDefault, QString(), this);
            return;
        }
        value = o.plus->isChecked() ? minutes : -minutes;
    }
    o.accepted = text;
    SetSetting(DbMain(), o.field, value);
    runOffset(o);
}

void FrmWeek::runOffset(const Offset& o) {
    QLineEdit* target = fieldBox.value(o.timeField);
    const long minutes = static_cast<long>(ValNoNull(SettingValue(DbMain(), o.field)));
    const QString reference = o.reference[o.row]->text();
    // The stored offset decides, not a number still being typed.
    if (o.accepted.isEmpty() || !isTime(reference)) {
        // No offset (or no times table yet): the time is typed by hand.
        target->setEnabled(true);
        return;
    }
    target->setText(plusMinutes(reference, minutes));
    target->setEnabled(false);
}

void FrmWeek::עדכן_מנחה() {
    runOffset(offset(QStringLiteral("הפרש_מנחה")));
}
void FrmWeek::עדכן_שחרית() {
    runOffset(offset(QStringLiteral("הפרש_שחרית")));
}
void FrmWeek::עדכן_מנחה_מוצש() {
    runOffset(offset(QStringLiteral("הפרש_מנחה_מוצש")));
}
void FrmWeek::עדכן_ערבית() {
    runOffset(offset(QStringLiteral("הפרש_ערבית")));
}

// --- Role holder list ---------------------------------------------------------------

void FrmWeek::UpDataListID() {
    רשימת_חברים->clear();
    const QStringList names = RoleHolderNames(DbMain());
    for (const QString& n : names)
        רשימת_חברים->addItem(n);
}

QStringList FrmWeek::recordTyping() const {
    // A role typed into the list stands for the box it serves.
    const QLineEdit* served = servedRoleBox();
    QStringList out;
    for (const QString& f : RecordFields()) {
        const QLineEdit* box = fieldBox.value(f);
        out << f + u'=' + (box == served ? רשימת_חברים->currentText() : box->displayText());
    }
    return out;
}

QLineEdit* FrmWeek::servedRoleBox() const {
    const QString tag = רשימת_חברים->property("Tag").toString();
    for (QLineEdit* r : roleBoxes_)
        if (r->objectName() == tag) return r;
    return nullptr;
}

void FrmWeek::roleFocused(QLineEdit* box, Qt::FocusReason reason) {
    // The list leaves the box it served for this one: that box keeps what
    // the list shows.
    if (QLineEdit* was = servedRoleBox()) was->setText(רשימת_חברים->currentText());
    box->selectAll();
    רשימת_חברים->setGeometry(box->geometry().left(), box->geometry().top(), box->width(),
                             רשימת_חברים->sizeHint().height());
    רשימת_חברים->show();
    רשימת_חברים->raise();
    רשימת_חברים->setProperty("Tag", box->objectName());
    KeepFieldLength(רשימת_חברים->lineEdit(), QStringLiteral("TBeroeihashboa"), box->objectName(),
                    [] { return false; });
    // The member the box names is the one highlighted in the drop-down.
    רשימת_חברים->setCurrentIndex(רשימת_חברים->findText(box->text()));
    רשימת_חברים->setEditText(box->text());
    רשימת_חברים->setFocus(Qt::OtherFocusReason);
    רשימת_חברים->lineEdit()->selectAll();
    // The list opens its drop-down when it takes the focus; when a mouse
    // press gave it, once the button is up.
    dropOnRelease_ = nullptr;
    if (reason == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton)
        dropOnRelease_ = box;
    else
        רשימת_חברים->showPopup();
}

// A key for the member list; true when it is handled here. `dropped` says
// that it came to the open drop-down.
bool FrmWeek::roleListKey(QKeyEvent* key, bool dropped) {
    if (!servedRoleBox()) return false;
    const int k = key->key();
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
        leaveRoleList(k == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        roleListEnter();
        return true;
    }
    if (!dropped) return false;
    switch (k) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Alt+Down closes the drop-down, as the list's own key.
        if (key->modifiers() & Qt::AltModifier) return false;
        stepRoleList(k);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;
    default:
        if (IsEditingKey(key)) break;
        if (key->text().isEmpty() || !key->text().front().isPrint()) return false;
    }
    // Typing and editing keys go on into the list's text with the drop-down
    // still open: a name is typed as the list opens.
    QCoreApplication::sendEvent(רשימת_חברים->lineEdit(), key);
    return true;
}

// A press outside the open drop-down closes it and acts where it was made, as
// on any control of the window: the first click on "שמור" saves, a press in
// another box moves there. True when the press was handled.
bool FrmWeek::replayPressOutsideList(QMouseEvent* press) {
    auto* popup = רשימת_חברים->view()->window();
    if (popup->rect().contains(press->position().toPoint())) return false;
    const QPoint global = press->globalPosition().toPoint();
    const QPoint at = mapFromGlobal(global);
    QWidget* target = rect().contains(at) ? childAt(at) : nullptr;
    // The list's own arrow and text close the drop-down only.
    if (target && (target == רשימת_חברים || רשימת_חברים->isAncestorOf(target))) target = nullptr;
    // Qt's own replay of the press is not wanted beside this one.
    popup->setAttribute(Qt::WA_NoMouseReplay);
    QTimer::singleShot(0, popup, [popup] { popup->setAttribute(Qt::WA_NoMouseReplay, false); });
    רשימת_חברים->hidePopup();
    if (!target) return true;
    // The focus moves as a click moves it (the list is left, its text kept).
    if (target->focusPolicy() & Qt::ClickFocus) target->setFocus(Qt::MouseFocusReason);
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        // The release that follows belongs to the closed drop-down: the
        // button acts on the press.
        const QPointer<QAbstractButton> b(button);
        QTimer::singleShot(0, this, [b] {
            if (b && b->isEnabled() && b->isVisible()) b->click();
        });
    } else {
        QMouseEvent again(QEvent::MouseButtonPress, target->mapFromGlobal(QPointF(global)),
                          QPointF(global), press->button(), press->buttons(), press->modifiers());
        QCoreApplication::sendEvent(target, &again);
    }
    return true;
}

// The entry the list's text names: the highlighted one when it is that
// name (two members may share one), else the first of that name, or -1.
int FrmWeek::shownRoleRow() const {
    const QString text = רשימת_חברים->currentText();
    const int current = רשימת_חברים->view()->currentIndex().row();
    if (current >= 0 && רשימת_חברים->itemText(current) == text) return current;
    return רשימת_חברים->findText(text);
}

// The drop-down highlights the entry the list's text names, or none: its
// view would otherwise highlight the first entry as it takes the focus.
void FrmWeek::matchRoleHighlight() {
    const int row = shownRoleRow();
    QAbstractItemView* view = רשימת_חברים->view();
    view->setCurrentIndex(row < 0 ? QModelIndex()
                                  : רשימת_חברים->model()->index(row, רשימת_חברים->modelColumn()));
}

// The arrows in the open drop-down move to another member and show him in
// the list's text at once, so that what Tab or Enter keeps is what is seen.
void FrmWeek::stepRoleList(int key) {
    const int count = רשימת_חברים->count();
    if (count == 0) return;
    QAbstractItemView* view = רשימת_חברים->view();
    const int rowHeight = std::max(1, view->sizeHintForRow(0));
    const int page = std::max(1, view->viewport()->height() / rowHeight);
    int row = shownRoleRow();
    switch (key) {
    case Qt::Key_Up:
        row = row < 0 ? 0 : row - 1;
        break;
    case Qt::Key_Down:
        row = row + 1;
        break;
    case Qt::Key_PageUp:
        row = row - page;
        break;
    case Qt::Key_PageDown:
        row = row < 0 ? page - 1 : row + page;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    default:
        row = count - 1;
        break;
    }
    row = std::clamp(row, 0, count - 1);
    view->setCurrentIndex(רשימת_חברים->model()->index(row, רשימת_חברים->modelColumn()));
    רשימת_חברים->setEditText(רשימת_חברים->itemText(row));
    רשימת_חברים->lineEdit()->selectAll();
}

// Tab or Shift+Tab in the list, open or closed: the drop-down closes and the
// focus goes on from the role box the list lies over, as Tab from the box
// itself; the box keeps the list's text as the list loses the focus.
void FrmWeek::leaveRoleList(bool forward) {
    QLineEdit* box = servedRoleBox();
    רשימת_חברים->hidePopup();
    if (QWidget* next = tabNeighbour(box, forward))
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// The control Tab (forward) or Shift+Tab reaches from `from` in the window's
// tab order, the member list passed over.
QWidget* FrmWeek::tabNeighbour(QWidget* from, bool forward) const {
    for (QWidget* w = from;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return nullptr;
        if (w == רשימת_חברים || רשימת_חברים->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
            w->isVisibleTo(this))
            return w;
    }
}

void FrmWeek::roleListEnter() {
    QLineEdit* box = servedRoleBox();
    if (!box) return;
    רשימת_חברים->hidePopup();
    box->setText(רשימת_חברים->currentText());
    moveFocusOn(box);
}

void FrmWeek::roleListLeft() {
    if (QLineEdit* box = servedRoleBox()) box->setText(רשימת_חברים->currentText());
    רשימת_חברים->hidePopup();
    רשימת_חברים->hide();
    רשימת_חברים->setProperty("Tag", QString());
    רשימת_חברים->setCurrentIndex(-1);
}

// --- Report button -------------------------------------------------------------------

void FrmWeek::הצג_Click() {
    QString key, parameter;
    if (כרטיסיה_שבת_שבוע->currentIndex() == 3) {
        key = kSalesKey;
        parameter = שנה->text() + QStringLiteral(":") + רשימת_פרשיות->currentText();
    } else {
        key = kNoticeKey;
        parameter = ID->text();
    }
    reports::report rep(this);
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(parameter);
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.exec();
}

FrmWeek* ShowFrmWeek(QWidget* parent) {
    QPointer<FrmWeek>& w = openWindow();
    if (!w) w = new FrmWeek(parent);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace tovel::week
