/*
 * Lays out a small text table in twips, sizes a fixed modal box to it and paints the cells. The
 * layout is a plain function without widgets; prepare stores its result, and paintEvent draws from
 * that stored copy, converting to pixels. A new table therefore has to go through prepare before
 * it is shown.
 */
#include "common/frmmsgbx.h"

#include "common/global.h"
#include "common/vbvalue.h"
#include "platform/twips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace tovel {

namespace {
constexpr int kButtonWidth = 1215; // twips
constexpr int kButtonHeight = 375; // twips
} // namespace

MsgBxLayout LayoutMsgBx(const QVector<int>& widths, const QString& text, int lineHeight,
                        int buttonWidth, int buttonHeight) {
    MsgBxLayout l;
    const int rows = SplitItem(text, 0, QStringLiteral("*")).toInt();
    // Four rows of 240 with a button of 375 give a height of 2670: the rows start at 360, 720,
    // 1080 and 1440, and the button at 1733 after rounding.
    l.height = 2 * (lineHeight * rows + buttonHeight);
    int tableWidth = 0;
    // Starts from the sum of all columns, so short rows do not narrow the box.
    for (int c = 1; c < widths.size(); ++c)
        tableWidth += widths[c];
    const int lastWidth = widths.size() > 1 ? widths.back() : 0;
    for (int r = 1; r <= rows; ++r) {
        const QString row = SplitItem(text, r, QStringLiteral("*")).toString();
        const int cells = SplitItem(row, 0, QStringLiteral("~")).toInt();
        int x = 0;
        for (int c = 1; c <= cells; ++c) {
            const int w = c < widths.size() ? widths[c] : lastWidth;
            // With widths of 1000 and 500, a row of three cells ends at 1000, 1500 and 2000, and
            // the box grows from 1500 to 2000. As blank cells are not counted, a cell after a
            // blank one moves up a column.
            x += w;
            l.cells.push_back(MsgBxCell{x, static_cast<int>(std::lround(1.5 * lineHeight * r)), w,
                                        VbTrim(SplitItem(row, c, QStringLiteral("~")).toString())});
        }
        tableWidth = std::max(tableWidth, x);
    }
    l.width = tableWidth;
    l.buttonLeft = (l.width - buttonWidth) / 2;
    l.buttonTop = static_cast<int>(std::lround(l.height - 2.5 * buttonHeight));
    return l;
}

FrmMsgBx::FrmMsgBx(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmMsgBx"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    ok_ = new QPushButton(QStringLiteral("אישור"), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmMsgBx::prepare(const QVector<int>& widths, const QString& text, const QString& title) {
    setWindowTitle(title);
    // The font gives pixels while the layout works in twips, so the line height is converted
    // first.
    const int lineHeight =
        static_cast<int>(std::lround(pixelsToTwips(QFontMetrics(font()).height())));
    layout_ = LayoutMsgBx(widths, text, lineHeight, kButtonWidth, kButtonHeight);
    setFixedSize(twipsToPixels(layout_.width), twipsToPixels(layout_.height));
    ok_->setGeometry(twipsToPixels(layout_.buttonLeft), twipsToPixels(layout_.buttonTop),
                     twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
    ok_->show();
    update();
}

void FrmMsgBx::MsgBx(const QVector<int>& widths, const QString& text, const QVariant&,
                     const QString& title) {
    prepare(widths, text, title);
    exec();
}

void FrmMsgBx::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const int w = width();
    const int lineHeight = QFontMetrics(font()).height();
    for (const MsgBxCell& c : layout_.cells) {
        // The text's left end lies x twips from the right edge.
        const QRect r(w - twipsToPixels(c.x), twipsToPixels(c.y), twipsToPixels(c.width),
                      lineHeight);
        // AlignAbsolute is needed because the box runs right to left, where Qt would otherwise
        // turn AlignLeft into right alignment.
        p.drawText(r, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextSingleLine,
                   c.text);
    }
}

} // namespace tovel
