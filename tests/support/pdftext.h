// Reading a printed PDF file back with the command-line PDF tools.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

namespace testsupport {

// The standard output of a tool run on its arguments, without the direction
// marks pdftotext puts around each run.
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return text;
}

// A text without any white space and parentheses: pdftotext splits some
// runs (bold letters, digits inside Hebrew) with blanks of its own and gives
// parentheses in their mirrored glyphs, so texts are compared this way.
inline QString Bare(QString s) {
    return s.remove(QRegularExpression(QStringLiteral("[\\s()]")));
}

// The words of a PDF file as pdftotext -bbox reads them: each word's glyphs
// in their order on the paper from left to right (pdftotext's plain output
// reorders a right-to-left line by its own rules; these are what a reader
// sees), with the word's box in points and its page from 1.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;
};
inline QVector<PdfWord> PdfWords(const QString& pdf) {
    const QString out =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QVector<PdfWord> words;
    int page = 0;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back({m.captured(5)
                             .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                             .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                             .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                             .replace(QStringLiteral("&quot;"), QStringLiteral("\"")),
                         m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return words;
}
// The texts of those words.
inline QStringList PdfWordTexts(const QString& pdf) {
    QStringList texts;
    for (const PdfWord& w : PdfWords(pdf))
        texts << w.text;
    return texts;
}

// The number of pages pdfinfo counts in a PDF file (-1 when it cannot tell).
inline int PdfPages(const QString& pdf) {
    const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))"))
                       .match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One page of a PDF file as pdftoppm renders it at dpi (a null image when it
// cannot). The picture file goes beside the PDF file.
inline QImage PdfPageImage(const QString& pdf, int page, int dpi) {
    const QString prefix = pdf + QStringLiteral("-page") + QString::number(page);
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace testsupport
