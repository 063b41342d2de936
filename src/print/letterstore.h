// The stored letters (TBdoc), the recipient list of the letters window and
// the marks it hands to the letters report. Titles and member numbers go
// into the SQL as bound values.
#pragma once
#include "db/membermarks.h"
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
// number, or -1 with *error (as the data files gave it, for the window to
// word).
qint64 CreateLetter(QSqlDatabase db, const QString& title, QString* error = nullptr);
// The title of the letter numbered `id`; none when there is no such letter.
std::optional<QString> LetterTitleAt(QSqlDatabase db, qint64 id);
// The question about a letter `mine` deleted at another station, its number
// `id` now another letter's (`theirs`) or free: store the text here as a
// new letter of that title?
QString LetterGoneText(const QString& mine, qint64 id, const std::optional<QString>& theirs);
// The letter of a title as the window loads it (its number, title and
// text), for StoreShownLetter; none when no letter has the title.
std::optional<ShownRow> LoadShownLetter(QSqlDatabase db, const QString& title,
                                        QString* error = nullptr);
// The text of a loaded letter.
QString ShownLetterText(const ShownRow& letter);
// Stores the text (Null when empty) against the letter as it was loaded:
// another station's change of the same letter is asked about, a letter
// deleted meanwhile, or whose number now holds a letter of another title, is
// offered back as a new letter under its title (the question asked as
// StoreClash::Gone).
StoredShownRow StoreShownLetter(QSqlDatabase db, const ShownRow& letter, const QString& text,
                                const ClashQuestion& ask);
// Deletes the one letter shown, as it was loaded (DeleteShownRow): a letter
// changed at another station meanwhile, or whose number now belongs to
// another letter, is asked about; other letters of the same title stay.
DeletedShownRow DeleteShownLetter(QSqlDatabase db, const ShownRow& letter,
                                  const DeleteQuestion& ask);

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
    QString name;     // family, a blank, first name
    qint64 rowid = 0; // the row's identity as read
};
// The members the filter lets through, by family and first name. A box not
// ticked leaves out its sex or status, and with it members whose field is
// empty.
QList<Recipient> FilteredMembers(QSqlDatabase db, const RecipientFilter& filter,
                                 QString* error = nullptr);

// Makes the members given, as the list read them, this station's choice of
// recipients, in one transaction (db/membermarks.h): a failure keeps the
// earlier choice.
bool MarkRecipients(QSqlDatabase db, const QVector<ChosenMember>& rows, QString* error = nullptr);

// This station's chosen members in the letters' order (family, a blank, first name,
// in Hebrew order).
struct Addressee {
    QString privt, family, address, city;
};
QList<Addressee> MarkedMembers(QSqlDatabase db);

} // namespace tovel::print
