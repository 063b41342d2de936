// The ink of a caption as a control draws it: its columns grouped into the
// glyph runs a blank column separates, to tell at which end a caption's
// closing mark or dots are drawn.
#pragma once
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <string>

namespace testsupport {

struct CaptionInk {
    struct Run {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    QVector<Run> runs; // from left to right
    int top = 0, bottom = -1;
    int height() const { return bottom - top + 1; }
    // A run no taller than a third of the caption's ink: a mark or a dot.
    bool isMark(const Run& r) const { return (r.bottom - r.top + 1) * 3 <= height(); }
    bool markAtLeft() const { return !runs.isEmpty() && isMark(runs.first()); }
    bool markAtRight() const { return !runs.isEmpty() && isMark(runs.last()); }
    // The runs as "left-right:top-bottom", for a failure's message.
    std::string describe() const {
        QStringList out;
        for (const Run& r : runs)
            out << QStringLiteral("%1-%2:%3-%4").arg(r.left).arg(r.right).arg(r.top).arg(r.bottom);
        return out.join(u' ').toStdString();
    }
};

// The dark ink (dark text on a light control) inside `area` of `image`: the
// pixels darker than `darkerThan` (a grey level).
inline CaptionInk InkIn(const QImage& image, const QRect& area, int darkerThan = 110) {
    CaptionInk ink;
    ink.top = area.bottom() + 1;
    bool inRun = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        int top = -1, bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < darkerThan) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top < 0) {
            inRun = false;
            continue;
        }
        if (!inRun) ink.runs.push_back({x, x, top, bottom});
        inRun = true;
        CaptionInk::Run& r = ink.runs.back();
        r.right = x;
        r.top = std::min(r.top, top);
        r.bottom = std::max(r.bottom, bottom);
        ink.top = std::min(ink.top, top);
        ink.bottom = std::max(ink.bottom, bottom);
    }
    return ink;
}

} // namespace testsupport
