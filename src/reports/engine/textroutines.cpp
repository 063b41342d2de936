/*
 * Breaks text into lines by measuring it on the drawing target, and replaces text in place. Each
 * WrapLine call works the lines out anew, so font and width must stay the same from one n to the
 * next for the lines to join up.
 */
#include "reports/engine/textroutines.h"

#include "common/value.h"
#include "reports/engine/drawroutines.h"

namespace tovel::reports {

namespace {

// Blanks only, as the classic Trim does.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

} // namespace

QString WrapLine(DrawTarget& surface, const QString& text, double width, int n) {
    if (n > 4 || n < 1) return QString();
    if (text.isEmpty()) return QString();
    QString lines[4];
    lines[0] = trimBlanks(text);
    if (surface.TextWidth(text) <= width) return lines[n - 1];
    QString remaining = trimBlanks(text);
    for (int k = 0; k < 4; ++k) {
        QString cut = FittingStart(surface, remaining, width);
        // A cut inside a word goes back to its last blank: "one two th" from "one two three"
        // becomes "one two". A cut without a blank stays, splitting the word.
        if (!cut.isEmpty() && cut.contains(QLatin1Char(' ')) && cut.size() < remaining.size() &&
            remaining[cut.size()] != QLatin1Char(' '))
            cut = cut.left(cut.lastIndexOf(QLatin1Char(' ')));
        lines[k] = cut;
        if (k < 3) remaining = trimBlanks(remaining.mid(lines[k].size()));
    }
    return lines[n - 1];
}

QString WrapLine(DrawTarget& surface, QVariant& text, double width, int n) {
    if (n > 4) return QString();
    if (IsNullValue(text)) text = EmptyValue();
    return WrapLine(surface, text.toString(), width, n);
}

QString ReplaceAll(QString& text, const QString& find, const QString& replacement) {
    if (find.isEmpty()) return text;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = text.indexOf(find, pos, Qt::CaseSensitive);
        if (at < 0) break;
        text = text.left(at) + replacement + text.mid(at + find.size());
        // Replacing "a" by "aa" in "aba" resumes at 2, then at 5, and ends with "aabaa".
        pos = at + replacement.size();
    }
    return text;
}

} // namespace tovel::reports
