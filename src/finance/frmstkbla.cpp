/*
 * Lets the user design the printed receipts, regular or double, and keeps the choices as settings
 * in TBcontrol. A control's object name is also the name of its settings field, so loading,
 * storing and retrying all work from that name. Form_Load fills the controls with loading_ raised
 * and leaves the panels locked; after that a change goes through write() as it is made, except the
 * two logo sizes, which are stored when their box is left. A value the data file refuses waits in
 * unstored_ until a later write succeeds. closing() tries those values once more and asks before
 * dropping them, and both closeEvent and reject depend on its answer.
 */
#include "finance/frmstkbla.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/logo.h"
#include "db/lookups.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/swap/swap.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/entryrule.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/inputbox.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/shadowtitle.h"
#include "platform/twips.h"
#include "platform/vbcolor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tovel::finance {

namespace {

// Positions and sizes are in twips and pass through placeTwips. A panel ends at 720 + 3960 = 4680,
// which leaves 75 below it in the window's 4755.
constexpr int kWidth = 7845, kHeight = 4755;
constexpr int kPanelY = 720, kPanelH = 3960;
constexpr int kRowH = 315;

// These two captions are also the lock's state: עדכן_L_Click compares the button's text with
// kUnlock, so the button must carry exactly these strings.
const QString kUnlock = QStringLiteral("אפשר שינוי");
const QString kLock = QStringLiteral("נעל");
const QString kDollars = QStringLiteral("$2000  Dollars");
const QString kUsDollars = QStringLiteral("$2000 US Dollars");
const QString kOfficial = QStringLiteral(" - OFFICIAL RECEIPT");

// The text palette (red, green, blue) of the colour button.
constexpr int kPalette[15][3] = {
    {0, 0, 0},     {0, 0, 128},   {0, 128, 0},     {0, 128, 128},   {128, 0, 0},
    {128, 0, 128}, {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},
    {0, 255, 0},   {0, 255, 255}, {255, 0, 0},     {255, 0, 255},   {255, 255, 0},
};

// Empty until setColourChooser fills it; while it is empty L_BkColor_Click opens Qt's own colour
// dialog. Being a function's static, it is built at first use and shared by all copies of the
// window.
ColourChooser& chooser() {
    static ColourChooser c;
    return c;
}

QLabel* addLabel(QWidget* parent, const QString& text, int x, int y, int w, int h,
                 Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    placeTwips(l, x, y, w, h);
    return l;
}

// Any number but zero counts as ticked, so a stored -1 ticks a box just as 1 does, although the
// click handlers here write 1 or 0.
bool ticked(const QVariant& v) {
    return ValNoNull(v) != 0;
}

// A sample signature, drawn once.
QPixmap signaturePicture(int w, int h) {
    // The curve's points are fractions of w and h, so the drawing follows the size of the label;
    // the background stays transparent to let the sample's white show through.
    QPixmap pix(w, h);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    QPainterPath path(QPointF(2, h * 0.7));
    path.cubicTo(w * 0.15, 0, w * 0.25, h, w * 0.4, h * 0.5);
    path.cubicTo(w * 0.5, h * 0.1, w * 0.6, h * 0.9, w * 0.75, h * 0.4);
    path.cubicTo(w * 0.85, h * 0.1, w * 0.9, h * 0.8, w - 2, h * 0.6);
    p.drawPath(path);
    return pix;
}

} // namespace

// Red is the lowest byte, then green, then blue: (255, 128, 0) gives 255 + 256 * 128 = 33023.
// ColourOfNumber takes the number apart in the same order, so the two must change together.
qint64 ColourNumber(const QColor& colour) {
    return colour.red() + 256LL * colour.green() + 65536LL * colour.blue();
}

QColor ColourOfNumber(qint64 number) {
    // A stored number outside the 24 bits of a colour is shown as black. Within them 33023 gives
    // red 255, green 33023 >> 8 = 128 and blue 0.
    if (number < 0 || number > 0xFFFFFF) number = 0;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

// Picks the text colour from the background's number: 33023 gives 330230 % 15 = 5, the palette's
// (128, 0, 128). The result follows the number's remainder by 3: remainder 0 gives entry 0, 1
// gives 10 and 2 gives 5.
int PaletteEntry(qint64 colourNumber) {
    return int((colourNumber * 10) % 15);
}

QColor PaletteColour(int entry) {
    // Keeps the index inside the 15 rows of kPalette; anything outside becomes entry 0, black.
    if (entry < 0 || entry > 14) entry = 0;
    return QColor(kPalette[entry][0], kPalette[entry][1], kPalette[entry][2]);
}

// The chooser is set for the whole program, not for one window, and stays until it is set again;
// passing an empty one brings Qt's dialog back.
void setColourChooser(ColourChooser c) {
    chooser() = std::move(c);
}

// ---------------------------------------------------------------- building

FrmStKbla::FrmStKbla(QWidget* parent) : QDialog(parent) {
    SetUpFixedDialog(this, QStringLiteral("FrmStKbla"), QStringLiteral("עיצוב קבלות"), kWidth,
                     kHeight);
    // Must come before the rules below, which work on boxes that build() creates: wlogo and hlogo
    // get their widgets there.
    build();
    // A text past a box's length is said, never cut unsaid; the logo's
    // sizes take numbers (brought within their bounds as they are left).
    const auto english = [] { return GetLang(-1) == 1; };
    SayWhenFullInAll(this, english);
    for (QLineEdit* size : {wlogo, hlogo})
        KeepNumberRule(size, {.negative = true, .fraction = true}, english);
}

FrmStKbla::~FrmStKbla() {
    // Has to run here, while the members still exist. QWidget's destructor deletes the child
    // widgets later, and a text or focus event from a child would then reach texts_ and unstored_
    // after their destruction.
    DetachChildren(this);
}

// Makes a box bound to one settings field. The field name becomes the object name, which Form_Load
// reads and textChanged writes by, so renaming the object would move the setting. Being listed in
// texts_ is what gets the box loaded and its refused text told when it is left.
QLineEdit* FrmStKbla::textBox(QWidget* parent, const char* field, int maxLength, int x, int y,
                              int w, int h) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(field));
    e->setMaxLength(maxLength);
    placeTwips(e, x, y, w, h);
    texts_ << e;
    // textChanged also fires for a setText from code, not only for typing; that is why Form_Load
    // raises loading_ while it fills the boxes.
    connect(e, &QLineEdit::textChanged, this, [this, e] { textChanged(e); });
    e->installEventFilter(this);
    return e;
}

void FrmStKbla::build() {
    // Along the top: Close, the lock, the design pair and the title.
    סגור = new QPushButton(this);
    סגור->setObjectName(QStringLiteral("סגור"));
    סגור->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    סגור->setIconSize(QSize(twipsToPixels(300), twipsToPixels(300)));
    סגור->setToolTip(QStringLiteral("סגור"));
    placeTwips(סגור, 120, 120, 500, 480);
    connect(סגור, &QPushButton::clicked, this, [this] { close(); });

    // The first caption equals neither kLock nor kUnlock. The call to עדכן_L_Click in Form_Load
    // therefore takes the locking branch, disables the panels and sets the caption to kUnlock, so
    // the window opens locked.
    עדכן_L = new QPushButton(QStringLiteral("שמור"), this);
    עדכן_L->setObjectName(QStringLiteral("עדכן_L"));
    placeTwips(עדכן_L, 700, 120, 1200, 480);
    connect(עדכן_L, &QPushButton::clicked, this, [this] { עדכן_L_Click(); });

    auto* kind = new QGroupBox(QStringLiteral("סוג קבלה"), this);
    kind->setObjectName(QStringLiteral("סוג_קבלה"));
    placeTwips(kind, 2000, 40, 2100, 600);
    const char* const kinds[] = {"רגיל", "כפול"};
    for (int i = 0; i < 2; ++i) {
        typKbla[i] = new QRadioButton(QString::fromUtf8(kinds[i]), kind);
        typKbla[i]->setObjectName(QStringLiteral("typKbla(%1)").arg(i));
        // The pair runs from right to left: option 0 stands at 1050 and option 1 at 1050 - 950 =
        // 100.
        placeTwips(typKbla[i], 1050 - i * 950, 250, 900, kRowH);
        // A click writes the design, also on the option already chosen.
        connect(typKbla[i], &QRadioButton::clicked, this, [this, i] { typKbla_Click(i); });
    }

    AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                          .text = QStringLiteral("עיצוב קבלות"),
                          .font = makeFont(QStringLiteral("David"), 26, true),
                          .colours = {vbColor(0xFFFFFF), vbColor(0x656565)},
                          .left = {4300, 4330},
                          .top = {60, 90},
                          .width = 3400,
                          .height = 620});

    // Both panels fill the same rectangle and start hidden; typKbla_Click shows the one of the
    // chosen design. The index here is the value stored in the typKbla field.
    for (int i = 0; i < 2; ++i) {
        set_K[i] = new QFrame(this);
        set_K[i]->setObjectName(QStringLiteral("set_K(%1)").arg(i));
        set_K[i]->setFrameShape(QFrame::NoFrame);
        set_K[i]->setAutoFillBackground(true);
        set_K[i]->setBackgroundRole(QPalette::Button);
        placeTwips(set_K[i], 60, kPanelY, kWidth - 120, kPanelH);
        set_K[i]->hide();
    }
    buildRegular(set_K[0]);
    buildDouble(set_K[1]);

    // Push buttons in a QDialog are auto-default, so Enter in a text box would press one of them,
    // perhaps Close. The loop runs after both panels are built because it reaches only the buttons
    // that exist by then.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void FrmStKbla::buildRegular(QFrame* panel) {
    constexpr int labX = 5650, labW = 1950, boxX = 2450, boxW = 3100, y0 = 120, step = 430;
    const char* const captions[] = {
        "כתובת בית הכנסת",    "מספר עמותה",      "מלכר",     "שורה תחתונה בקבלות",
        "ברכת הדורמן בקבלות", "תו מסגרת לקבלות", "רוחב סמל", "גובה סמל"};
    // Caption i stands at y0 + i * step, and the boxes below repeat the same arithmetic by hand,
    // so the order of the captions must match the order of the boxes. The last row starts at 120 +
    // 7 * 430 = 3130.
    for (int i = 0; i < 8; ++i)
        addLabel(panel, QString::fromUtf8(captions[i]), labX, y0 + i * step, labW, kRowH);
    textBox(panel, "כתובת_בית_הכנסת", 255, boxX, y0, boxW, kRowH);
    textBox(panel, "מספר_עמותה", 255, boxX, y0 + step, boxW, kRowH);
    textBox(panel, "מלכר", 50, boxX, y0 + 2 * step, boxW, kRowH);
    textBox(panel, "שורה_תחתונה_בקבלות", 49, boxX, y0 + 3 * step, boxW, kRowH);
    textBox(panel, "ברכת_הדורמן_בקבלות", 49, boxX, y0 + 4 * step, boxW, kRowH);
    QLineEdit* frame =
        textBox(panel, "מסגרת_קבלה", 1, boxX + boxW - 500, y0 + 5 * step, 500, kRowH);
    frame->setAlignment(Qt::AlignCenter);
    // The size boxes are not made by textBox, so they are not stored key by key. A size is brought
    // into its range only when the box is left; doing it while typing would turn the "1" of "15"
    // into 10.
    for (int i = 0; i < 2; ++i) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(i == 0 ? QStringLiteral("wlogo") : QStringLiteral("hlogo"));
        e->setAlignment(Qt::AlignCenter);
        placeTwips(e, boxX + boxW - 700, y0 + (6 + i) * step, 700, kRowH);
        e->installEventFilter(this);
        (i == 0 ? wlogo : hlogo) = e;
        addLabel(panel, QStringLiteral("מ\"מ"), boxX + boxW - 1300, y0 + (6 + i) * step, 550,
                 kRowH);
    }

    auto* frameLogo = new QGroupBox(QStringLiteral("סמל של בית הכנסת"), panel);
    frameLogo->setObjectName(QStringLiteral("Rlogo"));
    placeTwips(frameLogo, 150, 60, 2160, 2500);
    logo = new QLabel(frameLogo);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setScaledContents(true);
    logo->setFrameShape(QFrame::Box);
    placeTwips(logo, 270, 280, 1620, 1620);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DirOpenIcon, QStyle::SP_TrashIcon};
    const char* const tips[] = {"בחר תמונה", "נקה תמונה"};
    // The button's index goes on to ChooseLogo: 0 picks a picture and 1 clears it. Button 1 stands
    // to the left, at 1410 - 1140 = 270.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(frameLogo);
        b->setObjectName(QStringLiteral("בחר_תמונה(%1)").arg(i));
        b->setIcon(style()->standardIcon(icons[i]));
        b->setToolTip(QString::fromUtf8(tips[i]));
        placeTwips(b, 1410 - i * 1140, 2000, 480, 400);
        connect(b, &QPushButton::clicked, this, [this, i] { בחר_תמונה_Click(i); });
    }
    // The logo and its buttons below the title's line; the frame grows down
    // if they need it.
    KeepInsideFrameLines(frameLogo);
}

void FrmStKbla::buildDouble(QFrame* panel) {
    // The settings on the right.
    L_BkColor = new QPushButton(QStringLiteral("צבע רקע קבלה"), panel);
    L_BkColor->setObjectName(QStringLiteral("L_BkColor"));
    placeTwips(L_BkColor, 5700, 120, 1950, 420);
    connect(L_BkColor, &QPushButton::clicked, this, [this] { L_BkColor_Click(); });
    L_Titl = new QCheckBox(QStringLiteral("הצג כותרת בקבלות"), panel);
    L_Titl->setObjectName(QStringLiteral("L_Titl"));
    placeTwips(L_Titl, 5700, 640, 1950, kRowH);
    connect(L_Titl, &QCheckBox::clicked, this, [this] { L_Titl_Click(); });

    bkTitl = new QFrame(panel);
    bkTitl->setObjectName(QStringLiteral("bkTitl"));
    bkTitl->setFrameShape(QFrame::StyledPanel);
    placeTwips(bkTitl, 4350, 1050, 3300, 1750);
    const char* const titleCaptions[] = {"מוסד ", "כתובת ", "כותרת ", "כותרת "};
    const char* const titleFields[] = {"שם_L", "כתובת_L", "כותרת1_L", "כותרת2_L"};
    // The texts of the first two boxes are copied by textChanged into שם__L and כתובת__L of the
    // sample, so their object names are compared there as well.
    for (int i = 0; i < 4; ++i) {
        addLabel(bkTitl, QString::fromUtf8(titleCaptions[i]), 2450, 100 + i * 400, 780, kRowH);
        textBox(bkTitl, titleFields[i], 255, 80, 100 + i * 400, 2330, kRowH);
    }

    // The sample of a double receipt, in small type.
    auto* sample = new QFrame(panel);
    sample->setObjectName(QStringLiteral("sample"));
    sample->setFrameShape(QFrame::Box);
    sample->setAutoFillBackground(true);
    QPalette white = sample->palette();
    white.setColor(QPalette::Window, Qt::white);
    sample->setPalette(white);
    placeTwips(sample, 120, 60, 4100, 3800);
    sample->setFont(makeFont(QStringLiteral("Arial"), 6.75, false));

    auto sampleLabel = [sample](int index, const QString& text, int x, int y, int w,
                                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        QLabel* l = addLabel(sample, text, x, y, w, 240, align);
        l->setObjectName(QStringLiteral("Label_L(%1)").arg(index));
        return l;
    };
    // These boxes only display: they are not in texts_ and have no handler, so nothing in them is
    // stored. Their names carry a double underscore to stay apart from the stored fields שם_L and
    // כתובת_L.
    auto readOnly = [sample](const char* name, int x, int y, int w) {
        auto* e = new QLineEdit(sample);
        e->setObjectName(QString::fromUtf8(name));
        e->setReadOnly(true);
        e->setFrame(false);
        placeTwips(e, x, y, w, 260);
        return e;
    };
    // Hebrew half on the right, English half on the left.
    sampleLabel(0, QStringLiteral("מוסד בעברית"), 3050, 100, 950,
                Qt::AlignRight | Qt::AlignVCenter);
    שם_בעברית_L = readOnly("שם_בעברית_L", 2100, 380, 1900);
    שם_בעברית_L->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sampleLabel(1, QStringLiteral("מוסד  באנגלית"), 100, 100, 1200);
    שם__L = readOnly("שם__L", 100, 380, 1900);
    sampleLabel(2, QStringLiteral("כתובת "), 100, 660, 600);
    כתובת__L = readOnly("כתובת__L", 700, 660, 1300);
    for (QLineEdit* e : {שם__L, כתובת__L}) {
        // The direction is set along with the alignment because Qt mirrors AlignLeft to the right
        // side in a right-to-left widget.
        e->setLayoutDirection(Qt::LeftToRight);
        e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    sampleLabel(3, QStringLiteral("עמותה "), 3300, 660, 700, Qt::AlignRight | Qt::AlignVCenter);
    // Unlike the read-only boxes around them, this box and מלכר_L are typed into on the sample
    // itself and stored like those made by textBox elsewhere.
    textBox(sample, "עמותה_L", 255, 2100, 660, 1150, 260);
    sampleLabel(4, QStringLiteral("מלכר"), 3300, 960, 700, Qt::AlignRight | Qt::AlignVCenter);
    textBox(sample, "מלכר_L", 255, 2100, 960, 1150, 260);

    Copy =
        addLabel(sample, QStringLiteral("OFFICIAL RECEIPT"), 800, 1300, 2500, 300, Qt::AlignCenter);
    Copy->setObjectName(QStringLiteral("Copy"));
    Copy->setFont(makeFont(QStringLiteral("Arial"), 9, true));
    L_orginal = new QCheckBox(sample);
    L_orginal->setObjectName(QStringLiteral("L_orginal"));
    placeTwips(L_orginal, 3780, 1320, 240, 240);
    L_orginal->setToolTip(QStringLiteral("L_orginal"));
    connect(L_orginal, &QCheckBox::clicked, this, [this] { L_orginal_Click(); });

    // The fixed sample texts and a sample addressee.
    sampleLabel(5, QStringLiteral("Date"), 100, 1700, 700);
    sampleLabel(6, QStringLiteral("30 January 2001"), 800, 1700, 1300);
    sampleLabel(7, QStringLiteral("Receipt No."), 2300, 1700, 900);
    sampleLabel(8, QStringLiteral("A 13600"), 3200, 1700, 800);
    sampleLabel(9, QStringLiteral("Mr. David Levi"), 100, 2050, 2000);
    sampleLabel(10, QStringLiteral("12 Herzl Street"), 100, 2300, 2000);
    sampleLabel(11, QStringLiteral("Haifa 3303112"), 100, 2550, 2000);
    sampleLabel(12, QStringLiteral("Total"), 100, 2950, 700);
    // The label is kept in a member because US_L_Click replaces its text.
    amountSample = sampleLabel(16, kDollars, 800, 2950, 1800);
    US_L = new QCheckBox(QStringLiteral("US"), sample);
    US_L->setObjectName(QStringLiteral("US_L"));
    placeTwips(US_L, 2700, 2950, 700, 260);
    connect(US_L, &QCheckBox::clicked, this, [this] { US_L_Click(); });
    sampleLabel(13, QStringLiteral("Signature"), 2300, 3400, 800);
    auto* signature = new QLabel(sample);
    signature->setObjectName(QStringLiteral("signature"));
    placeTwips(signature, 3050, 3250, 950, 450);
    // The label is placed first, so that its width and height are already the final pixels the
    // picture is drawn for.
    signature->setPixmap(signaturePicture(signature->width(), signature->height()));
    // Framing rectangles of the sample.
    for (const QRect& r : {QRect(80, 1650, 3940, 330), QRect(80, 2900, 3940, 340)}) {
        auto* f = new QFrame(sample);
        f->setFrameShape(QFrame::Box);
        // The frames are created last and so lie on top; the second one covers the US check box,
        // which would get no clicks if the frame took the mouse.
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(f, r.x(), r.y(), r.width(), r.height());
    }
}

// ---------------------------------------------------------------- loading

void FrmStKbla::Form_Load() {
    // loading_ holds back only the storing in textChanged. The click handlers called below still
    // write, so opening the window stores the design, when it is 0 or 1, and the three check boxes
    // again.
    FlagGuard guard(loading_);
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        // The owner's top-level window is used because its geometry is in screen coordinates, as
        // move() expects for this dialog; a nested parent's geometry would be relative to its own
        // parent.
        const QRect g = owner->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    auto value = [](const char* field) { return SettingValue(DbMain(), QString::fromUtf8(field)); };
    const QVariant design = value("typKbla");
    const double d = ValNoNull(design);
    // The value is tested before it becomes an array index, as there are only two options and two
    // panels. Any other number, such as 2 or 0.5, leaves no option chosen and both panels hidden
    // until the user picks one.
    if (d == 0 || d == 1) {
        typKbla[int(d)]->setChecked(true);
        typKbla_Click(int(d));
    }
    logo->setPixmap(StoredLogo(DbMain()));
    // Setting the texts also fills the sample's copies, since textChanged updates those before it
    // looks at loading_.
    for (QLineEdit* e : texts_)
        e->setText(NoNull(value(e->objectName().toUtf8().constData())).toString());
    // A toggle, so it must run once for a window: a second Form_Load would find the caption
    // kUnlock and open the panels.
    עדכן_L_Click();
    שם_בעברית_L->setText(SynTitle());

    // setChecked does not emit clicked, so the handler is called by hand to bring the sample into
    // line with the box. The two check boxes below need the same.
    US_L->setChecked(ticked(value("US_L")));
    US_L_Click();
    L_Titl->setChecked(ticked(value("L_Titl")));
    L_Titl_Click();
    // The number is shown but not written back, and the caption stays red until a colour is chosen
    // in this window.
    showColour(static_cast<qint64>(ValNoNull(value("L_BkColor"))), false);
    L_orginal->setChecked(ticked(value("L_orginal")));
    L_orginal_Click();
    // A stored size is shown as it is, even outside 10 to 45; sizeLeft brings it into range once
    // the box is left.
    wlogo->setText(QString::number(static_cast<qint64>(ValNoNull(value("wlogo")))));
    hlogo->setText(QString::number(static_cast<qint64>(ValNoNull(value("hlogo")))));
}

// ---------------------------------------------------------------- writing

bool FrmStKbla::write(const QString& field, const QVariant& value, bool tellNow) {
    // The size check comes first, and SetSetting is not called when it fails; error holds the
    // reason of whichever refused. A success also removes an earlier refusal of the same field.
    QString error;
    if (CheckTextSize(QStringLiteral("TBcontrol"), field, value, &error) &&
        SetSetting(DbMain(), field, value, &error)) {
        unstored_.remove(field);
        return true;
    }
    // The window keeps what the data file refused, to store it again as it
    // changes or as the window closes; a box being typed into tells it once
    // it is left, so that no key typed meanwhile is lost to the message.
    const bool told = unstored_.contains(field) && unstored_.value(field).told;
    // The newest value and reason replace the older ones, but told is carried over, so a field
    // that keeps being refused is not announced again at each key.
    unstored_.insert(field, {value, error, told});
    if (tellNow) tellUnstored(field);
    return false;
}

void FrmStKbla::tellUnstored(const QString& field) {
    const auto it = unstored_.find(field);
    // Does nothing when the field has been stored meanwhile or was already told. told goes up
    // before the message opens, so a call arriving while it is on screen returns at once.
    if (it == unstored_.end() || it->told) return;
    it->told = true;
    const bool english = GetLang(-1) == 1;
    MsgBox(it->error + u'\n' +
               (english ? QStringLiteral("What was typed stays in the window; it is stored again "
                                         "as it changes or as the window closes.")
                        : QStringLiteral("מה שהוקלד נשאר בחלון; הוא יישמר שוב כשישונה או כשהחלון "
                                         "ייסגר.")),
           vb::vbCritical + (english ? 0 : kMsgStyleDefault), applicationTitle(), this);
}

void FrmStKbla::textChanged(QLineEdit* box) {
    // The sample's copies are updated before the loading_ test, since they must follow the text
    // during loading too.
    if (box->objectName() == QStringLiteral("שם_L")) שם__L->setText(box->text());
    if (box->objectName() == QStringLiteral("כתובת_L")) כתובת__L->setText(box->text());
    if (loading_) return;
    const QString text = box->text();
    // A text of spaces alone is stored as null; any other text is stored as typed, with its outer
    // spaces. A refusal is not told here, as the user is still typing; eventFilter tells it when
    // the box is left.
    write(box->objectName(), VbTrim(text).isEmpty() ? NullValue() : QVariant(text), false);
}

// Returns true when the window may close. It can show messages and write settings, so it should
// run once for a close; closed_ sees to that.
bool FrmStKbla::closing() {
    // A size box being edited is stored as it is left.
    QWidget* f = focusWidget();
    // Escape closes the window without the box losing focus first, so the size would otherwise go
    // unstored. With no focus widget f is null and matches neither box.
    if (f == wlogo || f == hlogo) sizeLeft(static_cast<QLineEdit*>(f));
    // Once the data file was replaced at another station nothing is stored
    // from here any more (the program said so and closes).
    if (DataFileReplaced(DbMain())) return true;
    // What the data file refused is tried once more; what it refuses again
    // is dropped only when the user says so.
    const auto refused = unstored_;
    // The loop walks a copy because write() removes from and inserts into unstored_, which would
    // upset an iterator over it.
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        write(it.key(), it->value, false);
    // A window that is not on screen closes without a question, even with refused values left.
    if (unstored_.isEmpty() || !isVisible()) return true;
    // Lowering told lets tellUnstored speak again about a field announced earlier. Only the first
    // refused field gives its reason; the question that follows covers them all.
    for (auto it = unstored_.begin(); it != unstored_.end(); ++it)
        it->told = false;
    tellUnstored(unstored_.cbegin().key());
    const bool english = GetLang(-1) == 1;
    // The second button, No, is the default, so a hasty Enter keeps the window open; only Yes
    // drops the refused values.
    return MsgBox(english ? QStringLiteral("Some of the settings typed were not stored. Close the "
                                           "window without them?")
                          : QStringLiteral("חלק מההגדרות שהוקלדו לא נשמרו. לסגור את החלון "
                                           "בלעדיהן?"),
                  vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 + kMsgButtonsOnly +
                      (english ? 0 : kMsgStyleDefault),
                  applicationTitle(), this) == vb::vbYes;
}

// Brings the size to a whole number from 10 to 45, shows it and stores it: "12.6" becomes 13, "60"
// becomes 45 and "7" becomes 10.
void FrmStKbla::sizeLeft(QLineEdit* box) {
    // A fraction rounds to a whole number, as the byte field keeps it.
    double v = VbRound(Val(box->text()), 0);
    if (v > 45) v = 45;
    if (v < 10) v = 10;
    const qint64 n = static_cast<qint64>(v);
    // A size typed otherwise than it is kept is said, with what is kept.
    const bool changed = box->text() != QString::number(n);
    // The comparison above has to come before this line, which overwrites what was typed. It
    // compares texts, so "012" also counts as changed and is announced as 12.
    box->setText(QString::number(n));
    if (changed) {
        const bool english = GetLang(-1) == 1;
        MsgBox((english ? QStringLiteral("The logo's size is a whole number of millimetres from 10 "
                                         "to 45; the box holds %1 !!!")
                        : QStringLiteral("גודל הסמל מספר שלם של מ\"מ מ-10 עד 45; בתיבה %1 !!!"))
                   .arg(n),
               vb::vbExclamation + (english ? 0 : kMsgStyleDefault), applicationTitle(), this);
    }
    write(box->objectName(), n);
    box->setCursorPosition(static_cast<int>(box->text().size()));
}

// index must be 0 or 1, as it picks one panel and 1 - index the other. The panels switch even when
// the write is refused; the refused value then waits in unstored_.
void FrmStKbla::typKbla_Click(int index) {
    write(QStringLiteral("typKbla"), index);
    set_K[index]->setVisible(true);
    set_K[1 - index]->setVisible(false);
}

void FrmStKbla::עדכן_L_Click() {
    // The caption tells which way to go: kUnlock on the button means the panels are locked now.
    // Both are switched together, so changing the design keeps the lock as it is; the design
    // options and Close lie outside the panels and work while locked.
    const bool unlock = עדכן_L->text() == kUnlock;
    for (QFrame* p : set_K)
        p->setEnabled(unlock);
    עדכן_L->setText(unlock ? kLock : kUnlock);
}

void FrmStKbla::US_L_Click() {
    write(QStringLiteral("US_L"), US_L->isChecked() ? 1 : 0);
    // The sample follows the check box whether or not the write succeeded.
    amountSample->setText(US_L->isChecked() ? kUsDollars : kDollars);
}

void FrmStKbla::L_Titl_Click() {
    write(QStringLiteral("L_Titl"), L_Titl->isChecked() ? 1 : 0);
    // Unticking only hides the four title boxes; their texts and stored settings remain and come
    // back with the tick.
    bkTitl->setVisible(L_Titl->isChecked());
}

void FrmStKbla::L_orginal_Click() {
    const int v = L_orginal->isChecked() ? 1 : 0;
    write(QStringLiteral("L_orginal"), v);
    // The sample shows the stored value plus one: unticked gives " 1 - OFFICIAL RECEIPT" and
    // ticked gives " 2 - OFFICIAL RECEIPT".
    Copy->setText(QStringLiteral(" ") + QString::number(v + 1) + kOfficial);
}

void FrmStKbla::showColour(qint64 number, bool withText) {
    // colour_ is the colour the chooser starts from next time. With withText the caption takes a
    // palette colour: white is 16777215, whose remainder by 3 is 0, so its caption is black.
    colour_ = ColourOfNumber(number);
    const QColor text = withText ? PaletteColour(PaletteEntry(number)) : QColor(255, 0, 0);
    L_BkColor->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); "
                                            "color: rgb(%4, %5, %6); }")
                                 .arg(colour_.red())
                                 .arg(colour_.green())
                                 .arg(colour_.blue())
                                 .arg(text.red())
                                 .arg(text.green())
                                 .arg(text.blue()));
}

void FrmStKbla::L_BkColor_Click() {
    QColor chosen;
    if (chooser()) {
        chosen = chooser()(colour_, this);
    } else {
        chosen =
            QColorDialog::getColor(colour_, this, QString(), QColorDialog::DontUseNativeDialog);
    }
    // A cancelled choice comes back as an invalid colour and falls back to the current one. The
    // steps below still run, so the caption takes its palette colour and the number is written
    // again.
    if (!chosen.isValid()) chosen = colour_;
    const qint64 number = ColourNumber(chosen);
    showColour(number, true);
    write(QStringLiteral("L_BkColor"), number);
}

void FrmStKbla::בחר_תמונה_Click(int index) {
    QString error;
    // A false result with an empty error shows no message; only a failure that gives a reason is
    // told.
    if (!ChooseLogo(index, this, logo, mainMenu(), &error) && !error.isEmpty())
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, applicationTitle(), this);
}

QWidget* FrmStKbla::mainMenu() const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The window itself is tested first because findChild looks only at descendants. The
        // result is null when no widget has that object name.
        if (top->objectName() == QLatin1String("FrmMain")) return top;
        if (auto* m = top->findChild<QWidget*>(QStringLiteral("FrmMain"))) return m;
    }
    return nullptr;
}

// ---------------------------------------------------------------- focus and closing

bool FrmStKbla::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == wlogo || box == hlogo)) {
        if (event->type() == QEvent::FocusIn) {
            // Selecting waits for the next turn of the event loop: a mouse press gives the focus
            // first and then places the cursor, which would undo a selection made here. By then
            // the focus may have moved on, hence the second test.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus()) box->selectAll();
            });
        } else if (event->type() == QEvent::FocusOut) {
            // Opening a popup menu or switching to another window does not count as leaving the
            // box. Without this, a half-typed size would be rounded and announced when the user
            // merely turned to another program.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A size that could not be stored says so; the press that left
            // the box still acts.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                AskOnLeave(box, reason, [this, box] {
                    sizeLeft(box);
                    return true;
                });
        }
    } else if (box && texts_.contains(box) && event->type() == QEvent::FocusIn) {
        SetKeyboard();
    } else if (box && texts_.contains(box) && event->type() == QEvent::FocusOut) {
        // What the data file refused of the typing is told as the box is left.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The press that took the focus away still acts once it is told.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            unstored_.contains(box->objectName()) && !unstored_.value(box->objectName()).told)
            AskOnLeave(box, reason, [this, box] {
                // The field is looked up afresh when this runs, so nothing is said if its value
                // has been stored by then.
                tellUnstored(box->objectName());
                return true;
            });
    }
    return QDialog::eventFilter(watched, event);
}

void FrmStKbla::closeEvent(QCloseEvent* event) {
    if (!closing()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog. The flag tells reject() that
    // closing() has already agreed; without it the refused values would be tried and asked about
    // twice.
    closed_ = true;
    QDialog::closeEvent(event);
}

void FrmStKbla::reject() {
    // Escape; the close box comes here through closeEvent, which asked.
    if (!closed_ && !closing()) return;
    // Lowered again so that, should the same window be shown once more, Escape goes through
    // closing() first.
    closed_ = false;
    QDialog::reject();
}

void ShowFrmStKbla(QWidget* parent) {
    // The window lives on the stack and exec() blocks until it closes, so its controls are gone
    // when this returns. Form_Load runs before exec() so that the window appears already filled
    // and locked.
    FrmStKbla window(parent);
    window.Form_Load();
    window.exec();
}

} // namespace tovel::finance
