// The member record's field map: which field of TBmitpall each control of
// the member record window shows, of what kind, and how large the field is.
// Loading, saving and change detection all walk this one table.
#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

namespace tovel::members {

enum class FieldKind {
    FamilyHead, // hidden box קוד_של_אבא: a member number, "0" for none
    Text,       // text box; empty stores Null
    Check,      // check box; Boolean field
    Date,       // masked date box; "__/__/____" stores Null
    BirthDate,  // the birth date box; "__/__/____" stores 1 January 1900
    Choice,     // choice list selected by text (סוג, סטטוס); stored as text, never Null
    Tariff,     // tariff list; stores the chosen entry's tariff number
    Relation,   // relation of an obligation; stored text trimmed selects the entry
    Portion,    // editable portion combo; stored as typed, Null when empty
};

// How change detection compares the field.
enum class CompareKind { Identity, Other, FamilyHead, YesNo, Date, Tariff };

struct MemberField {
    QString field;   // field of TBmitpall
    QString control; // object name of the control
    FieldKind kind;
    int size = 0; // declared length of a text field (0: not a text)
    CompareKind compare;
    bool alfonOnly = false; // only the modal variant has the control
    QString hebrewLabel;    // the Hebrew date label beside a date box, if any
    QString caption;        // how messages name the field
};

// The fields in the order the load sets them.
const QVector<MemberField>& MemberFieldMap();
const MemberField* FindMemberField(const QString& field);

// The empty pattern of a masked date box.
inline const QString kEmptyDate = QStringLiteral("__/__/____");
// What the save stores for an empty birth date.
inline const QString kNoBirthDate = QStringLiteral("01/01/1900");

// True for a complete, real civil date written "dd/mm/yyyy".
bool IsDateText(const QString& text);
// "dd/mm/yyyy" of a stored date value (ISO text or a date), or the empty
// pattern when the value holds no date or the stored empty-date mark.
QString DateBoxText(const QVariant& stored);
// The stored value of a date box text: ISO "yyyy-mm-dd", or Null for the
// empty pattern. An invalid text gives an invalid QVariant.
QVariant DateFieldValue(const QString& boxText);

// The number a text begins with (0 when it does not begin with one).
long long LeadingNumber(const QString& text);
// True when the text is blank or a whole number.
bool IsNumberText(const QString& text);

// VB's Like with "text*": `*`, `?`, `#` and `[...]` keep their meaning,
// letters compare exactly. A text that is no valid pattern falls back to a
// plain prefix test.
bool LikePrefix(const QString& entry, const QString& typed);

} // namespace tovel::members
