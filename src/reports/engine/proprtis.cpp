/*
 * Runs the window where a report's font, paper, orientation and printer are chosen, and works out
 * the largest font size that the page holds. Settings travel from the report's field in the
 * settings row into the widgets and onto the program's printer, and back from the widgets into the
 * field. Three labels have two roles: what they show comes from the printer, while their "tag"
 * property holds the code that gets stored. The size limits are measured on the program's printer,
 * so its paper and orientation must be set before a size is checked. One window is made at first
 * use, hidden rather than destroyed when closed, and deleted when the application quits.
 */
#include "reports/engine/proprtis.h"

#include "platform/msgbox.h"
#include "reports/engine/engineutil.h"
#include "reports/engine/printers.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

namespace tovel::reports {

namespace {

// The two orientation pictures: a sheet upright or on its side.
QPixmap orientationPicture(int orientation) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    if (orientation == 2)
        p.drawRect(4, 10, 32, 22);
    else
        p.drawRect(10, 4, 22, 32);
    p.setPen(QPen(Qt::darkGray, 1));
    // The lines stay inside the sheet: at heights 16, 21 and 26 on the one lying on its side (10
    // to 32), and at 11, 17 and 23 on the upright one (4 to 36).
    for (int i = 0; i < 3; ++i) {
        if (orientation == 2)
            p.drawLine(9, 16 + i * 5, 31, 16 + i * 5);
        else
            p.drawLine(14, 11 + i * 6, 28, 11 + i * 6);
    }
    return pm;
}

// Returned by reference, so that CurrentProprtis can fill the pointer and UnloadProprtis can clear
// it.
Proprtis*& slot() {
    static Proprtis* p = nullptr;
    return p;
}

} // namespace

Proprtis::Proprtis(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Proprtis"));
    setWindowTitle(QStringLiteral("מאפיינים"));
    setLayoutDirection(Qt::RightToLeft);

    auto* page = new QGroupBox(QStringLiteral("הגדרת עמוד"), this);
    auto* pg = new QGridLayout(page);
    הגדרת_מדפסת = new QPushButton(QStringLiteral("הגדרת מדפסת"), page);
    הגדרת_מדפסת->setObjectName(QStringLiteral("הגדרת_מדפסת"));
    שם_מדפסת = new QLabel(page);
    שם_מדפסת->setObjectName(QStringLiteral("שם_מדפסת"));
    גודל_דף = new QLabel(page);
    גודל_דף->setObjectName(QStringLiteral("גודל_דף"));
    כיוון = new QLabel(page);
    כיוון->setObjectName(QStringLiteral("כיוון"));
    pg->addWidget(new QLabel(QStringLiteral("מדפסת"), page), 0, 0);
    pg->addWidget(שם_מדפסת, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("גודל דף"), page), 1, 0);
    pg->addWidget(גודל_דף, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("כיוון הדפסה"), page), 2, 0);
    pg->addWidget(כיוון, 2, 1);
    pg->addWidget(הגדרת_מדפסת, 3, 0, 1, 2);

    auto* font = new QGroupBox(QStringLiteral("גופן"), this);
    auto* fg = new QGridLayout(font);
    בחר_גופן = new QPushButton(QStringLiteral("בחר גופן"), font);
    בחר_גופן->setObjectName(QStringLiteral("בחר_גופן"));
    שם_גופן = new QLabel(font);
    שם_גופן->setObjectName(QStringLiteral("שם_גופן"));
    גודל_גופן = new QLineEdit(font);
    גודל_גופן->setObjectName(QStringLiteral("גודל_גופן"));
    גודל_גופן->setMaximumWidth(80);
    מודגש = new QCheckBox(QStringLiteral(": מודגש "), font);
    מודגש->setObjectName(QStringLiteral("מודגש"));
    fg->addWidget(new QLabel(QStringLiteral("שם גופן :"), font), 0, 0);
    fg->addWidget(שם_גופן, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("גודל גופן :"), font), 1, 0);
    fg->addWidget(גודל_גופן, 1, 1);
    fg->addWidget(מודגש, 2, 0, 1, 2);
    fg->addWidget(בחר_גופן, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    אישור[0] = new QPushButton(QStringLiteral("אשר"), this);
    אישור[1] = new QPushButton(QStringLiteral("סיים"), this);
    // The index in the object name is also the one passed to אישור_Click: 0 stores and closes, 1
    // only closes.
    for (int i = 0; i < 2; ++i) {
        אישור[i]->setObjectName(QStringLiteral("אישור_%1").arg(i));
        אישור[i]->setAutoDefault(false);
        buttons->addWidget(אישור[i]);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(page);
    top->addWidget(font);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);

    connect(אישור[0], &QPushButton::clicked, this, [this] { אישור_Click(0); });
    connect(אישור[1], &QPushButton::clicked, this, [this] { אישור_Click(1); });
    connect(בחר_גופן, &QPushButton::clicked, this, [this] { בחר_גופן_Click(); });
    connect(הגדרת_מדפסת, &QPushButton::clicked, this, [this] { הגדרת_מדפסת_Click(); });
}

// Escape and the window's close button arrive here through QDialog, and are treated as a press of
// the second button.
void Proprtis::reject() {
    אישור_Click(1);
}

// The three codes come from the tags and not from the visible texts; a tag that was never set
// reads as 0.
PrintSettings Proprtis::values() const {
    PrintSettings s;
    s.fontName = שם_גופן->text();
    s.fontSize = leadingNumber(גודל_גופן->text());
    s.bold = מודגש->isChecked();
    s.paperCode = גודל_דף->property("tag").toInt();
    s.orientation = כיוון->property("tag").toInt();
    s.printerIndex = שם_מדפסת->property("tag").toInt();
    return s;
}

// Sets the codes in the tags but leaves the printer's visible name, size and picture as they were.
// showPrinterState refreshes those.
void Proprtis::setValues(const PrintSettings& s) {
    שם_גופן->setText(s.fontName);
    גודל_גופן->setText(QString::number(s.fontSize));
    מודגש->setChecked(s.bold);
    גודל_דף->setProperty("tag", s.paperCode);
    כיוון->setProperty("tag", s.orientation);
    שם_מדפסת->setProperty("tag", s.printerIndex);
}

// Shows the printer as it is now, so codes have to be put on it before this is called.
void Proprtis::showPrinterState() {
    QPrinter& pr = ProgramPrinter();
    PrinterTarget t(&pr);
    גודל_דף->setText(PageSizeText(t.Width(), t.Height()));
    כיוון->setPixmap(orientationPicture(orientationCode(pr)));
    שם_מדפסת->setText(printerDeviceName(pr));
}

void Proprtis::עדכן_מאפיינים() {
    report* rep = FrmRprt();
    const QString key = rep ? rep->שם_דוח->text() : QString();
    QPrinter& pr = ProgramPrinter();
    // Without a report the key is empty, no field matches it, and the text comes back empty like
    // that of a report with nothing stored.
    QString text = ReadSettingsField(key).toString();
    PrintSettings s;
    if (text.isEmpty()) {
        s.fontSize = 10;
        s.fontName = QStringLiteral("David");
        s.paperCode = paperCode(pr);
        s.orientation = orientationCode(pr);
        s.printerIndex = PrinterIndex();
        s.bold = false;
        // The widgets must be filled first, because עדכן_טבלה builds the stored text from them.
        setValues(s);
        if (HasSettingsField(key)) {
            עדכן_טבלה();
            // Read back so that the window shows what the text can hold. If the write failed, the
            // text is still empty and the defaults in s stay in use.
            text = ReadSettingsField(key).toString();
        }
    }
    if (!text.isEmpty()) s = ParsePrintSettings(text);
    setValues(s);
    setPaperCode(pr, s.paperCode);
    setOrientationCode(pr, s.orientation);
    // The report prints in the orientation of its entry in the dispatch
    // table, whatever the text holds or an earlier report left: the window
    // shows that paper, and the sizes it takes are those that page holds.
    if (const ReportEntry* entry = rep ? FindReport(key) : nullptr)
        setOrientationCode(pr, entry->orientationRule ? entry->orientationRule(*rep)
                                                      : entry->orientation);
    // The orientation of the report's entry went onto the printer only, not into the tag. With 1
    // in the text and 2 in the entry, the window shows a sheet on its side while the tag, and so
    // the next stored text, keeps 1.
    showPrinterState();
}

// False when no report is open or the settings row has no field named after the report.
bool Proprtis::עדכן_טבלה() {
    report* rep = FrmRprt();
    const QString key = rep ? rep->שם_דוח->text() : QString();
    return WriteSettingsField(key, FormatPrintSettings(values()));
}

// Returns the message to show, or an empty string when the fields can be stored. The number test
// comes before the conversion, and the font name before the limit, which is measured with that
// font.
QString Proprtis::validate() const {
    const QString size = גודל_גופן->text().trimmed();
    if (size.isEmpty() || !isNumberText(size)) return QStringLiteral("גודל הגופן חייב להיות מספר");
    if (שם_גופן->text().trimmed().isEmpty()) return QStringLiteral("יש לבחור גופן");
    // The largest size the report's page holds, for the font chosen.
    const long v = std::lround(size.toDouble());
    // The size is checked as rounded, the way it will be stored: 0.5 counts as 1 and passes, 0.4
    // counts as 0 and is refused.
    const report* rep = FrmRprt();
    const int largest =
        LargestFontSizeOf(rep ? rep->שם_דוח->text() : QString(), שם_גופן->text().trimmed());
    if (v < 1 || v > largest)
        return QStringLiteral("גודל הגופן חייב להיות בין 1 ל-%1, הגודל שהדף מכיל").arg(largest);
    return QString();
}

// Searches by halving, which needs a test that goes one way: when a size fits, every smaller one
// must fit too. The answer holds for the paper and orientation the program's printer has at the
// time of the call.
int LargestFittingSize(const QString& fontName, const std::function<bool(DrawTarget&)>& fits) {
    PrinterTarget t(&ProgramPrinter());
    const QString name = fontName.isEmpty() ? QStringLiteral("David") : fontName;
    auto fitsAt = [&](int size) {
        // The font is set anew for each try, so a font that the test itself set does not carry
        // over to the next size.
        t.setFontName(name);
        t.setFontBold(false);
        t.setFontItalic(false);
        t.setFontSize(size);
        return fits(t);
    };
    // The largest that fits, from 1 (a page too small for even that still
    // takes 1) up to the stored text's 9999.
    int low = 1, high = 9999;
    if (fitsAt(high)) return high;
    // high is always a size that failed, and low one that fitted or the untested 1. They close in
    // until they are neighbours: when 37 is the largest that fits, the loop ends with low 37 and
    // high 38. From 1 and 9999 that takes at most 14 steps.
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (fitsAt(mid) ? low : high) = mid;
    }
    return low;
}

int LargestFontSize(const QString& fontName) {
    // The row grows with the size.
    return LargestFittingSize(fontName, [](DrawTarget& t) {
        // A row is 1.1 times the height of the text, and at least 20 rows must go on the page.
        // With a height of 16000 a row may take 800, so the text may be up to 727 high.
        return 1.1 * t.TextHeight(QStringLiteral("א")) <= t.ScaleHeight() / 20;
    });
}

// The smaller of two limits: the general one of 20 rows to a page, and the report's own where its
// entry has one. A key without an entry gets the general limit.
int LargestFontSizeOf(const QString& key, const QString& fontName) {
    const int page = LargestFontSize(fontName);
    const ReportEntry* entry = FindReport(key);
    return entry && entry->largestFontSize ? std::min(page, entry->largestFontSize(fontName))
                                           : page;
}

void Proprtis::אישור_Click(int index) {
    if (index == 0) {
        const QString problem = validate();
        if (!problem.isEmpty()) {
            MsgBox(problem, vb::vbExclamation + kMsgStyleDefault, QStringLiteral("מאפיינים"), this);
            // The window stays open with what was typed, and nothing is stored.
            return;
        }
        // Stored before the redraw, so that a redraw reading the settings finds the new text.
        עדכן_טבלה();
        if (report* rep = FrmRprt()) rep->Redraw();
    }
    hide();
}

void Proprtis::בחר_גופן_Click() {
    // An empty name or a size below 1 is filled in first, as QFont takes only a size above 0.
    // These values stay in the fields even when the font dialog is cancelled.
    if (שם_גופן->text().isEmpty()) שם_גופן->setText(QStringLiteral("David"));
    if (leadingNumber(גודל_גופן->text()) < 1) גודל_גופן->setText(QStringLiteral("10"));
    QFont f(שם_גופן->text());
    f.setPointSizeF(leadingNumber(גודל_גופן->text()));
    f.setBold(מודגש->isChecked());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, this, QStringLiteral("גופן"));
    if (!ok) return;
    // The choice only fills the fields; it is checked and stored when the first button is pressed.
    שם_גופן->setText(chosen.family());
    גודל_גופן->setText(QString::number(chosen.pointSizeF()));
    מודגש->setChecked(chosen.bold());
}

void Proprtis::הגדרת_מדפסת_Click() {
    QPrinter& pr = ProgramPrinter();
    QPageSetupDialog dlg(&pr, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The dialog works on the program's printer itself, so the codes are read back from it into
    // the tags. They are stored at once, and closing the window with the second button does not
    // undo them.
    גודל_דף->setProperty("tag", paperCode(pr));
    כיוון->setProperty("tag", orientationCode(pr));
    שם_מדפסת->setProperty("tag", PrinterIndex());
    showPrinterState();
    עדכן_טבלה();
}

Proprtis& CurrentProprtis() {
    Proprtis*& p = slot();
    if (!p) {
        p = new Proprtis;
        // The connection is made once for the whole run. It also serves a window made after an
        // unload, because UnloadProprtis looks up the pointer when it is called.
        static bool hooked = false;
        if (!hooked && qApp) {
            hooked = true;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { UnloadProprtis(); });
        }
    }
    return *p;
}

// Invalidates references from CurrentProprtis. Deleting a null pointer does nothing, so a call
// without a window is allowed, and clearing the pointer lets the next use make a new one.
void UnloadProprtis() {
    delete slot();
    slot() = nullptr;
}

} // namespace tovel::reports
