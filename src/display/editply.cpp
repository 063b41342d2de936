/*
 * Edits the shared list from PlyPages() in place: slot 0 holds the settings for all pages, slots 1
 * up to the page count hold the pages, and CurPage picks the one being edited, 0 meaning none. A
 * control's signal stores its value in the list and then has Uppreview() redraw the page through
 * lopPly(). The number boxes and their scroll bars drive each other by way of numberBoxChanged().
 * A chosen picture passes through TakePicture() first, so that a bare file name is what gets
 * stored. The controls must be built before wire() connects them, and loadEditor() follows both.
 */
#include "display/editply.h"

#include "common/global.h"
#include "display/editply_parts.h"
#include "display/plydraw.h"
#include "display/plypages.h"
#include "display/prev.h"
#include "platform/entryrule.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/inputbox.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "platform/vbcolor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace tovel::display {

using namespace editor;

namespace {

// One set for the whole program, made at the first call. An entry left empty means that the real
// box is opened.
EditorDialogs& dialogs() {
    static EditorDialogs d;
    return d;
}

// In lower case, because TakePicture() lowers a file's suffix before looking it up here. The
// filter in choosePicture() names the same four, so a new kind of picture has to be added in both
// places.
const QStringList kPictureSuffixes = {QStringLiteral("bmp"), QStringLiteral("ico"),
                                      QStringLiteral("jpg"), QStringLiteral("gif")};

} // namespace

namespace editor {

// Packs a colour with red in the lowest byte, then green, then blue: red 255, green 128, blue 0
// gives 255 + 256 * 128 = 33023. QColor's own rgb() has red and blue the other way round, so the
// two numbers can't be exchanged.
long toVb(const QColor& c) {
    return long(c.red()) + 256L * c.green() + 65536L * c.blue();
}

std::optional<long> chooseColour(long initial, QWidget* parent) {
    if (dialogs().colour) return dialogs().colour(initial, parent);
    const QColor c = QColorDialog::getColor(tovel::vbColor(initial), parent);
    // QColorDialog answers a cancelled box with an invalid colour, which must not reach toVb() as
    // if it were black.
    if (!c.isValid()) return std::nullopt;
    return toVb(c);
}

std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent) {
    if (dialogs().font) return dialogs().font(initial, parent);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return std::nullopt;
    return f;
}

QString choosePicture(const QString& title, QWidget* parent) {
    if (dialogs().picture) return dialogs().picture(title, parent);
    return tovel::OpenFileName(parent, title, QStringLiteral("Pictures (*.bmp *.ico *.jpg *.gif)"));
}

// Paints the button in the colour and also keeps the number as a property, so that faceOf() can
// give it back without reading the style sheet.
void setFace(QPushButton* b, long colour) {
    b->setProperty("faceColour", qlonglong(colour));
    const QColor c = tovel::vbColor(colour);
    // The caption stays readable on either kind of face: black (lightness 0) gets white text,
    // white (lightness 255) gets black.
    const QColor text = c.lightness() < 128 ? Qt::white : Qt::black;
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                         .arg(c.name(), text.name()));
}

// A button that setFace() has not touched has no such property and gives 0.
long faceOf(const QPushButton* b) {
    return long(b->property("faceColour").toLongLong());
}

// Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
// The clamp comes before the cast because casting a double beyond int's range is undefined.
int numberOf(const QString& text) {
    const double v = ValNoNull(QVariant(text));
    return int(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

} // namespace editor

// Replaces the whole set at once; passing an EditorDialogs with empty entries brings the real
// boxes back.
void setEditorDialogs(EditorDialogs d) {
    dialogs() = std::move(d);
}

// Checks the file, settles a clash of names, then copies under a temporary name and renames. The
// callers store the name only when it is not empty, so each early return leaves the page as it
// was.
QString TakePicture(const QString& chosen, QWidget* parent) {
    if (chosen.isEmpty()) return QString();
    const QFileInfo source(chosen);
    if (!source.isFile()) return QString();
    const QString bare = BarePictureName(chosen);
    if (bare.isEmpty()) return QString();
    const int style = kMsgStyleDefault;
    // The box's filter is not relied on: the suffix is checked here whatever way the path was
    // chosen.
    if (!kPictureSuffixes.contains(source.suffix().toLower())) {
        MsgBox(QStringLiteral("ניתן לבחור רק קובץ תמונה (bmp, ico, jpg, gif)"),
               vb::vbExclamation + style, QString(), parent);
        return QString();
    }
    const QString target = QDir(programFolder()).filePath(bare);
    // A picture picked from the program folder itself is already in place, so it is neither asked
    // about nor copied. Both paths are made absolute and cleaned first, so that "a/../x.bmp" and
    // "x.bmp" compare equal.
    if (QDir::cleanPath(source.absoluteFilePath()) ==
        QDir::cleanPath(QFileInfo(target).absoluteFilePath()))
        return bare;
    if (QFileInfo::exists(target)) {
        // The second button, No, is the default, so a hasty Enter keeps the existing file.
        const int answer =
            MsgBox(QStringLiteral("בתיקיית התוכנית כבר יש קובץ בשם \"%1\". להחליף אותו?")
                       .arg(PathText(bare)),
                   vb::vbYesNo + vb::vbDefaultButton2 + vb::vbQuestion + style + kMsgButtonsOnly,
                   QString(), parent);
        if (answer != vb::vbYes) return QString();
    }
    // Copied beside the target first, so a failed copy leaves the old file.
    const QString temporary = target + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a temporary file left from an earlier run would make this
    // copy fail.
    QFile::remove(temporary);
    if (!QFile::copy(chosen, temporary)) {
        MsgBox(QStringLiteral("לא ניתן להעתיק את התמונה לתיקיית התוכנית"), vb::vbCritical + style,
               QString(), parent);
        return QString();
    }
    // QFile::rename does not replace an existing file either, so the target has to go before the
    // new one takes its name.
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        MsgBox(QStringLiteral("לא ניתן להעתיק את התמונה לתיקיית התוכנית"), vb::vbCritical + style,
               QString(), parent);
        return QString();
    }
    return bare;
}

// The order matters: the font is set before the controls are made, build() makes the controls that
// wire() and the number rules use, and CurPage is set before loadEditor() reads it.
EditPly::EditPly(PreV* preview, LUH* luh, int playerPage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      preview_(preview), luh_(luh), playerPage_(playerPage) {
    setObjectName(QStringLiteral("EditPly"));
    setWindowTitle(QStringLiteral("עריכת מצגות"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twipsToPixels(kWidth - 120), twipsToPixels(kHeight - 405));
    // The small dialog face the controls' places in twips are made for.
    setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    build();
    wire();
    // A text past a box's length is said, never cut unsaid; the number
    // boxes take whole numbers (those with bounds bring a number beyond them
    // within, and say so).
    const auto hebrew = [] { return false; };
    SayWhenFullInAll(this, hebrew);
    for (QLineEdit* number : {xPicFix_, yPicFix_, pixs_, tims_, lns_})
        KeepNumberRule(number, {.negative = true}, hebrew);
    // The page the player is showing is chosen first.
    CurPage = playerPage_;
    loadEditor();
}

EditPly::~EditPly() = default;

// Connects the controls outside the line rows; build() connects each row's own as it makes them.
void EditPly::wire() {
    // The activated signal comes from the user's choice and not from code that fills the box, so
    // refilling the list does not choose a page. The box counts from 0 and the pages from 1.
    connect(slct_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { choosePage(index + 1); });
    // Appends a blank page and makes it the current one. The count and CurPage are raised before
    // the bars are set, because numberBoxChanged() stores nothing for a page beyond the count.
    connect(addViz_, &QPushButton::clicked, this, [this] {
        PlyPageList& list = PlyPages();
        const int n = PageCount(list);
        if (n >= kMaxPages) {
            MsgBox(QStringLiteral("לא ניתן להוסיף יותר מ-%1 מצגות").arg(kMaxPages),
                   vb::vbExclamation + kMsgStyleDefault, QString(), this);
            return;
        }
        list[n + 1] = PlyPage{};
        setPageCount(list, n + 1);
        CurPage = n + 1;
        set_slct();
        // The bars hold negated values: moving this one to -5 writes "5" in the box, whose change
        // stores Sply = 5. The line bar's -2 gives two lines in the same way.
        nTims_->setValue(-5);
        nLns_->setValue(-2);
        list[CurPage].bkCol = kWhite;
        list[CurPage].id = CurPage;
        setFace(back_, kWhite);
        Uppreview();
    });
    // The copy goes to the end of the list, not beside its source: copying page 2 of 4 makes page
    // 5, which becomes the current one.
    connect(cpy_, &QPushButton::clicked, this, [this] {
        PlyPageList& list = PlyPages();
        const int n = PageCount(list);
        if (CurPage < 1 || CurPage > n) return;
        if (n >= kMaxPages) {
            MsgBox(QStringLiteral("לא ניתן להוסיף יותר מ-%1 מצגות").arg(kMaxPages),
                   vb::vbExclamation + kMsgStyleDefault, QString(), this);
            return;
        }
        list[n + 1] = list[CurPage];
        setPageCount(list, n + 1);
        CurPage = n + 1;
        set_slct();
    });
    // Closes the gap by moving the later pages down. Deleting page 2 of 4 puts 3 into 2 and 4 into
    // 3, then overwrites slot 4 from kEmptySlot and sets the count to 3. Page 1 is chosen next, or
    // 0 with the panel hidden when none is left.
    connect(del_, &QPushButton::clicked, this, [this] {
        PlyPageList& list = PlyPages();
        const int n = PageCount(list);
        if (CurPage < 1 || CurPage > n) return;
        for (int i = CurPage; i < n; ++i)
            list[i] = list[i + 1];
        list[n] = list[kEmptySlot];
        setPageCount(list, n - 1);
        CurPage = n - 1 >= 1 ? 1 : 0;
        if (CurPage == 0) edtPly_->hide();
        set_slct();
    });
    for (int k = 0; k < 2; ++k) {
        // Swaps the page with a neighbour by way of kSwapSlot: k = 0 goes toward the front, k = 1
        // toward the end. CurPage follows the moved page, so from page 3 a move up leaves it at 2
        // and pressing again carries the same page on.
        connect(azz_[k], &QPushButton::clicked, this, [this, k] {
            PlyPageList& list = PlyPages();
            const int n = PageCount(list);
            if (CurPage < 1 || CurPage > n) return;
            const int other = k == 0 ? CurPage - 1 : CurPage + 1;
            if (other < 1 || other > n) return;
            list[kSwapSlot] = list[CurPage];
            list[CurPage] = list[other];
            list[other] = list[kSwapSlot];
            CurPage = other;
            set_slct();
        });
        // These listen to clicked and not toggled, so ticking a box from code runs no handler.
        connect(hid_[k], &QCheckBox::clicked, this, [this] { hideClick(); });
        connect(allPicBig_[k], &QCheckBox::clicked, this, [this, k] { fitClick(true, k); });
        connect(picBig_[k], &QCheckBox::clicked, this, [this, k] { fitClick(false, k); });
    }
    connect(hidShabat_, &QCheckBox::clicked, this, [this] {
        if (CurPage < 1) return;
        PlyPages()[CurPage].hidShabat = hidShabat_->isChecked() ? 1 : 0;
        Uppreview();
    });
    connect(allRpic_, &QPushButton::clicked, this, [this] { pictureClick(0); });
    connect(rpic_, &QPushButton::clicked, this, [this] { pictureClick(1); });
    connect(picFix_, &QPushButton::clicked, this, [this] { pictureClick(2); });
    connect(delAllRpic_, &QPushButton::clicked, this, [this] {
        PlyPages()[0].pic.clear();
        Uppreview();
    });
    connect(delRpic_, &QPushButton::clicked, this, [this] {
        if (CurPage < 1) return;
        PlyPages()[CurPage].bkPic.clear();
        Uppreview();
    });
    connect(delPicFix_, &QPushButton::clicked, this, [this] {
        if (CurPage < 1) return;
        PlyPages()[CurPage].pic.clear();
        Uppreview();
    });
    connect(back_, &QPushButton::clicked, this, [this] {
        if (CurPage < 1) return;
        const std::optional<long> c = chooseColour(faceOf(back_), this);
        if (!c) return;
        lastColour_ = *c;
        setFace(back_, *c);
        PlyPages()[CurPage].bkCol = std::int32_t(*c);
        Uppreview();
    });
    // textChanged also comes when code fills the box, and the value is stored even while Loading
    // is set. CurPage must therefore already be the page whose values are being shown.
    connect(titl_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (CurPage < 1) return;
        PlyPages()[CurPage].nem = s.left(kMaxNameLength);
        Uppreview();
    });
    connect(xPicFix_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (CurPage < 1) return;
        PlyPages()[CurPage].xpic = numberOf(s);
        Uppreview();
    });
    connect(yPicFix_, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (CurPage < 1) return;
        PlyPages()[CurPage].ypic = numberOf(s);
        Uppreview();
    });
    connect(pixs_, &QLineEdit::textChanged, this,
            [this] { numberBoxChanged(pixs_, nPixs_, 32000); });
    connect(tims_, &QLineEdit::textChanged, this,
            [this] { numberBoxChanged(tims_, nTims_, 20000); });
    connect(lns_, &QLineEdit::textChanged, this,
            [this] { numberBoxChanged(lns_, nLns_, kMaxLines); });
    // A move of the bar goes through the box: -7 writes "7", and the box's own change does the
    // storing and the drawing.
    connect(nPixs_, &QScrollBar::valueChanged, this,
            [this](int v) { pixs_->setText(QString::number(-v)); });
    connect(nTims_, &QScrollBar::valueChanged, this,
            [this](int v) { tims_->setText(QString::number(-v)); });
    connect(nLns_, &QScrollBar::valueChanged, this,
            [this](int v) { lns_->setText(QString::number(-v)); });
    // Colours every row, also those beyond the page's line count. With no page chosen only the
    // buttons change their faces.
    connect(col0_, &QPushButton::clicked, this, [this] {
        const std::optional<long> c = chooseColour(lastColour_, this);
        if (!c) return;
        lastColour_ = *c;
        setFace(col0_, *c);
        for (int i = 1; i <= kMaxLines; ++i) {
            setFace(col_[i], *c);
            if (CurPage >= 1) PlyPages()[CurPage].lins[i].col = std::int32_t(*c);
        }
        Uppreview();
    });
    connect(fnt0_, &QPushButton::clicked, this, [this] {
        QFont initial(QStringLiteral("David"));
        initial.setPointSize(22);
        initial.setBold(false);
        const std::optional<QFont> f = chooseFont(initial, this);
        if (!f) return;
        // A line keeps a whole point size, so 10.5 is stored as 10 and 11.5 as 12.
        const int size = int(std::nearbyint(f->pointSizeF()));
        for (int i = 1; i <= kMaxLines; ++i) {
            if (CurPage >= 1) {
                PlyLine& l = PlyPages()[CurPage].lins[i];
                l.fntbld = f->bold();
                l.fntnem = f->family();
                l.fntsiz = size;
            }
            fnt_[i]->setText(QString::number(size));
        }
        Uppreview();
    });
    connect(sev_, &QPushButton::clicked, this, &EditPly::save);
    connect(esc_, &QPushButton::clicked, this, &EditPly::cancel);
    connect(clos_, &QPushButton::clicked, this, &QDialog::close);
}

// Brings a number within 0 to bound, matches the bar to it and stores it in the field that belongs
// to the box.
void EditPly::numberBoxChanged(QLineEdit* box, QScrollBar* bar, int bound) {
    const int v = numberOf(box->text());
    if (v > bound || v < 0) {
        const int kept = v > bound ? bound : 0;
        // This sets off textChanged and so re-enters this method with a number in bounds; that
        // inner call stores it. Typing 25000 where the bound is 20000 stores 20000 there, and the
        // outer call is left with the message alone.
        box->setText(QString::number(kept));
        // Typed beyond the bounds (the box has the keyboard): said, with what
        // the box holds now.
        if (focusWidget() == box)
            MsgBox(QStringLiteral("בתיבה זו מספר מ-0 עד %1; בה עתה %2 !!!").arg(bound).arg(kept),
                   vb::vbExclamation + kMsgStyleDefault, QString(), this);
        return;
    }
    if (box == tims_) noView_->setVisible(v < 1);
    if (box == lns_) applyLineCount(v);
    // With its signals on, the bar would write its own digits back into the box while the user
    // types, turning "05" into "5".
    bar->blockSignals(true);
    bar->setValue(-v);
    bar->blockSignals(false);
    // The box, the bar and the row display are kept in step even without a page; the storing needs
    // one.
    if (CurPage < 1 || CurPage > PageCount(PlyPages())) return;
    PlyPage& page = PlyPages()[CurPage];
    if (box == pixs_) page.htxt = v;
    if (box == tims_) page.Sply = v;
    if (box == lns_) page.setLineCount(v);
    Uppreview();
}

// Serves both boxes and stores both at each click: the first belongs to slot 0, the second to the
// current page.
void EditPly::hideClick() {
    PlyPages()[0].hid = hid_[0]->isChecked() ? 1 : 0;
    if (CurPage >= 1) PlyPages()[CurPage].hid = hid_[1]->isChecked() ? 1 : 0;
    Uppreview();
}

// Keeps the two boxes of a pair exclusive while allowing neither. Ticking the second when the
// first is ticked clears the first and stores 2; the first alone stores 1, none 0. The
// setChecked() call emits no clicked, so this does not call itself.
void EditPly::fitClick(bool all, int index) {
    QCheckBox** pair = all ? allPicBig_ : picBig_;
    if (pair[0]->isChecked() && pair[1]->isChecked()) pair[1 - index]->setChecked(false);
    const std::uint8_t fit =
        std::uint8_t((pair[0]->isChecked() ? 1 : 0) + (pair[1]->isChecked() ? 2 : 0));
    if (all)
        PlyPages()[0].strch = fit;
    else if (CurPage >= 1)
        PlyPages()[CurPage].strch = fit;
    Uppreview();
}

// The field pic has two uses: in slot 0 it is the background of all pages, in a page it is the
// picture of fixed size, and the page's own background is bkPic. Only the first can be chosen
// while no page is current.
void EditPly::pictureClick(int which) {
    if (which > 0 && CurPage < 1) return;
    static const char* const titles[] = {"בחר תמונת רקע לכלל המצגות", "בחר תמונת רקע למצגת",
                                         "בחר תמונה בגודל קבוע למצגת"};
    const QString chosen = choosePicture(QString::fromUtf8(titles[which]), this);
    const QString bare = TakePicture(chosen, this);
    if (bare.isEmpty()) return;
    PlyPageList& list = PlyPages();
    if (which == 0) list[0].pic = bare;
    if (which == 1) list[CurPage].bkPic = bare;
    if (which == 2) list[CurPage].pic = bare;
    Uppreview();
}

// The context points at the live list, so an edit shows without being saved. While Loading is set
// nothing is drawn, which spares a redraw for each box being filled.
void EditPly::Uppreview() {
    if (Loading || !preview_) return;
    preview_->Timp().setInterval(0);
    preview_->setShownPage(CurPage);
    DrawContext c;
    c.pages = &PlyPages();
    c.luh = luh_;
    c.now = DisplayNow();
    c.readPlace = ReadPlaceClock;
    c.pageTimer = nullptr;
    lopPly(CurPage, *preview_, false, c);
}

void EditPly::rowText(int i, const QString& text) {
    if (CurPage < 1 || CurPage > PageCount(PlyPages())) return;
    PlyPages()[CurPage].lins[i].txt = text.left(kMaxTextLength);
    Uppreview();
}

// Empties a row that has text; an empty row takes the text of the row above, and row 1, having
// none above, stays empty. setEditText() sets off rowText(), which does the storing.
void EditPly::rowDoubleClick(int i) {
    QString next;
    if (lins_[i]->currentText().isEmpty()) next = i > 1 ? lins_[i - 1]->currentText() : QString();
    lins_[i]->setEditText(next);
}

void EditPly::rowColour(int i) {
    if (CurPage < 1) return;
    const std::optional<long> c = chooseColour(faceOf(col_[i]), this);
    if (!c) return;
    lastColour_ = *c;
    setFace(col_[i], *c);
    PlyPages()[CurPage].lins[i].col = std::int32_t(*c);
    Uppreview();
}

void EditPly::rowFont(int i) {
    if (CurPage < 1) return;
    PlyLine& l = PlyPages()[CurPage].lins[i];
    QFont initial(l.fntnem.isEmpty() ? QStringLiteral("David") : l.fntnem);
    // A size of 0 means none is stored, and QFont refuses sizes that are not positive.
    if (l.fntsiz > 0) initial.setPointSize(l.fntsiz);
    initial.setBold(l.fntbld);
    const std::optional<QFont> f = chooseFont(initial, this);
    if (!f) return;
    // The line is looked up afresh, since the font box runs its own event loop between the first
    // look and this one.
    PlyLine& line = PlyPages()[CurPage].lins[i];
    line.fntbld = f->bold();
    line.fntnem = f->family();
    line.fntsiz = int(std::nearbyint(f->pointSizeF()));
    fnt_[i]->setText(QString::number(line.fntsiz));
    Uppreview();
}

// Catches double clicks on the row numbers, where build() installed this filter. Returning true
// ends the event there; everything else goes on to QDialog.
bool EditPly::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (int i = 1; i <= kMaxLines; ++i) {
            if (o == tlins_[i]) {
                rowDoubleClick(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace tovel::display
