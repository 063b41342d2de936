#include "members/frmfrienddisplay.h"

#include "db/stationwait.h"

#include "common/combofind.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "db/stationwait.h"
#include "db/storedrows.h"
#include "db/wholemodel.h"
#include "members/listkit.h"
#include "members/memberdelete.h"
#include "members/memberlists.h"
#include "members/members.h"
#include "members/memberstore.h"
#include "platform/fittext.h"
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include "platform/mdichild.h"

#include "platform/gridkeys.h"
#include "platform/shadowtitle.h"
#include "platform/vbcolor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace tovel::members {

// The browser query's rows with the captions and alignment of the language.
class BrowserModel : public WholeQueryModel {
public:
    using WholeQueryModel::WholeQueryModel;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignAbsolute;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment | Qt::AlignVCenter);
        return WholeQueryModel::data(index, role);
    }
};

namespace {

struct Caption {
    const char* hebrew;
    const char* english;
};
constexpr Caption kCaptions[4] = {
    {"טלפון נייד", "Cellular"}, {"טלפון בית", "Phone"}, {"שם", "Name"}, {"מספר חבר", "ID"}};
constexpr int kWidths[4] = {1500, 1500, 1800, 1000};

struct Box {
    const char* name;
    const char* text;
    int left, top, width;
    bool ticked;
    const char* tag;
};
// The rows stand 240 twips apart, each as high: below the line under the
// frame's title the three fit the frame's designed height.
constexpr Box kBoxes[] = {
    // The sex column takes a little of the status column's spare room, so
    // that "Female" stands whole beside its box.
    {"זכר", "זכר", 1905, 255, 855, true, "Male*1*1*0*0"},
    {"נקבה", "נקבה", 1905, 495, 855, true, "Female*1*1*0*0"},
    {"חבר", "חבר", 960, 255, 930, true, "Member*1*1*0*0"},
    {"בן_חבר", "בן חבר", 960, 495, 930, true, "Son*1*1*0*0"},
    // The last row has no third column: its box takes that room too.
    {"חבר_זמני", "חבר זמני", 120, 735, 1815, true, "Temporary*1*1*0*0"},
    {"נפטר", "נפטר", 135, 255, 810, false, "Died*1*1*0*0"},
    {"אחר", "אחר", 120, 495, 810, true, "Other*1*1*0*0"},
};

QLabel* label(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h,
              const QString& tagText) {
    QLabel* lb = CaptionLabel(parent, name, text, l, t, w, h);
    setTag(lb, tagText);
    return lb;
}

} // namespace

FrmFriendDisplay::FrmFriendDisplay(QMdiArea* area, QWidget* parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("FrmFriendDisplay"));
    setWindowTitle(QStringLiteral("הצגת חברים"));
    setTag(this, QStringLiteral("-*1*1*0*0"));
    build();
    FitCaptionsWithLanguage(this);
    Form_Load();
    // Members added, changed or deleted elsewhere show when the user comes
    // back to the browser, and a save in another window of this station's
    // shows at once while the browser stands beside it; the browser stays
    // on the member it stood on, and a name being typed to find stays.
    ShowStoredRowsOnActivation(
        this, DbMain(),
        [this] {
            const QModelIndex cur = grid_->currentIndex();
            const long long id = cur.isValid() ? currentId() : 0;
            const QString typed = members_->currentText();
            סנן_חברים();
            filling_ = true;
            members_->setEditText(typed);
            filling_ = false;
            const int r = id == 0 ? -1 : FindRow(model_, 3, [&](const QVariant& v) {
                return v.toLongLong() == id;
            });
            if (r >= 0) grid_->setCurrentIndex(model_->index(r, cur.column()));
        },
        AlsoReadAgain::AfterSavesHere);
}

FrmFriendDisplay::~FrmFriendDisplay() = default;

void FrmFriendDisplay::build() {
    setFixedSize(twipsToPixels(6855), twipsToPixels(5475));
    setLayoutDirection(Qt::RightToLeft);

    lang_ = new QPushButton(QStringLiteral("E"), this);
    lang_->setObjectName(QStringLiteral("שפה"));
    lang_->setCheckable(true);
    lang_->setFont(makeFont("David", 12, true));
    setTextColor(lang_, 0xC000C0);
    lang_->setToolTip(QStringLiteral("שפה"));
    setTag(lang_, QStringLiteral("ע*1*0*0*0"));
    placeTwips(lang_, 6555, 15, 300, 300);
    connect(lang_, &QPushButton::clicked, this, [this] { שפה_Click(); });

    auto* frame = new QGroupBox(QStringLiteral("סינון"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    setTag(frame, QStringLiteral("Flter*1*1*1*1"));
    // Clear of the language button also when it mirrors in English.
    placeTwips(frame, 210, 0, 2790, 1095);
    for (const Box& b : kBoxes) {
        auto* c = new QCheckBox(QString::fromUtf8(b.text), frame);
        c->setObjectName(QString::fromUtf8(b.name));
        c->setChecked(b.ticked);
        setTag(c, QString::fromUtf8(b.tag));
        placeTwips(c, b.left, b.top, b.width, 240);
    }
    // The rows below the title's line, the boxes inside the side lines in
    // either language; the frame would grow down for a last row below its
    // bottom line.
    KeepInsideFrameLines(frame);
    KeepSexStatusTicked(this, [this] { סנן_חברים(); });

    count_ = label(this, QStringLiteral("מספר_המתפללים"), QString(), 3045, 90, 2025, 195,
                   QStringLiteral("-*0*1*1*1"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setWordWrap(true);

    for (QLabel* t :
         AddShadowTitle(this, {.names = {QStringLiteral("Label1(2)"), QStringLiteral("Label1(0)")},
                              .text = QStringLiteral("אלפון"),
                              .font = makeFont("David", 26.25, true),
                              .colours = {vbColor(0xFFFFFF), vbColor(0x400000)},
                              .left = {5070, 5100},
                              .top = {75, 45},
                              .width = 1260,
                              .height = 525,
                              .alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter}))
        setTag(t, QStringLiteral("Index*1*1*1*1"));
    // Inside the window's edge, so that its English mirror is inside too.
    // Narrower than designed, so that in English, mirrored, it keeps clear
    // of the window's left edge.
    label(this, QStringLiteral("Label6"), QStringLiteral("חפש חבר:"), 6000, 780, 700, 225,
          QStringLiteral("Find*1*1*1*1"));

    members_ = AddMemberBox(this);
    setTag(members_, QStringLiteral("-*0*1*1*1"));
    placeTwips(members_, 3000, 690, 3000, 405);
    connect(members_, &QComboBox::editTextChanged, this, &FrmFriendDisplay::memberTyped);
    connect(members_, &QComboBox::currentIndexChanged, this, [this] { memberChosen(); });
    connect(members_->lineEdit(), &QLineEdit::returnPressed, this, [this] { memberChosen(); });

    for (QFrame* line : AddTitleRule(this, {QStringLiteral("Line1(0)"), QStringLiteral("Line1(1)")},
                                     {1155, 1140}, 6855))
        setTag(line, QStringLiteral("-*1*1*0*0"));

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Reshet"));
    setTag(grid_, QStringLiteral("-*0*1*1*1"));
    grid_->setLayoutDirection(Qt::LeftToRight);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UseGridKeys(grid_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setMinimumHeight(twipsToPixels(450));
    SetBoxColours(grid_, 0xC0C0C0);
    placeTwips(grid_, 105, 1230, 6615, 3135);
    model_ = new BrowserModel(this);
    grid_->setModel(model_);
    connect(grid_, &QTableView::doubleClicked, this, [this] { open_Click(); });

    struct Button {
        const char* name;
        const char* text;
        int left, top, width, height;
        const char* tag;
    };
    const Button buttons[] = {
        {"סיום", "חזור", 135, 4440, 885, 915, "Exit*1*1*0*0"},
        {"מחק", "מחק", 1035, 4440, 885, 915, "Delete*1*1*0*0"},
        {"עדכון_פרטים_אישיים", "עדכון פרטים אישיים", 2775, 4605, 3930, 675,
         "Update member details*1*1*0*0"},
    };
    for (const Button& b : buttons) {
        auto* w = new QPushButton(QString::fromUtf8(b.text), this);
        w->setObjectName(QString::fromUtf8(b.name));
        setTag(w, QString::fromUtf8(b.tag));
        placeTwips(w, b.left, b.top, b.width, b.height);
    }
    findChild<QPushButton*>(QStringLiteral("עדכון_פרטים_אישיים"))
        ->setFont(makeFont("David", 15.75, true));
    connect(findChild<QPushButton*>(QStringLiteral("סיום")), &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(findChild<QPushButton*>(QStringLiteral("מחק")), &QPushButton::clicked, this,
            [this] { מחק_Click(); });
    connect(findChild<QPushButton*>(QStringLiteral("עדכון_פרטים_אישיים")), &QPushButton::clicked,
            this, [this] { open_Click(); });
    // In English the filter frame mirrors to the right and reaches under the
    // language button: the button stays on top, so that it can be pressed.
    lang_->raise();
}

void FrmFriendDisplay::Form_Load() {
    readShown([this] {
        // 1.-3. Language, with the switch quiet.
        busy_ = true;
        lang_->setChecked(GetLang(-1) == 1);
        if (!LangTbl(objectName()).isEmpty()) ApplyLang(this, nullptr, 0);
        MakeLangTbl(this);
        ApplyLang(this);
        keepCaption();
        busy_ = false;
        // 6.-8. (the centring in the main window is the opener's).
        const QString error = filterRows();
        UpDataListID();
        return error;
    });
}

void FrmFriendDisplay::keepCaption() {
    // "-" marks a control without English text: the caption stays Hebrew.
    if (windowTitle() == QLatin1String("-")) setWindowTitle(QStringLiteral("הצגת חברים"));
}

void FrmFriendDisplay::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    columnLayout();
}

void FrmFriendDisplay::סנן_חברים() {
    if (busy_) return;
    readShown([this] { return filterRows(); });
}

void FrmFriendDisplay::readShown(const std::function<QString()>& reads) {
    // A list the file held past the wait kept from being read is said, and
    // read again when the user asks; given up, the count line says that the
    // list was not read, never that the congregation is empty.
    const int language = lang_->isChecked() ? 1 : 0;
    if (!ReadUntilShown(DbMain(), language, this, QStringLiteral("טובלון"), reads))
        count_->setText(UnreadListText(language));
}

QString FrmFriendDisplay::filterRows() {
    const QString sql = BrowserQuery({ReadSexStatus(this)});
    QString error;
    model_->run(DbMain(), sql, {}, &error);
    UpDataListID();
    columnLayout();
    const long long total = CountRows(DbMain(), QStringLiteral("SELECT 1 FROM TBmitpall"));
    count_->setText(CountLineText(model_->rowCount(), total, QStringLiteral("מתפללים")));
    return error;
}

void FrmFriendDisplay::columnLayout() {
    const bool hebrew = GetLang(-1) == 0;
    for (int i = 0; i < 4; ++i) {
        model_->setHeaderData(
            i, Qt::Horizontal,
            QString::fromUtf8(hebrew ? kCaptions[i].hebrew : kCaptions[i].english));
        grid_->setColumnWidth(i, twipsToPixels(kWidths[i]));
    }
    // The member's identity and names, read for the delete.
    for (int i = 4; i < model_->columnCount(); ++i)
        grid_->setColumnHidden(i, true);
    model_->alignment =
        hebrew ? (Qt::AlignRight | Qt::AlignAbsolute) : (Qt::AlignLeft | Qt::AlignAbsolute);
    grid_->horizontalHeader()->setDefaultAlignment(model_->alignment | Qt::AlignVCenter);
    // The columns stand in their order from left to right in both languages.
    grid_->setLayoutDirection(Qt::LeftToRight);
    const QModelIndex cur = grid_->currentIndex();
    if (cur.isValid()) grid_->setCurrentIndex(model_->index(cur.row(), 2));
    grid_->viewport()->update();
}

void FrmFriendDisplay::UpDataListID() {
    filling_ = true;
    members_->clear();
    for (const ListEntry& e : MemberEntries())
        members_->addItem(e.text, e.id);
    members_->setCurrentIndex(-1);
    filling_ = false;
}

long long FrmFriendDisplay::currentId() const {
    QModelIndex cur = grid_->currentIndex();
    if (!cur.isValid()) {
        if (model_->rowCount() == 0) return 0;
        cur = model_->index(0, 3);
    }
    return model_->index(cur.row(), 3).data().toLongLong();
}

void FrmFriendDisplay::memberTyped(const QString& text) {
    if (filling_ || text.isEmpty()) return;
    const int r =
        FindRow(model_, 2, [&](const QVariant& v) { return v.toString().startsWith(text); });
    if (r >= 0) GoToCell(grid_, r, 2);
}

void FrmFriendDisplay::memberChosen() {
    if (filling_) return;
    const int i = members_->currentIndex();
    if (i < 0) return;
    const long long id = members_->itemData(i).toLongLong();
    // A member the filter hides is not found; the current row stays.
    const int r = FindRow(model_, 3, [&](const QVariant& v) { return v.toLongLong() == id; });
    if (r >= 0) GoToCell(grid_, r, 2);
}

void FrmFriendDisplay::open_Click() {
    const long long id = currentId();
    if (area_) ShowMemberDetails(area_, id);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void FrmFriendDisplay::מחק_Click() {
    const QModelIndex cur = grid_->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    if (row >= model_->rowCount()) return;
    // The member as the list shows him.
    const ShownRow shown = ListedMember(model_->record(row), QStringLiteral("מספר חבר"));
    if (AskAndDeleteMember(this, shown, QStringLiteral("זהירות !!!"))) Form_Load();
}

void FrmFriendDisplay::שפה_Click() {
    const int v = lang_->isChecked() ? 1 : 0;
    if (busy_) return;
    QString error;
    GetLang(v, &error);
    if (!error.isEmpty()) {
        MsgBox(error, vb::vbCritical + kMsgStyleDefault, QStringLiteral("טובלון"), this);
        lang_->setChecked(!lang_->isChecked());
        return;
    }
    busy_ = true;
    ApplyLang(this);
    keepCaption();
    // The main menu follows the language too.
    ApplyLangToOpen();
    lang_->setChecked(v == 1);
    busy_ = false;
    columnLayout();
}

FrmFriendDisplay* ShowFrmFriendDisplay(QMdiArea* area) {
    return ShowSingleMdiChild<FrmFriendDisplay>(area);
}

} // namespace tovel::members
