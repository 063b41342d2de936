#include "honours/personalreport.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "db/lookups.h"
#include "honours/annualreports.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"

#include <QLineEdit>
#include <QSqlQuery>

namespace tovel::honours {

using reports::DrawTarget;
using reports::ListPage;
using reports::ListPageOptions;
using reports::report;

namespace {

QString textOf(const QSqlRecord& r, const char* field) {
    const QVariant v = r.value(QString::fromUtf8(field));
    return v.isNull() ? QString() : v.toString();
}

// The portion of the week before the anniversary, two blanks and the Hebrew
// day and month; empty for no date or an earlier year.
QString anniversary(const QSqlRecord& r, const char* field, const QString& year) {
    QVariant date = r.value(QString::fromUtf8(field));
    const QString portion = PrshaOfYear(date, year);
    if (portion.trimmed().isEmpty()) return QString();
    return portion + QStringLiteral("  ") + HebDayMon(r.value(QString::fromUtf8(field)));
}

} // namespace

PersonalEventValues PersonalEvents(const QSqlRecord& r, const QString& year) {
    PersonalEventValues e;
    e.values[0] = HebDayMon(r.value(QStringLiteral("D_leda")));
    const QString portion = textOf(r, "parashat_br_mitzva");
    const int dash = portion.indexOf(u'-');
    e.values[1] = dash < 0 ? portion : portion.left(dash);
    e.values[2] = anniversary(r, "dat_married", year);
    e.values[3] = anniversary(r, "det_P_av", year);
    e.values[4] = anniversary(r, "det_P_em", year);
    static const char* const kDates[] = {"תאריך_חיוב_לועזי0", "תאריך_חיוב_לועזי1",
                                         "תאריך_חיוב_לועזי2"};
    static const char* const kRelations[] = {"תיאור_חיוב0", "תיאור_חיוב1", "תיאור_חיוב2"};
    for (int i = 0; i < 3; ++i) {
        e.values[5 + i] = anniversary(r, kDates[i], year);
        e.relations[i] = textOf(r, kRelations[i]);
    }
    return e;
}

QVector<EventLine> PersonalEventLines(const PersonalEventValues& e) {
    const QString labels[] = {QStringLiteral("יום הולדת"), QStringLiteral("בר/בת מצווה"),
                              QStringLiteral("יום נישואין"), QStringLiteral("חיוב אב"),
                              QStringLiteral("חיוב אם")};
    QVector<EventLine> lines;
    for (int i = 0; i < 8; ++i) {
        if (e.values[i].isEmpty()) continue;
        const QString label =
            i < 5 ? labels[i] : QStringLiteral("פ' חיוב ") + e.relations[i - 5] + u':';
        lines.push_back({label, e.values[i]});
    }
    return lines;
}

QString PersonalReportYear(const QString& title) {
    const int colon = title.indexOf(u':');
    return colon < 0 ? title : title.mid(colon + 1);
}

int Re_eroeim_eishi(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    int members = 0;
    {
        QSqlQuery q(DbMain());
        if (q.exec(QStringLiteral("SELECT count(*) FROM TBmitpall")) && q.next())
            members = q.value(0).toInt();
    }
    rep.מספר_הדפים->setText(QString::number(members));

    // A page whose member cannot be read still gets its frame, with an empty
    // name and no lines.
    const QString year = PersonalReportYear(rep.תיאור_דוח->text());
    QSqlRecord member;
    {
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("SELECT * FROM TBmitpall WHERE ID = ?"));
        q.addBindValue(page);
        if (q.exec() && q.next()) member = q.record();
    }
    const QVector<EventLine> lines =
        member.isEmpty() ? QVector<EventLine>{} : PersonalEventLines(PersonalEvents(member, year));
    const QString name =
        member.isEmpty()
            ? QString()
            : HaverName(QVariant(page), QStringLiteral("משפחה&פרטי&פרטי1&זל")).toString();

    ListPageOptions o = HonoursPageOptions();
    o.rowLetter = QStringLiteral("A");
    o.pageCount = members;
    o.cornerMarkX = 1;
    o.dateLineEndMargins = 2;
    o.dateLineTopMargins = 0;
    o.titleSize = 20;
    o.subtitleSize = 16;
    o.subtitleTop = 0;
    o.subtitleTopMargins = 1;
    // Without a year the subtitle ends at the name: no dangling "לשנת". A
    // long name gives way to the words and the year around it.
    o.subtitleParts =
        reports::ListCell{QStringLiteral("דו\"ח ארועים אישי ל"), name,
                          year.trimmed().isEmpty() ? QString() : QStringLiteral(" לשנת ") + year};
    const ListPage lp(rep, members, o);
    lp.drawFrame(t, page, {});

    // The lines: label at a quarter of the usable width, value at its half.
    // The value keeps the half it starts at; the label gives way to it, cut
    // with the mark to the quarter up to the value, a word's room short of
    // it (a memorial's label holds its relation text, up to 50 letters).
    const double z = lp.zoom();
    const double usable = lp.usableWidth();
    t.setFontName(lp.bodyFont());
    t.setFontSize(14 * z);
    t.setFontBold(true);
    t.setFontItalic(false);
    t.setForeColor(reports::kBlack);
    const double h = 1.1 * t.TextHeight(QStringLiteral("A"));
    const double labelRoom = usable / 4 - t.TextWidth(QStringLiteral("  "));
    for (int i = 0; i < lines.size(); ++i) {
        const double y = lp.my() + (i + 2) * h;
        t.setCurrentX(usable / 4);
        t.setCurrentY(y);
        t.Print(reports::FitText(t, lines[i].label, labelRoom));
        t.setCurrentX(usable / 2);
        t.setCurrentY(y);
        t.Print(reports::FitText(t, lines[i].value, usable / 2));
    }
    t.setFontBold(false);

    rep.SetPageButtons(page, members);
    return members;
}

} // namespace tovel::honours
