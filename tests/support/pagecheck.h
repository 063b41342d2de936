// A printed page checked as a reader sees it: no text over another text,
// no text across a rule or a picture the page draws, no picture across a
// rule, and nothing within the printer's margin of the paper's edge.
//
// The page is the one a recording target kept (setPrinter(true), the
// printer's scale size). Each item is taken at its ink: a text at the span
// its letters take between its outer blanks (blanks lie on the sides the
// painter targets give them) and from the top of its highest letter to the
// foot of its lowest, not at the font's line box, whose leading would make
// every two close rows collide; a rule at its pen's width; a picture at its
// rectangle. A text printed twice at nearly one place (a shadow, an outline)
// is one text.
//
// What the page prints is checked too (TextFaults): no text under the
// legible size, no value cut without the mark, and every date whole.
#pragma once

#include "reports/engine/drawtarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QRawFont>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <optional>

namespace testsupport {

// Where the drawing area of a page lies on its paper, in twips: its offset
// from the paper's top-left corner and the paper's size.
struct PaperPlace {
    double left = 0, top = 0, width = 0, height = 0;
};

constexpr double kTwipsPerMm = 1440.0 / 25.4;

// The program's printer's paper as it stands now (after a run has set it up).
inline PaperPlace ProgramPaper() {
    const QPageLayout l = tovel::reports::ProgramPrinter().pageLayout();
    const QRectF paint = l.paintRect(QPageLayout::Millimeter);
    const QRectF full = l.fullRect(QPageLayout::Millimeter);
    return {paint.left() * kTwipsPerMm, paint.top() * kTwipsPerMm, full.width() * kTwipsPerMm,
            full.height() * kTwipsPerMm};
}

// One item of a page at its ink, in the page's twips.
struct Ink {
    enum Kind { Text, Rule, Picture, Ground };
    Kind kind = Text;
    QRectF box;             // text and picture: the ink's rectangle; rule: its bounds
    QVector<QRectF> glyphs; // text: each letter's ink
    QLineF line;            // rule: the pen's path
    double halfWidth = 0;   // rule: half the pen's width
    QString text;           // text: the text; rule and picture: what they are
    long color = 0;
};

namespace pagecheck {

// A device of 1440 dpi: font measures come out in twips, as the recording
// target takes them.
inline const QImage& TwipDevice() {
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = int(1440 / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

inline QFont FontOf(const tovel::reports::DrawItem& it) {
    QFont f(it.fontName);
    f.setPointSizeF(it.fontSize);
    f.setBold(it.bold);
    f.setItalic(it.italic);
    f.setUnderline(it.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The ink of each letter of a text item, as the painter targets draw it:
// the text's items in their visual order from its left end, each letter at
// the ink its glyph takes (none for a text of blanks).
inline QVector<QRectF> TextGlyphs(const tovel::reports::DrawItem& it) {
    QString shown = it.text;
    qsizetype lead = 0, end = shown.size();
    while (lead < end && shown[lead] == u' ')
        ++lead;
    while (end > lead && shown[end - 1] == u' ')
        --end;
    if (lead == end) return {};
    const QFont font = FontOf(it);
    const QFontMetricsF fm(font, &TwipDevice());
    // The placement of the painter targets (paintertarget.cpp).
    const bool asWritten = it.rightToLeft && tovel::reports::MarksAlone(shown);
    const bool rtl = !asWritten && (it.rightToLeft || tovel::reports::ReadsRightToLeft(shown));
    double x = it.left;
    if (asWritten) {
        x += fm.horizontalAdvance(shown.mid(end));
        shown = shown.mid(lead, end - lead);
    }
    if (rtl && !it.rightToLeft) {
        x += fm.horizontalAdvance(shown.left(lead));
        shown = shown.mid(lead, end - lead);
    }
    if (rtl) shown = tovel::reports::LeftToRightRuns(shown);
    QTextLayout layout(shown, font, const_cast<QImage*>(&TwipDevice()));
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    line.setLineWidth(1e7);
    layout.endLayout();
    // The layout's baseline stands where the painter's does: the top of the
    // text plus the font's ascent.
    const QPointF origin(x - line.x(), it.y + fm.ascent() - line.ascent());
    QVector<QRectF> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> at = run.positions();
        for (int g = 0; g < indexes.size() && g < at.size(); ++g) {
            const QRectF r = raw.boundingRect(indexes[g]);
            if (r.width() <= 0 || r.height() <= 0) continue;
            glyphs << r.translated(at[g] + origin);
        }
    }
    if (it.underline && !glyphs.isEmpty()) {
        QRectF all;
        for (const QRectF& r : glyphs)
            all |= r;
        const double y = it.y + fm.ascent() + fm.underlinePos();
        glyphs << QRectF(all.left(), y, all.width(), std::max(1.0, fm.lineWidth()));
    }
    return glyphs;
}

inline Ink RuleInk(const QLineF& line, int drawWidth, long color, const QString& what) {
    Ink r;
    r.kind = Ink::Rule;
    r.line = line;
    r.halfWidth = std::max(1, drawWidth) * 15.0 / 2;
    r.box = QRectF(line.p1(), line.p2())
                .normalized()
                .adjusted(-r.halfWidth, -r.halfWidth, r.halfWidth, r.halfWidth);
    r.text = what;
    r.color = color;
    return r;
}

// The distance from a point to a segment.
inline double Distance(const QPointF& p, const QLineF& l) {
    const QPointF d = l.p2() - l.p1();
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p - l.p1()).x() * d.x() + (p - l.p1()).y() * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = l.p1() + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// True when a segment passes through a rectangle shrunk by `inset` on every
// side.
inline bool Crosses(const QLineF& l, const QRectF& box, double inset) {
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    if (r.width() <= 0 || r.height() <= 0) return false;
    if (r.contains(l.p1()) || r.contains(l.p2())) return true;
    const QLineF sides[] = {{r.topLeft(), r.topRight()},
                            {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()},
                            {r.bottomLeft(), r.topLeft()}};
    QPointF at;
    for (const QLineF& s : sides)
        if (l.intersects(s, &at) == QLineF::BoundedIntersection) return true;
    return false;
}

inline QString Quoted(const Ink& i) {
    return i.kind == Ink::Text ? QLatin1Char('"') + i.text + QLatin1Char('"') : i.text;
}

inline QString Where(const QRectF& r) {
    return QStringLiteral("(%1,%2 to %3,%4 mm)")
        .arg(r.left() / kTwipsPerMm, 0, 'f', 1)
        .arg(r.top() / kTwipsPerMm, 0, 'f', 1)
        .arg(r.right() / kTwipsPerMm, 0, 'f', 1)
        .arg(r.bottom() / kTwipsPerMm, 0, 'f', 1);
}

} // namespace pagecheck

// Every item of a recorded page at its ink, in drawing order (from the last
// clearing of the page on).
inline QVector<Ink> PageInk(const tovel::reports::RecordingTarget& t) {
    using tovel::reports::DrawItem;
    QVector<Ink> out;
    for (const DrawItem& it : t.items()) {
        switch (it.kind) {
        case DrawItem::Clear:
            out.clear();
            break;
        case DrawItem::Text: {
            const QVector<QRectF> glyphs = pagecheck::TextGlyphs(it);
            if (glyphs.isEmpty()) break;
            Ink i;
            i.kind = Ink::Text;
            i.glyphs = glyphs;
            for (const QRectF& g : glyphs)
                i.box |= g;
            i.text = it.text;
            i.color = it.color;
            out << i;
            break;
        }
        case DrawItem::Line:
            if (it.drawStyle == 5) break; // an invisible pen
            out << pagecheck::RuleInk(
                QLineF(it.x, it.y, it.x2, it.y2), it.drawWidth, it.color,
                QStringLiteral("the rule %1")
                    .arg(pagecheck::Where(
                        QRectF(QPointF(it.x, it.y), QPointF(it.x2, it.y2)).normalized())));
            break;
        case DrawItem::Box: {
            const QRectF r = QRectF(QPointF(it.x, it.y), QPointF(it.x2, it.y2)).normalized();
            const QString what = QStringLiteral("the box %1").arg(pagecheck::Where(r));
            if (it.filled || it.fillStyle == tovel::reports::kFillSolid) {
                // A filled box is a ground that texts stand on; it hides the
                // rules drawn before it where it lies over them.
                Ink g;
                g.kind = Ink::Ground;
                g.box = r;
                g.text = QStringLiteral("the ground ") + pagecheck::Where(r);
                g.color = it.filled ? it.color : it.fillColor;
                out << g;
                if (it.filled || it.drawStyle == 5) break;
            }
            if (it.drawStyle == 5) break;
            const QLineF sides[] = {{r.topLeft(), r.topRight()},
                                    {r.topRight(), r.bottomRight()},
                                    {r.bottomRight(), r.bottomLeft()},
                                    {r.bottomLeft(), r.topLeft()}};
            for (const QLineF& s : sides)
                out << pagecheck::RuleInk(s, it.drawWidth, it.color, what);
            break;
        }
        case DrawItem::Circle: {
            const QRectF r(it.x - it.radius, it.y - it.radius, 2 * it.radius, 2 * it.radius);
            // A ring: what stands inside it is its business; it keeps off
            // the paper's edge.
            Ink c;
            c.kind = Ink::Ground;
            c.box = r;
            c.text = QStringLiteral("the circle ") + pagecheck::Where(r);
            c.color = it.color;
            out << c;
            break;
        }
        case DrawItem::Picture: {
            Ink p;
            p.kind = Ink::Picture;
            p.box = QRectF(it.x, it.y, it.width, it.height).normalized();
            p.text = QStringLiteral("the picture ") + pagecheck::Where(p.box);
            out << p;
            break;
        }
        default:
            break;
        }
    }
    return out;
}

struct PageCheckOptions {
    // The printer's margin: nothing may lie closer to the paper's edge.
    double marginMm = 4;
    // The margins of each side instead, in millimetres (a label sheet's
    // layout sets its own).
    std::optional<QMarginsF> marginsMm;
    // A wider margin that texts and pictures keep, where a rule may run to
    // the printer's: a printer that cuts a rule's end short cuts a word.
    std::optional<double> textMarginMm;
    // The least room between a letter and a rule, and between the letters
    // of two texts one above the other, in twips: a dot of a 300 dpi
    // printer. Closer, they touch.
    double gap = 1440.0 / 300;
    // The least room between two texts side by side (their letters at one
    // height), in twips: narrower, they read as one word.
    double wordGap = 30;
    // Two equal texts this close (twips) are one text printed twice.
    double overprint = 60;
};

namespace pagecheck {

// The room between two rectangles: how far apart they stand across or
// down, whichever is more; below 0 they overlap, by as much.
inline double Room(const QRectF& a, const QRectF& b) {
    return std::max(
        {b.left() - a.right(), a.left() - b.right(), b.top() - a.bottom(), a.top() - b.bottom()});
}

// The least room between the letters of a text and a rectangle (or the
// letters of another text).
inline double LeastRoom(const Ink& text, const QRectF& r) {
    double least = 1e9;
    for (const QRectF& g : text.glyphs)
        least = std::min(least, Room(g, r));
    return least;
}
// True when two texts stand too close: two of their letters at one height
// closer than the word gap, or any two closer than the gap.
inline bool TooClose(const Ink& a, const Ink& b, double gap, double wordGap) {
    for (const QRectF& g : a.glyphs)
        for (const QRectF& h : b.glyphs) {
            const bool level = g.top() < h.bottom() && h.top() < g.bottom();
            const double across = std::max(h.left() - g.right(), g.left() - h.right());
            if (level ? across < wordGap : Room(g, h) < gap) return true;
        }
    return false;
}

// The rectangle a straight rule's pen covers (a slanting rule: its bounds).
inline QRectF PenRect(const Ink& rule) {
    return QRectF(rule.line.p1(), rule.line.p2())
        .normalized()
        .adjusted(-rule.halfWidth, -rule.halfWidth, rule.halfWidth, rule.halfWidth);
}

// The least room between a text's letters and a rule's pen.
inline double RoomToRule(const Ink& text, const Ink& rule) {
    const bool straight = std::abs(rule.line.dx()) < 0.5 || std::abs(rule.line.dy()) < 0.5;
    if (straight) return LeastRoom(text, PenRect(rule));
    double least = 1e9;
    for (const QRectF& g : text.glyphs) {
        const double d =
            Crosses(rule.line, g, 0)
                ? -1
                : std::min({Distance(g.topLeft(), rule.line), Distance(g.topRight(), rule.line),
                            Distance(g.bottomLeft(), rule.line),
                            Distance(g.bottomRight(), rule.line)});
        least = std::min(least, d - rule.halfWidth);
    }
    return least;
}

} // namespace pagecheck

// What is wrong on a recorded page, one line a fault (none when the page is
// sound). `paper` places the page on its paper (ProgramPaper()).
inline QStringList PageFaults(const tovel::reports::RecordingTarget& t, const PaperPlace& paper,
                              const PageCheckOptions& o = {}) {
    using pagecheck::Quoted;
    using pagecheck::Where;
    const QVector<Ink> ink = PageInk(t);
    QStringList faults;
    const QRectF sheet(0, 0, paper.width, paper.height);
    const QMarginsF margins =
        o.marginsMm.value_or(QMarginsF(o.marginMm, o.marginMm, o.marginMm, o.marginMm)) *
        kTwipsPerMm;
    const auto mm = [](double twips) { return QString::number(twips / kTwipsPerMm, 'f', 1); };
    const auto edgeOf = [&](const QMarginsF& m) {
        return m.left() == m.top() && m.left() == m.right() && m.left() == m.bottom()
                   ? mm(m.left())
                   : QStringLiteral("%1, %2, %3 and %4")
                         .arg(mm(m.left()), mm(m.top()), mm(m.right()), mm(m.bottom()));
    };
    QMarginsF wider = margins;
    if (o.textMarginMm && !o.marginsMm) {
        const double m = std::max(margins.left(), *o.textMarginMm * kTwipsPerMm);
        wider = QMarginsF(m, m, m, m);
    }
    for (const Ink& i : ink) {
        // A white item on white paper leaves no ink at the edge.
        if (i.color == tovel::reports::kWhite) continue;
        const QMarginsF& kept = i.kind == Ink::Rule || i.kind == Ink::Ground ? margins : wider;
        const QRectF onPaper = i.box.translated(paper.left, paper.top);
        // Rounding of measures is no ink.
        if (!sheet.marginsRemoved(kept).adjusted(-1, -1, 1, 1).contains(onPaper))
            faults << QStringLiteral("%1 lies within %2 mm of the paper's edge: %3 on the paper")
                          .arg(Quoted(i), edgeOf(kept), Where(onPaper));
    }
    // A ground drawn after a rule hides the part of the rule under it.
    const auto hidden = [&](int ruleAt, const QRectF& spot) {
        for (int g = ruleAt + 1; g < ink.size(); ++g)
            if (ink[g].kind == Ink::Ground && ink[g].box.adjusted(-1, -1, 1, 1).contains(spot))
                return true;
        return false;
    };
    for (int a = 0; a < ink.size(); ++a) {
        const Ink& p = ink[a];
        if (p.kind == Ink::Ground) continue;
        for (int b = a + 1; b < ink.size(); ++b) {
            const Ink& q = ink[b];
            if (q.kind == Ink::Ground) continue;
            if (p.kind == Ink::Rule && q.kind == Ink::Rule) continue; // rules meet in frames
            if (p.kind == Ink::Rule || q.kind == Ink::Rule) {
                const int ruleAt = p.kind == Ink::Rule ? a : b;
                const Ink& rule = ink[ruleAt];
                const Ink& other = p.kind == Ink::Rule ? q : p;
                if (other.kind == Ink::Text) {
                    // The letters keep clear of the pen.
                    if (pagecheck::Room(other.box, rule.box) >= o.gap) continue;
                    if (pagecheck::RoomToRule(other, rule) >= o.gap) continue;
                    if (hidden(ruleAt, other.box.intersected(pagecheck::PenRect(rule)))) continue;
                    faults << QStringLiteral("%1 %2 touches %3")
                                  .arg(Quoted(other), Where(other.box), rule.text);
                } else if (pagecheck::Crosses(rule.line, other.box, rule.halfWidth + 1)) {
                    // A picture may be framed by a rule along its edge, but
                    // no rule runs through it.
                    faults << QStringLiteral("%1 crosses %2").arg(Quoted(other), rule.text);
                }
                continue;
            }
            if (p.kind == Ink::Text && q.kind == Ink::Text) {
                if (pagecheck::Room(p.box, q.box) >= std::max(o.gap, o.wordGap)) continue;
                if (p.text.trimmed() == q.text.trimmed() &&
                    std::abs(p.box.left() - q.box.left()) <= o.overprint &&
                    std::abs(p.box.top() - q.box.top()) <= o.overprint)
                    continue;
                if (!pagecheck::TooClose(p, q, o.gap, o.wordGap)) continue;
                faults << QStringLiteral("%1 %2 touches %3 %4")
                              .arg(Quoted(p), Where(p.box), Quoted(q), Where(q.box));
                continue;
            }
            // A text over a picture, or two pictures over each other.
            const double room = p.kind == Ink::Text   ? pagecheck::LeastRoom(p, q.box)
                                : q.kind == Ink::Text ? pagecheck::LeastRoom(q, p.box)
                                                      : pagecheck::Room(p.box, q.box);
            if (room < 0)
                faults << QStringLiteral("%1 %2 stands over %3 %4")
                              .arg(Quoted(p), Where(p.box), Quoted(q), Where(q.box));
        }
    }
    return faults;
}

// What a recorded page prints wrongly, one line a fault: a text under
// `legible` points; an amount cut with the mark, whatever its value; a value of `cut` (a name, a
// caption, an address) that prints cut without the mark "…" right where what is left of it ends; a
// value of `whole` (a date, a time, an amount) that prints cut at all. A
// value is found in a text by its first six letters (a whole value: by its
// first three), and a text that goes on with other letters there holds
// another value; a name whose rest starts another text of the page (a head
// broken over two lines) is not cut.
inline QStringList TextFaults(const tovel::reports::RecordingTarget& t, const QStringList& cut,
                              const QStringList& whole = {}, double legible = 7) {
    const QString mark = QStringLiteral("…");
    QStringList faults;
    QVector<tovel::reports::DrawItem> texts;
    for (const tovel::reports::DrawItem& it : t.items()) {
        if (it.kind == tovel::reports::DrawItem::Clear) texts.clear();
        if (it.kind == tovel::reports::DrawItem::Text) texts << it;
    }
    // A name broken between words over lines (a long head) goes on in a
    // text of its own that starts with the rest, on the line below this
    // one (lower on the page, no more than two lines down) and across the
    // same room: another text that happens to start so is no going on.
    const auto goesOn = [&texts](const tovel::reports::DrawItem& line, const QString& rest) {
        const QString start = rest.left(6);
        return std::any_of(texts.begin(), texts.end(), [&](const tovel::reports::DrawItem& o) {
            const bool below = o.y > line.y && o.y - line.y <= 2.5 * std::max(line.height, 1.0);
            const bool across = o.left < line.left + line.width && line.left < o.left + o.width;
            return !start.isEmpty() && &o != &line && below && across &&
                   o.text.trimmed().startsWith(start);
        });
    };
    for (const tovel::reports::DrawItem& it : texts) {
        const QString text = it.text;
        if (text.trimmed().isEmpty()) continue;
        if (it.fontSize < legible - 0.01)
            faults << QStringLiteral("\"%1\" prints at %2 points").arg(text).arg(it.fontSize);
        // An amount is never cut, whatever sum it reaches: a figure of
        // digits with its thousands separators or decimals, cut with the mark.
        if (text.contains(mark)) {
            static const QRegularExpression amount(
                QStringLiteral(R"(^\(?-?[\d,]*\d[\d,]*(\.\d*)?\)?$)"));
            const QString rest = text.trimmed().remove(mark);
            if ((rest.contains(u',') || rest.contains(u'.')) && amount.match(rest).hasMatch())
                faults << QStringLiteral("\"%1\" cuts an amount").arg(text);
        }
        const auto check = [&](const QString& v, bool mustBeWhole) {
            const QString value = v.trimmed();
            const qsizetype known = std::min<qsizetype>(value.size(), mustBeWhole ? 3 : 6);
            if (known == 0) return;
            qsizetype same = 0;
            for (qsizetype at = text.indexOf(value.left(known)); at >= 0;
                 at = text.indexOf(value.left(known), at + std::max<qsizetype>(1, same))) {
                const QString shown = text.mid(at);
                same = 0;
                while (same < shown.size() && same < value.size() && shown[same] == value[same])
                    ++same;
                if (same == value.size()) continue;
                const QString after = shown.mid(same);
                if (after.startsWith(mark)) {
                    if (mustBeWhole)
                        faults << QStringLiteral("\"%1\" cuts \"%2\"").arg(text, value);
                } else if (after.trimmed().isEmpty() &&
                           (mustBeWhole || !goesOn(it, value.mid(same).trimmed()))) {
                    faults
                        << QStringLiteral("\"%1\" cuts \"%2\" without the mark").arg(text, value);
                }
            }
        };
        for (const QString& v : cut)
            check(v, false);
        for (const QString& v : whole)
            check(v, true);
    }
    return faults;
}

} // namespace testsupport
