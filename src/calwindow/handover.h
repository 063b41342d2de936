// The hand-over file link.kezv in the program folder: every answer of the
// calendar window and of the "?" command line is written there for a program
// outside that started this one. Layout: the value kind 8 (text) and the text's
// length in bytes, both 16-bit little-endian, then the text in Windows-1255.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace tovel::calwindow {

// The text in Windows-1255, one byte per character; a character the code
// page lacks becomes "?".
QByteArray EncodeCp1255(const QString& text);

// The bytes of the file for one answer.
QByteArray HandoverBytes(const QString& text);

// The file's path: the program folder and "link.kezv".
QString HandoverPath();

// Writes the answer to link.kezv, replacing the file in one step (a reader
// finds the old answer or the new one, never a missing or half file). False
// with *error when the file cannot be written; the old file then stays.
bool PutDate(const QString& text, QString* error = nullptr);

// The answer of a "?" command line without its "?": the date in its first ten
// characters (today when it is no date), the key after it. Nothing for an
// unknown key or none.
std::optional<QString> QueryAnswer(const QString& com);

// exep: answers the "?" question into link.kezv. False with *error when the
// file could not be written.
bool exep(const QString& com, QString* error = nullptr);

} // namespace tovel::calwindow
