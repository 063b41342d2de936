#include "members/frmfriendquestion.h"

#include "common/dbmain.h"
#include "db/stationwait.h"
#include "members/listkit.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/mdichild.h"
#include "platform/msgbox.h"
#include "platform/picturebutton.h"
#include "platform/twips.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include "platform/shadowtitle.h"
#include "platform/vbcolor.h"

#include <QApplication>
#include <QCheckBox>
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
#include <QStyle>
#include <algorithm>

namespace tovel::members {

namespace {

// The open window whose choices the member list report reads.
FrmfriendQuestion* installed = nullptr;

constexpr int kHeight = 4065;

const char* const kItems[12] = {"כולם",  "מספר חבר", "מעמד הלכתי", "משפחה",
                                "פרטי",  "שם אב",    "שם רעיה",    "סטטוס",
                                "כתובת", "עיר",      "טלפון בית",  "טלפון נייד"};

class HourGlass {
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h,
                    bool ticked) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setChecked(ticked);
    placeTwips(c, l, t, w, h);
    return c;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& title, int l, int t, int w,
                 int h) {
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(name);
    placeTwips(f, l, t, w, h);
    return f;
}

} // namespace

FrmfriendQuestion::FrmfriendQuestion(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmfriendQuestion"));
    setWindowTitle(QStringLiteral("שאילתת חברים"));
    build();
    // Load: right to left, then the column list.
    setLayoutDirection(Qt::RightToLeft);
    Setflds();
    FitCaptions(this);
    // The member list report reads the groups and the header line from here
    // while this window is open.
    installed = this;
    setMitpallChoiceSource([this] { return choice(); });
}

FrmfriendQuestion::~FrmfriendQuestion() {
    // A window closed after its successor opened leaves the successor's.
    if (installed != this) return;
    installed = nullptr;
    setMitpallChoiceSource({});
}

void FrmfriendQuestion::build() {
    setFixedSize(twipsToPixels(4860), twipsToPixels(kHeight));
    // Dark orange over a light orange highlight: the light orange alone is
    // lost on the grey.
    AddShadowTitle(this, {.names = {QStringLiteral("Label1(0)"), QStringLiteral("Label1(1)")},
                          .text = QStringLiteral("שאילתת חברים"),
                          .font = makeFont("David", 21.75, true),
                          .colours = {vbColor(0xC0E0FF), vbColor(0x00519F)},
                          .left = {315, 285},
                          .top = {0, 30},
                          .width = 2715,
                          .height = 555});
    AddTitleRule(this, {QStringLiteral("Line1"), QStringLiteral("Line2")}, {450, 465}, 4875);
    headLine_ = new QLineEdit(this);
    headLine_->setObjectName(QStringLiteral("שורת_כותרת_בדוח"));
    headLine_->setMaxLength(50);
    headLine_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    placeTwips(headLine_, 225, 630, 3405, 285);
    CaptionLabel(this, QStringLiteral("Label2"), QStringLiteral("שורת כותרת בדוח :"), 3630, 675,
                 1140, 210)
        ->setFont(makeFont("MS Serif", 8.25, false));

    QGroupBox* status = frame(this, QStringLiteral("Frame2"), QString(), 240, 945, 1380, 2055);
    struct Box {
        const char* name;
        const char* text;
        int top;
        bool ticked;
    };
    const Box statuses[] = {
        {"חבר", "חבר", 180, true},           {"בן_חבר", "בן חבר", 495, true},
        {"חבר_זמני", "חבר זמני", 810, true}, {"נפטר", "נפטר", 1125, false},
        {"אחר", "אחר", 1440, true},          {"gil_13", "בר מצווה", 1755, false}};
    for (const Box& b : statuses)
        checkBox(status, b.name, b.text, 195, b.top, 1050, 255, b.ticked);

    // The three frames of the middle column lie one under the other. Their
    // rows are each a pixel higher than the mark, so that the marks of one
    // column stand apart.
    QGroupBox* types = frame(this, QStringLiteral("Frame4"), QString(), 1710, 960, 1305, 840);
    const char* typeNames[3] = {"כהן", "לוי", "ישראל"};
    for (int i = 0; i < 3; ++i) {
        types_[i] = checkBox(types, "", typeNames[i], 150, 120 + 225 * i, 1005, 225, true);
        types_[i]->setObjectName(QStringLiteral("סוג(%1)").arg(i));
    }

    QGroupBox* sexes = frame(this, QStringLiteral("Frame1"), QString(), 1710, 1845, 1305, 525);
    checkBox(sexes, "זכר", "זכר", 150, 90, 1005, 225, true);
    checkBox(sexes, "נקבה", "נקבה", 150, 315, 1005, 225, false);

    QGroupBox* output = frame(this, QStringLiteral("Frame3"), QString(), 1710, 2370, 1305, 630);
    const char* outputs[2] = {"רשימה", "מדבקות"};
    for (int j = 0; j < 2; ++j) {
        output_[j] = new QRadioButton(QString::fromUtf8(outputs[j]), output);
        output_[j]->setObjectName(QStringLiteral("דוח(%1)").arg(j));
        placeTwips(output_[j], 90, 120 + 225 * j, 1140, 225);
        connect(output_[j], &QRadioButton::clicked, this, [this, j] { דוח_Click(j); });
    }
    output_[0]->setChecked(true);
    // The label sheets need their report.
    output_[1]->setEnabled(reports::FindReport(QStringLiteral("דוח_מדבקות")) != nullptr);

    columns_ = frame(this, QStringLiteral("נתוני_דוח"), QStringLiteral("נתוני דוח"), 3090, 990,
                     1680, 3045);
    flds_ = new QListWidget(columns_);
    flds_->setObjectName(QStringLiteral("flds"));
    placeTwips(flds_, 60, 225, 1560, 2760);
    connect(flds_, &QListWidget::itemChanged, this, &FrmfriendQuestion::flds_ItemCheck);

    // Each frame holds its rows clear of its lines, each row at least as high
    // as its mark. The middle column's frames stay one under the other, and the
    // status frame ends where that column ends. The column list starts
    // below its frame's title line and keeps its designed bottom.
    const int typesBottom = KeepInsideFrameLines(types);
    sexes->move(sexes->x(), typesBottom + 1);
    const int sexesBottom = KeepInsideFrameLines(sexes);
    output->move(output->x(), sexesBottom + 1);
    const int columnBottom = KeepInsideFrameLines(output);
    KeepInsideFrameLines(status);
    status->resize(status->width(), std::max(status->height(), columnBottom + 1 - status->y()));
    const QRect listRoom = FrameClearArea(columns_);
    const int listBottom = std::min(flds_->geometry().bottom(), listRoom.bottom());
    flds_->setGeometry(flds_->x(), listRoom.top(), flds_->width(), listBottom + 1 - listRoom.top());

    struct Button {
        const char* name;
        const char* text;
        int left;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {{"בטל", "חזור", 240, QStyle::SP_ArrowBack},
                              {"הצג_דוח", "לפי בחירה", 1170, QStyle::SP_FileDialogContentsView},
                              {"כולם", "כולם", 2100, QStyle::SP_DialogYesButton}};
    for (const Button& b : buttons) {
        // The picture above its caption, as the window's tall buttons show it.
        auto* w = new PictureButton(style()->standardIcon(b.icon), QString::fromUtf8(b.text), this);
        w->setObjectName(QString::fromUtf8(b.name));
        placeTwips(w, b.left, 3135, 930, 900);
    }
    connect(findChild<QPushButton*>(QStringLiteral("בטל")), &QPushButton::clicked, this,
            &FrmfriendQuestion::unload);
    connect(findChild<QPushButton*>(QStringLiteral("הצג_דוח")), &QPushButton::clicked, this,
            &FrmfriendQuestion::הצג_דוח_Click);
    connect(findChild<QPushButton*>(QStringLiteral("כולם")), &QPushButton::clicked, this,
            &FrmfriendQuestion::כולם_Click);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &FrmfriendQuestion::unload);

    KeepSexStatusTicked(this);
}

MitpallChoice FrmfriendQuestion::choice() const {
    MitpallChoice c;
    for (int i = 0; i < 3; ++i)
        c.types[i] = types_[i]->isChecked();
    c.headLine = headLine_->text();
    return c;
}

void FrmfriendQuestion::Setflds() {
    // The columns as stored, read until they are read or the user gives up;
    // given up, the list takes no click, so that no click stores the
    // columns shown in place of those stored.
    QString read;
    const bool stored = ReadUntilShown(DbMain(), 0, this, QStringLiteral("טובלון"), [&read] {
        read = StoredFlags();
        return QString();
    });
    settingMarks_ = true;
    flds_->clear();
    for (const char* text : kItems) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text), flds_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (int i = 1; i < flds_->count(); ++i)
        flds_->item(i)->setCheckState(read[i - 1] == '1' ? Qt::Checked : Qt::Unchecked);
    // Family and first name are always printed.
    flds_->item(3)->setCheckState(Qt::Checked);
    flds_->item(4)->setCheckState(Qt::Checked);
    if (stored) storeFlags();
    flds_->item(0)->setCheckState(read.left(11) == QString(11, '1') ? Qt::Checked : Qt::Unchecked);
    flds_->setCurrentRow(0);
    flds_->setEnabled(stored);
    settingMarks_ = false;
}

void FrmfriendQuestion::storeFlags() {
    QString flags = StoredFlags();
    for (int i = 1; i <= 11; ++i)
        flags[i - 1] = flds_->item(i)->checkState() == Qt::Checked ? '1' : '0';
    QString error;
    if (!StoreFlags(flags, &error))
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, QStringLiteral("טובלון"), this);
}

void FrmfriendQuestion::flds_ItemCheck(QListWidgetItem* item) {
    // Only the user's clicks: the marks set below do not come back here.
    if (settingMarks_) return;
    settingMarks_ = true;
    const int k = flds_->row(item);
    if (k == 0)
        for (int i = 1; i <= 11; ++i)
            flds_->item(i)->setCheckState(item->checkState());
    flds_->item(3)->setCheckState(Qt::Checked);
    flds_->item(4)->setCheckState(Qt::Checked);
    storeFlags();
    flds_->item(0)->setCheckState(StoredFlags().left(11) == QString(11, '1') ? Qt::Checked
                                                                             : Qt::Unchecked);
    settingMarks_ = false;
}

void FrmfriendQuestion::דוח_Click(int j) {
    setFixedWidth(twipsToPixels(j == 0 ? 4860 : 3375));
    columns_->setVisible(j == 0);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->adjustSize();
}

void FrmfriendQuestion::הצג_דוח_Click() {
    QueryChoice c;
    static_cast<SexStatusChoice&>(c) = ReadSexStatus(this);
    c.barMitzvah = findChild<QCheckBox*>(QStringLiteral("gil_13"))->isChecked();
    int rows = 0;
    bool noMember = false;
    // The members the report lists, read until they are read or the user
    // gives up: a read the file held past the wait is said in the program's
    // words, with Retry.
    const bool read = ReadUntilShown(DbMain(), 0, this, QStringLiteral("טובלון"), [&] {
        HourGlass wait;
        QString error;
        rows = 0;
        if (c.barMitzvah) {
            const int members = RefreshBarMitzvah(DbMain(), &error);
            noMember = members == 0;
            if (members <= 0) return error;
        }
        rows = FillQueryTable(DbMain(), QueryCondition(c), &error);
        return rows < 0 ? error : QString();
    });
    if (!read || noMember) return; // no member at all: nothing to say
    if (rows == 0) {
        MsgBox(QStringLiteral("אין רשומות!!!"), kMsgStyleDefault, QStringLiteral("טובלון"), this);
        return;
    }
    const bool list = output_[0]->isChecked();
    {
        reports::report rep(window());
        rep.תיאור_דוח->setText(list ? QStringLiteral("רשימת מתפללים")
                                    : QStringLiteral("מדבקות לדיוור ולכיסאות של חברים"));
        rep.שם_דוח->setText(list ? QStringLiteral("Re_mitpall") : QStringLiteral("דוח_מדבקות"));
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText(QStringLiteral("1"));
        rep.עד_->setText(rep.מספר_הדפים->text());
        rep.exec();
    }
    unload();
}

void FrmfriendQuestion::כולם_Click() {
    TickAllSexStatus(this);
    הצג_דוח_Click();
}

void FrmfriendQuestion::unload() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

FrmfriendQuestion* ShowFrmfriendQuestion(QMdiArea* area) {
    return ShowSingleMdiChild<FrmfriendQuestion>(area);
}

} // namespace tovel::members
