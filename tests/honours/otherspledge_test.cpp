// An honour whose pledge line is another member's (the honour was moved and
// its pledge kept with its first member): the entry window names the line
// as that member's beside the sum, and its save question keeps the line
// with him on No, its default.
#include "entrydriver.h"
#include "platform/fittext.h"

#include <QLabel>

using namespace honourstest;

namespace {

class OthersPledge : public AnsweringFixture {
protected:
    void SetUp() override {
        AnsweringFixture::SetUp();
        addMember({{"ID", 3}, {"family", "לוי"}, {"privt", "דוד"}});
        addMember({{"ID", 11}, {"family", "פרץ"}, {"privt", "משה"}});
        // Honour 12 of member 3 keeps member 11's pledge line 11; honour
        // 13 of member 11 has his own line 14.
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
             "VALUES (12, 3, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא', 11), "
             "(13, 11, 'רביעי', 3, 'תשפה', 'וירא', '2024-11-16', 'רביעי,וירא', 14)");
        exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, שולם, הופק, type) "
             "VALUES (11, 11, 180, 'שלישי,וירא', '2024-11-16', 0, 0, 1), "
             "(14, 11, 50, 'רביעי,וירא', '2024-11-16', 0, 0, 1)");
    }
    static QString line(int id) {
        return testsupport::Value(
                   QStringLiteral("SELECT IDחבר || ':' || CAST(סכום AS INTEGER) FROM TBteromot "
                                  "WHERE ID = %1")
                       .arg(id))
            .toString();
    }
};

TEST_F(OthersPledge, TheLineIsShownAsThatMembersAndNoKeepsItWithHim) {
    struct Case {
        long long honour;
        const char* sum;
        const char* named; // beside the sum; empty: nothing shown
    };
    const Case cases[] = {
        {12, "180", "התרומה היא של פרץ משה (11)"},
        {13, "50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.honour);
        EntryWindows e(c.honour);
        EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), QString::fromUtf8(c.sum));
        auto* named = e.c<tovel::FitLabel>("שורת_חבר_אחר");
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->isVisible(), *c.named != 0);
        EXPECT_EQ(named->text(), QString::fromUtf8(c.named));
        // Whole on the window, beside the sum box and clear of it.
        if (*c.named) {
            EXPECT_EQ(named->shownText(), named->text());
            EXPECT_FALSE(named->geometry().intersects(e.c<QLineEdit>("תרומה")->geometry()));
        }
    }
    // A new sum for member 11's line: asked, No (the default) leaves the
    // line with him as it was.
    EntryWindows e(12);
    typeInto(e.c<QLineEdit>("תרומה"), QStringLiteral("200"));
    answer_ = vb::vbNo;
    e.save();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(QStringLiteral("נשארת של חבר 11 (פרץ משה)")))
        << boxes_[0].prompt.toStdString();
    EXPECT_EQ(boxes_[0].style & vb::vbDefaultButton2, vb::vbDefaultButton2);
    EXPECT_EQ(line(11), QStringLiteral("11:180"));
}

} // namespace
