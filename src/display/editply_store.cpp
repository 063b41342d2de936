// The page editor's loading and saving: the page list read from the
// display tables into the controls, and written back.
#include "display/editply.h"

#include "common/global.h"
#include "db/folderaccess.h"
#include "display/editply_parts.h"
#include "display/plyday.h"
#include "display/plypages.h"
#include "platform/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>

namespace tovel::display {

using namespace editor;

// The order matters: loaded_ is copied straight after LoadPages and before set_slct fills any
// control, because the change handlers can write into PlyPages() and loaded_ is what TstViss and
// sevDB compare against.
void EditPly::loadEditor() {
    set_lins();
    LoadPages(PlyDB(), PlyPages());
    *loaded_ = PlyPages();
    const int n = PageCount(PlyPages());
    // CurPage is brought into 0..n, so with 3 pages a 5 becomes 3; 0 means no page is chosen.
    if (CurPage > n) CurPage = n;
    if (CurPage < 0) CurPage = 0;
    set_slct();
}

// Rebuilds the page list box from PlyPages() and shows page CurPage, or hides the page's controls
// when there are no pages or CurPage is 0.
void EditPly::set_slct() {
    const PlyPageList& list = PlyPages();
    const int n = PageCount(list);
    plys_->setText(QString::number(n));
    // Clearing and filling move the current index, and those moves are not the user's choice of a
    // page.
    slct_->blockSignals(true);
    slct_->clear();
    for (int i = 1; i <= n; ++i)
        slct_->addItem(QStringLiteral("%1: %2").arg(i).arg(list[i].nem));
    slct_->blockSignals(false);
    if (n > 0 && CurPage >= 1) {
        const int page = CurPage <= n ? CurPage : n;
        // Pages count from 1 and the box's rows from 0. choosePage is called outright because
        // setCurrentIndex emits nothing when that row is already current.
        slct_->setCurrentIndex(page - 1);
        choosePage(page);
    } else {
        slct_->setCurrentIndex(-1);
        edtPly_->hide();
    }
    Uppreview();
}

// Makes a page current and fills the controls from it; a number outside 1..PageCount leaves
// everything as it was.
void EditPly::choosePage(int page) {
    PlyPageList& list = PlyPages();
    if (page < 1 || page > PageCount(list)) return;
    CurPage = page;
    Loading = true;
    // Entry 0 of the list is not a page: it holds the settings shown in allPicBig_ and hid_[0].
    const PlyPage& g = list[0];
    allPicBig_[0]->setChecked(g.strch == 1);
    allPicBig_[1]->setChecked(g.strch == 2);
    hid_[0]->setChecked(g.hid == 1);
    // Copies: the boxes' change handlers store into the page as they fill.
    const PlyPage pg = list[page];
    hid_[1]->setChecked(pg.hid == 1);
    hidShabat_->setChecked(pg.hidShabat == 1);
    edtPly_->show();
    titl_->setText(pg.nem);
    if (pg.bkCol == 0)
        setFace(back_, toVb(palette().color(QPalette::Button)));
    else
        setFace(back_, pg.bkCol);
    pixs_->setText(QString::number(pg.htxt));
    tims_->setText(QString::number(pg.Sply));
    lns_->setText(QString::number(pg.lineCount()));
    showLines();
    picBig_[0]->setChecked(pg.strch == 1);
    picBig_[1]->setChecked(pg.strch == 2);
    xPicFix_->setText(QString::number(pg.xpic));
    yPicFix_->setText(QString::number(pg.ypic));
    // Read from the list again rather than from pg, since the handlers may have stored into the
    // page while the boxes filled.
    applyLineCount(PlyPages()[page].lineCount());
    if (slct_->currentIndex() != page - 1) {
        slct_->blockSignals(true);
        slct_->setCurrentIndex(page - 1);
        slct_->blockSignals(false);
    }
    Loading = false;
    Uppreview();
}

void EditPly::showLines() {
    if (CurPage < 1) return;
    const PlyPage page = PlyPages()[CurPage];
    for (int i = 1; i <= kMaxLines; ++i) {
        const PlyLine& l = page.lins[i];
        lins_[i]->setEditText(l.txt);
        // A colour of 0 means none was set: the face shows the palette's text colour, while the
        // faceColour property below keeps the 0 itself.
        if (l.col == 0)
            setFace(col_[i], toVb(palette().color(QPalette::ButtonText)));
        else
            setFace(col_[i], l.col);
        col_[i]->setProperty("faceColour", qlonglong(l.col));
        // A size of 0 is shown as 22.
        fnt_[i]->setText(QString::number(l.fntsiz == 0 ? 22 : l.fntsiz));
    }
}

void EditPly::applyLineCount(int n) {
    for (int i = 1; i <= kMaxLines; ++i) {
        const bool shown = i <= n;
        tlins_[i]->setVisible(shown);
        lins_[i]->setVisible(shown);
        col_[i]->setVisible(shown);
        fnt_[i]->setVisible(shown);
    }
}

// Changes made here since the pages were loaded; what another station
// stored meanwhile is not this user's change.
bool EditPly::TstViss() {
    return PagesDiffer(PlyPages(), *loaded_);
}

// Stores the pages against the pages as loaded (StorePages): another
// station's pages stay, a page changed at both is asked about. Whatever is
// stored, or the other station's pages when the user keeps theirs, becomes
// the pages shown and loaded.
bool EditPly::sevDB() {
    QString error;
    const auto stored = std::make_unique<PlyPageList>();
    const PagesStored r =
        StorePages(PlyDB(), *loaded_, PlyPages(), AskPagesOnBox(this), stored.get(), &error);
    // On failure neither list is touched, so the edits still count as changes and can be saved
    // again.
    if (r != PagesStored::Failed) {
        PlyPages() = *stored;
        *loaded_ = *stored;
        return true;
    }
    // In the program's words (which file, why), never the driver's.
    MsgBox(QStringLiteral("המצגות לא נשמרו: ") + DataFilesOutcomeText(PlyDB(), error, 0),
           vb::vbCritical + kMsgStyleDefault, QString(), this);
    return false;
}

// Refills each line's drop-down with the automatic markers first, then the stored texts, leaving
// out empty ones and repeats. If the query fails, the markers alone are offered.
void EditPly::set_lins() {
    QStringList stored;
    QSqlQuery q(PlyDB());
    if (q.exec(QStringLiteral("SELECT txt FROM TBlins GROUP BY txt"))) {
        while (q.next())
            stored << NoNull(q.value(0)).toString();
    }
    QStringList items;
    for (const QString& n : AutoItemNames())
        items << AutoMarker(n);
    for (const QString& s : stored)
        if (!s.isEmpty() && !items.contains(s)) items << s;
    // The earlier value is put back at the end, so a call made during a longer load does not end
    // that load's Loading state.
    const bool wasLoading = Loading;
    Loading = true;
    for (int i = 1; i <= kMaxLines; ++i) {
        QComboBox* c = lins_[i];
        // clear() would lose what the box holds, so its text is kept and put back.
        const QString text = c->currentText();
        c->blockSignals(true);
        c->clear();
        c->addItems(items);
        c->setEditText(text);
        c->blockSignals(false);
    }
    Loading = wasLoading;
}

// After a failed store it returns before reloading, since loadEditor would replace the unsaved
// edits with the tables' pages.
void EditPly::save() {
    const int remembered = slct_->currentIndex() + 1;
    if (!sevDB()) return;
    CurPage = remembered;
    loadEditor();
}

// Drops the edits by reading the pages again. Unlike loadEditor, a position past the end becomes
// 0: cancelling on an added page 4 when 3 are stored leaves no page chosen.
void EditPly::cancel() {
    const int remembered = slct_->currentIndex() + 1;
    CurPage = remembered;
    set_lins();
    LoadPages(PlyDB(), PlyPages());
    *loaded_ = PlyPages();
    if (CurPage > PageCount(PlyPages())) CurPage = 0;
    set_slct();
}

void EditPly::done(int r) {
    // closing_ is set before the question opens, so a second call to done, even while the box is
    // up, does not ask again.
    if (!closing_) {
        closing_ = true;
        if (TstViss()) {
            const int answer =
                MsgBox(QStringLiteral("האם ברצונך לשמור שינויים!!!"),
                       vb::vbYesNo + vb::vbCritical + kMsgButtonsOnly, QString(), this);
            if (answer == vb::vbYes) sevDB();
        }
    }
    QDialog::done(r);
}

} // namespace tovel::display
