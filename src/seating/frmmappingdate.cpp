/*
 * Builds and runs the dialog that edits one place of a hall. The constructor lays out the controls
 * and wires their signals; the first show event then runs Form_Activate, which reads the stored
 * place, fills the number boxes and the colour, and keeps the loaded row in shown_. The boxes are
 * gathered through details(), both to renew the baseline in shown_ after loading and to supply the
 * values on confirm. אשר_Click hands baseline and new values to StorePlaceDetails and closes the
 * dialog or keeps it open according to the result. The hall's name is read from the label אזור,
 * which the constructor leaves empty, so it must be set before the dialog is shown.
 */
#include "seating/frmmappingdate.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "db/folderaccess.h"
#include "platform/fittext.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "seating/seatingmodel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace tovel::seating {

namespace {

// Returned by reference so that setColorChooser can assign to it. While it is empty, swצבע_Click
// falls back to the standard colour dialog.
ColorChooser& chooser() {
    static ColorChooser c;
    return c;
}

// Twips kept clear at the window's left edge.
constexpr int kEdge = 45;

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
// Bits above the third byte are ignored.
QColor fromBgr(long v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The inverse of fromBgr: red 0, green 128, blue 255 gives 256 * 128 + 65536 * 255 = 16744448,
// which is 0xFF8000. Alpha is dropped.
long toBgr(const QColor& c) {
    return long(c.red()) + 256L * c.green() + 65536L * c.blue();
}

QString fieldText(const QVariant& v) {
    return NoNull(v).toString();
}

} // namespace

// Replaces the chooser for the whole program, not for one dialog. Passing an empty function brings
// the standard dialog back.
void setColorChooser(ColorChooser c) {
    chooser() = std::move(c);
}

// There are two kinds of "nothing" here: an empty box is valid and gives a null QVariant of type
// int, while bad input gives an empty optional. " 12 " gives 12; "0", "3a" and "40000" are
// refused.
std::optional<QVariant> SeatNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < 1 || v > 32767) return std::nullopt;
    return QVariant(v);
}

FrmMappingdate::FrmMappingdate(int tile, int columns, QWidget* parent)
    : QDialog(parent), tag_(QString::number(tile)), columns_(columns) {
    setObjectName(QStringLiteral("FrmMappingdate"));
    setWindowTitle(QStringLiteral("מיפוי"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(4080), twipsToPixels(5625));

    // Positions are the right-to-left design's: x counts from the right.
    const int W = 4080 - 120;
    // Mirrors a design position into Qt's left-based x. A box at 165 from the right and 2580 wide
    // lands at 3960 - 165 - 2580 = 1215 twips.
    auto place = [W](QWidget* w, int left, int top, int width, int height) {
        placeTwips(w, W - left - width, top, width, height);
    };

    אזור = new QLabel(this);
    אזור->setObjectName(QStringLiteral("אזור"));
    QFont big(QStringLiteral("David"), 12);
    big.setBold(true);
    אזור->setFont(big);
    אזור->setAlignment(Qt::AlignCenter);
    place(אזור, 90, 60, 3405, 540);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    place(frame, 855, 630, 1560, 780);
    const QString sexes[2] = {QStringLiteral("זכר"), QStringLiteral("נקבה")};
    for (int i = 0; i < 2; ++i) {
        מין[i] = new QCheckBox(sexes[i], frame);
        מין[i]->setObjectName(QStringLiteral("מין(%1)").arg(i));
        מין[i]->setChecked(true);
        // The boxes are children of the frame, so the mirroring uses the frame's width of 1560
        // instead of W.
        placeTwips(מין[i], 1560 - 165 - 1230, i == 0 ? 165 : 450, 1230, 255);
        connect(מין[i], &QCheckBox::clicked, this, [this] { UpDataListID(); });
    }

    // A caption's design place runs past the window's left edge: it stands
    // between that edge and its box, its text against the box, and shrinks
    // when it needs more room than that.
    auto caption = [&](const QString& text, int top) {
        auto* l = new FitLabel(this);
        l->setText(text);
        l->setFloorPoints(kLegiblePoints);
        // With W = 3960 the right edge is 1140. The design's left edge would be 1140 - 1380 =
        // -240, so kEdge wins and the caption gets 1140 - 45 = 1095 twips.
        const int right = W - 2820;
        const int left = std::max(kEdge, right - 1380);
        // One row of boxes high, so that captions one above the other meet
        // but never overlap.
        placeTwips(l, left, top, right - left, 405);
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    };
    auto box = [&](const QString& name, int top, bool grey, bool readOnly) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        // AlignAbsolute keeps the text at the physical right; without it Qt would swap left and
        // right in this right-to-left window.
        b->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        b->setReadOnly(readOnly);
        if (grey) b->setStyleSheet(QStringLiteral("QLineEdit { background: #E0E0E0; }"));
        place(b, 165, top, 2580, 405);
        return b;
    };

    caption(QStringLiteral("חבר:"), 1515);
    חבר = new QComboBox(this);
    חבר->setObjectName(QStringLiteral("חבר"));
    חבר->setEditable(true);
    חבר->setInsertPolicy(QComboBox::NoInsert);
    // What the user typed is split as typed, never completed to an entry.
    חבר->setCompleter(nullptr);
    QFont member(QStringLiteral("David"), 14);
    חבר->setFont(member);
    place(חבר, 165, 1515, 2580, 405);

    caption(QStringLiteral("משפחה:"), 1920);
    משפחה = box(QStringLiteral("משפחה"), 1920, false, false);
    משפחה->setMaxLength(50);
    caption(QStringLiteral("פרטי:"), 2325);
    פרטי = box(QStringLiteral("פרטי"), 2325, false, false);
    פרטי->setMaxLength(50);

    caption(QStringLiteral("קבוצה:"), 2730);
    // The frame is the colour swatch and also the parent of the button and the group box, so both
    // are placed in its own coordinates: the edit runs from 90 to 2205 and the button starts at
    // 2220.
    צבע_גוש = new QFrame(this);
    צבע_גוש->setObjectName(QStringLiteral("צבע_גוש"));
    צבע_גוש->setAutoFillBackground(true);
    place(צבע_גוש, 165, 2730, 2580, 405);
    swצבע = new QPushButton(QStringLiteral("..."), צבע_גוש);
    swצבע->setObjectName(QStringLiteral("swצבע"));
    swצבע->setAutoDefault(false);
    placeTwips(swצבע, 2580 - 360, 0, 360, 345);
    קבוצה = new QLineEdit(צבע_גוש);
    קבוצה->setObjectName(QStringLiteral("קבוצה"));
    קבוצה->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    קבוצה->setFrame(false);
    placeTwips(קבוצה, 2580 - 375 - 2115, 15, 2115, 300);

    caption(QStringLiteral("שורת כיסאות:"), 3135);
    כיסאY = box(QStringLiteral("כיסאY"), 3135, true, false);
    caption(QStringLiteral("מספר כיסא:"), 3540);
    כיסאX = box(QStringLiteral("כיסאX"), 3540, true, false);
    caption(QStringLiteral("שורת מרצפות:"), 3945);
    מרצפתY = box(QStringLiteral("מרצפתY"), 3945, true, true);
    caption(QStringLiteral("טור מרצפות:"), 4350);
    מרצפתX = box(QStringLiteral("מרצפתX"), 4350, true, true);

    // Takes the member pointer by reference, since it creates the button as well as placing it.
    auto button = [&](QPushButton*& b, const QString& text, int left) {
        b = new QPushButton(text, this);
        b->setObjectName(text);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a box could
        // then press one instead of moving along the boxes.
        b->setAutoDefault(false);
        place(b, left, 4950, 1110, 570);
    };
    button(אשר, QStringLiteral("אשר"), 2490);
    button(נקה, QStringLiteral("נקה"), 1380);
    button(בטל, QStringLiteral("בטל"), 270);

    // XXX and YYY are not shown to the user, but details() reads their texts into xxx and yyy of
    // the place that is saved.
    XXX = new QLabel(this);
    XXX->setObjectName(QStringLiteral("XXX"));
    XXX->hide();
    YYY = new QLabel(this);
    YYY->setObjectName(QStringLiteral("YYY"));
    YYY->hide();

    // Before a place is loaded the colour box shows the menu-text colour.
    QPalette pal = צבע_גוש->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::WindowText));
    צבע_גוש->setPalette(pal);

    connect(אשר, &QPushButton::clicked, this, &FrmMappingdate::אשר_Click);
    connect(נקה, &QPushButton::clicked, this, &FrmMappingdate::נקה_Click);
    connect(בטל, &QPushButton::clicked, this, &QDialog::reject);
    connect(swצבע, &QPushButton::clicked, this, &FrmMappingdate::swצבע_Click);
    // Both signals are needed: picking the entry whose text already stands in the box changes no
    // text, so only activated reports it.
    connect(חבר, &QComboBox::editTextChanged, this, [this] { memberChosen(); });
    connect(חבר, &QComboBox::activated, this, [this] { memberChosen(); });
    connect(קבוצה, &QLineEdit::textChanged, this, [this] { groupChanged(); });

    // Enter moves along the boxes.
    QWidget* ring[] = {חבר, משפחה, פרטי, קבוצה, מרצפתY, מרצפתX, אשר};
    // Seven widgets make six links. The last one, אשר, is a target only and gets neither a link
    // nor the filter.
    for (int i = 0; i < 6; ++i) {
        ring[i]->setProperty("tovelNext", QVariant::fromValue<QObject*>(ring[i + 1]));
        ring[i]->installEventFilter(this);
    }
    if (חבר->lineEdit()) {
        // The combo's inner line edit is an object of its own, so it carries the same link and
        // Enter works whichever of the two receives the key.
        חבר->lineEdit()->setProperty("tovelNext", QVariant::fromValue<QObject*>(משפחה));
        חבר->lineEdit()->installEventFilter(this);
    }
    // A name past its field's length is said, never cut unsaid.
    SayWhenFullInAll(this, [] { return false; });

    // Comes last because it reads both מין boxes and fills חבר. Both boxes are checked by now, so
    // the first list asks for both.
    UpDataListID();
}

// Enter moves the focus to the widget stored in "tovelNext". Returning true swallows the key, so
// the dialog does not act on it too; a widget without a link falls through to the base class.
bool FrmMappingdate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (auto* next =
                    qobject_cast<QWidget*>(watched->property("tovelNext").value<QObject*>())) {
                next->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        // The selection waits for the next turn of the event loop, because a mouse click that
        // brought the focus would otherwise undo it. Passing the box as context cancels the call
        // if the box is destroyed first.
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Clearing the combo also wipes its edit text, so the typed text is saved and put back. Signals
// are blocked meanwhile; otherwise memberChosen would run and empty the name boxes.
void FrmMappingdate::UpDataListID() {
    const QString typed = חבר->currentText();
    חבר->blockSignals(true);
    חבר->clear();
    חבר->addItems(MemberEntries(DbMain(), מין[0]->isChecked(), מין[1]->isChecked()));
    חבר->setEditText(typed);
    חבר->blockSignals(false);
}

// Splits the combo's text into family and private name at the last blank: "A B C" gives "A B" and
// "C". Both boxes are cleared first, so text that begins no entry, or holds no blank, leaves them
// empty.
void FrmMappingdate::memberChosen() {
    משפחה->clear();
    פרטי->clear();
    const QString t = חבר->currentText();
    // A literal prefix: the typed text must begin an entry.
    bool found = false;
    for (int i = 0; i < חבר->count() && !found; ++i)
        found = חבר->itemText(i).startsWith(t);
    // Any entry starts with an empty string, so an empty box needs its own test.
    if (!found || t.isEmpty()) return;
    const int blank = int(t.lastIndexOf(QLatin1Char(' ')));
    if (blank < 0) return;
    משפחה->setText(t.left(blank));
    פרטי->setText(t.mid(blank + 1));
}

// Keeps color_, which details() saves, in step with the colour on screen. Changing the palette
// alone would show one colour and store another.
void FrmMappingdate::setBlockColor(long color) {
    color_ = color;
    QPalette pal = צבע_גוש->palette();
    pal.setColor(QPalette::Window, fromBgr(color));
    צבע_גוש->setPalette(pal);
}

// Runs on each change of the group text, so a colour chosen earlier is dropped. Typing 12 looks up
// group 1, then group 12; an empty box or zero leaves colour 0, which is black.
void FrmMappingdate::groupChanged() {
    setBlockColor(0);
    const int g = int(ValNoNull(קבוצה->text()));
    if (g != 0) setBlockColor(GroupColor(DbMain(), אזור->text(), g));
}

// activated_ limits loading to the first show, so hiding and showing the dialog again does not
// overwrite what was typed.
void FrmMappingdate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) Form_Activate();
}

void FrmMappingdate::Form_Activate() {
    activated_ = true;
    חבר->setFocus();
    const QString tag = TileTag(tag_.toInt(), columns_);
    מרצפתX->setText(QString::number(TagColumn(tag)));
    מרצפתY->setText(QString::number(TagRow(tag)));
    // The baseline that the save is compared with. Its values are replaced below by what the
    // filled boxes would store, so differences that come merely from displaying them do not count
    // as edits.
    shown_ = LoadShownPlace(DbMain(), אזור->text(), tag_.toLongLong());
    const std::optional<Place> p = ReadPlace(DbMain(), אזור->text(), tag_.toLongLong());
    if (p) {
        כיסאX->setText(fieldText(p->seatX));
        כיסאY->setText(fieldText(p->seatY));
        קבוצה->setText(fieldText(p->group));
        // Must follow the group text: changing that text runs groupChanged, which would replace
        // the stored colour.
        setBlockColor(long(ValNoNull(p->color)));
    }
    // What a save right now would store is not this user's change.
    if (const std::optional<PlaceDetails> d = details(false)) shown_.shown = PlaceValues(*d);
}

// Replaces what was typed with the given row. The group is set before the colour here too, for the
// sake of groupChanged.
void FrmMappingdate::showPlace(const ShownRow& row) {
    משפחה->setText(fieldText(row.value(QStringLiteral("family"))));
    פרטי->setText(fieldText(row.value(QStringLiteral("privt"))));
    קבוצה->setText(fieldText(row.value(QStringLiteral("קבוצה"))));
    כיסאY->setText(fieldText(row.value(QStringLiteral("כיסאY"))));
    כיסאX->setText(fieldText(row.value(QStringLiteral("כיסאX"))));
    setBlockColor(long(ValNoNull(row.value(QStringLiteral("צבע_גוש")))));
    // The row becomes the new baseline, so the next confirm is checked against these values and
    // not against the first load.
    shown_ = row;
    if (const std::optional<PlaceDetails> d = details(false)) shown_.shown = PlaceValues(*d);
}

// A colour belongs to a group, hence the demand for a number first. The choice changes only the
// dialog; it is written on confirm.
void FrmMappingdate::swצבע_Click() {
    if (ValNoNull(קבוצה->text()) == 0) {
        MsgBox(QStringLiteral("הקלד מספר קבוצה לפני בחירת צבע"), kMsgStyleDefault, QString(), this);
        return;
    }
    std::optional<QColor> chosen;
    if (chooser()) {
        chosen = chooser()(fromBgr(color_), this);
    } else {
        const QColor c = QColorDialog::getColor(fromBgr(color_), this);
        if (c.isValid()) chosen = c;
    }
    // Cancelling leaves chosen empty, and the present colour stays.
    if (chosen) setBlockColor(toBgr(*chosen));
}

// Clearing a filled group box also resets the colour through groupChanged. The seat boxes and the
// member box keep their text, and nothing is stored until confirm.
void FrmMappingdate::נקה_Click() {
    // The tile row and column are the tile's and stay.
    קבוצה->clear();
    משפחה->clear();
    פרטי->clear();
}

// Stops at the first number box that is not valid and returns nothing. The silent form, with tell
// false, serves to renew the baseline without bothering the user.
std::optional<PlaceDetails> FrmMappingdate::details(bool tell) {
    struct Check {
        QLineEdit* box;
        const char* caption;
    };
    // The order here fixes the meaning of values[] below: 0 is the group, 1 the seat row, 2 the
    // seat number.
    const Check checks[] = {{קבוצה, "קבוצה"}, {כיסאY, "שורת כיסאות"}, {כיסאX, "מספר כיסא"}};
    QVariant values[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<QVariant> v = SeatNumber(checks[i].box->text());
        if (!v) {
            if (tell) {
                MsgBox(QString::fromUtf8(checks[i].caption) +
                           QStringLiteral(": יש להקליד מספר שלם בין 1 ל-32767 !!!"),
                       kMsgStyleDefault, QString(), this);
                checks[i].box->setFocus();
            }
            return std::nullopt;
        }
        values[i] = *v;
    }
    // An empty name becomes a null of string type rather than an empty string.
    auto nameOrNull = [](const QString& t) {
        return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
    };
    const QString tag = TileTag(tag_.toInt(), columns_);
    PlaceDetails d;
    d.family = nameOrNull(משפחה->text());
    d.privt = nameOrNull(פרטי->text());
    d.group = values[0];
    d.seatY = values[1];
    d.seatX = values[2];
    // The tile position always comes from the tile itself.
    d.column = TagColumn(tag);
    d.row = TagRow(tag);
    d.xxx = int(ValNoNull(XXX->text()));
    d.yyy = int(ValNoNull(YYY->text()));
    d.color = color_;
    return d;
}

// Validates, stores and then acts on the result. A failure or a reload leaves the dialog open, so
// the user can correct the boxes and confirm again.
void FrmMappingdate::אשר_Click() {
    const std::optional<PlaceDetails> d = details(true);
    if (!d) return;
    // Pairs each field name with the caption the user knows, for the questions AskOnBox puts.
    const QList<FieldCaption> captions = {
        {QStringLiteral("family"), QStringLiteral("משפחה"), QString()},
        {QStringLiteral("privt"), QStringLiteral("פרטי"), QString()},
        {QStringLiteral("קבוצה"), QStringLiteral("קבוצה"), QString()},
        {QStringLiteral("כיסאY"), QStringLiteral("שורת כיסאות"), QString()},
        {QStringLiteral("כיסאX"), QStringLiteral("מספר כיסא"), QString()},
        {QStringLiteral("צבע_גוש"), QStringLiteral("צבע"), QString()},
        {QStringLiteral("שורה"), QStringLiteral("שורת מרצפות"), QString()},
        {QStringLiteral("כיסא"), QStringLiteral("טור מרצפות"), QString()}};
    // Stored against the place as loaded: another station's changes to other
    // boxes stay, a box changed at both is asked about.
    const StoredShownRow r = StorePlaceDetails(DbMain(), shown_, אזור->text(), tag_.toLongLong(),
                                               *d, AskOnBox(this, false, captions));
    switch (r.result) {
    case StoreResult::Failed:
        // In the program's words (which file, why), never the driver's, and
        // in Hebrew as the rest of the window.
        MsgBox(QStringLiteral("שמירת המקום נכשלה: ") +
                   DataFilesOutcomeText(DbMain(), r.failure.isEmpty() ? r.error : r.failure, 0),
               vb::vbCritical + kMsgStyleDefault, QString(), this);
        return;
    case StoreResult::Reload:
        // The other station's values are shown; the dialog stays open.
        showPlace(r.row);
        return;
    case StoreResult::Dropped:
        reject();
        return;
    case StoreResult::Saved:
        // Said before accept(), while the dialog that is the message's parent is still open.
        if (r.asNew)
            MsgBox(StoredAsNewText(r.id, false), vb::vbOKOnly + kMsgStyleDefault, QString(), this);
        accept();
        return;
    }
}

} // namespace tovel::seating
