// Every field of the field map typed into the window, saved, read back from
// the file, and loaded into the window again unchanged; picture included.
#include "boxes.h"
#include "common/dbmain.h"
#include "common/hebdate.h"
#include "fixture.h"
#include "helpers.h"
#include "members/memberfields.h"
#include "members/memberstore.h"
#include "support/pictures.h"
#include "support/typetext.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace membertest;
using namespace tovel::members;

namespace {

// The tests compare this picture by its bytes, so separate calls have to yield identical PNG data.
QByteArray redSquare() {
    return testsupport::PlainPng({20, 20}, Qt::red);
}

// Reads the member through the store instead of the window, so a value that exists only in a
// control can't pass as saved. A column absent from the map reads as null.
QVariantMap storedRow(long long id) {
    QVariantMap row;
    ReadMember(id, &row);
    return row;
}

// Fills every control of the map with its own value and returns what the
// file must hold afterwards, field by field.
QVariantMap fillAll(MemberWindow* w) {
    // Keyed by column name (f.field), while the typing goes by control name (f.control).
    QVariantMap expect;
    int i = 0;
    // Selected before the loop because the Choice case types nothing for fields other than typ; it
    // only expects this status text.
    Combo(w, "סטטוס")->setCurrentIndex(Combo(w, "סטטוס")->findText("חבר זמני"));
    for (const MemberField& f : MemberFieldMap()) {
        // Skipped fields don't advance i, so the same field can get a different value in each
        // variant.
        if (f.alfonOnly && !w->isAlfon()) continue;
        ++i;
        switch (f.kind) {
        case FieldKind::FamilyHead:
            // Number 1 is the member that SetUp stores, so the family head refers to an existing
            // row.
            Edit(w, f.control)->setText("1");
            expect[f.field] = 1;
            break;
        case FieldKind::Text: {
            // The number tells the fields apart, so two swapped columns would show up; the
            // apostrophe tests quoting on the way to the file.
            const QString v = QStringLiteral("ערך %1 '").arg(i);
            Edit(w, f.control)->setText(v);
            expect[f.field] = v;
            break;
        }
        case FieldKind::Check:
            Check(w, f.control)->setChecked(true);
            expect[f.field] = 1;
            break;
        case FieldKind::Date:
        case FieldKind::BirthDate: {
            // The day stays within 1 to 28 and the month within 1 to 12, so each date exists. With
            // i = 14 this is 15 March 1964: typed as 15/03/1964, expected as 1964-03-15.
            const QDate d(1950 + i, 1 + i % 12, 1 + i % 28);
            Edit(w, f.control)->setText(d.toString("dd/MM/yyyy"));
            expect[f.field] = d.toString("yyyy-MM-dd");
            break;
        }
        case FieldKind::Choice:
            if (f.field == "typ") {
                Combo(w, f.control)->setCurrentIndex(1);
                expect[f.field] = "לוי";
            } else
                expect[f.field] = "חבר זמני";
            break;
        case FieldKind::Tariff: {
            auto* box = Combo(w, f.control);
            // Finds the entry by its data, 2, the ID of the tariff row inserted in SetUp, so the
            // list order doesn't matter.
            box->setCurrentIndex(box->findData(2));
            expect[f.field] = 2;
            break;
        }
        case FieldKind::Relation:
            // Picks one of the entries 1 to 10, passing over entry 0; i = 23 gives entry 4. The
            // expected text is then read from the box itself.
            Combo(w, f.control)->setCurrentIndex(1 + i % 10);
            expect[f.field] = Combo(w, f.control)->currentText();
            break;
        case FieldKind::Portion: {
            // Typed over the computed one, as a user chooses another portion
            // for the birth date shown.
            QLineEdit* e = Combo(w, f.control)->lineEdit();
            // With the old text selected, the typed letters replace it instead of being added to
            // it.
            e->selectAll();
            testsupport::TypeText(e, QStringLiteral("נח"));
            expect[f.field] = "נח";
            break;
        }
        }
    }
    return expect;
}

QString asText(const QVariant& v) {
    // A marker of its own keeps null distinct from an empty string, which would otherwise compare
    // equal as text.
    if (v.isNull()) return QStringLiteral("<null>");
    // A QVariant bool turns into "true" or "false" as text, whereas a check is expected as 1.
    if (v.typeId() == QMetaType::Bool) return QString::number(v.toBool() ? 1 : 0);
    return v.toString();
}

// A stored value as text; a date without its time of day.
QString stored(const QVariantMap& row, const QString& field) {
    const MemberField* f = FindMemberField(field);
    const QString t = asText(row.value(field));
    const bool date = f && (f->kind == FieldKind::Date || f->kind == FieldKind::BirthDate);
    // Ten characters hold yyyy-MM-dd, so "1964-03-15 00:00:00" becomes "1964-03-15". The null
    // marker is shorter and passes through whole.
    return date ? t.left(10) : t;
}

class RoundTrip : public ::testing::TestWithParam<bool> {
protected:
    // The rows go in before a test calls make(), so the window finds the family head and the
    // tariff when it is built.
    void SetUp() override {
        ASSERT_TRUE(files.ok()) << files.error().toStdString();
        AddMember({{"ID", 1}, {"family", "ראש"}, {"privt", "המשפחה"}, {"status", "חבר"}});
        Exec("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (2, 'מורחב', '250')");
    }
    std::unique_ptr<MemberWindow> make() {
        if (GetParam()) return std::make_unique<FrmAlfonD>();
        return std::make_unique<FrmDetails>();
    }
    DataFiles files;
};

TEST_P(RoundTrip, EveryFieldStoredAndLoadedBackEqual) {
    Boxes boxes(vb::vbYes);
    auto w = make();
    Click(w.get(), "חדש");
    const QVariantMap expect = fillAll(w.get());
    w->setShownPicture(redSquare());
    Click(w.get(), "שמור");
    // Member 1 exists already, so the new one must get number 2. The checks below read that
    // number, hence the assertion that stops the test.
    ASSERT_EQ(w->loadedNumber(), 2) << boxes.prompts().join('|').toStdString();

    const QVariantMap row = storedRow(2);
    for (auto it = expect.cbegin(); it != expect.cend(); ++it) {
        QString want = it.value().toString();
        // The detailed variant stores names without apostrophes.
        if (!w->isAlfon() && (it.key() == "family" || it.key() == "privt")) want.remove('\'');
        EXPECT_EQ(stored(row, it.key()), want) << it.key().toStdString();
    }
    if (!w->isAlfon()) {
        for (const char* f : {"work_woman", "tl_work_woman", "tl_selolar_woman", "zip_cod",
                              "address_work", "tel_work"})
            EXPECT_TRUE(row.value(f).isNull()) << f;
    }
    EXPECT_EQ(ReadPicture(2), redSquare());

    // Another member, then back: the window shows every value as stored.
    w->UpDaterecord(1);
    w->UpDaterecord(2);
    EXPECT_EQ(w->loadedNumber(), 2);
    // Filling the controls from the file must not count as an edit by the user.
    EXPECT_FALSE(w->isChanged());
    QString error;
    const QVariantMap shown = w->collectValues(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Walks what the window collects, not what was typed, so fields that fillAll left alone are
    // compared too.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        EXPECT_EQ(asText(it.value()), stored(row, it.key())) << it.key().toStdString();
    EXPECT_EQ(w->shownPicture(), redSquare());
    EXPECT_TRUE(Check(w.get(), "חיוב_נוסף")->isChecked());
}

TEST_P(RoundTrip, HebrewDatesShownBesideTheDates) {
    // Births and deaths across leap years, both Adars and a 30th of a month,
    // each label checked against the calendar.
    struct Case {
        const char* stored;
        // Null where no literal is given; the labels are then compared with the result of
        // HebDayMon alone.
        const char* dayMonth;
    };
    const Case cases[] = {{"2024-02-10", "א - אדר א  "}, {"2024-03-11", "א - אדר ב  "},
                          {"2025-03-14", "יד - אדר  "},  {"2024-11-01", "ל - תשרי  "},
                          {"1954-09-04", nullptr},       {"2000-02-29", nullptr}};
    int id = 10;
    for (const Case& c : cases) {
        // One date goes into all the date columns, so a single expected text serves several
        // labels.
        AddMember({{"ID", id},
                   {"family", "בדיקה"},
                   {"privt", "תאריך"},
                   {"D_leda", c.stored},
                   {"det_P_av", c.stored},
                   {"det_P_em", c.stored},
                   {"D_leda_woman", c.stored},
                   {"dat_married", c.stored},
                   {"married", 1},
                   {"תאריך_חיוב_לועזי1", c.stored},
                   {"שם_חיוב_ראשון1", "שני"},
                   {"min", 1}});
        ++id;
    }
    Boxes boxes;
    auto w = make();
    // Restarts at the first number so that each case meets its own member again, 10 to 15 in the
    // same order as inserted.
    id = 10;
    for (const Case& c : cases) {
        w->UpDaterecord(id++);
        const QString box = QDate::fromString(c.stored, "yyyy-MM-dd").toString("dd/MM/yyyy");
        const QString dayMonth = tovel::HebDayMon(QVariant(box));
        if (c.dayMonth) {
            EXPECT_EQ(dayMonth, QString::fromUtf8(c.dayMonth)) << c.stored;
        }
        for (const char* label :
             {"עברי_לידה", "עברי_אב", "עברי_אם", "לידה_עברי_רעיה", "תאריך_חיוב_עברי(1)"})
            EXPECT_EQ(Label(w.get(), label)->text(), dayMonth) << label << " " << c.stored;
        // The marriage label is checked against HebDat, the others against HebDayMon.
        EXPECT_EQ(Label(w.get(), "עברי_נישואים")->text(), tovel::HebDat(QVariant(box))) << c.stored;
        EXPECT_EQ(Text(w.get(), "תאריך_לידה"), box);
        EXPECT_EQ(Edit(w.get(), "תאריך_בר_מצווה")->text(), tovel::MitzvaDay(QVariant(box), true));
        // The second row alone holds data: the rows are in use and stay.
        EXPECT_TRUE(Check(w.get(), "חיוב_נוסף")->isChecked());
        EXPECT_EQ(Edit(w.get(), "שם_חיוב_ראשון(1)")->text(), QStringLiteral("שני"));
    }
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

// The name generator ends each test name with the window class, so a failure shows which variant
// broke. GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(BothVariants, RoundTrip, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FrmAlfonD" : "FrmDetails"; });

} // namespace
