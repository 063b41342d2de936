#include "platform/fittext.h"

#include "platform/fitlabel.h"
#include "platform/picturebutton.h"
#include "platform/wrapbutton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <cmath>

namespace tovel {

namespace {

const char kDesignFont[] = "tovelDesignFont";
const char kFitWithLanguage[] = "tovelFitCaptions";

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

// True when the text's ink lies inside a room of `height` rows, the block
// placed by the vertical part of `alignment` as the painter places it.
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

bool textFits(const QFont& font, const QString& text, const QRect& room, bool wrap,
              Qt::Alignment alignment) {
    const QFontMetricsF fm(font);
    if (wrap) {
        const QRectF r = fm.boundingRect(QRectF(0, 0, room.width(), 1e6),
                                         Qt::TextWordWrap | Qt::AlignLeft, text);
        return r.width() <= room.width() + 0.01 && r.height() <= room.height() + 0.5;
    }
    const QStringList lines = text.split(u'\n');
    for (const QString& l : lines)
        if (fm.horizontalAdvance(l.trimmed()) > room.width() + 0.01) return false;
    return inkFits(fm, lines, room.height(), alignment);
}

struct Caption {
    QString text;
    QRect room;
    bool wrap = false;
    Qt::Alignment alignment = Qt::AlignVCenter;
};

// The caption of a control and the room it is drawn in, for a font.
bool captionOf(QWidget* w, const QFont& font, Caption* c) {
    if (qobject_cast<FitLabel*>(w)) return false; // fits itself as it paints
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (!l->pixmap().isNull() || l->text().isEmpty()) return false;
        if (l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return false;
        c->text = l->text();
        c->room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int indent = l->indent() > 0 ? l->indent()
                           : l->frameWidth() > 0
                               ? int(QFontMetricsF(font).horizontalAdvance(u'x') / 2)
                               : 0;
        if (indent > 0) c->room.setWidth(c->room.width() - indent);
        c->wrap = l->wordWrap();
        c->alignment = l->alignment();
        return true;
    }
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || b->text().isEmpty()) return false;
    c->text = shownText(b->text());
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (auto* p = qobject_cast<PictureButton*>(b)) {
        c->room = p->captionRect();
        c->wrap = true;
        c->alignment = Qt::AlignHCenter | Qt::AlignTop;
        return true;
    }
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        const bool wraps = qobject_cast<WrapButton*>(p) != nullptr;
        if (!wraps && p->metaObject() != &QPushButton::staticMetaObject) return false;
        c->wrap = wraps;
        opt.icon = p->icon();
        opt.iconSize = p->iconSize();
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        c->room = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
        if (!p->icon().isNull()) c->room.setWidth(c->room.width() - p->iconSize().width() - 4);
        return true;
    }
    if (qobject_cast<QCheckBox*>(b)) {
        c->room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
        return true;
    }
    if (qobject_cast<QRadioButton*>(b)) {
        c->room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        return true;
    }
    return false;
}

void fitCaption(QWidget* w, double floor) {
    QVariant design = w->property(kDesignFont);
    if (!design.isValid()) {
        design = QVariant::fromValue(w->font());
        w->setProperty(kDesignFont, design);
    }
    QFont font = design.value<QFont>();
    Caption c;
    if (!captionOf(w, font, &c) || c.text.trimmed().isEmpty()) {
        if (w->font() != font) w->setFont(font);
        return;
    }
    double size = font.pointSizeF();
    while (size > floor && !textFits(font, c.text, c.room, c.wrap, c.alignment)) {
        size = std::max(floor, size - 0.25);
        font.setPointSizeF(size);
    }
    if (w->font() != font) w->setFont(font);
}

} // namespace

QFont FittedFont(const QFont& font, const QString& text, double width, double floor) {
    QFont f = font;
    double size = f.pointSizeF();
    if (size <= 0) return f;
    while (size > floor && QFontMetricsF(f).horizontalAdvance(text) > width + 0.01) {
        size = std::max(floor, size - 0.25);
        f.setPointSizeF(size);
    }
    return f;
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

void KeepTextFitting(QLineEdit* box, double floor) {
    box->setProperty(kDesignFont, QVariant::fromValue(box->font()));
    auto refit = [box, floor] {
        const QFont design = box->property(kDesignFont).value<QFont>();
        QStyleOptionFrame opt;
        opt.initFrom(box);
        opt.lineWidth = box->hasFrame()
                            ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box)
                            : 0;
        // The room QLineEdit leaves its text: its contents less the text
        // margins and two pixels each side.
        const QRect room = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &opt, box)
                               .marginsRemoved(box->textMargins());
        const QFont f = FittedFont(design, box->displayText(), room.width() - 4, floor);
        if (box->font() != f) box->setFont(f);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, refit);
    refit();
}

FitTextDelegate::FitTextDelegate(QObject* parent, double floor)
    : QStyledItemDelegate(parent), floor_(floor) {}

QFont FitTextDelegate::cellFont(const QFont& font, const QString& text, int width) const {
    return FittedFont(font, text, width, floor_);
}

void FitTextDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty()) return;
    const QWidget* view = option->widget;
    const QStyle* style = view ? view->style() : nullptr;
    const int margin =
        style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1 : 3;
    option->font = cellFont(option->font, option->text, option->rect.width() - 2 * margin);
    option->fontMetrics = QFontMetrics(option->font);
}

} // namespace tovel
