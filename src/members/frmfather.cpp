/*
 * Offers the members returned by FatherCandidates and hands the chosen one to the window that
 * opened the dialog. UpDataListID fills the combo box and the grid from the same rows; text in the
 * box only moves the grid through search, and the grid's current row is what counts as the choice.
 * Enter or the confirming button gives that row to setChosenHead and accepts, while the back
 * button rejects without touching the caller.
 */
#include "members/frmfather.h"

#include "members/memberstore.h"
#include "members/memberwindow.h"
#include "platform/gridkeys.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tovel::members {

namespace {
QRect tw(int x, int y, int w, int h) {
    return {twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h)};
}
} // namespace

Frmfather::Frmfather(MemberWindow* caller) : QDialog(caller), caller_(caller) {
    setObjectName(QStringLiteral("Frmfather"));
    setWindowTitle(QStringLiteral("אבא"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(5505), twipsToPixels(3975));

    auto* label = new QLabel(QStringLiteral("חפש חבר:"), this);
    label->setObjectName(QStringLiteral("תווית_חפש"));
    label->setGeometry(tw(4200, 60, 1200, 315));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("רשימת_חברים"));
    list_->setEditable(true);
    list_->setInsertPolicy(QComboBox::NoInsert);
    QFont f(QStringLiteral("David"));
    f.setPointSizeF(14.25);
    list_->setFont(f);
    list_->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    list_->setGeometry(tw(50, 60, 4100, 360));
    // Key presses go to the widget that has the focus, so the box, its line edit and the grid each
    // need the filter for Enter and Escape to act alike in all three.
    list_->installEventFilter(this);
    if (list_->lineEdit()) list_->lineEdit()->installEventFilter(this);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("רשת_הורה"));
    grid_->setGeometry(tw(50, 480, 5400, 2640));
    grid_->setColumnCount(4);
    grid_->setHorizontalHeaderLabels({QStringLiteral("פרטי1"), QStringLiteral("פרטי"),
                                      QStringLiteral("משפחה"), QStringLiteral("'מס")});
    const int widths[] = {1350, 1350, 1650, 450};
    for (int c = 0; c < 4; ++c)
        grid_->setColumnWidth(c, twipsToPixels(widths[c]));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UseGridKeys(grid_);
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);

    auto* ok = new QPushButton(QStringLiteral("אשר"), this);
    ok->setObjectName(QStringLiteral("אשר"));
    ok->setGeometry(tw(3000, 3200, 1200, 450));
    ok->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("חזור"), this);
    back->setObjectName(QStringLiteral("בטל"));
    back->setGeometry(tw(1300, 3200, 1200, 450));
    // Otherwise this button would become the default while it has the focus, and Enter would press
    // it in place of the confirming one.
    back->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { אשר_Click(); });
    connect(back, &QPushButton::clicked, this, [this] { reject(); });

    // The number must be known before the list is filled, since the candidates are chosen for it.
    // Without a caller it is 0.
    member_ = caller_ ? caller_->loadedNumber() : 0;
    UpDataListID();
    connect(list_, &QComboBox::editTextChanged, this, [this](const QString& t) { search(t); });
    connect(list_, &QComboBox::textActivated, this, [this](const QString& t) { search(t); });
}

void Frmfather::UpDataListID() {
    const QVector<Candidate> rows = FatherCandidates(member_);
    // Holds back the box's signals until the method ends. On a refill, search would otherwise run
    // while rows are still being filled and read grid cells that do not exist yet.
    QSignalBlocker block(list_);
    list_->clear();
    grid_->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // The entry's text begins with the family name, so that is what the user types first; the
        // number is kept beside it as data.
        const Candidate& c = rows[r];
        list_->addItem(
            c.family + ' ' + c.privt + QStringLiteral(" (") + QString::number(c.id) + ')', c.id);
        const QString cells[] = {c.privt1, c.privt, c.family, QString::number(c.id)};
        for (int k = 0; k < 4; ++k) {
            auto* item = new QTableWidgetItem(cells[k]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grid takes ownership of the item and deletes it, so nothing is freed here.
            grid_->setItem(r, k, item);
        }
        // The row as read, for the window to link the member the user saw.
        grid_->item(r, 3)->setData(Qt::UserRole, c.rowid);
    }
    list_->setCurrentIndex(-1);
    list_->setEditText(QString());
    // The first candidate becomes the choice at once, so Enter without any search hands him over.
    if (!rows.isEmpty()) grid_->setCurrentCell(0, 2);
}

void Frmfather::search(const QString& text) {
    if (list_->count() == 0) return;
    // Starting from 0 means that a text no entry begins with leads to the first entry. An empty
    // text also ends there, since every entry starts with it.
    int found = 0;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->itemText(i).startsWith(text, Qt::CaseSensitive)) {
            found = i;
            break;
        }
    // The entry is matched to its row by member number, so the box and the grid need not share an
    // order.
    const long long id = list_->itemData(found).toLongLong();
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->item(r, 3)->text().toLongLong() == id) {
            grid_->setCurrentCell(r, 2);
            grid_->scrollToItem(grid_->item(r, 2));
            break;
        }
}

long long Frmfather::currentNumber() const {
    const int r = grid_->currentRow();
    if (r < 0 || r >= grid_->rowCount()) return 0;
    return grid_->item(r, 3)->text().toLongLong();
}

ChosenMember Frmfather::currentMember() const {
    const int r = grid_->currentRow();
    // An empty grid has current row -1, which gives a default ChosenMember.
    if (r < 0 || r >= grid_->rowCount()) return {};
    // Number, stored row and name all come from the cells, so the caller gets the member as he was
    // read, even if the stored data has changed since.
    return {grid_->item(r, 3)->text().toLongLong(),
            grid_->item(r, 3)->data(Qt::UserRole).toLongLong(),
            grid_->item(r, 2)->text() + QLatin1Char(' ') + grid_->item(r, 1)->text()};
}

void Frmfather::אשר_Click() {
    // The choice is handed over before the dialog closes, so the caller already holds it when the
    // dialog reports acceptance.
    if (caller_) caller_->setChosenHead(currentMember());
    accept();
}

bool Frmfather::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Returning true ends the key here, so neither the box nor the grid handles Enter in its
        // own way and the choice is confirmed once.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            אשר_Click();
            return true;
        }
        // The picker has no cancel key.
        if (k->key() == Qt::Key_Escape) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel::members
