// The marked area of the seating editor, the current tile, and dragging the
// floor, the ark and the bimah with the mouse.
#include "common/dbmain.h"
#include "platform/twips.h"
#include "seating/frmmappinggraphics.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace tovel::seating {

// The tags hold the distance between the first and the last marked tile, not a count: columns 2 to
// 6 give "4", a single tile gives "0". A mark being dragged leaves them as they were until
// finishMark calls this.
void FrmMappingGraphics::setOrientationTags() {
    tagUp_ = QString::number(bounds_.x2 - bounds_.x1);
    tagLeft_ = QString::number(bounds_.y2 - bounds_.y1);
}

// During a drag the second corner may lie left of or above the first one, so setLines gets
// unordered bounds here; finishMark puts them in order.
void FrmMappingGraphics::setLinesFor(const Bounds& b) {
    ריצפה->setLines(b, true);
}

// Only arms the marking. The next left press on a tile sets the first corner in כיסא_MouseDown,
// and until finishMark a left press no longer drags the floor, the ark or the bimah.
void FrmMappingGraphics::סמן_שטח_Click() {
    marking_ = true;
    ריצפה->setMarkingLook(true);
}

// Having no mark is kept as bounds over the whole floor: 10 columns by 8 rows give {1, 1, 10, 8}.
// The lines are switched off first, because that call still needs the old bounds_. The reset
// follows even when storing failed and check has reported it.
void FrmMappingGraphics::בטל_סימון_Click() {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    ריצפה->setLines(bounds_, false);
    QString error;
    check(CancelMarking(DbMain(), shownHall(), C_, R_, &error), error);
    bounds_ = {1, 1, C_, R_};
    setOrientationTags();
}

void FrmMappingGraphics::שמור_סימון() {
    const QString name = אולם_נוכחי();
    if (name.isEmpty() || !HallExists(DbMain(), name)) return;
    QString error;
    check(StoreBounds(DbMain(), shownHall(), bounds_, &error), error);
    setOrientationTags();
}

// Takes the mark from the stored hall back into bounds_. While loadGuard_ is set it returns at
// once and leaves bounds_ alone.
void FrmMappingGraphics::עדכן_סימון() {
    if (loadGuard_) return;
    const std::optional<Hall> row = currentRow();
    if (!row) return;
    bounds_ = StoredBounds(*row);
    setOrientationTags();
    // Bounds over the whole floor mean no mark, so no lines are drawn for them.
    const bool whole = bounds_.x1 == 1 && bounds_.y1 == 1 && bounds_.x2 == C_ && bounds_.y2 == R_;
    ריצפה->setLines(bounds_, !whole);
}

// Answers from the stored bounds, not from bounds_, so a mark still being dragged does not count
// until finishMark has stored it.
bool FrmMappingGraphics::GetSlct() const {
    const std::optional<Hall> row = currentRow();
    if (!row) return false;
    const Bounds b = StoredBounds(*row);
    return !(b.x1 == 1 && b.y1 == 1 && b.x2 == C_ && b.y2 == R_);
}

void FrmMappingGraphics::כיסא_MouseDown(int n, Qt::MouseButton button) {
    // Only the floor loses its current tile here; current_ keeps the last valid one.
    if (n < 0 || n >= C_ * R_) {
        ריצפה->setCurrentTile(-1);
        return;
    }
    // Set for every button before the branches, since the row, column and seat commands work on
    // current_ and must find the tile just pressed.
    current_ = n;
    ריצפה->setCurrentTile(n);
    if (button == Qt::LeftButton && !marking_) {
        drag_ = Drag::Floor;
        ריצפה->setCursor(Qt::SizeAllCursor);
    } else if (button == Qt::LeftButton && marking_) {
        // The press is the mark's first corner and, until the pointer moves,
        // its opposite corner too.
        bounds_.x1 = bounds_.x2 = n % C_ + 1;
        // Tiles count from 0 and bounds from 1: with C_ = 10, tile 23 lies in column 23 % 10 + 1 =
        // 4 and row 23 / 10 + 1 = 3.
        bounds_.y1 = bounds_.y2 = n / C_ + 1;
        markStarted_ = true;
        setLinesFor(bounds_);
        // The ark and the bimah stay hidden until finishMark shows them again.
        ריצפה->setFurnitureVisible(false);
    } else if (button == Qt::RightButton) {
        showTools(QCursor::pos());
    }
}

// Each press starts from a clean state, and the branch for the thing hit then sets its own drag.
// anchor_ has two meanings: the pressed point for the floor, the pointer's offset from the top
// left corner for the ark and the bimah.
void FrmMappingGraphics::floorPressed(FloorHit hit, Qt::MouseButton button, QPointF twips) {
    pressedHeader_ = {};
    drag_ = Drag::None;
    anchor_ = twips;
    switch (hit.kind) {
    case FloorHit::Tile:
        כיסא_MouseDown(hit.index, button);
        break;
    case FloorHit::Ark:
    case FloorHit::Bimah:
        if (button == Qt::LeftButton && !marking_) {
            const QRectF r = hit.kind == FloorHit::Ark ? ריצפה->ark() : ריצפה->bimah();
            drag_ = hit.kind == FloorHit::Ark ? Drag::Ark : Drag::Bimah;
            // Keeps the piece from jumping to the pointer: a press at (1000, 800) on an ark at
            // (900, 750) gives (100, 50), and a move to (1300, 900) then puts the ark at (1200,
            // 850).
            anchor_ = twips - r.topLeft();
            ריצפה->setCursor(Qt::SizeAllCursor);
        }
        break;
    case FloorHit::ColumnHeader:
    case FloorHit::RowHeader:
        // A header acts on release, so the press is only remembered for floorReleased to compare.
        if (button == Qt::LeftButton) pressedHeader_ = hit;
        break;
    case FloorHit::None:
        if (button == Qt::LeftButton && !marking_) drag_ = Drag::Floor;
        break;
    }
}

void FrmMappingGraphics::floorMoved(FloorHit hit, Qt::MouseButtons buttons, QPointF twips) {
    if (!(buttons & Qt::LeftButton)) return;
    if (drag_ == Drag::Floor) {
        // anchor_ is not moved along: twips are measured on the floor itself, so once the floor
        // has followed, the pointer is over the pressed point again.
        moveFloorBy(ריצפה->toPixels(twips - anchor_).toPoint());
        return;
    }
    if (drag_ == Drag::Ark || drag_ == Drag::Bimah) {
        QRectF r = drag_ == Drag::Ark ? ריצפה->ark() : ריצפה->bimah();
        r.moveTo(twips - anchor_);
        if (drag_ == Drag::Ark)
            ריצפה->setArk(r);
        else
            ריצפה->setBimah(r);
        return;
    }
    // Without markStarted_, a drag begun on a header while marking is armed would shift a corner
    // of the previous bounds.
    if (!markStarted_ || hit.kind != FloorHit::Tile) return;
    bounds_.x2 = hit.index % C_ + 1;
    bounds_.y2 = hit.index / C_ + 1;
    setLinesFor(bounds_);
    // Near the window's edges the floor scrolls towards the pointer.
    const double tpp = twipsPerPixel();
    const QRectF tile = ריצפה->tileRect(hit.index);
    // Where the floor stands in the window, its scrolling included.
    const QPoint at = ריצפה->mapTo(area, QPoint(0, 0));
    const double floorLeft = at.x() * tpp, floorTop = at.y() * tpp;
    const double winW = width() * tpp, winH = height() * tpp;
    const int stepX = std::max(1, int(C_ / tpp)), stepY = std::max(1, int(R_ / tpp));
    QPoint by;
    if (floorLeft + tile.left() < 1.2 * C_) by.rx() += stepX;
    if (tile.left() + C_ + floorLeft > winW - 500) by.rx() -= stepX;
    if (floorTop + tile.top() < 1.2 * R_) by.ry() += stepY;
    if (tile.top() + R_ + floorTop > winH - 1100) by.ry() -= stepY;
    moveFloorBy(by);
}

void FrmMappingGraphics::floorReleased(FloorHit hit, Qt::MouseButton button, bool inside) {
    // Copied and cleared before the branches, so that no early return leaves a drag running.
    const Drag drag = drag_;
    drag_ = Drag::None;
    ריצפה->unsetCursor();
    const QString name = אולם_נוכחי();
    if (drag == Drag::Ark || drag == Drag::Bimah) {
        const QRectF r = drag == Drag::Ark ? ריצפה->ark() : ריצפה->bimah();
        QString error;
        // The ark or bimah is written once, here, and not at each move; floorMoved changes only
        // the picture.
        if (HallExists(DbMain(), name))
            check(drag == Drag::Ark ? StoreArk(DbMain(), shownHall(), MetresOf(r.left()),
                                               MetresOf(r.top()), &error)
                                    : StoreBimah(DbMain(), shownHall(), MetresOf(r.left()),
                                                 MetresOf(r.top()), &error),
                  error);
        return;
    }
    // A header counts as clicked only when press and release meet on the same one: pressing row 3
    // and letting go over row 4 toggles nothing.
    if (button == Qt::LeftButton && pressedHeader_.kind != FloorHit::None &&
        hit.kind == pressedHeader_.kind && hit.index == pressedHeader_.index) {
        // Cleared before the click is handled, as toggleLine may open a question box.
        pressedHeader_ = {};
        if (hit.kind == FloorHit::RowHeader)
            swY_Click(hit.index);
        else
            swX_Click(hit.index);
        return;
    }
    pressedHeader_ = {};
    // Over a tile, or off the floor on the window itself, the mark is done;
    // between tiles or over a header only the pointer is let go.
    if (marking_ && (hit.kind == FloorHit::Tile || !inside)) finishMark();
}

void FrmMappingGraphics::floorDoubleClicked(FloorHit hit) {
    // The command below may open a question box, and no drag may be left running behind it.
    drag_ = Drag::None;
    if (hit.kind == FloorHit::Tile) כיסא_DblClick(hit.index);
}

void FrmMappingGraphics::mouseReleaseEvent(QMouseEvent* event) {
    if (marking_) finishMark();
    QMainWindow::mouseReleaseEvent(event);
}

void FrmMappingGraphics::finishMark() {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    marking_ = false;
    markStarted_ = false;
    ריצפה->setMarkingLook(false);
    // Dragging left or up leaves the corners reversed: from column 6 to column 2 gives x1 = 6, x2
    // = 2. They are swapped before storing, and the tags would otherwise be negative.
    if (bounds_.x2 < bounds_.x1) std::swap(bounds_.x1, bounds_.x2);
    if (bounds_.y2 < bounds_.y1) std::swap(bounds_.y1, bounds_.y2);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    check(StoreMark(DbMain(), shownHall(), C_, bounds_, &error), error);
    QApplication::restoreOverrideCursor();
    ריצפה->setFurnitureVisible(true);
    setLinesFor(bounds_);
    setOrientationTags();
}

} // namespace tovel::seating
