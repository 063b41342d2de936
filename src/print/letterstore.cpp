#include "print/letterstore.h"

#include "db/keys.h"
#include "db/membermarks.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel::print {

namespace {

QString text(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool fail(QSqlQuery& q, QString* error) {
    if (error) *error = q.lastError().text();
    return false;
}

} // namespace

QStringList LetterTitles(QSqlDatabase db) {
    QStringList titles;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT \"כותרת\" FROM TBdoc ORDER BY rowid"))) return titles;
    while (q.next())
        titles << text(q.value(0));
    return titles;
}

std::optional<QString> FindLetter(QSqlDatabase db, const QString& title) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT \"מכתב\" FROM TBdoc WHERE \"כותרת\" = ? ORDER BY rowid"));
    q.addBindValue(title);
    if (!q.exec() || !q.next()) return std::nullopt;
    return text(q.value(0));
}

qint64 CreateLetter(QSqlDatabase db, const QString& title, QString* error) {
    return AddRowWithNewID(db, QStringLiteral("TBdoc"), NewKey::FirstFreeFrom1,
                           {{QStringLiteral("כותרת"), title}}, error);
}

std::optional<ShownRow> LoadShownLetter(QSqlDatabase db, const QString& title, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ID FROM TBdoc WHERE \"כותרת\" = ? ORDER BY rowid"));
    q.addBindValue(title);
    if (!q.exec()) {
        fail(q, error);
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    ShownRow letter = NewShownRow(QStringLiteral("TBdoc"), NewKey::FirstFreeFrom1);
    if (!LoadShownRow(db, &letter, q.value(0).toLongLong(),
                      {QStringLiteral("כותרת"), QStringLiteral("מכתב")}, error))
        return std::nullopt;
    return letter;
}

QString ShownLetterText(const ShownRow& letter) {
    return text(letter.value(QStringLiteral("מכתב")));
}

StoredShownRow StoreShownLetter(QSqlDatabase db, const ShownRow& letter, const QString& body,
                                const ClashQuestion& ask) {
    return StoreShownRow(
        db, letter,
        {{QStringLiteral("מכתב"),
          body.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(body)}},
        ask, {}, {{QStringLiteral("כותרת"), letter.value(QStringLiteral("כותרת"))}});
}

bool DeleteLetter(QSqlDatabase db, const QString& title, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM TBdoc WHERE \"כותרת\" = ?"));
    q.addBindValue(title);
    if (!q.exec()) return fail(q, error);
    return q.numRowsAffected() > 0;
}

QStringList StatusTexts() {
    return {QStringLiteral("חבר"), QStringLiteral("בן-חבר"), QStringLiteral("חבר זמני"),
            QStringLiteral("נפטר"), QStringLiteral("אחר")};
}

QList<Recipient> FilteredMembers(QSqlDatabase db, const RecipientFilter& f, QString* error) {
    QString where = QStringLiteral("ID = ID");
    QVariantList params;
    if (!f.male) where += QStringLiteral(" AND min = 0");
    if (!f.female) where += QStringLiteral(" AND min <> 0");
    const QStringList statuses = StatusTexts();
    for (int i = 0; i < 5; ++i) {
        if (f.status[i]) continue;
        where += QStringLiteral(" AND status <> ?");
        params << statuses[i];
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ID, family, privt FROM TBmitpall WHERE %1 "
                             "ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW")
                  .arg(where));
    for (const QVariant& p : params)
        q.addBindValue(p);
    QList<Recipient> out;
    if (!q.exec()) {
        fail(q, error);
        return out;
    }
    while (q.next())
        out.push_back(
            {q.value(0).toLongLong(), text(q.value(1)) + QLatin1Char(' ') + text(q.value(2))});
    return out;
}

bool MarkRecipients(QSqlDatabase db, const QList<qint64>& ids, QString* error) {
    return SetMarks(db, QVector<long long>(ids.cbegin(), ids.cend()), error);
}

QList<Addressee> MarkedMembers(QSqlDatabase db) {
    QList<Addressee> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT privt, family, address, city FROM TBmitpall WHERE ") +
                MarkedCondition(db) +
                QStringLiteral(" ORDER BY coalesce(family, '') || ' ' || coalesce(privt, '') "
                               "COLLATE HEBREW, rowid")))
        return out;
    while (q.next())
        out.push_back({text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))});
    return out;
}

} // namespace tovel::print
