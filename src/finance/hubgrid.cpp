#include "finance/hubgrid.h"

#include "common/dbmain.h"
#include "common/money.h"
#include "db/wholemodel.h"
#include "platform/fittext.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace tovel::finance {

namespace {

// The width left for a cell's text: the view draws it inside a margin on
// either side.
int textRoom(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return option.rect.width() - 2 * margin;
}

QStyleOptionViewItem cellOption(const QTableView* grid, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.font = grid->font();
    option.fontMetrics = QFontMetrics(grid->font());
    option.rect = grid->visualRect(index);
    option.widget = grid;
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (auto* d = qobject_cast<FitTextDelegate*>(grid->itemDelegate()))
        d->initStyleOption(&option, index);
    else
        option.text = index.data().toString();
    return option;
}

// The room a framed label gives its caption: inside the frame, less the
// indent a framed label keeps (half an "x") at the caption's font.
QSize headingRoom(QSize contents, const QFont& f) {
    const int indent = QFontMetrics(f).horizontalAdvance(QLatin1Char('x')) / 2;
    return {contents.width() - indent, contents.height() - indent};
}

} // namespace

namespace {

// What a framed heading needs (twips) for its caption at the font of `fm`:
// the caption, the indent a framed label keeps, its frame, and the sort
// mark's room when it holds the mark.
int headingNeedTwips(const QFontMetrics& fm, const QString& heading, int markPx) {
    constexpr int kFrame = 2;
    const int px = fm.horizontalAdvance(heading) + fm.horizontalAdvance(QLatin1Char('x')) / 2 +
                   kFrame + 1 + markPx;
    return static_cast<int>(std::ceil(pixelsToTwips(px)));
}

// The smallest size a row of headings shrinks to: that at which every
// heading's letters are legible.
double headingsFloor(const QStringList& headings, const QFont& font) {
    double floor = kLegiblePoints;
    for (const QString& h : headings)
        floor = std::max(floor, LegiblePoints(font, h));
    return floor;
}

// The widths of `design` made up to what the headings need at `points`
// from the grid's spare room and its widest columns; false when the grid
// has not that much to give.
bool widthsAt(double points, const QVector<int>& design, const QStringList& headings,
              const QFont& font, int roomTwips, int markedColumn, int markPx, QVector<int>* out) {
    QFont f = font;
    f.setPointSizeF(points);
    const QFontMetrics fm(f);
    QVector<int> widths = design;
    QVector<int> needs(widths.size(), 0);
    int owed = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (widths[i] <= 0) continue;
        needs[i] = headingNeedTwips(fm, headings.value(i), i == markedColumn ? markPx : 0);
        if (needs[i] > widths[i]) {
            owed += needs[i] - widths[i];
            widths[i] = needs[i];
        }
    }
    // The grid's room beside its columns comes first; then the widest column
    // (a name, an address, a reason) gives a little at a time, never below
    // what its own heading needs.
    int total = 0;
    for (int w : design)
        total += std::max(w, 0);
    owed -= std::max(0, roomTwips - total);
    constexpr int kStep = 15;
    while (owed > 0) {
        int giver = -1;
        for (int i = 0; i < widths.size(); ++i)
            if (widths[i] - needs[i] > kStep && (giver < 0 || widths[i] > widths[giver])) giver = i;
        if (giver < 0) break;
        const int give = std::min(owed, kStep);
        widths[giver] -= give;
        owed -= give;
    }
    *out = widths;
    return owed <= 0;
}

} // namespace

QVector<int> HeadingWidths(const QVector<int>& designTwips, const QStringList& headings,
                           const QFont& font, int roomTwips, int markedColumn, int markPx) {
    // Every heading at the headings' own size when the grid has the room;
    // else all of them a quarter point smaller, down to the legible floor.
    // The floor is the size at which every heading's letters are legible.
    const double floor = headingsFloor(headings, font);
    const double own = font.pointSizeF() > 0 ? font.pointSizeF() : floor;
    QVector<int> widths;
    for (double points = own; points > floor; points -= 0.25)
        if (widthsAt(points, designTwips, headings, font, roomTwips, markedColumn, markPx, &widths))
            return widths;
    widthsAt(std::min(own, floor), designTwips, headings, font, roomTwips, markedColumn, markPx,
             &widths);
    return widths;
}

void FitHeading(QLabel* heading, const QFont& design) {
    const QSize room = headingRoom(heading->contentsRect().size(), design);
    heading->setFont(
        FittedFont(design, heading->text(), TextRoom{double(room.width()), double(room.height())}));
}

void FitHeadings(const QVector<QLabel*>& headings, const QFont& design) {
    QFont row = design;
    for (QLabel* h : headings) {
        // A heading of a column laid out to nothing takes no part.
        if (h->isHidden()) continue;
        FitHeading(h, design);
        if (h->font().pointSizeF() < row.pointSizeF()) row = h->font();
    }
    for (QLabel* h : headings) {
        h->setFont(row);
        // A heading whose column gave its room to the figures under it is
        // cut, with the mark, in what is left: the figures show whole.
        if (h->isHidden()) continue;
        const QSize room = headingRoom(h->contentsRect().size(), row);
        h->setText(CutToFit(row, h->text(), TextRoom{double(room.width()), double(room.height())}));
    }
}

int ColumnRoomTwips(const QTableView* grid, int rows) {
    const int frame = 2 * grid->frameWidth();
    int px = grid->width() - frame;
    const int rowPx = grid->verticalHeader()->defaultSectionSize();
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        static_cast<long long>(rows) * rowPx > grid->height() - frame)
        px -= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    return static_cast<int>(std::floor(pixelsToTwips(px)));
}

namespace {

// The texts of a column, each standing for all those that draw as wide and
// as tall: a text without letters (a figure: digits, signs, separators) by
// its letters in order of code, since its width and its letters' height are
// sums over its letters whatever their order (the program's faces kern no
// figure); any other text by itself. A column of 20,000 receipt numbers or
// sums holds a few hundred such kinds.
QStringList columnKinds(const QAbstractItemModel* model, int column) {
    QSet<QString> seen;
    QStringList kinds;
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        QString text = model->index(r, column).data().toString();
        if (text.isEmpty()) continue;
        bool figure = true;
        for (QChar c : text)
            if (c.isLetter()) {
                figure = false;
                break;
            }
        if (figure) std::sort(text.begin(), text.end());
        if (seen.contains(text)) continue;
        seen.insert(text);
        kinds << text;
    }
    return kinds;
}

} // namespace

int ColumnNeedTwips(const QTableView* grid, const QAbstractItemModel* model, int column) {
    const QFontMetrics fm(grid->font());
    const QStyle* style = grid->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    int widest = 0;
    for (const QString& text : columnKinds(model, column))
        widest = std::max(widest, fm.horizontalAdvance(text));
    if (widest == 0) return 0;
    // The cell's margins, and the grid line between two columns.
    return static_cast<int>(std::ceil(pixelsToTwips(widest + 2 * margin + 2)));
}

QVector<int> HeadingFloors(const QStringList& headings, const QFont& font, int markedColumn,
                           int markPx) {
    QFont f = font;
    f.setPointSizeF(std::min(font.pointSizeF() > 0 ? font.pointSizeF() : kLegiblePoints,
                             headingsFloor(headings, font)));
    const QFontMetrics fm(f);
    QVector<int> floors;
    for (int i = 0; i < headings.size(); ++i)
        floors << headingNeedTwips(fm, headings[i], i == markedColumn ? markPx : 0);
    return floors;
}

int ColumnLeastTwips(const QTableView* grid, const QAbstractItemModel* model, int column) {
    const auto* fit = qobject_cast<const FitTextDelegate*>(grid->itemDelegate());
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    int widest = 0;
    for (const QString& text : columnKinds(model, column)) {
        // The font a cell with no room to spare draws it in.
        const QFont f = fit ? fit->cellFont(grid->font(), text, 1) : grid->font();
        widest =
            std::max(widest, static_cast<int>(std::ceil(QFontMetricsF(f).horizontalAdvance(text))));
    }
    if (widest == 0) return 0;
    // The cell's margins, and the grid line a cell leaves at its side.
    return static_cast<int>(std::ceil(pixelsToTwips(widest + 2 * margin + 1)));
}

QVector<int> FitFigureColumns(QVector<int> widths, const QVector<int>& figures,
                              const QVector<int>& needs, const QVector<int>& least, int roomTwips,
                              const QVector<int>& floors) {
    int owed = 0;
    for (int i : figures) {
        if (i < 0 || i >= widths.size() || widths[i] <= 0) continue;
        if (needs.value(i) > widths[i]) {
            owed += needs.value(i) - widths[i];
            widths[i] = needs.value(i);
        }
    }
    int total = 0;
    for (int w : widths)
        total += std::max(w, 0);
    // Columns wider than the room in all give back what they are over, a
    // little at a time: first any column the room that neither its cells
    // nor its heading need (an empty column, a short text in a wide one),
    // the one with the most such room first; then the widest other column,
    // down to what its heading needs; then a figure column, down to what its
    // cells need at their narrowest (the legible floor, condensed, still
    // whole) or its heading's need; last the widest other column below its
    // heading's need, so that the columns fit the room wherever they can.
    owed = std::max(0, total - roomTwips);
    constexpr int kStep = 15, kNarrowest = 300;
    auto keeps = [&](int i, int pass) {
        if (pass == 0) return std::max({kNarrowest, floors.value(i), needs.value(i)});
        if (pass == 1) return figures.contains(i) ? -1 : std::max(kNarrowest, floors.value(i));
        if (pass == 2)
            return figures.contains(i) ? std::max({kNarrowest, floors.value(i), least.value(i)})
                                       : -1;
        return figures.contains(i) ? -1 : kNarrowest;
    };
    for (int pass = 0; pass < 4 && owed > 0; ++pass)
        while (owed > 0) {
            int giver = -1;
            auto before = [&](int i, int other) {
                if (pass > 0) return widths[i] > widths[other];
                return widths[i] - keeps(i, pass) > widths[other] - keeps(other, pass);
            };
            for (int i = 0; i < widths.size(); ++i) {
                const int keep = keeps(i, pass);
                if (keep >= 0 && widths[i] - kStep >= keep && (giver < 0 || before(i, giver)))
                    giver = i;
            }
            if (giver < 0) break;
            const int give = std::min(owed, kStep);
            widths[giver] -= give;
            owed -= give;
        }
    // The columns are drawn in whole pixels, each rounded on its own: what
    // the rounding adds past the room is given back, a pixel at a time, by
    // the widest other column with room its cells do not need (else by the
    // widest other column), so that no scroll bar comes of it.
    QVector<int> px;
    int sum = 0;
    for (int w : widths) {
        px << (w > 0 ? twipsToPixels(w) : 0);
        sum += px.back();
    }
    const int roomPx = static_cast<int>(std::floor(roomTwips / twipsPerPixel()));
    const int narrowestPx = twipsToPixels(kNarrowest);
    auto spare = [&](int i) {
        const int need = static_cast<int>(std::ceil(needs.value(i) / twipsPerPixel()));
        return px[i] - 1 >= std::max(need, narrowestPx);
    };
    while (sum > roomPx) {
        int giver = -1;
        for (bool slack : {true, false}) {
            for (int i = 0; i < px.size(); ++i)
                if (!figures.contains(i) && px[i] > narrowestPx && (!slack || spare(i)) &&
                    (giver < 0 || px[i] > px[giver]))
                    giver = i;
            if (giver >= 0) break;
        }
        if (giver < 0) break;
        --px[giver];
        --sum;
    }
    for (int i = 0; i < widths.size(); ++i)
        if (widths[i] > 0 && twipsToPixels(widths[i]) != px[i])
            widths[i] = static_cast<int>(std::floor(pixelsToTwips(px[i])));
    return widths;
}

QFont CellFont(const QTableView* grid, const QModelIndex& index) {
    return cellOption(grid, index).font;
}

int CellTextRoom(const QTableView* grid, const QModelIndex& index) {
    return textRoom(cellOption(grid, index));
}

void FitCellsToColumns(QTableView* grid) {
    grid->setItemDelegate(new FitTextDelegate(grid));
    // A text that still does not fit at the legible floor (a name, an
    // address, a phone field of several numbers) is cut on its one line,
    // its start readable and the mark after it.
    grid->setTextElideMode(Qt::ElideRight);
    grid->setWordWrap(false);
}

QVariant HubGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((right.value(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignAbsolute | Qt::AlignVCenter);
    return ShownQueryModel::data(index, role);
}

bool HubGridModel::run(const BoundQuery& query, QString* error) {
    // The grids round balances in SQL by the program's own rounding.
    RegisterMoneySql(DbMain());
    return WholeQueryModel::run(DbMain(), query.sql, query.binds, error);
}

QVariant HubGridModel::cell(int row, const QString& key) const {
    if (row < 0 || row >= rowCount()) return {};
    return record(row).value(key);
}

} // namespace tovel::finance
