// The write-path table of docs/ARCHITECTURE.md ("Write paths at two
// stations") follows the sources: every statement in src/ that writes a table
// (a string literal holding DELETE FROM, UPDATE, INSERT INTO or REPLACE INTO)
// has a row that names its file and the function it stands in, and every row
// names a rule that protects it and the tests that show it.
#include "support/sourceliterals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral(TOVEL_SOURCE_DIR "/..");

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QRegularExpression Unicode(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

// The name of the function whose body holds the place `at` of `source`:
// the nearest line above it, at the file's level or one step in (a method
// of a class of the file), that starts a definition (a type, then a name
// and its opening parenthesis, and no semicolon at its end).
QString EnclosingFunction(const QString& source, qsizetype at) {
    static const QRegularExpression definition = Unicode(QStringLiteral(
        R"(^( {0,4})(?=\S)(?!(?:if|for|while|switch|return|else|case|catch|do|delete|new|throw)\b))"
        R"(((?:[\w:<>,*&~]+[ \t]+)+[*&]*)([\w~]+(?:::[\w~]+)*)\s*\()"));
    const QStringList lines = source.left(at).split(u'\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines[i];
        const QRegularExpressionMatch m = definition.match(line);
        if (!m.hasMatch() || line.trimmed().endsWith(u';')) continue;
        const QString before = line.left(line.indexOf(u'('));
        if (before.contains(u'=') || before.contains(u'.') || before.contains(QStringLiteral("->")))
            continue;
        return m.captured(3).split(QStringLiteral("::")).last();
    }
    return {};
}

struct WriteStatement {
    QString file;     // relative to the repository, "src/..."
    QString function; // the function it stands in
    QString text;     // its literal
};

// Every statement in src/ that writes a table.
QList<WriteStatement> WriteStatements() {
    static const QRegularExpression writes = Unicode(QStringLiteral(
        R"(\b(DELETE\s+FROM|UPDATE\s|INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO))"));
    QList<WriteStatement> out;
    const QDir root(kRoot);
    QDirIterator it(QStringLiteral(TOVEL_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString source = ReadText(path);
        for (const testsupport::SourceLiteral& l : testsupport::LiteralsAt(source))
            if (writes.match(l.text).hasMatch())
                out.push_back({QDir::cleanPath(root.relativeFilePath(path)),
                               EnclosingFunction(source, l.at), l.text});
    }
    return out;
}

struct TableRow {
    int line = 0;
    QString tables, home, rule, tests;
};

// The rows of the write-path table.
QList<TableRow> WritePathRows() {
    const QStringList lines =
        ReadText(kRoot + QStringLiteral("/docs/ARCHITECTURE.md")).split(u'\n');
    QList<TableRow> out;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QStringLiteral("## "))) inSection = line.contains("Write paths");
        if (!inSection || !line.startsWith(u'|') || line.startsWith(QStringLiteral("|---")) ||
            line.startsWith(QStringLiteral("| Table |")))
            continue;
        // Cells are split at the bars outside backticks.
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (QChar c : line.mid(1)) {
            if (c == u'`') quoted = !quoted;
            if (c == u'|' && !quoted) {
                cells << cell.trimmed();
                cell.clear();
            } else {
                cell += c;
            }
        }
        if (cells.size() < 4) continue;
        out.push_back({i + 1, cells[0], cells[1], cells[2], cells[3]});
    }
    return out;
}

// The names a cell puts in backticks.
QStringList Quoted(const QString& cell) {
    QStringList out;
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    for (auto it = quoted.globalMatch(cell); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// A row covers a statement when its home names the statement's file and
// the function, by itself or as a class's (`FrmMany::סגור_Click`).
bool Covers(const TableRow& row, const WriteStatement& s) {
    const QStringList names = Quoted(row.home);
    if (!names.contains(s.file)) return false;
    for (QString name : names) {
        if (name.endsWith(QStringLiteral("()"))) name.chop(2);
        if (name.split(QStringLiteral("::")).last() == s.function) return true;
    }
    return false;
}

// The source of every test under tests/, one text.
const QString& TestSources() {
    static const QString all = [] {
        QString text;
        QDirIterator it(kRoot + QStringLiteral("/tests"), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            text += ReadText(it.next());
        return text;
    }();
    return all;
}

// True when a test of that suite (and name, unless it is "*") is defined.
bool TestDefined(const QString& suite, const QString& name) {
    const QString pattern =
        name.contains(u'*')
            ? QStringLiteral(R"(\bTEST(_F|_P)?\(\s*%1\s*,)").arg(QRegularExpression::escape(suite))
            : QStringLiteral(R"(\bTEST(_F|_P)?\(\s*%1\s*,\s*%2\s*\))")
                  .arg(QRegularExpression::escape(suite), QRegularExpression::escape(name));
    return Unicode(pattern).match(TestSources()).hasMatch();
}

} // namespace

TEST(WritePaths, EveryStatementThatWritesATableHasARow) {
    const QList<WriteStatement> statements = WriteStatements();
    const QList<TableRow> rows = WritePathRows();
    ASSERT_GT(statements.size(), 100) << "the sources were not found under " << TOVEL_SOURCE_DIR;
    ASSERT_GT(rows.size(), 30) << "the table was not found in docs/ARCHITECTURE.md";
    for (const WriteStatement& s : statements) {
        EXPECT_FALSE(s.function.isEmpty())
            << s.file.toStdString() << ": no function found for " << s.text.left(80).toStdString();
        bool covered = false;
        for (const TableRow& row : rows)
            covered = covered || Covers(row, s);
        EXPECT_TRUE(covered) << "no row of the write-path table names " << s.file.toStdString()
                             << ": `" << s.function.toStdString() << "` ("
                             << s.text.simplified().left(80).toStdString() << ")";
    }
}

// Every row names the rule that protects it, never "—", and the tests that
// show it: test files that exist, and tests that are defined.
TEST(WritePaths, EveryRowIsProtectedAndNamesItsTests) {
    static const QRegularExpression testName =
        Unicode(QStringLiteral(R"(^(?:\w+/)?(\w+)\.([\w*]+)(?:/.*)?$)"));
    const QList<TableRow> rows = WritePathRows();
    ASSERT_GT(rows.size(), 30);
    for (const TableRow& row : rows) {
        SCOPED_TRACE("docs/ARCHITECTURE.md:" + std::to_string(row.line));
        EXPECT_FALSE(row.rule.isEmpty() || row.rule.contains(QStringLiteral("—")))
            << row.home.toStdString() << ": " << row.rule.toStdString();
        const QStringList names = Quoted(row.tests);
        int files = 0;
        for (const QString& name : names) {
            if (name.startsWith(QStringLiteral("tests/"))) {
                ++files;
                EXPECT_TRUE(QFileInfo::exists(kRoot + u'/' + name)) << name.toStdString();
                continue;
            }
            const QRegularExpressionMatch m = testName.match(name);
            EXPECT_TRUE(m.hasMatch()) << "not a test's name: " << name.toStdString();
            if (m.hasMatch()) {
                EXPECT_TRUE(TestDefined(m.captured(1), m.captured(2))) << name.toStdString();
            }
        }
        EXPECT_GT(files, 0) << row.home.toStdString() << ": no test named";
    }
}
