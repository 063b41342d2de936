/*
 * Runs the modal window in which one line of a member's pledges and payments is shown and edited.
 * The constructor builds the controls and then wires them; Form_Load fills the lists and shows
 * either the hub's current line or a new number. The text of ID drives the display: a change to it
 * reaches הצג_רשומה, which empties the window, reads the line once and spreads it over the
 * controls. The choice in פעולה decides whether the pledge panel or the payment panel is seen. The
 * flags loading_, showingParts_ and leaving_ keep the program's own changes to the controls from
 * being taken for the user's.
 */
#include "finance/frmtrumotd.h"

#include "calendar/luh.h"
#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "db/fieldlength.h"
#include "db/folderaccess.h"
#include "db/keys.h"
#include "finance/amount.h"
#include "finance/datebox.h"
#include "finance/financehub.h"
#include "finance/honourkind.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/enterbuttons.h"
#include "platform/fonts.h"
#include "platform/inputbox.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/shadowtitle.h"
#include "platform/twips.h"
#include "platform/typedstate.h"
#include "platform/vbcolor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>

namespace tovel::finance {

namespace {

// The order here is the order of both name lists, the member's and the addressee's, which are
// filled from the same rows.
const QString kMembersQuery =
    QStringLiteral("SELECT ID, family, privt FROM TBmitpall ORDER BY family, privt");
const QString kLabelTag = QStringLiteral("*1*1*1*1");
const QString kFieldTag = QStringLiteral("-*0*1*1*1");

// Means are matched to the stored text by their spelling, so changing a word here leaves lines
// stored under the old word with no means shown.
const QStringList kMeans{"מזומן", "שק", "הוראת קבע", "הנחה"};
// Positions count here, not texts: index 0 opens the pledge panel and index 1 the payment panel,
// and הצג_רשומה picks 1 for a paid line. Reordering the two would swap the panels.
const QStringList kActions{"חוב", "תשלום"};
// The line's "type" column holds the position plus one, so 1 is the first kind and 3 the last; a
// new kind belongs at the end or stored lines change their meaning.
const QStringList kKinds{"תרומה", "דמי חבר", "הכנסה"};

const QString kProduced = QStringLiteral("הופקה קבלה");
const QString kNotProduced = QStringLiteral("לא הופקה קבלה");
const QString kBanked = QStringLiteral("הופקד בבנק");
const QString kNotBanked = QStringLiteral("לא הופקד בבנק");

// Window geometry in twips.
constexpr int kWidth = 5535, kHeight = 7605;
constexpr int kLabX = 3600, kLabW = 1800, kBoxX = 200, kBoxW = 3300, kRowH = 345;
constexpr int kTop = 700, kStep = 380;
// The top of window row i: row(0) is 700 and row(2) is 700 + 2 × 380 = 1460.
constexpr int row(int i) {
    return kTop + i * kStep;
}
// Both panels start here, at 700 + 8 × 380 = 3740. They may share the place because updatePanels
// never shows the two together.
constexpr int kPanelY = row(8);

// Reads a yes/no column whatever type the driver returns it as. Null or invalid is no; the text
// "True" in any case is yes; otherwise a number other than zero is yes, so -1 and 1 both count,
// while a word that is no number counts as no.
bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return v.toString().trimmed().toLower() == QLatin1String("true") || v.toLongLong() != 0;
}

} // namespace

// ---------------------------------------------------------------- building

FrmTrumotD::FrmTrumotD(FinanceHub* hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    SetUpFixedDialog(this, QStringLiteral("FrmTrumotD"), QStringLiteral("קליטה ועדכון תרומות"),
                     kWidth, kHeight);
    setTag(this, QStringLiteral("Trumot New Update*1*1*1*1"));
    // build has to come before wire: wire connects the controls through their member pointers and
    // puts the event filter on the children that exist by then.
    build();
    wire();
    // A text past a box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [this] { return english(); });
    // The close box and Escape ask about typing not yet saved; "סיים"
    // closes unasked.
    LeaveCheck check;
    check.ignore = notTyping();
    check.save = [this] { שמור_תרומת_מתפלל_Click(); };
    check.english = [this] { return english(); };
    KeepLeaveCheck(this, std::move(check));
}

FrmTrumotD::~FrmTrumotD() {
    // This has to happen in the destructor's body. The base class deletes the child controls
    // later, when the members that the event filter and the connected lambdas use are already
    // gone.
    DetachChildren(this);
}

// Makes a child control owned by its parent widget. The object name is more than a label: the
// event filter is installed only on named widgets and picks its lists of boxes by name. The tag
// given here is a default, which callers replace with setTag where a control needs another.
template <class T>
T* FrmTrumotD::add(QWidget* parent, const char* name, int x, int y, int w, int h) {
    T* c = new T(parent);
    c->setObjectName(QString::fromUtf8(name));
    placeTwips(c, x, y, w, h);
    setTag(c, kFieldTag);
    return c;
}

// The Hebrew caption is the text shown at the start, while the English one travels at the front of
// the tag, as in "Sum*1*1*1*1".
QLabel* FrmTrumotD::label(QWidget* parent, const char* name, const char* hebrew,
                          const char* english, int x, int y, int w, int h) {
    auto* l = new QLabel(QString::fromUtf8(hebrew), parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(l, x, y, w, h);
    setTag(l, QString::fromUtf8(english) + kLabelTag);
    return l;
}

// Qt's Tab order begins as the order in which the controls are created, so moving a block here
// also moves its place under Tab.
void FrmTrumotD::build() {
    // The title, drawn twice as a shadowed caption.
    for (QLabel* t :
         AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                              .text = QStringLiteral("קליטה ועדכון תרומות"),
                              .font = makeFont(QStringLiteral("David"), 21.75, true),
                              // Dark yellow over a light yellow highlight:
                              // the light yellow alone is lost on the grey.
                               .colours = {vbColor(0xC0FFFF), vbColor(0x006969)},
                              // Clear of the language button, in either
                              // language (the title mirrors, the button stays).
                               .left = {690, 660},
                              .top = {75, 60},
                              .width = kWidth - 1400,
                              .height = 560,
                              .fit = true}))
        setTag(t, QStringLiteral("Trumot New Update*1*1*1*1"));

    IDL = label(this, "IDL", "מס'  רשומה", "Record", kLabX, row(0), kLabW, kRowH);
    ID = add<QLineEdit>(this, "ID", kBoxX + kBoxW - 1200, row(0), 1200, kRowH);

    label(this, "מיון_תרומות(1)", "בחר  מתפלל", "Member", kLabX, row(1), kLabW, kRowH);
    מתפלל = add<QComboBox>(this, "מתפלל", kBoxX, row(1), kBoxW, kRowH);

    סכוםL = label(this, "סכוםL", "סכום", "Sum", kLabX, row(2), kLabW, kRowH);
    סכום = add<QLineEdit>(this, "סכום", kBoxX + kBoxW - 1800, row(2), 1800, kRowH);
    setTag(סכום, QStringLiteral("-*0*1*0*1"));

    const QFont listFont = makeFont(QStringLiteral("David"), 11.25, false);
    label(this, "מיון_עליות(4)", "פרשה", "Affair", kLabX, row(3), kLabW, kRowH);
    רשימת_פרשיות = add<QComboBox>(this, "רשימת_פרשיות", kBoxX, row(3), kBoxW, kRowH);
    רשימת_פרשיות->setFont(listFont);

    label(this, "מיון_עליות(5)", "עליה / כיבוד", "Ascent/Respecting", kLabX, row(4), kLabW, kRowH);
    // The box gives up 350 twips on its left for the edit button: the button covers 200 to 520 and
    // the box starts at 550.
    רשימת_עליות = add<QComboBox>(this, "רשימת_עליות", kBoxX + 350, row(4), kBoxW - 350, kRowH);
    רשימת_עליות->setFont(listFont);
    ערוך_כיבוד_עליה = add<QPushButton>(this, "ערוך_כיבוד_עליה", kBoxX, row(4), 320, kRowH);
    ערוך_כיבוד_עליה->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ערוך_כיבוד_עליה->setToolTip(QStringLiteral("עריכת שם כיבוד/עליה"));
    setTag(ערוך_כיבוד_עליה, QStringLiteral("-*0*1*0*0"));
    // Hidden until an honour from the tenth row on is chosen; see the test for index 9 in wire and
    // in showReasonParts.
    ערוך_כיבוד_עליה->hide();

    label(this, "מיון_תרומות(3)", "הערה/סיבת תרומה", "Remark/Reason", kLabX, row(5), kLabW, kRowH);
    סיבה_תרומות = add<QLineEdit>(this, "סיבה_תרומות", kBoxX, row(5), kBoxW, kRowH);
    KeepFieldLength(סיבה_תרומות, QStringLiteral("TBteromot"), QStringLiteral("סיבה"),
                    [this] { return english(); });

    label(this, "מיון_תרומות(14)", "זכות/חובה", "Credit/Debt", kLabX, row(6), kLabW, kRowH);
    פעולה = add<QComboBox>(this, "פעולה", kBoxX + kBoxW - 1800, row(6), 1800, kRowH);

    label(this, "מיון_תרומות(0)", "סוג תנועה", "Type", kLabX, row(7), kLabW, kRowH);
    Typ = add<QComboBox>(this, "Typ", kBoxX + kBoxW - 1800, row(7), 1800, kRowH);

    // The pledge panel.
    bkסיבה = add<QFrame>(this, "bkסיבה", 0, kPanelY, kWidth, kStep);
    setTag(bkסיבה, QStringLiteral("-*1*1*1*1"));
    label(bkסיבה, "מיון_תרומות(4)", "תאריך התחייבות", "Duty Date", kLabX, 0, kLabW, kRowH);
    תאריך_התחייבות = add<DateBox>(bkסיבה, "תאריך_התחייבות", kBoxX + kBoxW - 1500, 0, 1500, kRowH);
    bkסיבה->hide();

    // The payment panel.
    bkפעולה = add<QFrame>(this, "bkפעולה", 0, kPanelY, kWidth, 8 * kStep);
    setTag(bkפעולה, QStringLiteral("-*1*1*1*1"));
    // Rows inside the payment panel are counted from the panel's own top: prow(2) is 760, which is
    // 3740 + 760 = 4500 in the window.
    auto prow = [](int i) { return i * kStep; };
    label(bkפעולה, "מיון_תרומות(6)", "אמצעי  תשלום", "method of payment", kLabX, prow(0), kLabW,
          kRowH);
    אמצעי_תשלום =
        add<QComboBox>(bkפעולה, "אמצעי_תשלום", kBoxX + kBoxW - 1800, prow(0), 1800, kRowH);
    label(bkפעולה, "מיון_תרומות(7)", "אסמכתא", "Reference", kLabX, prow(1), kLabW, kRowH);
    אסמכתא_תרומות = add<QLineEdit>(bkפעולה, "אסמכתא_תרומות", kBoxX, prow(1), kBoxW, kRowH);
    KeepFieldLength(אסמכתא_תרומות, QStringLiteral("TBteromot"), QStringLiteral("אסמכתא"),
                    [this] { return english(); });
    label(bkפעולה, "מיון_תרומות(8)", "תאריך תשלום", "Payment Date", kLabX, prow(2), kLabW, kRowH);
    תאריך_תשלום = add<DateBox>(bkפעולה, "תאריך_תשלום", kBoxX + kBoxW - 1500, prow(2), 1500, kRowH);
    Sתאריך_תשלום =
        add<QPushButton>(bkפעולה, "Sתאריך_תשלום", kBoxX + kBoxW - 1850, prow(2), 300, kRowH);
    label(bkפעולה, "מיון_תרומות(9)", "תאריך פרעון", "Redemption Date", kLabX, prow(3), kLabW,
          kRowH);
    תאריך_פרעון = add<DateBox>(bkפעולה, "תאריך_פרעון", kBoxX + kBoxW - 1500, prow(3), 1500, kRowH);
    Sתאריך_פרעון =
        add<QPushButton>(bkפעולה, "Sתאריך_פרעון", kBoxX + kBoxW - 1850, prow(3), 300, kRowH);
    for (QPushButton* b : {Sתאריך_תשלום, Sתאריך_פרעון})
        b->setText(QStringLiteral("*"));
    label(bkפעולה, "מיון_תרומות(10)", "הופק קבלה", "Receipt", kLabX, prow(4), kLabW, kRowH);
    הופק_תרומות =
        add<QPushButton>(bkפעולה, "הופק_תרומות", kBoxX + kBoxW - 2000, prow(4), 2000, kRowH);
    label(bkפעולה, "מיון_תרומות(13)", "קבלה על שם", "In The Name Of ", kLabX, prow(5), kLabW,
          kRowH);
    על_שם = add<QComboBox>(bkפעולה, "על_שם", kBoxX, prow(5), kBoxW, kRowH);
    label(bkפעולה, "מיון_תרומות(11)", "מספר קבלה", "Receipt ID", kLabX, prow(6), kLabW, kRowH);
    מספר_קבלה_תרומות =
        add<QLineEdit>(bkפעולה, "מספר_קבלה_תרומות", kBoxX + kBoxW - 1200, prow(6), 1200, kRowH);
    // The number is only displayed; it is filled from the line and cannot be typed.
    מספר_קבלה_תרומות->setReadOnly(true);
    label(bkפעולה, "מיון_תרומות(12)", "הופקד בבנק", "To Be Deposited ", kLabX, prow(7), kLabW,
          kRowH);
    בנק_תרומות =
        add<QPushButton>(bkפעולה, "בנק_תרומות", kBoxX + kBoxW - 2000, prow(7), 2000, kRowH);
    for (QPushButton* b : {הופק_תרומות, בנק_תרומות})
        b->setCheckable(true);
    // The starting captions are set by hand, because toggled fires only on a change and is not
    // connected until wire runs.
    הופק_תרומות->setText(kNotProduced);
    בנק_תרומות->setText(kNotBanked);
    bkפעולה->hide();

    // Commands.
    constexpr int cmdY = kHeight - 750, cmdH = 480;
    // The payment panel ends at 3740 + 8 × 380 = 6780 and the commands start at 7605 - 750 = 6855,
    // so another panel row would run under them.
    שמור_תרומת_מתפלל = add<QPushButton>(this, "שמור_תרומת_מתפלל", 3950, cmdY, 1300, cmdH);
    שמור_תרומת_מתפלל->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    שמור_תרומת_מתפלל->setToolTip(QStringLiteral("שמור"));
    NewRec = add<QPushButton>(this, "NewRec", 2550, cmdY, 1300, cmdH);
    NewRec->setText(QStringLiteral("חדש"));
    setTag(NewRec, QStringLiteral("New*1*1*1*1"));
    סיים = add<QPushButton>(this, "סיים", 1150, cmdY, 1300, cmdH);
    סיים->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    סיים->setToolTip(QStringLiteral("סיים"));
    // The language box stays where it is in both languages: it sits in the
    // title's corner, where no mirrored control comes.
    שפה = add<QPushButton>(this, "שפה", 100, 130, 500, 420);
    שפה->setCheckable(true);
    שפה->setText(QStringLiteral("E"));
    שפה->setToolTip(QStringLiteral("שפה"));
    שפה->setFont(makeFont(QStringLiteral("David"), 12, true));
    שפה->setStyleSheet(QStringLiteral("QPushButton { color: #C000C0; }"));
    setTag(שפה, QStringLiteral("ע*1*0*0*0"));

    // The boxes accept free typing, but Qt adds none of it to their lists. Code that needs a
    // member must therefore go through chosenMember, which gives 0 for a text that is no row.
    for (QComboBox* c : {מתפלל, רשימת_פרשיות, רשימת_עליות, על_שם}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(20);
        installComboFind(c);
    }
    // A kind typed in is stored as a kind.
    KeepFieldLength(רשימת_עליות->lineEdit(), QStringLiteral("TBtypealiot"), QStringLiteral("Ups"),
                    [this] { return english(); });
    // In a QDialog an auto-default button would be clicked by Enter pressed in a text box. Here
    // Enter moves along the fields, so the trait is taken from every push button; this must stay
    // after the last button is created.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void FrmTrumotD::wire() {
    // Unnamed children and Qt's own "qt_" ones are left out. The inner edit of an editable combo
    // box hands its focus to the box, so watching the box is enough to see its keys and focus.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            w->installEventFilter(this);

    // Each change of the number, typed or set by the program, shows that line at once, unless
    // loading_ is up.
    connect(ID, &QLineEdit::textChanged, this, [this] { הצג_רשומה(); });
    connect(סכום, &QLineEdit::textChanged, this, [this] { updateAmountLabel(); });
    // Follows the index however it changes, so a line being loaded opens its panel just as the
    // user's choice does.
    connect(פעולה, &QComboBox::currentIndexChanged, this, [this] { updatePanels(); });
    connect(רשימת_פרשיות, &QComboBox::activated, this, [this] { composeReason(); });
    connect(רשימת_פרשיות, &QComboBox::editTextChanged, this, [this] { composeReason(); });
    // activated comes only from the user's own choice, so code that sets the honour has to set the
    // button's visibility itself. Rows 0 to 8 offer no editing.
    connect(רשימת_עליות, &QComboBox::activated, this,
            [this](int index) { ערוך_כיבוד_עליה->setVisible(index >= 9); });
    connect(ערוך_כיבוד_עליה, &QPushButton::clicked, this, [this] { renameHonourKind(); });
    connect(Sתאריך_תשלום, &QPushButton::clicked, this, [this] { תאריך_תשלום->setToday(); });
    connect(Sתאריך_פרעון, &QPushButton::clicked, this, [this] { תאריך_פרעון->setToday(); });
    // Captions follow every change of state; a receipt only the user's click.
    connect(הופק_תרומות, &QPushButton::toggled, this, [this] { followCheckCaptions(); });
    connect(בנק_תרומות, &QPushButton::toggled, this, [this] { followCheckCaptions(); });
    connect(הופק_תרומות, &QPushButton::clicked, this,
            [this](bool checked) { הופק_תרומות_Click(checked); });
    connect(NewRec, &QPushButton::clicked, this, [this] { NewRec_Click(); });
    connect(שמור_תרומת_מתפלל, &QPushButton::clicked, this, [this] { שמור_תרומת_מתפלל_Click(); });
    // Enter on the save button moves on to the member, as the field order has it.
    LeaveEnterToWindow(שמור_תרומת_מתפלל);
    connect(סיים, &QPushButton::clicked, this, [this] { reject(); });
    connect(שפה, &QPushButton::clicked, this, [this] { onLanguage(); });
}

// ---------------------------------------------------------------- loading

void FrmTrumotD::Form_Load() {
    LoadWindowLang(this, שפה, loading_);
    // Without a hub both numbers are 0: no member is chosen in advance and there is no line to
    // open.
    hubMember_ = hub_ ? hub_->Memb() : 0;
    hubLine_ = hub_ ? hub_->Action() : 0;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
    // The lists have to be full before a line is shown, since its member, honour, portion and kind
    // are chosen by finding them among the rows.
    עדכן_רשימות();
    if (prmter != 0) {
        // A changed text already reaches הצג_רשומה through textChanged; the direct call below does
        // not depend on that signal.
        ID->setText(QString::number(hubLine_));
        הצג_רשומה();
    } else {
        // NewRec_Click sets the number under loading_, so nothing is displayed by it. הצג_רשומה
        // then empties the remaining fields, and the hub's member is chosen last because that
        // display clears the member box.
        NewRec_Click();
        הצג_רשומה();
        chooseMember(מתפלל, hubMember_);
    }
    // Marked again after the member was chosen, so that a member filled in by the program is not
    // taken for the user's typing.
    markShown();
}

// The controls that type nothing into the line: the language switch, and
// the receipt's box and number, which the receipt's issue sets.
QStringList FrmTrumotD::notTyping() {
    return {QStringLiteral("שפה"), QStringLiteral("הופק_תרומות"),
            QStringLiteral("מספר_קבלה_תרומות")};
}

void FrmTrumotD::markShown() {
    MarkShown(this);
}

void FrmTrumotD::עדכן_רשימות() {
    אמצעי_תשלום->clear();
    אמצעי_תשלום->addItems(kMeans);
    פעולה->clear();
    פעולה->addItems(kActions);
    Typ->clear();
    Typ->addItems(kKinds);
    // Adding to an empty combo box makes Qt select its first row. Going back to -1 leaves nothing
    // chosen, and for פעולה it also keeps both panels hidden.
    for (QComboBox* c : {אמצעי_תשלום, פעולה, Typ})
        c->setCurrentIndex(-1);
    מעדכן_רשימת_פרשות();
    מעדכן_רשימת_עליות();
    UpDataמתפלל();
}

void FrmTrumotD::UpDataמתפלל() {
    for (QComboBox* c : {מתפלל, על_שם}) {
        c->clear();
        c->setEditText(QString());
    }
    QSqlQuery q(DbMain());
    // A failed query leaves both boxes empty, as they were cleared first.
    if (!q.exec(kMembersQuery)) return;
    while (q.next()) {
        const qlonglong id = q.value(0).toLongLong();
        // The number in brackets keeps two members of the same name apart, which matters because
        // chosenMember finds the member by this very text.
        const QString text = NoNull(q.value(1)).toString() + u' ' + NoNull(q.value(2)).toString() +
                             QStringLiteral(" (") + QString::number(id) + u')';
        מתפלל->addItem(text, id);
        על_שם->addItem(text, id);
    }
    for (QComboBox* c : {מתפלל, על_שם}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

void FrmTrumotD::מעדכן_רשימת_פרשות() {
    רשימת_פרשיות->clear();
    try {
        LUH luh;
        // The value of the year's letters comes without thousands, so 785 becomes 785 + 5000 =
        // 5785. The year has to be set here before its portions are asked for below.
        luh.פרשיות_השנה(CalValue(LUH::Valst(ThisShna().toStdString()) + 5000));
        for (const std::string& p : luh.פרשות_השנה())
            רשימת_פרשיות->addItem(QString::fromStdString(p));
    } catch (const std::exception&) {
        // A year the calendar cannot take leaves the list empty.
    }
    // No row is selected although the text may name a portion. Setting that text fires
    // editTextChanged and so runs composeReason, which can change the reason box.
    רשימת_פרשיות->setCurrentIndex(-1);
    רשימת_פרשיות->setEditText(LastPrsha());
}

void FrmTrumotD::מעדכן_רשימת_עליות() {
    רשימת_עליות->clear();
    QSqlQuery q(DbMain());
    // The order by ID fixes each honour's row, and the rule that editing starts at index 9 rests
    // on it.
    if (!q.exec(QStringLiteral("SELECT ID, Ups FROM TBtypealiot ORDER BY ID"))) return;
    while (q.next())
        רשימת_עליות->addItem(NoNull(q.value(1)).toString(), q.value(0).toLongLong());
    רשימת_עליות->setCurrentIndex(-1);
    רשימת_עליות->setEditText(QString());
}

// ---------------------------------------------------------------- display

long long FrmTrumotD::shownNumber() const {
    return static_cast<long long>(ValNoNull(ID->text()));
}

void FrmTrumotD::chooseMember(QComboBox* box, long long id) {
    // 0 stands for nobody and is not looked up. A number that is not in the list gives -1 too, and
    // the box then ends up empty rather than with the previous member's name.
    const int i = id == 0 ? -1 : box->findData(QVariant::fromValue<qlonglong>(id));
    box->setCurrentIndex(i);
    if (i < 0) box->setEditText(QString());
}

long long FrmTrumotD::chosenMember(QComboBox* box) const {
    // Goes by the text, not by the current index, since the user may have typed over the chosen
    // row. Only a full match counts; part of a name gives 0.
    const int i = box->findText(box->currentText(), Qt::MatchExactly);
    return i < 0 ? 0 : box->itemData(i).toLongLong();
}

void FrmTrumotD::הצג_רשומה() {
    // Lets NewRec_Click, and whatever else holds loading_, change the number without this display
    // wiping the window.
    if (loading_) return;
    // Everything of the previous line is cleared before the read. A number without a line
    // therefore shows an empty form with a red caption, and loadedLine_ stays 0.
    loadedLine_ = 0;
    IDL->setStyleSheet(QStringLiteral("color: rgb(204, 0, 0);"));
    chooseMember(מתפלל, 0);
    chooseMember(על_שם, 0);
    storedAmount_ = 0;
    // Kept as the text the program itself put in the box; amountEnter compares against it to tell
    // whether the user changed the amount.
    shownAmount_ = FormatAmount(0);
    סכום->setText(shownAmount_);
    // A pledge date starts as today, while the two payment dates start empty.
    תאריך_התחייבות->setToday();
    פעולה->setCurrentIndex(-1);
    הופק_תרומות->setChecked(false);
    בנק_תרומות->setChecked(false);
    אמצעי_תשלום->setCurrentIndex(-1);
    אסמכתא_תרומות->clear();
    סיבה_תרומות->clear();
    מספר_קבלה_תרומות->clear();
    תאריך_תשלום->setEmpty();
    תאריך_פרעון->setEmpty();
    Typ->setCurrentIndex(-1);

    // One read: the window shows the line it keeps as loaded, against which
    // a save tells this user's changes from another station's.
    lineRow_ = LoadMoneyLine(shownNumber());
    const auto at = [this](const char* column) {
        return lineRow_.value(QString::fromUtf8(column));
    };
    if (!lineRow_.isNew()) {
        loadedLine_ = shownNumber();
        IDL->setStyleSheet(QStringLiteral("color: black;"));
        chooseMember(מתפלל, at("IDחבר").toLongLong());
        storedAmount_ = at("סכום").isNull() ? 0 : at("סכום").toDouble();
        shownAmount_ = FormatAmount(storedAmount_);
        סכום->setText(shownAmount_);
        if (IsDate(at("תאריך_התחייבות")))
            תאריך_התחייבות->setStored(at("תאריך_התחייבות"));
        else
            תאריך_התחייבות->setToday();
        הופק_תרומות->setChecked(truthy(at("הופק")));
        בנק_תרומות->setChecked(truthy(at("בנק")));
        const bool paid = truthy(at("שולם"));
        פעולה->setCurrentIndex(paid ? 1 : 0);
        סיבה_תרומות->setText(NoNull(at("סיבה")).toString());
        // Comes after the reason is in its box: the parts are set from that text, and
        // composedReason_ then records whether it may be composed anew.
        showReasonParts(סיבה_תרומות->text());
        const int kind = static_cast<int>(ValNoNull(at("type")));
        // The stored kind counts from 1: 2 selects index 1, while 0 or 4 lies outside the three
        // kinds and selects nothing.
        Typ->setCurrentIndex(kind >= 1 && kind <= Typ->count() ? kind - 1 : -1);
        // Payment fields are read only for a paid line; a debt keeps them as they were cleared
        // above.
        if (paid) {
            אמצעי_תשלום->setCurrentIndex(kMeans.indexOf(VbTrim(NoNull(at("באמצעות")).toString())));
            אסמכתא_תרומות->setText(NoNull(at("אסמכתא")).toString());
            מספר_קבלה_תרומות->setText(VbText(NoNull(at("מספר_קבלה"))));
            תאריך_תשלום->setStored(at("תאריך_תשלום"));
            תאריך_פרעון->setStored(at("תאריך_פרעון"));
            chooseMember(על_שם, at("IDעל_שם").toLongLong());
        }
    }
    if (lineRow_.isNew()) lineRow_ = LoadMoneyLine(0);
    const bool payment = פעולה->currentIndex() == 1;
    // Runs after the checks are set, because it reads them. A receipt already marked as produced
    // disables its button, so it cannot be unchecked by a click, while the bank mark stays
    // switchable on a payment. With no action chosen, as on a new number, both are disabled.
    הופק_תרומות->setEnabled(payment && !הופק_תרומות->isChecked());
    בנק_תרומות->setEnabled(payment);
    // The line as loaded and as the window shows it, for the save to tell
    // this user's changes from another station's.
    if (!lineRow_.isNew())
        lineRow_.shown = MoneyLineValues(windowEntry(storedAmount_), הופק_תרומות->isChecked());
    markShown();
}

// Takes the next number but is not a full clearing: member, reason, action, kind and dates stay as
// they stand, while the amount, addressee, receipt and bank marks are reset.
void FrmTrumotD::NewRec_Click() {
    loadedLine_ = 0;
    {
        // While the guard lives, the new ID text does not reach הצג_רשומה, which would empty the
        // fields that are meant to stay.
        FlagGuard guard(loading_);
        QString error;
        const long long last = LastID(QStringLiteral("TBteromot"), DbMain(), -1, &error);
        // One past the last number, so 41 gives 42; a negative answer from LastID starts at 1.
        ID->setText(QString::number(last < 0 ? 1 : last + 1));
        chooseMember(על_שם, 0);
        storedAmount_ = 0;
        shownAmount_ = FormatAmount(0);
        סכום->setText(shownAmount_);
        // During Form_Load the window is not yet visible, so the focus is moved only when the user
        // presses the button in an open window.
        if (מתפלל->isVisible() && מתפלל->isEnabled()) מתפלל->setFocus();
    }
    הופק_תרומות->setChecked(false);
    בנק_תרומות->setChecked(false);
    מספר_קבלה_תרומות->clear();
    markShown();
}

void FrmTrumotD::updatePanels() {
    const int i = פעולה->currentIndex();
    // With index -1 both tests fail and both panels are hidden.
    bkסיבה->setVisible(i == 0);
    bkפעולה->setVisible(i == 1);
}

void FrmTrumotD::updateAmountLabel() {
    const AmountRead r = ReadAmount(סכום->text());
    // The caption is black only for a readable amount above zero; zero, a negative amount and text
    // that cannot be read all turn it red.
    const bool positive = r.ok() && r.value > 0;
    סכוםL->setStyleSheet(positive ? QStringLiteral("color: black;")
                                  : QStringLiteral("color: rgb(204, 0, 0);"));
}

void FrmTrumotD::followCheckCaptions() {
    הופק_תרומות->setText(הופק_תרומות->isChecked() ? kProduced : kNotProduced);
    בנק_תרומות->setText(בנק_תרומות->isChecked() ? kBanked : kNotBanked);
}

// ---------------------------------------------------------------- keys and focus

bool FrmTrumotD::english() const {
    return שפה->isChecked();
}

int FrmTrumotD::say(const QString& text, int buttons) {
    return MsgBox(text, kMsgStyleDefault + buttons, applicationTitle(), this);
}

// A hidden or disabled target is passed over silently, and the focus stays where it was.
void FrmTrumotD::focusTo(QWidget* w) {
    if (w->isVisible() && w->isEnabled()) w->setFocus();
}

void FrmTrumotD::amountEnter() {
    // Read once, so that the amount is checked and the error worded by the same number of
    // decimals.
    const MoneyFormat format = CurrentMoneyFormat();
    const AmountRead r = ReadAmount(סכום->text(), format);
    if (!r.ok()) {
        say(AmountErrorText(r.error, format.decimals, english()));
        סכום->setFocus();
        סכום->selectAll();
        return;
    }
    // An untouched amount keeps its text as shown. A changed one is rewritten without its sign, so
    // -50 becomes 50, and a line stored below zero is rewritten this way even when its text was
    // not touched. storedAmount_ itself does not change here.
    if (סכום->text() != shownAmount_ || storedAmount_ < 0) {
        סכום->setText(FormatAmount(std::abs(r.value)));
    }
    focusTo(רשימת_פרשיות);
}

// The path of Enter: number, member, amount, portion, honour, reason, action, then the fields of
// the visible panel, the save button and back to the member. No step leads to Typ; Enter pressed
// there goes on to the addressee or to the save button.
void FrmTrumotD::enterPressed(QWidget* from) {
    if (from == ID)
        focusTo(מתפלל);
    else if (from == מתפלל)
        focusTo(סכום);
    else if (from == סכום)
        amountEnter();
    else if (from == רשימת_פרשיות) {
        composeReason();
        focusTo(רשימת_עליות);
    } else if (from == רשימת_עליות)
        focusTo(סיבה_תרומות);
    else if (from == סיבה_תרומות)
        focusTo(פעולה);
    else if (from == פעולה) {
        // With no action chosen neither panel is open, so Enter stays in this box.
        if (פעולה->currentIndex() < 0) return;
        updatePanels();
        focusTo(פעולה->currentIndex() == 1 ? static_cast<QWidget*>(אמצעי_תשלום) : תאריך_התחייבות);
    } else if (from == אמצעי_תשלום)
        focusTo(אסמכתא_תרומות);
    else if (from == אסמכתא_תרומות)
        focusTo(תאריך_תשלום);
    else if (from == תאריך_תשלום)
        focusTo(תאריך_פרעון);
    else if (from == תאריך_פרעון || from == תאריך_התחייבות || from == על_שם)
        focusTo(שמור_תרומת_מתפלל);
    else if (from == Typ) {
        // The addressee box stands on the payment panel; with the panel
        // hidden Enter goes on to the save button.
        focusTo(על_שם->isVisible() ? static_cast<QWidget*>(על_שם) : שמור_תרומת_מתפלל);
    } else if (from == שמור_תרומת_מתפלל)
        focusTo(מתפלל);
}

bool FrmTrumotD::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A date box checks its text before the focus moves on.
            if (auto* d = dynamic_cast<DateBox*>(w); d && !d->checkOnLeave()) return true;
            enterPressed(w);
            // Enter is consumed even where enterPressed has no step for the control, so that the
            // dialog does not act on it as well.
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        static const QStringList selecting{"ID",           "מתפלל",       "על_שם",
                                           "סכום",         "סיבה_תרומות", "אסמכתא_תרומות",
                                           "רשימת_פרשיות", "רשימת_עליות"};
        static const QStringList hebrew{"מתפלל",         "על_שם",        "סיבה_תרומות",
                                        "אסמכתא_תרומות", "רשימת_פרשיות", "רשימת_עליות"};
        const QString name = w->objectName();
        if (selecting.contains(name)) {
            QLineEdit* e = qobject_cast<QLineEdit*>(w);
            if (auto* c = qobject_cast<QComboBox*>(w)) e = c->lineEdit();
            // The selection waits for the event loop, since the mouse press that gave the focus
            // would otherwise clear it. The edit is also the timer's context, so nothing runs if
            // it has been deleted.
            if (e)
                QTimer::singleShot(0, e, [e] {
                    // The focus may have moved on by now. For a combo box it is the parent that
                    // holds the focus, hence the second test.
                    if (e->hasFocus() || (e->parentWidget() && e->parentWidget()->hasFocus()))
                        e->selectAll();
                });
        }
        if (hebrew.contains(name)) SetKeyboard();
        if (w == רשימת_פרשיות) composeReason();
        if (w == שמור_תרומת_מתפלל) אתר_על_שם();
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a popup or switching to another window is not leaving the field, so the text is
        // not altered and nothing is asked.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
        if (w == סיבה_תרומות)
            סיבה_תרומות->setText(KillChr(סיבה_תרומות->text(), QStringLiteral("'")));
        // leaving_ is up while addHonourKind runs, so a focus change during its work does not ask
        // a second time. An empty box asks nothing.
        if (w == רשימת_עליות && !leaving_ && !רשימת_עליות->currentText().isEmpty())
            AskOnLeave(רשימת_עליות, reason, [this] { return addHonourKind(); });
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- reason and honours

void FrmTrumotD::composeReason() {
    // Set while showReasonParts fills the two boxes; composing then would react to a half-filled
    // pair.
    if (showingParts_) return;
    // A reason the user typed, or the stored one of the line shown, stays:
    // only an empty reason, or the one composed last, is composed again.
    const QString reason = סיבה_תרומות->text();
    if (!reason.isEmpty() && reason != composedReason_) return;
    // The comma is put in even when a part is empty: a portion alone gives ",מקץ". showReasonParts
    // relies on this form to take the text apart again.
    QString composed = רשימת_עליות->currentText() + u',' + רשימת_פרשיות->currentText();
    if (composed.size() > סיבה_תרומות->maxLength()) {
        // Said at once; what the box holds is the reason stored.
        SayBoxFull(סיבה_תרומות, english());
        composed.truncate(סיבה_תרומות->maxLength());
    }
    // Remembers the text after the cut, exactly as the box will hold it. Were the uncut text kept,
    // the next comparison would fail and the reason would no longer follow the two boxes.
    composedReason_ = composed;
    סיבה_תרומות->setText(composed);
}

void FrmTrumotD::showReasonParts(const QString& reason) {
    // The honour and portion the stored reason was composed of, where it was
    // ("כהן,מקץ"); a line whose reason names no portion shows none.
    const qsizetype comma = reason.lastIndexOf(u',');
    const QString honour = comma < 0 ? QString() : reason.left(comma);
    const QString portion = comma < 0 ? QString() : reason.mid(comma + 1);
    const bool composed = comma >= 0 && (honour.isEmpty() || רשימת_עליות->findText(honour) >= 0) &&
                          (portion.isEmpty() || רשימת_פרשיות->findText(portion) >= 0);
    {
        // Setting the portion's text fires editTextChanged, which would otherwise run
        // composeReason before both parts are in place.
        FlagGuard guard(showingParts_);
        רשימת_עליות->setCurrentIndex(composed ? רשימת_עליות->findText(honour) : -1);
        רשימת_עליות->setEditText(composed ? honour : QString());
        // The index was set by the program, which does not fire activated, so the button is
        // brought in line here.
        ערוך_כיבוד_עליה->setVisible(רשימת_עליות->currentIndex() >= 9);
        רשימת_פרשיות->setCurrentIndex(composed ? רשימת_פרשיות->findText(portion) : -1);
        רשימת_פרשיות->setEditText(composed ? portion : QString());
    }
    // A recognised reason counts as composed and will follow later choices of honour or portion.
    // For any other the memory is emptied, so composeReason leaves the text alone.
    composedReason_ = composed ? reason : QString();
}

bool FrmTrumotD::addHonourKind() {
    // Must be up before the box or the focus is touched, and come down only after the reason is
    // composed.
    leaving_ = true;
    const QString text = KillChr(רשימת_עליות->currentText(), QStringLiteral("'"));
    רשימת_עליות->setEditText(text);
    const bool kept =
        AddTypedHonourKind(רשימת_עליות, this, english(), text, [this] { מעדכן_רשימת_עליות(); });
    // Changing the honour box by program composes nothing by itself, so the reason is brought up
    // to date here, after the kind was dealt with.
    composeReason();
    leaving_ = false;
    return kept;
}

void FrmTrumotD::renameHonourKind() {
    RenameShownHonourKind(רשימת_עליות, this, english(), [this] { מעדכן_רשימת_עליות(); });
}

// ---------------------------------------------------------------- language

void FrmTrumotD::onLanguage() {
    // When the switch reports false, the lists and the reason are left as they are.
    if (!SwitchWindowLang(this, שפה, loading_, hub_ ? hub_->window() : nullptr)) return;
    // Refilling the portions list sets its text, which composes the reason;
    // the reason the user has entered stays.
    const QString reason = סיבה_תרומות->text();
    עדכן_רשימות();
    סיבה_תרומות->setText(reason);
}

void FrmTrumotD::refreshHub() {
    if (!hub_) return;
    // The row is taken before סנן_תורמים runs and put back after it, so the hub stays on the same
    // row number; with no current row it goes to the first.
    int row = hub_->ReshetTormimRow();
    if (row < 0) row = 0;
    hub_->סנן_תורמים();
    hub_->setReshetTormimRow(row);
}

void ShowFrmTrumotD(FinanceHub* hub, short prmter, QWidget* parent) {
    FrmTrumotD window(hub, parent);
    // prmter has to be set before Form_Load, which reads it: 0 opens a new number, anything else
    // the hub's current line. The window lives on the stack and is gone when exec returns.
    window.prmter = prmter;
    window.Form_Load();
    window.exec();
}

} // namespace tovel::finance
