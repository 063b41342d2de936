// The field map and the small value rules it uses.
#include "db/schema.h"
#include "members/memberfields.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tovel::members;

// Walks the whole field map against the TBmitpall declaration. A field the table lacks ends the
// test at once, since the checks after it read the declaration through that pointer.
TEST(FieldMap, EveryFieldIsDeclaredAndSizedAsTheSchema) {
    QSet<QString> controls;
    for (const MemberField& f : MemberFieldMap()) {
        const tovel::FieldDecl* d = tovel::FindField(QStringLiteral("TBmitpall"), f.field);
        ASSERT_NE(d, nullptr) << f.field.toStdString();
        // Size is compared for text columns only; an entry of another type passes whatever size it
        // carries.
        if (d->type == tovel::dbText) {
            EXPECT_EQ(f.size, d->size) << f.field.toStdString();
        }
        if (f.kind == FieldKind::Date || f.kind == FieldKind::BirthDate) {
            EXPECT_EQ(d->type, tovel::dbDate) << f.field.toStdString();
        }
        if (f.kind == FieldKind::Check) {
            EXPECT_EQ(d->type, tovel::dbBoolean) << f.field.toStdString();
        }
        // Control names must be unique across the map, or two fields would share one box.
        EXPECT_FALSE(controls.contains(f.control)) << f.control.toStdString();
        controls.insert(f.control);
    }
    // The fields no window shows stay out of the map.
    for (const char* hidden : {"שם_חיוב", "תאריך_עליה", "mark", "gil", "פילטר", "ID"})
        EXPECT_EQ(FindMemberField(QString::fromUtf8(hidden)), nullptr) << hidden;
}

TEST(DateText, CompleteRealDatesOnly) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Form and calendar both count: 29/02 passes in 2024, a leap year, and fails in 2023, while
    // 1/1/2000 fails for its missing zeros.
    const Case cases[] = {{"04/09/1954", true},  {"29/02/2024", true},  {"29/02/2023", false},
                          {"31/02/2024", false}, {"31/04/2024", false}, {"12/0_/____", false},
                          {"__/__/____", false}, {"1/1/2000", false},   {"00/01/2000", false},
                          {"12/13/2000", false}, {"01/01/1900", true},  {"aa/bb/cccc", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDateText(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST(DateText, StoredAndShownForms) {
    EXPECT_EQ(DateBoxText(QVariant::fromValue(nullptr)), kEmptyDate);
    EXPECT_EQ(DateBoxText(QStringLiteral("1954-09-04")), QStringLiteral("04/09/1954"));
    EXPECT_EQ(DateBoxText(QStringLiteral("1954-09-04 00:00:00")), QStringLiteral("04/09/1954"));
    // An empty box gives a null value that is still valid, whereas the impossible 31/02/2024 below
    // gives an invalid one, so a caller can tell no date from a bad date.
    EXPECT_EQ(DateFieldValue(kEmptyDate), QVariant::fromValue(nullptr));
    EXPECT_EQ(DateFieldValue(QStringLiteral("04/09/1954")).toString(),
              QStringLiteral("1954-09-04"));
    EXPECT_FALSE(DateFieldValue(QStringLiteral("31/02/2024")).isValid());
}

TEST(Numbers, LeadingNumberAndNumberText) {
    EXPECT_EQ(LeadingNumber(QStringLiteral("12abc")), 12);
    // Zero also stands for text with no leading digits, so the result alone can't tell "abc" from
    // "0".
    EXPECT_EQ(LeadingNumber(QStringLiteral("abc")), 0);
    EXPECT_EQ(LeadingNumber(QString()), 0);
    EXPECT_TRUE(IsNumberText(QStringLiteral(" 42 ")));
    EXPECT_TRUE(IsNumberText(QString()));
    EXPECT_FALSE(IsNumberText(QStringLiteral("4a")));
}

TEST(Like, PatternPrefixOfAnEntry) {
    struct Case {
        const char* entry;
        const char* typed;
        bool match;
    };
    // The pattern need only match the start of the entry: "(#" takes the 1 of "(12)" and leaves
    // the rest. An unclosed "[" stands for itself, so "a[" fits "a[b", and an empty pattern fits
    // any entry.
    const Case cases[] = {{"כהן משה (12)", "כה", true},
                          {"כהן משה (12)", "כהנ", false},
                          {"כהן משה (12)", "כ?ן", true},
                          {"כהן משה (12)", "*משה", true},
                          {"כהן משה (12)", "כהן משה (#", true},
                          {"כהן משה (12)", "[כל]הן", true},
                          {"כהן משה (12)", "[!כ]הן", false},
                          {"כהן משה (12)", "כהן [", false},
                          {"a[b", "a[", true},
                          {"abc", "", true}};
    for (const Case& c : cases)
        EXPECT_EQ(LikePrefix(QString::fromUtf8(c.entry), QString::fromUtf8(c.typed)), c.match)
            << c.entry << " / " << c.typed;
}
