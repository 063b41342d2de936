// The print menu of the seating editor: the three seat lists, the labels of
// the seat holders, the four seating maps, and the order of the lists.
#include "common/dbmain.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "seating/frmmappinggraphics.h"
#include "seating/seating.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace tovel::seating {

// The index chooses the report: 0 to 2 a seat list, 3 the labels, 4 to 7 a map. The hall and the
// variant reach lists and maps only through the title text.
void FrmMappingGraphics::הדפס_Click(int index) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("בחר אזור"), kMsgStyleDefault, QString(), this);
        return;
    }
    const bool byPosition = מיון_דוח[0]->isChecked();
    QString key, title;
    switch (index) {
    case 0:
    case 1:
    case 2: {
        const char* keys[] = {"דוח_מיפוי_כללי", "דוח_מיפוי_ריקים", "דוח_מיפוי_שמורים"};
        key = QString::fromUtf8(keys[index]);
        // The order flag is joined on without a separator, so a list by name for "אולם" gets the
        // title "אולם1".
        title = name + (byPosition ? QStringLiteral("0") : QStringLiteral("1"));
        break;
    }
    case 3: {
        // Looked up before the label table is filled, so nothing is written for a report that is
        // not registered.
        if (!reports::FindReport(QStringLiteral("דוח_מדבקות"))) return;
        QString error;
        // The flag is turned round here: true means by name. A negative result is a failure, 0 an
        // empty table, and each ends the command before the report window.
        const int rows = FillLabelTable(DbMain(), name, !byPosition, &error);
        if (rows < 0) {
            check(false, error);
            return;
        }
        if (rows == 0) {
            MsgBox(QStringLiteral("אין רשומות!!!"), kMsgStyleDefault, applicationTitle(), this);
            return;
        }
        key = QStringLiteral("דוח_מדבקות");
        title = QStringLiteral("מדבקות לדיוור ולכיסאות של חברים");
        break;
    }
    default: {
        const QString markers[4] = {QString(), QStringLiteral("סימון"), QStringLiteral("1"),
                                    QStringLiteral("2")};
        // Keeps markers[index - 4] in range: 4 takes the empty marker, 7 takes "2".
        if (index < 4 || index > 7) return;
        key = QStringLiteral("דוח_מפה");
        title = MapTitleText(name, markers[index - 4]);
        break;
    }
    }
    reports::report rep(this);
    // Key and title must be in place before the report is run, and the page count is read only
    // after it.
    rep.שם_דוח->setText(key);
    rep.תיאור_דוח->setText(title);
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(rep.מספר_הדפים->text());
    // An empty list shows 0 pages and cannot be printed.
    if (rep.מספר_הדפים->text() == QLatin1String("0")) {
        rep.הדפס->setEnabled(false);
        rep.הדפס_דף->setEnabled(false);
        rep.מ_->setEnabled(false);
        rep.עד_->setEnabled(false);
    }
    rep.exec();
}

// Keeps the two buttons exclusive by hand; without a hall both are cleared. The next print takes
// its order from button 0.
void FrmMappingGraphics::מיון_דוח_Click(int index) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) {
        מיון_דוח[0]->setChecked(false);
        מיון_דוח[1]->setChecked(false);
        return;
    }
    QString error;
    check(SetSortOrder(DbMain(), shownHall(), index == 1, &error), error);
    מיון_דוח[0]->setChecked(index != 1);
    מיון_דוח[1]->setChecked(index == 1);
}

} // namespace tovel::seating
