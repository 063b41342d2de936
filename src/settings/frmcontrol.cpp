#include "settings/frmcontrol.h"

#include "db/placeclock.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/money.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/amount.h"
#include "db/backup.h"
#include "db/dbdef.h"
#include "db/folderaccess.h"
#include "db/logo.h"
#include "db/lookups.h"
#include "db/schema.h"
#include "db/shownrow.h"
#include "db/storedrows.h"
#include "db/swap/swap.h"
#include "platform/apptitle.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/inputbox.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "platform/wrapbutton.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <algorithm>

namespace tovel {
namespace {

// A stored truth value: Jet's -1 and 1 both read true; Null reads false.
bool truthOf(const QVariant& v) {
    return v.isValid() && !v.isNull() && ValNoNull(v) != 0;
}

// The item at a stored number, within the list; `fallback` otherwise.
int indexOf(const QVariant& v, int count, int fallback = 0) {
    const int i = static_cast<int>(ValNoNull(v));
    return i >= 0 && i < count ? i : fallback;
}

// The settings row with its identity, in one read.
const QString kSettingsSql =
    QStringLiteral("SELECT rowid AS [rowid], * FROM TBcontrol WHERE record = 1");

// The settings the window writes, as the question about another station's
// change names them.
QList<FieldCaption> settingCaptions() {
    return {
        {QStringLiteral("מתנת_עליה"), QStringLiteral("מתנה בעליה לתורה"),
         QStringLiteral("fixed donation")},
        {QStringLiteral("money_symbol"), QStringLiteral("סימן מטבע"),
         QStringLiteral("money symbol")},
        {QStringLiteral("עשרוני"), QStringLiteral("אפסים בשבר עשרוני"), QStringLiteral("decimal")},
        {QStringLiteral("city"), QStringLiteral("עיר/ישוב"), QStringLiteral("City")},
        {QStringLiteral("clk"), QStringLiteral("שעון"), QStringLiteral("Time")},
        {QStringLiteral("NewInput"), QStringLiteral("טופס קליטה חדש"), QStringLiteral("New Form")},
        {QStringLiteral("סרט"), QStringLiteral("הפעלת סרט בפתיחה"), QStringLiteral("Cinema Play")},
        {QStringLiteral("tital_doc"), QStringLiteral("כותרת מכתבים"),
         QStringLiteral("letters caption")},
        {QStringLiteral("סוג_כרטיס_חבר"), QStringLiteral("סוג כרטיס חבר"),
         QStringLiteral("member card")},
        {QStringLiteral("שם_בית_כנסת"), QStringLiteral("שם בית כנסת בדוחות"), QString()},
        {QStringLiteral("כתובת_בית_הכנסת"), QStringLiteral("כתובת בית הכנסת"), QString()},
        {QStringLiteral("שורה_תחתונה_בקבלות"), QStringLiteral("שורה תחתונה בקבלות"), QString()},
        {QStringLiteral("ברכת_הדורמן_בקבלות"), QStringLiteral("ברכת הדורמן בקבלות"), QString()},
        {QStringLiteral("מסגרת_קבלה"), QStringLiteral("תו מסגרת לקבלות"), QString()},
        {QStringLiteral("מלכר"), QStringLiteral("מלכר"), QString()},
        {QStringLiteral("מספר_עמותה"), QStringLiteral("מספר עמותה"), QString()},
    };
}

// A text box of the window: name, design limit, position, and whether it is
// shown (the receipt texts are carried hidden).
struct TextBox {
    const char* name;
    int maxLength;
    int left, top, width, height;
};
// In the order they are loaded.
const TextBox kTextBoxes[] = {
    {"שם_בית_כנסת", 25, 1590, 6825, 5445, 300},
    {"כתובת_בית_הכנסת", 255, 1590, 7125, 5445, 300},
    {"שורה_תחתונה_בקבלות", 49, 2805, 8025, 4230, 300},
    {"ברכת_הדורמן_בקבלות", 49, 2805, 8325, 4230, 300},
    {"מתנת_עליה", 49, 480, 1635, 1095, 315},
    {"מסגרת_קבלה", 1, 6495, 8625, 540, 300},
    {"מלכר", 50, 4095, 7725, 2940, 300},
    {"מספר_עמותה", 255, 4095, 7425, 2940, 300},
};

struct LabelDecl {
    const char* name;
    const char* text;
    const char* tag;
    int left, top, width, height;
    bool hidden;
};
const LabelDecl kLabels[] = {
    {"Label8", "סימן מטבע", "money symbol*1*1*1*1", 1605, 1035, 1650, 315, false},
    {"תווית_עשוני", "אפסים בשבר עשרוני", "decimal*1*1*1*1", 1605, 1365, 1650, 315, false},
    {"Label7(2)", "מתנה בעליה לתורה", "fixed donation*1*1*1*1", 1605, 1680, 1650, 300, false},
    {"Label4", "עיר/ישוב", "City*1*1*1*1", 6810, 315, 1875, 315, false},
    {"Label3", "שעון", "Time*1*1*1*1", 6810, 630, 1875, 315, false},
    {"Label2", "שם בית הכנסת לחלון ראשי", "-*0*1*1*1", 630, 5850, 2220, 300, true},
    {"Label1", "שם בית כנסת בדוחות", "-*0*1*1*1", 7065, 6855, 2220, 300, true},
    {"Label5", "כתובת בית הכנסת", "-*0*1*1*1", 7065, 7155, 2220, 300, true},
    {"Label6", "מספר עמותה", "-*0*1*1*1", 7065, 7455, 2220, 300, true},
    {"Label9", "מלכר", "-*0*1*1*1", 7065, 7755, 2220, 300, true},
    {"Label7(0)", "שורה תחתונה בקבלות", "-*0*1*1*1", 7065, 8070, 2220, 300, true},
    {"Label7(1)", "ברכת הדורמן בקבלות", "-*0*1*1*1", 7065, 8370, 2220, 300, true},
    {"Label7(3)", "תו מסגרת לקבלות", "-*0*1*1*1", 7065, 8700, 2220, 300, true},
};

// The window's inner size (twips): the design's width, and a height that
// holds the logo and card frames under the buttons with the progress bar
// docked below them (the design left the frames below its 3180 twips, in
// sight only to a user who could enlarge the window). What the frames hold
// stands under their titles, clear of the border's top line.
constexpr int kWidth = 9180;
constexpr int kFramesTop = 2970;
constexpr int kLogoHeight = 2070;
constexpr int kBarHeight = 210;
constexpr int kHeight = kFramesTop + kLogoHeight + 60 + kBarHeight;

// The design's screen place, moved only as far as it takes for the window
// to lie whole on the screen it opens on.
QPoint placeOnScreen(QPoint design, QSize size, const QWidget* parent) {
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return design;
    const QRect area = screen->availableGeometry();
    const int x =
        std::clamp(design.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y =
        std::clamp(design.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

QPointer<FrmControl>& openWindow() {
    static QPointer<FrmControl> w;
    return w;
}

} // namespace

FrmControl::FrmControl(FrmControlHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("FrmControl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("בקרה"));
    setTag(this, QStringLiteral("Control*0*1*1*1"));
    setLayoutDirection(Qt::RightToLeft);
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    move(placeOnScreen({twipsToPixels(5760), twipsToPixels(4560)}, size(), parent));
    buildControls();
    // A text past a box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [] { return GetLang(-1) == 1; });
    FitCaptionsWithLanguage(this);
    Form_Load();
}

FrmControl::~FrmControl() = default;

void FrmControl::buildControls() {
    const QFont david12 = makeFont(QStringLiteral("David"), 12, true);

    auto check = [this](const char* name, const char* text, const char* tg, int left, int top) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QString::fromUtf8(name));
        setTag(c, QString::fromUtf8(tg));
        c->setLayoutDirection(Qt::RightToLeft);
        // One row each: the boxes are 255 twips apart.
        placeTwips(c, left, top, 1935, 255);
        return c;
    };
    newInput_ = check("NewInput", "טופס קליטה חדש", "New Form *1*1*0*0", 585, 30);
    movie_ = check("סרט", "הפעלת סרט בפתיחה", "Cinema Play*1*1*0*0", 585, 285);
    titalDoc_ = check("tital_doc", "כותרת מכתבים", "letters caption*1*1*0*0", 585, 540);
    check("pr", "הדפסה גרפית", "letters caption*1*1*0*0", 4080, 1440)->hide();
    connect(newInput_, &QCheckBox::toggled, this, [this](bool on) {
        if (!busy_) writeField(QStringLiteral("NewInput"), on);
    });
    connect(movie_, &QCheckBox::toggled, this, [this](bool on) {
        if (!busy_) writeField(QStringLiteral("סרט"), !on);
    });
    connect(titalDoc_, &QCheckBox::toggled, this, [this](bool on) {
        if (!busy_) writeField(QStringLiteral("tital_doc"), !on);
    });

    auto combo = [this](const char* name, int left, int top, int width) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromUtf8(name));
        setTag(c, QStringLiteral("-*0*1*1*1"));
        c->setLayoutDirection(Qt::RightToLeft);
        placeTwips(c, left, top, width, 315);
        return c;
    };
    moneySymbol_ = combo("money_symbol", 480, 990, 1095);
    decimals_ = combo("עשרוני", 480, 1320, 1095);
    place_ = combo("מקום", 3555, 270, 3240);
    clock_ = combo("שעון", 4920, 585, 1875);
    offset_ = combo("הפרש_שעון", 4920, 900, 1875);
    offset_->hide();
    connect(moneySymbol_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (busy_ || i < 0) return;
        if (writeField(QStringLiteral("money_symbol"), moneySymbol_->itemText(i))) money_Click();
    });
    connect(decimals_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (busy_ || i < 0) return;
        if (writeField(QStringLiteral("עשרוני"), i)) money_Click();
    });
    connect(place_, &QComboBox::currentIndexChanged, this, &FrmControl::מקום_Click);
    connect(clock_, &QComboBox::currentIndexChanged, this, &FrmControl::שעון_Click);
    connect(offset_, &QComboBox::currentIndexChanged, this, &FrmControl::הפרש_שעון_Click);

    for (const LabelDecl& d : kLabels) {
        auto* l = new QLabel(QString::fromUtf8(d.text), this);
        l->setObjectName(QString::fromUtf8(d.name));
        setTag(l, QString::fromUtf8(d.tag));
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        placeTwips(l, d.left, d.top, d.width, d.height);
        if (d.hidden) l->hide();
    }
    offsetLabel_ = new QLabel(QStringLiteral("הפרש שעון קיץ"), this);
    offsetLabel_->setObjectName(QStringLiteral("תווית_הפרש_קיץ"));
    setTag(offsetLabel_, QStringLiteral("Difference Summer Time*1*1*1*1"));
    offsetLabel_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    placeTwips(offsetLabel_, 6810, 945, 1875, 315);
    offsetLabel_->hide();

    for (const TextBox& t : kTextBoxes) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(t.name));
        setTag(e, QStringLiteral("-*0*1*1*1"));
        e->setMaxLength(t.maxLength);
        e->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        e->setLayoutDirection(Qt::RightToLeft);
        placeTwips(e, t.left, t.top, t.width, t.height);
        texts_ << e;
        if (e->objectName() == QStringLiteral("מתנת_עליה")) {
            gift_ = e;
            // The gift is an amount like every other, written when its
            // typing ends (Enter, leaving the box, closing the window): a
            // text that does not read as one, or a negative one, is not
            // written, and the box says why and keeps the keyboard.
            connect(e, &QLineEdit::returnPressed, this, [this] { storeGift(); });
            e->installEventFilter(this);
            // The box keeps its designed size: the largest amount shows
            // whole in a smaller font.
            KeepTextFitting(e);
        } else {
            e->hide();
            const bool trim = e->objectName() == QStringLiteral("שם_בית_כנסת");
            connect(e, &QLineEdit::textChanged, this, [this, e, trim] {
                if (!busy_) writeText(e, trim);
            });
        }
    }
    auto* description = new QLineEdit(this);
    description->setObjectName(QStringLiteral("תיאור_בית_כנסת"));
    setTag(description, QStringLiteral("-*0*1*1*1"));
    description->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    placeTwips(description, 630, 6210, 2220, 300);
    description->hide();

    lang_ = new QPushButton(QStringLiteral("E"), this);
    lang_->setObjectName(QStringLiteral("שפה"));
    lang_->setCheckable(true);
    lang_->setToolTip(QStringLiteral("שפה"));
    lang_->setFont(david12);
    lang_->setStyleSheet(QStringLiteral("color: #B500B5;"));
    setTag(lang_, QStringLiteral("ע*1*0*0*0"));
    placeTwips(lang_, 8850, 45, 300, 300);
    connect(lang_, &QPushButton::toggled, this, &FrmControl::שפה_Click);

    auto* exit = new QPushButton(QStringLiteral("חזור"), this);
    exit->setObjectName(QStringLiteral("סיים"));
    setTag(exit, QStringLiteral("Exit*1*1*1*1"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    placeTwips(exit, 15, 2010, 1005, 870);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // The tariffs window: this window closes, then the tariffs window opens
    // modeless.
    auto* tariffs = new WrapButton(QStringLiteral("הגדרת תעריפים"), this);
    tariffs->setObjectName(QStringLiteral("הגדרת_תעריפים"));
    setTag(tariffs, QStringLiteral("SetUp Price List*1*1*1*1"));
    placeTwips(tariffs, 1020, 2010, 1005, 870);
    tariffs->setEnabled(static_cast<bool>(hooks_.tariffWindow));
    connect(tariffs, &QPushButton::clicked, this, [this] {
        const std::function<void()> open = hooks_.tariffWindow;
        close();
        if (open) open();
    });

    struct Button {
        int index;
        const char* text;
        const char* tag;
        int left;
    };
    // A little wider than designed, so that "Restoration" stands on its line
    // at a legible size; they still end short of the hidden row beside them.
    const Button whole[] = {
        {2, "שיחזור קובץ גיבוי", "Restoration Data*1*1*1*1", 2445},
        {1, "מחיקת קובץ נתונים", "Delete All Data*1*1*1*1", 3420},
        {0, "גיבוי קובץ נתונים", "BakUp All Data*1*1*1*1", 4395},
    };
    for (const Button& b : whole) {
        auto* w = new WrapButton(QString::fromUtf8(b.text), this);
        w->setObjectName(QStringLiteral("גיבוי(%1)").arg(b.index));
        setTag(w, QString::fromUtf8(b.tag));
        placeTwips(w, b.left, 2010, 975, 870);
        connect(w, &QPushButton::clicked, this, [this, i = b.index] { גיבוי_Click(i); });
    }
    const Button tables[] = {
        {4, "דחיסת נתונים", "Compression Data*1*1*1*1", 5895},
        {2, "גיבוי פרטי מתפללים בלבד", "BakUp Prayers*1*1*1*1", 6450},
        {1, "שיחזור נתונים", "Restoration Data*1*1*1*1", 7005},
        {3, "מחיקת כל הנתונים", "Delete All Data*1*1*1*1", 7560},
        {0, "גיבוי נתונים כללי", "BakUp All Data*1*1*1*1", 8115},
    };
    for (const Button& b : tables) {
        auto* w = new WrapButton(QString::fromUtf8(b.text), this);
        w->setObjectName(QStringLiteral("גיבוי_שיחזור(%1)").arg(b.index));
        setTag(w, QString::fromUtf8(b.tag));
        w->setFont(makeFont(QStringLiteral("MS Serif"), 6.75, false));
        placeTwips(w, b.left, 1845, 555, 945);
        w->hide();
        connect(w, &QPushButton::clicked, this, [this, i = b.index] { גיבוי_שיחזור_Click(i); });
    }

    ps_ = new QProgressBar(this);
    ps_->setObjectName(QStringLiteral("ps"));
    setTag(ps_, QStringLiteral("-*0*1*1*1"));
    ps_->setTextVisible(false);
    placeTwips(ps_, 0, kHeight - kBarHeight, kWidth, kBarHeight);

    auto frame = [this, &david12](const char* name, const char* title, int left, int top, int width,
                                  int height) {
        auto* g = new QGroupBox(QString::fromUtf8(title), this);
        g->setObjectName(QString::fromUtf8(name));
        setTag(g, QStringLiteral("-*0*1*1*1"));
        g->setFont(david12);
        g->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
        placeTwips(g, left, top, width, height);
        return g;
    };
    // The logo and card frames stand under the buttons, in sight as the
    // window opens.
    QGroupBox* rlogo = frame("Rlogo", "סמל של בית הכנסת", 255, kFramesTop, 2160, kLogoHeight);
    const QStyle::StandardPixmap icons[2] = {QStyle::SP_DialogOpenButton,
                                             QStyle::SP_DialogDiscardButton};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(rlogo);
        b->setObjectName(QStringLiteral("בחר_תמונה(%1)").arg(i));
        b->setIcon(style()->standardIcon(icons[i]));
        placeTwips(b, 105, i == 0 ? 360 : 660, 285, 285);
        connect(b, &QPushButton::clicked, this, [this, i] { בחר_תמונה_Click(i); });
    }
    logo_ = new QLabel(rlogo);
    logo_->setObjectName(QStringLiteral("logo"));
    logo_->setScaledContents(true);
    logo_->setFrameShape(QFrame::Box);
    placeTwips(logo_, 435, 360, 1620, 1620);

    // The card frame stands inside the window's width (the design had it
    // reach 735 twips beyond the right edge), with room for its title that
    // runs a little past the frame, so it shows whole in both languages.
    QGroupBox* cartisim = frame("cartisim", "סוג כרטיס חבר", 7500, kFramesTop + 90, 1530, 1005);
    const char* cards[2] = {"עם תמונה", "בלי תמונה"};
    for (int i = 0; i < 2; ++i) {
        card_[i] = new QRadioButton(QString::fromUtf8(cards[i]), cartisim);
        card_[i]->setObjectName(QStringLiteral("סוג_כרטיס(%1)").arg(i));
        card_[i]->setFont(QFont());
        card_[i]->setLayoutDirection(Qt::RightToLeft);
        placeTwips(card_[i], 165, i == 0 ? 345 : 630, 1125, 285);
        connect(card_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !busy_) writeField(QStringLiteral("סוג_כרטיס_חבר"), i);
        });
    }
}

void FrmControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The progress bar is docked at the bottom.
    const int h = twipsToPixels(kBarHeight);
    ps_->setGeometry(0, height() - h, width(), h);
}

void FrmControl::Form_Load() {
    busy_ = true;
    lang_->setChecked(GetLang(-1) == 1);
    MakeLangTbl(this);
    ApplyLang(this);
    busy_ = false;
    עדכן_רשימות();
    // What another station stored shows when the user comes back to the
    // window.
    if (!watching_) ShowStoredRowsOnActivation(this, DbMain(), [this] { showStored(true); });
    watching_ = true;
}

void FrmControl::עדכן_רשימות() {
    if (busy_) return;
    busy_ = true;
    QSqlQuery q(DbMain());
    if (!q.exec(kSettingsSql) || !q.next()) return; // stays busy: nothing writes
    const QSqlRecord row = q.record();
    q.finish();
    auto value = [&row](const char* field) { return row.value(QString::fromUtf8(field)); };
    // The row as loaded, for each write to tell this user's change from
    // another station's; switches and lists as the window writes them.
    settings_ = NewShownRow(QStringLiteral("TBcontrol"), NewKey::FirstFreeFrom1, 1,
                            QStringLiteral("record"));
    settings_.rowid = row.value(QStringLiteral("rowid")).toLongLong();
    for (const FieldCaption& c : settingCaptions())
        settings_.loaded.append({c.column, row.value(c.column)});
    settings_.shown = {
        {QStringLiteral("NewInput"), truthOf(value("NewInput"))},
        {QStringLiteral("סרט"), truthOf(value("סרט"))},
        {QStringLiteral("tital_doc"), truthOf(value("tital_doc"))},
        {QStringLiteral("סוג_כרטיס_חבר"), indexOf(value("סוג_כרטיס_חבר"), 2)},
        {QStringLiteral("עשרוני"), indexOf(MoneyDecimals(value("עשרוני")), 3)},
        {QStringLiteral("clk"), indexOf(value("clk"), 2)},
    };

    for (QLineEdit* e : texts_) {
        // What the data file refused stays as typed.
        if (const auto kept = unstored_.constFind(e->objectName()); kept != unstored_.cend()) {
            e->setText(VbText(NoNull(*kept)));
            continue;
        }
        const QVariant v = NoNull(row.value(e->objectName()));
        // The gift is an amount, shown whole as every amount box shows one.
        e->setText(e == gift_ && IsNumberValue(v) ? PlainAmount(v.toDouble()) : VbText(v));
    }
    giftStored_ = gift_ ? gift_->text() : QString();
    card_[indexOf(value("סוג_כרטיס_חבר"), 2)]->setChecked(true);
    movie_->setChecked(!truthOf(value("סרט")));
    titalDoc_->setChecked(!truthOf(value("tital_doc")));
    newInput_->setChecked(truthOf(value("NewInput")));

    {
        const QSignalBlocker block(moneySymbol_);
        moneySymbol_->clear();
        moneySymbol_->addItems({QStringLiteral("ללא"), QStringLiteral("₪"), QStringLiteral("$")});
    }
    moneySymbol_->setCurrentIndex(0);
    const QString symbol = VbText(NoNull(value("money_symbol")));
    if (!VbTrim(symbol).isEmpty()) {
        const int i = moneySymbol_->findText(symbol);
        if (i >= 0) moneySymbol_->setCurrentIndex(i);
    }
    {
        const QSignalBlocker block(decimals_);
        decimals_->clear();
        decimals_->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    }
    // An empty setting shows the two decimals that the money format reads
    // from it.
    decimals_->setCurrentIndex(indexOf(MoneyDecimals(value("עשרוני")), 3));
    {
        const QSignalBlocker block(clock_);
        clock_->clear();
        clock_->addItems({QStringLiteral("חורף"), QStringLiteral("קיץ")});
    }
    clock_->setCurrentIndex(indexOf(value("clk"), 2));
    {
        const QSignalBlocker block(place_);
        place_->clear();
        LUH luh;
        const int last = static_cast<int>(luh.NCitys());
        for (int i = 0; i <= last; ++i)
            place_->addItem(QString::fromStdString(luh.City_Name(i)));
    }
    place_->setCurrentIndex(indexOf(value("city"), place_->count()));
    {
        const QSignalBlocker block(offset_);
        offset_->clear();
        offset_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        offset_->setCurrentIndex(-1);
    }
    showPlaceOffset();
    const bool summer = clock_->currentIndex() == 1;
    offsetLabel_->setVisible(summer);
    offset_->setVisible(summer);

    logo_->setPixmap(StoredLogo(DbMain()));
    busy_ = false;
}

bool FrmControl::writeField(const QString& field, const QVariant& value) {
    QString error;
    const bool english = GetLang(-1) == 1;
    if (!CheckTextSize(QStringLiteral("TBcontrol"), field, value, &error)) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return false;
    }
    if (settings_.isNew()) return false; // no settings row was loaded
    // Stored against the settings row as loaded: a setting changed at
    // another station too is asked about; the settings row is never made
    // again once deleted.
    const ClashQuestion box = AskOnBox(this, english, settingCaptions(), settingText());
    const StoredShownRow s =
        StoreShownRow(DbMain(), settings_, {{field, value}}, [&box](const StoreClash& clash) {
            return clash.kind == StoreClash::Gone ? ClashAnswer::Drop : box(clash);
        });
    const auto take = [this, &field](const ShownRow& stored) {
        settings_.rowid = stored.rowid;
        const QVariant v = stored.value(field);
        for (auto& [column, loaded] : settings_.loaded)
            if (column == field) loaded = v;
        settings_.shown.erase(std::remove_if(settings_.shown.begin(), settings_.shown.end(),
                                             [&field](const auto& f) { return f.first == field; }),
                              settings_.shown.end());
    };
    switch (s.result) {
    case StoreResult::Saved:
        take(s.row);
        unstored_.remove(field);
        return true;
    case StoreResult::Reload:
        // The other station's value is kept: the window shows what is stored.
        take(s.row);
        showStored(field != QStringLiteral("מתנת_עליה"));
        return false;
    case StoreResult::Dropped:
        MsgBox(english ? QStringLiteral("There is no settings record; nothing was stored.")
                       : QStringLiteral("אין שורת הגדרות; השינוי לא נשמר."),
               vb::vbExclamation + kMsgStyleDefault, applicationTitle(), this);
        return false;
    case StoreResult::Failed: {
        // The window keeps what was typed; a box typed on letter by letter
        // is told of once.
        const bool told = unstored_.contains(field);
        unstored_.insert(field, value);
        if (!told)
            MsgBox(NotStoredText(DbMain(), s.error, english ? 1 : 0) + u'\n' +
                       (english ? QStringLiteral("What was typed stays in the window; it is "
                                                 "stored again as it changes or as the window "
                                                 "closes.")
                                : QStringLiteral("מה שהוקלד נשאר בחלון; הוא יישמר שוב כשישונה "
                                                 "או כשהחלון ייסגר.")),
                   vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return false;
    }
    }
    return false;
}

std::function<QString(const QString&, const QVariant&)> FrmControl::settingText() const {
    return [this](const QString& field, const QVariant& v) {
        const bool english = GetLang(-1) == 1;
        if (!v.isValid() || v.isNull() || v.toString().isEmpty())
            return english ? QStringLiteral("(empty)") : QStringLiteral("(ריק)");
        const int i = static_cast<int>(ValNoNull(v));
        if (field == u"city" && i >= 0 && i < place_->count()) return place_->itemText(i);
        if (field == u"clk" && i >= 0 && i < clock_->count()) return clock_->itemText(i);
        if (field == u"סוג_כרטיס_חבר" && (i == 0 || i == 1)) return card_[i]->text();
        if (field == u"NewInput" || field == u"סרט" || field == u"tital_doc") {
            // The two opening switches show the opposite of what they store.
            const bool on = truthOf(v) != (field != u"NewInput");
            return on ? (english ? QStringLiteral("on") : QStringLiteral("מסומן"))
                      : (english ? QStringLiteral("off") : QStringLiteral("לא מסומן"));
        }
        return v.toString();
    };
}

void FrmControl::showStored(bool keepTypedGift) {
    const QString typed = gift_ ? gift_->text() : QString();
    const bool pending = keepTypedGift && gift_ && typed != giftStored_;
    const QString gift = QStringLiteral("מתנת_עליה");
    const QVariant giftLoaded = settings_.value(gift);
    עדכן_רשימות();
    if (pending) {
        FlagGuard quiet(busy_);
        gift_->setText(typed);
        // The typed gift is still a change of the gift as it was loaded: a
        // gift stored at another station meanwhile is asked about with both
        // values when the typed one is stored.
        for (auto& [column, loaded] : settings_.loaded)
            if (column == gift) loaded = giftLoaded;
    }
}

bool FrmControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gift_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Left for another control of the window: a press that left the box
        // acts only when the gift was stored.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !tellingGift_)
            AskOnLeave(gift_, reason, [this] { return storeGift(); });
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmControl::storeGift(bool tellRefusal) {
    if (!gift_ || busy_ || tellingGift_ || gift_->text() == giftStored_) return true;
    const AmountRead gift = ReadAmount(gift_->text());
    const bool english = GetLang(-1) == 1;
    QString why;
    if (!gift.ok())
        why = AmountErrorText(gift.error, CurrentMoneyFormat().decimals, english);
    else if (gift.value < 0)
        why = english ? QStringLiteral("The gift cannot be below 0 !!!")
                      : QStringLiteral("המתנה אינה יכולה להיות פחות מ-0 !!!");
    if (why.isEmpty()) {
        if (writeField(QStringLiteral("מתנת_עליה"), gift.value)) giftStored_ = gift_->text();
        return true;
    }
    if (!tellRefusal) return false;
    FlagGuard telling(tellingGift_);
    MsgBox(why, vb::vbExclamation + (english ? 0 : kMsgStyleDefault), applicationTitle(), this);
    gift_->setFocus();
    gift_->selectAll();
    return false;
}

void FrmControl::closeEvent(QCloseEvent* e) {
    // Once the data file was replaced at another station nothing is stored
    // from here any more (the program said so and closes): nothing is tried
    // or asked.
    if (DataFileReplaced(DbMain())) {
        QWidget::closeEvent(e);
        return;
    }
    // A gift typed and not yet left is stored with the window's closing; one
    // that reads as no amount is told of there.
    storeGift(isVisible());
    // What the data file refused is tried once more; what it refuses again
    // is dropped only when the user says so.
    const QHash<QString, QVariant> refused = unstored_;
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        writeField(it.key(), it.value());
    if (!unstored_.isEmpty() && isVisible()) {
        const bool english = GetLang(-1) == 1;
        if (MsgBox(english ? QStringLiteral("Some of the settings typed were not stored. Close "
                                            "the window without them?")
                           : QStringLiteral("חלק מההגדרות שהוקלדו לא נשמרו. לסגור את החלון "
                                            "בלעדיהן?"),
                   vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 + kMsgButtonsOnly +
                       (english ? 0 : kMsgStyleDefault),
                   applicationTitle(), this) != vb::vbYes) {
            e->ignore();
            return;
        }
    }
    QWidget::closeEvent(e);
}

void FrmControl::writeText(QLineEdit* box, bool trim) {
    const QString text = box->text();
    const QString trimmed = VbTrim(text);
    writeField(box->objectName(),
               trimmed.isEmpty() ? NullValue() : QVariant(trim ? trimmed : text));
}

bool FrmControl::ensurePlaceRow(const QString& name, int* offset) {
    return EnsurePlaceRow(DbMain(), name, offset);
}

// Shows the offset of the place now shown, adding its row when missing.
void FrmControl::showPlaceOffset() {
    int offset = 0;
    if (place_->currentIndex() < 0 || !ensurePlaceRow(place_->currentText(), &offset)) return;
    // A stored offset outside 1..3 selects nothing (and so writes nothing).
    offset_->setCurrentIndex(offset >= 1 && offset <= 3 ? offset - 1 : -1);
}

void FrmControl::מקום_Click(int index) {
    if (busy_ || index < 0) return;
    if (!writeField(QStringLiteral("city"), index)) return;
    showPlaceOffset();
}

void FrmControl::שעון_Click(int index) {
    if (busy_ || index < 0) return;
    if (!writeField(QStringLiteral("clk"), index)) return;
    offsetLabel_->setVisible(index == 1);
    offset_->setVisible(index == 1);
}

void FrmControl::הפרש_שעון_Click(int index) {
    // Also while busy: the load writes the shown offset back.
    if (index < 0 || place_->currentIndex() < 0) return;
    const QString name = place_->currentText();
    int stored = 0;
    if (!ensurePlaceRow(name, &stored)) return;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("UPDATE TBmekomot SET קיץ = ? WHERE ID = ?"));
    q.addBindValue(index + 1);
    q.addBindValue(name);
    if (!q.exec())
        MsgBox(q.lastError().text(), vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
}

void FrmControl::money_Click() {
    SetMoneyFrmt();
}

void FrmControl::בחר_תמונה_Click(int index) {
    QString error;
    if (!ChooseLogo(index, this, logo_, hooks_.mainMenu, &error) && !error.isEmpty())
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
}

void FrmControl::שפה_Click(bool checked) {
    const int value = checked ? 1 : 0;
    if (busy_) return;
    QString error;
    GetLang(value, &error);
    if (!error.isEmpty()) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
        return;
    }
    busy_ = true;
    ApplyLang(this);
    if (hooks_.mainMenu) {
        ApplyLang(hooks_.mainMenu);
        // The main menu's own toggle shows the language too.
        if (auto* t = hooks_.mainMenu->findChild<QPushButton*>(QStringLiteral("שפה"))) {
            const QSignalBlocker block(t);
            t->setChecked(value == 1);
        }
    }
    lang_->setChecked(value == 1);
    busy_ = false;
    עדכן_רשימות();
}

FrmControl* ShowFrmControl(FrmControlHooks hooks, QWidget* parent) {
    QPointer<FrmControl>& w = openWindow();
    if (!w) w = new FrmControl(std::move(hooks), parent);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace tovel
