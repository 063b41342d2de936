// The member record window: its lists, loading a member into the controls,
// checking and collecting the values, and the new, save and delete commands.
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
#include "db/folderaccess.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "members/frmfather.h"
#include "members/memberdelete.h"
#include "members/memberfields.h"
#include "members/memberlayout.h"
#include "members/memberstore.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/fittext.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace tovel::members {

using namespace memberwin;

namespace {

bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true")) return true;
    return s.toLongLong() != 0;
}

QString storedText(const QVariant& v) {
    return (!v.isValid() || v.isNull()) ? QString() : v.toString();
}

// Loading sets the window's loading state and always clears it again.
const QStringList kStatuses{"חבר", "בן-חבר", "חבר זמני", "נפטר", "אחר"};
const QStringList kKinds{"כהן", "לוי", "ישראל"};

} // namespace

// ---------------------------------------------------------------- lists

void MemberWindow::עדכן_רשימות() {
    FlagGuard guard(loading_);
    auto refill = [](QComboBox* box, const QStringList& items) {
        const int pos = box->currentIndex();
        const QString text = box->currentText();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(pos < box->count() ? pos : -1);
        if (box->isEditable()) box->setEditText(text);
    };
    refill(combo("פרשת_בר_מצווה"), ReadingNames());
    refill(combo("סטטוס"), kStatuses);
    refill(combo("סוג"), kKinds);
    if (!isAlfon()) {
        for (int i = 0; i < 3; ++i)
            refill(combo(QStringLiteral("תיאור_חיוב(%1)").arg(i)), kRelations);
        UpDataתעריף();
    }
}

void MemberWindow::UpDataListID() {
    auto* box = combo("רשימת_חברים");
    QSignalBlocker block(box);
    box->clear();
    box->setEditText(QString());
    for (const ListEntry& e : MemberEntries())
        box->addItem(e.text, e.id);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

// The tariff box shows none because the member shown has no tariff.
bool MemberWindow::showsNoTariff() const {
    const auto* box = findChild<QComboBox*>(QStringLiteral("תעריף"));
    const QVariantList stored = unmatched_.value(QStringLiteral("tariff")).toList();
    return box && box->currentIndex() < 0 && stored.size() == 2 && stored.value(1).toInt() < 0;
}

void MemberWindow::UpDataתעריף() {
    auto* box = combo("תעריף");
    const QVariant keep = box->currentData();
    const bool none = showsNoTariff();
    box->clear();
    for (const ListEntry& e : TariffEntries())
        box->addItem(e.text, e.id);
    // The chosen tariff is kept by its number, not by its place in the list:
    // after a tariff was added or removed the member keeps his own tariff,
    // and a member without one still shows none.
    if (keep.isValid())
        box->setCurrentIndex(box->findData(keep));
    else
        box->setCurrentIndex(box->count() > 0 && !none ? 0 : -1);
}

// ---------------------------------------------------------------- defaults and loading

void MemberWindow::setDefaults() {
    const WindowSpec& spec = MemberLayout(isAlfon());
    auto designMax = [&](const QString& name) {
        for (const auto& c : spec.controls)
            if (c.name == name) return c.maxLength;
        return 0;
    };
    edit("קוד_של_אבא")->setText(QStringLiteral("0"));
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Date:
        case FieldKind::BirthDate:
            if (auto* e = edit(f.control)) {
                const int m = designMax(f.control);
                e->setMaxLength(m > 0 ? m : 32767);
                e->clear();
            }
            if (!f.hebrewLabel.isEmpty()) label(f.hebrewLabel)->clear();
            break;
        case FieldKind::Relation:
            combo(f.control)->setCurrentIndex(-1);
            break;
        default:
            break;
        }
    }
    check("מין")->setChecked(true);
    // A member without a stored kind shows "ישראל" in both windows: showing
    // the first entry would record him as a Kohen.
    selectByText(combo("סוג"), QStringLiteral("ישראל"));
    edit("תאריך_בר_מצווה")->clear();
    selectByText(combo("סטטוס"), QStringLiteral("חבר"));
    auto* tariff = combo("תעריף");
    tariff->setCurrentIndex(tariff->count() > 0 ? 0 : -1);
    check("קבוע")->setChecked(false);
    check("נשוי")->setChecked(false);
    combo("פרשת_בר_מצווה")->setCurrentIndex(-1);
    combo("פרשת_בר_מצווה")->setEditText(QStringLiteral(" "));
    check("חזן")->setChecked(false);
    check("דבר_תורה")->setChecked(false);
    if (!isAlfon()) check("קבוע")->hide();
    check("חזן")->hide();
    check("דבר_תורה")->hide();
    unmatched_.clear();
}

void MemberWindow::loadRow(const QVariantMap& row) {
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        const QVariant v = row.value(f.field);
        const bool null = !v.isValid() || v.isNull();
        switch (f.kind) {
        case FieldKind::FamilyHead:
            if (!null) edit(f.control)->setText(QString::number(LeadingNumber(v.toString())));
            break;
        case FieldKind::Text:
            if (!null) {
                auto* e = edit(f.control);
                // A longer text stored by other means is shown whole, so a
                // save does not cut it.
                if (v.toString().size() > e->maxLength()) e->setMaxLength(v.toString().size());
                e->setText(v.toString());
            }
            break;
        case FieldKind::Check:
            check(f.control)->setChecked(truthy(v));
            break;
        case FieldKind::Date:
        case FieldKind::BirthDate:
            if (!null) {
                const QString t = DateBoxText(v);
                if (t != kEmptyDate) {
                    edit(f.control)->setText(t);
                    label(f.hebrewLabel)->setText(HebDayMon(QVariant(t)));
                }
            }
            break;
        case FieldKind::Choice:
        case FieldKind::Relation: {
            auto* box = combo(f.control);
            const QString t =
                f.kind == FieldKind::Relation ? storedText(v).trimmed() : storedText(v);
            const int idx = null ? -2 : box->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (idx >= 0)
                box->setCurrentIndex(idx);
            else {
                // The list cannot show the stored value: remember it, so an
                // untouched list stores it back unchanged.
                if (f.kind == FieldKind::Relation) box->setCurrentIndex(-1);
                unmatched_.insert(f.field, QVariantList{v, box->currentIndex()});
            }
            break;
        }
        case FieldKind::Tariff: {
            auto* box = combo(f.control);
            const long long number = static_cast<long long>(ValNoNull(v));
            const int idx = box->findData(number);
            if (idx >= 0 && !null)
                box->setCurrentIndex(idx);
            else {
                // A member without a tariff shows none; a tariff no entry
                // carries (deleted since) leaves the first one chosen.
                box->setCurrentIndex(number != 0 && box->count() > 0 ? 0 : -1);
                unmatched_.insert(f.field, QVariantList{v, box->currentIndex()});
            }
            break;
        }
        case FieldKind::Portion:
            if (!storedText(v).trimmed().isEmpty()) combo(f.control)->setEditText(v.toString());
            break;
        }
        if (f.field == "dat_married") {
            const bool male = check("מין")->isChecked();
            if (!isAlfon())
                check("קבוע")->setVisible(combo("סטטוס")->currentText() == kSon && male);
            check("חזן")->setVisible(male);
            check("דבר_תורה")->setVisible(male);
        }
    }
    // The obligation rows are in use when any of them holds something, so
    // a member whose first row is empty keeps his second and third.
    bool used = false;
    for (int i = 0; i < 3; ++i) {
        const QString idx = QStringLiteral("(%1)").arg(i);
        used = used ||
               !(edit("שם_חיוב_ראשון" + idx)->text() + edit("שם_חיוב_שני" + idx)->text() +
                 label("תאריך_חיוב_עברי" + idx)->text() + combo("תיאור_חיוב" + idx)->currentText())
                    .trimmed()
                    .isEmpty();
    }
    check("חיוב_נוסף")->setChecked(used);
    showObligationRows(used, false);
}

void MemberWindow::UpDaterecord(const QVariant& number) {
    if (!isAlfon() && !loading_ &&
        !askToKeep(kAskDetails, !CompID(loaded_), vb::vbDefaultButton2)) {
        backToShown();
        return;
    }
    FlagGuard guard(loading_);
    const long long n = LeadingNumber(number.toString());
    edit("ID")->setText(n > 0 ? QString::number(n) : QString());
    loaded_ = n > 0 ? n : 0;
    chosenHead_.reset();

    // One read: the window shows the member it keeps as loaded, against
    // which a save tells this user's changes from another station's.
    ShownRow loadedRow = LoadMemberRow(loaded_, isAlfon());
    const bool found = !loadedRow.isNew();
    QVariantMap row;
    for (const auto& [column, value] : loadedRow.loaded)
        row.insert(column, value);
    if (found) row.insert(QStringLiteral("ID"), loadedRow.id);
    setShownPicture(placeholderPicture());
    if (found) {
        const QByteArray stored = ReadPicture(loaded_);
        if (!stored.isEmpty()) setShownPicture(stored);
    }
    setDefaults();
    const bool rowsShown = check("חיוב_נוסף")->isChecked();
    if (found)
        loadRow(row);
    else
        showObligationRows(rowsShown, false);
    if (isAlfon()) {
        const QString title =
            found ? QStringLiteral("עדכון פרטי חבר") : QStringLiteral("קליטת חבר חדש");
        label("כותרת1")->setText(title);
        label("כותרת2")->setText(title);
    }
    lockParents();
    // A stored head gave the family boxes what they hold.
    headCopied_ = LeadingNumber(edit("קוד_של_אבא")->text()) > 0;
    beforeHead_.clear();
    rememberedBirth_ = edit("תאריך_לידה")->displayText();
    עדכן_רעיה();
    עדכן_מצוה();
    // The stored portion belongs to the stored birth date.
    portionBirth_ = edit("תאריך_לידה")->displayText();
    weddingShown_ = edit("תאריך_נישואין")->displayText();
    // The member as loaded, and what the window shows of him, for the save
    // to tell this user's changes from another station's.
    shownRow_ = loadedRow;
    loadedPicture_ = IsNoPhoto(picture_) ? QByteArray() : picture_;
    if (!shownRow_.isNew()) {
        QString error;
        const QVariantMap shown = collectValues(&error, nullptr);
        if (error.isEmpty())
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                shownRow_.shown.append({it.key(), it.value()});
    }
}

QList<FieldCaption> MemberWindow::fieldCaptions() {
    QList<FieldCaption> out;
    for (const MemberField& f : MemberFieldMap()) {
        // The English name is the one the window's label shows in English.
        // A field without a label of its own is named by its Hebrew
        // caption, never by its column.
        QString english;
        if (auto* l = findChild<QLabel*>(QStringLiteral("תווית_") + f.control);
            l && GetLang(-1) == 1)
            english = l->text().remove(u':').trimmed();
        out.append({f.field, f.caption.isEmpty() ? f.field : f.caption, english});
    }
    return out;
}

QString MemberWindow::storedValueText(const QString& field, const QVariant& v) {
    const bool english = GetLang(-1) == 1;
    const MemberField* f = FindMemberField(field);
    if (f && (f->kind == FieldKind::Date || f->kind == FieldKind::BirthDate)) {
        const QString t = DateBoxText(v);
        if (t != kEmptyDate && t != kNoBirthDate) return t;
    } else if (f && f->kind == FieldKind::Check) {
        return truthy(v) ? (english ? QStringLiteral("Yes") : QStringLiteral("כן"))
                         : (english ? QStringLiteral("No") : QStringLiteral("לא"));
    } else if (v.isValid() && !v.isNull() && !v.toString().isEmpty()) {
        return v.toString();
    }
    return english ? QStringLiteral("(empty)") : QStringLiteral("(ריק)");
}

// ---------------------------------------------------------------- values

QVariantMap MemberWindow::collectValues(QString* error, QWidget** badControl) {
    QVariantMap out;
    const QVariant null = QVariant::fromValue(nullptr);
    auto fail = [&](const QString& text, QWidget* c) {
        if (error) *error = text;
        if (badControl) *badControl = c;
        return QVariantMap();
    };
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        QVariant value;
        switch (f.kind) {
        case FieldKind::FamilyHead: {
            const QString t = edit(f.control)->text().trimmed();
            if (!IsNumberText(t))
                return fail(QStringLiteral("מספר ראש המשפחה אינו מספר"), edit(f.control));
            value = t.isEmpty() ? 0LL : t.toLongLong();
            break;
        }
        case FieldKind::Text: {
            const QString t = edit(f.control)->text();
            value = t.isEmpty() ? null : QVariant(t);
            break;
        }
        case FieldKind::Check:
            value = check(f.control)->isChecked();
            break;
        case FieldKind::Date:
        case FieldKind::BirthDate: {
            auto* box = edit(f.control);
            QString t = box->displayText();
            if (f.kind == FieldKind::BirthDate && t == kEmptyDate) t = kNoBirthDate;
            value = DateFieldValue(t);
            if (!value.isValid()) return fail(DateCheckMessage(t, GetLang(-1) == 1), box);
            break;
        }
        case FieldKind::Choice:
        case FieldKind::Relation:
        case FieldKind::Tariff: {
            auto* box = combo(f.control);
            if (unmatched_.contains(f.field) &&
                unmatched_.value(f.field).toList().value(1).toInt() == box->currentIndex()) {
                value = unmatched_.value(f.field).toList().value(0);
                if (!value.isValid()) value = null;
            } else if (f.kind == FieldKind::Tariff) {
                value = box->currentIndex() >= 0 ? box->currentData() : QVariant(0LL);
            } else if (f.kind == FieldKind::Choice) {
                value = box->currentText();
            } else {
                const QString t = box->currentText();
                value = t.isEmpty() ? null : QVariant(t);
            }
            break;
        }
        case FieldKind::Portion: {
            // The one blank a new window shows is no portion.
            const QString t = combo(f.control)->currentText();
            value = t.trimmed().isEmpty() ? null : QVariant(t);
            break;
        }
        }
        if (f.size > 0 && !value.isNull() && value.toString().size() > f.size)
            return fail(
                QStringLiteral("הטקסט בשדה '%1' ארוך מדי: עד %2 תווים").arg(f.caption).arg(f.size),
                findChild<QWidget*>(f.control));
        out.insert(f.field, value);
    }
    if (error) error->clear();
    return out;
}

bool MemberWindow::isChanged() {
    if (loaded_ <= 0 || shownRow_.isNew()) {
        // A new member with a name typed holds entries worth keeping.
        return !(edit("משפחה")->text().trimmed().isEmpty() &&
                 edit("פרטי")->text().trimmed().isEmpty());
    }
    // Against the member as loaded: what another station stored since is
    // not this user's change (the save itself keeps theirs, or asks).
    QVariantMap row;
    for (const auto& [field, value] : shownRow_.loaded)
        row.insert(field, value);
    for (const MemberField& f : MemberFieldMap()) {
        if (f.alfonOnly && !isAlfon()) continue;
        const QVariant v = row.value(f.field);
        const bool null = !v.isValid() || v.isNull();
        switch (f.kind) {
        case FieldKind::FamilyHead:
            if (LeadingNumber(edit(f.control)->text()) != (null ? 0 : LeadingNumber(v.toString())))
                return true;
            break;
        case FieldKind::Text:
            if (edit(f.control)->text() != storedText(v)) return true;
            break;
        case FieldKind::Check:
            if (check(f.control)->isChecked() != truthy(v)) return true;
            break;
        case FieldKind::Date:
        case FieldKind::BirthDate: {
            QString shown = edit(f.control)->displayText();
            if (!isAlfon() && !IsDateText(shown)) shown = kEmptyDate;
            // The empty-date mark typed or shown is no date, as stored.
            if (shown == kNoBirthDate) shown = kEmptyDate;
            if (shown != DateBoxText(v)) return true;
            break;
        }
        case FieldKind::Choice:
        case FieldKind::Relation:
        case FieldKind::Tariff: {
            auto* box = combo(f.control);
            if (unmatched_.contains(f.field) &&
                unmatched_.value(f.field).toList().value(1).toInt() == box->currentIndex())
                break;
            if (f.kind == FieldKind::Tariff) {
                const long long shown =
                    box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
                if (shown != static_cast<long long>(ValNoNull(v))) return true;
            } else if (box->currentText() != storedText(v))
                return true;
            break;
        }
        case FieldKind::Portion: {
            const QString shown = combo(f.control)->currentText();
            if (shown.trimmed().isEmpty() ? !storedText(v).trimmed().isEmpty()
                                          : shown != storedText(v))
                return true;
            break;
        }
        }
    }
    // Picture: a picture added, removed or replaced counts; the placeholder
    // shown for a member without one does not.
    const QByteArray& stored = loadedPicture_;
    if (stored.isEmpty()) return !(picture_.isEmpty() || picture_ == placeholderPicture());
    return stored != picture_;
}

bool MemberWindow::askToKeep(const QString& question, bool changed, int defaultButton) {
    if (!changed) return true;
    const int answer = msg(question, vb::vbYesNoCancel + defaultButton + kMsgButtonsOnly);
    if (answer == vb::vbCancel) return false;
    return answer != vb::vbYes || שמור_Click();
}

bool MemberWindow::TstRecord(int defaultButton) {
    return askToKeep(kAskAlfon, isChanged(), defaultButton);
}

bool MemberWindow::CompID(const QVariant& number) {
    const long long n = LeadingNumber(number.toString());
    if (n != loaded_) {
        // Only the shown member can be compared with the window.
        QVariantMap row;
        return !ReadMember(n, &row);
    }
    if (loaded_ > 0 &&
        (edit("משפחה")->text().trimmed().isEmpty() || edit("פרטי")->text().trimmed().isEmpty()))
        return true;
    return !isChanged();
}

// Leaving the shown member: a reflex Enter on the question keeps the stored
// record as it is, so No is its default. Once the data file was replaced at
// another station nothing can be stored from here (the program said so and
// closes): no save is offered.
bool MemberWindow::offerSave() {
    if (DataFileReplaced(DbMain())) return true;
    if (isAlfon()) return TstRecord(vb::vbDefaultButton2);
    return askToKeep(kAskDetails, !CompID(loaded_), vb::vbDefaultButton2);
}

// ---------------------------------------------------------------- commands

// An empty window for a new member, without asking about the one shown.
void MemberWindow::showNewMember() {
    {
        FlagGuard skipQuestion(loading_);
        UpDaterecord(0);
    }
    if (isAlfon()) {
        label("כותרת1")->setText(QStringLiteral("קליטת חבר חדש"));
        label("כותרת2")->setText(QStringLiteral("קליטת חבר חדש"));
    }
    focusTo("משפחה");
}

void MemberWindow::חדש_Click() {
    if (!offerSave()) return;
    if (!isAlfon()) raise();
    showNewMember();
}

bool MemberWindow::שמור_Click() {
    // A date box can be left without the window hearing of it (a press in a
    // window that a closed message box left inactive moves no focus): the
    // check of leaving it runs here. What goes beside the dates the store
    // derives from the dates saved.
    for (const char* box : {"תאריך_לידה", "תאריך_נישואין"})
        if (!formatCheck(edit(QString::fromUtf8(box)))) return false;
    auto* family = edit("משפחה");
    auto* privt = edit("פרטי");
    if (!isAlfon()) {
        family->setText(KillChr(family->text(), QStringLiteral("'")));
        privt->setText(KillChr(privt->text(), QStringLiteral("'")));
    }
    // The save always concerns the member the window shows, whatever number
    // was typed into the number box since.
    const long long n = loaded_;
    if (n > 0 && ChildrenCount(n) > 0)
        msg(QStringLiteral("לאדם זה יש רישום של צאצאים במאגר הרשומות") + kCrLf +
            QStringLiteral("בדוק אם יש צורך לעדכן את נתוניהם לאחר עדכון זה !!!"));
    if (family->text().isEmpty()) {
        msg(QStringLiteral("הכנס 'משפחה'"));
        family->setFocus();
        return false;
    }
    if (privt->text().isEmpty()) {
        msg(QStringLiteral("הכנס 'פרטי'"));
        privt->setFocus();
        return false;
    }
    auto* tariff = combo("תעריף");
    if (tariff->currentIndex() < 0 && tariff->count() > 0 && !showsNoTariff())
        tariff->setCurrentIndex(0);
    // An empty birth date is stored as the empty-date mark (collectValues),
    // and the box keeps showing it empty.

    QString error;
    QWidget* bad = nullptr;
    const QVariantMap values = collectValues(&error, &bad);
    if (!error.isEmpty()) {
        msg(error);
        if (bad) bad->setFocus();
        return false;
    }
    // The portion shown belongs to portionBirth_, the married box to the
    // wedding date it was last set from.
    const DateBasis basis{DateFieldValue(portionBirth_), DateFieldValue(weddingShown_)};
    const bool english = GetLang(-1) == 1;
    // The grey figure of a member without a photo is never stored as his photo.
    const QByteArray picture = IsNoPhoto(picture_) ? QByteArray() : picture_;
    // An edit of the member the window loaded, even when another station
    // deleted him since: the store then asks before storing him anew.
    const bool exists = !shownRow_.isNew();
    if (exists && picture == loadedPicture_ && !ShownMemberChanged(shownRow_, values, basis) &&
        LoadMemberRow(loaded_, isAlfon()).rowid == shownRow_.rowid) {
        // Nothing of this user's to store over the member as stored: no
        // question about changing him; the window shows him as stored now.
        msg(NothingChangedText(english));
        {
            FlagGuard noQuestion(loading_);
            UpDaterecord(loaded_);
        }
        return true;
    }
    if (!exists) {
        if (NameExists(family->text(), privt->text()) &&
            msg(QStringLiteral("השם ") + family->text() + ' ' + privt->text() + kCrLf +
                    QStringLiteral("קיים ברשימת המתפללים "),
                vb::vbYesNo) == vb::vbNo)
            return false;
    } else if (!isAlfon() &&
               msg(QStringLiteral("שים לב אתה עומד לשנות נתונים ברשומה קיימת !!!"),
                   vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly) == vb::vbNo) {
        // No stores nothing: the typing stays in the window.
        return false;
    }
    const Outcome out = SaveShownMember(shownRow_, values, picture, basis,
                                        AskOnBox(this, english, fieldCaptions(),
                                                 [this](const QString& field, const QVariant& v) {
                                                     return storedValueText(field, v);
                                                 }),
                                        &loadedPicture_, chosenHead_ ? &*chosenHead_ : nullptr);
    if (out.headGone) {
        // Nothing stored: the typing stays, the head is to be chosen again.
        headGone(*chosenHead_, out.headNow, true);
        return false;
    }
    if (out.ownHead) {
        msg(english ? QStringLiteral("A member cannot be his own family head; the member was not "
                                     "saved. Choose the family head again.")
                    : QStringLiteral("חבר אינו יכול להיות ראש המשפחה של עצמו; הרשומה לא נשמרה. "
                                     "בחר את ראש המשפחה שוב."));
        chosenHead_.reset();
        edit("קוד_של_אבא")->setText(QStringLiteral("0"));
        return false;
    }
    if (out.result == StoreResult::Reload) {
        // The other station's values are kept, as the user answered: the
        // window shows them.
        {
            FlagGuard noQuestion(loading_);
            UpDaterecord(n);
        }
        UpDataListID();
        return true;
    }
    if (out.result == StoreResult::Dropped) {
        // The member is gone and the change dropped, as the user answered.
        showNewMember();
        UpDataListID();
        return true;
    }
    if (!out.ok) {
        // Another station held the file for the whole wait: the window keeps
        // what was typed, so the save can be pressed again.
        // A failed write is told in the program's words: which file, why,
        // and that what was stored is as it was.
        msg(NotStoredText(DbMain(), out.error, english ? 1 : 0));
        return false;
    }
    // The member is stored; his personal events follow him. When they cannot
    // be rebuilt his old rows stay and the user is told.
    if (eventsRebuilder()) {
        QString error;
        if (!eventsRebuilder()(out.id, &error))
            msg((GetLang(-1) == 1 ? QStringLiteral("The member was saved, but his personal events "
                                                   "were not updated!!!")
                                  : QStringLiteral("הרשומה נשמרה, אך הארועים האישיים של החבר לא "
                                                   "עודכנו!!!")) +
                kCrLf + error);
    }
    if (out.asNew) msg(StoredAsNewText(out.id, english));
    if (out.pictureNotStored)
        msg(english ? QStringLiteral("The member was saved, but his picture was not: the "
                                     "pictures file is damaged or cannot be read.")
                    : QStringLiteral("הרשומה נשמרה, אך התמונה לא נשמרה: קובץ התמונות פגום או "
                                     "אינו ניתן לקריאה."));
    edit("ID")->setText(QString::number(out.id));
    // The stored member is now the shown one: the reload shows what the
    // store wrote (with what it derived beside the dates) without asking
    // to save it again.
    loaded_ = out.id;
    {
        FlagGuard noQuestion(loading_);
        UpDaterecord(out.id);
    }
    UpDataListID();
    if (isAlfon()) focusTo("משפחה");
    return true;
}

void MemberWindow::מחק_Click() {
    // Delete the member the window shows, as it shows him, never a number
    // only typed.
    const ShownRow shown = shownRow_;
    const long long n = loaded_;
    const QString title = QStringLiteral("זהירות !!!");
    auto refuse = [&] {
        msg(QStringLiteral("לא ניתן למחוק פרטי חבר!!!") + kCrLf +
                QStringLiteral("קיימים נתונים עליו בהנהלת חשבונות !"),
            0, title);
    };
    if (HasLedgerRows(n)) {
        refuse();
        return;
    }
    const QString ask = DeleteMemberQuestion(shown);
    const bool exists = n > 0 && !shown.isNew();
    if (isAlfon()) {
        if (msg(ask, vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly, title) == vb::vbNo ||
            !exists)
            return;
    } else {
        if (!exists ||
            msg(ask, vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly, title) == vb::vbNo)
            return;
    }
    const bool english = GetLang(-1) == 1;
    // Asked again inside the delete: another station may have saved a line
    // of the member while the question was open, changed him, or deleted
    // him and given his number to a new member.
    const Outcome out =
        DeleteMember(shown, AskDeleteOnBox(this, english, fieldCaptions(),
                                           [this](const QString& field, const QVariant& v) {
                                               return storedValueText(field, v);
                                           }));
    if (out.hasLedger) {
        refuse();
        return;
    }
    if (!out.ok) {
        msg(QStringLiteral("פרטי החבר לא נמחקו!!!") + kCrLf +
            DataFilesOutcomeText(DbMain(), out.error, GetLang(-1) == 1 ? 1 : 0));
        return;
    }
    if (out.deleted == DeleteResult::Kept) {
        // The member stays as the other station stored him: the window
        // shows him so.
        {
            FlagGuard noQuestion(loading_);
            UpDaterecord(n);
        }
        UpDataListID();
        return;
    }
    if (out.deleted == DeleteResult::Gone) msg(DeletedMeanwhileText(n, english));
    showNewMember();
    UpDataListID();
}

} // namespace tovel::members
