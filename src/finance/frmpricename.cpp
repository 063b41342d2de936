#include "finance/frmpricename.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "db/fieldlength.h"
#include "db/folderaccess.h"
#include "db/keys.h"
#include "db/shownrow.h"
#include "finance/amount.h"
#include "members/memberwindow.h"
#include "platform/apptitle.h"
#include "platform/dialogsetup.h"
#include "platform/fonts.h"
#include "platform/gridkeys.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/shadowtitle.h"
#include "platform/twips.h"
#include "platform/typedstate.h"
#include "platform/vbcolor.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace tovel::finance {

namespace {

constexpr int kWidth = 5070;
constexpr int kHeight = 6750;
constexpr int kIdWidth = 945;
constexpr int kNameWidth = 1710;
constexpr int kPriceWidth = 1710;
constexpr int kSelector = 240;
constexpr int kScrollBar = 270;
const char* const kTable = "TBtarifdemihaver";

// The grid's columns, in the list query's order.
enum Column { PriceColumn = 0, NameColumn = 1, IdColumn = 2 };

// A boxed label that reports a click.
class SortLabel : public QLabel {
public:
    SortLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setFrameShape(QFrame::Box);
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// A price reads left to right in either language, its minus before its
// digits ("-0.01 ₪", as the hub's grids show an amount), on the side its
// column aligns it to.
class PriceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment =
            QStyle::visualAlignment(option->direction, option->displayAlignment);
        option->direction = Qt::LeftToRight;
    }
};

// The number a text begins with (0 when none), as a key.
qint64 keyOf(const QString& text) {
    const double v = Val(text);
    if (!(v > 0) || v > 9.0e18) return 0;
    return static_cast<qint64>(v);
}

// The plain decimal text of a price ("1250.5").
QString plainNumber(double value) {
    return QString::number(value, 'g', 15);
}

// The price a stored text stands for: its leading number, 0 when none.
double storedPrice(const QVariant& v) {
    return Val(QString(v.toString()).remove(QLatin1Char(',')));
}

} // namespace

FrmPricename::FrmPricename(QWidget* parent) : QDialog(parent) {
    SetUpFixedDialog(this, QStringLiteral("FrmPricename"), QString(), kWidth, kHeight);
    build();
    // Each box takes its field's letters; a text past a box's length is
    // said, never cut unsaid.
    const QString table = QString::fromUtf8(kTable);
    KeepFieldLength(name_, table, QStringLiteral("שם"), [] { return false; });
    KeepFieldLength(price_, table, QStringLiteral("מחיר"), [] { return false; });
    SayWhenFullInAll(this, [] { return false; });
    // The close box and Escape ask about typing not yet saved; the number
    // box only chooses the tariff shown.
    LeaveCheck check;
    check.ignore = {id_->objectName()};
    check.save = [this] { שמור_תעריף_Click(); };
    KeepLeaveCheck(this, std::move(check));
}

FrmPricename::~FrmPricename() {
    DetachChildren(this);
}

void FrmPricename::build() {
    AddShadowTitle(this, {.names = {QStringLiteral("Label33"), QStringLiteral("Label34")},
                          .text = QStringLiteral("תעריפי דמי חבר"),
                          .font = makeFont(QStringLiteral("David"), 21.75, true),
                          .colours = {vbColor(0xC0C0C0), vbColor(0x656565)},
                          .left = {2100, 2130},
                          .top = {120, 150},
                          .width = 2800,
                          .height = 560});

    // The grid reads right to left: record selectors, price, name, number;
    // each box and its header stand above its column.
    const int gridRight = kWidth - 150;
    const int priceLeft = gridRight - kSelector - kPriceWidth;
    const int nameLeft = priceLeft - kNameWidth;
    const int idLeft = nameLeft - kIdWidth;
    const int gridLeft = idLeft - kScrollBar;

    struct Sort {
        const char* text;
        int left;
        int width;
    };
    const Sort sorts[] = {
        {"קוד           תעריף", idLeft, kIdWidth},
        {"שם                                      תעריף", nameLeft, kNameWidth},
        {"תעריף    ", priceLeft, kPriceWidth},
    };
    for (int i = 0; i < 3; ++i) {
        auto* l = new SortLabel(QString::fromUtf8(sorts[i].text), this,
                                [this, i] { מיון_תעריף_Click(i); });
        l->setObjectName(QStringLiteral("מיון_תעריף(%1)").arg(i));
        // The runs of blanks break the caption into two lines.
        l->setWordWrap(true);
        placeTwips(l, sorts[i].left, 720, sorts[i].width, 450);
    }

    auto box = [&](const char* name, int left, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        placeTwips(e, left, 1200, width, 315);
        e->installEventFilter(this);
        return e;
    };
    id_ = box("ID", idLeft, kIdWidth);
    id_->setText(QStringLiteral("ID"));
    name_ = box("שם_תעריף", nameLeft, kNameWidth);
    price_ = box("תעריף", priceLeft, kPriceWidth);
    connect(id_, &QLineEdit::textChanged, this, [this] { UpDataTarif(); });

    model_ = new QStandardItemModel(0, 3, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("רשת_תעריף"));
    grid_->setModel(model_);
    grid_->setItemDelegateForColumn(PriceColumn, new PriceDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UseGridKeys(grid_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setFixedWidth(twipsToPixels(kSelector));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    placeTwips(grid_, gridLeft, 1560, gridRight - gridLeft, 4200);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { gridRowChanged(); });

    // The data control's navigation bar under the grid.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("DBתעריף"));
    placeTwips(bar, gridLeft, 5820, gridRight - gridLeft, 330);
    struct Nav {
        const char* name;
        QStyle::StandardPixmap icon;
        int to; // -2 first, -1 previous, +1 next, +2 last
    };
    const Nav navs[] = {
        {"DBתעריף_ראשון", QStyle::SP_MediaSkipBackward, -2},
        {"DBתעריף_קודם", QStyle::SP_MediaSeekBackward, -1},
        {"DBתעריף_הבא", QStyle::SP_MediaSeekForward, 1},
        {"DBתעריף_אחרון", QStyle::SP_MediaSkipForward, 2},
    };
    const int navWidth = twipsToPixels(330);
    int x = 0;
    for (const Nav& n : navs) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromUtf8(n.name));
        b->setIcon(style()->standardIcon(n.icon));
        b->setGeometry(x, 0, navWidth, twipsToPixels(330));
        x += navWidth;
        connect(b, &QToolButton::clicked, this, [this, to = n.to] { moveGrid(to); });
        if (n.to == -1) {
            position_ = new QLabel(bar);
            position_->setObjectName(QStringLiteral("DBתעריף_מקום"));
            position_->setAlignment(Qt::AlignCenter);
            position_->setGeometry(2 * navWidth, 0,
                                   twipsToPixels(gridRight - gridLeft) - 4 * navWidth,
                                   twipsToPixels(330));
            x = twipsToPixels(gridRight - gridLeft) - 2 * navWidth;
        }
    }

    auto button = [&](const char* name, QStyle::StandardPixmap icon, const char* tip, int left,
                      void (FrmPricename::*slot)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(twipsToPixels(300), twipsToPixels(300)));
        b->setToolTip(QString::fromUtf8(tip));
        b->setAutoDefault(false);
        placeTwips(b, left, 120, 480, 480);
        if (slot) connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // The picture buttons along the top left.
    new_ = button("חדש_תעריף", QStyle::SP_FileIcon, "חדש", 120, &FrmPricename::חדש_תעריף_Click);
    save_ = button("שמור_תעריף", QStyle::SP_DialogSaveButton, "שמור", 600,
                   &FrmPricename::שמור_תעריף_Click);
    delete_ =
        button("מחק_תעריף", QStyle::SP_TrashIcon, "מחק", 1080, &FrmPricename::מחק_תעריף_Click);
    close_ = button("סיום", QStyle::SP_DialogCloseButton, "סיום", 1560, nullptr);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
}

int FrmPricename::ask(const QString& text, int buttons) {
    return MsgBox(text, kMsgStyleDefault + buttons, applicationTitle(), this);
}

qint64 FrmPricename::shownNumber() const {
    return keyOf(id_->text());
}

void FrmPricename::Form_Load() {
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QPoint c = main->geometry().topLeft();
        move(c.x() + (main->width() - width()) / 2, c.y() + (main->height() - height()) / 2);
    }
    מיון_תעריף_Click(0);
    setLayoutDirection(Qt::RightToLeft);
    חדש_תעריף_Click();
}

void FrmPricename::Form_Activate() {
    grid_->setColumnWidth(PriceColumn, twipsToPixels(kPriceWidth));
    grid_->setColumnWidth(NameColumn, twipsToPixels(kNameWidth));
    grid_->setColumnWidth(IdColumn, twipsToPixels(kIdWidth));
    const QModelIndex cur = grid_->currentIndex();
    if (cur.isValid() && cur.column() != IdColumn) {
        filling_ = true;
        grid_->setCurrentIndex(model_->index(cur.row(), IdColumn));
        filling_ = false;
    }
}

bool FrmPricename::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void FrmPricename::מיון_תעריף_Click(int index) {
    static const char* const keys[] = {"ID", "שם", "CAST(REPLACE(מחיר, ',', '') AS REAL), ID"};
    if (index < 0 || index > 2) return;
    QSqlQuery q(DbMain());
    const QString sql = QStringLiteral("SELECT מחיר, שם, ID FROM TBtarifdemihaver ORDER BY ") +
                        QString::fromUtf8(keys[index]) + QStringLiteral(";");
    filling_ = true;
    model_->removeRows(0, model_->rowCount());
    if (!q.exec(sql)) {
        filling_ = false;
        ask(q.lastError().text(), vb::vbOKOnly);
        return;
    }
    const qint64 shown = shownNumber();
    int keep = -1;
    while (q.next()) {
        auto* price = new QStandardItem(FormatAmount(storedPrice(q.value(0))));
        auto* name = new QStandardItem(q.value(1).toString());
        auto* id = new QStandardItem(q.value(2).toString());
        for (QStandardItem* it : {price, name, id})
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (q.value(2).toLongLong() == shown) keep = model_->rowCount();
        model_->appendRow({price, name, id});
    }
    // The grid stays on the tariff being edited, without showing another.
    if (keep >= 0)
        grid_->setCurrentIndex(model_->index(keep, IdColumn));
    else
        grid_->selectionModel()->clearCurrentIndex();
    position_->setText(QString::number(model_->rowCount()));
    filling_ = false;
    Form_Activate();
}

void FrmPricename::UpDataTarif() {
    loadedId_ = 0;
    price_->setText(FormatAmount(0));
    name_->clear();
    // One read: the window shows the tariff it keeps as loaded, against
    // which a save tells this user's changes from another station's.
    ShownRow row = NewShownRow(QString::fromUtf8(kTable), NewKey::FirstFreeFrom1);
    if (!LoadShownRow(DbMain(), &row, shownNumber(),
                      {QStringLiteral("שם"), QStringLiteral("מחיר")})) {
        MarkShown(this);
        return;
    }
    loadedId_ = shownNumber();
    const QVariant price = row.value(QStringLiteral("מחיר"));
    price_->setText(FormatAmount(storedPrice(price)));
    name_->setText(row.value(QStringLiteral("שם")).toString());
    row.shown = {{QStringLiteral("שם"), name_->text()},
                 {QStringLiteral("מחיר"), plainNumber(storedPrice(price))}};
    row_ = row;
    MarkShown(this);
}

bool FrmPricename::typedChange() const {
    QString name;
    double price = 0;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT שם, מחיר FROM TBtarifdemihaver WHERE ID = ?;"));
    q.addBindValue(shownNumber());
    if (q.exec() && q.next()) {
        name = q.value(0).toString();
        price = storedPrice(q.value(1));
    }
    const AmountRead typed = ReadAmount(price_->text());
    return name_->text() != name || !typed.ok() || typed.value != price;
}

bool FrmPricename::keepTypedChange() {
    if (!typedChange()) return true;
    const int answer = ask(QStringLiteral("השינוי שהוקלד בתעריף לא נשמר. לשמור אותו?"),
                           vb::vbYesNoCancel + vb::vbDefaultButton3 + kMsgButtonsOnly);
    if (answer == vb::vbNo) return true;
    if (answer == vb::vbYes) {
        שמור_תעריף_Click();
        // A save refused or not confirmed keeps the typed change on screen.
        return !typedChange();
    }
    return false;
}

void FrmPricename::showGridRow(qint64 id) {
    filling_ = true;
    grid_->selectionModel()->clearCurrentIndex();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->item(r, IdColumn)->text().toLongLong() == id)
            grid_->setCurrentIndex(model_->index(r, IdColumn));
    filling_ = false;
}

void FrmPricename::חדש_תעריף_Click() {
    if (!keepTypedChange()) return;
    QString error;
    const qint64 id = FreeID(QString::fromUtf8(kTable), DbMain(), -1, &error);
    if (id < 0) {
        ask(error, vb::vbOKOnly);
        return;
    }
    const QSignalBlocker block(id_);
    id_->setText(QString::number(id));
    UpDataTarif();
    if (isVisible()) name_->setFocus();
}

void FrmPricename::gridRowChanged() {
    if (filling_) return;
    const QModelIndex cur = grid_->currentIndex();
    if (!cur.isValid()) return;
    // Another row replaces the edit lines: what was typed there is kept or
    // dropped as the user answers, never replaced unasked.
    const qint64 shown = shownNumber();
    const qint64 target = model_->item(cur.row(), IdColumn)->text().toLongLong();
    if (target != shown && !keepTypedChange()) {
        showGridRow(shown);
        return;
    }
    // Found again by number: a save on the way sorts the grid anew.
    showGridRow(target);
    const QSignalBlocker block(id_);
    id_->setText(QString::number(target));
    UpDataTarif();
}

void FrmPricename::moveGrid(int to) {
    const int rows = model_->rowCount();
    if (rows == 0) return;
    const int cur = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
    int row = 0;
    switch (to) {
    case -2:
        row = 0;
        break;
    case -1:
        row = qMax(0, cur - 1);
        break;
    case 1:
        row = qMin(rows - 1, cur + 1);
        break;
    default:
        row = rows - 1;
        break;
    }
    grid_->setCurrentIndex(model_->index(row, IdColumn));
    if (row == cur) gridRowChanged();
}

void FrmPricename::שמור_תעריף_Click() {
    if (id_->text().isEmpty()) {
        ask(QStringLiteral("בחר record"), vb::vbOKOnly);
        id_->setFocus();
        return;
    }
    const QString name = name_->text();
    if (name.isEmpty()) {
        ask(QStringLiteral("הקלד שם תעריף"), vb::vbOKOnly);
        name_->setFocus();
        return;
    }
    const qint64 number = shownNumber();
    bool taken = false;
    {
        // Read before the box opens: no read holds the file while it waits.
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral(
            "SELECT 1 FROM TBtarifdemihaver WHERE שם = ? COLLATE NOCASE AND ID <> ?;"));
        q.addBindValue(name);
        q.addBindValue(number);
        taken = q.exec() && q.next();
    }
    if (taken) {
        ask(QStringLiteral("שם תעריף ") + name + QStringLiteral(" קיים") + NewLines(1) +
                QStringLiteral("הקלד שם תעריף חדש"),
            vb::vbOKOnly);
        name_->clear();
        name_->setFocus();
        return;
    }
    // The price: a plain amount, neither negative nor with more decimals than
    // the money format shows.
    const AmountRead price = ReadAmount(price_->text());
    if (!price.ok() || price.value < 0) {
        ask(price.ok() ? QStringLiteral("התעריף אינו יכול להיות שלילי")
                       : AmountErrorText(price.error, CurrentMoneyFormat().decimals, false),
            vb::vbOKOnly);
        price_->setFocus();
        return;
    }
    const QString priceText = plainNumber(price.value);

    // Only the tariff shown for editing is changed; a new one is added even
    // when another station stored a tariff under its number. The store
    // routine compares the tariff with the one loaded: another station's new
    // tariff under a number freed by a delete is never written over.
    const bool exists = loadedId_ != 0 && loadedId_ == number;
    if (exists && ask(QStringLiteral("אשר שמירת שינוי ברשומה קיימת !!"),
                      vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly) != vb::vbYes)
        return;
    const ShownRow row =
        exists ? row_ : NewShownRow(QString::fromUtf8(kTable), NewKey::FirstFreeFrom1, number);
    const StoredShownRow stored = StoreShownRow(
        DbMain(), row, {{QStringLiteral("שם"), name}, {QStringLiteral("מחיר"), priceText}},
        AskOnBox(this, false,
                 {{QStringLiteral("שם"), QStringLiteral("שם תעריף"), QString()},
                  {QStringLiteral("מחיר"), QStringLiteral("מחיר"), QString()}}));
    switch (stored.result) {
    case StoreResult::Failed:
        ask(NotStoredText(DbMain(), stored.failure, 0), vb::vbOKOnly);
        return;
    case StoreResult::Reload:
        // The other station's values are kept: the window shows them.
        UpDataTarif();
        מיון_תעריף_Click(0);
        return;
    case StoreResult::Dropped: {
        // The change is dropped: the edit lines show a new tariff, and
        // nothing asks to keep what was typed.
        const qint64 id = FreeID(QString::fromUtf8(kTable), DbMain());
        {
            const QSignalBlocker block(id_);
            id_->setText(QString::number(id > 0 ? id : 1));
        }
        UpDataTarif();
        מיון_תעריף_Click(0);
        return;
    }
    case StoreResult::Saved:
        break;
    }
    {
        // The boxes go on editing the row just stored.
        const QSignalBlocker block(id_);
        id_->setText(QString::number(stored.id));
    }
    מיון_תעריף_Click(0);
    UpDataTarif();
    if (stored.asNew)
        ask(StoredAsNewText(stored.id, false), vb::vbOKOnly);
    else if (stored.taken)
        ask(TakenNumberText(number, stored.id, false), vb::vbOKOnly);
    new_->setFocus();
}

void FrmPricename::מחק_תעריף_Click() {
    const qint64 number = shownNumber();
    // The tariff as the window loaded it; nothing when it shows none.
    if (number <= 0 || loadedId_ == 0 || loadedId_ != number || row_.isNew()) return;
    // The tariff named as the window shows it, so that the user knows which
    // one the number stands for.
    QString question = QStringLiteral("אשר מחיקת רשומה מס' ") + QString::number(number) +
                       NewLines(1) + QStringLiteral("שם תעריף: ") +
                       row_.value(QStringLiteral("שם")).toString();
    // Members on this tariff would be left without a price.
    QSqlQuery users(DbMain());
    users.prepare(QStringLiteral("SELECT COUNT(*) FROM TBmitpall WHERE tariff = ?;"));
    users.addBindValue(number);
    if (users.exec() && users.next() && users.value(0).toLongLong() > 0)
        question +=
            NewLines(1) +
            QStringLiteral("התעריף משמש %1 חברים; מחירם יהיה 0").arg(users.value(0).toLongLong());
    users.finish();
    if (ask(question, vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly) != vb::vbYes) return;
    const DeletedShownRow d = DeleteShownRow(
        DbMain(), row_,
        AskDeleteOnBox(this, false,
                       {{QStringLiteral("שם"), QStringLiteral("שם תעריף"), QString()},
                        {QStringLiteral("מחיר"), QStringLiteral("מחיר"), QString()}}));
    if (d.result == DeleteResult::Failed) {
        ask(DataFilesOutcomeText(DbMain(), d.failure, 0), vb::vbOKOnly);
        return;
    }
    if (d.result == DeleteResult::Gone) ask(DeletedMeanwhileText(number, false), vb::vbOKOnly);
    // The window shows the tariff as stored now under the number, if any.
    UpDataTarif();
    מיון_תעריף_Click(0);
    new_->setFocus();
}

bool FrmPricename::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == id_ || box == name_ || box == price_)) {
        if (event->type() == QEvent::FocusIn) {
            box->setStyleSheet(QStringLiteral("background: #FFFFCC;"));
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            box->setStyleSheet(QStringLiteral("background: white;"));
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (box == id_)
                    name_->setFocus();
                else if (box == name_)
                    price_->setFocus();
                else
                    save_->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowFrmPricename(QWidget* owner, bool modal) {
    static QPointer<FrmPricename> modeless;
    if (modal) {
        FrmPricename w(owner);
        w.Form_Load();
        w.exec();
        return;
    }
    if (modeless) {
        modeless->show();
        modeless->raise();
        modeless->activateWindow();
        return;
    }
    // A top-level window of its own, so that the shut-down finds it by name.
    modeless = new FrmPricename(owner ? owner->window() : nullptr);
    modeless->setAttribute(Qt::WA_DeleteOnClose);
    modeless->Form_Load();
    modeless->show();
}

void InstallTariffWindow() {
    members::MemberWindow::setTariffWindow(
        [](QWidget* owner, bool modal) { ShowFrmPricename(owner, modal); });
}

} // namespace tovel::finance
