// The honour entry window opened over the honours list as the list opens
// it, and the steps of entering an honour through its controls.
#pragma once
#include "common/yearbox.h"
#include "db/keys.h"
#include "honours/frmtogoup.h"
#include "honours/frmtogoupd.h"
#include "listdriver.h"

#include <QPushButton>
#include <memory>

namespace honourstest {

struct EntryWindows {
    std::unique_ptr<tovel::honours::FrmToGoUp> list;
    std::unique_ptr<tovel::honours::FrmToGoUpD> entry;

    // The list, and the entry window on honour id (0: the first free number).
    explicit EntryWindows(long long id = 0) {
        list = std::make_unique<tovel::honours::FrmToGoUp>();
        list->show();
        entry = std::make_unique<tovel::honours::FrmToGoUpD>(list.get(), list.get());
        if (id)
            entry->setHonourId(id);
        else
            entry->setHonourId(tovel::FreeID("TBaliot", DbMain()), true);
        entry->Form_Load();
        entry->show();
        entry->activateWindow();
        QApplication::setActiveWindow(entry.get());
    }
    QWidget* w() const { return entry.get(); }
    template <class T> T* c(const QString& name) const { return child<T>(entry.get(), name); }

    // Types the year letters into the year box.
    void year(const QString& letters) const {
        auto* box = c<tovel::YearBox>("שנה");
        box->setFocus();
        box->selectAll();
        testsupport::TypeText(box, letters);
    }
    // Member, year, portion and kind, each ended with Enter; the note is the
    // default one unless given; then the sum.
    void fill(const QString& member, const QString& yearLetters, const QString& portion,
              const QString& kind, const QString& sum, const QString& note = QString()) const {
        choose(c<QComboBox>("רשימת_חברים"), member);
        year(yearLetters);
        QTest::keyClick(c<tovel::YearBox>("שנה"), Qt::Key_Return);
        choose(c<QComboBox>("רשימת_פרשיות"), portion);
        choose(c<QComboBox>("רשימת_עליות"), kind);
        if (!note.isNull()) {
            typeInto(c<QLineEdit>("הערה"), note);
            QTest::keyClick(c<QLineEdit>("הערה"), Qt::Key_Return);
        }
        typeInto(c<QLineEdit>("תרומה"), sum);
    }
    void save() const { press(entry.get(), "שמור"); }
};

} // namespace honourstest
