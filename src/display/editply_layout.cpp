// The page editor's controls and their places.
#include "display/editply.h"

#include "display/editply_parts.h"
#include "display/plypages.h"
#include "platform/fonts.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace tovel::display {

using namespace editor;

namespace {

// Places a control by its distance from the right edge of the client area.
void place(QWidget* w, int right, int top, int width, int height) {
    // Turns a distance from the right into a left position: right 60 and width 1095 start at
    // kInner - 1155. A right-to-left direction mirrors Qt's layouts but not places set by hand, so
    // the reckoning is done here. All figures are twips.
    placeTwips(w, kInner - right - width, top, width, height);
}

// The heading in large letters with a shadow to its lower right.
class Heading : public QWidget {
public:
    // The font is set on the widget itself, and paintEvent() takes it from there.
    Heading(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        setFont(makeFont(QStringLiteral("David"), 36, true));
    }

protected:
    // The shadow is drawn first so that the letters cover it. At 96 dots per inch its shift of 60
    // and 30 twips comes to 4 pixels right and 2 down. Both colours come from the palette and
    // follow the system's theme.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setLayoutDirection(Qt::RightToLeft);
        const int flags = Qt::AlignHCenter | Qt::AlignTop;
        p.setPen(palette().color(QPalette::Shadow));
        p.drawText(rect().translated(twipsToPixels(60), twipsToPixels(30)), flags, text_);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), flags, text_);
    }

private:
    QString text_;
};

// The parent given here owns the label, as with the other helpers, so nothing has to be deleted by
// hand. The place is measured from the right edge of the dialog.
QLabel* label(const QString& text, QWidget* parent, int right, int top, int width,
              int height = 285) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, right, top, width, height);
    return l;
}

// The object name lets the control be found by findChild(). An empty tip sets none, and a button
// without a caption needs one to tell what it does.
QPushButton* button(const QString& name, const QString& caption, const QString& tip,
                    QWidget* parent, int right, int top, int width, int height = 315) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    place(b, right, top, width, height);
    return b;
}

QCheckBox* check(const QString& name, const QString& caption, QWidget* parent, int right, int top,
                 int width) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    place(c, right, top, width, 285);
    return c;
}

} // namespace

// Makes the controls and sets their places, names and limits. It must run before wire(): pointers
// such as slct_ and addViz_ have no value until they are set here. Inside the panel the local
// helpers are used instead of the ones above, because their parent and right margin differ.
void EditPly::build() {
    auto* head = new Heading(QStringLiteral("עריכת מצגות"), this);
    head->setObjectName(QStringLiteral("כותרת"));
    place(head, 0, 0, kInner, 840);

    label(QStringLiteral("מספר מצגות"), this, 60, 900, 1095);
    plys_ = new QLabel(this);
    plys_->setObjectName(QStringLiteral("plys"));
    plys_->setFrameShape(QFrame::Box);
    plys_->setAlignment(Qt::AlignCenter);
    place(plys_, 1200, 900, 465, 285);
    slct_ = new QComboBox(this);
    slct_->setObjectName(QStringLiteral("slct"));
    // Ends at 1755 + 3270 = 5025 from the right, the left border that the other full rows of the
    // dialog keep to as well.
    place(slct_, 1755, 885, 3270, 315);

    // Each button in a row starts 45 twips after the one before: 60 + 1620 + 45 = 1725, then 1725
    // + 1620 + 45 = 3390. Widening one means moving those after it.
    addViz_ = button(QStringLiteral("AddViz"), QStringLiteral("הוסף מצגת"), QString(), this, 60,
                     1275, 1620);
    cpy_ = button(QStringLiteral("cpy"), QStringLiteral("שכפל מצגת"), QString(), this, 1725, 1275,
                  1620);
    del_ = button(QStringLiteral("del"), QStringLiteral("מחק מצגת"), QString(), this, 3390, 1275,
                  1635);
    azz_[0] = button(QStringLiteral("azz(0)"), QStringLiteral("הזז למעלה"), QString(), this, 60,
                     1650, 1620);
    azz_[1] = button(QStringLiteral("azz(1)"), QStringLiteral("הזז למטה"), QString(), this, 1725,
                     1650, 1620);
    hid_[0] =
        check(QStringLiteral("hid(0)"), QStringLiteral("הסתר מצגת ריקה "), this, 3390, 1665, 1635);

    label(QStringLiteral("תמונת רקע לכל המצגות"), this, 60, 2040, 1755);
    allRpic_ = button(QStringLiteral("allRpic"), QStringLiteral("תמונה"),
                      QStringLiteral("תמונת רקע לכל המצגות"), this, 1860, 2025, 735);
    delAllRpic_ = button(QStringLiteral("delAllRpic"), QString(),
                         QStringLiteral("מחק תמונת רקע כללי"), this, 2640, 2025, 375);
    // The button has an icon and no caption, so its tip is the only wording the user gets.
    delAllRpic_->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    // The index carries meaning: fitClick() stores 1 for the first box and 2 for the second. The
    // page's own pair, picBig_, must keep the same order.
    allPicBig_[0] =
        check(QStringLiteral("AllPicBig(0)"), QStringLiteral("פרוש"), this, 3060, 2040, 945);
    allPicBig_[1] =
        check(QStringLiteral("AllPicBig(1)"), QStringLiteral("מתוח"), this, 4050, 2040, 975);

    // The page panel.
    edtPly_ = new QFrame(this);
    edtPly_->setObjectName(QStringLiteral("EdtPly"));
    edtPly_->setFrameShape(QFrame::StyledPanel);
    // The panel spans the full inner width and ends at 2430 + 5460 = 7890, which leaves 75 twips
    // above the bottom buttons at 7965.
    place(edtPly_, 0, 2430, kInner, 5460);
    QWidget* p = edtPly_;
    auto pplace = [](QWidget* w, int right, int top, int width, int height) {
        placeTwips(w, kInner - 60 - right - width, top, width, height);
    };
    auto plabel = [&](const QString& text, int right, int top, int width) {
        auto* l = new QLabel(text, p);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pplace(l, right, top, width, 285);
        return l;
    };
    auto pbutton = [&](const QString& name, const QString& caption, const QString& tip, int right,
                       int top, int width) {
        auto* b = new QPushButton(caption, p);
        b->setObjectName(name);
        if (!tip.isEmpty()) b->setToolTip(tip);
        pplace(b, right, top, width, 315);
        return b;
    };
    auto pcheck = [&](const QString& name, const QString& caption, int right, int top, int width) {
        auto* c = new QCheckBox(caption, p);
        c->setObjectName(name);
        pplace(c, right, top, width, 285);
        return c;
    };
    // Gives the box no limit of its own: the name's length is set below and the number rules are
    // set in the constructor, after all the boxes exist.
    auto pedit = [&](const QString& name, int right, int top, int width) {
        auto* e = new QLineEdit(p);
        e->setObjectName(name);
        pplace(e, right, top, width, 315);
        return e;
    };
    // An up-down bar over negative values, so that its upper arrow raises
    // the number shown.
    auto pspin = [&](const QString& name, int bound, int right, int top) {
        auto* s = new QScrollBar(Qt::Vertical, p);
        s->setObjectName(name);
        // For a bound of 20000 the values run from -20000 to 0, and wire() shows them with the
        // sign turned. A press on the upper arrow at -5 gives -6, shown as 6.
        s->setRange(-bound, 0);
        s->setSingleStep(1);
        // A click on the track beside the handle moves by one as well, the same as an arrow.
        s->setPageStep(1);
        pplace(s, right, top, 255, 315);
        return s;
    };

    plabel(QStringLiteral("שם מצגת"), 0, 75, 885);
    titl_ = pedit(QStringLiteral("titl"), 930, 60, 4035);
    // The handler in wire() cuts at the same length, so what the box shows is what the page
    // stores.
    titl_->setMaxLength(kMaxNameLength);
    // The second of the hide pair and the page's own; the first, above the panel, is stored in
    // slot 0. One click handler serves both.
    hid_[1] = pcheck(QStringLiteral("hid(1)"), QStringLiteral("הסתר מצגת "), 0, 435, 1905);
    hidShabat_ =
        pcheck(QStringLiteral("hidShabat"), QStringLiteral("הסתר מצגת בשבת "), 1950, 435, 2250);

    plabel(QStringLiteral("רקע"), 0, 795, 435);
    back_ = pbutton(QStringLiteral("רקע"), QStringLiteral("צבע"), QStringLiteral("צבע רקע למצגת"),
                    480, 780, 675);
    rpic_ = pbutton(QStringLiteral("Rpic"), QStringLiteral("תמונה"),
                    QStringLiteral("תמונת רקע למצגת"), 1200, 780, 735);
    delRpic_ = pbutton(QStringLiteral("DelRpic"), QString(), QStringLiteral("מחק תמונת רקע למצגת"),
                       1980, 780, 375);
    delRpic_->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    picBig_[0] = pcheck(QStringLiteral("PicBig(0)"), QStringLiteral("פרוש"), 2400, 795, 945);
    picBig_[1] = pcheck(QStringLiteral("PicBig(1)"), QStringLiteral("מתוח"), 3390, 795, 975);

    plabel(QStringLiteral("תמונה בגודל מקורי"), 0, 1155, 1455);
    picFix_ = pbutton(QStringLiteral("PicFix"), QStringLiteral("בחר"),
                      QStringLiteral("בחר תמונה למצגת והגדר מיקום"), 1500, 1140, 615);
    delPicFix_ = pbutton(QStringLiteral("DelPicFix"), QString(), QStringLiteral("מחק תמונה למצגת"),
                         2160, 1140, 375);
    delPicFix_->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    plabel(QStringLiteral("X"), 2580, 1155, 195);
    // X and Y have no bar and no bound, unlike the three boxes below: they may be negative, and
    // numberOf() limits them merely to the range of an int.
    xPicFix_ = pedit(QStringLiteral("XPicFix"), 2820, 1140, 855);
    plabel(QStringLiteral("Y"), 3720, 1155, 195);
    yPicFix_ = pedit(QStringLiteral("YPicFix"), 3960, 1140, 855);

    plabel(QStringLiteral("להוריד גובה מצגת"), 0, 1515, 1905);
    pixs_ = pedit(QStringLiteral("pixs"), 1950, 1500, 855);
    // The bound must equal the one wire() passes to numberBoxChanged() for this box, and so for
    // the two bars below. A bar with a smaller range would stop at its own end while the box
    // showed a larger number.
    nPixs_ = pspin(QStringLiteral("Npixs"), 32000, 2850, 1500);
    plabel(QStringLiteral("זמן תצוגה בשניות"), 0, 1875, 1905);
    tims_ = pedit(QStringLiteral("tims"), 1950, 1860, 855);
    nTims_ = pspin(QStringLiteral("Ntims"), 20000, 2850, 1860);
    noView_ = new QLabel(QStringLiteral("מצגת 0 שניות לא תוצג"), p);
    noView_->setObjectName(QStringLiteral("noView"));
    {
        // A copy of the palette is changed and set back, so one colour differs and the rest stays
        // as inherited. The font below is handled likewise.
        QPalette pal = noView_->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        noView_->setPalette(pal);
        QFont f = noView_->font();
        f.setBold(true);
        noView_->setFont(f);
    }
    pplace(noView_, 3150, 1875, 1815, 285);
    // Hidden until numberBoxChanged() finds a time of 0 in the box.
    noView_->hide();
    plabel(QStringLiteral("מספר שורות"), 0, 2235, 1905);
    lns_ = pedit(QStringLiteral("lns"), 1950, 2220, 855);
    nLns_ = pspin(QStringLiteral("Nlns"), kMaxLines, 2850, 2220);

    // The line rows.
    auto* head2 = new QLabel(QStringLiteral("שורות"), p);
    head2->setFrameShape(QFrame::Box);
    head2->setAlignment(Qt::AlignCenter);
    pplace(head2, 660, 2640, 2850, 285);
    col0_ = pbutton(QStringLiteral("col(0)"), QStringLiteral("צבע"),
                    QStringLiteral("בחר צבע גופן לכל השורות"), 3555, 2625, 615);
    fnt0_ = pbutton(QStringLiteral("fnt(0)"), QStringLiteral("גופן"),
                    QStringLiteral("בחר גופן לכל השורות"), 4215, 2625, 675);
    // The row arrays have 11 places with index 0 unused, so kMaxLines must not go beyond 10.
    for (int i = 1; i <= kMaxLines; ++i) {
        // Rows are as high as their step and so touch: the heading stands at 2640, row 1 at 2925,
        // row 2 at 3210.
        const int top = 2640 + 285 * i;
        auto* t = new QLabel(QStringLiteral("%1).").arg(i), p);
        t->setObjectName(QStringLiteral("Tlins(%1)").arg(i));
        t->setFrameShape(QFrame::Box);
        t->setAlignment(Qt::AlignCenter);
        t->setToolTip(QStringLiteral("לחצה כפולה! מנקה את השורה או מעתיק את השורה הקודמת"));
        pplace(t, 0, top, 615, 285);
        // QLabel has no signal for a double click, so the dialog watches the label's events;
        // eventFilter() finds the row by comparing with tlins_.
        t->installEventFilter(this);
        tlins_[i] = t;
        auto* c = new QComboBox(p);
        c->setObjectName(QStringLiteral("lins(%1)").arg(i));
        c->setEditable(true);
        // Without this, Enter in an editable box would add the typed text to its list of choices.
        c->setInsertPolicy(QComboBox::NoInsert);
        // The inner line edit exists only once the box is editable, so this has to come after
        // setEditable(). The limit is the one rowText() cuts at.
        c->lineEdit()->setMaxLength(kMaxTextLength);
        c->setToolTip(QStringLiteral("בחר מרשימה"));
        // Set before the signal is connected below, so this prompt is not stored as the text of a
        // line.
        c->setEditText(QStringLiteral("בחר"));
        pplace(c, 660, top, 2850, 285);
        lins_[i] = c;
        col_[i] = new QPushButton(QStringLiteral("אב"), p);
        col_[i]->setObjectName(QStringLiteral("col(%1)").arg(i));
        col_[i]->setToolTip(QStringLiteral("בחר צבע גופן לשורה"));
        pplace(col_[i], 3555, top, 615, 285);
        // A caption to start with; rowFont() and the button for all rows replace it with the size
        // chosen.
        fnt_[i] = new QPushButton(QStringLiteral("22"), p);
        fnt_[i]->setObjectName(QStringLiteral("fnt(%1)").arg(i));
        fnt_[i]->setToolTip(QStringLiteral("בחר גופן לשורה"));
        pplace(fnt_[i], 4215, top, 675, 285);
        // Connected here and not in wire(), because each handler needs its own row number, which
        // the lambda keeps by value.
        connect(c, &QComboBox::editTextChanged, this,
                [this, i](const QString& s) { rowText(i, s); });
        connect(col_[i], &QPushButton::clicked, this, [this, i] { rowColour(i); });
        connect(fnt_[i], &QPushButton::clicked, this, [this, i] { rowFont(i); });
    }
    // The panel's controls hide with it, so they can't be used until a page is there to edit.
    edtPly_->hide();

    sev_ =
        button(QStringLiteral("sev"), QStringLiteral("שמור"), QString(), this, 60, 7965, 1620, 375);
    esc_ = button(QStringLiteral("esc"), QStringLiteral("בטל"), QString(), this, 1725, 7965, 1620,
                  375);
    clos_ = button(QStringLiteral("clos"), QStringLiteral("סגור"), QString(), this, 3390, 7965,
                   1635, 375);
    // The editor has no default button: Enter in a box (the line count, a
    // number, a name, a line's text) is the box's own, and must not add a
    // page. A focused button is pressed by Enter all the same.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // A push button in a QDialog is an automatic default unless told otherwise. The loop
        // stands last because findChildren() finds what already exists; it also reaches the
        // buttons inside the panel, and a button made after it would keep the default behaviour.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

} // namespace tovel::display
