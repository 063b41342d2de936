// The string literals of the program's own sources, for tests that check
// what the sources say (the questions they ask, the statements that write).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

struct SourceLiteral {
    QString text;
    qsizetype at = 0; // the place of its first quote in the source
};

// The string literals of one C++ source, adjacent ones joined as the
// compiler joins them, escapes read ("\n", "\"", "\\"), each with the
// place in the source where it begins.
inline QList<SourceLiteral> LiteralsAt(const QString& source) {
    QList<SourceLiteral> out;
    qsizetype start = 0; // where `current` began
    QString current;
    bool open = false; // `current` holds a literal that may go on
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            while (i < n && source[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && source[i + 1] == u'*') {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u'\'') {
            // A digit separator (1'000) is no character literal.
            if (i > 0 && source[i - 1].isDigit() && i + 1 < n && source[i + 1].isDigit()) continue;
            for (++i; i < n && source[i] != u'\''; ++i)
                if (source[i] == u'\\') ++i;
            continue;
        }
        if (c == u'"') {
            if (!open) {
                current.clear();
                start = i;
            }
            for (++i; i < n && source[i] != u'"'; ++i) {
                if (source[i] == u'\\' && i + 1 < n) {
                    const QChar e = source[++i];
                    current += e == u'n'   ? QChar(u'\n')
                               : e == u'r' ? QChar(u'\r')
                               : e == u't' ? QChar(u'\t')
                                           : e;
                } else {
                    current += source[i];
                }
            }
            open = true;
            continue;
        }
        if (c.isSpace()) continue;
        // A literal's prefix (u8, u, L) or anything else ends the joining.
        if (open) {
            out << SourceLiteral{current, start};
            open = false;
        }
    }
    if (open) out << SourceLiteral{current, start};
    return out;
}

// The same, the texts only.
inline QStringList LiteralsOf(const QString& source) {
    QStringList out;
    for (const SourceLiteral& l : LiteralsAt(source))
        out << l.text;
    return out;
}

} // namespace testsupport
