#include "members/frmticket.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/hebdate.h"
#include "common/vbvalue.h"
#include "db/chosenlist.h"
#include "db/settings.h"
#include "db/storedrows.h"
#include "members/listkit.h"
#include "members/markedmembers.h"
#include "members/memberlists.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/mdichild.h"
#include "platform/msgbox.h"
#include "platform/picturebutton.h"
#include "platform/twips.h"
#include "platform/vbcolor.h"
#include "reports/engine/report.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace tovel::members {

namespace {

const QString kAllEntry = QStringLiteral("סמן את כל הרשימה");
// The captions drawn in the design's small face.
const QString kCaptionLetters = QStringLiteral(
    "עם תמונה בלי תמונה חבר בן חבר חבר זמני נפטר אחר הסר סינון זכר נקבה חזור כרטיס ריק הצג כרטיס "
    "השלמת נתונים");

QGroupBox* frame(QWidget* parent, const QString& name, const QString& title, int l, int t, int w,
                 int h) {
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(name);
    if (!title.isEmpty()) {
        f->setFont(makeFont("David", 9.75, true));
        f->setStyleSheet(QStringLiteral("QGroupBox { color: #800000; }"));
    }
    placeTwips(f, l, t, w, h);
    return f;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text, const QFont& font, int l,
                    int t, int w, int h, bool ticked) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setFont(font);
    // Each child takes its own font and colour, not the frame's.
    c->setStyleSheet(QStringLiteral("color: black;"));
    c->setChecked(ticked);
    placeTwips(c, l, t, w, h);
    return c;
}

// The font of the captions of the boxes, options and buttons: the design's
// face at the smallest size, from the window's own text size up (never below
// the design's 8.25 points), at which it draws their letters as tall as the
// window's own text draws them, to half a pixel. The face that stands in for
// the design's draws Hebrew letters lower than the window's font at the same
// size: at the design's size they were too low to read at a glance in the
// frames' rows. When no size up to three points above the window's does so,
// the window's own size.
QFont captionFont(const QFont& own, const QString& letters) {
    const double start = std::max(8.25, own.pointSizeF() > 0 ? own.pointSizeF() : 9.0);
    const double wanted = LetterHeight(own, letters) - 0.5;
    QFont f = makeFont("MS Serif", start, false);
    for (double size = start; size <= start + 3; size += 0.25) {
        f.setPointSizeF(size);
        if (LetterHeight(f, letters) >= wanted) return f;
    }
    f.setPointSizeF(start);
    return f;
}

class FocusKeyboard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) SetKeyboard();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

FrmTicket::FrmTicket(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmTicket"));
    setWindowTitle(QStringLiteral("בחר כרטיס חבר"));
    build();
    UpDataList();
    setLayoutDirection(Qt::RightToLeft);
    // The stored design selects its option, whose handling writes it back;
    // a value without an option selects none.
    const QVariant stored = SettingValue(DbMain(), QStringLiteral("סוג_כרטיס_חבר"));
    const double n = stored.isNull() ? 0 : Val(VbText(stored));
    if (n == 0 || n == 1) design_[int(n)]->setChecked(true);
    FitCaptions(this);
}

QCheckBox* FrmTicket::box(const char* name) const {
    return findChild<QCheckBox*>(QString::fromUtf8(name));
}

void FrmTicket::build() {
    setFixedSize(twipsToPixels(3750), twipsToPixels(6345));
    const QFont captions = captionFont(font(), kCaptionLetters);
    // Title drawn twice with an offset: dark orange over a light orange
    // highlight, which reads on the grey where bright orange does not.
    const int titleLeft[2] = {585, 540}, titleTop[2] = {-30, 0};
    for (int i = 0; i < 2; ++i) {
        auto* t = new QLabel(QStringLiteral("בחר כרטיס חבר"), this);
        t->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        t->setFont(makeFont("David", 21.75, true));
        QPalette p = t->palette();
        p.setColor(QPalette::WindowText, i == 0 ? vbColor(0xC0E0FF) : vbColor(0x004F9E));
        t->setPalette(p);
        t->setAlignment(Qt::AlignCenter);
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(t, titleLeft[i], titleTop[i], 2715, 555);
    }
    const int lineTop[2] = {480, 465};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(i == 0 ? QFrame::Plain : QFrame::Sunken);
        placeTwips(line, 0, lineTop[i], 3750, 15);
    }

    // The card frame and its options are wider than designed, to hold
    // "בלי תמונה" at that size; the age frame under it is wider still.
    QGroupBox* kind = frame(this, QStringLiteral("Frame_סוג_כרטיס"), QStringLiteral("סוג כרטיס"),
                            150, 570, 1350, 600);
    const char* designs[2] = {"עם תמונה", "בלי תמונה"};
    for (int i = 0; i < 2; ++i) {
        design_[i] = new QRadioButton(QString::fromUtf8(designs[i]), kind);
        design_[i]->setObjectName(QStringLiteral("סוג_כרטיס(%1)").arg(i));
        design_[i]->setFont(captions);
        design_[i]->setStyleSheet(QStringLiteral("color: black;"));
        placeTwips(design_[i], 120, 150 + 195 * i, 1110, 195);
        connect(design_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) סוג_כרטיס_Click(i);
        });
    }

    QGroupBox* filter = frame(this, QStringLiteral("סינון_מתפללים"),
                              QStringLiteral("סינון מתפללים"), 1770, 570, 1830, 1230);
    struct Box {
        const char* name;
        const char* text;
        int top;
        bool ticked;
    };
    const Box statuses[5] = {{"חבר", "חבר", 180, true},
                             {"בן_חבר", "בן חבר", 375, false},
                             {"חבר_זמני", "חבר זמני", 570, true},
                             {"נפטר", "נפטר", 765, false},
                             {"אחר", "אחר", 960, true}};
    // The status boxes end before the link and the sex frame beside them.
    for (const Box& b : statuses)
        checkBox(filter, b.name, b.text, captions, 90, b.top, 900, 195, b.ticked);
    auto* all = new QPushButton(QStringLiteral("הסר סינון"), filter);
    all->setObjectName(QStringLiteral("כולם"));
    // Underlined as designed, at the size of the other captions.
    QFont link = captions;
    link.setUnderline(true);
    all->setFont(link);
    all->setFlat(true);
    all->setStyleSheet(QStringLiteral("color: black;"));
    placeTwips(all, 1020, 255, 735, 255);
    QGroupBox* sexes = frame(filter, QStringLiteral("Frame_מין"), QString(), 1020, 570, 735, 600);
    checkBox(sexes, "זכר", "זכר", captions, 60, 150, 645, 195, true);
    checkBox(sexes, "נקבה", "נקבה", captions, 60, 345, 645, 195, false);

    age_ =
        frame(this, QStringLiteral("גיל"), QStringLiteral("טווח גיל בן חבר"), 150, 1200, 1560, 600);
    age_->setEnabled(false);
    age_->setVisible(false);
    const struct {
        const char* name;
        const char* label;
        const char* value;
        int left;
    } ages[2] = {{"מגיל", "מ:", "0", 825}, {"עד_גיל", "עד:", "120", 75}};
    for (int i = 0; i < 2; ++i) {
        auto* e = new QLineEdit(QString::fromUtf8(ages[i].value), age_);
        e->setObjectName(QString::fromUtf8(ages[i].name));
        e->setAlignment(Qt::AlignCenter);
        e->setFont(captions);
        placeTwips(e, ages[i].left, 195, 405, 285);
        auto* l = new QLabel(QString::fromUtf8(ages[i].label), age_);
        l->setStyleSheet(QStringLiteral("color: black;"));
        placeTwips(l, ages[i].left + 420, 240, 300, 240);
        connect(e, &QLineEdit::textChanged, this, [this, e, i] { clampAge(e, ageBusy_[i]); });
    }

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("רשימת_חברים"));
    QPalette lp = list_->palette();
    lp.setColor(QPalette::Base, vbColor(0xE0E0E0));
    list_->setPalette(lp);
    placeTwips(list_, 150, 1845, 3465, 3435);

    // The frames hold their rows below their titles' lines; the age frame
    // stands under the card frame and the list under both, ending where
    // the design ends it.
    KeepInsideFrameLines(sexes);
    const int kindBottom = KeepInsideFrameLines(kind);
    const int filterBottom = KeepInsideFrameLines(filter);
    age_->move(age_->x(), std::max(age_->y(), kindBottom + 3));
    const int ageBottom = KeepInsideFrameLines(age_);
    const int listTop = std::max({list_->y(), filterBottom + 4, ageBottom + 4});
    list_->setGeometry(list_->x(), listTop, list_->width(),
                       list_->geometry().bottom() + 1 - listTop);
    connect(list_, &QListWidget::itemChanged, this, &FrmTicket::listItemChanged);
    list_->installEventFilter(new FocusKeyboard(this));

    struct Button {
        const char* name;
        const char* text;
        int left;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[4] = {{"בטל", "חזור", 150, QStyle::SP_ArrowBack},
                               {"אשר(1)", "כרטיס ריק", 1020, QStyle::SP_FileIcon},
                               {"אשר(0)", "הצג כרטיס", 1890, QStyle::SP_FileDialogContentsView},
                               {"אשר(2)", "השלמת נתונים", 2760, QStyle::SP_FileDialogDetailedView}};
    for (const Button& b : buttons) {
        auto* w = new PictureButton(style()->standardIcon(b.icon), QString::fromUtf8(b.text), this);
        w->setObjectName(QString::fromUtf8(b.name));
        w->setFont(captions);
        // Four pixels higher than designed, up to the list, so that the
        // caption's two lines ("השלמת נתונים") stand under the picture at
        // the captions' size.
        placeTwips(w, b.left, 5295, 870, 990);
    }
    connect(findChild<QPushButton*>(QStringLiteral("בטל")), &QPushButton::clicked, this,
            &FrmTicket::unload);
    for (int i = 0; i < 3; ++i)
        connect(findChild<QPushButton*>(QStringLiteral("אשר(%1)").arg(i)), &QPushButton::clicked,
                this, [this, i] { אשר_Click(i); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &FrmTicket::unload);
    connect(all, &QPushButton::clicked, this, &FrmTicket::כולם_Click);

    // The filter boxes react to every change, the user's and the code's.
    KeepSexStatusTicked(
        this, [this] { UpDataList(); }, TickChanges::All);
    // Back at the window, the list shows the members as stored now; the
    // ticked ones keep their ticks, and those deleted or replaced meanwhile
    // are said at the print.
    ShowStoredRowsOnActivation(this, DbMain(), [this] {
        const QVector<ChosenMember> ticked = TickedEntries(list_, 1) + goneTicked_;
        UpDataList();
        fillingList_ = true;
        goneTicked_ = TickAgain(list_, 1, ticked);
        fillingList_ = false;
    });
}

void FrmTicket::UpDataList() {
    const QString condition = QStringLiteral("ID = ID") + SexStatusCondition(ReadSexStatus(this));
    fillingList_ = true;
    list_->clear();
    goneTicked_.clear();
    auto* first = new QListWidgetItem(kAllEntry, list_);
    first->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    first->setCheckState(Qt::Unchecked);
    first->setData(Qt::UserRole, 0);
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    int rows = 0;
    if (q.exec(QStringLiteral("SELECT ID, family, privt, rowid FROM TBmitpall WHERE ") + condition +
               QStringLiteral(" ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW, ID"))) {
        while (q.next()) {
            auto* item = new QListWidgetItem(
                VbText(q.value(1)) + QLatin1Char(' ') + VbText(q.value(2)), list_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            SetChosenEntry(item, {q.value(0).toLongLong(), q.value(3).toLongLong(), item->text()});
            ++rows;
        }
    }
    fillingList_ = false;
    // A filter that matches nobody leaves the age frame as it was.
    if (rows > 0) age_->setVisible(box("בן_חבר")->isChecked());
}

void FrmTicket::כולם_Click() {
    TickAllSexStatus(this);
}

void FrmTicket::listItemChanged(QListWidgetItem* item) {
    if (fillingList_ || list_->row(item) != 0) return;
    fillingList_ = true;
    list_->hide();
    const Qt::CheckState state = item->checkState();
    for (int i = 1; i < list_->count(); ++i) {
        list_->setCurrentRow(i);
        list_->item(i)->setCheckState(state);
    }
    list_->show();
    list_->setCurrentRow(0);
    fillingList_ = false;
}

void FrmTicket::סוג_כרטיס_Click(int index) {
    if (!SetSetting(DbMain(), QStringLiteral("סוג_כרטיס_חבר"), index))
        MsgBox(QStringLiteral("לא ניתן לשמור את סוג הכרטיס"), vb::vbCritical + kMsgStyleDefault,
               QStringLiteral("טובלון"), this);
}

void FrmTicket::אשר_Click(int index) {
    QString error;
    const QVector<ChosenMember> chosen = TickedEntries(list_, 1) + goneTicked_;
    if (!SetChosenMembers(DbMain(), chosen, &error)) {
        MsgBox(QStringLiteral("הבחירה לא נשמרה:") + QLatin1Char('\n') + error,
               vb::vbCritical + kMsgStyleDefault, QStringLiteral("טובלון"), this);
        return;
    }
    // A member deleted or replaced since the list was read is never printed
    // as the member now under his number.
    if (const QVector<ChosenMember> gone = GoneFromMarks(DbMain()); !gone.isEmpty())
        MsgBox(GoneFromMarksText(gone, false), vb::vbExclamation + kMsgStyleDefault,
               QStringLiteral("טובלון"), this);
    const QString key = index == 2 ? QStringLiteral("דוח_פרטי_חבר") : QStringLiteral("כרטיסי_חבר");
    // The empty cards are printed when nobody was ticked: members ticked and
    // all gone meanwhile print no empty card in their place.
    if ((index != 1 || !chosen.isEmpty()) && CountMarked(DbMain()) == 0) {
        MsgBox(QStringLiteral("אין רשומות!!!"), kMsgStyleDefault, QStringLiteral("טובלון"), this);
        return;
    }
    {
        reports::report rep(window());
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(ThisShna());
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText(QStringLiteral("1"));
        rep.עד_->setText(rep.מספר_הדפים->text());
        rep.exec();
    }
    unload();
}

void FrmTicket::clampAge(QLineEdit* e, bool& busy) {
    if (busy) return;
    busy = true;
    const double v = Val(e->text());
    const int clamped = v < 0 ? 0 : v > 120 ? 120 : int(v);
    const QString text = QString::number(clamped);
    if (e->text() != text) e->setText(text);
    busy = false;
}

void FrmTicket::unload() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

FrmTicket* ShowFrmTicket(QMdiArea* area) {
    return ShowSingleMdiChild<FrmTicket>(area);
}

} // namespace tovel::members
