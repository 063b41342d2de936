// A box that stores into a text field takes at most the field's letters, as
// the schema declares them, and says so as the typing or a paste reaches
// the limit; a text the program puts into a shorter field is cut with the
// mark. No save then fails on a length, and no box names its table.
#pragma once
#include <QString>
#include <functional>

class QLineEdit;

namespace tovel {

// The most letters `field` of `table` takes (its declared size); 0 for a
// field that is no text or is not declared.
int FieldLength(const QString& table, const QString& field);

// Keeps `box` to the length of the field it stores into, from now on, and
// says so when a text goes past it (SayWhenFull, in the language `english`
// tells; empty: as the message boxes read). The box keeps the field's name
// (BoxField).
void KeepFieldLength(QLineEdit* box, const QString& table, const QString& field,
                     std::function<bool()> english = {});

// "table.field" of the field a box stores into (KeepFieldLength); empty for
// a box kept to no field.
QString BoxField(const QLineEdit* box);

// Where `box` also feeds a shorter field (`field` of `table`), which takes
// its text cut (CutToField): `words` (in the language `english` tells;
// empty: as the message boxes read) are said once as the typing or a paste
// takes the text past that field's length, and again only after the text
// was back within it.
void TellWhenCutFor(QLineEdit* box, const QString& table, const QString& field,
                    std::function<QString()> words, std::function<bool()> english = {});

// `text` as `field` of `table` takes it: whole when it fits, else cut with
// the mark ("…") after what fits.
QString CutToField(const QString& text, const QString& table, const QString& field);

} // namespace tovel
