// A fresh data file with the member sheet and card reports registered, the
// institution title and today's Hebrew date fixed, and helpers to mark
// members, store pictures and read what a page drew.
#pragma once
#include "listfixture.h"
#include "members/markedmembers.h"
#include "members/membercards.h"
#include "members/memberreports.h"
#include "members/membersheet.h"
#include "members/printoutkit.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "support/pictures.h"

#include <QLineEdit>
#include <memory>

namespace cardtest {

using namespace listtest;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

// The year open() puts into a report by default, the same one as in the fixed Hebrew date of
// SetUp.
inline const QString kYear = QStringLiteral("תשפז");
inline const QString kTitle = QStringLiteral("בית הכנסת אהל משה");

// Replaces what the reports ask of their surroundings (printers, title, today's date) with fixed
// answers. A test usually marks members, calls open() for a report, run() for a page, and then
// searches the texts or pictures recorded.
class CardFixture : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        // An empty printer list keeps the results independent of the printers of the machine.
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::UnloadProprtis();
        tovel::reports::setSynTitleProvider([] { return kTitle; });
        tovel::reports::setHebDatTodayProvider([] { return QStringLiteral("א - תשרי   ה'תשפז"); });
        // Held by pointer so that a registration can end before the fixture does, in
        // unregisterReports() or in TearDown.
        sheet_ = std::make_unique<tovel::reports::ScopedReport>(tovel::members::MemberSheetEntry());
        cards_ = std::make_unique<tovel::reports::ScopedReport>(tovel::members::MemberCardsEntry());
    }
    void TearDown() override {
        // Undoes SetUp: the registrations go first, then the providers, which are global and would
        // otherwise reach later tests, and the base fixture last. Resetting a pointer that
        // unregisterReports() already emptied does nothing.
        sheet_.reset();
        cards_.reset();
        tovel::reports::setHebDatTodayProvider({});
        tovel::reports::setSynTitleProvider({});
        tovel::reports::UnloadProprtis();
        tovel::reports::setPrinterListProvider({});
        ListFixture::TearDown();
    }
    // Lets a test register its own procedures under the two keys.
    void unregisterReports() {
        sheet_.reset();
        cards_.reset();
    }
    static std::unique_ptr<report> open(const QString& key, const QString& year = kYear) {
        // Only fills in the key, the year and a zoom of 100; nothing is drawn until run() is
        // called.
        auto rep = std::make_unique<report>();
        rep->שם_דוח->setText(key);
        rep->תיאור_דוח->setText(year);
        rep->zoom->setEditText("100");
        return rep;
    }
    // Runs one page of a report on a fresh recording target.
    static std::unique_ptr<RecordingTarget> run(report& rep, int page) {
        // A new target for each call, so the result holds the drawing of this page alone.
        auto t = std::make_unique<RecordingTarget>();
        rep.הפעל_דוח(*t, page);
        return t;
    }
    static void mark(const QVector<long long>& ids) {
        QString error;
        // ASSERT_TRUE returns from this function only: the test is marked failed, but its body
        // goes on.
        ASSERT_TRUE(tovel::members::SetMarks(DbMain(), ids, &error)) << error.toStdString();
    }
    static QVector<DrawItem> texts(const RecordingTarget& t, const QString& text) {
        QVector<DrawItem> out;
        for (const DrawItem& it : t.texts())
            if (it.text == text) out << it;
        return out;
    }
    static bool has(const RecordingTarget& t, const QString& text) {
        return !texts(t, text).isEmpty();
    }
    static QStringList allTexts(const RecordingTarget& t) {
        QStringList out;
        for (const DrawItem& it : t.texts())
            out << it.text;
        return out;
    }
    // A picture of one colour stored for the member in the picture file.
    static void storePicture(long long id, QColor colour, QSize size = {40, 30}) {
        storeBytes(id, testsupport::PlainPng(size, colour));
    }
    static void storeBytes(long long id, const QByteArray& bytes) {
        // Takes the bytes as they are, so a test can also store data that is no picture.
        QSqlQuery q(PicDB());
        ASSERT_TRUE(q.prepare("INSERT INTO TBmitpall (ID, תמונה) VALUES (?, ?)"));
        q.addBindValue(id);
        q.addBindValue(bytes);
        ASSERT_TRUE(q.exec());
    }
    static QVector<DrawItem> pictures(const RecordingTarget& t) {
        return t.itemsOf(DrawItem::Picture);
    }

    std::unique_ptr<tovel::reports::ScopedReport> sheet_, cards_;
};

} // namespace cardtest
