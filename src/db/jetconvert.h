// Converting Access (Jet) files of earlier installations into this program's
// SQLite files.
//
// Every table and field keeps its own name; the schema writer then brings old
// names and types forward as it does for older SQLite files. Types map as
// the program stores them: Text(n) with its length (a field of this
// program's schema at least the schema's length), Memo as text, Byte,
// Integer and Long as whole numbers, Single, Double and Currency as reals,
// Date/Time as ISO text, Yes/No as 1 and 0, binary and OLE values as blobs
// (a picture wrapped in an OLE object as the image itself). Null stays Null.
//
// A file is converted as far as it can be read: a value that cannot be read
// is left empty, a row or the rest of a table that cannot be read is left
// out, and each of them is named in the list of what was left out. A file
// that cannot be opened at all is not converted. The new file is written
// under a temporary name in one transaction, forced to disk and only then
// given its name, so a failure or a kill at any moment leaves the original
// in place and no half-converted file under the data file's name. The
// original is kept, byte for byte, under a set-aside name.
#pragma once
#include "db/jetreader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tovel::jet {

// Where a conversion stands: the table being copied (0-based) of all tables,
// the rows copied so far of all rows. `finishing` is set once, after the
// last row, before the new file is put in place.
struct Progress {
    int table = 0;
    int tables = 0;
    QString tableName;
    qint64 rowsDone = 0;
    qint64 rowsTotal = 0;
    bool finishing = false;
};
using ProgressFn = std::function<void(const Progress&)>;

// The image inside a picture field: when `stored` is an OLE object holding a
// BMP, JPEG, GIF or PNG image (found by the image's own signature and
// checked by decoding it), that image's bytes; otherwise `stored` unchanged.
QByteArray PictureOf(const QByteArray& stored);

// Writes every table and row of `reader` that can be read into a new SQLite
// file at `target` (which must not exist), in one transaction, and forces it
// to disk. What could not be read is added to *leftOut. On failure (the new
// file cannot be written) *error says why (in the program's language) and
// what was written is removed.
bool ConvertToSqlite(Reader& reader, const QString& target, const ProgressFn& progress = {},
                     QString* error = nullptr, QList<LeftOut>* leftOut = nullptr);

// Converts the Jet file `jetFile` into a new SQLite file `target` (which
// must not exist) through the temporary name target + ".converting".
// `jetFile` is only read.
bool ConvertJetFile(const QString& jetFile, const QString& target, const ProgressFn& progress = {},
                    QString* error = nullptr, QList<LeftOut>* leftOut = nullptr);

// What a conversion in place did.
struct Converted {
    QString aside;           // where the original is kept; empty when nothing was converted
    QList<LeftOut> leftOut;  // what could not be read and was left empty or out
    bool unreadable = false; // on failure: the file itself cannot be read
    QString reason;          // then why, in the reader's words
};

// At start-up: when `dataFile` is a Jet file, converts it and puts the
// SQLite file in its place; the Jet file stays in the same folder, byte for
// byte, under the set-aside name "yyyymmddhhmmss" + asideSuffix. A file that
// is not a Jet file (or that another station converted while this one
// waited) is left alone: true with result->aside empty. On failure the file
// stays as it was and *error names it and says why. Stations sharing the
// folder convert one at a time, under the file's lock (db/swap/swap.h).
bool ConvertInPlace(const QString& dataFile, const QString& asideSuffix,
                    const ProgressFn& progress = {}, Converted* result = nullptr,
                    QString* error = nullptr);

// A file of this kind that cannot be read at all (a damaged pictures file)
// is set aside under its set-aside name, so that a new one can be made in
// its place; *aside names it.
bool SetUnreadableAside(const QString& file, const QString& asideSuffix, QString* aside = nullptr,
                        QString* error = nullptr);

// Writes `text` to a new text file in `folder` beside the data file,
// "Tovel-conversion-yyyymmddhhmmss.txt", as plain text (without the
// direction controls of the messages on screen); its path. Empty when it
// cannot be written, *error then saying why in Hebrew (language 0) or
// English (1): a full disk that there is no room.
QString WriteConversionNotes(const QString& folder, const QString& text, int language = 0,
                             QString* error = nullptr);

// The message for a data file that is neither an SQLite file nor a Jet file
// (it is then left alone); empty for a missing or empty file and for either
// kind of database.
QString UnknownFileError(const QString& path);

} // namespace tovel::jet
