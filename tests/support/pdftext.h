// Reading a printed PDF file back with the command-line PDF tools.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include "support/tools.h"

namespace testsupport {

// The standard output of a tool run on its arguments, without the direction
// marks and isolates pdftotext puts around each run.
// A tool that cannot be started fails the test saying so.
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << MissingToolText(program.toStdString() + " (Debian package poppler-utils)")
                      << " [" << p.errorString().toStdString() << "]";
        return {};
    }
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    text.remove(marks);
    return text;
}

// How pdftotext gives the text of a PDF file.
enum class PdfLayout {
    Reading, // in its own reading order, a line of text a line
    Columns, // -layout: each line's words where they stand across the page
    Boxes,   // -bbox: every word with its box, as XHTML (see PdfWords)
};

// The text of a PDF file as pdftotext reads it, without direction marks;
// pages end in a form feed. firstPage and lastPage (from 1; 0: from the
// first, to the last) choose the pages read.
inline QString PdfText(const QString& pdf, PdfLayout layout = PdfLayout::Reading, int firstPage = 0,
                       int lastPage = 0) {
    QStringList args;
    if (layout == PdfLayout::Columns) args << QStringLiteral("-layout");
    if (layout == PdfLayout::Boxes) args << QStringLiteral("-bbox");
    if (firstPage > 0) args << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0) args << QStringLiteral("-l") << QString::number(lastPage);
    args << pdf << QStringLiteral("-");
    return RunTool(QStringLiteral("pdftotext"), args);
}

// The same text page by page (the empty rest after the last form feed is no
// page).
inline QStringList PdfPageTexts(const QString& pdf, PdfLayout layout = PdfLayout::Reading) {
    QStringList pages = PdfText(pdf, layout).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// What pdfinfo says of a PDF file (pages, page size, ...).
inline QString PdfInfo(const QString& pdf) {
    return RunTool(QStringLiteral("pdfinfo"), {pdf});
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
    const QString out = PdfText(pdf, PdfLayout::Boxes);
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
    const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(PdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The size of every page of a PDF file in points, width by height, as
// pdfinfo gives it page by page (empty when it cannot tell).
inline QVector<QSizeF> PdfPageSizes(const QString& pdf) {
    const int pages = PdfPages(pdf);
    if (pages <= 0) return {};
    const QString info =
        RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QString::number(pages), pdf});
    static const QRegularExpression line(
        QStringLiteral(R"(Page\s+(\d+)\s+size:\s+([\d.]+)\s+x\s+([\d.]+))"));
    QVector<QSizeF> sizes(pages);
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        const int page = m.captured(1).toInt();
        if (page >= 1 && page <= pages)
            sizes[page - 1] = QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble());
    }
    return sizes;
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
