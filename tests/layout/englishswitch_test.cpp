// What the E button switches: every window of the program is opened in Hebrew
// and again in English, and its captions (title, labels, buttons, check
// boxes, frame titles, tab captions) are compared. A window "switches" when
// at least half of its Hebrew captions change, switches "partly" when some
// do, and "stays" Hebrew when none does. The README's E item names the
// windows of each kind in its own sentence; the table below ties each window
// to the words the README uses for it, so that neither can change without
// the other.
#include "common/lang.h"
#include "layout/windowtable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace layouttest;

namespace {

enum class Switch { Stays, Partly, Switches };

const char* SwitchName(Switch s) {
    switch (s) {
    case Switch::Stays:
        return "stays Hebrew";
    case Switch::Partly:
        return "switches partly";
    case Switch::Switches:
        return "switches";
    }
    return "?";
}

// Each window of the window table, the README's words for it and what it
// does in English.
struct Expect {
    const char* file;   // the window table's row
    const char* readme; // the words the README uses for it
    Switch what;
};

const std::vector<Expect>& Expected() {
    static const std::vector<Expect> table = {
        {"frmmain", "the main menu", Switch::Switches},
        {"frmabout", "About", Switch::Partly},
        {"frmhlp", "the help window", Switch::Stays},
        {"frmcontrol", "the settings window", Switch::Switches},
        {"frmalfond", "the member form", Switch::Stays},
        {"frmdetails", "the member record", Switch::Switches},
        {"frmfather", "the family head picker", Switch::Stays},
        {"frmnewid", "the quick new member", Switch::Stays},
        {"frmselect", "the member selection", Switch::Switches},
        {"frmalfon", "the member list", Switch::Stays},
        {"frmfrienddisplay", "the member browser", Switch::Switches},
        {"frmfriendquestion", "the query", Switch::Stays},
        {"frmticket", "the member cards", Switch::Stays},
        {"frmtogoup", "the honours windows", Switch::Stays},
        {"frmtogoupd", "the honours windows", Switch::Stays},
        {"frmevents", "the personal events window", Switch::Partly},
        {"frmselectofweek", "the aliyah candidates", Switch::Stays},
        {"frmtrumotd", "the money line", Switch::Switches},
        {"frmdmyhaver", "the membership-fee", Switch::Switches},
        {"frmpricename", "the tariffs", Switch::Stays},
        {"frmhothahotd", "the expense", Switch::Switches},
        {"frmstkbla", "the receipt design", Switch::Stays},
        {"frmmany_donors", "the finance hub's money, expenses and receipts pages",
         Switch::Switches},
        {"frmmany_expenses", "the finance hub's money, expenses and receipts pages",
         Switch::Switches},
        {"frmmany_receipts", "the finance hub's money, expenses and receipts pages",
         Switch::Switches},
        {"frmmany_reports", "the finance hub's reports page", Switch::Partly},
        {"kezv", "the calendar", Switch::Stays},
        {"kezv_picker", "the calendar", Switch::Stays},
        {"frmweek", "the weekly record", Switch::Stays},
        {"frmyomn", "the diary", Switch::Stays},
        {"frmdoc", "the letters", Switch::Stays},
        {"frmtyptags", "the label-layout", Switch::Stays},
        {"frmmappinggraphics", "the seating windows", Switch::Stays},
        {"frmsize", "the seating windows", Switch::Stays},
        {"frmmappingdate", "the seating windows", Switch::Stays},
        {"editply", "the display editor", Switch::Stays},
        {"report", "the report window", Switch::Stays},
        {"runprogress", "the progress window of a long run", Switch::Switches},
    };
    return table;
}

bool HasHebrew(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x0590 && c.unicode() <= 0x05FF) return true;
    return false;
}

// The place of a control below the window: the index of each widget among
// its parent's children, joined. Two openings of one window build the same
// tree, so the place names the same control in both.
QString PlaceOf(const QWidget* c, const QWidget* window) {
    QStringList steps;
    for (const QObject* o = c; o && o != window; o = o->parent()) {
        const QObject* p = o->parent();
        steps.prepend(QString::number(p ? p->children().indexOf(const_cast<QObject*>(o)) : 0));
    }
    return steps.join(u'/');
}

// The captions the window shows, by place.
QMap<QString, QString> Captions(QWidget* window) {
    QMap<QString, QString> out;
    out.insert(QStringLiteral("title"), window->windowTitle().isEmpty()
                                            ? window->window()->windowTitle()
                                            : window->windowTitle());
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window)) continue;
        const QString place = PlaceOf(c, window);
        if (auto* l = qobject_cast<QLabel*>(c))
            out.insert(place, l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            out.insert(place, b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            out.insert(place, g->title());
        else if (auto* t = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < t->count(); ++i)
                out.insert(place + QStringLiteral("#") + QString::number(i), t->tabText(i));
    }
    return out;
}

struct Measure {
    int hebrew = 0;   // captions with Hebrew letters in the Hebrew window
    int switched = 0; // of those, the ones the English window shows otherwise
    Switch what() const {
        if (switched == 0) return Switch::Stays;
        return 2 * switched >= hebrew ? Switch::Switches : Switch::Partly;
    }
};

// The README's E item: the sentence of each kind, from its lead words to its
// full stop.
QString ReadmeSentence(const QString& readme, const QString& lead) {
    const qsizetype at = readme.indexOf(lead);
    if (at < 0) return {};
    const qsizetype end = readme.indexOf(QStringLiteral("."), at);
    return readme.mid(at, end - at).simplified();
}

class EnglishSwitch : public ProgramFixture {
protected:
    QMap<QString, QString> captionsIn(const WindowRow& row, int lang) {
        QMap<QString, QString> out;
        language_ = lang;
        EXPECT_TRUE(openAndCheck(
            row, [&](QWidget* w) { out = Captions(w); }, lang))
            << row.name << " did not open";
        // The closed window goes before the next one opens, so that the
        // second opening finds the new window, not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return out;
    }
    int language_ = 0;
};

TEST_P(EnglishSwitch, WindowSwitchesAsTheReadmeSays) {
    const WindowRow& row = WindowRows()[GetParam().row];
    const auto expect = std::find_if(Expected().begin(), Expected().end(), [&](const Expect& e) {
        return QString::fromUtf8(e.file) == QString::fromUtf8(row.file);
    });
    ASSERT_NE(expect, Expected().end()) << row.file << " has no row in the table of this test";

    const QMap<QString, QString> he = captionsIn(row, 0);
    const QMap<QString, QString> en = captionsIn(row, 1);
    Measure m;
    QStringList kept;
    for (auto it = he.begin(); it != he.end(); ++it) {
        if (!HasHebrew(it.value())) continue;
        ++m.hebrew;
        if (en.value(it.key()) != it.value())
            ++m.switched;
        else
            kept << it.value().simplified();
    }
    EXPECT_EQ(SwitchName(m.what()), std::string(SwitchName(expect->what)))
        << row.file << ": " << m.switched << " of " << m.hebrew
        << " Hebrew captions switch; kept: " << kept.join(QStringLiteral(" | ")).toStdString();

    QFile f(qEnvironmentVariable("TOVEL_SOURCE_DIR") + QStringLiteral("/README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "README.md not found";
    // Lines are wrapped anywhere: the words are compared with single blanks.
    const QString readme = QString::fromUtf8(f.readAll()).simplified();
    // Each kind's sentence names the window, and the other two do not.
    const std::pair<Switch, QString> leads[] = {
        {Switch::Switches, QStringLiteral("It switches these windows")},
        {Switch::Partly, QStringLiteral("These switch only some of their captions")},
        {Switch::Stays, QStringLiteral("These stay Hebrew")}};
    const QString words = QString::fromUtf8(expect->readme);
    for (const auto& [what, lead] : leads) {
        const QString sentence = ReadmeSentence(readme, lead);
        ASSERT_FALSE(sentence.isEmpty())
            << "the README's E item has no sentence \"" << lead.toStdString() << " ...\"";
        EXPECT_EQ(sentence.contains(words), what == expect->what)
            << "the README's sentence \"" << lead.toStdString() << " ...\" "
            << (what == expect->what ? "does not name " : "names ") << expect->readme;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EnglishSwitch, ::testing::ValuesIn(HebrewCases()), CaseName);

} // namespace
