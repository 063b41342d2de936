/*
 * Runs the label-settings window: ten layout boxes, line switches, a font and a printer choice,
 * with a small picture of the labels. Form_Load fills the boxes from the settings row, and after
 * that the boxes' own text is the working copy of the layout. A typed number is checked on Enter,
 * on leaving the box or before a save, then fitted to the page, redrawn, measured for line
 * capacity and stored, so a redraw also saves. Font and printer settings go separately, as one
 * text under the report's name. One shared window is built on demand by CurrentFrmTypTags and kept
 * until UnloadFrmTypTags.
 */
#include "print/frmtyptags.h"

#include "common/dbmain.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "print/labelsettings.h"
#include "print/truth.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/report.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace tovel::print {

using reports::FrmRprt;
using reports::ProgramPrinter;

namespace {

const QString kLabelReport = QStringLiteral("דוח_מדבקות");

// Holds the replacement for the font dialog. While it is empty, בחר_גופן_Click opens the Qt dialog
// instead; printerSetup works the same way for the page setup.
FrmTypTags::FontChooser& fontChooser() {
    static FrmTypTags::FontChooser f;
    return f;
}
FrmTypTags::PrinterSetup& printerSetup() {
    static FrmTypTags::PrinterSetup f;
    return f;
}

// Returns a reference to the one window pointer, so that CurrentFrmTypTags can fill it and
// UnloadFrmTypTags can clear it in place.
FrmTypTags*& slot() {
    static FrmTypTags* w = nullptr;
    return w;
}

// The orientation pictures: a sheet upright (1) or on its side (2).
QPixmap orientationPicture(int orientation) {
    const int s = twipsToPixels(330);
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The long side is 7/10 of the square and the short side half, in whole pixels: with s = 22
    // the sheet is 15 by 11, centred by halving what is left over.
    const int a = s * 7 / 10, b = s / 2;
    if (orientation == 2)
        p.drawRect((s - a) / 2, (s - b) / 2, a, b);
    else
        p.drawRect((s - b) / 2, (s - a) / 2, b, a);
    return pm;
}

// Frames side by side keep their rows clear of their lines and end alike,
// where the one that had to grow most now ends; returns how far the row's
// bottom moved down.
int keepRowInsideFrameLines(std::initializer_list<QGroupBox*> row) {
    // The old bottoms are read before KeepInsideFrameLines runs on the same frame, since that call
    // may change the frame's height.
    int before = 0, after = 0;
    for (QGroupBox* g : row) {
        before = std::max(before, g->geometry().bottom());
        after = std::max(after, KeepInsideFrameLines(g));
    }
    // A widget's bottom is its last pixel row, hence the + 1: a frame at y 10 that must end at 59
    // gets height 50.
    for (QGroupBox* g : row)
        g->resize(g->width(), after + 1 - g->y());
    return after - before;
}

// The object name and the Hebrew caption of one layout box. The caption also names the box in the
// refusal message and in the question about a conflicting save.
struct BoxCaption {
    const char* name;
    const char* caption;
};
// The order must follow the box indexes (kDown, kAcross, kHeight and so on), because entry i is
// used for box[i] everywhere. A swapped pair would put the wrong caption beside a value without
// any error.
const BoxCaption kBoxes[kLayoutBoxes] = {
    {"תויות_לגובה", "מספר מדבקות לגובה"}, {"תויות_לרוחב", "מספר מדבקות לרוחב"},
    {"גובה_תווית", "גובה מדבקה"},         {"רוחב_תווית", "רוחב מדבקה"},
    {"רווח_על", "רווח בין מדבקות לגובה"}, {"רווח_צד", "רווח בין מדבקות לרוחב"},
    {"שוליים_עליון", "שוליים עליונים"},   {"שוליים_תחתון", "שוליים תחתונים"},
    {"שוליים_שמאל", "שוליים שמאליים"},    {"שוליים_ימין", "שוליים ימניים"},
};

} // namespace

// ---- the preview box ----

TagsPreview::TagsPreview(QWidget* parent) : QWidget(parent) {}

// Converts the image's pixels back to twips, so it follows the image and not the widget: at 15
// twips to a pixel, 374 pixels give 5610. Without an image it is 0.
double TagsPreview::widthTwips() const {
    return image_.isNull() ? 0 : image_.width() * twipsPerPixel();
}
double TagsPreview::heightTwips() const {
    return image_.isNull() ? 0 : image_.height() * twipsPerPixel();
}

// The image is copied unscaled from the top left corner. Code that draws into image() must call
// update() afterwards for the change to appear.
void TagsPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

// ---- the window ----

void FrmTypTags::setFontChooser(FontChooser chooser) {
    fontChooser() = std::move(chooser);
}
void FrmTypTags::setPrinterSetup(PrinterSetup setup) {
    printerSetup() = std::move(setup);
}

// Only the controls are built here. Form_Load has to follow before the boxes hold values and the
// page size is known.
FrmTypTags::FrmTypTags(QWidget* parent) : QDialog(parent) {
    buildWindow();
}

void FrmTypTags::buildWindow() {
    setObjectName(QStringLiteral("FrmTypTags"));
    setWindowTitle(QStringLiteral("הגדרת מדבקות"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(5655), twipsToPixels(8460));

    for (int i = 0; i < 2; ++i) {
        כותרת[i] = new QLabel(QStringLiteral("הגדרת מדבקות"), this);
        כותרת[i]->setObjectName(QStringLiteral("כותרת_%1").arg(i));
        כותרת[i]->setFont(makeFont(QStringLiteral("David"), 18, true));
        כותרת[i]->setAlignment(Qt::AlignCenter);
        כותרת[i]->setAttribute(Qt::WA_TranslucentBackground);
        QPalette pal = כותרת[i]->palette();
        pal.setColor(QPalette::WindowText, tovel::vbColor(i == 0 ? 0xC0FFFF : 0x404040));
        כותרת[i]->setPalette(pal);
        placeTwips(כותרת[i], i == 0 ? 30 : 0, i == 0 ? 50 : 20, 5600, 500);
    }
    // The two captions lie 30 twips apart to give a relief effect, so the dark one has to be on
    // top of the light one.
    כותרת[1]->raise();

    מדבקה = new TagsPreview(this);
    מדבקה->setObjectName(QStringLiteral("מדבקה"));
    placeTwips(מדבקה, 20, 560, 5610, 2700);
    מדבקה->image() = QImage(twipsToPixels(5610), twipsToPixels(2700), QImage::Format_RGB32);
    מדבקה->image().fill(tovel::vbColor(0xE0E0E0));

    // The frame of the ten boxes, on the right.
    auto* sheet = new QGroupBox(QStringLiteral("הגדרת מדבקה"), this);
    sheet->setObjectName(QStringLiteral("frameSheet"));
    placeTwips(sheet, 2300, 3330, 3330, 3420);
    for (int i = 0; i < kLayoutBoxes; ++i) {
        // Rows are 312 twips apart: the first is at 250, the tenth at 250 + 9 * 312 = 3058 and
        // ends at 3343, inside the frame's 3420.
        const int y = 250 + i * 312;
        auto* caption = new QLabel(QString::fromUtf8(kBoxes[i].caption), sheet);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(caption, 1500, y, 1780, 285);
        box[i] = new QLineEdit(sheet);
        box[i]->setObjectName(QString::fromUtf8(kBoxes[i].name));
        box[i]->setAlignment(Qt::AlignCenter);
        placeTwips(box[i], 860, y, 620, 285);
        box[i]->installEventFilter(this);
        connect(box[i], &QLineEdit::returnPressed, this, [this, i] { boxEnter(i); });
        // textEdited fires for the user's typing but not for setText, so typed_ marks text that
        // still needs checking and not values the program wrote itself.
        connect(box[i], &QLineEdit::textEdited, this, [this, i] { typed_[i] = true; });
        // The boxes before kHeight are counts of labels and get no millimetre unit.
        if (i >= kHeight) {
            auto* unit = new QLabel(QStringLiteral("מ\"מ"), sheet);
            placeTwips(unit, 515, y, 345, 285);
        }
        auto* arrows = new QWidget(sheet);
        arrows->setObjectName(QStringLiteral("m_p_%1").arg(i));
        placeTwips(arrows, 260, y, 250, 285);
        for (int up = 0; up < 2; ++up) {
            auto* b = new QToolButton(arrows);
            b->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
            b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            // The arrows take no focus on a click, so pressing one does not by itself count as
            // leaving the box; m_p_Click looks after typed text and focus.
            b->setFocusPolicy(Qt::NoFocus);
            b->setGeometry(0, up ? 0 : twipsToPixels(142), twipsToPixels(250), twipsToPixels(142));
            connect(b, &QToolButton::clicked, this, [this, i, up] { m_p_Click(i, up == 1); });
            m_p[i][up] = b;
        }
    }

    // The frame of the line switches, on the left.
    auto* lines = new QGroupBox(QStringLiteral("שורות במדבקה"), this);
    lines->setObjectName(QStringLiteral("frameLines"));
    placeTwips(lines, 30, 3330, 2230, 3420);
    struct LineBox {
        QCheckBox** field;
        const char* name;
        const char* caption;
    };
    const LineBox lineBoxes[] = {
        {&מירכוז, "מירכוז", "מירכוז טקסט"},
        {&לכבוד, "לכבוד", "לכבוד"},
        {&שם, "שם", "שם"},
        {&שם_בן_זוג, "שם_בן_זוג", "שם בן זוג"},
        {&משפחה, "משפחה", "משפחה"},
        {&ומשפ, "ומשפ", "ומשפ'"},
        {&בניהם, "בניהם", "בנו של....."},
        {&טלפון, "טלפון", "טלפון"},
        {&כתובת, "כתובת", "כתובת"},
        {&עיר, "עיר", "עיר"},
    };
    int row = 0;
    for (const LineBox& l : lineBoxes) {
        auto* c = new QCheckBox(QString::fromUtf8(l.caption), lines);
        c->setObjectName(QString::fromUtf8(l.name));
        placeTwips(c, 120, 250 + row * 312, 2000, 285);
        *l.field = c;
        ++row;
    }
    QFont bold = מירכוז->font();
    bold.setBold(true);
    מירכוז->setFont(bold);
    // The signal is clicked and not toggled, so setChecked during Form_Load does not start a
    // measurement and a save for a switch being filled in.
    for (QCheckBox* c : {מירכוז, לכבוד, שם, שם_בן_זוג, בניהם, טלפון, כתובת, עיר, ומשפ})
        connect(c, &QCheckBox::clicked, this, [this] { מספר_שורות_במדבקה(); });
    // Enter goes round the ring of line boxes.
    for (QCheckBox* c : {לכבוד, שם, ומשפ, בניהם, שם_בן_זוג, טלפון, כתובת, עיר})
        c->installEventFilter(this);

    // The page frame and the font frame.
    auto* page = new QGroupBox(QStringLiteral("הגדרת עמוד"), this);
    page->setObjectName(QStringLiteral("framePage"));
    placeTwips(page, 2880, 6780, 2750, 1150);
    auto* font = new QGroupBox(QStringLiteral("גופן"), this);
    font->setObjectName(QStringLiteral("frameFont"));
    placeTwips(font, 30, 6780, 2800, 1150);
    auto caption = [](QWidget* parent, const QString& text, int y) {
        auto* l = new QLabel(text, parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(l, 1880, y, 820, 260);
    };
    auto framed = [](QWidget* parent, const QString& name, int x, int y, int w) {
        auto* l = new QLabel(parent);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        placeTwips(l, x, y, w, 260);
        return l;
    };
    caption(page, QStringLiteral("מדפסת"), 230);
    שם_מדפסת = framed(page, QStringLiteral("שם_מדפסת"), 60, 230, 1800);
    caption(page, QStringLiteral("גודל דף"), 520);
    גודל_דף = framed(page, QStringLiteral("גודל_דף"), 880, 520, 980);
    גודל_דף->setAlignment(Qt::AlignCenter);
    auto* orientationCaption = new QLabel(QStringLiteral("כיוון הדפסה"), page);
    orientationCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(orientationCaption, 1620, 810, 1080, 260);
    כיוון = new QLabel(page);
    כיוון->setObjectName(QStringLiteral("כיוון"));
    placeTwips(כיוון, 1260, 790, 340, 330);
    הגדרת_מדפסת = new QPushButton(QStringLiteral("הגדרת מדפסת"), page);
    הגדרת_מדפסת->setObjectName(QStringLiteral("הגדרת_מדפסת"));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a line edit
    // would then press it as well as confirm the box.
    הגדרת_מדפסת->setAutoDefault(false);
    placeTwips(הגדרת_מדפסת, 60, 810, 1160, 300);
    // Our fonts draw the caption a little wider than the button allows.
    FitCaption(הגדרת_מדפסת);

    caption(font, QStringLiteral("שם גופן"), 230);
    שם_גופן = framed(font, QStringLiteral("שם_גופן"), 60, 230, 1800);
    caption(font, QStringLiteral("גודל גופן"), 520);
    גודל_גופן = framed(font, QStringLiteral("גודל_גופן"), 1060, 520, 800);
    גודל_גופן->setAlignment(Qt::AlignCenter);
    בחר_גופן = new QPushButton(QStringLiteral("בחר גופן"), font);
    בחר_גופן->setObjectName(QStringLiteral("בחר_גופן"));
    בחר_גופן->setAutoDefault(false);
    placeTwips(בחר_גופן, 60, 810, 1300, 300);

    // Hidden on purpose: it carries the line capacity as text from מספר_שורות_במדבקה, which writes
    // it, to שמור, which stores it.
    שורות = new QLabel(this);
    שורות->setObjectName(QStringLiteral("שורות"));
    שורות->hide();

    אישור[0] = new QPushButton(QStringLiteral("אשר"), this);
    אישור[0]->setObjectName(QStringLiteral("אישור_0"));
    אישור[0]->setFont(makeFont(QStringLiteral("David"), 14.25, true));
    אישור[0]->setAutoDefault(false);
    placeTwips(אישור[0], 4000, 8000, 1600, 400);
    lin = new QCheckBox(QStringLiteral("הדפס מסגרות"), this);
    lin->setObjectName(QStringLiteral("lin"));
    placeTwips(lin, 1750, 8050, 2100, 300);
    Command2 = new QPushButton(QStringLiteral("חזור"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    Command2->setAutoDefault(false);
    placeTwips(Command2, 60, 8000, 1600, 400);

    // The frames' rows stand below their titles' lines; the frames grow to
    // hold them, what lies below moves down and the window grows by as much.
    const int upper = keepRowInsideFrameLines({sheet, lines});
    page->move(page->x(), page->y() + upper);
    font->move(font->x(), font->y() + upper);
    // The growth adds up: if the upper row grew by 8 pixels and the lower by 6, the buttons move
    // down 14 and the window becomes 14 higher.
    const int grown = upper + keepRowInsideFrameLines({page, font});
    for (QWidget* w : std::initializer_list<QWidget*>{אישור[0], lin, Command2})
        w->move(w->x(), w->y() + grown);
    setFixedHeight(height() + grown);

    connect(בחר_גופן, &QPushButton::clicked, this, [this] { בחר_גופן_Click(); });
    connect(הגדרת_מדפסת, &QPushButton::clicked, this, [this] { הגדרת_מדפסת_Click(); });
    connect(אישור[0], &QPushButton::clicked, this, [this] { אישור_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // The frame switch is stored at once, so that the printout and the next
    // load follow what the box shows.
    connect(lin, &QCheckBox::clicked, this, [this] {
        if (!layoutLoading_) שמור();
    });
}

// Maps a switch index to its check box. Callers loop up to kLineSwitches and use the result
// without a null test, so a new switch needs a case here before that count is raised.
QCheckBox* FrmTypTags::lineBox(int line) const {
    switch (line) {
    case kCentre:
        return מירכוז;
    case kToLine:
        return לכבוד;
    case kFirstName:
        return שם;
    case kFamily:
        return משפחה;
    case kAndFamily:
        return ומשפ;
    case kFather:
        return בניהם;
    case kSpouse:
        return שם_בן_זוג;
    case kPhone:
        return טלפון;
    case kAddress:
        return כתובת;
    case kCity:
        return עיר;
    default:
        return nullptr;
    }
}

// Font and paper settings are kept per report: under the name shown in the open report window, or
// under kLabelReport when there is none. Reading and writing both go through this key, so they
// meet on the same text.
QString FrmTypTags::reportKey() const {
    const reports::report* rep = FrmRprt();
    return rep ? rep->שם_דוח->text() : kLabelReport;
}

int FrmTypTags::orientation() const {
    return reports::orientationCode(ProgramPrinter());
}

double FrmTypTags::value(int i) const {
    return boxNumber(box[i]->text());
}

// Writes a value as the program's own: the typed mark is cleared, so the next check does not take
// the text for fresh typing.
void FrmTypTags::setBox(int i, double v) {
    box[i]->setText(boxText(v));
    typed_[i] = false;
}

// Puts back good_, the text as last loaded or saved, and then explains the permitted range. The
// mark is cleared before the message opens, so a check that runs meanwhile does not refuse the
// same text twice.
void FrmTypTags::refuse(int i) {
    typed_[i] = false;
    box[i]->setText(good_[i]);
    const BoxRange r = boxRange(i, pageHeightMm_, pageWidthMm_, orientation());
    MsgBox(QStringLiteral("הערך בתיבה \"%1\" חייב להיות מספר בין %2 ל-%3")
               .arg(QString::fromUtf8(kBoxes[i].caption), boxText(r.low), boxText(r.high)),
           vb::vbExclamation + kMsgStyleDefault, QStringLiteral("הגדרת מדבקות"), this);
}

// Returns false only when the text was refused. True also covers a box with nothing new in it and
// a window still loading, where no check is made.
bool FrmTypTags::checkTyped(int i) {
    if (!typed_[i] || layoutLoading_) return true;
    // Cleared before anything else because confirmBox can reach fitToPage, which calls
    // checkAllTyped again; with the mark still set this box would be checked without end.
    typed_[i] = false;
    const std::optional<double> v = typedNumber(box[i]->text());
    if (!v || !boxRange(i, pageHeightMm_, pageWidthMm_, orientation()).contains(*v)) {
        refuse(i);
        return false;
    }
    // A value confirmed by leaving the box, or by a press that saves, goes
    // through the box's Enter check as well: a sheet that overflows the page
    // is never stored without its warning.
    setBox(i, *v);
    confirmBox(i);
    return true;
}

// Brings one box to a value the page can take. A changed count has the whole layout worked out
// again; a changed size, gap or margin is bounded first and then tested together with the other
// boxes in its direction.
void FrmTypTags::confirmBox(int i) {
    if (i == kDown || i == kAcross) {
        fitToPage();
        return;
    }
    const double v = BoxFloorAndClamp(i, value(i), pageHeightMm_, pageWidthMm_, orientation());
    // The box shows the number it stands for ("abc" shows 0).
    setBox(i, v);
    const LabelLayout l = boxLayout();
    const bool fits =
        BoxIsVertical(i) ? FitsVertically(l, pageHeightMm_) : FitsHorizontally(l, pageWidthMm_);
    if (fits) return;
    const int answer = MsgBox(QStringLiteral("הגדרת המדבקות כפי שהגדרת גורם לחריגה מגבולות הדף") +
                                  QStringLiteral("\r\n") + QStringLiteral("אשר אם רצונך בכך"),
                              vb::vbYesNo + vb::vbDefaultButton1 + kMsgStyleDefault,
                              QStringLiteral("צלעון"), this);
    // Yes has the layout worked out by fitToPage. No returns the box to boxTag_, the text it held
    // when it was loaded or last took the focus.
    if (answer == vb::vbYes)
        fitToPage();
    else
        setBox(i, boxNumber(boxTag_[i]));
}

// A typed count leads into fitToPage, whose own call of this method settles the remaining typed
// boxes before the layout is computed. The nesting ends because each box loses its mark before it
// is confirmed.
void FrmTypTags::checkAllTyped() {
    for (int i = 0; i < kLayoutBoxes; ++i)
        checkTyped(i);
}

// Reads the boxes as they stand, without checking them. Callers that draw, compute or store run
// checkAllTyped first, or half-typed text would enter the layout.
LabelLayout FrmTypTags::boxLayout() const {
    LabelLayout l;
    for (int i = 0; i < kLayoutBoxes; ++i)
        l.setValue(i, value(i));
    return l;
}

// Besides filling the page frame, this sets the page height and width in millimetres that the
// range checks, the fit test and AutoLayout depend on. It must run again after the printer changes
// and before any of those.
void FrmTypTags::showPage() {
    QPrinter& pr = ProgramPrinter();
    reports::PrinterTarget t(&pr);
    גודל_דף->setText(QStringLiteral("%1 x %2").arg(pageMm(t.Height())).arg(pageMm(t.Width())));
    כיוון->setPixmap(orientationPicture(reports::orientationCode(pr)));
    שם_מדפסת->setText(reports::printerDeviceName(pr));
    pageHeightMm_ = pageMm(t.Height());
    pageWidthMm_ = pageMm(t.Width());
}

// Fills the window from the settings row and the report's settings text. It also runs again from
// שמור when another station's values have to be shown, so it must reset whatever an earlier load
// left in the boxes.
void FrmTypTags::Form_Load() {
    layoutLoading_ = true;
    loaded_ = true;
    LabelSettings s;
    // No settings row: the window stays loading and stores nothing.
    if (!LoadShownLabelSettings(DbMain(), s, &settingsRow_)) return;
    for (int line = 0; line < kLineSwitches; ++line)
        lineBox(line)->setChecked(s.lines[line]);
    // The frame switch shows what is stored, so that a load keeps it.
    lin->setChecked(s.frames == 1);
    for (int i = 0; i < kLayoutBoxes; ++i) {
        box[i]->setText(s.hasValue[i] ? boxText(s.layout.value(i)) : QString());
        // The fallback text starts as the loaded value, so an arrow pressed before the box ever
        // had the focus still has something to return to.
        boxTag_[i] = box[i]->text();
        good_[i] = box[i]->text();
        typed_[i] = false;
    }
    const QString text = reports::ReadSettingsField(reportKey()).toString();
    showPage();
    // The stored paper, orientation and printer stay with the text; where
    // it has none, the printer's own.
    QPrinter& pr = ProgramPrinter();
    const reports::PrintSettings stored = reports::ParsePrintSettings(text);
    גודל_דף->setProperty("tag", stored.paperCode > 0 ? stored.paperCode : reports::paperCode(pr));
    כיוון->setProperty("tag",
                       stored.orientation > 0 ? stored.orientation : reports::orientationCode(pr));
    // The printer index sits at positions 27 to 30, so the text needs at least 31 characters and
    // something other than blanks there. A text of 30 characters or fewer takes the program's
    // current printer instead.
    const bool hasPrinter = text.size() >= 31 && !text.mid(27, 4).trimmed().isEmpty();
    שם_מדפסת->setProperty("tag", hasPrinter ? stored.printerIndex : reports::PrinterIndex());
    // Positions 0 to 3 hold the font size and 4 to 18 the name, padded with blanks: "12  David"
    // splits into "12  " and "David".
    גודל_גופן->setText(boxText(boxNumber(text.left(4))));
    שם_גופן->setText(text.mid(4, 15).trimmed());
    // The weight chosen last is kept with the font; a text stored without
    // it leaves the weight to the report window.
    bold_ = text.size() >= 32 && stored.bold;
    // Has to be cleared before the redraw, because measuring stops while loading. The redraw ends
    // in שמור, so a completed load also stores the line capacity measured for the loaded font.
    layoutLoading_ = false;
    עדכן_תצוגה();
}

// Shows the window modally over the caller's window. The flags are passed again because setParent
// without them would turn the dialog into an embedded child.
int FrmTypTags::execOver(QWidget* owner) {
    const Qt::WindowFlags flags = windowFlags();
    if (owner) setParent(owner->window(), flags);
    const int result = exec();
    // The parent is given up afterwards; otherwise closing the owner would delete this shared
    // window while slot() still pointed to it.
    if (owner) setParent(nullptr, flags);
    return result;
}

void FrmTypTags::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown again, the window keeps its old place among the screen's
    // windows, under any window opened since (a new report window): it is
    // put on top, where it takes the keys and the pointer.
    raise();
    activateWindow();
    box[kDown]->setFocus();
}

bool FrmTypTags::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < kLayoutBoxes; ++i) {
        if (watched != box[i]) continue;
        if (event->type() == QEvent::FocusIn) {
            // The text on entry is what a No in confirmBox restores. Counts need none, since they
            // go straight to fitToPage.
            if (i >= kHeight) boxTag_[i] = box[i]->text();
            // The selection waits for the event loop, because a mouse press that brought the focus
            // would otherwise clear it right away. Using the box as context drops the call if the
            // box is deleted first.
            QTimer::singleShot(0, box[i], [b = box[i]] { b->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box checks what was typed; a box or window taking
            // the focus for a moment is not leaving it. A refused value has
            // its message and the last good value back; the press that left
            // the box still acts.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                AskOnLeave(box[i], reason, [this, i] {
                    checkTyped(i);
                    return true;
                });
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QCheckBox* const ring[] = {לכבוד, שם, ומשפ, בניהם, שם_בן_זוג, טלפון, כתובת, עיר};
            const int n = int(std::size(ring));
            for (int k = 0; k < n; ++k) {
                if (watched == ring[k]) {
                    // The remainder closes the ring: from the eighth box, k = 7, it goes to (7 +
                    // 1) % 8 = 0. Returning true keeps Enter from reaching the dialog.
                    ring[(k + 1) % n]->setFocus();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmTypTags::focusBox(int i) {
    box[i]->setFocus();
}

// The path Enter takes through the layout boxes. From the right margin it passes to לכבוד, where
// the ring in eventFilter takes over.
void FrmTypTags::moveFocusFrom(int i) {
    switch (i) {
    case kDown:
        focusBox(kAcross);
        break;
    case kAcross:
        focusBox(kHeight);
        break;
    case kHeight:
        focusBox(kWidth);
        break;
    case kWidth:
        // A disabled box cannot take the focus, so a gap box that is switched off is passed over
        // in favour of the top margin.
        focusBox(box[kGapDown]->isEnabled() ? kGapDown : kTop);
        break;
    case kGapDown:
        focusBox(box[kGapAcross]->isEnabled() ? kGapAcross : kTop);
        break;
    case kGapAcross:
        focusBox(kTop);
        break;
    case kTop:
        focusBox(kBottom);
        break;
    case kBottom:
        focusBox(kLeft);
        break;
    case kLeft:
        focusBox(kRight);
        break;
    case kRight:
        לכבוד->setFocus();
        break;
    default:
        break;
    }
}

void FrmTypTags::boxEnter(int i) {
    if (layoutLoading_) return;
    // Enter confirms a number (the floors and clamps bound it); a text that
    // is no number is refused.
    if (typed_[i]) {
        typed_[i] = false;
        if (!typedNumber(box[i]->text())) {
            refuse(i);
            return;
        }
    }
    // Only other boxes can still be marked here. They are settled first, so that confirmBox tests
    // this one against their final numbers.
    checkAllTyped();
    confirmBox(i);
    // The redraw comes before the focus moves, because it enables or disables the gap boxes and
    // moveFocusFrom asks which of them are enabled.
    עדכן_תצוגה();
    moveFocusFrom(i);
}

void FrmTypTags::m_p_Click(int i, bool up) {
    // Text that is no number is refused before the step; value() would read it as 0 and an up
    // arrow would quietly turn it into 1.
    if (typed_[i] && !typedNumber(box[i]->text())) {
        refuse(i);
        return;
    }
    setBox(i, value(i) + (up ? 1 : -1));
    // boxEnter moves the focus on and the lines below bring it back. That return is a new FocusIn,
    // which renews boxTag_, so a No after the next step goes back one step and not to the start.
    boxEnter(i);
    if (i == kGapDown && !box[i]->isEnabled())
        focusBox(kHeight);
    else if (i == kGapAcross && !box[i]->isEnabled())
        focusBox(kWidth);
    else
        focusBox(i);
}

void FrmTypTags::התחל_מדבקה_לפי_מספר_תוויות() {
    fitToPage();
    focusBox(kDown);
}

// Hands the boxes to AutoLayout with the current page and writes all the results back, then stores
// and redraws. Page sizes must be up to date, so showPage has to come first after a change of
// printer.
void FrmTypTags::fitToPage() {
    checkAllTyped();
    LabelLayout l = boxLayout();
    AutoLayout(l, pageHeightMm_, pageWidthMm_, orientation());
    for (int i = 0; i < kLayoutBoxes; ++i)
        setBox(i, l.value(i));
    // This save still carries the line capacity measured earlier. The measurement that follows
    // updates it and saves again.
    שמור();
    עדכן_תצוגה();
    מספר_שורות_במדבקה();
}

// Redraws the sample and sets the gap boxes according to the counts: a gap means nothing with a
// single row or column. It finishes by measuring the lines, which also stores the settings.
void FrmTypTags::עדכן_תצוגה() {
    checkAllTyped();
    const LabelLayout l = boxLayout();
    const bool severalDown = l.down > 1, severalAcross = l.across > 1;
    box[kGapDown]->setEnabled(severalDown);
    m_p[kGapDown][0]->setEnabled(severalDown);
    m_p[kGapDown][1]->setEnabled(severalDown);
    box[kGapAcross]->setEnabled(severalAcross);
    m_p[kGapAcross][0]->setEnabled(severalAcross);
    m_p[kGapAcross][1]->setEnabled(severalAcross);

    QImage& img = מדבקה->image();
    img.fill(tovel::vbColor(0xE0E0E0));
    const double sum = l.gapDown + l.gapAcross + l.width + l.height;
    // Sizes not yet confirmed can add up to nothing: then only the
    // background shows.
    if (sum > 0) {
        // Scales the two gaps, width and height so that they add up to 65 mm in the picture. Width
        // 60, height 36 and gaps of 2 and 2 make 100, so s = 0.65 and the label is drawn 39 by
        // 23.4 mm.
        const double s = 65 / sum;
        const double cw = kTwipsPerMm * s * (l.width + l.gapAcross);
        const double ch = kTwipsPerMm * s * (l.height + l.gapDown);
        const double lw = kTwipsPerMm * s * l.width;
        const double lh = kTwipsPerMm * s * l.height;
        QPainter p(&img);
        const double k = 1 / twipsPerPixel();
        // From here the painter works in twips. The cosmetic pen below keeps its width in pixels,
        // which the small scale would otherwise shrink.
        p.scale(k, k);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        p.setPen(pen);
        // Two rows and two columns at most are drawn, whatever the counts, since that is enough to
        // show both gaps.
        for (int r = 0; r <= (severalDown ? 1 : 0); ++r) {
            for (int c = 0; c <= (severalAcross ? 1 : 0); ++c) {
                const double x = 283.5 + cw * c, y = 283.5 + ch * r;
                p.setBrush(tovel::vbColor(0xCCFFFF));
                // The whole cell, gap included, is painted first and the white label over its
                // upper left part, so the coloured strip that stays visible is the gap.
                p.drawRect(QRectF(x, y, cw, ch));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(x, y, lw, lh));
            }
        }
    }
    מדבקה->update();
    מספר_שורות_במדבקה();
}

// Works out how many text lines of the chosen font fit in the label height, writes the number on
// the picture and saves. It does nothing while the window is loading.
void FrmTypTags::מספר_שורות_במדבקה() {
    if (layoutLoading_) return;
    checkAllTyped();
    QFont f = makeFont(שם_גופן->text(), 10, false);
    const double size = boxNumber(גודל_גופן->text());
    // Without a usable stored size the measurement keeps the 10 points set above.
    if (size > 0) f.setPointSizeF(size);
    const double th = QFontMetricsF(f).height() * twipsPerPixel();
    const int n = LineCapacity(value(kHeight), th);
    שורות->setText(QString::number(n));
    capacityText_ =
        QStringLiteral("במדבקה יכנסו לכל היותר ") + QString::number(n) + QStringLiteral(" שורות");
    {
        // The inner block ends the painter before שמור runs. A save can lead to Form_Load and a
        // redraw, which opens another painter on this same image, and an image takes one active
        // painter at a time.
        QImage& img = מדבקה->image();
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::black);
        p.setLayoutDirection(Qt::RightToLeft);
        const QFontMetricsF fm(f, &img);
        // Centres the sentence by its measured width: 200 pixels in an image of 374 start at 87.
        // drawText takes the baseline, so the ascent is added to the small top margin.
        const double w = fm.horizontalAdvance(capacityText_);
        p.drawText(QPointF((img.width() - w) / 2, 10 / twipsPerPixel() + fm.ascent()),
                   capacityText_);
    }
    מדבקה->update();
    שמור();
}

// Collects boxes, switches, line capacity and frame switch and stores them against settingsRow_.
// Pending typing is confirmed first, which may itself run a complete save; settingsRow_ is by then
// renewed, so this save compares with the newer row.
void FrmTypTags::שמור() {
    checkAllTyped();
    LabelSettings s;
    s.layout = boxLayout();
    for (int line = 0; line < kLineSwitches; ++line)
        s.lines[line] = lineBox(line)->isChecked();
    s.storedLines = שורות->text().toInt();
    s.frames = lin->isChecked() ? 1 : 0;
    // Stored against the row as loaded: another station's change of other
    // fields stays, a field changed at both is asked about.
    const StoredShownRow r = StoreLabelSettings(
        DbMain(), settingsRow_, s,
        AskOnBox(this, false, captions(), [](const QString& column, const QVariant& v) {
            // A switch by what its box shows.
            if (column == QLatin1String("lin") || column.startsWith(QStringLiteral("מדבקה_")))
                return Truth(v) ? QStringLiteral("מסומן") : QStringLiteral("לא מסומן");
            return v.isNull() ? QStringLiteral("(ריק)") : v.toString();
        }));
    switch (r.result) {
    case StoreResult::Saved:
        // The row just stored becomes the base for the next comparison, and the texts now shown
        // become the ones refuse() goes back to. If settingsRow_ stayed old, the window's own
        // change could pass for another station's.
        settingsRow_ = r.row;
        for (int i = 0; i < kLayoutBoxes; ++i)
            good_[i] = box[i]->text();
        // The other station's changes to other fields were kept: the window
        // shows them, so that its next save does not take them back.
        if (r.merged) Form_Load();
        return;
    case StoreResult::Reload:
        // The other station's values are kept: the window shows them.
        Form_Load();
        return;
    case StoreResult::Dropped:
        MsgBox(QStringLiteral("אין שורת הגדרות"), vb::vbExclamation + kMsgStyleDefault,
               QStringLiteral("הגדרת מדבקות"), this);
        return;
    // After a failure settingsRow_ and good_ stay as they were while the boxes keep what was
    // entered, so a later save tries the same values against the same row.
    case StoreResult::Failed:
        MsgBox(r.error, vb::vbExclamation + kMsgStyleDefault, QStringLiteral("הגדרת מדבקות"), this);
        return;
    }
}

// Gives the columns the captions the user sees, for the question asked when a field was changed at
// both stations. Columns are named by the same helpers the layout and switches use, so a new
// stored field needs its entry here.
QList<FieldCaption> FrmTypTags::captions() const {
    QList<FieldCaption> out;
    for (int i = 0; i < kLayoutBoxes; ++i)
        out.append({layoutField(i), QString::fromUtf8(kBoxes[i].caption), QString()});
    for (int line = 0; line < kLineSwitches; ++line)
        out.append({switchField(line), lineBox(line)->text(), QString()});
    out.append({QStringLiteral("שורות"), QStringLiteral("מספר השורות במדבקה"), QString()});
    out.append({QStringLiteral("lin"), lin->text(), QString()});
    return out;
}

// Writes font, paper, orientation, printer and weight as one text for the report. The redraw after
// it measures the lines again, because another font size changes how many fit.
void FrmTypTags::עדכן_הגדרת_מדפס_לדוח() {
    reports::PrintSettings s;
    s.fontSize = boxNumber(גודל_גופן->text());
    s.fontName = שם_גופן->text();
    // The codes come from the "tag" properties set by Form_Load or the printer setup; the visible
    // labels hold readable text that cannot be turned back into codes.
    s.paperCode = גודל_דף->property("tag").toInt();
    s.orientation = כיוון->property("tag").toInt();
    s.printerIndex = שם_מדפסת->property("tag").toInt();
    // The weight is stored with the font, so that the next report window
    // and the next opening of the font box find it.
    s.bold = labelBold();
    const QString text = reports::FormatPrintSettings(s);
    QString error;
    if (!reports::WriteSettingsField(reportKey(), text, &error))
        MsgBox(error, vb::vbExclamation + kMsgStyleDefault, QStringLiteral("הגדרת מדבקות"), this);
    עדכן_תצוגה();
}

void FrmTypTags::בחר_גופן_Click() {
    const double size = boxNumber(גודל_גופן->text());
    // With no stored size or font name there is nothing to open the dialog on, so the button does
    // nothing.
    if (size < 1 || שם_גופן->text().isEmpty()) return;
    const QString name = שם_גופן->text();
    QFont initial(name);
    initial.setPointSizeF(size);
    initial.setBold(labelBold());
    std::optional<QFont> chosen;
    if (fontChooser()) {
        chosen = fontChooser()(initial, this);
    } else {
        // The dialog opens on the stored face, through its installed stand-in.
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, dialogFont(initial), this, QStringLiteral("גופן"),
                                             QFontDialog::ScalableFonts);
        if (ok) chosen = f;
    }
    // Cancel changes nothing.
    if (!chosen) return;
    bold_ = chosen->bold();
    // The report window's switch has to follow, because labelBold takes either source: with bold_
    // cleared and that switch still ticked, the weight would be stored as bold again.
    if (reports::report* rep = FrmRprt()) rep->מודגש->setChecked(bold_);
    שם_גופן->setText(storedFamily(name, chosen->family()));
    גודל_גופן->setText(boxText(chosen->pointSizeF()));
    עדכן_הגדרת_מדפס_לדוח();
}

bool FrmTypTags::labelBold() const {
    // As the label sheet reads it: stored with the font, or set in the
    // report window.
    const reports::report* rep = FrmRprt();
    return bold_ || (rep && rep->מודגש->isChecked());
}

void FrmTypTags::הגדרת_מדפסת_Click() {
    QPrinter& pr = ProgramPrinter();
    bool accepted = false;
    if (printerSetup()) {
        accepted = printerSetup()(pr, this);
    } else {
        // Only the program's printer changes; the system's default stays.
        QPageSetupDialog dlg(&pr, this);
        accepted = dlg.exec() == QDialog::Accepted;
    }
    // Cancel keeps the printer and the layout as they are.
    if (!accepted) return;
    גודל_דף->setProperty("tag", reports::paperCode(pr));
    כיוון->setProperty("tag", reports::orientationCode(pr));
    שם_מדפסת->setProperty("tag", reports::PrinterIndex());
    // The page sizes are renewed before the two calls below. Both check or compute against them,
    // and the old paper's limits would otherwise be applied to the new sheet.
    showPage();
    עדכן_הגדרת_מדפס_לדוח();
    התחל_מדבקה_לפי_מספר_תוויות();
}

// Stores the settings through the redraw and then has the report drawn again, in that order, so
// that the settings are saved before the report redraws. Without a report window it just stores;
// this window stays open.
void FrmTypTags::אישור_Click() {
    reports::report* rep = FrmRprt();
    if (rep) rep->setTag(QStringLiteral("1"));
    עדכן_תצוגה();
    if (rep) rep->Redraw();
}

// Hiding ends a running exec() but keeps the object, so the next call of CurrentFrmTypTags returns
// the same window with its contents.
void FrmTypTags::Command2_Click() {
    hide();
}

// Builds and loads the window on first use and returns the same one afterwards, without loading it
// again. The pointer is in slot() before Form_Load runs, so a call made during the load finds this
// window instead of building a second.
FrmTypTags& CurrentFrmTypTags() {
    FrmTypTags*& w = slot();
    if (!w) {
        w = new FrmTypTags;
        // The quit hook outlives any single window, so it is made once even if the window is
        // unloaded and built again. Deleting on aboutToQuit matters because a widget must be gone
        // before the application object is.
        static bool hooked = false;
        if (!hooked && qApp) {
            hooked = true;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { UnloadFrmTypTags(); });
        }
        w->Form_Load();
    }
    return *w;
}

// Deleting a null pointer does nothing, so a second call is harmless. Clearing the slot makes the
// next use build a fresh window and read the settings again.
void UnloadFrmTypTags() {
    delete slot();
    slot() = nullptr;
}

} // namespace tovel::print
