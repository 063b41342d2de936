#include "reports/engine/drawtarget.h"

#include <QColor>
#include <QStringList>
#include <QVector>
#include <algorithm>

namespace tovel::reports {

DrawTarget::~DrawTarget() = default;

namespace {

// Isolates of the bidirectional algorithm: a left-to-right run and its end.
constexpr QChar kLtrIsolate(0x2066);
constexpr QChar kPopIsolate(0x2069);

bool isRightToLeftLetter(QChar c) {
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}
bool isLatinLetter(QChar c) {
    return c.isLetter() && c.direction() == QChar::DirL;
}
bool isSentenceMark(QChar c) {
    return c == u',' || c == u'.' || c == u';' || c == u':' || c == u'!' || c == u'?';
}
bool opens(QChar c) {
    return c == u'(' || c == u'[' || c == u'{';
}
bool closes(QChar c) {
    return c == u')' || c == u']' || c == u'}';
}

// The part of a word that forms the run: sentence marks after it and
// brackets without their partner inside the word are left outside.
void runBounds(const QString& w, qsizetype& b, qsizetype& e) {
    b = 0;
    e = w.size();
    for (;;) {
        const qsizetype b0 = b, e0 = e;
        while (e > b && isSentenceMark(w[e - 1]) &&
               !(e - 1 > b && w[e - 2].isDigit() && e < w.size() && w[e].isDigit()))
            --e;
        int depth = 0, unmatchedClose = 0;
        for (qsizetype i = b; i < e; ++i) {
            if (opens(w[i]))
                ++depth;
            else if (closes(w[i])) {
                if (depth > 0)
                    --depth;
                else
                    ++unmatchedClose;
            }
        }
        if (depth > 0 && b < e && opens(w[b]))
            ++b;
        else if (depth > 0 && e > b && opens(w[e - 1]))
            --e;
        if (unmatchedClose > 0 && e > b && closes(w[e - 1]))
            --e;
        else if (unmatchedClose > 0 && b < e && closes(w[b]))
            ++b;
        if (b == b0 && e == e0) return;
    }
}

struct Word {
    qsizetype start, end; // in the line
    bool hebrew = false, latin = false, digit = false;
};

} // namespace

bool ReadsRightToLeft(const QString& text) {
    for (QChar c : text) {
        if (isRightToLeftLetter(c)) return true;
        if (c.direction() == QChar::DirL) return false;
    }
    return false;
}

bool MarksAlone(const QString& text) {
    bool marks = false;
    for (QChar c : text) {
        if (c.isLetterOrNumber()) return false;
        marks |= !c.isSpace();
    }
    return marks;
}

QString LeftToRightRuns(const QString& text) {
    // The words of the line, split at blanks.
    QVector<Word> words;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        Word w{i, i};
        while (w.end < text.size() && !text[w.end].isSpace()) {
            const QChar c = text[w.end];
            w.hebrew |= isRightToLeftLetter(c);
            w.latin |= isLatinLetter(c);
            w.digit |= c.isDigit();
            ++w.end;
        }
        i = w.end;
        words << w;
    }
    // Runs: consecutive words without Hebrew letters. A run with Latin
    // letters (a name, a reference) is one left-to-right run; one of digits
    // and marks only keeps the line's order between its words (a range of
    // dates reads from the right), each number its own run.
    struct Span {
        qsizetype start, end;
    };
    QVector<Span> spans;
    for (int i = 0; i < words.size();) {
        if (words[i].hebrew) {
            ++i;
            continue;
        }
        int j = i;
        bool latin = false;
        while (j < words.size() && !words[j].hebrew)
            latin |= words[j++].latin;
        if (latin) {
            // Words of marks alone at its ends (the dash between a Hebrew
            // name and an address) stay with the Hebrew line.
            int a = i, e = j;
            while (!words[a].latin && !words[a].digit)
                ++a;
            while (!words[e - 1].latin && !words[e - 1].digit)
                --e;
            spans.push_back({words[a].start, words[e - 1].end});
        } else {
            for (int k = i; k < j; ++k)
                if (words[k].digit) spans.push_back({words[k].start, words[k].end});
        }
        i = j;
    }
    if (spans.isEmpty()) return text;
    QString out;
    out.reserve(text.size() + 2 * spans.size());
    qsizetype at = 0;
    for (const Span& s : spans) {
        qsizetype b = 0, e = 0;
        const QString w = text.mid(s.start, s.end - s.start);
        runBounds(w, b, e);
        if (e <= b) continue;
        out += QStringView(text).mid(at, s.start + b - at);
        out += kLtrIsolate;
        out += QStringView(w).mid(b, e - b);
        out += kPopIsolate;
        at = s.start + e;
    }
    out += QStringView(text).mid(at);
    return out;
}

bool DrawTarget::setScaleSize(double, double) {
    return true;
}

namespace {
// Font engines take pixel sizes of 16 bits: a font beyond this size (at the
// 1200 or 1440 dpi of the measuring devices) measures as garbage. Larger
// sizes are measured here and scaled, which text measures allow.
constexpr double kLargestMeasuredSize = 1000;

// How many fonts, and texts of one font, are kept measured: a page uses a
// handful of fonts, and a long report's texts are forgotten now and then.
constexpr std::size_t kMeasuredFonts = 12;
constexpr qsizetype kMeasuredTexts = 4096;
} // namespace

QSizeF DrawTarget::measureText(const QFont& font, const QString& text) {
    auto kept = std::find_if(measured_.begin(), measured_.end(),
                             [&font](const FontMeasures& m) { return m.font == font; });
    if (kept == measured_.end()) {
        if (measured_.size() >= kMeasuredFonts) measured_.erase(measured_.begin());
        measured_.push_back(FontMeasures{font, {}});
        kept = measured_.end() - 1;
    }
    const auto found = kept->sizes.constFind(text);
    if (found != kept->sizes.constEnd()) return *found;
    const double size = font.pointSizeF();
    QSizeF measures;
    if (size <= kLargestMeasuredSize) {
        measures = measure(font, text);
    } else {
        QFont smaller(font);
        smaller.setPointSizeF(kLargestMeasuredSize);
        measures = measure(smaller, text) * (size / kLargestMeasuredSize);
    }
    if (kept->sizes.size() >= kMeasuredTexts) kept->sizes.clear();
    kept->sizes.insert(text, measures);
    return measures;
}

QFont DrawTarget::currentFont() const {
    QFont f(fontName_);
    f.setPointSizeF(fontSize_);
    f.setBold(bold_);
    f.setItalic(italic_);
    f.setUnderline(underline_);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

DrawItem DrawTarget::stateItem(DrawItem::Kind kind) const {
    DrawItem it;
    it.kind = kind;
    it.fontName = fontName_;
    it.fontSize = fontSize_;
    it.bold = bold_;
    it.italic = italic_;
    it.underline = underline_;
    it.color = foreColor_;
    it.fillColor = fillColor_;
    it.fillStyle = fillStyle_;
    it.drawWidth = drawWidth_;
    it.drawStyle = drawStyle_;
    it.rightToLeft = rightToLeft_;
    return it;
}

double DrawTarget::TextWidth(const QString& text) {
    // A text of several lines measures as its widest line.
    double w = 0;
    for (const QString& line :
         QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
        w = std::max(w, measureText(currentFont(), line).width());
    return w;
}

double DrawTarget::TextHeight(const QString& text) {
    const int lines = int(QString(text)
                              .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                              .count(QLatin1Char('\n'))) +
                      1;
    return lines * measureText(currentFont(), QString()).height();
}

void DrawTarget::Print(const QString& text, bool endLine) {
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    const QFont font = currentFont();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QSizeF size = measureText(font, line);
        DrawItem it = stateItem(DrawItem::Text);
        it.text = line;
        it.x = currentX_;
        it.y = currentY_;
        it.width = size.width();
        it.height = size.height();
        it.left = rightToLeft_ ? ScaleWidth() - currentX_ - size.width() : currentX_;
        emitItem(it);
        const bool last = i == lines.size() - 1;
        if (last && !endLine) {
            currentX_ += size.width();
        } else {
            currentX_ = 0;
            currentY_ += size.height();
        }
    }
}

void DrawTarget::Line(double x1, double y1, double x2, double y2, long color) {
    DrawItem it = stateItem(DrawItem::Line);
    it.x = x1;
    it.y = y1;
    it.x2 = x2;
    it.y2 = y2;
    if (color >= 0) it.color = color;
    emitItem(it);
    currentX_ = x2;
    currentY_ = y2;
}

void DrawTarget::Box(double x1, double y1, double x2, double y2, long color, bool filled) {
    DrawItem it = stateItem(DrawItem::Box);
    it.x = x1;
    it.y = y1;
    it.x2 = x2;
    it.y2 = y2;
    if (color >= 0) it.color = color;
    it.filled = filled;
    emitItem(it);
    currentX_ = x2;
    currentY_ = y2;
}

void DrawTarget::Circle(double x, double y, double radius, long color) {
    DrawItem it = stateItem(DrawItem::Circle);
    it.x = x;
    it.y = y;
    it.radius = radius;
    if (color >= 0) it.color = color;
    emitItem(it);
    currentX_ = x;
    currentY_ = y;
}

void DrawTarget::PaintPicture(const QImage& picture, double x, double y, double width,
                              double height) {
    if (picture.isNull()) return;
    DrawItem it = stateItem(DrawItem::Picture);
    it.x = x;
    it.y = y;
    if (width < 0 || height < 0) {
        // Its own size: pixels at the picture's resolution (96 dpi when it has none).
        const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 3780;
        const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
        if (width < 0) width = picture.width() / dpmX * 39.3701 * 1440;
        if (height < 0) height = picture.height() / dpmY * 39.3701 * 1440;
    }
    it.width = width;
    it.height = height;
    it.x2 = x + width;
    it.y2 = y + height;
    it.picture = picture;
    emitItem(it);
}

void DrawTarget::Cls() {
    emitItem(stateItem(DrawItem::Clear));
    currentX_ = 0;
    currentY_ = 0;
}

} // namespace tovel::reports
