// One look at the links and rules a data file holds: every row that names
// another row by its number (an honour's member and pledge line, a child's
// family head, a line's member and receipt, a seat's holder ...) finds that
// row, and the rules no window may break (one pledge line for one honour,
// one open fee charge per member and year, unique numbers) hold.
//
// A number freed by a delete goes to the next new row, so a link left behind
// by a delete reaches another row later: whatever deletes a row clears or
// removes the links to it in the same transaction (ClearLinksTo), and this
// look names each link or rule found broken with the rows that break it.
// The tests run it after every test that wrote the data file.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tovel {

// One rule the look checks.
struct FileRule {
    const char* name;  // short and stable: how a broken rule is named
    const char* words; // what the rule says
};
// Every rule, in the order the look checks them.
const QVector<FileRule>& FileRules();

// A rule found broken, with the rows that break it (the first few).
struct BrokenRule {
    QString rule;
    QString words;
    QStringList rows;
    // A state that may be deliberate (a moved honour's pledge kept with its
    // first member): named for what it is, never mended, and no fault.
    bool deliberate = false;
};

// Looks at the file open on `db` (its main schema, and the connection's own
// chosen members): each rule whose tables the file has is checked, in one
// read transaction. Rules named in `skip` are not checked. Returns the rules
// broken; *error is set when the file could not be read (and nothing is
// returned). Leaves no statement open.
QVector<BrokenRule> AuditDataFile(QSqlDatabase db, const QStringList& skip = {},
                                  QString* error = nullptr);

// One line per broken rule: "rule (words): row; row; ...".
QStringList BrokenRulesText(const QVector<BrokenRule>& broken);

// A field of the data file that names a row of another table, as the
// schema declares it beside the field (db/schema.h): every part of the
// program that asks which rows name a row reads it here.
struct RowLink {
    QString table;    // the rows that name
    QString field;    // by this field
    QString keyTable; // the rows named
    QString key;      // by this field of theirs
    // 0 names no row, as an empty field does.
    bool zeroIsNone = false;
    // The naming rows are made from the row they name (a member's personal
    // events from his dates) and go with it: they never keep a row that
    // would go otherwise.
    bool derived = false;
    // Where 0 names no row: a condition (SQL on the naming table) that
    // picks the naming rows whose 0 names the row numbered 0 all the same,
    // read before any 0 is changed (a receipt made for a line of member 0
    // is his). Empty when every 0 names none.
    QString zeroNames;
};
// The data file's links that name rows of `keyTable` (letter case ignored).
QVector<RowLink> LinksTo(const QString& keyTable);

// Inside the caller's write transaction, after rows of `table` numbered
// `ids` were deleted (or changed into rows no link may name, such as a
// pledge line turned into a fee): every link that names such a number,
// where no row of it that the link may name is left, is cleared or its row
// removed, as each link's rule says (an honour of a member goes with him; a child's head, a seat's
// holder, a line's addressee, a receipt's member, an honour's pledge line
// are set to none; a page's text lines go with the page). False with
// *error when a statement fails.
bool ClearLinksTo(QSqlDatabase db, const QString& table, const QList<qint64>& ids,
                  QString* error = nullptr);

// What the start-up check did to the files' links.
struct LinkMend {
    bool ok = true;
    QString error;
    int mended = 0;       // links cleared and rows removed
    QStringList hebrew;   // one line per link mended, in the program's words
    QStringList english;  // the same lines in English
    QStringList logLines; // every link mended, and what was left as it is
};

// The start-up check of the user's files, after the schema's upgrade: every
// link of the data file (`data`) that names a row no longer stored is
// cleared, or its row removed where the link's row goes with the row it
// names, in one write transaction; then each picture of the pictures file
// (`pictures`, when open) of a member not stored goes, in one transaction of
// that file. A link that has no value meaning none (a money line's member,
// an honour's kind) and a state that may be deliberate are left as they are
// and only logged. No statement stays open.
LinkMend MendBrokenLinks(QSqlDatabase data, QSqlDatabase pictures);

// The notice of a mend: its lines in the language (the first few, and how
// many more); empty when nothing was mended.
QString MendedLinksText(const LinkMend& mend, bool english);

// The start-up check as the program runs it (at a start after the schema's
// upgrade, and after a restore): MendBrokenLinks on the data file
// and the pictures file, every line it has written to the log, and the
// notice to tell the user in the language (`english`), empty when nothing
// was mended. *error is set when the check could not be made.
// Once done, the data file is stamped as checked (its header's user
// version, which no table holds and a copy of the file keeps).
QString CheckFileLinks(QSqlDatabase data, QSqlDatabase pictures, bool english,
                       QString* error = nullptr);
// True when the data file is stamped as checked. The program's own writes
// keep every link whole, so a start whose files no other hand touched since
// they were closed (their clean-close marks hold) and whose data file is
// stamped need not check them again; a file from an earlier version, a
// restored one or one written by other hands is checked.
bool LinksCheckedBefore(QSqlDatabase data);

} // namespace tovel
