// The label sheet's settings in the settings row: the ten measures, the ten
// line switches, the stored line capacity and the frame switch.
#pragma once
#include "db/shownrow.h"
#include "print/labellayout.h"

#include <QSqlDatabase>
#include <QString>

namespace tovel::print {

// The line switches, in the order of their settings fields.
enum LineSwitch {
    kCentre = 0, // מדבקה_מירכוז: lines centred across the label
    kToLine,     // מדבקה_לכבוד: the "לכבוד" line
    kFirstName,  // מדבקה_שם
    kFamily,     // מדבקה_משפחה
    kAndFamily,  // מדבקה_ומשפ: " ומשפחתו" after the family name
    kFather,     // מדבקה_אב
    kSpouse,     // מדבקה_זוג
    kPhone,      // מדבקה_טלפון
    kAddress,    // מדבקה_כתובת
    kCity,       // מדבקה_עיר
    kLineSwitches
};
QString switchField(int line);

struct LabelSettings {
    LabelLayout layout;
    bool lines[kLineSwitches] = {false, false, true, true, true, true, true, true, true, true};
    int storedLines = 6; // שורות
    int frames = 0;      // lin: 1 prints the frames on paper
    // Which of the ten measures had a value (an empty field shows an empty box).
    bool hasValue[kLayoutBoxes] = {true, true, true, true, true, true, true, true, true, true};
};

// Reads the settings row; false (with *error) when there is none.
bool LoadLabelSettings(QSqlDatabase db, LabelSettings& out, QString* error = nullptr);
// The settings fields and the values a save writes for `in`.
FieldValues LabelSettingsValues(const LabelSettings& in);
// Reads the settings row as the layout window loads it: `out` as
// LoadLabelSettings gives it, *row the stored fields for StoreLabelSettings.
bool LoadShownLabelSettings(QSqlDatabase db, LabelSettings& out, ShownRow* row,
                            QString* error = nullptr);
// Stores `in` against the settings row as loaded: another station's change
// of other fields stays, a field changed at both is asked about. A settings
// row gone meanwhile is never made again here (the row holds every other
// setting too): the store is dropped, as the question's answer.
StoredShownRow StoreLabelSettings(QSqlDatabase db, const ShownRow& row, const LabelSettings& in,
                                  const ClashQuestion& ask);

} // namespace tovel::print
