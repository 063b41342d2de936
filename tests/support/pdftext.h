// Reading a printed PDF file back with the command-line PDF tools.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

// The number of pages pdfinfo counts in a PDF file (-1 when it cannot tell).
inline int PdfPages(const QString& pdf) {
    const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))"))
                       .match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace testsupport
