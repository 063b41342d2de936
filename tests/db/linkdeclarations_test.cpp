// Every field of both files' schema that names rows of a table is declared
// as a link beside its field, or says why it names none: a field whose name
// says it names rows, or whose values in a whole file are all numbers (or
// names) of another table's rows, fails the test until it is one or the
// other. Each declaration is whole: the rows it names are declared, and the
// start-up check can say what it mends.
#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/linkaudit.h"
#include "db/newdb.h"
#include "db/schema.h"
#include "support/dbtestutil.h"
#include "support/tempfolder.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tovel;
using dbtest::Exec;

namespace {

// A file in which every table holds a few rows, every link whole.
const char* const kRows[] = {
    "INSERT INTO TBmitpall (ID, family, privt, ID_aba, tariff, gil) VALUES "
    "(1, 'כהן', 'משה', 0, 1, 54), (2, 'לוי', 'דוד', 0, 2, 40), (3, 'כהן', 'דן', 1, 1, 17), "
    "(4, 'מזרחי', 'יוסף', 0, 2, 71)",
    "INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (2, 'סטודנט', '50')",
    "INSERT INTO TBteromot (ID, IDחבר, סכום, type, שולם, מספר_קבלה, IDעל_שם, shana, אסמכתא) "
    "VALUES (1, 1, 150, 1, 0, NULL, 0, NULL, '1'), (2, 2, 50, 1, 1, 5, 1, NULL, '2'), "
    "(3, 1, 100, 2, 0, NULL, 0, 'תשפה', '3'), (4, 3, 36, 1, 1, 6, 2, NULL, '4')",
    "INSERT INTO TBkabalot (ID, שורה, IDחבר, IDעל_שם, סכום, type) VALUES (5, 0, 2, 1, 50, 1), "
    "(5, 1, 2, 1, 20, 1), (6, 0, 3, 2, 36, 2)",
    "INSERT INTO TBhacnasot (ID, IDחבר, סכום, מספר_קבלה) VALUES (1, 2, 10, 5), (2, 3, 20, 6)",
    "INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, IDתרומה) VALUES (1, 1, 'שלישי', 2, 1), "
    "(2, 2, 'רביעי', 3, 2), (3, 3, 'שישי', 5, 4)",
    "INSERT INTO TBezormap (ID, אזור) VALUES (1, 'א'), (2, 'ב')",
    "INSERT INTO TBmap (אזור, ID, IDחבר, כיסא, שורה, קבוצה, אינדקס, XXX, YYY) VALUES "
    "('א', 1, 2, 1, 1, 1, 1, 100, 100), ('א', 2, 3, 2, 1, 1, 2, 140, 100), "
    "('ב', 1, 4, 1, 2, 2, 3, 100, 140)",
    "INSERT INTO TBeroim_eishiim (IDhaver, eroa, yom) VALUES (1, 'יום נישואין', 12), "
    "(2, 'יום הולדת', 25)",
    "INSERT INTO TBplys (id, nem) VALUES (1, 'ראשי'), (2, 'שני')",
    "INSERT INTO TBlins (id, idPly, txt) VALUES (1, 1, 'שלום'), (2, 2, 'ברוכים')",
    "INSERT INTO TBdoc (ID, כותרת, מכתב) VALUES (1, 'תודה', 'שלום רב'), (2, 'הזמנה', 'בואו')",
    "INSERT INTO TBmecirot (ID, שם_חבר, שנה) VALUES (1, 'כהן משה', 'תשפה'), (2, 'לוי דוד', "
    "'תשפה')",
};

bool NumberType(int type) {
    return type == dbByte || type == dbInteger || type == dbLong || type == dbSingle ||
           type == dbDouble;
}

// A table's own number (or a part of its key), which names its own row.
bool OwnKey(const TableDecl& t, const FieldDecl& f) {
    const QString name = f.Name();
    return name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 ||
           (t.Name() == u"TBcontrol" && name == u"record");
}

// A name that says the field names rows: a number of something ("ID...",
// "...ID", "מספר"), a member ("חבר", "haver"), a tariff.
bool NameSaysLink(const QString& name) {
    static const QRegularExpression says(QStringLiteral("^id|מספר|חבר|haver|tariff|תעריף"),
                                         QRegularExpression::CaseInsensitiveOption);
    return says.match(name).hasMatch() || name.endsWith(QStringLiteral("ID"));
}

class LinkDeclarations : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        for (const char* sql : kRows)
            Exec(DbMain(), QString::fromUtf8(sql));
        // The file is whole, by the declarations themselves.
        const QVector<BrokenRule> broken = AuditDataFile(DbMain());
        EXPECT_TRUE(broken.isEmpty()) << BrokenRulesText(broken).join(u'|').toStdString();
    }
    void TearDown() override { CloseDataFiles(); }

    // The distinct values of a field that name something (not empty, not 0).
    static QSet<QString> Values(const QString& table, const QString& field) {
        QSet<QString> out;
        QSqlQuery q(DbMain());
        if (!q.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                        .arg(QuoteId(field), QuoteId(table))))
            return out;
        while (q.next()) {
            const QVariant v = q.value(0);
            const QString text =
                v.typeId() == QMetaType::Double && v.toDouble() == qint64(v.toDouble())
                    ? QString::number(qint64(v.toDouble()))
                    : v.toString();
            if (!text.trimmed().isEmpty() && text != u"0") out.insert(text);
        }
        return out;
    }

    TempFolder folder_;
};

TEST_F(LinkDeclarations, EveryFieldThatNamesRowsIsALinkOrSaysWhyNot) {
    // The rows that may be named: every table's number, and its names.
    struct Key {
        QString where;
        QSet<QString> values;
    };
    QVector<Key> keys;
    for (const TableDecl& t : DataTables())
        for (const FieldDecl& f : t.fields)
            if (OwnKey(t, f)) keys.append({t.Name() + u'.' + f.Name(), Values(t.Name(), f.Name())});
    // A table's names: a text field that differs in each of its rows (two
    // rows or more), as a hall's name does.
    for (const TableDecl& t : DataTables()) {
        const int rows =
            dbtest::One(DbMain(), QStringLiteral("SELECT count(*) FROM %1").arg(QuoteId(t.Name())))
                .toInt();
        if (rows < 2) continue;
        for (const FieldDecl& f : t.fields) {
            if (f.type != dbText) continue;
            const QSet<QString> values = Values(t.Name(), f.Name());
            if (values.size() == rows) keys.append({t.Name() + u'.' + f.Name(), values});
        }
    }

    QStringList undeclared;
    const auto look = [&](const TableDecl& t, bool pictures) {
        for (const FieldDecl& f : t.fields) {
            const QString where =
                (pictures ? QStringLiteral("Tovel.pic ") : QString()) + t.Name() + u'.' + f.Name();
            if (f.link || f.noLink) {
                EXPECT_FALSE(f.link && f.noLink) << where.toStdString() << ": both a link and none";
                if (f.noLink) {
                    EXPECT_GT(qstrlen(f.noLink), 10u) << where.toStdString();
                }
                continue;
            }
            if (OwnKey(t, f) && !pictures) continue;
            QString why;
            if (NameSaysLink(f.Name()) && f.type != dbBoolean && f.type != dbDate)
                why = QStringLiteral("its name");
            if (why.isEmpty() && !pictures && (NumberType(f.type) || f.type == dbText)) {
                // Two values or more, all of them numbers (or names) of
                // another table's rows.
                const QSet<QString> values = Values(t.Name(), f.Name());
                if (values.size() >= 2)
                    for (const Key& k : keys)
                        if (k.where != where && values.size() <= k.values.size() &&
                            k.values.contains(values)) {
                            why = QStringLiteral("its values are all values of ") + k.where;
                            break;
                        }
            }
            if (!why.isEmpty()) undeclared << where + QStringLiteral(" (") + why + u')';
        }
    };
    for (const TableDecl& t : DataTables())
        look(t, false);
    look(PicturesTable(), true);
    EXPECT_TRUE(undeclared.isEmpty())
        << "fields that name rows, with neither a declared link nor a reason:\n"
        << undeclared.join(u'\n').toStdString();
}

TEST_F(LinkDeclarations, EachLinkNamesDeclaredRowsAndCanBeTold) {
    QStringList rules;
    for (const DeclaredLink& d : DeclaredLinks()) {
        const LinkDecl& l = *d.link;
        const std::string where = (d.table->Name() + u'.' + d.field->Name()).toStdString();
        EXPECT_FALSE(rules.contains(QString::fromUtf8(l.rule))) << where << ": " << l.rule;
        rules << QString::fromUtf8(l.rule);
        EXPECT_NE(FindField(QString::fromUtf8(l.keyTable), QString::fromUtf8(l.key)), nullptr)
            << where << " names " << l.keyTable << "." << l.key << ", which is not declared";
        // A pictures file's link names the data file's rows, and only such.
        EXPECT_EQ(d.picturesFile, l.inDataFile) << where;
        // A link cleared takes a value meaning none; one whose row goes has
        // none to take. (A link whose named row is never deleted may have
        // one: the start-up check clears such a link to a row not stored.)
        if (l.onDelete == OnDelete::Clear) {
            EXPECT_NE(l.none, nullptr) << where;
        }
        if (l.onDelete == OnDelete::Remove) {
            EXPECT_EQ(l.none, nullptr) << where;
        }
        EXPECT_TRUE(qstrlen(l.namedHebrew) > 0 && qstrlen(l.namedEnglish) > 0) << where;
        EXPECT_TRUE(QString::fromUtf8(d.table->naming.hebrew).contains(u"%1") &&
                    QString::fromUtf8(d.table->naming.english).contains(u"%1"))
            << where << ": the start-up check names the row that names";
        // Every link is a rule of the look.
        bool rule = false;
        for (const FileRule& r : FileRules())
            rule = rule || QString::fromUtf8(r.name) == QString::fromUtf8(l.rule);
        EXPECT_TRUE(rule) << where;
        // LinksTo gives the data file's links of the table it names.
        if (!d.picturesFile) {
            bool listed = false;
            for (const RowLink& r : LinksTo(QString::fromUtf8(l.keyTable)))
                listed = listed || (r.table == d.table->Name() && r.field == d.field->Name());
            EXPECT_TRUE(listed) << where;
        }
    }
}

} // namespace
