/*
 * Builds the quick entry window in code and saves one new member from its four text boxes. The
 * constructor gives each box an object name, and the save handler finds the boxes again by those
 * names, so the two must change together. Saving cleans the names, refuses an empty one, asks
 * about a name already listed, and then hands the four texts to AddQuickMember. The window closes
 * as accepted only when that succeeds, and the new number is then ready in added_.
 */
#include "members/frmnewid.h"

#include "common/global.h"
#include "members/memberstore.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tovel::members {

namespace {
QRect tw(int x, int y, int w, int h) {
    return {twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h)};
}

// Selects a box's whole text on entry, so that typing replaces it. The selection waits for the
// next turn of the event loop, because a mouse press that brings the focus would otherwise place
// the cursor afterwards and undo it. The box is the timer's context, so nothing runs if it is
// destroyed first.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* le = qobject_cast<QLineEdit*>(o))
                QTimer::singleShot(0, le, [le] {
                    if (le->hasFocus()) le->selectAll();
                });
        // False lets the box handle the focus event itself as usual.
        return false;
    }
};

QString title() {
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("טובלון") : t;
}
} // namespace

FrmNewID::FrmNewID(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmNewID"));
    setWindowTitle(QStringLiteral("קליטת פרטים אישיים"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(5460), twipsToPixels(2070));
    QFont big(QStringLiteral("David"));
    big.setPointSizeF(26.25);
    big.setBold(true);
    // The highlight, 2, is made first because later siblings are drawn on top; the grey text, 1,
    // then covers it 15 twips up and to the left.
    for (int i : {2, 1}) {
        auto* h = new QLabel(QStringLiteral("מתפלל חדש"), this);
        h->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        h->setFont(big);
        h->setAlignment(Qt::AlignCenter);
        h->setStyleSheet(i == 2 ? QStringLiteral("color: palette(light);")
                                : QStringLiteral("color: #646464;"));
        const int off = i == 2 ? 45 : 30;
        h->setGeometry(tw(1500 + off, 20 + off, 3800, 560));
    }
    auto* focus = new SelectOnFocus(this);
    const char* fields[][2] = {
        {"משפחה", "משפחה:"}, {"פרטי", "פרטי:"}, {"כתובת", "כתובת:"}, {"עיר", "עיר:"}};
    // Fills two columns, the right one first: i = 2 gives column 0, row 1, so the address box
    // stands at x 2800, y 1100, under the family name. Each caption stands to the right of its
    // box. Creation order is also the tab order.
    for (int i = 0; i < 4; ++i) {
        const int col = i % 2, row = i / 2;
        const int x = col == 0 ? 2800 : 100;
        const int y = 700 + row * 400;
        auto* l = new QLabel(QString::fromUtf8(fields[i][1]), this);
        l->setObjectName(QStringLiteral("תווית_") + QString::fromUtf8(fields[i][0]));
        l->setGeometry(tw(x + 1700, y, 800, 315));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(fields[i][0]));
        e->setGeometry(tw(x, y, 1650, 315));
        if (i < 2) e->setMaxLength(20);
        e->installEventFilter(focus);
    }
    auto* save = new QPushButton(QStringLiteral("שמור"), this);
    save->setObjectName(QStringLiteral("שמור"));
    save->setGeometry(tw(2900, 1550, 1100, 400));
    // Dialog buttons are auto-default unless told otherwise; without this, Enter in a text box
    // would press one of them.
    save->setAutoDefault(false);
    auto* back = new QPushButton(QStringLiteral("חזור"), this);
    back->setObjectName(QStringLiteral("סיום"));
    back->setGeometry(tw(1500, 1550, 1100, 400));
    back->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { שמור_Click(); });
    connect(back, &QPushButton::clicked, this, [this] { reject(); });
    // A name past its box's length is said, never cut unsaid.
    SayWhenFullInAll(this, [] { return false; });
}

void FrmNewID::שמור_Click() {
    auto* family = findChild<QLineEdit*>(QStringLiteral("משפחה"));
    auto* privt = findChild<QLineEdit*>(QStringLiteral("פרטי"));
    // The cleaned text goes back into the boxes before any test, so the empty check, the duplicate
    // question and the saved record all use what the user sees.
    family->setText(KillChr(family->text(), QStringLiteral("'")));
    privt->setText(KillChr(privt->text(), QStringLiteral("'")));
    if (family->text().isEmpty()) {
        MsgBox(QStringLiteral("הכנס 'משפחה'"), kMsgStyleDefault, title(), this);
        family->setFocus();
        return;
    }
    if (privt->text().isEmpty()) {
        MsgBox(QStringLiteral("הכנס 'פרטי'"), kMsgStyleDefault, title(), this);
        privt->setFocus();
        return;
    }
    // The question is asked only when the name exists; answering No returns to the window with
    // everything typed still there.
    if (NameExists(family->text(), privt->text()) &&
        MsgBox(QStringLiteral("השם ") + family->text() + ' ' + privt->text() +
                   QStringLiteral("\r\nקיים ברשימת המתפללים "),
               kMsgStyleDefault + vb::vbYesNo, title(), this) == vb::vbNo)
        return;
    const Outcome out = AddQuickMember(family->text(), privt->text(),
                                       findChild<QLineEdit*>(QStringLiteral("כתובת"))->text(),
                                       findChild<QLineEdit*>(QStringLiteral("עיר"))->text());
    if (!out.ok) {
        MsgBox(QStringLiteral("הרשומה לא נשמרה!!!\r\n") + out.error, kMsgStyleDefault, title(),
               this);
        return;
    }
    // Set before accept(), so that the number is there as soon as the caller learns of the result.
    added_ = out.id;
    accept();
}

} // namespace tovel::members
