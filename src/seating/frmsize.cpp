/*
 * Asks for a hall's width and length in metres and hands them back through two shared variables.
 * The constructor fills the boxes from those variables, and each later edit is normalised at once
 * to a number of at least 1. Only the confirm button writes the variables, after the area has
 * passed its check, so the caller must set them before constructing the dialog and read them after
 * it is accepted.
 */
#include "seating/frmsize.h"

#include "common/global.h"
#include "platform/entryrule.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace tovel::seating {

double SizeW = 0;
double SizeH = 0;

namespace {

// Up to 15 significant digits without trailing zeros, so 12.50 becomes "12.5".
QString decimalText(double v) {
    return QString::number(v, 'g', 15);
}

} // namespace

// The limits apply to the area, not to each side, and are inclusive: 1 x 4 and 40 x 40 pass, 1 x
// 3.9 does not.
bool SizeAccepted(double width, double length) {
    const double area = width * length;
    return area >= 4 && area <= 1600;
}

FrmSize::FrmSize(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSize"));
    setWindowTitle(QStringLiteral("קבע גודל אולם"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(4230), twipsToPixels(2370));

    כותרת = new QLabel(QStringLiteral("כותרת"), this);
    כותרת->setObjectName(QStringLiteral("כותרת"));
    כותרת->setAlignment(Qt::AlignCenter);
    placeTwips(כותרת, 120, 90, 3990, 375);

    auto row = [this](const QString& caption, const QString& name, int top) {
        auto* label = new QLabel(caption, this);
        placeTwips(label, 3000, top, 1000, 330);
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        // In a right-to-left layout AlignRight alone would be mirrored to the left; AlignAbsolute
        // prevents that.
        box->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        placeTwips(box, 1320, top, 1560, 330);
        auto* unit = new QLabel(QStringLiteral("מטר"), this);
        placeTwips(unit, 600, top, 600, 330);
        return box;
    };
    רוחב = row(QStringLiteral("רוחב:"), QStringLiteral("רוחב"), 600);
    אורך = row(QStringLiteral("אורך:"), QStringLiteral("אורך"), 1050);

    const QString captions[2] = {QStringLiteral("אישור"), QStringLiteral("ביטול")};
    for (int i = 0; i < 2; ++i) {
        SW[i] = new QPushButton(captions[i], this);
        SW[i]->setObjectName(QStringLiteral("SW(%1)").arg(i));
        // With no default button, Enter in a box only moves the focus on and does not confirm the
        // dialog.
        SW[i]->setAutoDefault(false);
        SW[i]->setDefault(false);
        placeTwips(SW[i], i == 0 ? 2280 : 480, 1590, 1455, 495);
    }
    connect(SW[0], &QPushButton::clicked, this, &FrmSize::SW_Click);
    // Cancel stores nothing: the caller keeps the size it had.
    connect(SW[1], &QPushButton::clicked, this, &QDialog::reject);

    // A size in metres: what is no number is refused with a word.
    for (QLineEdit* box : {רוחב, אורך})
        KeepNumberRule(box, {.fraction = true});
    // Connected before the boxes are filled, so a shared value of 0 already appears as "1".
    for (QLineEdit* box : {רוחב, אורך})
        connect(box, &QLineEdit::textChanged, this, [this, box] { changeRule(box); });
    connect(רוחב, &QLineEdit::returnPressed, this, [this] { אורך->setFocus(); });
    connect(אורך, &QLineEdit::returnPressed, this, [this] { SW[0]->setFocus(); });

    // Loading fills the boxes from the shared values.
    רוחב->setText(decimalText(SizeW));
    אורך->setText(decimalText(SizeH));
    for (QLineEdit* box : {רוחב, אורך})
        box->installEventFilter(this);
}

// Rewrites the text as its number: "07" becomes "7", "0.5" becomes "1". setText emits textChanged
// again before it returns; busy_ stops that recursion.
void FrmSize::changeRule(QLineEdit* box) {
    if (busy_) return;
    busy_ = true;
    double v = ValNoNull(box->text());
    QString t = decimalText(v);
    if (v < 1) t = QStringLiteral("1");
    if (t != box->text()) box->setText(t);
    box->setCursorPosition(int(box->text().size()));
    busy_ = false;
}

bool FrmSize::eventFilter(QObject* watched, QEvent* event) {
    // A box that takes the focus selects its whole text.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void FrmSize::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    רוחב->setFocus();
    רוחב->selectAll();
}

void FrmSize::SW_Click() {
    const double w = ValNoNull(רוחב->text());
    const double l = ValNoNull(אורך->text());
    // Both values are checked before either is stored, so a refusal leaves the shared pair
    // unchanged and the dialog open.
    if (!SizeAccepted(w, l)) {
        MsgBox(QStringLiteral("גודל האולם יכול להיות בין 4 מטר ל- ל1600 מטר  !!!"),
               kMsgStyleDefault, QString(), this);
        return;
    }
    SizeW = w;
    SizeH = l;
    accept();
}

} // namespace tovel::seating
