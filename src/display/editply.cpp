#include "display/editply.h"

#include "common/global.h"
#include "display/plydraw.h"
#include "display/plypages.h"
#include "display/prev.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <cmath>
#include <memory>

namespace tovel::display {

namespace {

constexpr int kWidth = 5205;
constexpr int kHeight = 8775;
constexpr int kInner = 5085; // the client width the controls are placed in
constexpr long kWhite = 0xFFFFFF;

EditorDialogs& dialogs() {
    static EditorDialogs d;
    return d;
}

long toVb(const QColor& c) {
    return long(c.red()) + 256L * c.green() + 65536L * c.blue();
}

std::optional<long> chooseColour(long initial, QWidget* parent) {
    if (dialogs().colour) return dialogs().colour(initial, parent);
    const QColor c = QColorDialog::getColor(tovel::vbColor(initial), parent);
    if (!c.isValid()) return std::nullopt;
    return toVb(c);
}

std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent) {
    if (dialogs().font) return dialogs().font(initial, parent);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return std::nullopt;
    return f;
}

QString choosePicture(const QString& title, QWidget* parent) {
    if (dialogs().picture) return dialogs().picture(title, parent);
    return QFileDialog::getOpenFileName(parent, title, QString(),
                                        QStringLiteral("Pictures (*.bmp *.ico *.jpg *.gif)"));
}

// Places a control by its distance from the right edge of the client area.
void place(QWidget* w, int right, int top, int width, int height) {
    placeTwips(w, kInner - right - width, top, width, height);
}

// The face of a colour button.
void setFace(QPushButton* b, long colour) {
    b->setProperty("faceColour", qlonglong(colour));
    const QColor c = tovel::vbColor(colour);
    const QColor text = c.lightness() < 128 ? Qt::white : Qt::black;
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                         .arg(c.name(), text.name()));
}

long faceOf(const QPushButton* b) {
    return long(b->property("faceColour").toLongLong());
}

// The heading in large letters with a shadow to its lower right.
class Heading : public QWidget {
public:
    Heading(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        setFont(makeFont(QStringLiteral("David"), 36, true));
    }

protected:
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

QLabel* label(const QString& text, QWidget* parent, int right, int top, int width,
              int height = 285) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, right, top, width, height);
    return l;
}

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

int numberOf(const QString& text) {
    const double v = ValNoNull(QVariant(text));
    return int(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

const QStringList kPictureSuffixes = {QStringLiteral("bmp"), QStringLiteral("ico"),
                                      QStringLiteral("jpg"), QStringLiteral("gif")};

} // namespace

void setEditorDialogs(EditorDialogs d) {
    dialogs() = std::move(d);
}

QString TakePicture(const QString& chosen, QWidget* parent) {
    if (chosen.isEmpty()) return QString();
    const QFileInfo source(chosen);
    if (!source.isFile()) return QString();
    const QString bare = BarePictureName(chosen);
    if (bare.isEmpty()) return QString();
    const int style = kMsgStyleDefault;
    if (!kPictureSuffixes.contains(source.suffix().toLower())) {
        MsgBox(QStringLiteral("ניתן לבחור רק קובץ תמונה (bmp, ico, jpg, gif)"),
               vb::vbExclamation + style, QString(), parent);
        return QString();
    }
    const QString target = QDir(programFolder()).filePath(bare);
    if (QDir::cleanPath(source.absoluteFilePath()) ==
        QDir::cleanPath(QFileInfo(target).absoluteFilePath()))
        return bare;
    if (QFileInfo::exists(target)) {
        const int answer =
            MsgBox(QStringLiteral("בתיקיית התוכנית כבר יש קובץ בשם \"%1\". להחליף אותו?").arg(bare),
                   vb::vbYesNo + vb::vbQuestion + style, QString(), parent);
        if (answer != vb::vbYes) return QString();
    }
    // Copied beside the target first, so a failed copy leaves the old file.
    const QString temporary = target + QStringLiteral(".new");
    QFile::remove(temporary);
    if (!QFile::copy(chosen, temporary)) {
        MsgBox(QStringLiteral("לא ניתן להעתיק את התמונה לתיקיית התוכנית"), vb::vbCritical + style,
               QString(), parent);
        return QString();
    }
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        MsgBox(QStringLiteral("לא ניתן להעתיק את התמונה לתיקיית התוכנית"), vb::vbCritical + style,
               QString(), parent);
        return QString();
    }
    return bare;
}

EditPly::EditPly(PreV* preview, LUH* luh, int playerPage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      preview_(preview), luh_(luh), playerPage_(playerPage) {
    setObjectName(QStringLiteral("EditPly"));
    setWindowTitle(QStringLiteral("עריכת מצגות"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(kWidth - 120), twipsToPixels(kHeight - 405));
    // The small dialog face the controls' places in twips are made for.
    setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    build();
    // The page the player is showing is chosen first.
    CurPage = playerPage_;
    loadEditor();
}

EditPly::~EditPly() = default;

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
    place(slct_, 1755, 885, 3270, 315);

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
    delAllRpic_->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    allPicBig_[0] =
        check(QStringLiteral("AllPicBig(0)"), QStringLiteral("פרוש"), this, 3060, 2040, 945);
    allPicBig_[1] =
        check(QStringLiteral("AllPicBig(1)"), QStringLiteral("מתוח"), this, 4050, 2040, 975);

    // The page panel.
    edtPly_ = new QFrame(this);
    edtPly_->setObjectName(QStringLiteral("EdtPly"));
    edtPly_->setFrameShape(QFrame::StyledPanel);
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
        s->setRange(-bound, 0);
        s->setSingleStep(1);
        s->setPageStep(1);
        pplace(s, right, top, 255, 315);
        return s;
    };

    plabel(QStringLiteral("שם מצגת"), 0, 75, 885);
    titl_ = pedit(QStringLiteral("titl"), 930, 60, 4035);
    titl_->setMaxLength(kMaxNameLength);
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
    xPicFix_ = pedit(QStringLiteral("XPicFix"), 2820, 1140, 855);
    plabel(QStringLiteral("Y"), 3720, 1155, 195);
    yPicFix_ = pedit(QStringLiteral("YPicFix"), 3960, 1140, 855);

    plabel(QStringLiteral("להוריד גובה מצגת"), 0, 1515, 1905);
    pixs_ = pedit(QStringLiteral("pixs"), 1950, 1500, 855);
    nPixs_ = pspin(QStringLiteral("Npixs"), 32000, 2850, 1500);
    plabel(QStringLiteral("זמן תצוגה בשניות"), 0, 1875, 1905);
    tims_ = pedit(QStringLiteral("tims"), 1950, 1860, 855);
    nTims_ = pspin(QStringLiteral("Ntims"), 20000, 2850, 1860);
    noView_ = new QLabel(QStringLiteral("מצגת 0 שניות לא תוצג"), p);
    noView_->setObjectName(QStringLiteral("noView"));
    {
        QPalette pal = noView_->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        noView_->setPalette(pal);
        QFont f = noView_->font();
        f.setBold(true);
        noView_->setFont(f);
    }
    pplace(noView_, 3150, 1875, 1815, 285);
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
    for (int i = 1; i <= kMaxLines; ++i) {
        const int top = 2640 + 285 * i;
        auto* t = new QLabel(QStringLiteral("%1).").arg(i), p);
        t->setObjectName(QStringLiteral("Tlins(%1)").arg(i));
        t->setFrameShape(QFrame::Box);
        t->setAlignment(Qt::AlignCenter);
        t->setToolTip(QStringLiteral("לחצה כפולה! מנקה את השורה או מעתיק את השורה הקודמת"));
        pplace(t, 0, top, 615, 285);
        t->installEventFilter(this);
        tlins_[i] = t;
        auto* c = new QComboBox(p);
        c->setObjectName(QStringLiteral("lins(%1)").arg(i));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(kMaxTextLength);
        c->setToolTip(QStringLiteral("בחר מרשימה"));
        c->setEditText(QStringLiteral("בחר"));
        pplace(c, 660, top, 2850, 285);
        lins_[i] = c;
        col_[i] = new QPushButton(QStringLiteral("אב"), p);
        col_[i]->setObjectName(QStringLiteral("col(%1)").arg(i));
        col_[i]->setToolTip(QStringLiteral("בחר צבע גופן לשורה"));
        pplace(col_[i], 3555, top, 615, 285);
        fnt_[i] = new QPushButton(QStringLiteral("22"), p);
        fnt_[i]->setObjectName(QStringLiteral("fnt(%1)").arg(i));
        fnt_[i]->setToolTip(QStringLiteral("בחר גופן לשורה"));
        pplace(fnt_[i], 4215, top, 675, 285);
        connect(c, &QComboBox::editTextChanged, this,
                [this, i](const QString& s) { rowText(i, s); });
        connect(col_[i], &QPushButton::clicked, this, [this, i] { rowColour(i); });
        connect(fnt_[i], &QPushButton::clicked, this, [this, i] { rowFont(i); });
    }
    edtPly_->hide();

    sev_ =
        button(QStringLiteral("sev"), QStringLiteral("שמור"), QString(), this, 60, 7965, 1620, 375);
    esc_ = button(QStringLiteral("esc"), QStringLiteral("בטל"), QString(), this, 1725, 7965, 1620,
                  375);
    clos_ = button(QStringLiteral("clos"), QStringLiteral("סגור"), QString(), this, 3390, 7965,
                   1635, 375);

    // Wiring.
    connect(slct_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { choosePage(index + 1); });
    connect(addViz_, &QPushButton::clicked, this, [this] {
        PlyPageList& list = PlyPages();
        const int n = PageCount(list);
        if (n >= kMaxPages) {
            MsgBox(QStringLiteral("לא ניתן להוסיף יותר מ-%1 מצגות").arg(kMaxPages),
                   vb::vbExclamation + kMsgStyleDefault, QString(), this);
            return;
        }
        list[n + 1] = PlyPage{};
        setPageCount(list, n + 1);
        CurPage = n + 1;
        set_slct();
        nTims_->setValue(-5);
        nLns_->setValue(-2);
        list[CurPage].bkCol = kWhite;
        list[CurPage].id = CurPage;
        setFace(back_, kWhite);
        Uppreview();
    });
    connect(cpy_, &QPushButton::clicked, this, [this] {
        PlyPageList& list = PlyPages();
        const int n = PageCount(list);
        if (CurPage < 1 || CurPage > n) return;
        if (n >= kMaxPages) {
            MsgBox(QStringLiteral("לא ניתן להוסיף יותר מ-%1 מצגות").arg(kMaxPages),
                   vb::vbExclamation + kMsgStyleDefault, QString(), this);
            return;
        }
        list[n + 1] = list[CurPage];
        setPageCount(list, n + 1);
        CurPage = n + 1;
        set_slct();
    });
    connect(del_, &QPushButton::clicked, this, [this] {
        PlyPageList& list = PlyPages();
        const int n = PageCount(list);
        if (CurPage < 1 || CurPage > n) return;
        for (int i = CurPage; i < n; ++i)
            list[i] = list[i + 1];
        list[n] = list[kEmptySlot];
        setPageCount(list, n - 1);
        CurPage = n - 1 >= 1 ? 1 : 0;
        if (CurPage == 0) edtPly_->hide();
        set_slct();
    });
    for (int k = 0; k < 2; ++k) {
        connect(azz_[k], &QPushButton::clicked, this, [this, k] {
            PlyPageList& list = PlyPages();
            const int n = PageCount(list);
            if (CurPage < 1 || CurPage > n) return;
            const int other = k == 0 ? CurPage - 1 : CurPage + 1;
            if (other < 1 || other > n) return;
            list[kSwapSlot] = list[CurPage];
            list[CurPage] = list[other];
            list[other] = list[kSwapSlot];
            CurPage = other;
            set_slct();
        });
        connect(hid_[k], &QCheckBox::clicked, this, [this] { hideClick(); });
        connect(allPicBig_[k], &QCheckBox::clicked, this, [this, k] { fitClick(true, k); });
        connect(picBig_[k], &QCheckBox::clicked, this, [this, k] { fitClick(false, k); });
    }
    connect(hidShabat_, &QCheckBox::clicked, this, [this] {
        if (CurPage < 1) return;
        PlyPages()[CurPage].hidShabat = hidShabat_->isChecked() ? 1 : 0;
        Uppreview();
    });
    connect(allRpic_, &QPushButton::clicked, this, [this] { pictureClick(0); });
    connect(rpic_, &QPushButton::clicked, this, [this] { pictureClick(1); });
    connect(picFix_, &QPushButton::clicked, this, [this] { pictureClick(2); });
    connect(delAllRpic_, &QPushButton::clicked, this, [this] {
        PlyPages()[0].pic.clear();
        Uppreview();
    });
    connect(delRpic_, &QPushButton::clicked, this, [this] {
        if (CurPage < 1) return;
        PlyPages()[CurPage].bkPic.clear();
        Uppreview();
    });
    connect(delPicFix_, &QPushButton::clicked, this, [this] {
        if (CurPage < 1) return;
        PlyPages()[CurPage].pic.clear();
        Uppreview();
    });
    connect(back_, &QPushButton::clicked, this, [this] {
        if (CurPage < 1) return;
        const std::optional<long> c = chooseColour(faceOf(back_), this);
        if (!c) return;
        lastColour_ = *c;
        setFace(back_, *c);
        PlyPages()[CurPage].bkCol = std::int32_t(*c);
        Uppreview();
    });
    connect(titl_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (CurPage < 1) return;
        PlyPages()[CurPage].nem = s.left(kMaxNameLength);
        Uppreview();
    });
    connect(xPicFix_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (CurPage < 1) return;
        PlyPages()[CurPage].xpic = numberOf(s);
        Uppreview();
    });
    connect(yPicFix_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (CurPage < 1) return;
        PlyPages()[CurPage].ypic = numberOf(s);
        Uppreview();
    });
    connect(pixs_, &QLineEdit::textChanged, this,
            [this] { numberBoxChanged(pixs_, nPixs_, 32000); });
    connect(tims_, &QLineEdit::textChanged, this,
            [this] { numberBoxChanged(tims_, nTims_, 20000); });
    connect(lns_, &QLineEdit::textChanged, this,
            [this] { numberBoxChanged(lns_, nLns_, kMaxLines); });
    connect(nPixs_, &QScrollBar::valueChanged, this,
            [this](int v) { pixs_->setText(QString::number(-v)); });
    connect(nTims_, &QScrollBar::valueChanged, this,
            [this](int v) { tims_->setText(QString::number(-v)); });
    connect(nLns_, &QScrollBar::valueChanged, this,
            [this](int v) { lns_->setText(QString::number(-v)); });
    connect(col0_, &QPushButton::clicked, this, [this] {
        const std::optional<long> c = chooseColour(lastColour_, this);
        if (!c) return;
        lastColour_ = *c;
        setFace(col0_, *c);
        for (int i = 1; i <= kMaxLines; ++i) {
            setFace(col_[i], *c);
            if (CurPage >= 1) PlyPages()[CurPage].lins[i].col = std::int32_t(*c);
        }
        Uppreview();
    });
    connect(fnt0_, &QPushButton::clicked, this, [this] {
        QFont initial(QStringLiteral("David"));
        initial.setPointSize(22);
        initial.setBold(false);
        const std::optional<QFont> f = chooseFont(initial, this);
        if (!f) return;
        const int size = int(std::nearbyint(f->pointSizeF()));
        for (int i = 1; i <= kMaxLines; ++i) {
            if (CurPage >= 1) {
                PlyLine& l = PlyPages()[CurPage].lins[i];
                l.fntbld = f->bold();
                l.fntnem = f->family();
                l.fntsiz = size;
            }
            fnt_[i]->setText(QString::number(size));
        }
        Uppreview();
    });
    connect(sev_, &QPushButton::clicked, this, &EditPly::save);
    connect(esc_, &QPushButton::clicked, this, &EditPly::cancel);
    connect(clos_, &QPushButton::clicked, this, &QDialog::close);
}

void EditPly::loadEditor() {
    set_lins();
    LoadPages(PlyDB(), PlyPages());
    const int n = PageCount(PlyPages());
    if (CurPage > n) CurPage = n;
    if (CurPage < 0) CurPage = 0;
    set_slct();
}

void EditPly::set_slct() {
    const PlyPageList& list = PlyPages();
    const int n = PageCount(list);
    plys_->setText(QString::number(n));
    slct_->blockSignals(true);
    slct_->clear();
    for (int i = 1; i <= n; ++i)
        slct_->addItem(QStringLiteral("%1: %2").arg(i).arg(list[i].nem));
    slct_->blockSignals(false);
    if (n > 0 && CurPage >= 1) {
        const int page = CurPage <= n ? CurPage : n;
        slct_->setCurrentIndex(page - 1);
        choosePage(page);
    } else {
        slct_->setCurrentIndex(-1);
        edtPly_->hide();
    }
    Uppreview();
}

void EditPly::choosePage(int page) {
    PlyPageList& list = PlyPages();
    if (page < 1 || page > PageCount(list)) return;
    CurPage = page;
    Loading = true;
    const PlyPage& g = list[0];
    allPicBig_[0]->setChecked(g.strch == 1);
    allPicBig_[1]->setChecked(g.strch == 2);
    hid_[0]->setChecked(g.hid == 1);
    // Copies: the boxes' change handlers store into the page as they fill.
    const PlyPage pg = list[page];
    hid_[1]->setChecked(pg.hid == 1);
    hidShabat_->setChecked(pg.hidShabat == 1);
    edtPly_->show();
    titl_->setText(pg.nem);
    if (pg.bkCol == 0)
        setFace(back_, toVb(palette().color(QPalette::Button)));
    else
        setFace(back_, pg.bkCol);
    pixs_->setText(QString::number(pg.htxt));
    tims_->setText(QString::number(pg.Sply));
    lns_->setText(QString::number(pg.lineCount()));
    showLines();
    picBig_[0]->setChecked(pg.strch == 1);
    picBig_[1]->setChecked(pg.strch == 2);
    xPicFix_->setText(QString::number(pg.xpic));
    yPicFix_->setText(QString::number(pg.ypic));
    applyLineCount(PlyPages()[page].lineCount());
    if (slct_->currentIndex() != page - 1) {
        slct_->blockSignals(true);
        slct_->setCurrentIndex(page - 1);
        slct_->blockSignals(false);
    }
    Loading = false;
    Uppreview();
}

void EditPly::showLines() {
    if (CurPage < 1) return;
    const PlyPage page = PlyPages()[CurPage];
    for (int i = 1; i <= kMaxLines; ++i) {
        const PlyLine& l = page.lins[i];
        lins_[i]->setEditText(l.txt);
        if (l.col == 0)
            setFace(col_[i], toVb(palette().color(QPalette::ButtonText)));
        else
            setFace(col_[i], l.col);
        col_[i]->setProperty("faceColour", qlonglong(l.col));
        fnt_[i]->setText(QString::number(l.fntsiz == 0 ? 22 : l.fntsiz));
    }
}

void EditPly::applyLineCount(int n) {
    for (int i = 1; i <= kMaxLines; ++i) {
        const bool shown = i <= n;
        tlins_[i]->setVisible(shown);
        lins_[i]->setVisible(shown);
        col_[i]->setVisible(shown);
        fnt_[i]->setVisible(shown);
    }
}

void EditPly::numberBoxChanged(QLineEdit* box, QScrollBar* bar, int bound) {
    const int v = numberOf(box->text());
    if (v > bound) {
        box->setText(QString::number(bound));
        return;
    }
    if (v < 0) {
        box->setText(QStringLiteral("0"));
        return;
    }
    if (box == tims_) noView_->setVisible(v < 1);
    if (box == lns_) applyLineCount(v);
    bar->blockSignals(true);
    bar->setValue(-v);
    bar->blockSignals(false);
    if (CurPage < 1 || CurPage > PageCount(PlyPages())) return;
    PlyPage& page = PlyPages()[CurPage];
    if (box == pixs_) page.htxt = v;
    if (box == tims_) page.Sply = v;
    if (box == lns_) page.setLineCount(v);
    Uppreview();
}

void EditPly::hideClick() {
    PlyPages()[0].hid = hid_[0]->isChecked() ? 1 : 0;
    if (CurPage >= 1) PlyPages()[CurPage].hid = hid_[1]->isChecked() ? 1 : 0;
    Uppreview();
}

void EditPly::fitClick(bool all, int index) {
    QCheckBox** pair = all ? allPicBig_ : picBig_;
    if (pair[0]->isChecked() && pair[1]->isChecked()) pair[1 - index]->setChecked(false);
    const std::uint8_t fit =
        std::uint8_t((pair[0]->isChecked() ? 1 : 0) + (pair[1]->isChecked() ? 2 : 0));
    if (all)
        PlyPages()[0].strch = fit;
    else if (CurPage >= 1)
        PlyPages()[CurPage].strch = fit;
    Uppreview();
}

void EditPly::pictureClick(int which) {
    if (which > 0 && CurPage < 1) return;
    static const char* const titles[] = {"בחר תמונת רקע לכלל המצגות", "בחר תמונת רקע למצגת",
                                         "בחר תמונה בגודל קבוע למצגת"};
    const QString chosen = choosePicture(QString::fromUtf8(titles[which]), this);
    const QString bare = TakePicture(chosen, this);
    if (bare.isEmpty()) return;
    PlyPageList& list = PlyPages();
    if (which == 0) list[0].pic = bare;
    if (which == 1) list[CurPage].bkPic = bare;
    if (which == 2) list[CurPage].pic = bare;
    Uppreview();
}

void EditPly::Uppreview() {
    if (Loading || !preview_) return;
    preview_->Timp().setInterval(0);
    preview_->setShownPage(CurPage);
    DrawContext c;
    c.pages = &PlyPages();
    c.luh = luh_;
    c.now = DisplayNow();
    c.readPlace = ReadPlaceClock;
    c.pageTimer = nullptr;
    lopPly(CurPage, *preview_, false, c);
}

bool EditPly::TstViss() {
    const auto stored = std::make_unique<PlyPageList>();
    if (!LoadPages(PlyDB(), *stored)) return true;
    return PagesDiffer(PlyPages(), *stored);
}

bool EditPly::sevDB() {
    QString error;
    if (SavePages(PlyDB(), PlyPages(), &error)) return true;
    MsgBox(QStringLiteral("המצגות לא נשמרו: ") + error, vb::vbCritical + kMsgStyleDefault,
           QString(), this);
    return false;
}

void EditPly::set_lins() {
    QStringList stored;
    QSqlQuery q(PlyDB());
    if (q.exec(QStringLiteral("SELECT txt FROM TBlins GROUP BY txt"))) {
        while (q.next())
            stored << NoNull(q.value(0)).toString();
    }
    QStringList items;
    for (const QString& n : AutoItemNames())
        items << AutoMarker(n);
    for (const QString& s : stored)
        if (!s.isEmpty() && !items.contains(s)) items << s;
    const bool wasLoading = Loading;
    Loading = true;
    for (int i = 1; i <= kMaxLines; ++i) {
        QComboBox* c = lins_[i];
        const QString text = c->currentText();
        c->blockSignals(true);
        c->clear();
        c->addItems(items);
        c->setEditText(text);
        c->blockSignals(false);
    }
    Loading = wasLoading;
}

void EditPly::rowText(int i, const QString& text) {
    if (CurPage < 1 || CurPage > PageCount(PlyPages())) return;
    PlyPages()[CurPage].lins[i].txt = text.left(kMaxTextLength);
    Uppreview();
}

void EditPly::rowDoubleClick(int i) {
    QString next;
    if (lins_[i]->currentText().isEmpty()) next = i > 1 ? lins_[i - 1]->currentText() : QString();
    lins_[i]->setEditText(next);
}

void EditPly::rowColour(int i) {
    if (CurPage < 1) return;
    const std::optional<long> c = chooseColour(faceOf(col_[i]), this);
    if (!c) return;
    lastColour_ = *c;
    setFace(col_[i], *c);
    PlyPages()[CurPage].lins[i].col = std::int32_t(*c);
    Uppreview();
}

void EditPly::rowFont(int i) {
    if (CurPage < 1) return;
    PlyLine& l = PlyPages()[CurPage].lins[i];
    QFont initial(l.fntnem.isEmpty() ? QStringLiteral("David") : l.fntnem);
    if (l.fntsiz > 0) initial.setPointSize(l.fntsiz);
    initial.setBold(l.fntbld);
    const std::optional<QFont> f = chooseFont(initial, this);
    if (!f) return;
    PlyLine& line = PlyPages()[CurPage].lins[i];
    line.fntbld = f->bold();
    line.fntnem = f->family();
    line.fntsiz = int(std::nearbyint(f->pointSizeF()));
    fnt_[i]->setText(QString::number(line.fntsiz));
    Uppreview();
}

void EditPly::save() {
    const int remembered = slct_->currentIndex() + 1;
    if (!sevDB()) return;
    CurPage = remembered;
    loadEditor();
}

void EditPly::cancel() {
    const int remembered = slct_->currentIndex() + 1;
    CurPage = remembered;
    set_lins();
    LoadPages(PlyDB(), PlyPages());
    if (CurPage > PageCount(PlyPages())) CurPage = 0;
    set_slct();
}

void EditPly::done(int r) {
    if (!closing_) {
        closing_ = true;
        if (TstViss()) {
            const int answer = MsgBox(QStringLiteral("האם ברצונך לשמור שינויים!!!"),
                                      vb::vbYesNo + vb::vbCritical, QString(), this);
            if (answer == vb::vbYes) sevDB();
        }
    }
    QDialog::done(r);
}

bool EditPly::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (int i = 1; i <= kMaxLines; ++i) {
            if (o == tlins_[i]) {
                rowDoubleClick(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace tovel::display
