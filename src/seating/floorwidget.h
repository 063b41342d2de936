// The floor of one hall in the seating editor: one painted surface that
// holds the tiles, the column and row header buttons, the ark and the bimah
// and the four lines of the marked area. Every measure is kept in twips, as
// the hall's geometry is: tile (x, y) lies at (300 x + 300, 300 y + 300) and
// is 300 x 300; the header buttons stand in the 300-twip band above and left
// of the grid.
//
// Only what lies in the exposed rectangle is painted, so a floor of 2 x 3200
// tiles draws as fast as a small one. The widget hit-tests a position to what
// lies there and reports presses, moves, releases and double-clicks; the
// editor window decides what they do.
#pragma once
#include "seating/seatingmodel.h"

#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QToolButton;

namespace tovel::seating {

struct FloorHit {
    enum Kind { None, Tile, ColumnHeader, RowHeader, Ark, Bimah };
    Kind kind = None;
    int index = -1; // the tile index, or the header's column or row from 0
};

class FloorWidget : public QWidget {
    Q_OBJECT
public:
    explicit FloorWidget(QWidget* parent = nullptr);

    // A new floor: C x R tiles on a surface of width x height twips; every
    // tile empty, no current tile, no lines.
    void setFloor(int columns, int rows, double widthTwips, double heightTwips);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int tileCount() const { return columns_ * rows_; }
    double widthTwips() const { return widthTwips_; }
    double heightTwips() const { return heightTwips_; }

    // The tile's picture and tooltip.
    void setTile(int i, TileKind kind, const QString& tooltip = QString());
    // Changes only the picture (the tooltip follows at the next build).
    void setKind(int i, TileKind kind);
    TileKind kind(int i) const;
    QString tileTag(int i) const { return TileTag(i, columns_); }

    // The tooltip shown at a point of the widget (pixels).
    QString toolTipAt(const QPoint& pos) const;

    // The current tile, shown enlarged (-1: none).
    void setCurrentTile(int i);
    int currentTile() const { return current_; }

    // Ark and bimah labels: positions and sizes in twips on the floor.
    void setArk(const QRectF& r);
    void setBimah(const QRectF& r);
    QRectF ark() const { return ark_; }
    QRectF bimah() const { return bimah_; }
    void setFurnitureVisible(bool visible);
    bool furnitureVisible() const { return furnitureVisible_; }

    // The lines of the marked area through the centres of its corner tiles.
    void setLines(const Bounds& b, bool visible);
    bool linesVisible() const { return linesVisible_; }
    Bounds lines() const { return lines_; }
    // Marking colours (floor and lines) or the normal ones.
    void setMarkingLook(bool marking);
    bool markingLook() const { return markingLook_; }

    // What lies at a point (pixels of this widget).
    FloorHit hitAt(const QPointF& pos) const;
    // Twips of the floor at a point of the widget and back.
    QPointF toTwips(const QPointF& pos) const;
    QPointF toPixels(const QPointF& twips) const;
    // Centres, in pixels of this widget, of a tile and of the header buttons
    // (what a user points at).
    QPoint tileCentre(int i) const;
    QPoint columnHeaderCentre(int x) const;
    QPoint rowHeaderCentre(int y) const;
    QRectF tileRect(int i) const; // twips, at its grid place

    // The button "#" at the floor's top-left corner.
    QToolButton* markButton() const { return mark_; }

signals:
    void pressed(tovel::seating::FloorHit hit, Qt::MouseButton button, QPointF twips);
    void moved(tovel::seating::FloorHit hit, Qt::MouseButtons buttons, QPointF twips);
    // inside: the release point lies on the floor.
    void released(tovel::seating::FloorHit hit, Qt::MouseButton button, bool inside);
    void doubleClicked(tovel::seating::FloorHit hit);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void makePictures();
    QRectF pixelRect(const QRectF& twips) const;

    int columns_ = 0, rows_ = 0;
    double widthTwips_ = 0, heightTwips_ = 0;
    QVector<TileKind> kinds_;
    QHash<int, QString> tooltips_;
    int current_ = -1;
    QRectF ark_, bimah_;
    bool furnitureVisible_ = true;
    Bounds lines_;
    bool linesVisible_ = false;
    bool markingLook_ = false;
    double scale_ = 1.0 / 15; // pixels per twip
    QPixmap free_, taken_, pillar_;
    int pictureSize_ = 0;
    QToolButton* mark_ = nullptr;
};

} // namespace tovel::seating
