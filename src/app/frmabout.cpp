/*
 * Builds the about box in code and lets the user edit the institution's name and kind in it. The
 * constructor makes and connects the widgets, then calls `Form_Load`, which fills in the texts and
 * the stored settings. From then on each change is written to the settings at once by the change
 * handlers, so closing the window, by its button or otherwise, neither saves nor undoes anything.
 * `loaded_` ties these together: until it is set the handlers return without writing.
 */
#include "app/frmabout.h"

#include "app/frmmain.h"
#include "app/startupdata.h"
#include "app/version.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "common/value.h"
#include "platform/fonts.h"
#include "platform/inputbox.h"
#include "platform/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace tovel {

FrmAbout::FrmAbout(FrmMain* menu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      menu_(menu) {
    setObjectName(QStringLiteral("FrmAbout"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    // At 96 pixels to the inch a pixel is 15 twips, which makes the window 452 by 297 pixels.
    setFixedSize(twipsToPixels(6780), twipsToPixels(4455));
    QFont f(QStringLiteral("Narkisim"));
    f.setPointSizeF(8.25);
    setFont(f);

    picIcon_ = new QLabel(this);
    picIcon_->setObjectName(QStringLiteral("picIcon"));
    picIcon_->setScaledContents(true);
    picIcon_->setFrameShape(QFrame::Box);
    picIcon_->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(64, 64));
    placeTwips(picIcon_, 105, 105, 540, 540);
    // A QLabel has no clicked signal, so the mouse is caught in `eventFilter`.
    picIcon_->installEventFilter(this);

    lblTitle_ = new QLabel(this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    // In the middle of its height: at the top its capitals ran into the
    // window's edge.
    lblTitle_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    placeTwips(lblTitle_, 1890, 15, 4800, 255);

    lblDescription_ = new QLabel(this);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDescription_->setLayoutDirection(Qt::RightToLeft);
    lblDescription_->setWordWrap(true);
    // Beside the institution's kind box, not over it.
    placeTwips(lblDescription_, 3105, 285, 3585, 1560);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("שם_בית_כנסת"));
    // Without AlignAbsolute, Qt would mirror the alignment in this right-to-left window and the
    // text would stand on the left.
    name_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    // As much as the field stores, as at the first start.
    name_->setMaxLength(InstitutionNameLength());
    SayWhenFull(name_, GetLang(-1) == 1);
    placeTwips(name_, 90, 1110, 1710, 315);
    connect(name_, &QLineEdit::textChanged, this, &FrmAbout::שם_בית_כנסת_Change);

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("בית"));
    kind_->addItems({QStringLiteral("בית כנסת"), QStringLiteral("בית מדרש"),
                     QStringLiteral("מרכז רוחני"), QStringLiteral("עמותת בית כנסת")});
    // Filling an empty combo box selects its first entry. This clears the choice again, and does
    // so before the signal is connected, so the handler does not see it.
    kind_->setCurrentIndex(-1);
    placeTwips(kind_, 1845, 1110, 1215, 270);
    connect(kind_, &QComboBox::currentIndexChanged, this, &FrmAbout::בית_Click);

    // The button speaks the program's language, as Qt's own buttons do.
    auto* ok =
        new QPushButton(GetLang(-1) == 1 ? QStringLiteral("OK") : QStringLiteral("אישור"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    placeTwips(ok, 90, 2535, 1470, 1095);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // A sunken separator: grey over white.
    const char* colours[2] = {"#808080", "#ffffff"};
    // The tops are 15 twips apart, one pixel at 96 to the inch, so the two lines, each one pixel
    // high, touch.
    const int tops[2] = {2430, 2445};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        line->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colours[i])));
        line->setGeometry(twipsToPixels(105), twipsToPixels(tops[i]), twipsToPixels(6480), 1);
    }

    auto* label2 = new QLabel(QStringLiteral("בישום זה כמו כל ישום קיימת אפשרות של BUG-ים אם "
                                             "נתקלת באחד כזה אנא מסור לנו ונעשה כמיטב יכולתנו!!!"),
                              this);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont lf(QStringLiteral("David"));
    lf.setPointSizeF(12);
    lf.setBold(true);
    label2->setFont(lf);
    label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label2->setWordWrap(true);
    label2->setStyleSheet(QStringLiteral("color: #800000;"));
    placeTwips(label2, 135, 3900, 6465, 585);

    // Has to come last, as it writes into the labels, the name box and the list made above.
    Form_Load();
}

void FrmAbout::Form_Load() {
    centre();
    setWindowTitle(QStringLiteral("אודות ") + AppTitle());
    lblTitle_->setText(AppTitle() + QStringLiteral(" Version ") + VersionText());
    lblDescription_->setText(QStringLiteral("מוקדש לקהילות ישראל ולגבאי בתי הכנסת\n"
                                            "\n"
                                            "תוכנה לניהול בית הכנסת: חברים, עליות, כספים,\n"
                                            "לוח שנה עברי, זמני היום ומקומות ישיבה"));
    QSqlDatabase db = DbMain();
    // With no settings row there is nothing to fill in or to update: the return comes before
    // `loaded_` is set, and the title and texts above are already in place.
    if (!HasSettingsRow(db)) return;
    // Set before the two fields are filled. Otherwise the handlers would return early and the
    // trimmed name would not be written back.
    loaded_ = true;
    // Setting the box and the list writes their values back, trimmed.
    name_->setText(SettingValue(db, QStringLiteral("שם_בית_כנסת")).toString().trimmed());
    const int kind = SettingValue(db, QStringLiteral("מדרש_כנסת")).toInt();
    // A number outside the list leaves the choice as it is. A value that is not a number converts
    // to 0, so the first kind is selected and stored.
    if (kind >= 0 && kind < kind_->count()) {
        // `setCurrentIndex` sends no signal when the index stays the same, so the handler is
        // called directly in that case to write the value back all the same.
        if (kind_->currentIndex() == kind) בית_Click(kind);
        kind_->setCurrentIndex(kind);
    }
}

// Uses the full screen area and adds its origin, so the window stays on its own screen. On a 1920
// pixel wide screen that starts at x = 1920, a 452 pixel wide window goes to 1920 + 734 = 2654.
// With no screen it does not move.
void FrmAbout::centre() {
    if (QScreen* s = screen() ? screen() : QApplication::primaryScreen()) {
        const QRect a = s->geometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

// Runs at every change of the text. Only the stored value is trimmed, not the box, so a space
// typed between two words is not taken away while typing. A name that is empty or all blanks is
// stored as null.
void FrmAbout::שם_בית_כנסת_Change(const QString& text) {
    if (!loaded_) return;
    const QString t = text.trimmed();
    SetSetting(DbMain(), QStringLiteral("שם_בית_כנסת"), t.isEmpty() ? NullValue() : QVariant(t));
}

// The stored number is the position in the list, so reordering the entries would change the
// meaning of values already saved. An index of -1, no choice, is not stored.
void FrmAbout::בית_Click(int index) {
    if (!loaded_ || index < 0) return;
    SetSetting(DbMain(), QStringLiteral("מדרש_כנסת"), index);
}

// Acts on the release of any mouse button over the picture. The event is consumed even when there
// is no menu window to pass the click to.
bool FrmAbout::eventFilter(QObject* watched, QEvent* e) {
    if (watched == picIcon_ && e->type() == QEvent::MouseButtonRelease) {
        if (menu_) menu_->הפעל_סרט_Click();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Centring needs the new width and height, so it follows the base handler. It only moves the
// window, so it does not set off another resize.
void FrmAbout::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    centre();
}

} // namespace tovel
