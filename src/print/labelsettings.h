// The label sheet's settings in the settings row: the ten measures, the ten
// line switches, the stored line capacity and the frame switch.
#pragma once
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
// Writes the whole record into the settings row in one statement.
bool SaveLabelSettings(QSqlDatabase db, const LabelSettings& in, QString* error = nullptr);

} // namespace tovel::print
