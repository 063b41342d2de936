// The help window: a fixed window whose face is a picture of a notice for a
// computer that lacks Hebrew support, with a help text for first use and a
// print command that prints that text through the report window.
#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel {

class frmhlp : public QDialog {
public:
    explicit frmhlp(QWidget* parent = nullptr);

    QLabel* Picture1 = nullptr;  // the notice picture
    QTextEdit* הצג = nullptr;    // the help text box (hidden)
    QPushButton* הדפס = nullptr; // the print command (hidden)

    // The help text: 29 lines joined by CR LF, some followed by an empty line.
    static QString txt();

    // The print command: the help text as a one-page report, shown modally.
    void הדפס_Click();
    // Its launch steps, without showing the report window.
    static void PrepareHelpReport(reports::report& rep);

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The help printout: draws the one page of the text in תיאור_דוח; returns 1.
int דוח_עזרה(reports::report& rep, reports::DrawTarget& target, int page);
// Adds the help printout to the report window's dispatch table under the key
// "דוח_עזרה" (portrait). Calling it again does nothing.
void RegisterHelpReport();

// The product's web address (the help window's caption).
QString ProductWebAddress();

} // namespace tovel
