// Converting Access (Jet) files of earlier installations into this program's
// SQLite files.
//
// Every table and field keeps its own name; the schema writer then brings old
// names and types forward as it does for older SQLite files. Types map as
// the program stores them: Text(n) with its length, Memo as text, Byte,
// Integer and Long as whole numbers, Single, Double and Currency as reals,
// Date/Time as ISO text, Yes/No as 1 and 0, binary and OLE values as blobs
// (a picture wrapped in an OLE object as the image itself). Null stays Null.
//
// A file is converted completely or not at all: the new file is written
// under a temporary name, forced to disk and only then given its name, so a
// failure or a kill at any moment leaves the original in place and no
// half-converted file under the data file's name. The original is kept,
// byte for byte, under a set-aside name.
#pragma once
#include "db/jetreader.h"

#include <QByteArray>
#include <QString>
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

// Writes every table and row of `reader` into a new SQLite file at `target`
// (which must not exist), in one transaction, and forces it to disk. On
// failure *error says why (in the program's language) and what was written
// is removed.
bool ConvertToSqlite(Reader& reader, const QString& target, const ProgressFn& progress = {},
                     QString* error = nullptr);

// Converts the Jet file `jetFile` into a new SQLite file `target` (which
// must not exist) through the temporary name target + ".converting".
// `jetFile` is only read.
bool ConvertJetFile(const QString& jetFile, const QString& target, const ProgressFn& progress = {},
                    QString* error = nullptr);

// At start-up: when `dataFile` is a Jet file, converts it and puts the
// SQLite file in its place; the Jet file stays in the same folder, byte for
// byte, under the set-aside name "yyyymmddhhmmss" + asideSuffix (*asidePath).
// A file that is not a Jet file is left alone (true, *asidePath empty). On
// failure the file stays as it was and *error names it and says why.
bool ConvertInPlace(const QString& dataFile, const QString& asideSuffix,
                    const ProgressFn& progress = {}, QString* asidePath = nullptr,
                    QString* error = nullptr);

// The message for a data file that is neither an SQLite file nor a Jet file
// (it is then left alone); empty for a missing or empty file and for either
// kind of database.
QString UnknownFileError(const QString& path);

} // namespace tovel::jet
