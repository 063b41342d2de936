// The calendar window's day panel and month grid.
#include "calwindow/kezv.h"

#include "platform/fonts.h"
#include "platform/twips.h"
#include "reports/engine/drawtarget.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

namespace tovel::calwindow {

namespace {
// Draws a list item of the form "title<tab>value" in two columns: the title
// from the start edge, the value in the far column.
class TabColumnsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // An item without a tab goes to the base class unchanged. Otherwise the style draws the item
    // with its text cleared, which leaves the background and selection, and the two halves are
    // drawn over that by hand. The style comes from o.widget, so the option must carry its widget.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data().toString();
        const qsizetype tab = text.indexOf(QChar('\t'));
        if (tab < 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        p->save();
        p->setFont(o.font);
        // The columns span the list's visible width, whatever the item's own.
        const auto* view = qobject_cast<const QAbstractItemView*>(o.widget);
        const int width = view ? view->viewport()->width() : o.rect.width();
        const QRect r = QRect(0, o.rect.y(), width, o.rect.height()).adjusted(4, 0, -4, 0);
        // The title gets three fifths of the width. With a viewport 208 pixels wide, r is 200 wide
        // from x 4 and split is 120, so the title box starts at 83 and the value box takes the 80
        // pixels from x 4.
        const int split = r.width() * 3 / 5;
        const QRect first(r.right() - split, r.top(), split, r.height());
        const QRect second(r.left(), r.top(), r.width() - split, r.height());
        // AlignAbsolute pins the title to the right and the value to the left. Without it Qt swaps
        // left and right under a right-to-left layout.
        p->drawText(first, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
                    text.left(tab).trimmed());
        p->drawText(second, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
                    text.mid(tab + 1).trimmed());
        p->restore();
    }
    // The two columns share the list's width: no item is wider than the list.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Just the height of the base hint matters. The width of 1 keeps long texts from bringing
        // up a horizontal scroll bar, which is why paint() measures the viewport instead of the
        // item.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setWidth(1);
        return s;
    }
};

// Position and size are in twips. The frame is returned hidden and stays so until it is shown
// explicitly, even when its parent is visible. An empty caption makes no label.
QFrame* panelFrame(QWidget* parent, const QString& name, const QString& caption, int l, int t,
                   int w, int h) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    placeTwips(f, l, t, w, h);
    if (!caption.isEmpty()) {
        auto* c = new QLabel(caption, f);
        c->setFont(makeFont(QStringLiteral("David"), 12, true));
        c->setAlignment(Qt::AlignRight | Qt::AlignTop);
        placeTwips(c, 60, 0, w - 150, 300);
    }
    f->hide();
    return f;
}

// Takes the size of the surrounding frame, not its own. The list starts at 300, just under the
// caption label of panelFrame(), and leaves 60 twips at the sides and bottom: a frame of 3825 by
// 5310 gives a list of 3705 by 4950.
QListWidget* list(QWidget* parent, const QString& name, int w, int h) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setFont(makeFont(QStringLiteral("David"), 14.25, true));
    l->setLayoutDirection(Qt::RightToLeft);
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    l->setItemDelegate(new TabColumnsDelegate(l));
    placeTwips(l, 60, 300, w - 120, h - 360);
    return l;
}

QPlainTextEdit* mitzvaBox(QWidget* parent, const QString& name, int top, long color) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setLayoutDirection(Qt::RightToLeft);
    t->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, the box shows just what fits in its 330 twips of height.
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setTabStopDistance(twipsToPixels(600));
    QPalette pal = t->palette();
    pal.setColor(QPalette::Text, tovel::vbColor(color));
    t->setPalette(pal);
    placeTwips(t, 60, top, 8220, 330);
    return t;
}
} // namespace

// --- Widgets --------------------------------------------------------------------

DayCell::DayCell(const QString& name, bool header, QWidget* parent)
    : QWidget(parent), header_flag(header) {
    setObjectName(name);
    // Qt does not clear the background of an opaque widget, so paintEvent() has to cover the whole
    // rectangle. Both of its branches therefore begin with a fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DayCell::setCell(const GridCell& cell) {
    cell_ = cell;
    tag_ = cell.tag;
    // A disabled widget gets no mouse events, so a cell without a day cannot be clicked. Its
    // tooltip is emptied as well, or the tip of the day shown there before would remain.
    setEnabled(cell.day);
    setToolTip(cell.day ? cell.tip : QString());
    update();
}

void DayCell::setHeader(const GridHeader& header) {
    header_ = header;
    update();
}

// One class paints both kinds of cell. A header shows its Hebrew text at the top right and its
// English text at the bottom left, then returns; a day cell stacks four text lines, and one
// without a day stops after background and border.
void DayCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.setPen(Qt::darkGray);
    if (header_flag) {
        p.fillRect(r, tovel::vbColor(header_.back));
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height. Taking one off each keeps the right and bottom edges inside the widget.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(tovel::vbColor(header_.fore));
        p.setFont(makeFont(QStringLiteral("David"), 12, true));
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop,
                   header_.hebrew);
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignBottom,
                   header_.english);
        return;
    }
    p.fillRect(r, tovel::vbColor(cell_.back));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (!cell_.day) return;
    p.setFont(makeFont(QStringLiteral("MS Serif"), 8, false));
    // The metrics follow the painter's current font, so the font must be set first. This height is
    // the line step: at 13 pixels the four lines start at 0, 13, 26 and 39.
    const int h = p.fontMetrics().height();
    const QRect line0(2, 0, r.width() - 4, h);
    p.setPen(tovel::vbColor(cell_.fore));
    // The cells read right to left: the Hebrew day at the right, the
    // civil day at the left.
    p.drawText(line0, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter, cell_.hebDay);
    p.drawText(line0, Qt::AlignHCenter | Qt::AlignVCenter, cell_.sunrise.trimmed());
    p.drawText(line0.translated(0, h), Qt::AlignHCenter | Qt::AlignVCenter, cell_.sunset.trimmed());
    p.drawText(line0.translated(0, 2 * h), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
               p.fontMetrics().elidedText(cell_.line3.trimmed(), Qt::ElideNone, line0.width()));
    p.drawText(line0.translated(0, 3 * h), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
               cell_.line4.trimmed());
    // The civil day has a fixed colour of its own, whatever cell_.fore is, so it is drawn after
    // the texts that use the cell's colour.
    p.setPen(tovel::vbColor(kCivilDayFore));
    p.drawText(line0, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
               cell_.civilDay.trimmed());
}

void DayCell::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onClick) onClick();
}

// Qt delivers the first press of a double click to mousePressEvent(), so onClick has already run
// when this is reached. The header cells set no onDoubleClick, hence the test.
void DayCell::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

TimesPanelBox::TimesPanelBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("זמן_מקום_לתאריך"));
    // As in DayCell, the opaque attribute relies on paintEvent() filling the whole rectangle
    // before it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimesPanelBox::setPanel(const TimesPanel& panel) {
    panel_ = panel;
    update();
}

void TimesPanelBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.setFont(makeFont(QStringLiteral("David"), 9, false));
    const int W = width(), H = height();
    const int lineY = twipsToPixels(150);
    p.drawText(QRect(2, 0, W - 4, lineY + 2), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
               panel_.heading);
    p.drawLine(0, lineY, W, lineY);
    // Column 1 (times 0 to 3) at the left, column 3 (8 to 11) at the right;
    // in each column the title from its left, the time after it.
    p.setLayoutDirection(Qt::RightToLeft);
    // The row height is cut to whole pixels, but the row positions below multiply before cutting,
    // so the error does not add up. At H = 61 the height is 10, yet the fourth row is reckoned
    // from 43 and not from 40.
    const int rowHeight = static_cast<int>(H / 5.6);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 4; ++i) {
            // The index runs down a column before moving to the next one: column 2, row 3 gives 4
            // * 1 + 2 = 6. The same index serves titles and times.
            const int t = 4 * (j - 1) + (i - 1);
            const int x = W / 3 * (j - 1);
            const int y = twipsToPixels(20) + static_cast<int>(i * (H / 5.6)) - rowHeight / 3;
            // The title takes the larger part of the column. With W = 300 a column is 100 wide and
            // split is 62, which leaves 38 pixels for the time.
            const int split = static_cast<int>((W / 3) / 1.6);
            // The painter's direction is right to left at this point, so AlignAbsolute is needed
            // to keep these texts at the left of their boxes.
            const int flags = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop;
            p.drawText(QRect(x + 2, y, split - 2, rowHeight), flags,
                       panel_.titles[static_cast<std::size_t>(t)]);
            p.drawText(QRect(x + split, y, W / 3 - split, rowHeight), flags,
                       panel_.times[static_cast<std::size_t>(t)]);
        }
}

// --- The window's parts -------------------------------------------------------------

void kezv::buildPanels(QWidget* body) {
    // The two lists' frames end where the frame of the mitzvah lines begins.
    constexpr int kPanelHeight = 6165 - 855;
    // The frames tile the panel without gaps: the times span 0 to 3825, the events 3825 to 9090,
    // and the mitzvah frame below is 9090 wide from 6165. A change to one edge has to be carried
    // to its neighbour.
    timesFrame_ = panelFrame(body, QStringLiteral("זמני_היום"), QStringLiteral("זמני היום"), 0, 855,
                             3825, kPanelHeight);
    List1_ = list(timesFrame_, QStringLiteral("List1"), 3825, kPanelHeight);
    eventsFrame_ = panelFrame(body, QStringLiteral("ארועים"), QStringLiteral("ארועים"), 3825, 855,
                              5265, kPanelHeight);
    List2_ = list(eventsFrame_, QStringLiteral("List2"), 5265, kPanelHeight);
    mitzvaFrame_ = panelFrame(body, QStringLiteral("מצווה"), QString(), 0, 6165, 9090, 885);
    text6_ = mitzvaBox(mitzvaFrame_, QStringLiteral("Text1(6)"), 60, 0xFF0000);
    text7_ = mitzvaBox(mitzvaFrame_, QStringLiteral("Text1(7)"), 450, 0x0000FF);
    // The captions keep clear of the frame's border, which is the window's
    // right edge; the boxes sit beside them.
    auto* bar = new QLabel(QStringLiteral("בר מצווה"), mitzvaFrame_);
    placeTwips(bar, 8220, 60, 780, 330);
    auto* bat = new QLabel(QStringLiteral("בת מצווה"), mitzvaFrame_);
    placeTwips(bat, 8220, 450, 780, 330);
    // This replaces the width given by mitzvaBox(). At 8220 wide the boxes would end at 8280, over
    // the captions that start at 8220; at 8140 they end at 8200.
    placeTwips(text6_, 60, 60, 8140, 330);
    placeTwips(text7_, 60, 450, 8140, 330);
}

// Creates the grid once, hidden, with empty cells. עדכן_תאריך() later fills them and moves them
// sideways, but keeps the heights set here.
void kezv::buildGrid(QWidget* body) {
    חודשי_ = new QWidget(body);
    חודשי_->setObjectName(QStringLiteral("חודשי"));
    placeTwips(חודשי_, 0, 885, 9105, 6165);
    חודשי_->hide();
    for (int k = 1; k <= 7; ++k) {
        auto* h = new DayCell(QStringLiteral("לחצני_שבוע(%1)").arg(k), true, חודשי_);
        placeTwips(h, DesignColumnLeft(k), 15, 1290, 600);
        // The lambda copies k, so each header keeps its own number after the loop has moved on.
        h->onClick = [this, k] { לחצני_שבוע_Click(k); };
        headers_[static_cast<std::size_t>(k - 1)] = h;
    }
    // The longest case is 31 days after 6 blank cells, which is 37: five full rows and two cells
    // of a sixth.
    for (int c = 1; c <= 37; ++c) {
        auto* cell = new DayCell(QStringLiteral("לחצני_חודש(%1)").arg(c), false, חודשי_);
        placeTwips(cell, DesignColumnLeft(CellColumn(c)), CellTop(c), 1290, 915);
        cell->onClick = [this, c] { לחצני_חודש_Click(c); };
        cell->onDoubleClick = [this, c] { לחצני_חודש_DblClick(c); };
        // A cell takes no clicks until setCell() gives it a day.
        cell->setEnabled(false);
        cells_[static_cast<std::size_t>(c - 1)] = cell;
    }
    panel_ = new TimesPanelBox(חודשי_);
    // The panel fills the part of the sixth row that cells 36 and 37 leave free. Its width is five
    // cells of 1290, and its top is the headers' end at 615 plus five rows of 915.
    placeTwips(panel_, DesignColumnLeft(7), 5190, 6450, 915);
}

void kezv::fillDayPanel() {
    const DayPanel p = BuildDayPanel(luh_);
    text10_->setText(p.days);
    // addItems() appends, so each list is emptied first. The text setters below replace their
    // contents by themselves.
    List1_->clear();
    List1_->addItems(p.times);
    List2_->clear();
    List2_->addItems(p.events);
    text6_->setPlainText(p.barMitzva);
    text7_->setPlainText(p.batMitzva);
}

void kezv::עדכן_תאריך() {
    // Nothing is recomputed while the grid is hidden, so this must be called again once it is
    // shown.
    if (!gridShown()) return;
    // The text of kind_ names the opposite of the grid on view: while it reads "civil", the grid
    // is the Hebrew one.
    const bool hebrew = kind_->text() == QStringLiteral("אזרחי");
    // Column placement for the grid kind.
    for (int k = 1; k <= 7; ++k) {
        // The civil grid mirrors the columns: weekday 2 uses column 2 in the Hebrew grid and
        // column 6 in the civil one.
        const int s = hebrew ? k : 8 - k;
        const int left = headers_[static_cast<std::size_t>(s - 1)]->Tag().toInt();
        auto* h = headers_[static_cast<std::size_t>(k - 1)];
        h->move(twipsToPixels(left), h->y());
        // Weekday columns 1 and 2 have six cells, the others five, which makes 37. The last index
        // is 7 * 5 + 2 - 1 = 36; a sixth row for the other columns would run past the array.
        for (int r = 0; r <= (k <= 2 ? 5 : 4); ++r) {
            auto* cell = cells_[static_cast<std::size_t>(7 * r + k - 1)];
            cell->move(twipsToPixels(left), cell->y());
        }
    }
    panel_->move(twipsToPixels(PanelLeft(hebrew)), panel_->y());
    // One BuildGrid() result supplies both cells and headers, so the two cannot come from
    // different dates.
    grid_ = BuildGrid(luh_, Today(), hebrew);
    for (int c = 1; c <= 37; ++c)
        cells_[static_cast<std::size_t>(c - 1)]->setCell(
            grid_.cells[static_cast<std::size_t>(c - 1)]);
    panel_->setPanel(BuildTimesPanel(luh_, placeCaption(), clockCaption()));
    for (int k = 1; k <= 7; ++k)
        headers_[static_cast<std::size_t>(k - 1)]->setHeader(
            grid_.headers[static_cast<std::size_t>(k - 1)]);
}

void kezv::לחצני_חודש_Click(int c) {
    if (c < 1 || c > 37) return;
    // The cell's Tag is passed on as the date. If SetCivilDate() refuses it, the click ends here
    // without a refresh.
    if (!SetCivilDate(luh_, cells_[static_cast<std::size_t>(c - 1)]->Tag())) return;
    luh_.setDATswp(false);
    RefreshDay();
}

void kezv::לחצני_חודש_DblClick(int c) {
    // The day is selected first so that אישור_Click() acts on the clicked date.
    לחצני_חודש_Click(c);
    אישור_Click();
}

void kezv::לחצני_שבוע_Click(int k) {
    // Steps a day at a time inside the current week. From day 3 to k = 6 it takes three p_dey()
    // calls, from day 5 to k = 1 four m_dey() calls. Six steps cover the farthest pair, and the
    // limit of 8 ends the loop should the day never match.
    for (int i = 0; i < 8 && luh_.DayOfWeek() != k; ++i) {
        if (luh_.DayOfWeek() < k)
            luh_.p_dey();
        else
            luh_.m_dey();
        luh_.setDATswp(false);
    }
    RefreshDay();
}

} // namespace tovel::calwindow
