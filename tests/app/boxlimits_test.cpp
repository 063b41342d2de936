// Which box stores into which field, found by typing: in each window that
// keeps a leave check, filled and saved as a user does, a text longer than
// any field is typed into one text box at a time and the window saved. What
// the data file then holds of it tells the box's field: the box must be kept
// to that field's letters (a field it also feeds holds the text cut with the
// mark), and no box the save refused names a table.
#include "db/fieldlength.h"
#include "db/schema.h"
#include "platform/entryrule.h"
#include "platform/typedstate.h"
#include "storingwindows.h"
#include "support/boxes.h"
#include "windowwalk.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace tovel;
using namespace storingwindows;

namespace {

class BoxLimits : public StoringWindowsFixture {
protected:
    // The text boxes of a window that take typing (not a year, date, time
    // or number box, which keep their own rules), by name.
    static QStringList textBoxes(QWidget* w) {
        QStringList out;
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            if (e->isReadOnly() || !e->inputMask().isEmpty() || KeepsEntryRule(e) ||
                !e->isVisible() || !e->isEnabled())
                continue;
            const auto* list = qobject_cast<const QComboBox*>(e->parentWidget());
            out << (list ? list->objectName() : e->objectName());
        }
        return out;
    }
    static QLineEdit* box(QWidget* w, const QString& name) {
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            const auto* list = qobject_cast<const QComboBox*>(e->parentWidget());
            if ((list ? list->objectName() : e->objectName()) == name) return e;
        }
        return nullptr;
    }
    // Every text field holding a value of the long text's letter: field and
    // value.
    static QList<std::pair<QString, QString>> holding(QChar letter) {
        QList<std::pair<QString, QString>> out;
        for (const TableDecl& t : DataTables())
            for (const FieldDecl& f : t.fields) {
                if (f.type != dbText && f.type != dbMemo) continue;
                QSqlQuery q(DbMain());
                q.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" LIKE ?")
                              .arg(f.Name(), t.Name()));
                q.addBindValue(QString(10, letter) + u'%');
                if (q.exec())
                    while (q.next())
                        out << std::pair{t.Name() + u'.' + f.Name(), q.value(0).toString()};
            }
        return out;
    }
};

TEST_F(BoxLimits, EachTextBoxTakesTheLettersOfTheFieldItStoresInto) {
    static const QRegularExpression table(QStringLiteral("TB[a-z]"));
    const QChar letter(0x05E7);
    const QString longText(300, letter);
    QStringList faults, checked;
    for (const StoringWindow& row : StoringWindows()) {
        if (!row.save) continue;
        // The row the window edits, stored once.
        const auto seed = [&row] {
            if (!row.seed) return;
            const QString sql = QString::fromUtf8(row.seed);
            dbtest::Exec(DbMain(), QStringLiteral("DELETE FROM ") + sql.section(u' ', 2, 2));
            dbtest::Exec(DbMain(), sql);
        };
        QStringList names;
        {
            testsupport::Boxes boxes(vb::vbNo);
            seed();
            const std::shared_ptr<QWidget> w = row.open();
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            if (!KeepsLeaveCheck(w.get())) {
                w->hide();
                continue;
            }
            row.fill(w.get());
            names = textBoxes(w.get());
            w->hide();
        }
        for (const QString& name : names) {
            SCOPED_TRACE(std::string(row.name) + " " + name.toStdString());
            testsupport::Boxes boxes(vb::vbYes);
            seed();
            const std::shared_ptr<QWidget> w = row.open();
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            row.fill(w.get());
            QLineEdit* e = box(w.get(), name);
            ASSERT_NE(e, nullptr);
            if (!e->isVisible() || !testsupport::ReachableAt(e)) continue;
            QLineEdit* into = windowwalk::PressForTyping(e);
            into->selectAll();
            QTest::keyClick(into, Qt::Key_Backspace);
            testsupport::TypeText(into, longText);
            QTest::keyClick(into, Qt::Key_Tab);
            PressIn(w.get(), row.save);
            checked << QString::fromUtf8(row.name) + u'/' + name;
            for (const QString& p : boxes.prompts())
                if (p.contains(table))
                    faults << QString::fromUtf8(row.name) + u'/' + name + QStringLiteral(": ") + p;
            const QString own = BoxField(e);
            for (const auto& [field, value] : holding(letter)) {
                const QString t = field.section(u'.', 0, 0), f = field.section(u'.', 1);
                // The box is kept to its field's letters, and a field that
                // takes as many or more holds them whole, in a text of its
                // own at times (the box's field is the shortest it feeds).
                const QString ot = own.section(u'.', 0, 0), of = own.section(u'.', 1);
                if (!own.isEmpty() && e->maxLength() == FieldLength(ot, of) &&
                    value.contains(longText.left(e->maxLength())) &&
                    FieldLength(t, f) >= e->maxLength())
                    continue;
                // A shorter field the box also feeds: cut with the mark, or
                // cut in a box that said it was full.
                if (value.size() == FieldLength(t, f) &&
                    (value.endsWith(QStringLiteral("…")) ||
                     boxes.prompts().contains(FullBoxText(value.size(), false)) ||
                     boxes.prompts().contains(FullBoxText(value.size(), true))))
                    continue;
                faults << QString::fromUtf8(row.name) + u'/' + name + QStringLiteral(": ") + field +
                              QStringLiteral(" holds %1 letters; the box is kept to \"%2\"")
                                  .arg(value.size())
                                  .arg(own);
            }
            w->hide();
            // Nothing of this box's text stays for the next one.
            for (const auto& [field, value] : holding(letter)) {
                QSqlQuery q(DbMain());
                q.prepare(QStringLiteral("UPDATE \"%1\" SET \"%2\" = NULL WHERE \"%2\" = ?")
                              .arg(field.section(u'.', 0, 0), field.section(u'.', 1)));
                q.addBindValue(value);
                q.exec();
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The table means something only with the boxes of the pages that store.
    for (const char* expected : {"expense/תיאור_הוצאות", "expense/אסמכתא_הוצאות", "tariff/שם_תעריף",
                                 "honour/הערה", "weekly record/קורא_בתורה"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(expected)))
            << expected << " not checked; checked " << checked.join(' ').toStdString();
}

} // namespace

namespace {

// The honour's note is also its pledge line's reason, a shorter field: the
// note is stored whole, the reason takes it cut with the mark, and the user
// is told once, as the typing passes the reason's letters; the save goes
// through, and so does a later save of an honour already holding such a
// note.
TEST_F(BoxLimits, TheHonoursLongNoteGoesWholeIntoTheHonourAndCutIntoItsPledge) {
    const StoringWindow* row = nullptr;
    for (const StoringWindow& r : StoringWindows())
        if (QString::fromUtf8(r.name) == u"honour") row = &r;
    ASSERT_NE(row, nullptr);
    const int reason = FieldLength(QStringLiteral("TBteromot"), QStringLiteral("סיבה"));
    ASSERT_GT(reason, 1);
    QString note;
    for (int i = 0; note.size() < reason + 10; ++i)
        note += QStringLiteral("עלייה לתורה %1 ").arg(i);
    testsupport::Boxes boxes(vb::vbYes);
    const std::shared_ptr<QWidget> w = row->open();
    row->fill(w.get());
    QLineEdit* box = w->findChild<QLineEdit*>(QStringLiteral("הערה"));
    ASSERT_NE(box, nullptr);
    testsupport::Press(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    boxes.clear();
    testsupport::TypeText(box, note);
    EXPECT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    for (const QString& told : boxes.prompts()) {
        EXPECT_TRUE(told.contains(QString::number(reason - 1))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("…"))) << told.toStdString();
    }
    boxes.clear();
    PressIn(w.get(), "שמור");
    for (const QString& p : boxes.prompts())
        EXPECT_FALSE(p.contains(QStringLiteral("TB"))) << p.toStdString();
    EXPECT_EQ(scalar("SELECT הערה FROM TBaliot").toString(), note);
    const QString cut = note.left(reason - 1) + QStringLiteral("…");
    EXPECT_EQ(scalar("SELECT סיבה FROM TBteromot").toString(), cut);
    EXPECT_EQ(scalar("SELECT count(*) FROM TBaliot a JOIN TBteromot t ON t.ID = a.IDתרומה").toInt(),
              1);

    // The same honour shown again and its pledge changed: stored, the note
    // still whole, the reason still cut.
    w->hide();
    auto list = std::make_unique<honours::FrmToGoUp>();
    list->show();
    auto again = std::make_unique<honours::FrmToGoUpD>(list.get(), list.get());
    again->setHonourId(scalar("SELECT ID FROM TBaliot").toLongLong(), false);
    again->Form_Load();
    again->show();
    ASSERT_TRUE(testsupport::Activate(again.get()));
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("הערה"))->text(), note);
    TypeOver(again.get(), "תרומה", "36");
    boxes.clear();
    PressIn(again.get(), "שמור");
    for (const QString& p : boxes.prompts())
        EXPECT_FALSE(p.contains(QStringLiteral("TB"))) << p.toStdString();
    EXPECT_EQ(scalar("SELECT סכום FROM TBteromot").toDouble(), 36);
    EXPECT_EQ(scalar("SELECT הערה FROM TBaliot").toString(), note);
    EXPECT_EQ(scalar("SELECT סיבה FROM TBteromot").toString(), cut);
}

} // namespace
