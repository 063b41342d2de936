// The seat commands of the seating editor: a double-click on a tile, the
// header buttons of the tile rows and columns, and the seat menu.
#include "common/dbmain.h"
#include "common/global.h"
#include "platform/msgbox.h"
#include "seating/frmmappingdate.h"
#include "seating/frmmappinggraphics.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace tovel::seating {

namespace {

// The second button, No, is the default, so a bare Enter deletes nothing, and any answer but Yes
// counts as a refusal. extra adds further style flags, such as the critical icon.
bool askYes(const QString& question, QWidget* parent, int extra = 0) {
    return MsgBox(question,
                  kMsgStyleDefault + vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly + extra,
                  QString(), parent) == vb::vbYes;
}

const QString kReservedPlace = QStringLiteral("אשר אם ברצונך למחוק מקום שמור!!");
const QString kRowQuestion = QStringLiteral("בשורה יש מקומות שמורים אשר אם ברצונך למחקם !!!");
const QString kColumnQuestion = QStringLiteral("בטור יש מקומות שמורים אשר אם ברצונך למחקם !!!");

} // namespace

bool FrmMappingGraphics::addOne(int n) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty() || n < 0 || n >= C_ * R_) return false;
    QString error;
    const bool added = AddPlace(DbMain(), shownHall(), n, C_, &error);
    // AddPlace can return false with an empty error. That is no failure: the tile keeps its look,
    // so a reserved one is not painted as free, and the caller goes on.
    if (!added && !error.isEmpty()) return check(false, error);
    if (added) ריצפה->setKind(n, TileKind::Free);
    return true;
}

// Returns false only when the user keeps a reserved place. A tile without a place and a failed
// delete both return true, so callers may not read true as deleted.
bool FrmMappingGraphics::deleteOne(int n) {
    const QString name = אולם_נוכחי();
    const std::optional<Place> p = ReadPlace(DbMain(), name, n);
    if (!p) return true;
    if (p->reserved() && !askYes(kReservedPlace, this)) return false;
    QString error;
    // The tile is emptied only after the delete was stored; after a failure the picture still
    // shows the place.
    if (check(DeletePlace(DbMain(), shownHall(), n, &error), error))
        ריצפה->setKind(n, TileKind::Empty);
    return true;
}

void FrmMappingGraphics::כיסא_DblClick(int n) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty() || n < 0 || n >= C_ * R_) return;
    // The stored place decides between deleting and adding, not the kind shown on the tile.
    if (ReadPlace(DbMain(), name, n)) {
        if (!deleteOne(n)) return; // a reserved place kept: nothing changes
    } else {
        addOne(n);
    }
    בטל_סימון_Click();
}

void FrmMappingGraphics::toggleLine(const QVector<int>& tiles, bool row) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    int covered = 0, reserved = 0;
    for (int i : tiles) {
        const TileKind k = ריצפה->kind(i);
        if (k != TileKind::Empty) ++covered;
        if (k == TileKind::Reserved) ++reserved;
    }
    // The line is cleared only when every tile is covered, and filled otherwise: of 10 tiles, 9
    // covered means fill, 10 means clear. The first test keeps an empty list from counting as
    // fully covered.
    const bool clear = covered > 0 && covered == tiles.size();
    // A No does not end the command: ClearTiles still runs and is told through yes that the
    // reserved places were not released. yes is also false when there was nothing to ask about.
    const bool yes = clear && reserved > 0 && askYes(row ? kRowQuestion : kColumnQuestion, this);
    QString error;
    const bool ok = clear ? ClearTiles(DbMain(), shownHall(), tiles, yes, &error)
                          : FillTiles(DbMain(), shownHall(), tiles, &error);
    check(ok, error);
    // Drawn anew after a failure as well, so the floor is brought up to date whatever came of the
    // command.
    עדכן_ריצפה();
    עדכן_מיקום_כיסאות();
    בטל_סימון_Click();
}

void FrmMappingGraphics::swY_Click(int y) {
    if (y < 0 || y >= R_) return;
    toggleLine(RowTiles(y, C_), true);
}

void FrmMappingGraphics::swX_Click(int x) {
    if (x < 0 || x >= C_) return;
    toggleLine(ColumnTiles(x, C_, R_), false);
}

// Unlike toggleLine, the caller says whether to fill or clear, however many tiles are covered.
// Filling never asks about reserved places.
void FrmMappingGraphics::lineCommand(const QVector<int>& tiles, bool row, bool fill) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    int reserved = 0;
    for (int i : tiles)
        if (ריצפה->kind(i) == TileKind::Reserved) ++reserved;
    const bool yes = !fill && reserved > 0 && askYes(row ? kRowQuestion : kColumnQuestion, this);
    QString error;
    const bool ok = fill ? FillTiles(DbMain(), shownHall(), tiles, &error)
                         : ClearTiles(DbMain(), shownHall(), tiles, yes, &error);
    check(ok, error);
    עדכן_ריצפה();
    עדכן_מיקום_כיסאות();
    בטל_סימון_Click();
}

void FrmMappingGraphics::עדכן_שורה_Click(int index) {
    if (אולם_נוכחי().isEmpty() || C_ <= 0) return;
    // Rows count from 0 here: with C_ = 10, current tile 23 gives row 2. The guard on C_ above
    // prevents a division by zero.
    lineCommand(RowTiles(current_ / C_, C_), true, index == 0);
}

void FrmMappingGraphics::עדכן_טור_Click(int index) {
    if (אולם_נוכחי().isEmpty() || C_ <= 0) return;
    // The remainder is the column from 0: tile 23 with C_ = 10 gives column 3, which the bounds of
    // a mark would call 4.
    lineCommand(ColumnTiles(current_ % C_, C_, R_), false, index == 0);
}

void FrmMappingGraphics::עדכן_כיסא_Click(int index) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty() || C_ <= 0) return;
    const int n = current_;
    QString error;
    switch (index) {
    case 0: {
        FrmMappingdate d(n, C_, this);
        d.אזור->setText(name);
        d.setWindowTitle(QStringLiteral("מיפוי מקומות"));
        // The dialog shows column and row counted from 0, so tile 23 with C_ = 10 appears as 3 and
        // 2.
        d.XXX->setText(QString::number(n % C_));
        d.YYY->setText(QString::number(n / C_));
        // On a tile without a stored place the person and numbering fields stay as the dialog
        // created them.
        if (const std::optional<Place> p = ReadPlace(DbMain(), name, n)) {
            d.קבוצה->setText(NoNull(p->group).toString());
            d.מרצפתY->setText(NoNull(p->row).toString());
            d.מרצפתX->setText(NoNull(p->column).toString());
            d.משפחה->setText(NoNull(p->family).toString());
            d.פרטי->setText(NoNull(p->privt).toString());
        }
        d.exec();
        // The dialog's result is not looked at: the floor is redrawn and the mark cancelled after
        // a cancel too.
        עדכן_ריצפה();
        בטל_סימון_Click();
        break;
    }
    case 2:
        addOne(n);
        בטל_סימון_Click();
        break;
    case 3:
        if (deleteOne(n)) בטל_סימון_Click();
        break;
    case 4:
        // Puts a place on the tile before it is marked as a pillar; one already there is left as
        // it is.
        addOne(n);
        בטל_סימון_Click();
        check(SetPillar(DbMain(), shownHall(), n, true, &error), error);
        עדכן_ריצפה();
        בטל_סימון_Click();
        break;
    case 5:
        if (deleteOne(n)) בטל_סימון_Click();
        // Runs whatever deleteOne returned, so the pillar setting is taken off even when a
        // reserved place was kept.
        check(SetPillar(DbMain(), shownHall(), n, false, &error), error);
        עדכן_ריצפה();
        בטל_סימון_Click();
        break;
    default:
        break;
    }
}

// Index 0 fills the hall, any other value clears it. גודל_Click also calls this with 1 after a new
// size was stored, so the question about reserved places can appear there as well.
void FrmMappingGraphics::מלא_נקה_כיסאות_Click(int index) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    QString error;
    if (index == 0) {
        check(FillHall(DbMain(), shownHall(), C_ * R_, &error), error);
        עדכן_מיקום_כיסאות();
        עדכן_ריצפה();
    } else {
        const bool reserved = HasReserved(DbMain(), name);
        // True when nothing is reserved or the user agreed. A No is passed on to DeleteAllPlaces
        // and does not stop the command.
        const bool all =
            !reserved ||
            askYes(QStringLiteral("באולם יש מקומות שמורים אשר אם ברצונך למחקם !!!"), this);
        check(DeleteAllPlaces(DbMain(), shownHall(), all, &error), error);
        עדכן_ריצפה();
    }
    בטל_סימון_Click();
}

void FrmMappingGraphics::עדכן_סימון_כיסאות_Click() {
    // Qt stacks override cursors, so each way out of this method has to restore exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    if (!askYes(QStringLiteral("סימון מקומות מחדש יבטל כל סימון קודם!!"), this, vb::vbCritical)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    QString error;
    check(Renumber(DbMain(), shownHall(), &error), error);
    QApplication::restoreOverrideCursor();
    עדכן_ריצפה();
}

} // namespace tovel::seating
