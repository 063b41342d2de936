/*
 * Draws a hall as a grid of tiles with numbered header buttons, furniture and marking lines, and
 * reports what the mouse points at. Positions are kept in twips and multiplied by one scale for
 * the screen; mouse positions are divided by it on the way back. setFloor starts a new grid and
 * must come before the tiles are set, as it empties them. The setters only store state and ask for
 * a repaint, paintEvent draws from that state, and hitAt tests the same shapes from the top layer
 * down. The widget changes nothing on a press: it emits signals and leaves the response to their
 * receiver.
 */
#include "seating/floorwidget.h"

#include "platform/twips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>
#include <cmath>

namespace tovel::seating {

namespace {

// The current tile is shown 390 x 390, 50 twips up and left of its place.
constexpr double kEnlarged = 390;
// Painting and hit testing both use this shift, so the enlarged tile reacts exactly where it is
// seen.
constexpr double kShift = 50;

// Red sits in the lowest byte: 0xC0C0FF gives red 255, green 192, blue 192, a light pink.
QColor bgr(unsigned value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

FloorWidget::FloorWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ריצפה"));
    // Qt then skips erasing the background, so paintEvent must fill the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive only while a button is held, which is when a drag or a mark needs them.
    setMouseTracking(false);
    scale_ = 1.0 / twipsPerPixel();
    // Needs scale_, which the line above sets.
    makePictures();
    mark_ = new QToolButton(this);
    mark_->setObjectName(QStringLiteral("סמן"));
    mark_->setText(QStringLiteral("#"));
    mark_->setAutoFillBackground(true);
    QPalette pal = mark_->palette();
    pal.setColor(QPalette::Button, bgr(0xC0C0FF));
    mark_->setPalette(pal);
    mark_->setGeometry(0, 0, twipsToPixels(315), twipsToPixels(315));
    resize(0, 0);
}

// The pictures are drawn once at the pixel size of a tile, so painting a large hall only copies
// pixmaps.
void FloorWidget::makePictures() {
    pictureSize_ = std::max(4, int(std::lround(kTile * scale_)));
    const int s = pictureSize_;
    free_ = QPixmap(s, s);
    free_.fill(QColor(192, 192, 192));
    {
        QPainter p(&free_);
        const int m = std::max(2, s / 5);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        // The outline adds a pixel to the size given. With s = 20 the margin is 4 and the size 11,
        // so the square covers pixels 4 to 15 and leaves 4 free on both sides.
        p.drawRect(m, m, s - 2 * m - 1, s - 2 * m - 1);
    }
    taken_ = QPixmap(s, s);
    taken_.fill(QColor(192, 192, 192));
    {
        QPainter p(&taken_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 120));
        // The head spans 0.12 to 0.52 of the height and the shoulders start at 0.55, so a thin gap
        // parts them.
        const double r = s * 0.2;
        p.drawEllipse(QPointF(s / 2.0, s * 0.32), r, r);
        QPainterPath shoulders;
        shoulders.moveTo(s * 0.12, s);
        shoulders.quadTo(s * 0.15, s * 0.55, s / 2.0, s * 0.55);
        shoulders.quadTo(s * 0.85, s * 0.55, s * 0.88, s);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
    }
    pillar_ = QPixmap(s, s);
    pillar_.fill(Qt::black);
}

// Replaces the grid: every tile becomes Empty, and the tooltips and current tile go, since their
// indexes belonged to the old grid. Furniture and lines are kept. The widget's size comes from the
// given twips, not from the tile counts.
void FloorWidget::setFloor(int columns, int rows, double widthTwips, double heightTwips) {
    columns_ = std::max(0, columns);
    rows_ = std::max(0, rows);
    widthTwips_ = widthTwips;
    heightTwips_ = heightTwips;
    kinds_.fill(TileKind::Empty, columns_ * rows_);
    tooltips_.clear();
    current_ = -1;
    resize(int(std::lround(widthTwips * scale_)), int(std::lround(heightTwips * scale_)));
    update();
}

// An index outside the grid is ignored. An empty tooltip removes the stored one, and toolTipAt
// then falls back to the tile's number.
void FloorWidget::setTile(int i, TileKind kind, const QString& tooltip) {
    if (i < 0 || i >= kinds_.size()) return;
    kinds_[i] = kind;
    if (tooltip.isEmpty())
        tooltips_.remove(i);
    else
        tooltips_.insert(i, tooltip);
    // The repaint reaches 50 twips past the tile on each side because the current tile is painted
    // over its neighbours.
    update(pixelRect(tileRect(i).adjusted(-kShift, -kShift, kShift, kShift)).toAlignedRect());
}

// Changes the picture alone; the tile's tooltip stays as setTile left it.
void FloorWidget::setKind(int i, TileKind kind) {
    if (i < 0 || i >= kinds_.size()) return;
    kinds_[i] = kind;
    update(pixelRect(tileRect(i).adjusted(-kShift, -kShift, kShift, kShift)).toAlignedRect());
}

TileKind FloorWidget::kind(int i) const {
    return i >= 0 && i < kinds_.size() ? kinds_[i] : TileKind::Empty;
}

QString FloorWidget::toolTipAt(const QPoint& pos) const {
    const FloorHit hit = hitAt(pos);
    switch (hit.kind) {
    case FloorHit::Tile:
        // A tile without a text of its own shows its index, counted from 0.
        return tooltips_.value(hit.index, QString::number(hit.index));
    case FloorHit::ColumnHeader:
        return QStringLiteral("עדכן טור כסאות או מעבר");
    case FloorHit::RowHeader:
        return QStringLiteral("עדכן שורת כסאות או מעבר");
    default:
        return QString();
    }
}

// An index outside the grid, such as -1, leaves no tile current. Both the old and the new place
// are repainted, since the old tile must shrink back and uncover its neighbours.
void FloorWidget::setCurrentTile(int i) {
    const int old = current_;
    current_ = (i >= 0 && i < kinds_.size()) ? i : -1;
    const double pad = kShift + 10;
    if (old >= 0) update(pixelRect(tileRect(old).adjusted(-pad, -pad, pad, pad)).toAlignedRect());
    if (current_ >= 0)
        update(pixelRect(tileRect(current_).adjusted(-pad, -pad, pad, pad)).toAlignedRect());
}

void FloorWidget::setArk(const QRectF& r) {
    // The old place is repainted before the move and the new one after it; without the first call
    // the ark would leave its image behind. setBimah works the same way.
    update(pixelRect(ark_).toAlignedRect().adjusted(-2, -2, 2, 2));
    ark_ = r;
    update(pixelRect(ark_).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void FloorWidget::setBimah(const QRectF& r) {
    update(pixelRect(bimah_).toAlignedRect().adjusted(-2, -2, 2, 2));
    bimah_ = r;
    update(pixelRect(bimah_).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void FloorWidget::setFurnitureVisible(bool visible) {
    furnitureVisible_ = visible;
    update();
}

void FloorWidget::setLines(const Bounds& b, bool visible) {
    lines_ = b;
    linesVisible_ = visible;
    update();
}

void FloorWidget::setMarkingLook(bool marking) {
    markingLook_ = marking;
    update();
}

// Row and column 0 of the surface hold the headers, so tiles start one tile in. With 5 columns,
// tile 7 is x = 2, y = 1 and starts at 3 and 2 tile sizes. Without columns the result is an empty
// rectangle, which also avoids dividing by zero.
QRectF FloorWidget::tileRect(int i) const {
    if (columns_ <= 0) return {};
    const int x = i % columns_, y = i / columns_;
    return QRectF(kTile * x + kTile, kTile * y + kTile, kTile, kTile);
}

QRectF FloorWidget::pixelRect(const QRectF& t) const {
    return QRectF(t.x() * scale_, t.y() * scale_, t.width() * scale_, t.height() * scale_);
}

QPointF FloorWidget::toTwips(const QPointF& pos) const {
    return pos / scale_;
}

QPointF FloorWidget::toPixels(const QPointF& twips) const {
    return twips * scale_;
}

QPoint FloorWidget::tileCentre(int i) const {
    return pixelRect(tileRect(i)).center().toPoint();
}

// Column header x lies in the top band, straight above tile column x, hence the same x + 1 as in
// tileRect.
QPoint FloorWidget::columnHeaderCentre(int x) const {
    return pixelRect(QRectF(kTile * (x + 1), 0, kTile, kTile)).center().toPoint();
}

QPoint FloorWidget::rowHeaderCentre(int y) const {
    return pixelRect(QRectF(0, kTile * (y + 1), kTile, kTile)).center().toPoint();
}

// Tests in the reverse of the painting order: bimah, ark, enlarged current tile, then headers and
// plain tiles. A new layer in paintEvent needs its matching place here.
FloorHit FloorWidget::hitAt(const QPointF& pos) const {
    const QPointF t = toTwips(pos);
    if (furnitureVisible_) {
        if (bimah_.width() > 0 && bimah_.height() > 0 && bimah_.contains(t))
            return {FloorHit::Bimah, 0};
        if (ark_.width() > 0 && ark_.height() > 0 && ark_.contains(t)) return {FloorHit::Ark, 0};
    }
    if (current_ >= 0) {
        const QRectF r = tileRect(current_);
        // A point just left of the current tile lies on its neighbour's ground but under the
        // enlarged picture, so it counts as the current tile.
        if (QRectF(r.x() - kShift, r.y() - kShift, kEnlarged, kEnlarged).contains(t))
            return {FloorHit::Tile, current_};
    }
    if (t.x() < 0 || t.y() < 0) return {};
    // The -1 skips the header band: a point 2.5 tile sizes across is column 1, and one at 0.5
    // gives -1, the row headers. The corner, -1 both ways, hits nothing.
    const int cx = int(std::floor(t.x() / kTile)) - 1;
    const int cy = int(std::floor(t.y() / kTile)) - 1;
    if (cy == -1 && cx >= 0 && cx < columns_) return {FloorHit::ColumnHeader, cx};
    if (cx == -1 && cy >= 0 && cy < rows_) return {FloorHit::RowHeader, cy};
    if (cx >= 0 && cx < columns_ && cy >= 0 && cy < rows_)
        return {FloorHit::Tile, columns_ * cy + cx};
    return {};
}

void FloorWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    p.fillRect(exposed, markingLook_ ? bgr(0xC0E0FF) : palette().color(QPalette::Button));
    if (columns_ <= 0 || rows_ <= 0) return;

    // The range of tiles that the exposed rectangle touches.
    const QRectF t(toTwips(exposed.topLeft()), toTwips(exposed.bottomRight() + QPoint(1, 1)));
    // std::clamp needs its upper bound not below the lower one; the return above for an empty grid
    // ensures that.
    auto clampCol = [this](double v) {
        return std::clamp(int(std::floor(v / kTile)) - 1, 0, columns_ - 1);
    };
    auto clampRow = [this](double v) {
        return std::clamp(int(std::floor(v / kTile)) - 1, 0, rows_ - 1);
    };
    // Widened by the shift, so that tiles next to the exposed area are drawn too.
    const int c0 = clampCol(t.left() - kShift), c1 = clampCol(t.right() + kShift);
    const int r0 = clampRow(t.top() - kShift), r1 = clampRow(t.bottom() + kShift);

    // Tiles: a thin border, and the picture of the place.
    const QPen border(QColor(128, 128, 128), 0);
    p.setPen(border);
    for (int y = r0; y <= r1; ++y) {
        for (int x = c0; x <= c1; ++x) {
            const int i = columns_ * y + x;
            // Drawn later, once its neighbours and the headers are in place; otherwise they would
            // cover its enlarged edges.
            if (i == current_) continue;
            const QRectF r = pixelRect(tileRect(i));
            const QRect ri = r.toRect();
            switch (kinds_[i]) {
            case TileKind::Free:
                p.drawPixmap(ri, free_);
                break;
            case TileKind::Reserved:
                p.drawPixmap(ri, taken_);
                break;
            case TileKind::Pillar:
                p.drawPixmap(ri, pillar_);
                break;
            case TileKind::Empty:
                break;
            }
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // Header buttons.
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    const QColor face = palette().color(QPalette::Button);
    // Light lines at the top and left and dark ones at the bottom and right make the button look
    // raised. Captions count from 1, while hitAt reports headers from 0.
    auto header = [&](const QRectF& tw, int caption) {
        const QRectF r = pixelRect(tw);
        p.fillRect(r, face);
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(96, 96, 96));
        p.drawLine(r.bottomLeft() + QPointF(0, -1), r.bottomRight() + QPointF(-1, -1));
        p.drawLine(r.topRight() + QPointF(-1, 0), r.bottomRight() + QPointF(-1, -1));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, QString::number(caption));
    };
    // The headers are drawn only when the exposed area reaches into their band.
    if (t.top() < kTile)
        for (int x = c0; x <= c1; ++x)
            header(QRectF(kTile * (x + 1), 0, kTile, kTile), x + 1);
    if (t.left() < kTile)
        for (int y = r0; y <= r1; ++y)
            header(QRectF(0, kTile * (y + 1), kTile, kTile), y + 1);

    // The current tile, enlarged and on top of its neighbours.
    if (current_ >= 0) {
        const QRectF tr = tileRect(current_);
        const QRectF r = pixelRect(QRectF(tr.x() - kShift, tr.y() - kShift, kEnlarged, kEnlarged));
        p.fillRect(r, face);
        switch (kinds_[current_]) {
        case TileKind::Free:
            p.drawPixmap(r.toRect(), free_);
            break;
        case TileKind::Reserved:
            p.drawPixmap(r.toRect(), taken_);
            break;
        case TileKind::Pillar:
            p.drawPixmap(r.toRect(), pillar_);
            break;
        case TileKind::Empty:
            break;
        }
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }

    // Ark, then bimah on top.
    if (furnitureVisible_) {
        QFont lf = font();
        p.setFont(lf);
        auto label = [&](const QRectF& tw, const QString& caption) {
            // Furniture without a size is not drawn, just as hitAt does not find it.
            if (tw.width() <= 0 || tw.height() <= 0) return;
            const QRectF r = pixelRect(tw);
            p.fillRect(r, face);
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, caption);
        };
        label(ark_, QStringLiteral("ארון קודש"));
        label(bimah_, QStringLiteral("בימה"));
    }

    // The marked area's four lines through the corner tiles' centres.
    if (linesVisible_) {
        // Blue lines while marking, red ones otherwise, as the values are in the byte order of
        // bgr.
        p.setPen(QPen(markingLook_ ? bgr(0xFF0000) : bgr(0x0000FF), 2));
        // Line coordinates count the header band as 0: n = 1 gives 1.5 tile sizes, the centre of
        // the first tile column or row.
        auto centre = [](int n) { return std::round((n + 0.5) * kTile) * 1.0; };
        const QPointF a = toPixels({centre(lines_.x1), centre(lines_.y1)});
        const QPointF b = toPixels({centre(lines_.x2), centre(lines_.y2)});
        p.drawLine(QPointF(a.x(), a.y()), QPointF(a.x(), b.y())); // שמאל
        p.drawLine(QPointF(b.x(), a.y()), QPointF(b.x(), b.y())); // ימין
        p.drawLine(QPointF(a.x(), a.y()), QPointF(b.x(), a.y())); // למעלה
        p.drawLine(QPointF(a.x(), b.y()), QPointF(b.x(), b.y())); // למטה
    }
}

// Tooltips depend on the spot pointed at, so they are answered here and not by the widget's single
// tooltip. Where there is no text, such as over the furniture, a tip still showing is hidden.
bool FloorWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QString tip = toolTipAt(he->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(e);
}

void FloorWidget::mousePressEvent(QMouseEvent* e) {
    emit pressed(hitAt(e->position()), e->button(), toTwips(e->position()));
}

// During a drag the position can lie outside the widget; the hit is then empty unless a shape
// reaches there, and the twips may be negative.
void FloorWidget::mouseMoveEvent(QMouseEvent* e) {
    emit moved(hitAt(e->position()), e->buttons(), toTwips(e->position()));
}

// The widget that took the press also gets the release, even with the pointer outside it, so
// `inside` tells the receiver whether it ended over the floor.
void FloorWidget::mouseReleaseEvent(QMouseEvent* e) {
    const bool inside = rect().contains(e->position().toPoint());
    emit released(hitAt(e->position()), e->button(), inside);
}

// QWidget's own handler would call mousePressEvent, so it is not called here. The release after a
// double-click still arrives, and receivers get a released signal without a pressed one before it.
void FloorWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double-click starts no mark and no drag.
    if (e->button() == Qt::LeftButton) emit doubleClicked(hitAt(e->position()));
}

} // namespace tovel::seating
