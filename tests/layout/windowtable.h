// Every window of the program as the layout tests open it: one row a window,
// opened as the program opens it, on a fresh program folder with a few
// members (tests/layout/layout_test.cpp checks each at the program's fonts on
// the offscreen screen; tests/layout/nowm/ checks each on an X server without
// a window manager).
#pragma once

#include "app/frmtovel.h"
#include "finance/financehub.h"

#include <QMdiArea>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include "support/tempfolder.h"

namespace layouttest {

// What the finance entry windows need of the hub, for windows opened on
// their own: member 1 is the current donor.
class OneDonorHub : public tovel::finance::FinanceHub {
public:
    long long Memb() const override { return 1; }
    long long Action() const override { return 0; }
    int ReshetTormimRow() const override { return 0; }
    void setReshetTormimRow(int) override {}
    void סנן_תורמים() override {}
    void סנן_תרומות() override {}
    void עדכן_מיון_הוצאות() override {}
    void מחק_הוצאה(long long, QWidget*) override {}
    QWidget* window() const override { return nullptr; }
};

struct Env {
    tovel::FrmTovel* main = nullptr;
    tovel::FrmMain* menu() const;
    QMdiArea* area() const;
    // Presses a main-menu button as the menu's own code does.
    void press(const QString& button) const;
    OneDonorHub hub;
};

struct WindowRow {
    const char* file;                           // known_faults/<file>.txt
    const char* name;                           // the object name of the window checked
    std::function<void(Env&)> open;             // opens it; may run its modal loop
    std::function<void(QWidget*)> prepare = {}; // puts it in the state checked
    std::function<QWidget*(Env&)> find = {};    // finds it when not by name
};

// ONE ROW PER WINDOW OF THE PROGRAM.
const std::vector<WindowRow>& WindowRows();

struct Case {
    int row;
    int lang; // 0 Hebrew, 1 English
};
void PrintTo(const Case& c, std::ostream* os);
std::string CaseName(const ::testing::TestParamInfo<Case>& info);
// Each window in Hebrew and in English.
std::vector<Case> AllCases();
// Every window in Hebrew only.
std::vector<Case> HebrewCases();
// "he" or "en".
QString LangName(const Case& c);

// A member whose every field holds the longest value it takes
// (tests/support/longvalues.h), with his spouse, his parents' death dates and
// his three further memorials filled: the member record windows' longest
// record. Each date is one whose Hebrew day and month read longest
// ("כא - אדר א" and its like, in a leap year's two Adars), the wedding's a
// Hebrew date of a long year as well. His tariff is one of the longest name.
void InsertLongestRecord(long long id);

// The member record windows on that record: the modal one the member list's
// "עדכון פרטים" opens with the setting "טופס קליטה חדש", and the one of the
// main window's area the member browser opens without it (files
// "frmalfond" and "frmdetails", as in WindowRows).
const std::vector<WindowRow>& LongestRecordRows();

// The layout check's faults of a window that shows the longest values
// (testsupport::LayoutFaults), but for a box of words whose text is longer
// than the box: such a box holds what is typed into it and scrolls it, as
// every box does. A box of a figure (an amount, a date, a number) still
// shows it whole.
QStringList FiguresLayoutFaults(QWidget* window, const QString& label);

// The program started on a fresh folder with a family of four and a widow,
// its main window shown; the messages it raised are kept.
class ProgramFixture : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The shown window the row checks, once it is there.
    QWidget* findWindow(const WindowRow& row);
    static void closeWindow(QWidget* w);

    // Opens the row's window in the case's language and calls `check` with
    // it once it shows (inside its modal loop when it has one), after the
    // row has put it in the state checked; then closes it. False when it
    // did not open. `lang`, when 0 or more, replaces the case's language.
    bool openAndCheck(const WindowRow& row, const std::function<void(QWidget*)>& check,
                      int lang = -1);

    TempFolder folder_;
    std::unique_ptr<tovel::FrmTovel> main_;
    Env env_;
    QStringList messages;
};

} // namespace layouttest
