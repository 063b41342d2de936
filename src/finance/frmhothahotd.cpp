/*
 * Edits one expense or investment row of TBhothahot in a modal window: shows it, checks what was
 * typed, stores it, and has the hub refresh its own view. The number box drives everything: its
 * text decides which row UpDataהוצאה loads, and loadedId_ and row_ remember that load, so that a
 * save can tell a change of an existing row from a new one. A change of type rebuilds the
 * description list, so code that fills the fields sets the type before the description. Save and
 * New set the number silently and then load once themselves. ShowFrmHothahotD fixes the order of
 * calls: construct, Form_Load, then a number or a new row, then exec.
 */
#include "finance/frmhothahotd.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/fieldlength.h"
#include "db/folderaccess.h"
#include "db/keys.h"
#include "db/shownrow.h"
#include "finance/amount.h"
#include "finance/datebox.h"
#include "finance/financehub.h"
#include "finance/moneyline.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/fonts.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/shadowtitle.h"
#include "platform/twips.h"
#include "platform/typedstate.h"
#include "platform/vbcolor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>

namespace tovel::finance {

namespace {

const char* const kTable = "TBhothahot";
// The two type names are both the shown entries and the text written to typ, and the description
// query compares with them. Changing the wording would leave stored rows without a matching type
// in the list and their descriptions out of the query.
const QString kExpense = QStringLiteral("הוצאה");
const QString kInvestment = QStringLiteral("השקעה");
// Fixed suggestions per type. They stand first in the description list, and the descriptions
// already stored under that type follow them.
const QStringList kExpenseEntries{"מים", "חשמל", "עיריה", "ניקיון", "הגהה", "חזן", "קורא בתורה"};
const QStringList kInvestmentEntries{"מיזוג", "צבע", "גינון", "ריהוט"};
// Stored as text, not as a position. A row whose text is not in this list shows no means of
// payment, and a save then asks for one.
const QStringList kMeans{"מזומן", "שק", "הוראת קבע"};
const QString kLabelTag = QStringLiteral("*1*1*1*1");
const QString kFieldTag = QStringLiteral("-*0*1*1*1");

constexpr int kWidth = 5085, kHeight = 5415;
// The captions end a little short of the window's right edge, so that in
// English, mirrored, they keep clear of its left edge.
constexpr int kLabX = 3140, kLabW = 1800, kBoxX = 200, kBoxW = 2800, kRowH = 315;
constexpr int kTop = 780, kStep = 390;
// Top of the i-th field row in twips. Row 8, the last, starts at 780 + 8 * 390 = 3900 and ends at
// 4215, just above the buttons at 4380, so a further row needs the buttons and the window height
// moved.
constexpr int row(int i) {
    return kTop + i * kStep;
}
QString negativeText(bool english) {
    return english ? QStringLiteral("The sum must be above 0 !!!")
                   : QStringLiteral("הסכום חייב להיות גדול מ-0 !!!");
}

} // namespace

// build() must come first: the length checks need the boxes it creates, and the description box
// has an inner line edit only once it is editable. The language is handed over as a function, so
// it is asked at the time of a message and follows a later switch.
FrmHothahotD::FrmHothahotD(FinanceHub* hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    SetUpFixedDialog(this, QStringLiteral("FrmHothahotD"), QStringLiteral("הוצאות/השקעות"), kWidth,
                     kHeight);
    setTag(this, QStringLiteral("removal/investment*1*0*0*0"));
    build();
    // Each text box takes its field's letters; a text past a box's length is
    // said, never cut unsaid.
    const QString table = QString::fromUtf8(kTable);
    KeepFieldLength(תיאור_הוצאות->lineEdit(), table, QStringLiteral("תיאור"),
                    [this] { return english(); });
    KeepFieldLength(אסמכתא_הוצאות, table, QStringLiteral("אסמכתא"), [this] { return english(); });
    SayWhenFullInAll(this, [this] { return english(); });
    // The close box and Escape ask about typing not yet saved.
    LeaveCheck check;
    // The language box is a checkable button and no part of the row, so it is left out of the
    // check for unsaved typing.
    check.ignore = {QStringLiteral("שפה")};
    check.save = [this] { שמור_הוצאות_Click(); };
    check.english = [this] { return english(); };
    KeepLeaveCheck(this, std::move(check));
}

// Qt deletes the child widgets in the base destructor, when row_ and the other members are already
// gone. The detaching is done here, while the handlers and the event filter still have a whole
// object.
FrmHothahotD::~FrmHothahotD() {
    DetachChildren(this);
}

// Creates and places the controls in Qt's default Tab order, which is the order of creation, and
// connects the signals last, so that the first texts and list entries set here trigger no load.
void FrmHothahotD::build() {
    for (QLabel* t :
         AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                              .text = QStringLiteral("הוצאות/השקעות"),
                              .font = makeFont(QStringLiteral("David"), 24, true),
                              .colours = {vbColor(0xFFFFFF), vbColor(0x656565)},
                              .left = {650, 680},
                              .top = {90, 120},
                              .width = 3700,
                              .height = 600,
                              .fit = true}))
        setTag(t, QStringLiteral("removal/investment*1*0*0*0"));

    // The Hebrew caption is the label's text, while the English one travels in its tag, in front
    // of the common tag part.
    auto label = [this](int i, const char* hebrew, const char* english) {
        auto* l = new QLabel(QString::fromUtf8(hebrew), this);
        l->setObjectName(QStringLiteral("מיון_הוצאות(%1)").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(l, kLabX, row(i), kLabW, kRowH);
        setTag(l, QString::fromUtf8(english) + kLabelTag);
    };
    // Places a field so that its right edge is the same whatever its width: a box 1600 wide starts
    // at 200 + 2800 - 1600 = 1400 and ends at 3000. Returns the control with its own type, so the
    // member can be assigned directly.
    auto field = [this]<class T>(T* c, const char* name, int i, int width) {
        c->setObjectName(QString::fromUtf8(name));
        placeTwips(c, kBoxX + kBoxW - width, row(i), width, kRowH);
        setTag(c, kFieldTag);
        return c;
    };

    label(0, "מס' רשומה", "ID");
    IDהוצאות = field(new QLineEdit(this), "IDהוצאות", 0, 1000);
    // The user cannot type a number. It changes only from code, through New, a save or
    // ShowFrmHothahotD.
    IDהוצאות->setReadOnly(true);
    IDהוצאות->setText(QStringLiteral("ID"));
    label(1, "סוג", "Type");
    סוג_הוצאות = field(new QComboBox(this), "סוג_הוצאות", 1, 1600);
    סוג_הוצאות->addItems({kExpense, kInvestment});
    // Qt selects the first entry when an empty list is filled. Taking the choice back makes the
    // user pick a type, which the save insists on.
    סוג_הוצאות->setCurrentIndex(-1);
    label(2, "תיאור", "Description");
    תיאור_הוצאות = field(new QComboBox(this), "תיאור_הוצאות", 2, kBoxW);
    תיאור_הוצאות->setEditable(true);
    // Without this Qt would add typed text to the list on Enter. New descriptions come into the
    // list only from stored rows.
    תיאור_הוצאות->setInsertPolicy(QComboBox::NoInsert);
    תיאור_הוצאות->setMaxVisibleItems(20);
    installComboFind(תיאור_הוצאות);
    label(3, "סכום", "Sum");
    סכום_הוצאות = field(new QLineEdit(this), "סכום_הוצאות", 3, 1600);
    label(4, "אמצעי תשלום", "method of payment");
    באמצעות_הוצאות = field(new QComboBox(this), "באמצעות_הוצאות", 4, 1600);
    באמצעות_הוצאות->addItems(kMeans);
    באמצעות_הוצאות->setCurrentIndex(-1);
    label(5, "אסמכתא", "Reference");
    אסמכתא_הוצאות = field(new QLineEdit(this), "אסמכתא_הוצאות", 5, kBoxW);
    label(6, "תאריך תשלום", "Payment Date");
    תאריך_תשלום_הוצאות = field(new DateBox(this), "תאריך_תשלום_הוצאות", 6, 1400);
    label(7, "תאריך פרעון", "Redemption Date");
    תאריך_פרעון_הוצאות = field(new DateBox(this), "תאריך_פרעון_הוצאות", 7, 1400);
    label(8, "הוצא מהבנק", "removed of bank");
    Pבנק_הוצאות = field(new QFrame(this), "Pבנק_הוצאות", 8, 360);
    בנק_הוצאות = new QCheckBox(Pבנק_הוצאות);
    בנק_הוצאות->setObjectName(QStringLiteral("בנק_הוצאות"));
    placeTwips(בנק_הוצאות, 60, 0, 280, kRowH);

    constexpr int cmdY = 4380, cmdH = 480;
    auto command = [this](const char* name, const char* text, const char* english, int left) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        placeTwips(b, left, cmdY, 1050, cmdH);
        setTag(b, QString::fromUtf8(english) + kLabelTag);
        return b;
    };
    חדש_הוצאות = command("חדש_הוצאות", "חדש", "New", 3580);
    שמור_הוצאות = command("שמור_הוצאות", "שמור", "Save", 1990);
    מחק_הוצאות = command("מחק_הוצאות", "מחק", "Delete", 400);
    סגור = new QPushButton(this);
    סגור->setObjectName(QStringLiteral("סגור"));
    סגור->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    סגור->setIconSize(QSize(twipsToPixels(300), twipsToPixels(300)));
    // Close stays in the title's other corner in both languages, where no
    // mirrored control comes.
    placeTwips(סגור, kWidth - 600, 130, 500, 420);
    setTag(סגור, QStringLiteral("-*0*0*0*0"));
    // The language box sits in the title's corner, where no mirrored control
    // comes.
    שפה = new QPushButton(QStringLiteral("E"), this);
    שפה->setObjectName(QStringLiteral("שפה"));
    שפה->setCheckable(true);
    שפה->setToolTip(QStringLiteral("שפה"));
    שפה->setFont(makeFont(QStringLiteral("David"), 12, true));
    שפה->setStyleSheet(QStringLiteral("QPushButton { color: #C000C0; }"));
    placeTwips(שפה, 100, 130, 500, 420);
    setTag(שפה, QStringLiteral("ע*1*0*0*0"));

    // Qt makes the push buttons of a dialog answer Enter by default. Here Enter walks from field
    // to field, so no button may take it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The filter goes on named controls only, leaving out Qt's internal helpers. The edit inside
    // the description box is Qt's own and gets the filter separately below.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            w->installEventFilter(this);
    if (QLineEdit* e = תיאור_הוצאות->lineEdit()) e->installEventFilter(this);

    // Setting a different number from code is enough to load its row. Setting the same text again
    // sends no signal, so code that must reload calls UpDataהוצאה itself.
    connect(IDהוצאות, &QLineEdit::textChanged, this, [this] { UpDataהוצאה(); });
    // A choice of type, by the user or from code, rebuilds the descriptions.
    connect(סוג_הוצאות, &QComboBox::currentIndexChanged, this, [this] { UpDataתיאור_הוצאות(); });
    connect(חדש_הוצאות, &QPushButton::clicked, this, [this] { חדש_הוצאות_Click(); });
    connect(שמור_הוצאות, &QPushButton::clicked, this, [this] { שמור_הוצאות_Click(); });
    connect(מחק_הוצאות, &QPushButton::clicked, this, [this] { מחק_הוצאות_Click(); });
    connect(סגור, &QPushButton::clicked, this, [this] { reject(); });
    connect(שפה, &QPushButton::clicked, this, [this] { onLanguage(); });
}

// ---------------------------------------------------------------- loading

void FrmHothahotD::Form_Load() {
    LoadWindowLang(this, שפה, loading_);
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect g = owner->geometry();
        // An owner at x 100 and 1000 wide puts a window 400 wide at 100 + (1000 - 400) / 2 = 400.
        // Without an owner the window is not moved.
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    fillTypes();
    UpDataתיאור_הוצאות();
    UpDataהוצאה();
}

// Refills the type list and keeps the choice by position. The signals are blocked because clearing
// the list would otherwise count as a change of type and rebuild the descriptions, wiping what the
// user typed there.
void FrmHothahotD::fillTypes() {
    const int kept = סוג_הוצאות->currentIndex();
    const QSignalBlocker block(סוג_הוצאות);
    סוג_הוצאות->clear();
    סוג_הוצאות->addItems({kExpense, kInvestment});
    סוג_הוצאות->setCurrentIndex(kept);
}

// Rebuilds the description list for the chosen type: the fixed entries, then the distinct stored
// descriptions in alphabetical order. The edit text is cleared on the way, so a caller that wants
// a description shown sets it afterwards.
void FrmHothahotD::UpDataתיאור_הוצאות() {
    const int kept = תיאור_הוצאות->currentIndex();
    תיאור_הוצאות->clear();
    תיאור_הוצאות->setEditText(QString());
    const QString type = סוג_הוצאות->currentText();
    if (type == kExpense)
        תיאור_הוצאות->addItems(kExpenseEntries);
    else if (type == kInvestment)
        תיאור_הוצאות->addItems(kInvestmentEntries);
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral(
        "SELECT תיאור FROM TBhothahot WHERE typ = ? GROUP BY תיאור ORDER BY תיאור;"));
    q.addBindValue(type);
    QStringList stored;
    // A failed query is treated like a type with no stored rows: the fixed entries remain and
    // nothing is selected.
    if (q.exec())
        while (q.next())
            stored << NoNull(q.value(0)).toString();
    if (stored.isEmpty()) {
        תיאור_הוצאות->setCurrentIndex(-1);
        תיאור_הוצאות->setEditText(QString());
        return;
    }
    תיאור_הוצאות->addItems(stored);
    // A position beyond the new list selects nothing.
    תיאור_הוצאות->setCurrentIndex(kept < תיאור_הוצאות->count() ? kept : -1);
    if (תיאור_הוצאות->currentIndex() < 0) תיאור_הוצאות->setEditText(QString());

    const int means = באמצעות_הוצאות->currentIndex();
    באמצעות_הוצאות->clear();
    באמצעות_הוצאות->addItems(kMeans);
    באמצעות_הוצאות->setCurrentIndex(means);
}

// The number in the box as a row number, or 0 for none. The negated test also turns away a value
// that is not a number, and the upper limit keeps the cast within long long. A fraction is cut, so
// 0.5 also gives 0.
long long FrmHothahotD::shownNumber() const {
    const double v = Val(IDהוצאות->text());
    if (!(v > 0) || v > 9.0e18) return 0;
    return static_cast<long long>(v);
}

// Empties the form first and then tries to load the row of the shown number. If there is none, the
// empty form with today's dates stays and loadedId_ remains 0, which makes the next save add a
// row. row_ is then left as it was, and is used only while loadedId_ matches the shown number.
void FrmHothahotD::UpDataהוצאה() {
    loadedId_ = 0;
    סוג_הוצאות->setCurrentIndex(-1);
    תיאור_הוצאות->setCurrentIndex(-1);
    תיאור_הוצאות->setEditText(QString());
    סכום_הוצאות->clear();
    באמצעות_הוצאות->setCurrentIndex(-1);
    אסמכתא_הוצאות->clear();
    תאריך_תשלום_הוצאות->setToday();
    תאריך_פרעון_הוצאות->setToday();
    בנק_הוצאות->setChecked(false);

    // One read: the window shows the row it keeps as loaded, against which
    // a save tells this user's changes from another station's.
    const QStringList columns = {QStringLiteral("typ"),         QStringLiteral("תיאור"),
                                 QStringLiteral("סכום"),        QStringLiteral("באמצעות"),
                                 QStringLiteral("אסמכתא"),      QStringLiteral("תאריך_תשלום"),
                                 QStringLiteral("תאריך_פרעון"), QStringLiteral("בנק")};
    ShownRow row = NewShownRow(QString::fromUtf8(kTable), NewKey::FirstFreeFrom1);
    if (!LoadShownRow(DbMain(), &row, shownNumber(), columns)) {
        MarkShown(this);
        return;
    }
    const auto stored = [&row](const char* column) { return row.value(QString::fromUtf8(column)); };
    loadedId_ = shownNumber();
    // The type comes before the description, since its change rebuilds the description list and
    // clears the text. A stored type outside the list selects nothing, and a save then asks for a
    // type.
    סוג_הוצאות->setCurrentIndex(סוג_הוצאות->findText(NoNull(stored("typ")).toString()));
    const QString description = NoNull(stored("תיאור")).toString();
    const int at = תיאור_הוצאות->findText(description, Qt::MatchExactly);
    תיאור_הוצאות->setCurrentIndex(at);
    // A description of a type this window does not list still shows.
    if (at < 0) תיאור_הוצאות->setEditText(description);
    סכום_הוצאות->setText(FormatAmount(ValNoNull(stored("סכום"))));
    באמצעות_הוצאות->setCurrentIndex(
        באמצעות_הוצאות->findText(NoNull(stored("באמצעות")).toString(), Qt::MatchExactly));
    אסמכתא_הוצאות->setText(NoNull(stored("אסמכתא")).toString());
    // A stored value that is no date, or one the box does not accept, is shown as today, so both
    // boxes start with a usable date.
    for (auto [box, value] : {std::pair{תאריך_תשלום_הוצאות, stored("תאריך_תשלום")},
                              std::pair{תאריך_פרעון_הוצאות, stored("תאריך_פרעון")}}) {
        if (IsDate(value))
            box->setStored(value);
        else
            box->setToday();
        if (!box->isValidDate()) box->setToday();
    }
    const QVariant bank = stored("בנק");
    // The column may arrive as a boolean or as a number; any number but zero, so 1 as well as -1,
    // ticks the box.
    בנק_הוצאות->setChecked(bank.typeId() == QMetaType::Bool ? bank.toBool() : ValNoNull(bank) != 0);
    // What the window writes for what it shows is not this user's change.
    row.shown = windowValues(ValNoNull(stored("סכום")));
    row_ = row;
    MarkShown(this);
}

// Turns the fields into column values, both for the state after a load and for a save, so the two
// are built alike and can be compared. The columns must match the list read in UpDataהוצאה. The
// amount is passed in because its text can be unreadable and the save has checked it already. An
// empty reference is written as null.
FieldValues FrmHothahotD::windowValues(double amount) const {
    const QString reference = אסמכתא_הוצאות->text();
    return {
        {QStringLiteral("typ"), סוג_הוצאות->currentText()},
        {QStringLiteral("תיאור"), תיאור_הוצאות->currentText()},
        {QStringLiteral("סכום"), amount},
        {QStringLiteral("באמצעות"), באמצעות_הוצאות->currentText()},
        {QStringLiteral("אסמכתא"), reference.isEmpty() ? NullValue() : QVariant(reference)},
        {QStringLiteral("תאריך_תשלום"), תאריך_תשלום_הוצאות->fieldValue()},
        {QStringLiteral("תאריך_פרעון"), תאריך_פרעון_הוצאות->fieldValue()},
        {QStringLiteral("בנק"), בנק_הוצאות->isChecked()},
    };
}

// Names for the columns in the questions a save may ask: the common payment captions, extended by
// three columns of this window.
QList<FieldCaption> FrmHothahotD::captions() {
    QList<FieldCaption> out = PaymentCaptions();
    out.append({
        {QStringLiteral("typ"), QStringLiteral("סוג"), QStringLiteral("Type")},
        {QStringLiteral("תיאור"), QStringLiteral("תיאור"), QStringLiteral("Description")},
        {QStringLiteral("בנק"), QStringLiteral("הוצא מהבנק"), QStringLiteral("Removed of bank")},
    });
    return out;
}

// The returned function holds this window's pointer and asks the language at each call, so it must
// not outlive the window.
std::function<QString(const QString&, const QVariant&)> FrmHothahotD::valueText() const {
    return [this](const QString& field, const QVariant& v) {
        return PaymentValueText(field, v, english());
    };
}

// ---------------------------------------------------------------- commands

void FrmHothahotD::חדש_הוצאות_Click() {
    QString error;
    const qint64 id = FreeID(QString::fromUtf8(kTable), DbMain(), -1, &error);
    if (id < 0) {
        say(error);
        return;
    }
    {
        // The signal is blocked so that the load runs exactly once, by the call below, even when
        // the proposed number equals the one already shown.
        const QSignalBlocker block(IDהוצאות);
        IDהוצאות->setText(QString::number(id));
    }
    UpDataהוצאה();
    IDהוצאות->setFocus();
}

// Checks the fields from top to bottom; the first one that fails gets the focus and nothing is
// stored. Then it stores the values and acts on the result. Apart from a failed store, each result
// refreshes the hub and loads the form anew.
void FrmHothahotD::שמור_הוצאות_Click() {
    if (סוג_הוצאות->currentIndex() < 0) {
        say(QStringLiteral("בחר סוג הוצאות"));
        סוג_הוצאות->setFocus();
        return;
    }
    const QString description = תיאור_הוצאות->currentText();
    if (description.isEmpty()) {
        say(QStringLiteral("בחר תיאור הוצאות"));
        תיאור_הוצאות->setFocus();
        return;
    }
    const MoneyFormat format = CurrentMoneyFormat();
    const AmountRead amount = ReadAmount(סכום_הוצאות->text(), format);
    if (!amount.ok()) {
        say(AmountErrorText(amount.error, format.decimals, english()));
        סכום_הוצאות->setFocus();
        return;
    }
    // Zero and a negative sum get different messages: 0 asks for a sum to be typed, while -5 is
    // told that it must be above 0.
    if (amount.value == 0) {
        say(QStringLiteral("הקלד סכום"));
        סכום_הוצאות->setFocus();
        return;
    }
    if (amount.value < 0) {
        say(negativeText(english()));
        סכום_הוצאות->setFocus();
        return;
    }
    if (באמצעות_הוצאות->currentText().isEmpty()) {
        say(QStringLiteral("בחר באמצעות תשלום הוצאה"));
        באמצעות_הוצאות->setFocus();
        return;
    }
    // An empty date becomes today; a text that is no date is refused, and
    // the box it leaves empty must get a date before a save, so a mistyped
    // date is never stored as today.
    for (DateBox* d : {תאריך_תשלום_הוצאות, תאריך_פרעון_הוצאות}) {
        if (d->wasRefused()) {
            say(RefusedDateText(english()));
            d->setFocus();
            return;
        }
        if (!d->checkOnLeave()) return;
        if (d->isEmptyDate()) d->setToday();
    }
    // Payment on the 10th and redemption on the 3rd of a month give -7 days, which is only asked
    // about: Yes stores it all the same. Equal dates give 0 and pass without a question.
    if (תאריך_תשלום_הוצאות->date().daysTo(תאריך_פרעון_הוצאות->date()) < 0 &&
        say(QStringLiteral("שים לב תאריך התשלום מאוחר מתאריך הפרעון !!!"), vb::vbYesNo) !=
            vb::vbYes) {
        תאריך_פרעון_הוצאות->setFocus();
        return;
    }

    const FieldValues values = windowValues(amount.value);
    const long long number = shownNumber();
    // Only the row shown for editing is changed; a new row is added even when
    // another station stored a row under its number meanwhile. The store
    // routine compares the row with the one loaded: another station's new
    // row under a number freed by a delete is never written over.
    const bool editing = loadedId_ != 0 && loadedId_ == number;
    // No is the default button, so a hasty Enter does not overwrite the row. Refusing leaves the
    // typed values in the window.
    if (editing && say(QStringLiteral("אשר שמירת שינוי ברשומה קיימת !!"),
                       vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly) != vb::vbYes)
        return;
    // A change goes with the values kept at loading, for the comparison with the stored row. A new
    // row carries only the number proposed for it.
    const ShownRow row =
        editing ? row_ : NewShownRow(QString::fromUtf8(kTable), NewKey::FirstFreeFrom1, number);
    const StoredShownRow stored =
        StoreShownRow(DbMain(), row, values, AskOnBox(this, english(), captions(), valueText()));
    switch (stored.result) {
    // Neither the fields nor loadedId_ are touched, so the user can press Save again with the same
    // values.
    case StoreResult::Failed:
        say(NotStoredText(DbMain(), stored.error, english() ? 1 : 0));
        return;
    case StoreResult::Reload:
        // The other station's values are kept: the window shows them.
        UpDataהוצאה();
        if (hub_) hub_->עדכן_מיון_הוצאות();
        return;
    // Here the number is not loaded again: the window goes on with a fresh number and an empty
    // form.
    case StoreResult::Dropped:
        if (hub_) hub_->עדכן_מיון_הוצאות();
        חדש_הוצאות_Click();
        return;
    case StoreResult::Saved:
        break;
    }
    {
        // The window goes on with the row just stored under its number.
        const QSignalBlocker block(IDהוצאות);
        // The number comes from the result, since the row may have been stored under another one
        // than proposed: with 12 taken meanwhile, the box may now show 13.
        IDהוצאות->setText(QString::number(stored.id));
    }
    if (hub_) hub_->עדכן_מיון_הוצאות();
    // The description list now holds what was stored.
    UpDataהוצאה();
    // Said after the reload, so the window behind the message already shows the row under its
    // final number.
    if (stored.asNew)
        say(StoredAsNewText(stored.id, english()));
    else if (stored.taken)
        say(TakenNumberText(number, stored.id, english()));
    חדש_הוצאות->setFocus();
}

// The hub does the deleting, with this window as parent. Without a positive number the hub is not
// called. In each case the window then goes on to a new row.
void FrmHothahotD::מחק_הוצאות_Click() {
    const long long number = shownNumber();
    if (hub_ && number > 0) hub_->מחק_הוצאה(number, this);
    חדש_הוצאות_Click();
}

// ---------------------------------------------------------------- keys, focus, language

bool FrmHothahotD::english() const {
    return שפה->isChecked();
}

// Shows a message over this window and returns the button pressed. The buttons are added to the
// default style, so leaving them out gives a plain message.
int FrmHothahotD::say(const QString& text, int buttons) {
    return MsgBox(text, kMsgStyleDefault + buttons, applicationTitle(), this);
}

// Moves the focus down the fields in their order on the window. After the redemption date comes
// the Save button, which only gets the focus, so Enter in a field never stores by itself. The bank
// box is not part of this walk.
void FrmHothahotD::enterPressed(QWidget* from) {
    QWidget* next = nullptr;
    if (from == IDהוצאות)
        next = סוג_הוצאות;
    else if (from == סוג_הוצאות)
        next = תיאור_הוצאות;
    else if (from == תיאור_הוצאות || from == תיאור_הוצאות->lineEdit())
        next = סכום_הוצאות;
    else if (from == סכום_הוצאות)
        next = באמצעות_הוצאות;
    else if (from == באמצעות_הוצאות)
        next = אסמכתא_הוצאות;
    else if (from == אסמכתא_הוצאות)
        next = תאריך_תשלום_הוצאות;
    else if (from == תאריך_תשלום_הוצאות)
        next = תאריך_פרעון_הוצאות;
    else if (from == תאריך_פרעון_הוצאות)
        next = שמור_הוצאות;
    if (next) next->setFocus();
}

bool FrmHothahotD::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A date box that rejects its text swallows the key, so the focus stays in it until
            // the date is put right.
            if (auto* d = dynamic_cast<DateBox*>(w); d && !d->checkOnLeave()) return true;
            // The key may arrive at the edit inside the description box; it is treated as pressed
            // in the box itself. Returning true below keeps the key from the control and the
            // dialog.
            QWidget* from = w == תיאור_הוצאות->lineEdit() ? תיאור_הוצאות : w;
            if (from == IDהוצאות || from == סוג_הוצאות || from == תיאור_הוצאות ||
                from == סכום_הוצאות || from == באמצעות_הוצאות || from == אסמכתא_הוצאות ||
                from == תאריך_תשלום_הוצאות || from == תאריך_פרעון_הוצאות) {
                enterPressed(from);
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn: {
        if (w == IDהוצאות || w == סכום_הוצאות || w == אסמכתא_הוצאות) {
            auto* e = static_cast<QLineEdit*>(w);
            // The selection waits until Qt has finished with the click or key that brought the
            // focus, since a mouse click would otherwise place the cursor and undo it. The box is
            // the timer's context, so nothing runs if it is deleted first, and the focus may have
            // moved on by then.
            QTimer::singleShot(0, e, [e] {
                if (e->hasFocus()) e->selectAll();
            });
        }
        // The list closing hands the focus back to its box while the
        // chosen entry is being applied: that is no entry into the box, and
        // refilling the list then would drop the choice.
        if (w == סוג_הוצאות && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            fillTypes();
        if (w == סוג_הוצאות || w == תיאור_הוצאות) SetKeyboard();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// If the switch does not take place, nothing is refilled. Otherwise the descriptions and the row
// are read again, the type being set anew by that load.
void FrmHothahotD::onLanguage() {
    if (!SwitchWindowLang(this, שפה, loading_, hub_ ? hub_->window() : nullptr)) return;
    UpDataתיאור_הוצאות();
    UpDataהוצאה();
}

void ShowFrmHothahotD(FinanceHub* hub, long long id, QWidget* parent) {
    FrmHothahotD window(hub, parent);
    window.Form_Load();
    if (id > 0) {
        // The box is found by the object name given in build(), so the two must stay the same. Its
        // text changes from the placeholder to the number, and that signal loads the row. This has
        // to follow Form_Load, which itself loads by the number box.
        window.findChild<QLineEdit*>(QStringLiteral("IDהוצאות"))->setText(QString::number(id));
    } else {
        window.חדש_הוצאות_Click();
    }
    window.exec();
}

} // namespace tovel::finance
