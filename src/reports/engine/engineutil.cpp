/*
 * Turns free text into numbers by scanning for a numeric prefix, which the zoom parser reuses on
 * the part after the percent sign, while the strict check converts the whole text instead.
 */
#include "reports/engine/engineutil.h"

namespace tovel::reports {

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    QString num;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) num += text[i++];
    bool dot = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // isDigit also accepts digits of other scripts; the range test ends the number at them.
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
        } else if (c == QLatin1Char('.') && !dot) {
            dot = true;
            num += c;
        } else {
            break;
        }
    }
    bool ok = false;
    // A lone sign or "." does not convert and gives 0; "-3.5.2" stops at the second point and
    // gives -3.5.
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

double zoomPercent(const QString& zoomText) {
    const qsizetype at = zoomText.indexOf(QLatin1Char('%'));
    return leadingNumber(at < 0 ? zoomText : zoomText.mid(at + 1));
}

bool isNumberText(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace tovel::reports
