// The stored letters (TBdoc), the recipient list of the letters window and
// the marks it hands to the letters report. Titles and member numbers go
// into the SQL as bound values.
#pragma once
#include "db/shownrow.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tovel::print {

// The longest title TBdoc keeps.
constexpr int kTitleLength = 50;

// The titles in the order the table gives them.
QStringList LetterTitles(QSqlDatabase db);
// The text of the letter of a title (Null as the empty text); none when no
// letter has the title.
std::optional<QString> FindLetter(QSqlDatabase db, const QString& title);
// Adds a letter with an empty text under the first free number from 1; the
// number, or -1 with *error.
qint64 CreateLetter(QSqlDatabase db, const QString& title, QString* error = nullptr);
// The letter of a title as the window loads it (its number, title and
// text), for StoreShownLetter; none when no letter has the title.
std::optional<ShownRow> LoadShownLetter(QSqlDatabase db, const QString& title,
                                        QString* error = nullptr);
// The text of a loaded letter.
QString ShownLetterText(const ShownRow& letter);
// Stores the text (Null when empty) against the letter as it was loaded:
// another station's change of the same letter is asked about, a letter
// deleted meanwhile is offered back as a new letter under its title.
StoredShownRow StoreShownLetter(QSqlDatabase db, const ShownRow& letter, const QString& text,
                                const ClashQuestion& ask);
// Deletes the letter of the title; false when there is none.
bool DeleteLetter(QSqlDatabase db, const QString& title, QString* error = nullptr);

// The recipient filter: the sexes and the five statuses ticked.
struct RecipientFilter {
    bool male = true, female = false;
    // חבר, בן-חבר, חבר זמני, נפטר, אחר
    bool status[5] = {true, true, true, false, true};
};
// The status texts in the order of the filter's boxes.
QStringList StatusTexts();

struct Recipient {
    qint64 id = 0;
    QString name; // family, a blank, first name
};
// The members the filter lets through, by family and first name. A box not
// ticked leaves out its sex or status, and with it members whose field is
// empty.
QList<Recipient> FilteredMembers(QSqlDatabase db, const RecipientFilter& filter,
                                 QString* error = nullptr);

// Makes the members given this station's choice of recipients, in one
// transaction (db/membermarks.h): a failure keeps the earlier choice.
bool MarkRecipients(QSqlDatabase db, const QList<qint64>& ids, QString* error = nullptr);

// This station's chosen members in the letters' order (family, a blank, first name,
// in Hebrew order).
struct Addressee {
    QString privt, family, address, city;
};
QList<Addressee> MarkedMembers(QSqlDatabase db);

} // namespace tovel::print
