#include "support/layoutcheck.h"

#include "platform/drawntext.h"
#include "platform/fittext.h"
#include "platform/picturebutton.h"
#include "platform/wrapbutton.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextItem>
#include <QTextLayout>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <limits>

namespace testsupport {

namespace {

const QString kSep = QStringLiteral(" | ");

QString shortText(QString t) {
    t.replace(u'\n', u' ');
    t = t.simplified();
    if (t.size() > 40) t = t.left(40) + QStringLiteral("...");
    return t;
}

QString plainText(const QString& text, Qt::TextFormat format) {
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    return text;
}

// The text a button shows: "&&" is an ampersand, a single one marks the
// shortcut and is not drawn.
QString withoutMnemonic(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QString captionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return plainText(l->text(), l->textFormat());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return withoutMnemonic(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return withoutMnemonic(g->title());
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return {};
}

QString controlName(const QWidget* w) {
    if (!w) return QStringLiteral("<nothing>");
    if (!w->objectName().isEmpty()) return w->objectName();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    const QString text = shortText(captionOf(w));
    return text.isEmpty() ? cls : cls + u'"' + text + u'"';
}

QString size(int w, int h) {
    return QStringLiteral("%1x%2").arg(w).arg(h);
}

// A text laid out as its control draws it: its lines (wrapped at `width`
// when `wrap`), the width the widest needs, and the rows its ink takes when
// the block is placed in a room `height` high by `alignment`.
struct TextBlock {
    int width = 0;
    double inkTop = 0;
    double inkBottom = 0;
    int lines = 0;
    // Each line's advance, and its ink's left and right from the line's
    // start (a letter's ink may reach a little past its advance).
    QVector<double> advance, inkLeft, inkRight;
};

TextBlock layOut(const QString& text, const QFont& font, int width, int height, bool wrap,
                 Qt::Alignment alignment, Qt::LayoutDirection direction = Qt::LeftToRight) {
    const QFontMetricsF fm(font);
    const QStringList lines = tovel::TextLines(font, text, std::max(1, width), wrap);
    TextBlock b;
    b.lines = int(lines.size());
    for (const QString& l : lines) {
        const double advance = fm.horizontalAdvance(l.trimmed());
        b.width = std::max(b.width, int(std::ceil(advance - 0.01)));
        if (l.trimmed().isEmpty()) continue;
        const QRectF ink = fm.tightBoundingRect(l.trimmed());
        // A text of one line is drawn with the blanks at its ends, each at
        // its side in the text's direction (a right-to-left text's last
        // blanks at its left): they move its letters from where the
        // alignment puts the line.
        double blanks = 0, lineAdvance = advance;
        if (b.lines == 1) {
            const qsizetype first = l.indexOf(l.trimmed());
            const QString before = l.left(first);
            const QString after = l.mid(first + l.trimmed().size());
            blanks = fm.horizontalAdvance(direction == Qt::RightToLeft ? after : before);
            lineAdvance = fm.horizontalAdvance(l);
        }
        b.advance << lineAdvance;
        b.inkLeft << blanks + ink.left();
        b.inkRight << blanks + ink.right();
    }
    // Placed as QPainter::drawText places a block in a rectangle.
    const double block = fm.height() + (b.lines - 1) * fm.lineSpacing();
    double y0 = (height - block) / 2;
    if (alignment & Qt::AlignTop) y0 = 0;
    if (alignment & Qt::AlignBottom) y0 = height - block;
    QRectF first, last;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) {
            const QRectF ink = fm.tightBoundingRect(l.trimmed());
            if (first.isNull()) first = ink;
            last = ink;
        }
    if (first.isNull()) return {};
    b.inkTop = y0 + fm.ascent() + first.top();
    b.inkBottom = y0 + (b.lines - 1) * fm.lineSpacing() + fm.ascent() + last.bottom();
    return b;
}

// Ink that leaves its room by less than half a pixel is not cut off.
bool inkOutside(const TextBlock& b, int height) {
    return b.inkTop < -0.5 || b.inkBottom > height + 0.5;
}

QString rows(const TextBlock& b) {
    return QStringLiteral("%1..%2").arg(std::floor(b.inkTop)).arg(std::ceil(b.inkBottom));
}

// The size in pixels a font draws its letters at.
double pixelsOf(const QFont& font, const QWidget* w) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * w->logicalDpiY() / 72.0;
}

// The smallest text a window may show: four fifths of its own text, and never
// under 8 pixels. A text a fifth smaller than the window's own is the last
// step a reader still takes in at a glance beside it, and below 8 pixels the
// strokes that tell Hebrew letters apart (ד and ר, ה and ח, ב and כ) are
// lost.
double legibleFloor(const QWidget* window) {
    return std::max(8.0, 0.8 * pixelsOf(window->font(), window));
}

// The ink rows of the pixels darkened by a quarter or more (a thin stroke,
// a serif's hairline, shows at that) in a picture of dark text on white.
int inkRows(const QImage& picture) {
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (std::any_of(line, line + picture.width(), [](QRgb v) { return qGray(v) < 192; })) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// The mean height in pixel rows the letters and digits of a text are drawn
// at in `font` on the widget's screen (0 for a text without one). This is
// the check's own measure, apart from the one the fitting uses: the text is
// shaped whole, as a control lays it out (a digit inside Hebrew takes the
// Hebrew face a control draws it in), and each letter's glyphs are drawn
// alone in black on white at whole pixels, on a surface of the widget's
// resolution, as its screen draws dark text on a light control (hinting,
// smoothing and all). A line under or through the text is not the letter's.
double letterHeight(QFont font, const QString& text, const QWidget* w) {
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    const int dpiX = w->logicalDpiX(), dpiY = w->logicalDpiY();
    // By the face the font resolves to: the program's stand-ins for a stored
    // name come and go with the tests.
    static QHash<QString, double> known;
    const QString key = font.key() + u'|' + QFontInfo(font).family() +
                        QStringLiteral("|%1|%2|").arg(dpiX).arg(dpiY) + text;
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    auto surface = [&](int width, int height) {
        QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
        image.fill(Qt::white);
        return image;
    };
    QImage device = surface(1, 1);
    QTextLayout layout(text, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return 0;
    }
    line.setLineWidth(1e6);
    layout.endLayout();
    const int pad = int(std::ceil(line.height())) + 2;
    const int baseline = pad + int(std::lround(line.ascent()));
    int letters = 0, rows = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isLetterOrNumber() || c.isSurrogate()) continue;
        QList<QGlyphRun> runs = line.glyphRuns(i, 1);
        QRectF box;
        for (const QGlyphRun& run : runs)
            box |= run.boundingRect();
        QImage picture = surface(int(std::ceil(box.width())) + 2 * pad, 3 * pad);
        {
            QPainter p(&picture);
            p.setPen(Qt::black);
            for (QGlyphRun& run : runs) {
                // The glyphs at whole pixels from the picture's pad, on a
                // whole row, as a control's text stands.
                QList<QPointF> at = run.positions();
                for (QPointF& q : at)
                    q = QPointF(std::round(q.x() - box.left()) + pad, baseline);
                run.setPositions(at);
                p.drawGlyphRun(QPointF(0, 0), run);
            }
        }
        ++letters;
        rows += inkRows(picture);
    }
    const double mean = letters == 0 ? 0 : double(rows) / letters;
    if (known.size() > 20000) known.clear();
    known.insert(key, mean);
    return mean;
}

QString pixels(double px) {
    return QString::number(px, 'f', 1);
}

// A frame that draws a border line around what it holds.
bool borderedFrame(const QWidget* w) {
    auto* f = qobject_cast<const QFrame*>(w);
    if (!f || f->frameWidth() <= 0 || f->frameShape() == QFrame::NoFrame) return false;
    // A scrolled view's frame is its own edge, and what it shows scrolls.
    return !qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QLabel*>(w);
}

// A frame drawn around an area (a panel behind a group of fields), not a
// rule.
bool framedArea(const QWidget* w) {
    if (!borderedFrame(w)) return false;
    const QFrame::Shape shape = static_cast<const QFrame*>(w)->frameShape();
    return shape != QFrame::HLine && shape != QFrame::VLine;
}

// A control drawn with a border line around it: a box, a list box, a
// button that is not flat.
bool framedControl(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->hasFrame();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->hasFrame();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->hasFrame();
    if (auto* b = qobject_cast<const QPushButton*>(w)) return !b->isFlat();
    return false;
}

// Reaches a group box's own style option.
struct GroupBoxOption : QGroupBox {
    using QGroupBox::initStyleOption;
};

// Reaches a push button's own style option.
struct PushButtonOption : QPushButton {
    using QPushButton::initStyleOption;
};

// Where a plain push button with a picture draws its caption: the pixels
// that differ between the button drawn with its caption in red and in blue
// (the style, not the check, places the caption beside the picture). Empty
// when the button's colours do not follow its palette.
QRect buttonCaptionInk(QPushButton* b) {
    QStyleOptionButton opt;
    (b->*&PushButtonOption::initStyleOption)(&opt);
    auto draw = [&](const QColor& colour) {
        QImage image(b->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // As the button's own painter: its font and reading order.
        p.setFont(b->font());
        p.setLayoutDirection(b->layoutDirection());
        QStyleOptionButton o = opt;
        o.palette.setColor(QPalette::ButtonText, colour);
        b->style()->drawControl(QStyle::CE_PushButton, &o, &p, b);
        return image;
    };
    const QImage red = draw(Qt::red), blue = draw(Qt::blue);
    int left = red.width(), top = red.height(), right = -1, bottom = -1;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x)
            if (red.pixel(x, y) != blue.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The blank pixels a text keeps between its ink and a border line or the
// window's edge.
constexpr int kClear = 2;

// A group box's title as the box draws it: the pixels of the box drawn
// alone (no background, no children) that its border drawn alone does not
// have, and whether a pixel of the border it draws lies under one of them or
// less than kClear blank pixels away.
struct TitleInk {
    QRect ink;
    bool touches = false;
};

// A group box's border drawn alone, as its style draws it.
QImage groupBorder(QGroupBox* g, const QStyleOptionGroupBox& opt) {
    QImage border(g->size(), QImage::Format_ARGB32_Premultiplied);
    border.fill(Qt::transparent);
    {
        QPainter p(&border);
        p.setFont(g->font());
        p.setLayoutDirection(g->layoutDirection());
        QStyleOptionFrame f;
        f.QStyleOption::operator=(opt);
        f.features = opt.features;
        f.lineWidth = opt.lineWidth;
        f.midLineWidth = opt.midLineWidth;
        f.rect = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
        g->style()->drawPrimitive(QStyle::PE_FrameGroupBox, &f, &p, g);
    }
    return border;
}

// The alpha from which a pixel of a border drawn alone is its line: half the
// most opaque (a style may tint the inside and shade the line's edge
// faintly).
int lineAlphaOf(const QImage& border) {
    int opaque = 0;
    for (int y = 0; y < border.height(); ++y)
        for (int x = 0; x < border.width(); ++x)
            opaque = std::max(opaque, qAlpha(border.pixel(x, y)));
    return std::max(1, opaque / 2);
}

TitleInk titleInk(QGroupBox* g, const QStyleOptionGroupBox& opt) {
    QImage whole(g->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    g->render(&whole, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage border = groupBorder(g, opt);
    const int w = whole.width(), h = whole.height();
    // The line is the border's most opaque ink (a style may tint the inside
    // and shade the line's edge faintly); a pixel of it is one the box draws
    // as its border drawn alone does (a style that leaves a gap in the line
    // for the title leaves it out).
    const int lineAlpha = lineAlphaOf(border);
    // Alike but for the rounding of a shade drawn twice.
    auto alike = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
               std::abs(qBlue(a) - qBlue(b)) <= 40 && std::abs(qAlpha(a) - qAlpha(b)) <= 40;
    };
    auto line = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const QRgb a = whole.pixel(x, y), b = border.pixel(x, y);
        return qAlpha(b) >= lineAlpha && alike(a, b);
    };
    TitleInk t;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = whole.pixel(x, y);
            if (qAlpha(a) < lineAlpha || alike(a, border.pixel(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (int dy = -kClear; dy <= kClear && !t.touches; ++dy)
                for (int dx = -kClear; dx <= kClear && !t.touches; ++dx)
                    t.touches = line(x + dx, y + dy);
        }
    if (right >= 0) t.ink = QRect(QPoint(left, top), QPoint(right, bottom));
    return t;
}

// A text run a painter drew: its characters, its font, and the box of its
// advance (from its start to its end, ascent to descent) in the device's
// pixels.
struct PaintedRun {
    QString text;
    QFont font;
    QRectF place;
};

// A paint engine that draws nothing and keeps every text run it is given, so
// that a control's own painting tells what it showed: the runs of a box that
// scrolled its text stand outside its room, a cell that elided its text
// painted the mark, one that cut it painted it past its edge.
class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return User; }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
        runs << PaintedRun{item.text(), item.font(), painter()->deviceTransform().mapRect(box)};
    }
    QVector<PaintedRun> runs;
};

// A surface of a widget's size and resolution that keeps the text runs
// painted on it.
class TextRecorder : public QPaintDevice {
public:
    TextRecorder(QSize size, const QWidget* like)
        : size_(size), dpiX_(like->logicalDpiX()), dpiY_(like->logicalDpiY()) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QVector<PaintedRun>& runs() const { return engine_.runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return int(std::lround(size_.width() * 25.4 / dpiX_));
        case PdmHeightMM:
            return int(std::lround(size_.height() * 25.4 / dpiY_));
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX_;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable TextRecordingEngine engine_;
    QSize size_;
    int dpiX_, dpiY_;
};

// The runs a widget paints itself (without its background and children), in
// its own pixels.
QVector<PaintedRun> paintedRuns(QWidget* w) {
    TextRecorder recorder(w->size(), w);
    w->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    return recorder.runs();
}

// Reaches a view's own item option, as it paints its cells.
struct ViewItemOption : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};

// The runs a grid's delegate paints for one cell, as the grid paints it, in
// the viewport's pixels.
QVector<PaintedRun> paintedCell(QTableView* t, const QModelIndex& index) {
    QStyleOptionViewItem option;
    (t->*&ViewItemOption::initViewItemOption)(&option);
    option.rect = t->visualRect(index);
    if (t->selectionModel() && t->selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    TextRecorder recorder(t->viewport()->size(), t->viewport());
    {
        QPainter p(&recorder);
        t->itemDelegateForIndex(index)->paint(&p, option, index);
    }
    return recorder.runs();
}

// The letters of a text, blanks left out, in a fixed order: a text painted
// in runs (each script and direction its own) holds the same letters as the
// whole text when it was painted whole.
QString lettersOf(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    std::sort(text.begin(), text.end());
    return text;
}

} // namespace

bool IsFigure(const QString& text) {
    static const QRegularExpression figure(
        QStringLiteral("^(?:[^\\p{L}\\d\\s]{1,5}\\s?)?"                   // a sign before it
                       "(?:[(−-]?\\d[\\d,]*(?:\\.\\d+)?[)−-]?"            // a number or amount
                       "|\\d{1,2}/\\d{1,2}/\\d{2,4}|\\d{4}-\\d{2}-\\d{2}" // a date
                       "|\\d{1,2}:\\d{2})"                                // a time
                       "(?:\\s?[^\\p{L}\\d\\s]{1,5})?$"));                // a sign after it
    // A Hebrew date: its day in letters, its month, and its year in letters
    // when it has one ("כא - אדר א", "כ\"א אדר ב'   ה'תשמא"). The month's
    // name and the day's letters, those of the numbers to 30, tell it from
    // words.
    static const QRegularExpression hebrewDate(
        QStringLiteral("^[א-ל]{1,2}(?:[\"'׳״][א-ל]?)?(?:\\s+-)?\\s+"
                       "(?:תשרי|(?:מר)?חשו?ון|כסלו|טבת|שבט|אדר(?:\\s+[אב]['׳]?)?|ניסן|אייר|סיון|"
                       "תמוז|אב|אלול)"
                       "(?:\\s+(?:[א-ת]['׳])?[א-ת]{1,3}(?:[\"״]?[א-ת])?)?$"));
    const QString t = text.trimmed();
    return figure.match(t).hasMatch() || hebrewDate.match(t).hasMatch();
}

namespace {

// How the runs painted for a text show it in a room (its left and right in
// the same pixels): whole and inside it; cut with the mark, a start of the
// text and the mark after it (the text does not hold the mark itself); or
// cut without it: letters missing, or painted past the room's side.
struct PaintedShow {
    bool whole = true;
    bool marked = false;
    // The whole text, or its start and the mark, or else the runs' texts in
    // the order painted.
    QString shown;
    double left = 0; // where the runs start and end
    double right = 0;
};

PaintedShow showOf(const QVector<PaintedRun>& runs, const QString& whole, double roomLeft,
                   double roomRight) {
    PaintedShow s;
    if (runs.isEmpty()) return s;
    s.left = runs.first().place.left();
    s.right = runs.first().place.right();
    QString drawn;
    QVector<const PaintedRun*> seen;
    for (const PaintedRun& r : runs) {
        // A selected text is painted twice at one place: once plain, once
        // in the selection's colours.
        if (std::any_of(seen.begin(), seen.end(), [&](const PaintedRun* o) {
                return o->text == r.text && std::abs(o->place.left() - r.place.left()) < 0.5 &&
                       std::abs(o->place.top() - r.place.top()) < 0.5;
            }))
            continue;
        seen << &r;
        drawn += r.text;
        s.left = std::min(s.left, r.place.left());
        s.right = std::max(s.right, r.place.right());
    }
    // Half a pixel of rounding either side; and no run painted over another
    // on its line (a mark laid over the letters it follows hides them).
    bool apart = true;
    for (int i = 0; i < seen.size(); ++i)
        for (int k = i + 1; k < seen.size(); ++k) {
            const QRectF& a = seen[i]->place;
            const QRectF& b = seen[k]->place;
            if (std::abs(a.top() - b.top()) < 0.5 &&
                std::min(a.right(), b.right()) - std::max(a.left(), b.left()) > 1)
                apart = false;
        }
    const bool inside = apart && s.left >= roomLeft - 0.5 && s.right <= roomRight + 0.5;
    const QString letters = lettersOf(drawn);
    if (letters == lettersOf(whole)) {
        s.shown = whole;
        s.whole = inside;
        return s;
    }
    s.whole = false;
    s.shown = drawn;
    if (!drawn.contains(tovel::kDrawnCutMark) || whole.contains(tovel::kDrawnCutMark)) return s;
    for (qsizetype n = whole.size() - 1; n >= 0; --n) {
        // The start as it is cut: the mark follows its last letter.
        QString start = whole.left(n);
        while (!start.isEmpty() && start.back().isSpace())
            start.chop(1);
        if (lettersOf(start + tovel::kDrawnCutMark) == letters) {
            s.marked = inside;
            s.shown = start + tovel::kDrawnCutMark;
            break;
        }
    }
    return s;
}

// True when the runs painted for a figure below zero stand its minus sign at
// the right of its digits, where it reads as a dash after the number (a
// right-to-left paragraph puts it there unless the figure is laid out left to
// right). A run that holds both is laid out left to right, as digits are.
bool minusAtRight(const QVector<PaintedRun>& runs, const QString& whole) {
    static const QRegularExpression negative(QStringLiteral("^\\D*[−-]\\s*\\d"));
    if (!IsFigure(whole) || !negative.match(whole.trimmed()).hasMatch()) return false;
    static const QRegularExpression digit(QStringLiteral("\\d"));
    double minus = -1, digits = -1;
    for (const PaintedRun& r : runs) {
        const bool hasDigit = r.text.contains(digit);
        if (hasDigit) digits = digits < 0 ? r.place.left() : std::min(digits, r.place.left());
        if (!hasDigit && (r.text.contains(u'-') || r.text.contains(QChar(0x2212))))
            minus = r.place.left();
    }
    return minus >= 0 && digits >= 0 && minus > digits;
}

class Checker {
public:
    Checker(QWidget* window, QString name)
        : window_(window), name_(std::move(name)), floor_(legibleFloor(window)),
          windowPixels_(pixelsOf(window->font(), window)) {}

    QStringList run() {
        checkDrawn(window_);
        walk(window_);
        std::sort(faults_.begin(), faults_.end());
        return faults_;
    }

private:
    void add(const QWidget* w, const QString& kind, const QString& subject,
             const QString& numbers) {
        faults_ << QStringList{name_, controlName(w), kind, subject, numbers}.join(kSep);
    }
    void add(const QString& control, const QString& kind, const QString& subject,
             const QString& numbers) {
        faults_ << QStringList{name_, control, kind, subject, numbers}.join(kSep);
    }

    // The part of a widget that its parents leave in sight, in its own
    // coordinates.
    static QRect inSight(const QWidget* w) {
        QRect clip = w->rect();
        QPoint offset(0, 0);
        for (const QWidget* p = w; !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
            offset += p->pos();
            clip &= p->parentWidget()->rect().translated(-offset);
        }
        return clip;
    }

    // The text in a room: fails when it is wider than the room, when its ink
    // leaves the room's rows, or when a parent hides part of it.
    void fit(const QWidget* w, const QString& text, const QFont& font, const QRect& room, bool wrap,
             Qt::Alignment alignment, Qt::LayoutDirection direction, const QString& subject = {}) {
        if (text.trimmed().isEmpty()) return;
        const TextBlock b =
            layOut(text, font, room.width(), room.height(), wrap, alignment, direction);
        if (b.lines == 0) return;
        // A field's value may change with the data shown: the fault names
        // the field's text, and the value goes with the numbers.
        const bool field = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                           qobject_cast<const QAbstractSpinBox*>(w);
        const QString what = !subject.isEmpty() ? subject
                             : field            ? QStringLiteral("text")
                                                : shortText(text);
        const QString value = field ? u'"' + shortText(text) + QStringLiteral("\" ") : QString();
        small(w, what, value, font, text);
        if (b.width > room.width() || inkOutside(b, room.height())) {
            add(w, QStringLiteral("cut"), what,
                value + QStringLiteral("needs %1 wide, ink rows %2 of %3 lines; room %4")
                            .arg(b.width)
                            .arg(rows(b))
                            .arg(b.lines)
                            .arg(size(room.width(), room.height())));
            return;
        }
        const Qt::Alignment h =
            QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
        int x = room.left();
        if (h & Qt::AlignRight)
            x = room.right() + 1 - b.width;
        else if (h & Qt::AlignHCenter)
            x = room.left() + (room.width() - b.width) / 2;
        const int top = room.top() + int(std::floor(b.inkTop + 0.5));
        const int bottom = room.top() + int(std::ceil(b.inkBottom - 0.5));
        const QRect ink(x, top, b.width, std::max(1, bottom - top));
        const QRect sight = inSight(w);
        if (!sight.contains(ink)) {
            add(w, QStringLiteral("cut"), what,
                value + QStringLiteral("text at %1,%2 %3; in sight %4,%5 %6")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(size(ink.width(), ink.height()))
                            .arg(sight.x())
                            .arg(sight.y())
                            .arg(size(sight.width(), sight.height())));
            return;
        }
        // The letters' own ink, each line placed by the alignment.
        double left = room.right() + 1, right = room.left();
        for (int i = 0; i < b.advance.size(); ++i) {
            double x0 = room.left();
            if (h & Qt::AlignRight)
                x0 = room.right() + 1 - b.advance[i];
            else if (h & Qt::AlignHCenter)
                x0 = room.left() + (room.width() - b.advance[i]) / 2;
            left = std::min(left, x0 + b.inkLeft[i]);
            right = std::max(right, x0 + b.inkRight[i]);
        }
        const QRect letters(int(std::floor(left)), top,
                            std::max(1, int(std::ceil(right) - std::floor(left))), ink.height());
        // A label holds no control of its own over its text (a box, a
        // list box, hold their own editor there).
        if (qobject_cast<const QLabel*>(w) && coveredBy(w, letters, what, value)) return;
        clearOfBorders(w, letters, what, value);
        if (qobject_cast<const QLabel*>(w)) clearOfNeighbours(w, letters, what, value);
    }

    // A label's text (its ink in the label's coordinates) keeps clear of the
    // border lines of the frames beside it and of a frame it lies over (one
    // drawn behind a group of fields), as of a frame that holds it; a figure
    // (a date beside its box's picker) of those of a box or a button too.
    void clearOfNeighbours(const QWidget* w, const QRect& ink, const QString& what,
                           const QString& value) {
        const QWidget* parent = w->parentWidget();
        if (!parent) return;
        const QRect in(w->mapTo(parent, ink.topLeft()), ink.size());
        const bool figure = IsFigure(captionOf(w));
        for (const QObject* o : parent->children()) {
            auto* n = qobject_cast<const QWidget*>(o);
            if (!n || n == w || n->isWindow() || !n->isVisible()) continue;
            if (!framedArea(n) && !(figure && framedControl(n))) continue;
            const QRect outer = n->geometry();
            if (outer.contains(in.center())) {
                // Over a box or a button: the overlap is the fault.
                if (!framedArea(n)) continue;
                // Over a frame: its contents hold the text.
                const QRect room = static_cast<const QFrame*>(n)
                                       ->contentsRect()
                                       .translated(outer.topLeft())
                                       .adjusted(kClear, kClear, -kClear, -kClear);
                if (room.contains(in)) continue;
            } else if (!outer.adjusted(-kClear, -kClear, kClear, kClear).intersects(in)) {
                continue;
            }
            add(w, QStringLiteral("edge"), what,
                value + QStringLiteral("text at %1,%2 %3 touches the border of %4 %5 at %6,%7")
                            .arg(in.x())
                            .arg(in.y())
                            .arg(size(in.width(), in.height()))
                            .arg(controlName(n))
                            .arg(size(outer.width(), outer.height()))
                            .arg(outer.x())
                            .arg(outer.y()));
            return;
        }
    }

    // A control of its own drawn over a text's letters (a sort mark over a
    // heading's caption, a box over a bar's text) cuts them: true, with the
    // fault, when one does. `ink` is in w's coordinates.
    bool coveredBy(const QWidget* w, const QRect& ink, const QString& what, const QString& value) {
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || !shown(c) || c->objectName().startsWith(QLatin1String("qt_"))) continue;
            const QRect both = c->geometry() & ink;
            if (both.isEmpty()) continue;
            add(w, QStringLiteral("cut"), what,
                value + QStringLiteral("%1 lies over its text: %2 at %3,%4 of the text at "
                                       "%5,%6 %7")
                            .arg(controlName(c))
                            .arg(size(both.width(), both.height()))
                            .arg(both.x())
                            .arg(both.y())
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(size(ink.width(), ink.height())));
            return true;
        }
        return false;
    }

    // A text the control drew itself (tovel::DrawnTexts): it fits the room it
    // was given, inside the control and clear of the controls it holds, or
    // was cut with the mark after a start of the whole text; its letters are
    // legible.
    void checkDrawn(const QWidget* w) {
        for (const tovel::DrawnText& d : tovel::DrawnTexts(w)) {
            if (d.shown.trimmed().isEmpty() && d.whole.trimmed().isEmpty()) continue;
            const QString what = QStringLiteral("drawn ") + shortText(d.whole);
            const QString value = u'"' + shortText(d.shown) + QStringLiteral("\" ");
            small(w, what, value, d.font, d.shown);
            if (d.shown != d.whole) {
                QString start = d.shown;
                const bool marked = start.endsWith(tovel::kDrawnCutMark);
                if (marked) start.chop(tovel::kDrawnCutMark.size());
                if (!marked || !d.whole.startsWith(start)) {
                    add(w, QStringLiteral("cut"), what,
                        value + QStringLiteral("drawn cut without the mark"));
                    continue;
                }
            }
            // Measured as the program fits its texts, a pixel's rounding
            // of the room allowed.
            if (!tovel::TextFits(d.font, d.shown, tovel::TextRoom{double(d.room.width()) + 1})) {
                const double need = QFontMetricsF(d.font, w).horizontalAdvance(d.shown);
                add(w, QStringLiteral("cut"), what,
                    value + QStringLiteral("needs %1 wide; room %2")
                                .arg(std::ceil(need))
                                .arg(size(d.room.width(), d.room.height())));
                continue;
            }
            if (!w->rect().adjusted(-1, -1, 1, 1).contains(d.room)) {
                add(w, QStringLiteral("cut"), what,
                    value + QStringLiteral("room at %1,%2 %3 leaves the control %4")
                                .arg(d.room.x())
                                .arg(d.room.y())
                                .arg(size(d.room.width(), d.room.height()))
                                .arg(size(w->width(), w->height())));
                continue;
            }
            coveredBy(w, d.room, what, value);
        }
    }

    // The square or circle a check box or option button ticks is drawn
    // whole inside it (a row lower than the style's mark cuts it).
    void indicatorWhole(const QAbstractButton* b, const QRect& mark) {
        if (b->rect().contains(mark)) return;
        add(b, QStringLiteral("cut"), QStringLiteral("its mark"),
            QStringLiteral("the style draws it at %1,%2 %3; the control is %4")
                .arg(mark.x())
                .arg(mark.y())
                .arg(size(mark.width(), mark.height()))
                .arg(size(b->width(), b->height())));
    }

    // Why a text is drawn below the window's legible floor, or nothing when
    // it is not: its font's size in pixels is under the floor, or its letters
    // are drawn lower than the same letters in the window's own text scaled
    // to the floor (a face whose letters are small for its size, or a size
    // the font's hinting draws a row lower).
    QString smallness(const QWidget* w, const QFont& font, const QString& text) const {
        const double px = pixelsOf(font, w);
        if (px < floor_ - 0.01)
            return QStringLiteral("drawn at %1 px; the floor is %2 px")
                .arg(pixels(px))
                .arg(pixels(floor_));
        const double own = letterHeight(window_->font(), text, window_);
        if (own <= 0) return {};
        const double drawn = letterHeight(font, text, w);
        const double lowest = own * floor_ / windowPixels_;
        if (drawn >= lowest - 0.01) return {};
        return QStringLiteral("drawn at %1 px, its letters %2 px high; the window's own text "
                              "draws them %3 px high, the floor is %4 px")
            .arg(pixels(px))
            .arg(pixels(drawn))
            .arg(pixels(own))
            .arg(pixels(lowest));
    }

    // A text drawn below the window's legible floor.
    void small(const QWidget* w, const QString& what, const QString& value, const QFont& font,
               const QString& text, const QString& control = {}) {
        const QString why = smallness(w, font, text);
        if (why.isEmpty()) return;
        const QString numbers = value + why;
        if (control.isEmpty())
            add(w, QStringLiteral("small"), what, numbers);
        else
            add(control, QStringLiteral("small"), what, numbers);
    }

    // A text's ink (in the control's coordinates) keeps clear of the border
    // lines of the frames that hold it and of the window's edge: two pixels
    // at least lie between them (with one, the letter reads as run into
    // the line).
    void clearOfBorders(const QWidget* w, const QRect& ink, const QString& what,
                        const QString& value) {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect in(w->mapTo(p, ink.topLeft()), ink.size());
            if (p == window_ || p->isWindow()) {
                if (!p->rect().adjusted(kClear, kClear, -kClear, -kClear).contains(in))
                    add(w, QStringLiteral("edge"), what,
                        value + QStringLiteral("text at %1,%2 %3 touches the edge of the window %4")
                                    .arg(in.x())
                                    .arg(in.y())
                                    .arg(size(in.width(), in.height()))
                                    .arg(size(p->width(), p->height())));
                return;
            }
            if (!borderedFrame(p)) continue;
            const QRect inside = static_cast<const QFrame*>(p)->contentsRect().adjusted(
                kClear, kClear, -kClear, -kClear);
            if (!inside.contains(in)) {
                add(w, QStringLiteral("edge"), what,
                    value + QStringLiteral("text at %1,%2 %3 touches the border of %4 %5")
                                .arg(in.x())
                                .arg(in.y())
                                .arg(size(in.width(), in.height()))
                                .arg(controlName(p))
                                .arg(size(p->width(), p->height())));
                return;
            }
        }
    }

    void checkText(QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->pixmap().isNull() == false && l->text().isEmpty()) return;
            QFont f = l->font();
            if (auto* fit = qobject_cast<tovel::FitLabel*>(l)) f = fit->fittedFont();
            QRect room =
                l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const int indent =
                l->indent() > 0
                    ? l->indent()
                    : (l->frameWidth() > 0 ? QFontMetrics(f).horizontalAdvance(u'x') / 2 : 0);
            if (indent > 0) {
                if (l->alignment() &
                    (Qt::AlignLeft | Qt::AlignRight | Qt::AlignLeading | Qt::AlignTrailing))
                    room.setWidth(room.width() - indent);
                if (l->alignment() & (Qt::AlignTop | Qt::AlignBottom))
                    room.setHeight(room.height() - indent);
            }
            const QString shown = captionOf(l);
            // A caption of words cut with the mark is measured as it is
            // painted: its start and the mark.
            QString measured = shown;
            if (!shown.trimmed().isEmpty() && !IsFigure(shown)) {
                const PaintedShow painted =
                    showOf(paintedRuns(l), shown, room.left(), room.left() + room.width());
                if (painted.marked) measured = painted.shown;
            }
            fit(l, measured, f, room, l->wordWrap(), l->alignment(),
                shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            return;
        }
        if (auto* b = qobject_cast<tovel::PictureButton*>(w)) {
            fit(b, withoutMnemonic(b->text()), b->font(), b->captionRect(), true,
                Qt::AlignHCenter | Qt::AlignTop, b->layoutDirection());
            return;
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
            QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            if (!b->icon().isNull()) room.setWidth(room.width() - b->iconSize().width() - 4);
            const QString caption = withoutMnemonic(b->text());
            const int before = int(faults_.size());
            fit(b, caption, b->font(), room, qobject_cast<tovel::WrapButton*>(b) != nullptr,
                Qt::AlignCenter, b->layoutDirection());
            // Beside a picture the style places the caption itself: its ink
            // is found in what the style draws, and must be whole there.
            if (int(faults_.size()) == before && !b->icon().isNull() &&
                !caption.trimmed().isEmpty() && b->metaObject() == &QPushButton::staticMetaObject) {
                const QRect ink = buttonCaptionInk(b);
                const int whole =
                    int(std::floor(QFontMetricsF(b->font()).tightBoundingRect(caption).width()));
                const QRect contents =
                    b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
                if (ink.isEmpty()) return;
                if (ink.width() < whole - 1 || !contents.contains(ink))
                    add(b, QStringLiteral("cut"), shortText(caption),
                        QStringLiteral("the style draws %1 of its %2 columns of ink, at %3..%4, "
                                       "its room %5..%6")
                            .arg(ink.width())
                            .arg(whole)
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(contents.left())
                            .arg(contents.right()));
                else if (!contents.adjusted(kClear, kClear, -kClear, -kClear).contains(ink))
                    add(b, QStringLiteral("edge"), shortText(caption),
                        QStringLiteral("the style draws its caption at %1..%2, against the "
                                       "button's border (inside it %3..%4)")
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(contents.left())
                            .arg(contents.right()));
                else
                    clearOfBorders(b, ink, shortText(caption), {});
            }
            return;
        }
        if (auto* b = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
            indicatorWhole(b, b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b));
            fit(b, withoutMnemonic(b->text()), b->font(), room, false,
                Qt::AlignLeft | Qt::AlignVCenter, b->layoutDirection());
            return;
        }
        if (auto* b = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
            indicatorWhole(b, b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b));
            fit(b, withoutMnemonic(b->text()), b->font(), room, false,
                Qt::AlignLeft | Qt::AlignVCenter, b->layoutDirection());
            return;
        }
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            if (b->toolButtonStyle() != Qt::ToolButtonTextOnly && !b->icon().isNull()) return;
            fit(b, withoutMnemonic(b->text()), b->font(), b->rect().adjusted(3, 3, -3, -3), false,
                Qt::AlignCenter, b->layoutDirection());
            return;
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) return;
            // The title as the box draws it.
            QStyleOptionGroupBox opt;
            (g->*&GroupBoxOption::initStyleOption)(&opt);
            const QRect label =
                g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const QString title = withoutMnemonic(opt.text);
            const int needed = QFontMetrics(g->font()).horizontalAdvance(title);
            small(g, shortText(title), {}, g->font(), title);
            if (!g->rect().contains(label) || label.width() < needed) {
                add(g, QStringLiteral("cut"), shortText(title),
                    QStringLiteral("needs %1 wide; title room %2 at %3 in %4")
                        .arg(needed)
                        .arg(size(label.width(), label.height()))
                        .arg(label.x())
                        .arg(size(g->width(), g->height())));
                return;
            }
            // The title's ink, clear of the border the box draws.
            const TitleInk t = titleInk(g, opt);
            if (t.touches) {
                add(g, QStringLiteral("edge"), shortText(title),
                    QStringLiteral("title ink at %1,%2 %3 touches the box's border")
                        .arg(t.ink.x())
                        .arg(t.ink.y())
                        .arg(size(t.ink.width(), t.ink.height())));
                return;
            }
            const QRect sight = inSight(g);
            if (!sight.contains(label)) {
                add(g, QStringLiteral("cut"), shortText(title),
                    QStringLiteral("title at %1,%2 %3; in sight %4,%5 %6")
                        .arg(label.x())
                        .arg(label.y())
                        .arg(size(label.width(), label.height()))
                        .arg(sight.x())
                        .arg(sight.y())
                        .arg(size(sight.width(), sight.height())));
                return;
            }
            if (!t.ink.isEmpty()) clearOfBorders(g, t.ink, shortText(title), {});
            return;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (qobject_cast<QComboBox*>(e->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                return;
            fitLineEdit(e, e, e->displayText());
            startSide(e, e);
            return;
        }
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            QStyleOptionSpinBox opt;
            opt.initFrom(s);
            opt.frame = s->hasFrame();
            opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
            if (s->buttonSymbols() != QAbstractSpinBox::NoButtons)
                opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
            opt.buttonSymbols = s->buttonSymbols();
            const QRect field = s->style()->subControlRect(QStyle::CC_SpinBox, &opt,
                                                           QStyle::SC_SpinBoxEditField, s);
            const int before = int(faults_.size());
            fit(s, s->text(), s->font(), field.adjusted(2, 0, -2, 0), false,
                s->alignment() | Qt::AlignVCenter, s->layoutDirection());
            if (auto* e = s->findChild<QLineEdit*>(); e && !cutSince(before))
                paintedBox(s, e, e->displayText());
            return;
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            opt.frame = c->hasFrame();
            opt.currentText = c->currentText();
            opt.subControls = QStyle::SC_All;
            QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                     QStyle::SC_ComboBoxEditField, c);
            if (c->isEditable()) field.adjust(2, 0, -2, 0);
            if (!c->itemIcon(c->currentIndex()).isNull())
                field.setWidth(field.width() - c->iconSize().width() - 4);
            const int before = int(faults_.size());
            fit(c, c->currentText(), c->font(), field, false, Qt::AlignLeft | Qt::AlignVCenter,
                c->layoutDirection());
            if (c->isEditable() && c->lineEdit() && !cutSince(before))
                paintedBox(c, c->lineEdit(), c->lineEdit()->displayText());
            if (c->isEditable() && c->lineEdit()) startSide(c, c->lineEdit());
            return;
        }
        if (auto* h = qobject_cast<QHeaderView*>(w)) {
            checkHeader(h);
            return;
        }
        if (auto* t = qobject_cast<QTableView*>(w)) {
            checkCells(t);
            return;
        }
    }

    // Where a right-to-left text box of a right-to-left window (a Hebrew
    // one) starts a Hebrew word: the box is
    // grabbed with the word in it and with a blank, and the columns where
    // the two pictures differ are the word's ink, which starts at the right.
    // A left-to-right box (a number, a date, a phone number, a path) reads
    // its own way, and a centred box, a masked one and one that refuses
    // Hebrew are not asked either. The
    // box's own text, cursor and modified flag are put back, with its
    // signals held so that nothing the window does runs.
    void startSide(const QWidget* named, QLineEdit* e) {
        static const QString word = QStringLiteral("משה");
        if (!e->inputMask().isEmpty() || e->maxLength() < word.size() ||
            e->echoMode() != QLineEdit::Normal)
            return;
        if (const QValidator* v = e->validator()) {
            QString t = word;
            int pos = 0;
            if (v->validate(t, pos) == QValidator::Invalid) return;
        }
        const Qt::Alignment h = QStyle::visualAlignment(e->layoutDirection(), e->alignment()) &
                                Qt::AlignHorizontal_Mask;
        if ((h & Qt::AlignHCenter) || e->layoutDirection() != Qt::RightToLeft ||
            window_->layoutDirection() != Qt::RightToLeft)
            return;

        QImage blank, written;
        {
            const QSignalBlocker hold(e);
            const QString text = e->text();
            const bool modified = e->isModified(), readOnly = e->isReadOnly();
            const int cursor = e->cursorPosition();
            const int selStart = e->selectionStart();
            const int selLength = int(e->selectedText().size());
            // Read-only, the box draws no cursor into either picture.
            e->setReadOnly(true);
            e->setText(QStringLiteral(" "));
            blank = e->grab().toImage().convertToFormat(QImage::Format_RGB32);
            e->setText(word);
            written = e->grab().toImage().convertToFormat(QImage::Format_RGB32);
            e->setText(text);
            e->setReadOnly(readOnly);
            if (selStart >= 0)
                e->setSelection(selStart, selLength);
            else
                e->setCursorPosition(cursor);
            e->setModified(modified);
        }
        int left = written.width(), right = -1;
        for (int y = 0; y < written.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(blank.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(written.constScanLine(y));
            for (int x = 0; x < written.width(); ++x)
                if (a[x] != b[x]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        }
        if (right < 0) return;
        const QRect room = lineEditRoom(e);
        // A pixel or two either way is the rounding of a box the word fills.
        if (room.right() - right > left - room.left() + 2)
            add(named, QStringLiteral("start"), QStringLiteral("Hebrew text"),
                QStringLiteral("\"%1\" inks columns %2..%3 of its room %4..%5: a right-to-left "
                               "box starts its text at the right")
                    .arg(word)
                    .arg(left)
                    .arg(right)
                    .arg(room.left())
                    .arg(room.right()));
    }

    // The room a line edit leaves its text.
    static QRect lineEditRoom(QLineEdit* e) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        return room.marginsRemoved(e->textMargins()).adjusted(2, 1, -2, -1);
    }

    void fitLineEdit(const QWidget* named, QLineEdit* e, const QString& text) {
        const int before = int(faults_.size());
        fit(named, text, e->font(), lineEditRoom(e), false,
            (e->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, e->layoutDirection());
        if (!cutSince(before)) paintedBox(named, e, text);
    }

    // True when a text was found cut since the fault `before`.
    bool cutSince(int before) const {
        for (int i = before; i < int(faults_.size()); ++i)
            if (faults_[i].section(kSep, 2, 2) == QStringLiteral("cut")) return true;
        return false;
    }

    // A box paints its whole text inside the part of it that shows text (its
    // contents less its text margins: the room and the two pixels a box
    // keeps at either end), as it shows it: one that scrolled it paints it
    // past that part's side (a box draws no mark).
    void paintedBox(const QWidget* named, QLineEdit* e, const QString& text) {
        if (text.trimmed().isEmpty()) return;
        const QRect room = lineEditRoom(e).adjusted(-2, 0, 2, 0);
        const QVector<PaintedRun> runs = paintedRuns(e);
        const PaintedShow s = showOf(runs, text, room.left(), room.left() + room.width());
        if (minusAtRight(runs, text))
            add(named, QStringLiteral("order"), QStringLiteral("text"),
                QStringLiteral("\"%1\" paints \"%2\" with its minus at the right")
                    .arg(shortText(text), shortText(s.shown)));
        if (s.whole || s.shown.isEmpty()) return;
        add(named, QStringLiteral("cut"), QStringLiteral("text"),
            QStringLiteral("\"%1\" paints \"%2\" at %3..%4; room %5..%6")
                .arg(shortText(text), shortText(s.shown))
                .arg(std::floor(s.left))
                .arg(std::ceil(s.right))
                .arg(room.left())
                .arg(room.left() + room.width()));
    }

    void checkHeader(QHeaderView* h) {
        if (!h->model()) return;
        const QString view = controlName(h->parentWidget() ? h->parentWidget() : h);
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const bool wrap = h->defaultAlignment() & Qt::TextWordWrap;
        const int count = h->count();
        for (int i = 0; i < count; ++i) {
            const int logical = h->logicalIndex(i);
            if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0) continue;
            const int pos = h->sectionViewportPosition(logical);
            const int extent = h->orientation() == Qt::Horizontal ? h->width() : h->height();
            if (pos + h->sectionSize(logical) <= 0 || pos >= extent) continue;
            const QString text =
                h->model()->headerData(logical, h->orientation(), Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty()) continue;
            QFont f = h->font();
            const QVariant fv = h->model()->headerData(logical, h->orientation(), Qt::FontRole);
            if (fv.canConvert<QFont>()) f = fv.value<QFont>();
            int width = h->sectionSize(logical) - 2 * margin;
            int height =
                (h->orientation() == Qt::Horizontal ? h->height() : h->sectionSize(logical));
            if (h->orientation() == Qt::Vertical) width = h->width() - 2 * margin;
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == logical)
                width -= h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margin;
            const TextBlock b = layOut(text, f, width, height, wrap, Qt::AlignVCenter);
            if (b.lines == 0) continue;
            small(h, shortText(text), {}, f, text,
                  QStringLiteral("%1[heading %2]").arg(view).arg(logical));
            if (b.width > width || inkOutside(b, height))
                add(QStringLiteral("%1[heading %2]").arg(view).arg(logical), QStringLiteral("cut"),
                    shortText(text),
                    QStringLiteral("needs %1 wide, ink rows %2; room %3")
                        .arg(b.width)
                        .arg(rows(b))
                        .arg(size(width, height)));
        }
    }

    // The cells in sight: one fault a column, naming its widest cut cell.
    void checkCells(QTableView* t) {
        QAbstractItemModel* model = t->model();
        if (!model) return;
        const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
        const int firstRow = std::max(0, t->rowAt(0));
        int lastRow = t->rowAt(t->viewport()->height() - 1);
        if (lastRow < 0) lastRow = model->rowCount(t->rootIndex()) - 1;
        for (int col = 0; col < model->columnCount(t->rootIndex()); ++col) {
            if (t->isColumnHidden(col) || t->columnWidth(col) <= 0) continue;
            const int x = t->columnViewportPosition(col);
            if (x + t->columnWidth(col) <= 0 || x >= t->viewport()->width()) continue;
            int cut = 0, smallCells = 0;
            double smallest = 0;
            QString smallestText, smallestWhy;
            QString widest, widestPainted, reversedText;
            int reversed = 0;
            int widestNeed = 0, room = 0;
            for (int row = firstRow; row <= lastRow; ++row) {
                if (t->isRowHidden(row)) continue;
                const QModelIndex idx = model->index(row, col, t->rootIndex());
                const QVariant value = idx.data(Qt::DisplayRole);
                if (!value.isValid()) continue;
                QString text = value.toString();
                if (auto* d = qobject_cast<QStyledItemDelegate*>(t->itemDelegateForIndex(idx)))
                    text = d->displayText(value, t->locale());
                if (text.trimmed().isEmpty()) continue;
                QFont f = t->font();
                const QVariant fv = idx.data(Qt::FontRole);
                if (fv.canConvert<QFont>()) f = fv.value<QFont>();
                int width = t->columnWidth(col) - 2 * margin;
                if (idx.data(Qt::DecorationRole).isValid())
                    width -= t->iconSize().isValid() ? t->iconSize().width() + margin
                                                     : QFontMetrics(f).height() + margin;
                if (idx.data(Qt::CheckStateRole).isValid())
                    width -=
                        t->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, t) + margin;
                if (auto* fd = qobject_cast<tovel::FitTextDelegate*>(t->itemDelegateForIndex(idx)))
                    f = fd->cellFont(f, text, width);
                if (const QString why = smallness(t, f, text); !why.isEmpty()) {
                    const double px = pixelsOf(f, t);
                    if (smallCells++ == 0 || px < smallest) {
                        smallest = px;
                        smallestText = text;
                        smallestWhy = why;
                    }
                }
                // What the cell paints: its whole text inside its text room,
                // or, a text that is no figure, a start of it and the mark. A
                // delegate that paints no text runs is measured instead.
                const int need = QFontMetrics(f).horizontalAdvance(text);
                const QRect cell = t->visualRect(idx);
                const QVector<PaintedRun> runs = paintedCell(t, idx);
                const PaintedShow painted =
                    showOf(runs, text, cell.left() + margin, cell.left() + cell.width() - margin);
                const bool cutHere = runs.isEmpty()
                                         ? need > width
                                         : !painted.whole && !(painted.marked && !IsFigure(text));
                if (minusAtRight(runs, text) && reversed++ == 0) reversedText = text;
                if (cutHere) {
                    ++cut;
                    if (cut == 1 || need - width > widestNeed - room) {
                        widest = text;
                        widestNeed = need;
                        room = width;
                        widestPainted =
                            runs.isEmpty()
                                ? QString()
                                : QStringLiteral(" paints \"%1\" at %2..%3 (room %4..%5)")
                                      .arg(shortText(painted.shown))
                                      .arg(std::floor(painted.left))
                                      .arg(std::ceil(painted.right))
                                      .arg(cell.left() + margin)
                                      .arg(cell.left() + cell.width() - margin);
                    }
                }
            }
            const QString heading =
                model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
            if (smallCells > 0)
                add(t, QStringLiteral("small"),
                    QStringLiteral("column %1")
                        .arg(heading.isEmpty() ? QString::number(col) : shortText(heading)),
                    QStringLiteral("%1 of the cells in sight; \"%2\" %3")
                        .arg(smallCells)
                        .arg(shortText(smallestText), smallestWhy));
            if (reversed > 0)
                add(t, QStringLiteral("order"),
                    QStringLiteral("column %1")
                        .arg(heading.isEmpty() ? QString::number(col) : shortText(heading)),
                    QStringLiteral("%1 of the cells in sight; \"%2\" paints its minus at the "
                                   "right of its digits")
                        .arg(reversed)
                        .arg(shortText(reversedText)));
            if (cut > 0) {
                add(t, QStringLiteral("cut"),
                    QStringLiteral("column %1")
                        .arg(heading.isEmpty() ? QString::number(col) : shortText(heading)),
                    QStringLiteral("%1 of the cells in sight; \"%2\"%3 needs %4, room %5")
                        .arg(cut)
                        .arg(shortText(widest), widestPainted)
                        .arg(widestNeed)
                        .arg(room));
            }
        }
    }

    static bool composite(const QWidget* w) {
        return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
               (qobject_cast<const QAbstractScrollArea*>(w) &&
                !qobject_cast<const QScrollArea*>(w)) ||
               qobject_cast<const QTabBar*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
               qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) ||
               qobject_cast<const QSlider*>(w) || qobject_cast<const QScrollBar*>(w) ||
               qobject_cast<const QProgressBar*>(w);
    }

    static bool control(const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) ||
               (qobject_cast<const QLineEdit*>(w) &&
                !qobject_cast<const QComboBox*>(w->parentWidget()) &&
                !qobject_cast<const QAbstractSpinBox*>(w->parentWidget())) ||
               qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QSlider*>(w) ||
               qobject_cast<const QTabBar*>(w);
    }

    static bool shown(const QWidget* w) {
        return !w->isWindow() && w->isVisible() && w->width() > 0 && w->height() > 0;
    }

    // A frame, group box or plain panel that holds the other.
    static bool holds(const QWidget* outer, const QWidget* inner) {
        const QMetaObject* m = outer->metaObject();
        const bool frame = m == &QFrame::staticMetaObject || m == &QWidget::staticMetaObject ||
                           qobject_cast<const QGroupBox*>(outer) ||
                           (qobject_cast<const QLabel*>(outer) &&
                            static_cast<const QLabel*>(outer)->text().isEmpty());
        return frame && outer->geometry().contains(inner->geometry());
    }

    // Two copies of one caption laid a few pixels off each other on purpose
    // (a shadowed title).
    static bool shadowPair(const QWidget* a, const QWidget* b) {
        auto* la = qobject_cast<const QLabel*>(a);
        auto* lb = qobject_cast<const QLabel*>(b);
        if (!la || !lb || la->text() != lb->text()) return false;
        const QPoint off = a->pos() - b->pos();
        return a->size() == b->size() && std::abs(off.x()) <= 5 && std::abs(off.y()) <= 5;
    }

    // A drawn line is decoration: it may run under a caption.
    static bool line(const QWidget* w) {
        auto* f = qobject_cast<const QFrame*>(w);
        return f && w->metaObject() == &QFrame::staticMetaObject &&
               (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine);
    }

    void checkSiblings(QWidget* parent) {
        QVector<QWidget*> kids;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !shown(w) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
            kids << w;
        }
        for (int i = 0; i < kids.size(); ++i)
            for (int k = i + 1; k < kids.size(); ++k) {
                QWidget* a = kids[i];
                QWidget* b = kids[k];
                const QRect both = a->geometry() & b->geometry();
                if (both.isEmpty() || holds(a, b) || holds(b, a) || shadowPair(a, b) || line(a) ||
                    line(b))
                    continue;
                if (controlName(b) < controlName(a)) std::swap(a, b);
                add(a, QStringLiteral("overlap"), controlName(b),
                    QStringLiteral("%1 at %2,%3 in %4")
                        .arg(size(both.width(), both.height()))
                        .arg(both.x())
                        .arg(both.y())
                        .arg(controlName(parent)));
            }
    }

    // The controls a group box holds keep off the border line it draws:
    // each control is drawn alone, and none of its pixels may lie on the
    // line or next to it (a box or a caption on the frame's line, a box cut
    // by the frame's bottom).
    void checkOffBorder(QGroupBox* g) {
        QStyleOptionGroupBox opt;
        (g->*&GroupBoxOption::initStyleOption)(&opt);
        if (opt.features & QStyleOptionFrame::Flat) return;
        const QImage border = groupBorder(g, opt);
        const int lineAlpha = lineAlphaOf(border);
        for (QObject* o : g->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || !shown(c) || c->objectName().startsWith(QLatin1String("qt_"))) continue;
            QImage drawn(c->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            c->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            int hits = 0;
            QPoint first;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    if (qAlpha(drawn.pixel(x, y)) < 128) continue;
                    const QPoint at = c->geometry().topLeft() + QPoint(x, y);
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const QPoint q = at + QPoint(dx, dy);
                            near =
                                border.rect().contains(q) && qAlpha(border.pixel(q)) >= lineAlpha;
                        }
                    if (near && hits++ == 0) first = at;
                }
            if (hits > 0)
                add(c, QStringLiteral("edge"), QStringLiteral("border of ") + controlName(g),
                    QStringLiteral("%1 of its pixels on or beside the line, the first at %2,%3 "
                                   "in %4")
                        .arg(hits)
                        .arg(first.x())
                        .arg(first.y())
                        .arg(size(g->width(), g->height())));
        }
    }

    void walk(QWidget* parent) {
        checkSiblings(parent);
        if (auto* g = qobject_cast<QGroupBox*>(parent)) checkOffBorder(g);
        QList<QWidget*> kids;
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o)) kids << w;
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            kids.clear();
            if (area->widget()) kids << area->widget();
        }
        for (QWidget* w : kids) {
            if (!shown(w)) continue;
            checkText(w);
            checkDrawn(w);
            if (w->isEnabled() && control(w) && !ReachableAt(w))
                add(w, QStringLiteral("covered"), controlName(WidgetAtPlace(w)),
                    QStringLiteral("centre %1,%2 of %3")
                        .arg(w->mapTo(w->window(), w->rect().center()).x())
                        .arg(w->mapTo(w->window(), w->rect().center()).y())
                        .arg(size(w->width(), w->height())));
            if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                for (QHeaderView* h : view->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
                    if (shown(h)) checkText(h);
            }
            if (!composite(w) && !qobject_cast<QMdiArea*>(w)) walk(w);
        }
    }

    QWidget* window_;
    QString name_;
    double floor_;
    double windowPixels_;
    QStringList faults_;
};

} // namespace

QStringList LayoutFaults(QWidget* window, const QString& windowName) {
    if (!window) return {};
    return Checker(window, windowName.isEmpty() ? window->objectName() : windowName).run();
}

QString LayoutFaultKey(const QString& line) {
    QStringList fields = line.split(kSep);
    if (fields.size() > 4) fields = fields.mid(0, 4);
    for (QString& f : fields)
        f = f.trimmed();
    return fields.join(kSep);
}

KnownFaultMatch MatchKnownFaults(const QStringList& found, QStringList listed) {
    KnownFaultMatch m;
    for (const QString& fault : found) {
        const QString key = LayoutFaultKey(fault);
        auto it = std::find_if(listed.begin(), listed.end(),
                               [&](const QString& l) { return LayoutFaultKey(l) == key; });
        if (it == listed.end())
            m.unlisted << fault;
        else
            listed.erase(it);
    }
    m.gone = listed;
    return m;
}

} // namespace testsupport
