// One member's personal events: the values and lines for a year, and the
// report drawn on the recording target, one page per member number.
#include "honoursfixture.h"

#include "common/hebdate.h"
#include "honours/personalreport.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/wholetext.h"
#include "support/longvalues.h"
#include "support/pdftext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <memory>

using namespace tovel;
using namespace tovel::honours;
using namespace tovel::reports;

namespace {

class PersonalReport : public ReportWindowFixture {
protected:
    static QSqlRecord member(int id) {
        QSqlQuery q(DbMain());
        q.prepare("SELECT * FROM TBmitpall WHERE ID = ?");
        q.addBindValue(id);
        EXPECT_TRUE(q.exec() && q.next());
        return q.record();
    }
    RecordingTarget run(int page, const QString& title, const QString& zoom = "100") {
        rep_->שם_דוח->setText(kPersonalEventsKey);
        rep_->תיאור_דוח->setText(title);
        rep_->zoom->setEditText(zoom);
        RecordingTarget t;
        rep_->הפעל_דוח(t, page);
        return t;
    }
    static QStringList textsOf(const RecordingTarget& t) {
        QStringList out;
        for (const DrawItem& it : t.texts())
            out << it.text;
        return out;
    }
    static const DrawItem* find(const RecordingTarget& t, const QString& text) {
        for (const DrawItem& it : t.items())
            if (it.kind == DrawItem::Text && it.text == text) return &it;
        return nullptr;
    }
    // Members 1..n, each a living male with a birth date only.
    static void members(int n) {
        for (int id = 1; id <= n; ++id)
            addMember({{"ID", id}, {"family", QString("משפחה%1").arg(id)}, {"privt", "אב"}});
    }
};

} // namespace

TEST_F(PersonalReport, ValuesFollowTheYearAndTheRecord) {
    addMember({{"ID", 1},
               {"family", "כהן"},
               {"privt", "משה"},
               {"D_leda", "1990-05-10"},
               {"parashat_br_mitzva", "תזריע - מצורע"},
               {"dat_married", "2015-06-01"},
               {"תאריך_חיוב_לועזי1", "2010-02-02"}});
    const QSqlRecord r = member(1);
    const PersonalEventValues e = PersonalEvents(r, "תשפה");
    EXPECT_EQ(e.values[0], HebDayMon(QVariant("1990-05-10")));
    EXPECT_EQ(e.values[1], "תזריע "); // up to the first "-"
    EXPECT_EQ(e.values[2], PrshaOfYear(QVariant("2015-06-01"), "תשפה") + "  " +
                               HebDayMon(QVariant("2015-06-01")));
    EXPECT_FALSE(e.values[2].trimmed().isEmpty());
    EXPECT_TRUE(e.values[3].isEmpty());
    EXPECT_TRUE(e.values[5].isEmpty());
    EXPECT_FALSE(e.values[6].isEmpty());
    // The year typed with its thousands reads the same year.
    EXPECT_EQ(PersonalEvents(r, "ה'תשפה").values[2], e.values[2]);
    // A year before the wedding's own drops the wedding, keeps the rest.
    const PersonalEventValues early = PersonalEvents(r, "תשע");
    EXPECT_TRUE(early.values[2].isEmpty());
    EXPECT_EQ(early.values[0], e.values[0]);
    EXPECT_EQ(early.values[1], e.values[1]);

    const QVector<EventLine> lines = PersonalEventLines(e);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].label, "יום הולדת");
    EXPECT_EQ(lines[1].label, "בר/בת מצווה");
    EXPECT_EQ(lines[2].label, "יום נישואין");
    EXPECT_EQ(lines[3].label, "פ' חיוב :"); // an empty relation
}

TEST_F(PersonalReport, TheYearIsWhatFollowsTheFirstColon) {
    EXPECT_EQ(PersonalReportYear("12:תשפה"), "תשפה");
    EXPECT_EQ(PersonalReportYear("תשפה"), "תשפה");
    EXPECT_EQ(PersonalReportYear("12:תש:פה"), "תש:פה");
}

TEST_F(PersonalReport, MemberTwelveOfFortyOpensOnHisPage) {
    members(40);
    exec("UPDATE TBmitpall SET status = 'נפטר', privt1 = 'יעקב' WHERE ID = 12");
    const RecordingTarget t = run(12, "12:תשפה");
    EXPECT_EQ(rep_->מספר_הדפים->text(), "40");
    EXPECT_EQ(rep_->cmdStatus->text(), "12");
    const QStringList texts = textsOf(t);
    EXPECT_TRUE(texts.contains("דף 12 מ 40 דפים" + QString(27, ' ')));
    EXPECT_TRUE(texts.contains("<<<<<"));
    EXPECT_TRUE(texts.contains(">>>>>"));
    EXPECT_TRUE(texts.contains("דו\"ח ארועים אישי למשפחה12 אב יעקב ז\"ל לשנת תשפה"))
        << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("יום הולדת"));
    EXPECT_FALSE(texts.contains("בר/בת מצווה"));
    EXPECT_TRUE(rep_->cmdnext->isEnabled());
    EXPECT_TRUE(rep_->cmdfirst->isEnabled());
    // The subtitle is navy, bold, size 16, one margin unit down.
    const DrawItem* sub = find(t, "דו\"ח ארועים אישי למשפחה12 אב יעקב ז\"ל לשנת תשפה");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->color, kNavy);
    EXPECT_TRUE(sub->bold);
    EXPECT_DOUBLE_EQ(sub->fontSize, 16);
    EXPECT_NEAR(sub->y, t.ScaleWidth() / 30, 1);
}

TEST_F(PersonalReport, AMemberAboveTheCountHasNoForwardMark) {
    members(3);
    addMember({{"ID", 7}, {"family", "לוי"}, {"privt", "דן"}});
    const RecordingTarget t = run(7, "7:תשפה");
    EXPECT_EQ(rep_->מספר_הדפים->text(), "4");
    const QStringList texts = textsOf(t);
    EXPECT_TRUE(texts.contains("דף 7 מ 4 דפים" + QString(27, ' ')));
    EXPECT_FALSE(texts.contains(">>>>>"));
    EXPECT_TRUE(texts.contains("<<<<<"));
    EXPECT_FALSE(rep_->cmdnext->isEnabled());
    EXPECT_FALSE(rep_->cmdlast->isEnabled());
    // A number no member has: the frame, an empty name, no lines.
    const RecordingTarget gap = run(5, "5:תשפה");
    const QStringList gapTexts = textsOf(gap);
    EXPECT_TRUE(gapTexts.contains("דו\"ח ארועים אישי ל לשנת תשפה"));
    EXPECT_FALSE(gapTexts.contains("יום הולדת"));
}

// Without a year (an empty year box, or no colon and nothing else) the
// subtitle ends at the member's name, and only the lines that need no year
// are listed.
TEST_F(PersonalReport, WithoutAYearTheSubtitleEndsAtTheName) {
    addMember({{"ID", 1},
               {"family", "כהן"},
               {"privt", "משה"},
               {"D_leda", "1999-10-22"},
               {"dat_married", "2020-02-01"}});
    // The subtitle, without the blanks the display name ends in.
    auto subtitle = [this](const QString& title) {
        for (const QString& s : textsOf(run(1, title)))
            if (s.startsWith("דו\"ח ארועים אישי ל")) return s.simplified();
        return QString();
    };
    for (const QString& title : {QString("1:"), QString(), QString("1:  ")}) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(subtitle(title), "דו\"ח ארועים אישי לכהן משה");
        const QStringList texts = textsOf(run(1, title));
        EXPECT_TRUE(texts.contains("יום הולדת"));
        EXPECT_FALSE(texts.contains("יום נישואין"));
    }
    // With a year the subtitle names it.
    EXPECT_EQ(subtitle("1:תשפה"), "דו\"ח ארועים אישי לכהן משה לשנת תשפה");
}

// A member whose every name is at its longest and whose three further
// memorials carry the longest relation text: each memorial's label, which
// holds the relation, gives way to its portion and date, cut with the mark
// in its own room, short of the value; the subtitle keeps its words and the
// year, the name cut with the mark, at the legible size.
TEST_F(PersonalReport, ALongLabelGivesWayToItsValueAndALongNameToTheYear) {
    using testsupport::kLongestFamily;
    using testsupport::kLongestPrivt;
    using testsupport::kLongestRelation;
    QVariantMap m = {
        {"ID", 1}, {"family", kLongestFamily}, {"privt", kLongestPrivt}, {"privt1", kLongestPrivt}};
    for (int k = 0; k < 3; ++k) {
        m[QStringLiteral("תיאור_חיוב%1").arg(k)] = kLongestRelation;
        m[QStringLiteral("תאריך_חיוב_לועזי%1").arg(k)] = "1999-10-22";
    }
    addMember(m);
    for (bool printer : {false, true}) {
        SCOPED_TRACE(printer ? "printer" : "preview");
        rep_->שם_דוח->setText(kPersonalEventsKey);
        rep_->תיאור_דוח->setText("1:תשפה");
        RecordingTarget t;
        t.setPrinter(printer);
        rep_->הפעל_דוח(t, 1);
        const QString value =
            PrshaOfYear(QVariant("1999-10-22"), "תשפה") + "  " + HebDayMon(QVariant("1999-10-22"));
        int labels = 0;
        for (const DrawItem& label : t.texts()) {
            if (!label.text.startsWith("פ' חיוב ")) continue;
            ++labels;
            EXPECT_TRUE(label.text.endsWith(kCutMark)) << label.text.toStdString();
            EXPECT_TRUE(("פ' חיוב " + kLongestRelation).startsWith(label.text.chopped(1)));
            const DrawItem* beside = nullptr;
            for (const DrawItem& v : t.texts())
                if (std::abs(v.y - label.y) < 1 && v.text == value) beside = &v;
            ASSERT_NE(beside, nullptr) << "the value does not print whole";
            // Right to left: the label stands to the right of its value,
            // a blank's room apart.
            EXPECT_GT(label.left, beside->left + beside->width + 30)
                << label.text.toStdString() << " runs into " << value.toStdString();
        }
        EXPECT_EQ(labels, 3);
        const DrawItem* subtitle = nullptr;
        for (const DrawItem& it : t.texts())
            if (it.text.startsWith("דו\"ח ארועים אישי ל")) subtitle = &it;
        ASSERT_NE(subtitle, nullptr);
        EXPECT_GE(subtitle->fontSize, kLegibleSize - 0.01);
        EXPECT_TRUE(subtitle->text.simplified().endsWith(kCutMark + " לשנת תשפה"))
            << subtitle->text.toStdString();
    }
}

TEST_F(PersonalReport, LinesStandTwiceAsFarApartAtTwiceTheZoom) {
    addMember({{"ID", 1},
               {"family", "כהן"},
               {"parashat_br_mitzva", "נח"},
               {"dat_married", "2015-06-01"}});
    auto gap = [this](const QString& zoom) {
        const RecordingTarget t = run(1, "1:תשפה", zoom);
        const DrawItem* birth = find(t, "יום הולדת");
        const DrawItem* mitzva = find(t, "בר/בת מצווה");
        EXPECT_TRUE(birth && mitzva);
        return birth && mitzva ? mitzva->y - birth->y : 0.0;
    };
    const double at100 = gap("100");
    const double at200 = gap("200");
    ASSERT_GT(at100, 0);
    EXPECT_NEAR(at200, 2 * at100, 0.02 * at100);
}

TEST_F(PersonalReport, AnEmptyMemberTableStillDrawsTheFrame) {
    const RecordingTarget t = run(1, "1:תשפה");
    EXPECT_EQ(rep_->מספר_הדפים->text(), "0");
    EXPECT_TRUE(textsOf(t).contains("דף 1 מ 0 דפים" + QString(27, ' ')));
}

TEST_F(PersonalReport, ThreeMembersPrintThreePages) {
    addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}, {"dat_married", "2015-06-01"}});
    addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
    addMember({{"ID", 3}, {"family", "מזרחי"}, {"privt", "יוסף"}});
    const QString pdf = folder_.file("personal.pdf");
    rep_->שם_דוח->setText(kPersonalEventsKey);
    rep_->תיאור_דוח->setText("1:תשפה");
    rep_->הפעל_דוח(rep_->הצג(), 1);
    rep_->מ_->setText("1");
    rep_->עד_->setText(rep_->מספר_הדפים->text());
    ProgramPrinter().setOutputFileName(pdf);
    rep_->הדפס_Click();
    EXPECT_EQ(testsupport::PdfPages(pdf), 3);
    // Without pdftotext's own blanks.
    const QString out = testsupport::Bare(testsupport::PdfText(pdf));
    for (const QString& s :
         {QString("דו\"ח ארועים אישי לכהן משה"), QString("דו\"ח ארועים אישי למזרחי"),
          QString("יום הולדת"), QString("יום נישואין"), QString("דף3מ3דפים")})
        EXPECT_TRUE(out.contains(testsupport::Bare(s))) << s.toStdString();
}
