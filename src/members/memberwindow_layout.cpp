// The member record window: its controls built from the layout table, the
// accessors that find them by name, and the wiring of their signals.
#include "members/memberwindow.h"
#include "members/memberwindow_parts.h"

#include "common/combofind.h"
#include "common/datecheck.h"
#include "common/flagguard.h"
#include "common/lang.h"
#include "members/memberlayout.h"
#include "members/memberstore.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/enterbuttons.h"
#include "platform/fittext.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace tovel::members {

using namespace memberwin;

namespace {

// Turns the variant's layout table into live controls and joins them to the handlers both variants
// share. The constructor fixes the order: build() creates the widgets, wire() finds them again by
// object name, and then the lists are filled and the defaults set while loading_ is on. The object
// name is the link between the table, the signal wiring and the code that loads and saves a
// member, so renaming a control means changing it in each of these. Where the variants differ in
// names, fonts or buttons, isAlfon() chooses.
QFont davidFont(double points, bool bold) {
    QFont f(QStringLiteral("David"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// ---------------------------------------------------------------- building

MemberWindow::MemberWindow(Variant variant, QWidget* parent) : QDialog(parent), variant_(variant) {
    setObjectName(isAlfon() ? QStringLiteral("FrmAlfonD") : QStringLiteral("FrmDetails"));
    setWindowTitle(QStringLiteral("הצגת חברים"));
    setLayoutDirection(Qt::RightToLeft);
    build();
    wire();
    enableServiceButtons();
    // A text past a box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [] { return GetLang(-1) == 1; });

    // Filling the lists and setting defaults changes control values and emits signals just as a
    // user's choice can; the flag marks the rest of the constructor as loading.
    FlagGuard guard(loading_);
    EnsureTariffOne();
    if (!isAlfon()) {
        // setChecked() emits no clicked signal, so showing the current language here does not run
        // onLanguage().
        w<QCheckBox>("שפה")->setChecked(GetLang(-1) == 1);
        setTag(this, QStringLiteral("-*0*0*1*0"));
    }
    עדכן_רשימות();
    UpDataListID();
    UpDataתעריף();
    // The lists must be filled by now: setDefaults() picks the status and the kind by their text,
    // and on an empty list that search gives -1, leaving nothing chosen.
    setDefaults();
    // A window opened on no member shows a new one: its save adds him, as
    // after "חדש".
    shownRow_ = LoadMemberRow(0);
    setShownPicture(placeholderPicture());
    // displayText() keeps the mask's blanks, so an empty birth date is remembered as "__/__/____",
    // the same form UpDaterecord() stores after a load.
    rememberedBirth_ = edit("תאריך_לידה")->displayText();
    showObligationRows(false, true);
    עדכן_רעיה();
    עדכן_מצוה();
    if (!isAlfon()) {
        MakeLangTbl(this);
        ApplyLang(this);
        עדכן_מצוה();
    }
}

// Qt deletes the child widgets in the base class destructor, when the members of this class are
// already gone. This call runs while the window is still whole.
MemberWindow::~MemberWindow() {
    DetachChildren(this);
}

void MemberWindow::build() {
    const WindowSpec& spec = MemberLayout(isAlfon());
    setFixedSize(twipsToPixels(spec.width), twipsToPixels(spec.height));
    QHash<QString, QWidget*> panels;
    for (const ControlSpec& c : spec.controls) {
        // A panel has to stand before its contents in the table. A container name not yet in
        // panels falls back to the window itself, and the control's position would then count from
        // the window's corner.
        QWidget* parent = c.container.isEmpty() ? this : panels.value(c.container, this);
        QWidget* wdg = nullptr;
        switch (c.type) {
        case CtlType::Label:
        case CtlType::Heading:
        case CtlType::Motto: {
            // A caption keeps to one line and shrinks to fit its place, in
            // either language; so does the Hebrew date beside a date box,
            // derived text of any length.
            const bool derived = c.text.isEmpty() && c.type == CtlType::Label;
            QLabel* l = c.type == CtlType::Label ? new FitLabel(parent) : new QLabel(parent);
            l->setText(c.text);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.type == CtlType::Heading) {
                l->setFont(davidFont(isAlfon() ? 20.25 : 18, true));
                l->setAlignment(Qt::AlignCenter);
                const bool shadow = c.name == "כותרת2" || c.name == "Label1(2)";
                l->setStyleSheet(shadow ? QStringLiteral("color: white;")
                                        : QStringLiteral("color: black;"));
            } else if (c.type == CtlType::Motto) {
                l->setFont(davidFont(isAlfon() ? 16 : 14, true));
                l->setWordWrap(true);
                l->setAlignment(Qt::AlignCenter);
                // A motto may overlap other controls, so mouse presses pass through it to whatever
                // lies there.
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                // Mottos come in a light copy "(0)" and a dark copy "(1)". The end of build()
                // lowers "(0)" after "(1)", which puts the light copy underneath like a shadow.
                const bool light = c.name.endsWith(QStringLiteral("(0)"));
                l->setStyleSheet(light
                                     ? QStringLiteral("color: #c8c8c8; background: transparent;")
                                     : QStringLiteral("color: #606060; background: transparent;"));
            }
            if (c.name == "ID" || c.name == "תווית_ID") l->setFont(davidFont(10, true));
            if (derived) {
                QFont small = l->font();
                small.setPointSizeF(8);
                l->setFont(small);
            }
            wdg = l;
            break;
        }
        case CtlType::Edit:
        case CtlType::Locked:
        case CtlType::Hidden:
        case CtlType::DateBox: {
            auto* e = new QLineEdit(parent);
            if (c.type == CtlType::DateBox) {
                // Each 9 takes one digit and "_" marks a free place. An empty box therefore has
                // the displayText "__/__/____", while text() drops the blanks and returns "//";
                // code that compares or stores dates reads displayText().
                e->setInputMask(QStringLiteral("99/99/9999;_"));
                KeepDateRule(e);
                // Dates read left to right in both languages.
                e->setLayoutDirection(Qt::LeftToRight);
            }
            if (c.type == CtlType::Locked) {
                // A derived line shows from its start, and whole as a tooltip.
                e->setReadOnly(true);
                connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
                    e->setCursorPosition(0);
                    e->setToolTip(t);
                });
            }
            // Zero in the table means no limit of its own: the box keeps Qt's 32767, the value
            // setDefaults() also restores after a longer stored text had widened a box.
            if (c.maxLength > 0) e->setMaxLength(c.maxLength);
            if (c.type == CtlType::Hidden) {
                e->setText(c.text);
                e->hide();
            }
            if (c.name == "ID") {
                e->setFont(davidFont(10, true));
                e->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
            }
            wdg = e;
            break;
        }
        case CtlType::Choice:
        case CtlType::EditCombo: {
            auto* cb = new QComboBox(parent);
            cb->setEditable(c.type == CtlType::EditCombo);
            // Typed text is never added as an entry, so list positions and the numbers stored with
            // the entries stay as the refill made them.
            cb->setInsertPolicy(QComboBox::NoInsert);
            cb->setMaxVisibleItems(20);
            wdg = cb;
            break;
        }
        case CtlType::Check: {
            auto* ch = new QCheckBox(c.text, parent);
            wdg = ch;
            break;
        }
        case CtlType::Button:
        case CtlType::IconButton: {
            auto* b = new QPushButton(c.text, parent);
            // Inside a dialog a push button is an auto-default button, and Enter in a field could
            // press it. Both settings are turned off so that Enter stays free for moving between
            // fields.
            b->setAutoDefault(false);
            b->setDefault(false);
            if (c.type == CtlType::IconButton) {
                // An icon button that matches none of the names below keeps this icon.
                QStyle::StandardPixmap icon = QStyle::SP_FileDialogDetailedView;
                if (c.name.startsWith(QStringLiteral("SlctPic(0)")) ||
                    c.name == QStringLiteral("בחר_תמונה(0)"))
                    icon = QStyle::SP_DirOpenIcon;
                else if (c.name == QStringLiteral("SlctPic(1)") ||
                         c.name == QStringLiteral("בחר_תמונה(1)"))
                    icon = QStyle::SP_DialogDiscardButton;
                else if (c.name == QStringLiteral("SlctPic(2)"))
                    icon = QStyle::SP_ComputerIcon;
                else if (c.name == QStringLiteral("send"))
                    icon = QStyle::SP_ArrowForward;
                else if (c.name.startsWith(QStringLiteral("עדכן_תעריף")))
                    icon = QStyle::SP_FileDialogListView;
                b->setIcon(style()->standardIcon(icon));
            }
            wdg = b;
            break;
        }
        case CtlType::Image: {
            auto* l = new QLabel(parent);
            l->setScaledContents(true);
            l->setFrameShape(QFrame::Box);
            if (c.name != "תמונה") l->hide();
            wdg = l;
            break;
        }
        case CtlType::Panel: {
            auto* f = new QFrame(parent);
            f->setFrameShape(QFrame::StyledPanel);
            panels.insert(c.name, f);
            wdg = f;
            break;
        }
        }
        // The name makes the control reachable: edit(), combo(), check(), label() and w() search
        // for exactly this text.
        wdg->setObjectName(c.name);
        wdg->setGeometry(twipsToPixels(c.x), twipsToPixels(c.y), twipsToPixels(c.w),
                         twipsToPixels(c.h));
        // On a locked box this tooltip lasts only until the text first changes; the handler
        // connected above then replaces it with the text.
        if (!c.toolTip.isEmpty()) wdg->setToolTip(c.toolTip);
        if (!c.tag.isEmpty()) setTag(wdg, c.tag);
        // A date and a derived date line show whole: the font shrinks to fit,
        // down to the legible floor.
        if (c.type == CtlType::DateBox || c.type == CtlType::Locked)
            KeepTextFitting(static_cast<QLineEdit*>(wdg));
        // A new widget is stacked above its earlier siblings, so a panel or motto would cover
        // controls created before it. A later panel can also slip beneath a motto, which is why
        // the mottos are lowered once more after the loop.
        if (c.type == CtlType::Panel || c.type == CtlType::Motto) wdg->lower();
    }
    // The mottos lie behind the areas that cover them.
    for (const char* n :
         {"תווית_כל_מי(1)", "תווית_כל_מי(0)", "תווית_המקום_ינחם(1)", "תווית_המקום_ינחם(0)"})
        if (auto* l = w<QLabel>(QString::fromUtf8(n))) l->lower();
    // The modal variant gets its relations only here, as עדכן_רשימות() refills these lists just
    // for the other one. Adding entries to an empty list selects the first, so the index is set
    // back to -1, no relation chosen.
    for (int i = 0; i < 3; ++i) {
        auto* rel = combo(QStringLiteral("תיאור_חיוב(%1)").arg(i));
        rel->addItems(kRelations);
        rel->setCurrentIndex(-1);
    }
}

void MemberWindow::wire() {
    // The window sees every key and focus change of its fields first.
    for (QWidget* c : findChildren<QWidget*>()) {
        // Unnamed children and Qt's own "qt_" parts are skipped. The line edit inside an editable
        // list is such a part, yet it receives the typing, so it gets the filter through its list.
        if (c->objectName().isEmpty() || c->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        c->installEventFilter(this);
        if (auto* cb = qobject_cast<QComboBox*>(c); cb && cb->lineEdit())
            cb->lineEdit()->installEventFilter(this);
    }
    connect(w<QPushButton>("חדש"), &QPushButton::clicked, this, [this] { חדש_Click(); });
    connect(w<QPushButton>("שמור"), &QPushButton::clicked, this, [this] { שמור_Click(); });
    connect(w<QPushButton>("מחק"), &QPushButton::clicked, this, [this] { מחק_Click(); });
    connect(w<QPushButton>("סיום"), &QPushButton::clicked, this, [this] { close(); });
    // clicked comes from the user's action and not from setChecked(), so loading a member does not
    // run the check box handlers.
    connect(check("מין"), &QCheckBox::clicked, this, [this] { onSex(); });
    connect(check("נשוי"), &QCheckBox::clicked, this, [this] { onMarried(); });
    connect(check("חיוב_נוסף"), &QCheckBox::clicked, this, [this] { onObligations(); });
    // Unlike clicked, this signal also fires when setDefaults() or loadRow() changes the index, so
    // onStatus() runs during a load too.
    connect(combo("סטטוס"), &QComboBox::currentIndexChanged, this, [this] { onStatus(); });
    auto* portion = combo("פרשת_בר_מצווה");
    // Tab in its open list is the window's too.
    portion->view()->installEventFilter(this);
    // A portion chosen or typed by hand belongs to the birth date shown.
    auto byHand = [this] { portionBirth_ = edit("תאריך_לידה")->displayText(); };
    // activated and textEdited report only the user's own choice or typing. A portion set by
    // loadRow() leaves portionBirth_ alone, and UpDaterecord() sets it afterwards; the save passes
    // it to the store as the basis for deriving.
    connect(portion, &QComboBox::activated, this, byHand);
    connect(portion->lineEdit(), &QLineEdit::textEdited, this, byHand);
    auto* members = combo("רשימת_חברים");
    // The modal variant completes a typed name to the first member it begins.
    if (isAlfon()) installComboFind(members);
    // Choosing the entry already shown changes no text, so activated is needed as well; a new
    // choice can reach the handler through both signals. UpDataListID() blocks the signals while
    // it refills the list.
    connect(members, &QComboBox::editTextChanged, this, [this] { onMemberSelection(); });
    connect(members, &QComboBox::activated, this, [this] { onMemberSelection(); });
    const QString tariffButton = isAlfon() ? "עדכן_תעריף" : "עדכן_תעריף(2)";
    connect(w<QPushButton>(tariffButton), &QPushButton::clicked, this,
            [this] { onTariffButton(); });
    // Enter on the modal variant's tariff button moves on to the next field.
    if (isAlfon()) LeaveEnterToWindow(w<QPushButton>(tariffButton));
    for (const auto& d : dateBoxes()) {
        // The handler keeps its own copy of the box name, since it runs long after this loop has
        // ended.
        const QString box = d.box;
        connect(w<QPushButton>(d.picker), &QPushButton::clicked, this,
                [this, box] { onPicker(box); });
    }
    const QString pick = isAlfon() ? "SlctPic" : "בחר_תמונה";
    connect(w<QPushButton>(pick + "(0)"), &QPushButton::clicked, this,
            [this] { onChoosePicture(); });
    connect(w<QPushButton>(pick + "(1)"), &QPushButton::clicked, this,
            [this] { onClearPicture(); });
    if (isAlfon()) {
        // The scanner button has nothing to start: it stays disabled.
        w<QPushButton>("SlctPic(2)")->setEnabled(false);
    } else {
        connect(w<QPushButton>("send"), &QPushButton::clicked, this, [this] { onMail(); });
        connect(check("שפה"), &QCheckBox::clicked, this, [this] { onLanguage(); });
    }
}

// ---------------------------------------------------------------- helpers

QLineEdit* MemberWindow::edit(const QString& name) const {
    // The result is null when the name is missing or belongs to another class of widget. Most
    // callers use it unchecked, so a name they ask for must be in the table of the variant they
    // run in.
    return findChild<QLineEdit*>(name);
}
QComboBox* MemberWindow::combo(const QString& name) const {
    return findChild<QComboBox*>(name);
}
QCheckBox* MemberWindow::check(const QString& name) const {
    return findChild<QCheckBox*>(name);
}
QLabel* MemberWindow::label(const QString& name) const {
    return findChild<QLabel*>(name);
}

void MemberWindow::focusTo(const QString& name) {
    if (QWidget* c = findChild<QWidget*>(name)) c->setFocus(Qt::OtherFocusReason);
}

bool MemberWindow::visibleEnabled(const QString& name) const {
    QWidget* c = findChild<QWidget*>(name);
    // isVisibleTo() answers for the control within the window, so the result also holds before the
    // window is first shown, when isVisible() would be false.
    return c && c->isVisibleTo(const_cast<MemberWindow*>(this)) && c->isEnabled();
}

QString MemberWindow::appTitle() const {
    const QString t = applicationTitle().trimmed();
    return t.isEmpty() ? kApplicationTitle.trimmed() : t;
}

int MemberWindow::msg(const QString& text, int buttons, const QString& title) {
    // The style is a sum: a question with Yes, No and Cancel whose default is the second button
    // passes 3 + 256 = 259. Adding the same flag twice would give a different style.
    return MsgBox(text, kMsgStyleDefault + buttons, title.isEmpty() ? appTitle() : title, this);
}

void MemberWindow::setShownPicture(const QByteArray& bytes) {
    picture_ = bytes;
    QPixmap pm;
    // Empty or unreadable bytes leave the pixmap null, which clears the label. picture_ keeps the
    // bytes as given, and isChanged() and the save compare those, not the image.
    if (!bytes.isEmpty()) pm.loadFromData(bytes);
    label("תמונה")->setPixmap(pm);
}

void MemberWindow::selectByText(QComboBox* box, const QString& text) {
    // A text with no exact match gives -1, which leaves the list with nothing chosen.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace tovel::members
