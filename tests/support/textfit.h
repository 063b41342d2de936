// How a control's text shows at the program's own fonts: whether it shows
// whole where the control stands, at a size that can still be read. Each
// check returns what is wrong, or an empty text when nothing is.
#pragma once

#include "platform/fittext.h"
#include "platform/fonts.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace testsupport {

// The stand-ins the program gives its stored font names, for the life of the
// object (the program installs them at its start, and so does the tests'
// start): a test that changed them gets the program's back, and so do the
// tests after it.
class ProgramFonts {
public:
    ProgramFonts() { tovel::installFontSubstitutions(); }
    ~ProgramFonts() { tovel::installFontSubstitutions(); }
    ProgramFonts(const ProgramFonts&) = delete;
    ProgramFonts& operator=(const ProgramFonts&) = delete;
};

// The width the widest line of a text needs in a font.
inline double TextWidth(const QFont& font, const QString& text) {
    const QFontMetricsF fm(font);
    double w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// The point size a label draws its text at.
inline double DrawnPoints(const QLabel* l) {
    if (auto* fit = qobject_cast<const tovel::FitLabel*>(l)) return fit->fittedPointSize();
    return l->font().pointSizeF();
}

// The font a label draws its text in (a fitted label's size and stretch).
inline QFont DrawnFont(const QLabel* l) {
    if (auto* fit = qobject_cast<const tovel::FitLabel*>(l)) return fit->fittedFont();
    return l->font();
}

// The control's place in its window.
inline QRect InWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

inline QString Describe(const QWidget* w, const QString& text) {
    return (w->objectName().isEmpty() ? QString() : w->objectName() + QLatin1Char(' ')) +
           QLatin1Char('"') + text + QLatin1Char('"');
}

// A single-line label: its text fits its width at the size it is drawn, that
// size is at least the legible floor, and the label lies inside its window.
inline QString LabelFault(const QLabel* l) {
    const QString text = l->text();
    const QFont f = DrawnFont(l);
    const double need = TextWidth(f, text);
    const int room = l->contentsRect().width() - 2 * l->margin();
    if (need > room)
        return Describe(l, text) + QStringLiteral(" needs %1 px, has %2").arg(need).arg(room);
    if (f.pointSizeF() < tovel::kLegiblePoints)
        return Describe(l, text) + QStringLiteral(" drawn at %1 pt").arg(f.pointSizeF());
    const QRect place = InWindow(l);
    if (!l->window()->rect().contains(place))
        return Describe(l, text) + QStringLiteral(" stands at %1,%2 %3x%4, outside its window")
                                       .arg(place.x())
                                       .arg(place.y())
                                       .arg(place.width())
                                       .arg(place.height());
    return {};
}

// A label that wraps its text: every line fits its width and all of them
// its height at the size it is drawn, that size is at least the legible
// floor, and the label lies inside its window.
inline QString WrappedLabelFault(const QLabel* l) {
    const QFont f = DrawnFont(l);
    const QRect room = l->contentsRect();
    const QFontMetrics fm(f);
    const QRect need = fm.boundingRect(room, Qt::TextWordWrap | int(l->alignment()), l->text());
    // The last line's leading below it is no part of the text.
    const int lines = std::max(1, (need.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
    const int height = fm.height() + (lines - 1) * fm.lineSpacing();
    if (need.width() > room.width() || height > room.height())
        return Describe(l, l->text()) + QStringLiteral(" needs %1x%2 px, has %3x%4")
                                            .arg(need.width())
                                            .arg(height)
                                            .arg(room.width())
                                            .arg(room.height());
    if (f.pointSizeF() < tovel::kLegiblePoints)
        return Describe(l, l->text()) + QStringLiteral(" drawn at %1 pt").arg(f.pointSizeF());
    if (!l->window()->rect().contains(InWindow(l)))
        return Describe(l, l->text()) + QStringLiteral(" stands outside its window");
    return {};
}

// The contrast of two colours, from 1 (alike) to 21 (black on white).
inline double Contrast(const QColor& a, const QColor& b) {
    auto lum = [](const QColor& c) {
        auto ch = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The span, in window pixels, that a line edit's text takes: from the caret
// before its first character to the caret after its last, as it is painted.
inline QRect TextSpan(QLineEdit* e) {
    // A line edit places (scrolls) its text when it paints.
    e->repaint();
    const int keep = e->cursorPosition();
    e->setCursorPosition(0);
    const QRect a = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    e->setCursorPosition(int(e->text().size()));
    const QRect b = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    e->setCursorPosition(keep);
    // The text lies between the carets' middles.
    const int left = std::min(a.center().x(), b.center().x());
    const int right = std::max(a.center().x(), b.center().x());
    const QRect span(left, a.top(), right - left + 1, a.height());
    return QRect(e->mapTo(e->window(), span.topLeft()), span.size());
}

// A line edit's text: it lies inside the box and clear of `cover` (a control
// standing over part of the box).
inline QString LineEditFault(QLineEdit* e, const QWidget* cover = nullptr) {
    const QRect span = TextSpan(e);
    const QRect box = InWindow(e);
    if (!box.contains(span))
        return Describe(e, e->text()) + QStringLiteral(" runs from %1 to %2, the box from %3 to %4")
                                            .arg(span.left())
                                            .arg(span.right())
                                            .arg(box.left())
                                            .arg(box.right());
    if (cover && cover->isVisible() && InWindow(cover).intersects(span))
        return Describe(e, e->text()) + QStringLiteral(" runs from %1 to %2 under %3 (%4 to %5)")
                                            .arg(span.left())
                                            .arg(span.right())
                                            .arg(cover->objectName())
                                            .arg(InWindow(cover).left())
                                            .arg(InWindow(cover).right());
    return {};
}

// A push button's caption: it fits the button's contents room at the
// button's font, with a clear margin on either side, and that font is at
// least the legible floor.
inline QString ButtonFault(const QAbstractButton* b, int margin = 2) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    const double need = TextWidth(b->font(), b->text()) + 2 * margin;
    if (need > room.width())
        return Describe(b, b->text()) +
               QStringLiteral(" needs %1 px, has %2").arg(need).arg(room.width());
    if (b->font().pointSizeF() < tovel::kLegiblePoints)
        return Describe(b, b->text()) +
               QStringLiteral(" drawn at %1 pt").arg(b->font().pointSizeF());
    return {};
}

} // namespace testsupport
