#include "finance/hubgrid.h"

#include "common/dbmain.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tovel::finance {

namespace {

// The smallest size a cell's text shrinks to.
constexpr double kSmallestPoints = 5.0;

// The width left for a cell's text: the view draws it inside a margin on
// either side.
int textRoom(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return option.rect.width() - 2 * margin;
}

class FitCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void prepare(QStyleOptionViewItem* option, const QModelIndex& index) const {
        initStyleOption(option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.isEmpty()) return;
        const int room = textRoom(*option);
        if (room <= 0) return;
        QFont f = option->font;
        const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 8.0;
        double size = points;
        while (size > kSmallestPoints && QFontMetricsF(f).horizontalAdvance(option->text) > room) {
            size -= 0.25;
            f.setPointSizeF(size);
        }
        if (size < points) {
            option->font = f;
            option->fontMetrics = QFontMetrics(f);
        }
    }
};

QStyleOptionViewItem cellOption(const QTableView* grid, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.font = grid->font();
    option.fontMetrics = QFontMetrics(grid->font());
    option.rect = grid->visualRect(index);
    option.widget = grid;
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (auto* d = dynamic_cast<FitCellDelegate*>(grid->itemDelegate()))
        d->prepare(&option, index);
    else
        option.text = index.data().toString();
    return option;
}

} // namespace

QFont CellFont(const QTableView* grid, const QModelIndex& index) {
    return cellOption(grid, index).font;
}

int CellTextRoom(const QTableView* grid, const QModelIndex& index) {
    return textRoom(cellOption(grid, index));
}

void FitCellsToColumns(QTableView* grid) {
    grid->setItemDelegate(new FitCellDelegate(grid));
    // A text that still does not fit at the smallest size is cut, not
    // elided, so its start stays readable.
    grid->setTextElideMode(Qt::ElideNone);
}

QVariant HubGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((right.value(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignAbsolute | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

bool HubGridModel::run(const BoundQuery& query, QString* error) {
    QSqlQuery q(DbMain());
    q.setForwardOnly(false);
    if (!q.prepare(query.sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    for (const QVariant& v : query.binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    setQuery(std::move(q));
    while (canFetchMore())
        fetchMore();
    if (lastError().isValid()) {
        if (error) *error = lastError().text();
        return false;
    }
    return true;
}

QVariant HubGridModel::cell(int row, const QString& key) const {
    if (row < 0 || row >= rowCount()) return {};
    return record(row).value(key);
}

} // namespace tovel::finance
