// The public Access sample file the Jet tests read, and mdb-export's view of
// its tables to check against.
#pragma once
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace jettest {

// The tests' data folder of the source tree, tests/data, which the test
// programs that read Access files are built with.
#ifndef TOVEL_TEST_DATA
#error "a test program that reads the Access sample is built with TOVEL_TEST_DATA"
#endif

// The public Access sample database, kept with the tests' data in the
// repository (tests/data/nwind.mdb), so that every clone and every way of
// running the tests finds it. Empty only when a checkout lacks the file: the
// tests that read it then fail, saying so, rather than skip.
inline QString NwindPath() {
    const QString path =
        QDir(QStringLiteral(TOVEL_TEST_DATA)).filePath(QStringLiteral("nwind.mdb"));
    return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
}

// The message of a test that lacks the sample file.
inline const char* const kNwindMissing = "the sample file tests/data/nwind.mdb is missing";

// How mdb-export writes Null.
inline const QString kExportNull = QStringLiteral("<NULL>");

// The rows of a table as mdb-export gives them (CSV, header left out): dates
// as "yyyy-mm-dd hh:mm:ss", truth values 1/0, binary values in upper-case
// hexadecimal, Null (and an empty text, which it does not tell from Null) as
// kExportNull. Empty with *error when the tool fails.
inline QList<QStringList> ExportRows(const QString& file, const QString& table,
                                     QString* error = nullptr) {
    QProcess p;
    const QString fmt = QStringLiteral("%Y-%m-%d %H:%M:%S");
    p.start(QStringLiteral("mdb-export"),
            {QStringLiteral("-H"), QStringLiteral("-D"), fmt, QStringLiteral("-T"), fmt,
             QStringLiteral("-0"), kExportNull, QStringLiteral("-b"), QStringLiteral("hex"), file,
             table});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, inQuotes = false;
    auto endField = [&] {
        row << (quoted || field != kExportNull ? field : kExportNull);
        field.clear();
        quoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            inQuotes = quoted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            endField();
            rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        endField();
        rows << row;
    }
    return rows;
}

inline bool HaveMdbExport() {
    return !QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty();
}

// Loses order `order` of the sample (and the order after it, which ends
// where it starts) as a damaged page does: the row's offset on its data page
// (Jet 3: the row count at byte 8, the offsets from byte 10; a row opens
// with its field count and then OrderID) is pointed past the page's end.
// Of the rows that start with the number (Order Details has them too), the
// order is the longest. False when the row is not found.
inline bool LoseOrderRow(QByteArray& bytes, quint32 order) {
    const qsizetype page = 2048;
    qsizetype at = -1, longest = 0;
    for (qsizetype p = 0; p + page <= bytes.size(); p += page) {
        const auto* b = reinterpret_cast<const uchar*>(bytes.constData() + p);
        if (b[0] != 1) continue;
        const int rows = qFromLittleEndian<quint16>(b + 8);
        for (int i = 0; i < rows && 10 + 2 * i + 2 <= page; ++i) {
            const int start = qFromLittleEndian<quint16>(b + 10 + 2 * i) & 0x1fff;
            const int end = i == 0 ? int(page) : qFromLittleEndian<quint16>(b + 8 + 2 * i) & 0x1fff;
            if (start + 5 > page || qFromLittleEndian<quint32>(b + start + 1) != order) continue;
            if (end - start > longest) {
                longest = end - start;
                at = p + 10 + 2 * i;
            }
        }
    }
    if (at < 0) return false;
    bytes[at] = char(0xff);
    bytes[at + 1] = char(0x1f);
    return true;
}

} // namespace jettest
