#include "honours/frmtogoupd.h"

#include "calendar/luh.h"
#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/money.h"
#include "common/yearbox.h"
#include "db/fieldlength.h"
#include "db/folderaccess.h"
#include "db/keys.h"
#include "db/settings.h"
#include "db/storedrows.h"
#include "finance/amount.h"
#include "finance/honourkind.h"
#include "finance/moneyline.h"
#include "honours/frmtogoup.h"
#include "honours/honoursave.h"
#include "members/listkit.h"
#include "platform/buttonrow.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/inputbox.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/shadowtitle.h"
#include "platform/twips.h"
#include "platform/typedstate.h"
#include "platform/vbcolor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>

namespace tovel::honours {

namespace {

const QString kApostrophe = QStringLiteral("'");
// A pledge receipted or paid keeps its sum.
const QString kPledgeLockedText = QStringLiteral("לא ניתן לשנות את הסכום לאחר הפקת קבלה!!!");
// The member list's entries hold his row's identity beside his number.
constexpr int kMemberRowRole = Qt::UserRole + 1;

// A sum not above 0 makes no pledge and leaves a linked one as it was: said,
// and the box keeps what was typed (it differs from what is stored, so
// leaving the window asks).
// `pledge` is the sum of the linked pledge, when there is one.
void SayKeptPledge(QWidget* window, QLineEdit* box, double sum, const QString& typed,
                   std::optional<double> pledge) {
    const bool hadPledge = pledge.has_value();
    if (sum > 0 || (sum == 0 && pledge.value_or(0) <= 0)) return;
    MsgBox(hadPledge ? QStringLiteral("העליה נשמרה, והתרומה נשארה כפי שהייתה: סכום תרומה שאינו "
                                      "גדול מ-0 אינו משנה אותה !!!")
                     : QStringLiteral("העליה נשמרה ללא תרומה: סכום תרומה צריך להיות גדול מ-0 !!!"),
           vb::vbOKOnly + vb::vbExclamation + kMsgStyleDefault, QString(), window);
    box->setText(typed);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int l, int t, int w,
              int h) {
    return members::CaptionLabel(parent, name, text, l, t, w, h);
}

QComboBox* combo(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->setFont(makeFont("David", 11.25, false));
    QPalette p = c->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, vbColor(0x000040));
    c->setPalette(p);
    c->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    placeTwips(c, l, t, w, h);
    installComboFind(c);
    members::selectAllOnFocus(c);
    return c;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(makeFont("David", 11.25, false));
    e->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    placeTwips(e, l, t, w, h);
    return e;
}

QString dateText(const QString& ddmmyyyy) {
    return QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
}

} // namespace

FrmToGoUpD::FrmToGoUpD(FrmToGoUp* list, QWidget* parent) : QDialog(parent), list_(list) {
    setObjectName(QStringLiteral("FrmToGoUpD"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("עליות לתורה קליטה ועריכה"));
    build();
    // The note takes the honour's field's letters; its pledge line's reason
    // is shorter and takes it cut, which is told as the note passes it.
    KeepFieldLength(הערה, QStringLiteral("TBaliot"), QStringLiteral("הערה"), [] { return false; });
    // A kind typed in is stored as a kind, and as the honour's kind in a
    // shorter field, which takes it cut: told as the typing passes it.
    KeepFieldLength(רשימת_עליות->lineEdit(), QStringLiteral("TBtypealiot"), QStringLiteral("Ups"),
                    [] { return false; });
    TellWhenCutFor(
        רשימת_עליות->lineEdit(), QStringLiteral("TBaliot"), QStringLiteral("עליה"),
        [] {
            return QStringLiteral("הכיבוד נשמר ברשימת הכיבודים במלואו; בעלייה נשמרות רק %1 "
                                  "האותיות הראשונות שלו, וסימן … בסופן.")
                .arg(FieldLength(QStringLiteral("TBaliot"), QStringLiteral("עליה")) - 1);
        },
        [] { return false; });
    TellWhenCutFor(
        הערה, QStringLiteral("TBteromot"), QStringLiteral("סיבה"),
        [] {
            return QStringLiteral("ההערה נשמרת בעלייה במלואה; כסיבת התרומה נשמרות רק %1 "
                                  "האותיות הראשונות שלה, וסימן … בסופן.")
                .arg(FieldLength(QStringLiteral("TBteromot"), QStringLiteral("סיבה")) - 1);
        },
        [] { return false; });
    // A text past a box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [] { return false; });
    // The close box and Escape ask about typing not yet saved; "סיים"
    // closes unasked.
    LeaveCheck check;
    check.save = [this] { שמור_Click(); };
    KeepLeaveCheck(this, std::move(check));
    Form_Load();
    // The kinds as stored once the user comes back to the window: a kind
    // renamed at another station meanwhile shows under its new name.
    ShowStoredRowsOnActivation(this, DbMain(), [this] { kindsAsStored(); });
}

FrmToGoUpD::~FrmToGoUpD() = default;

void FrmToGoUpD::build() {
    setLayoutDirection(Qt::RightToLeft);

    // The light-yellow copy hardly shows on the window's light face: the dark
    // one lies over it, so the title reads dark with a light edge.
    const auto title =
        AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                              .text = QStringLiteral("עליות לתורה קליטה ועריכה"),
                              .font = makeFont("David", 18, true),
                              .colours = {vbColor(0x404040), vbColor(0xC0FFFF)},
                              // Clear of the window's right edge.
                              .left = {3180, 3165},
                              .top = {0, 15},
                              .width = 2070,
                              .height = 690,
                              .alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                              .wordWrap = true,
                              .fit = true});
    title[0]->raise();
    const int lineTop[2] = {855, 870};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(i == 0 ? QFrame::Plain : QFrame::Sunken);
        placeTwips(line, 0, lineTop[i], 5310, 15);
    }

    AddButtonRow(this,
                 {
                     {QStringLiteral("סיים"), "סיים", 105, "סגור חלון זה"},
                     {QStringLiteral("מחק"), "מחק", 765, "מחק עליה זו"},
                     {QStringLiteral("שמור"), "שמור", 1425, "שמור עליה זו"},
                     {QStringLiteral("NewRec"), "חדש", 2085, "עליה חדשה"},
                 },
                 90, 666, 666, makeFont("MS Serif", 8.25, false));
    NewRec = findChild<QPushButton*>(QStringLiteral("NewRec"));
    connect(findChild<QPushButton*>(QStringLiteral("סיים")), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(findChild<QPushButton*>(QStringLiteral("מחק")), &QPushButton::clicked, this,
            [this] { מחק_Click(); });
    connect(findChild<QPushButton*>(QStringLiteral("שמור")), &QPushButton::clicked, this,
            [this] { שמור_Click(); });
    connect(NewRec, &QPushButton::clicked, this, [this] { NewRec_Click(); });

    ID = label(this, QStringLiteral("ID"), QString(), 2595, 1050, 705, 345);
    ID->setFrameShape(QFrame::Box);
    תאריך_פרשה = label(this, QStringLiteral("תאריך_פרשה"), QString(), 570, 1065, 1000, 255);
    תאריך_פרשה->hide();

    רשימת_חברים = combo(this, QStringLiteral("רשימת_חברים"), 570, 1395, 2730, 345);
    שנה = new YearBox(this);
    שנה->setObjectName(QStringLiteral("שנה"));
    שנה->setFont(makeFont("David", 11.25, false));
    שנה->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    placeTwips(שנה, 2280, 1740, 1020, 345);
    // The up-down stands over the box's left end and belongs to the box.
    mp_shna = new YearUpDown(שנה, שנה);
    mp_shna->setObjectName(QStringLiteral("mp_shna"));
    placeTwips(mp_shna, 2310 - 2280, 1770 - 1740, 240, 300);
    שנה->setTextMargins(mp_shna->geometry().right() + 1, 0, 0, 0);
    רשימת_פרשיות = combo(this, QStringLiteral("רשימת_פרשיות"), 780, 2085, 2520, 345);
    רשימת_עליות = combo(this, QStringLiteral("רשימת_עליות"), 1365, 2430, 1935, 345);
    ערוך_כיבוד_עליה = new QPushButton(this);
    ערוך_כיבוד_עליה->setObjectName(QStringLiteral("ערוך_כיבוד_עליה"));
    ערוך_כיבוד_עליה->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ערוך_כיבוד_עליה->setToolTip(QStringLiteral("שנה שם כיבוד"));
    ערוך_כיבוד_עליה->setAutoDefault(false);
    placeTwips(ערוך_כיבוד_עליה, 1095, 2445, 255, 300);
    ערוך_כיבוד_עליה->hide();
    הערה = textBox(this, QStringLiteral("הערה"), 330, 2775, 2970, 345);
    תרומה = textBox(this, QStringLiteral("תרומה"), 2400, 3120, 900, 345);
    // The box keeps its designed size: the largest sum shows whole in a
    // smaller font.
    KeepTextFitting(תרומה);
    הכנס_מתנה = new QPushButton(QStringLiteral("מ"), this);
    הכנס_מתנה->setObjectName(QStringLiteral("הכנס_מתנה"));
    הכנס_מתנה->setToolTip(QStringLiteral("מתנה מוגדרת בלוח בקרה"));
    הכנס_מתנה->setAutoDefault(false);
    placeTwips(הכנס_מתנה, 2175, 3135, 210, 300);
    // A pledge line of another member (the honour moved, its pledge kept
    // with its first member) is named as his beside the sum.
    auto* othersLine = new FitLabel(this);
    othersLine->setObjectName(QStringLiteral("שורת_חבר_אחר"));
    othersLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(othersLine, 330, 3135, 1815, 300);
    othersLine->hide();
    שורת_חבר_אחר = othersLine;

    struct Caption {
        int index;
        const char* text;
        const char* tip;
    };
    const Caption captions[] = {
        {0, "רשומה :", "מיון לפי מספר רשומה"},
        {2, "מתפלל :", "מיון לפי שם חבר"},
        {3, "שנה :", "מיון לפי שנה"},
        {4, "פרשה :", "מיון לפי פרשה"},
        {5, "עליה / כיבוד :", "מיון לפי עליה"},
        {6, "הערה/סיבת תרומה :", "מיון לפי הערה/סיבת תרומה"},
        {7, "סכום תרומה :", "מיון לפי סכום תרומה"},
    };
    for (const Caption& c : captions) {
        const int row = c.index == 0 ? 0 : c.index - 1;
        QLabel* l = label(this, QStringLiteral("מיון_עליות(%1)").arg(c.index),
                          QString::fromUtf8(c.text), 3375, 1065 + 345 * row, 1635, 345);
        l->setToolTip(QString::fromUtf8(c.tip));
        l->setFont(makeFont("David", 9.75, false));
    }

    // Enter walks member, year, portion, kind, note, sum and the save button.
    connect(רשימת_חברים->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { שנה->setFocus(Qt::TabFocusReason); });
    שנה->setEnterMode(YearBox::EnterMode::Signal);
    connect(שנה, &YearBox::enterPressed, this,
            [this] { רשימת_פרשיות->setFocus(Qt::TabFocusReason); });
    connect(שנה, &YearBox::yearChanged, this, [this] { מעדכן_רשימת_פרשות(); });
    connect(רשימת_פרשיות, &QComboBox::editTextChanged, this, [this] { defaultNote(); });
    connect(רשימת_פרשיות, &QComboBox::activated, this, [this] { defaultNote(); });
    connect(רשימת_פרשיות->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        defaultNote();
        רשימת_עליות->setFocus(Qt::TabFocusReason);
    });
    connect(רשימת_עליות, &QComboBox::activated, this,
            [this](int i) { ערוך_כיבוד_עליה->setVisible(i > 8); });
    connect(רשימת_עליות->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { הערה->setFocus(Qt::TabFocusReason); });
    connect(ערוך_כיבוד_עליה, &QPushButton::clicked, this, [this] { ערוך_כיבוד_עליה_Click(); });
    connect(הערה, &QLineEdit::returnPressed, this, [this] { תרומה->setFocus(Qt::TabFocusReason); });
    connect(תרומה, &QLineEdit::textChanged, this,
            [this] { תרומה->setCursorPosition(int(תרומה->text().size())); });
    connect(תרומה, &QLineEdit::returnPressed, this, [this] {
        findChild<QPushButton*>(QStringLiteral("שמור"))->setFocus(Qt::TabFocusReason);
    });
    connect(הכנס_מתנה, &QPushButton::clicked, this, [this] { הכנס_מתנה_Click(); });
    for (QWidget* w : {static_cast<QWidget*>(שנה), static_cast<QWidget*>(רשימת_פרשיות),
                       static_cast<QWidget*>(רשימת_עליות), static_cast<QWidget*>(הערה),
                       static_cast<QWidget*>(תרומה)})
        w->installEventFilter(this);

    setFixedSize(twipsToPixels(5310), twipsToPixels(3690));
    if (QScreen* s = QApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

void FrmToGoUpD::setHonourId(long long id, bool newHonour) {
    ID->setText(id > 0 ? QString::number(id) : QString());
    newHonour_ = newHonour;
}

long long FrmToGoUpD::honourId() const {
    return ValNoNull(ID->text()) > 0 ? static_cast<long long>(ValNoNull(ID->text())) : 0;
}

void FrmToGoUpD::Form_Load() {
    מעדכן_רשימת_מתפללים();
    מעדכן_רשימת_עליות();
    UpDateRec();
    markShown();
}

void FrmToGoUpD::markShown() {
    MarkShown(this);
}

QVariant FrmToGoUpD::get_item(const QComboBox* box) {
    const int i = ShownEntry(box);
    return i < 0 ? QVariant() : box->itemData(i);
}

void FrmToGoUpD::מעדכן_רשימת_מתפללים() {
    רשימת_חברים->clear();
    QSqlQuery q(DbMain());
    // Each entry holds the member as read (his number, and his row's
    // identity beside it), so that a save stores the member the user saw.
    if (q.exec(QStringLiteral(
            "SELECT ifnull(family, '') || ' ' || ifnull(privt, '') AS name, ID, rowid FROM "
            "TBmitpall WHERE status <> 'נפטר' AND min <> 0 ORDER BY name COLLATE HEBREW, ID")))
        while (q.next()) {
            רשימת_חברים->addItem(q.value(0).toString() + QStringLiteral(" (") +
                                     q.value(1).toString() + QLatin1Char(')'),
                                 q.value(1).toLongLong());
            רשימת_חברים->setItemData(רשימת_חברים->count() - 1, q.value(2).toLongLong(),
                                     kMemberRowRole);
        }
    רשימת_חברים->setCurrentIndex(-1);
}

void FrmToGoUpD::מעדכן_רשימת_פרשות() {
    const QSignalBlocker quiet(רשימת_פרשיות);
    רשימת_פרשיות->clear();
    LUH luh;
    luh.פרשיות_השנה(static_cast<double>(שנה->fullYear()));
    for (const std::string& name : luh.פרשות_השנה())
        רשימת_פרשיות->addItem(QString::fromStdString(name));
    רשימת_פרשיות->setCurrentIndex(-1);
    רשימת_פרשיות->setEditText(LastPrsha());
    defaultNote();
}

void FrmToGoUpD::מעדכן_רשימת_עליות() {
    רשימת_עליות->clear();
    QSqlQuery q(DbMain());
    if (q.exec(QStringLiteral(
            "SELECT Ups, min(ID) AS ID FROM TBtypealiot GROUP BY Ups ORDER BY min(ID)")))
        while (q.next())
            רשימת_עליות->addItem(q.value(0).toString(), q.value(1).toLongLong());
    רשימת_עליות->setCurrentIndex(-1);
}

void FrmToGoUpD::defaultNote() {
    const QString composed =
        רשימת_עליות->currentText() + QLatin1Char(',') + רשימת_פרשיות->currentText();
    const QString note = הערה->text();
    const bool follows = note.isEmpty() || note == composedNote_;
    composedNote_ = composed;
    if (follows && note != composed) הערה->setText(composed);
}

void FrmToGoUpD::UpDateRec() {
    loading_ = true;
    if (isVisible()) רשימת_חברים->setFocus(Qt::OtherFocusReason);
    רשימת_חברים->setCurrentIndex(-1);
    רשימת_חברים->setEditText(QString());
    שנה->setText(ThisShna());
    רשימת_פרשיות->setEditText(LastPrsha());
    רשימת_עליות->setCurrentIndex(-1);
    רשימת_עליות->setEditText(QString());
    ערוך_כיבוד_עליה->hide();
    הערה->clear();
    תרומה->setText(QStringLiteral("0"));
    fresh_ = true;
    // One read of the honour and one of its pledge line: the controls show
    // the rows the save compares with, so that another station's change
    // between two reads is never taken for this user's.
    showHonour(LoadHonourRow(newHonour_ ? 0 : honourId()));
}

void FrmToGoUpD::showHonour(const ShownRow& honour) {
    loading_ = true;
    row_ = honour;
    pledge_ = ShownRow{};
    const std::optional<HonourRecord> h = ShownHonour(row_, &pledge_);
    if (h) {
        fresh_ = false;
        רשימת_חברים->setCurrentIndex(רשימת_חברים->findData(h->member));
        if (רשימת_חברים->currentIndex() < 0) רשימת_חברים->setEditText(QString());
        שנה->setText(h->year);
        רשימת_פרשיות->setEditText(h->portion);
        רשימת_עליות->setCurrentIndex(רשימת_עליות->findData(h->kindId));
        if (רשימת_עליות->currentIndex() < 0) רשימת_עליות->setEditText(QString());
        // After portion and kind, whose changes write the default note.
        הערה->setText(h->note.toString());
        // A stored note of the honour's kind and portion still follows them.
        composedNote_ = רשימת_עליות->currentText() + QLatin1Char(',') + רשימת_פרשיות->currentText();
    }
    // The sum box shows the pledge line as loaded; none without one.
    תרומה->setText(pledge_.isNew() ? QStringLiteral("0")
                                   : PlainAmount(ValNoNull(pledge_.value(QStringLiteral("סכום")))));
    // A pledge line of another member is shown as his, not the honour's.
    const bool othersLine = h && h->hasPledge && h->pledgeMember != h->member;
    שורת_חבר_אחר->setText(othersLine ? QStringLiteral("התרומה היא של %1 (%2)")
                                           .arg(MemberName(h->pledgeMember))
                                           .arg(h->pledgeMember)
                                     : QString());
    שורת_חבר_אחר->setVisible(othersLine);
    // The honour as the window shows it, for the save to tell this user's
    // changes from another station's.
    if (h && !row_.isNew()) {
        HonourEntry shown;
        shown.member = h->member;
        shown.kind = רשימת_עליות->currentText();
        shown.kindId = h->kindId;
        shown.year = שנה->text();
        shown.portion = h->portion;
        shown.date = h->date;
        shown.note = הערה->text().trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                      : QVariant(הערה->text());
        row_.shown = HonourValues(shown);
        shown.sum = ValNoNull(pledge_.value(QStringLiteral("סכום")));
        // The pledge line's member as stored: another member's when the
        // honour was moved and its pledge kept where it was, so that moving
        // the pledge after it is this user's change.
        if (h->hasPledge) shown.member = h->pledgeMember;
        if (!pledge_.isNew()) SetShownPledge(&pledge_, shown, pledgeBank());
    }
    loading_ = false;
}

bool FrmToGoUpD::pledgeBank() const {
    return ValNoNull(pledge_.value(QStringLiteral("בנק"))) != 0;
}

bool FrmToGoUpD::refuse(const QString& text, QWidget* focus) {
    MsgBox(text, vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return false;
}

bool FrmToGoUpD::שמור_Click() {
    const QString chooseMember = QStringLiteral("בחר חבר");
    const QVariant member = get_item(רשימת_חברים);
    if (!member.isValid()) return refuse(chooseMember, רשימת_חברים);
    if (שנה->value() < 1) return refuse(QStringLiteral("בחר שנה"), שנה);
    const QString portion = רשימת_פרשיות->currentText();
    const QString wrongPortion = QStringLiteral("בחר פרשה מתאימה לשנה זו");
    if (portion.trimmed().isEmpty()) return refuse(wrongPortion, רשימת_פרשיות);
    LUH luh;
    const std::optional<std::string> sabbath =
        luh.Date_prsha_fix(portion.toStdString(), static_cast<double>(שנה->fullYear()));
    תאריך_פרשה->setText(sabbath ? QString::fromStdString(*sabbath) : QString());
    if (תאריך_פרשה->text().isEmpty()) return refuse(wrongPortion, רשימת_פרשיות);
    if (רשימת_עליות->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("בחר עליה"), רשימת_עליות);
    // A kind that is not in the list (it was refused or never added) gets no
    // number of another kind.
    const QVariant kind = get_item(רשימת_עליות);
    if (!kind.isValid()) return refuse(QStringLiteral("בחר עליה"), רשימת_עליות);
    // The sum must be a number, as the money lines read amounts.
    const QString typedSum = תרומה->text();
    const finance::AmountRead sum = finance::ReadAmount(typedSum);
    if (!sum.ok())
        return refuse(finance::AmountErrorText(sum.error, finance::CurrentMoneyFormat().decimals,
                                               GetLang(-1) == 1),
                      תרומה);
    if (kind.toLongLong() > 8)
        MsgBox(QStringLiteral("בחירה זו אינה קובעת את תור העליות!!!"),
               vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    הערה->setText(KillChr(הערה->text(), kApostrophe));

    HonourEntry e;
    std::optional<HonourRecord> stored;
    if (!fresh_) stored = ReadHonour(honourId());
    // The honour the window loaded, even when another station deleted it
    // since: the store then asks before storing it anew.
    e.id = fresh_ || row_.isNew() ? 0 : row_.id;
    e.shown = honourId();
    e.member = member.toLongLong();
    {
        const int at = ShownEntry(רשימת_חברים);
        const QString text = רשימת_חברים->itemText(at);
        e.chosen = {e.member, רשימת_חברים->itemData(at, kMemberRowRole).toLongLong(),
                    text.left(text.lastIndexOf(QStringLiteral(" (")))};
    }
    e.kind = רשימת_עליות->currentText();
    e.kindId = kind.toLongLong();
    e.year = שנה->text();
    e.portion = portion;
    e.date = dateText(תאריך_פרשה->text());
    e.note = הערה->text().trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                              : QVariant(הערה->text());
    e.sum = sum.value;

    // Everything is decided before anything is written.
    // The pledge line this window showed, deleted at another station since
    // (the treasurer in the finance hub): made again only when asked.
    const RemakePledge remake = [this](long long line) {
        return MsgBox(QStringLiteral("התרומה של עליה זו (שורה %1 בכספים) נמחקה בעמדה אחרת.")
                              .arg(line) +
                          NewLines(1) + QStringLiteral("ליצור אותה מחדש?"),
                      vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly,
                      QString(), this) == vb::vbYes;
    };
    PledgeWrite write = PledgeWrite::None;
    const bool lineGone = e.sum > 0 && !pledge_.isNew() && !(stored && stored->hasPledge);
    if (e.sum > 0) {
        if (lineGone) {
            if (remake(pledge_.id)) write = PledgeWrite::Create;
        } else if (stored && stored->hasPledge) {
            // The pledge's own member: another one's when the honour was
            // moved and its pledge kept where it was, which a later save
            // that leaves the honour's member as it is does not ask again.
            const bool changes = stored->pledgeAmount != e.sum || stored->pledgeDate != e.date ||
                                 (stored->pledgeMember != e.member && stored->member != e.member) ||
                                 stored->pledgeReason.toString() !=
                                     CutToField(e.note.toString(), QStringLiteral("TBteromot"),
                                                QStringLiteral("סיבה"));
            if (changes && stored->pledgeProtected()) {
                MsgBox(kPledgeLockedText, vb::vbOKOnly + kMsgStyleDefault, QString(), this);
            } else if (changes && MsgBox(PledgeChangeQuestion(*stored, e.chosen),
                                         vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault +
                                             kMsgButtonsOnly,
                                         QString(), this) == vb::vbYes) {
                write = PledgeWrite::Update;
            }
        } else {
            write = PledgeWrite::Create;
        }
    }
    const auto valueText = [this](const QString& field, const QVariant& v) {
        if (field == u"IDחבר" && !v.isNull()) {
            const int i = רשימת_חברים->findData(v);
            if (i >= 0) return רשימת_חברים->itemText(i);
        }
        return HonourFieldText(field, v, false);
    };
    const HonourSaved saved = StoreHonour(
        e, write, stored ? &*stored : nullptr, &row_,
        AskOnBox(this, false,
                 {{QStringLiteral("IDחבר"), QStringLiteral("חבר"), QString()},
                  {QStringLiteral("עליה"), QStringLiteral("עליה"), QString()},
                  {QStringLiteral("עליהID"), QStringLiteral("מספר עליה"), QString()},
                  {QStringLiteral("שנה"), QStringLiteral("שנה"), QString()},
                  {QStringLiteral("פרשה"), QStringLiteral("פרשה"), QString()},
                  {QStringLiteral("תאריך"), QStringLiteral("תאריך"), QString()},
                  {QStringLiteral("הערה"), QStringLiteral("הערה"), QString()},
                  // The pledge line's fields, as this window shows them.
                  {QStringLiteral("סכום"), QStringLiteral("סכום תרומה"), QString()},
                  {QStringLiteral("סיבה"), QStringLiteral("הערה/סיבת תרומה"), QString()},
                  {QStringLiteral("תאריך_התחייבות"), QStringLiteral("תאריך"), QString()}},
                 valueText),
        &pledge_, remake);
    if (saved.memberGone) {
        // The member chosen is no longer the one the list showed: nothing is
        // stored, the list shows the members as stored now.
        MsgBox(ChosenGoneText(e.chosen, saved.memberNow, false) + NewLines(1) +
                   QStringLiteral("העליה לא נשמרה; בחר חבר מהרשימה."),
               vb::vbOKOnly + vb::vbExclamation + kMsgStyleDefault, QString(), this);
        מעדכן_רשימת_מתפללים();
        רשימת_חברים->setEditText(QString());
        רשימת_חברים->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (saved.result == StoreResult::Reload || saved.result == StoreResult::Dropped) {
        // Theirs kept: the window shows the honour as stored; or the honour
        // is gone and the change dropped: the window shows a new one.
        if (saved.result == StoreResult::Reload) {
            UpDateRec();
            markShown();
        } else {
            NewRec_Click();
        }
        if (list_) list_->סנן();
        return false;
    }
    if (!saved.ok) {
        MsgBox(NotStoredText(DbMain(), saved.failure.isEmpty() ? saved.error : saved.failure, 0),
               vb::vbCritical + kMsgStyleDefault, QString(), this);
        return false;
    }
    fresh_ = false;
    // The window goes on with the honour as stored, and its pledge line as
    // stored: every box shows them, also a value another station stored
    // meanwhile that this save kept, so the next save compares with what
    // the user sees and never writes a box's stale text over it. A pledge
    // line deleted meanwhile and not made again shows as none.
    setHonourId(saved.id, false);
    showHonour(saved.row);
    if (list_) {
        list_->refreshYears();
        list_->סנן();
        list_->FindFirst(saved.id);
    }
    // A pledge made at another station meanwhile and receipted or paid
    // there keeps its sum, as one this window showed would.
    if (saved.pledgeLocked)
        MsgBox(kPledgeLockedText, vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    if (saved.asNew)
        MsgBox(StoredAsNewText(saved.id, false), vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    else if (saved.taken)
        MsgBox(TakenNumberText(e.shown, saved.id, GetLang(-1) == 1),
               vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    NewRec->setFocus(Qt::OtherFocusReason);
    markShown();
    SayKeptPledge(this, תרומה, e.sum, typedSum,
                  stored && stored->hasPledge ? std::optional(stored->pledgeAmount) : std::nullopt);
    return true;
}

bool FrmToGoUpD::kindLeft() {
    if (askingKind_ || loading_) return true;
    QString text = רשימת_עליות->currentText();
    if (text.isEmpty()) return true;
    KillChr(text, kApostrophe);
    if (text != רשימת_עליות->currentText()) רשימת_עליות->setEditText(text);
    askingKind_ = true;
    const bool kept = finance::AddTypedHonourKind(רשימת_עליות, this, GetLang(-1) == 1, text,
                                                  [this] { מעדכן_רשימת_עליות(); });
    askingKind_ = false;
    defaultNote();
    return kept;
}

void FrmToGoUpD::kindsAsStored() {
    // The kind chosen from the list stays chosen, under its stored name; a
    // name typed in the box stays as typed.
    const int at = רשימת_עליות->currentIndex();
    const QString shown = רשימת_עליות->currentText();
    const bool chosen = at >= 0 && רשימת_עליות->itemText(at) == shown;
    const QVariant id = chosen ? רשימת_עליות->itemData(at) : QVariant();
    const bool button = ערוך_כיבוד_עליה->isVisible();
    מעדכן_רשימת_עליות();
    const int now = chosen ? רשימת_עליות->findData(id) : -1;
    if (now >= 0)
        רשימת_עליות->setCurrentIndex(now);
    else
        רשימת_עליות->setEditText(shown);
    ערוך_כיבוד_עליה->setVisible(button);
}

void FrmToGoUpD::ערוך_כיבוד_עליה_Click() {
    finance::RenameShownHonourKind(רשימת_עליות, this, GetLang(-1) == 1,
                                   [this] { מעדכן_רשימת_עליות(); });
}

void FrmToGoUpD::הכנס_מתנה_Click() {
    const double gift = ValNoNull(SettingValue(DbMain(), QStringLiteral("מתנת_עליה")));
    תרומה->setText(QString::number(gift));
    תרומה->setFocus(Qt::OtherFocusReason);
}

void FrmToGoUpD::NewRec_Click() {
    QString error;
    const qint64 id = FreeID(QStringLiteral("TBaliot"), DbMain(), -1, &error);
    setHonourId(id > 0 ? id : 0, true);
    UpDateRec();
    markShown();
    רשימת_חברים->setFocus(Qt::OtherFocusReason);
}

void FrmToGoUpD::מחק_Click() {
    // The honour as this window loaded it.
    if (list_) list_->DelRec(row_);
    // The window keeps its values; a save writes the honour anew.
    if (!ReadHonour(honourId())) fresh_ = true;
}

bool FrmToGoUpD::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == רשימת_פרשיות) defaultNote();
        if (watched == הערה || watched == תרומה) {
            SetKeyboard();
            auto* e = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
        }
        if (watched == שנה) SetKeyboard();
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason) return QDialog::eventFilter(watched, event);
        if (watched == רשימת_עליות) AskOnLeave(רשימת_עליות, reason, [this] { return kindLeft(); });
        if (watched == הערה || watched == תרומה) {
            auto* e = static_cast<QLineEdit*>(watched);
            if (e->text().contains(kApostrophe)) e->setText(KillChr(e->text(), kApostrophe));
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == שנה) {
        שנה->setText(ThisShna());
        רשימת_פרשיות->setEditText(LastPrsha());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel::honours
