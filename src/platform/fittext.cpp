#include "platform/fittext.h"

#include "platform/drawntext.h"
#include "platform/picturebutton.h"
#include "platform/wrapbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace tovel {

namespace {

const char kDesignPoints[] = "tovelDesignPoints";
const char kDesignStretch[] = "tovelDesignStretch";
const char kFitWithLanguage[] = "tovelFitCaptions";

double designPointsOf(const QFont& font) {
    return font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
}

// True when the ink of the lines lies inside a room `height` rows high, the
// block placed by the vertical part of `alignment`.
bool inkFits(const QFontMetricsF& fm, const QStringList& lines, double height,
             Qt::Alignment alignment) {
    if (lines.isEmpty()) return true;
    const double block = fm.height() + (lines.size() - 1) * fm.lineSpacing();
    double y0 = (height - block) / 2;
    if (alignment & Qt::AlignTop) y0 = 0;
    if (alignment & Qt::AlignBottom) y0 = height - block;
    const QRectF first = fm.tightBoundingRect(lines.first().trimmed());
    const QRectF last = fm.tightBoundingRect(lines.last().trimmed());
    const double top = y0 + fm.ascent() + first.top();
    const double bottom = y0 + (lines.size() - 1) * fm.lineSpacing() + fm.ascent() + last.bottom();
    return top >= -0.5 && bottom <= height + 0.5;
}

// The height in pixel rows of a letter's ink, drawn alone in black on white
// on a surface of the screen's resolution: from the first to the last row in
// which it darkens a pixel by a quarter or more (a thin stroke shows at
// that). A line under or through the text is not the letter's.
int letterRows(QFont font, QChar letter) {
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    // By the face the font resolves to: a stand-in for a stored name may
    // change.
    static QHash<QString, int> known;
    const QString key = font.key() + u'|' + QFontInfo(font).family() + u'|' + letter;
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    // A new image has the screen's resolution.
    QImage image(1, 1, QImage::Format_RGB32);
    const QFontMetrics fm(font, &image);
    const int pad = fm.height();
    image = QImage(fm.horizontalAdvance(letter) + 2 * pad, 3 * pad, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        // On a whole row, as a control's text stands.
        p.drawText(QPoint(pad, pad + fm.ascent()), QString(letter));
    }
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 192) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    }
    const int rows = top < 0 ? 0 : bottom - top + 1;
    known.insert(key, rows);
    return rows;
}

// The control's design font: its font at the size it had when first fitted.
QFont designFont(QWidget* control) {
    QFont f = control->font();
    QVariant design = control->property(kDesignPoints);
    if (!design.isValid()) {
        design = designPointsOf(f);
        control->setProperty(kDesignPoints, design);
        control->setProperty(kDesignStretch, f.stretch());
    }
    f.setPointSizeF(design.toDouble());
    f.setStretch(control->property(kDesignStretch).toInt());
    return f;
}

void setFontIfChanged(QWidget* control, const QFont& f) {
    if (f != control->font()) control->setFont(f);
}

// Gives the control its design font shrunk until `text` fits `room`.
void fitFont(QWidget* control, const QString& text, const TextRoom& room, double floor) {
    const QFont design = designFont(control);
    setFontIfChanged(control, FittedFont(design, text, room, floor));
}

// The text a button draws: "&&" is an ampersand, a single one marks the
// shortcut.
QString shownText(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// The caption of a control and the room it is drawn in, for a font; false
// for a control whose caption is not fitted here.
bool captionOf(QWidget* w, const QFont& font, QString* text, TextRoom* room) {
    auto fromRect = [room](const QRect& r, bool wrap, Qt::Alignment alignment) {
        room->width = r.width();
        room->height = r.height();
        room->wrap = wrap;
        // A single line counts its ink; wrapped lines their whole rows.
        room->inkOnly = !wrap;
        room->alignment = alignment;
    };
    if (qobject_cast<FitLabel*>(w)) return false; // fits itself as it paints
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (!l->pixmap().isNull() || l->text().isEmpty()) return false;
        if (l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return false;
        *text = l->text();
        QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int indent = l->indent() > 0 ? l->indent()
                           : l->frameWidth() > 0
                               ? int(QFontMetricsF(font).horizontalAdvance(u'x') / 2)
                               : 0;
        // As QLabel keeps it: beside an edge the text is aligned to.
        if (l->alignment() &
            (Qt::AlignLeft | Qt::AlignRight | Qt::AlignLeading | Qt::AlignTrailing))
            r.setWidth(r.width() - indent);
        if (l->alignment() & (Qt::AlignTop | Qt::AlignBottom)) r.setHeight(r.height() - indent);
        fromRect(r, l->wordWrap(), l->alignment());
        return true;
    }
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || b->text().isEmpty()) return false;
    *text = shownText(b->text());
    if (auto* p = qobject_cast<PictureButton*>(b)) {
        fromRect(p->captionRect(), true, Qt::AlignHCenter | Qt::AlignTop);
        return true;
    }
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        const bool wraps = qobject_cast<WrapButton*>(p) != nullptr;
        if (!wraps && p->metaObject() != &QPushButton::staticMetaObject) return false;
        opt.icon = p->icon();
        opt.iconSize = p->iconSize();
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        QRect r = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
        if (!p->icon().isNull()) r.setWidth(r.width() - p->iconSize().width() - 4);
        fromRect(r, wraps, Qt::AlignVCenter);
        return true;
    }
    if (qobject_cast<QCheckBox*>(b)) {
        fromRect(b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b), false,
                 Qt::AlignVCenter);
        return true;
    }
    if (qobject_cast<QRadioButton*>(b)) {
        fromRect(b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b), false,
                 Qt::AlignVCenter);
        return true;
    }
    return false;
}

void fitCaption(QWidget* w, double floor) {
    const QFont design = designFont(w);
    QString text;
    TextRoom room;
    if (!captionOf(w, design, &text, &room) || text.trimmed().isEmpty()) {
        setFontIfChanged(w, design);
        return;
    }
    setFontIfChanged(w, FittedFont(design, text, room, floor));
}

} // namespace

QStringList TextLines(const QFont& font, const QString& text, double width, bool wrap) {
    const QStringList paragraphs = text.split(u'\n');
    if (!wrap) return paragraphs;
    QStringList lines;
    for (const QString& para : paragraphs) {
        QTextLayout layout(para, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            lines << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (para.isEmpty()) lines << QString();
    }
    return lines;
}

bool TextFits(const QFont& font, const QString& text, const TextRoom& room) {
    const QFontMetricsF fm(font);
    const QStringList lines = TextLines(font, text, room.width, room.wrap);
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(room.inkOnly ? line.trimmed() : line));
    if (widest > room.width) return false;
    if (room.height <= 0) return true;
    if (room.inkOnly) return inkFits(fm, lines, room.height, room.alignment);
    // Whole pixels, as the text is drawn.
    const QFontMetrics rows(font);
    return rows.height() + (lines.size() - 1) * rows.lineSpacing() <= room.height;
}

double LetterHeight(const QFont& font, const QString& text) {
    int letters = 0, rows = 0;
    for (const QChar c : text) {
        if (!c.isLetterOrNumber() || c.isSurrogate()) continue;
        ++letters;
        rows += letterRows(font, c);
    }
    return letters == 0 ? 0 : double(rows) / letters;
}

double LegiblePoints(const QFont& font, const QString& text, double floor) {
    floor = std::max(floor, kLegiblePoints);
    if (font.pointSizeF() <= 0) return floor;
    // Fitting asks for it at every paint of a label or a grid cell.
    static QHash<QString, double> known;
    const QFont own = QApplication::font();
    const QString key = font.key() + u'|' + own.key() + u'|' + QString::number(floor) + u'|' + text;
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    const double lowest = 0.8 * LetterHeight(own, text);
    double points = floor;
    if (lowest > 0) {
        QFont f = font;
        for (double size = floor; size <= floor + 4; size += 0.25) {
            f.setPointSizeF(size);
            if (LetterHeight(f, text) >= lowest - 0.01) {
                points = size;
                break;
            }
        }
    }
    if (known.size() > 20000) known.clear();
    known.insert(key, points);
    return points;
}

double FitPointSize(const QFont& font, const QString& text, const TextRoom& room, double floor) {
    floor = LegiblePoints(font, text, floor);
    const double design = designPointsOf(font);
    QFont f = font;
    for (double size = design; size > floor; size -= 0.25) {
        f.setPointSizeF(size);
        if (TextFits(f, text, room)) return size;
    }
    return std::min(floor, design);
}

QFont FittedFont(const QFont& font, const QString& text, const TextRoom& room, double floor) {
    if (font.pointSizeF() <= 0) return font;
    floor = LegiblePoints(font, text, floor);
    const double size = FitPointSize(font, text, room, floor);
    QFont f = font;
    if (size != font.pointSizeF()) f.setPointSizeF(size);
    if (size > floor || TextFits(f, text, room)) return f;
    const int own = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);
    for (int stretch = own - 5; stretch >= kNarrowestStretch; stretch -= 5) {
        f.setStretch(stretch);
        if (TextFits(f, text, room)) return f;
    }
    return f;
}

QString CutToFit(const QFont& font, const QString& text, const TextRoom& room) {
    if (TextFits(font, text, room)) return text;
    const QString& mark = kDrawnCutMark;
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        QString start = text.left(n);
        while (!start.isEmpty() && start.back().isSpace())
            start.chop(1);
        if (!start.isEmpty() && TextFits(font, start + mark, room)) return start + mark;
    }
    return mark;
}

bool CaptionFits(QWidget* control) {
    QString text;
    TextRoom room;
    if (!captionOf(control, control->font(), &text, &room)) return true;
    return TextFits(control->font(), text, room);
}

void FitCaption(QAbstractButton* button, double floor) {
    fitCaption(button, floor);
}

void FitCaptions(QWidget* window, double floor) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow()) continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) fitCaption(w, floor);
    }
}

void FitCaptionsWithLanguage(QWidget* window) {
    window->setProperty(kFitWithLanguage, true);
}

bool FitsCaptionsWithLanguage(const QWidget* window) {
    return window && window->property(kFitWithLanguage).toBool();
}

int LineEditTextRoom(QLineEdit* box) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    // The room QLineEdit leaves its text: its contents less the text margins
    // and two pixels each side.
    const QRect room = box->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &opt, box)
                           .marginsRemoved(box->textMargins());
    return room.width() - 4;
}

void FitLineEdit(QLineEdit* box, double floor) {
    fitFont(box, box->displayText(), TextRoom{double(LineEditTextRoom(box))}, floor);
}

void KeepTextFitting(QLineEdit* box, double floor) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box, floor] { FitLineEdit(box, floor); });
    FitLineEdit(box, floor);
}

// ---------------------------------------------------------------- FitLabel

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) {}

void FitLabel::setFloorPoints(double points) {
    floor_ = std::max(points, kLegiblePoints);
    update();
}

double FitLabel::fittedPointSize() const {
    const QRect r = contentsRect();
    const TextRoom room = wordWrap() ? TextRoom{double(r.width()), double(r.height()), true}
                                     : TextRoom{double(r.width())};
    return FitPointSize(font(), text(), room, floor_);
}

QFont FitLabel::fittedFont() const {
    const QRect r = contentsRect();
    const TextRoom room = wordWrap() ? TextRoom{double(r.width()), double(r.height()), true}
                                     : TextRoom{double(r.width())};
    return FittedFont(font(), text(), room, floor_);
}

QString FitLabel::shownText() const {
    if (wordWrap()) return text();
    return CutToFit(fittedFont(), text(), TextRoom{double(contentsRect().width())});
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(fittedFont());
    p.setPen(palette().color(QPalette::WindowText));
    // As a plain label does: the text's own direction orders it (a Hebrew
    // caption ends with its colon on the left) and places a relative
    // alignment.
    const Qt::LayoutDirection dir = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags =
        static_cast<int>(QStyle::visualAlignment(dir, alignment())) |
        (dir == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight) |
        (wordWrap() ? Qt::TextWordWrap : 0);
    p.drawText(contentsRect(), flags, shownText());
}

// --------------------------------------------------------------- FitButton

FitButton::FitButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void FitButton::refit() {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    const double blank = QFontMetricsF(designFont(this)).horizontalAdvance(QLatin1Char(' '));
    fitFont(this, text(), TextRoom{room.width() - 2 * blank}, kLegiblePoints);
}

void FitButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    refit();
}

// --------------------------------------------------------- FitTextDelegate

FitTextDelegate::FitTextDelegate(QObject* parent, double floor)
    : QStyledItemDelegate(parent), floor_(floor) {}

QFont FitTextDelegate::cellFont(const QFont& font, const QString& text, int width) const {
    // A grid whose own font draws the text's letters below the legible
    // floor (a small font for narrow columns of figures) draws that text at
    // its floor.
    QFont design = font;
    if (font.pointSizeF() > 0) {
        const double floor = LegiblePoints(font, text, floor_);
        if (font.pointSizeF() < floor) design.setPointSizeF(floor);
    }
    return FittedFont(design, text, TextRoom{double(width)}, floor_);
}

void FitTextDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty()) return;
    const QWidget* view = option->widget;
    const QStyle* style = view ? view->style() : nullptr;
    const int margin =
        style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1 : 3;
    const int room = option->rect.width() - 2 * margin;
    // A cell without room (a column laid out to nothing) keeps its font.
    if (room <= 0) return;
    option->font = cellFont(option->font, option->text, room);
    option->fontMetrics = QFontMetrics(option->font);
}

} // namespace tovel
