// The program's own faces. The font names that windows and reports store
// ("David", "Narkisim", "MS Serif", "MS Sans Serif", "Arial") are Windows
// fonts. They stay the stored names; at start the program maps each to the
// installed Culmus family that stands in for it, with a Latin family after it
// for text the Hebrew family lacks. A control whose design names no face
// takes the program's window face, never the desktop's default one, so a
// window looks the same whatever other fonts a machine has.
#pragma once
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace tovel {

struct FontSubstitution {
    QString name;           // the stored (Windows) name
    QStringList candidates; // stand-ins in order of preference
};

// The names in use and their stand-ins.
QList<FontSubstitution> fontSubstitutionTable();

// The installed stand-ins of a name, in order (empty when none is installed
// or the name is not in the table).
QStringList installedSubstitutes(const QString& name);

// Registers the installed stand-ins with QFont::insertSubstitutions. Call once
// after the application object exists. Returns the names that got no
// installed stand-in (empty on a complete installation).
QStringList installFontSubstitutions();

// The face of the windows where the design names none, as the platform's
// form default once was: DejaVu Sans at 9 points (fonts-dejavu-core), the
// face and size the windows are laid out for.
QFont windowFont();

// Every face the program draws its windows with: the window face and the
// stand-ins of the stored names (culmus and fonts-dejavu-core).
QStringList programFaces();

// Sets the program's fonts for the whole application: the window face as
// its default font and the stand-ins of the stored names
// (installFontSubstitutions). Call once, right after the application object
// is made, before any window. Returns the names without an installed
// stand-in.
QStringList UseProgramFonts();

// A window font by its stored name, size in points and weight.
QFont makeFont(const QString& family, double points, bool bold);

// The font a font dialog opens on for a stored font: a stored name that is
// not installed is replaced by its first installed stand-in, and the font
// names the face's style nearest the stored weight and slant, so that the
// dialog shows that face and style rather than its first entries.
QFont dialogFont(const QFont& stored);
// The name to store for the family chosen in a font dialog that was opened
// on `storedName`: the stored name when the family is one of its stand-ins
// (OK without a change keeps it), else the family chosen.
QString storedFamily(const QString& storedName, const QString& chosenFamily);

} // namespace tovel
