// The report window: every report of the program is shown, paged, zoomed,
// printed, copied and exported here.
//
// Launch protocol of a window that shows a report:
//   report rep(this);
//   rep.שם_דוח->setText("דוח_עליות");   rep.תיאור_דוח->setText(title);
//   rep.הפעל_דוח(rep.הצג(), 1);
//   rep.מ_->setText("1");  rep.עד_->setText(rep.מספר_הדפים->text());
//   rep.exec();            // or rep.הדפס_Click() to print without showing
//
// The report procedures are found by key in the dispatch table
// (reportregistry.h); they draw on the target they are given and read the
// zoom factor, the printer's page and the print properties from here.
#pragma once
#include "reports/engine/paintertarget.h"
#include "reports/engine/printsettings.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace tovel::reports {

class PreviewBox;
class Proprtis;

class report : public QDialog {
public:
    explicit report(QWidget* parent = nullptr);
    ~report() override;

    // Hidden boxes of the launch protocol.
    QLineEdit* שם_דוח = nullptr;
    QLineEdit* תיאור_דוח = nullptr;
    QLineEdit* מספר_הדפים = nullptr;
    // Toolbar.
    QLineEdit* cmdStatus = nullptr;
    QLineEdit* מ_ = nullptr;
    QLineEdit* עד_ = nullptr;
    QLineEdit* עותקים = nullptr;
    QToolButton* cmdfirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdnext = nullptr;
    QToolButton* cmdlast = nullptr;
    QToolButton* הגדל_הקטן[2] = {nullptr, nullptr};
    QPushButton* הדפס = nullptr;
    QPushButton* הדפס_דף = nullptr;
    QPushButton* סגור = nullptr;
    QPushButton* מאפיינים = nullptr;
    QComboBox* zoom = nullptr;
    QLabel* סטטוס = nullptr;
    // Hidden helpers.
    QLabel* המתן = nullptr;
    QLabel* תמונה = nullptr;
    QRadioButton* מודגש = nullptr;
    // The pop-up menu and its graphic printing item.
    QMenu* mnu = nullptr;
    QAction* printG = nullptr;

    // The preview page (the target that the page buttons redraw).
    DrawTarget& הצג();
    ImageTarget& previewTarget() { return preview_; }
    PreviewBox* previewBox() const { return previewBox_; }
    // The program's printer as a drawing target (also the measure of the page).
    PrinterTarget& Printer();

    // Runs the report named by שם_דוח for one page on the target.
    void הפעל_דוח(DrawTarget& target, int page);
    // Prepares the printer, the preview and the target for a report.
    void setobjprn(DrawTarget& target, int orientation);
    // True when the target is the printer.
    static bool objprn(const DrawTarget& target) { return target.isPrinter(); }
    // True when what is drawn on the target goes to paper: the printer, or
    // the preview while graphic printing paints its picture onto the paper.
    // A report that marks what was printed (receipts) asks this.
    bool DrawnForPaper(const DrawTarget& target) const {
        return objprn(target) || (previewToPaper_ && &target == &preview_);
    }
    // Work that waits for the end of the print job being drawn (receipts
    // marked as printed): `done` is called once when the job ends, with true
    // when what was drawn for it was handed over (the printer reports no
    // error, a PDF file is written to its end; a job its user stopped hands
    // over the whole pages drawn until then), false when nothing went out.
    void WhenPrintEnds(std::function<void(bool handedOver)> done);
    // Ends the print job's waiting work. The print commands call it after
    // the document has ended; a drawing on a target of a test's own plays
    // the printer's part through it.
    void EndPrintJob(bool handedOver);

    // The zoom factor of the run (the zoom percentage / 100; 1 when printing).
    double ZoomFactor() const { return zoomFactor_; }
    // The print properties of the report being run.
    PrintSettings PrintProps() const;

    // The procedure contract's page state: the page into cmdStatus, the count
    // into מספר_הדפים, and the page buttons enabled by page and count.
    void SetPageButtons(int page, int pageCount);

    // Redraws the page in cmdStatus on the preview.
    void Redraw();

    // Print commands. The print command returns true when every page went
    // out whole (to the printer, or into a PDF file that was written); false
    // when nothing was printed (a refused copies or page box, the file
    // dialog cancelled), the job failed, or the user stopped it in its
    // progress window (the pages printed until then went out whole), which
    // it has said in a message.
    bool הדפס_Click();
    // What a print run did.
    struct RunResult {
        bool handedOver = false; // what the print command returns
        int printed = 0;         // the parts that had pages, each printed whole
        int reached = 0;         // the parts gone through, printed or passed over
        bool cancelled = false;  // the user stopped the run before its last part
    };
    // A print run: several reports in one print job, one document (one PDF
    // file, asked for once) for the whole run. For each part from 0 to
    // parts - 1, `prepare` sets up the report (key, description, its data)
    // and returns false to pass the part over; the part's pages are then
    // printed, each drawn once (page 1 tells the part's page count). A
    // progress window (`what` is its line) counts the parts; its Cancel
    // stops the run after the part under way, and the document holds the
    // parts printed whole.
    RunResult PrintRun(const std::function<bool(int part)>& prepare, int parts,
                       const QString& what);
    // Why the copies and page boxes print nothing ("" when they are fine).
    QString CheckPrintBoxes() const;
    void הדפס_דף_Click();
    void mnuהדפס(int index);
    void printG_Click();
    // Zoom and paging commands.
    void הגדל_הקטן_Click(int index);
    void mnuגודל(int index);
    void zoomChosen();
    void zoomEntered();
    void cmdfirst_Click();
    void cmdPrevious_Click();
    void cmdnext_Click();
    void cmdlast_Click();
    void mnuדף(int index);
    void cmdStatusEntered();
    void rangeEntered(QLineEdit* box);
    // Copy (0) and paste (1).
    void העתק_הדבק(int index);
    // Page export: the page shown (0) or the range (1).
    void SendAll(int index);
    // The properties command.
    void מאפיינים_Click();

    // The files the last export wrote, in page order, in a folder of that
    // export's own in the station's temporary folder.
    QStringList exportedFiles() const { return exported_; }

    // The redraw flag of the label layout window ("0" / "1").
    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // Loads the picture of a member from the picture file into the hidden
    // picture holder תמונה and returns it (a null image when the member has
    // none). The member number goes in as a bound value.
    QImage LoadMemberPicture(qint64 memberId);

    // The folder of page pictures: programFolder()/pic/.
    static QString picFolder();

protected:
    // Keeps the page centred across its area while it stands at its home
    // place, and scrolls it for the mouse wheel over the area.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    // הפעל_דוח's page once: the error of a read the file held past the
    // wait, empty when none said so.
    QString drawPage(DrawTarget& target, int page);
    // One print job: asks for the PDF file (unless the caller named it),
    // lets drawPages draw on the printer while goOn() holds, and hands the
    // document over, or says why it could not. True when it went out whole;
    // *drewPages tells whether any page was drawn.
    bool printJob(
        const std::function<void(PrinterTarget&, const std::function<bool()>& goOn)>& drawPages,
        bool* drewPages);
    // Draws one page of the report on the printer, as a sheet of its own,
    // and returns the report's page count. A page the report leaves blank is
    // a sheet too, unless `partStart` and the report has no page at all.
    int printPage(PrinterTarget& printer, int page, bool partStart = false);
    // Writes the preview page to the bitmap file; false when the file could
    // not be written whole.
    bool CopyPageToBitmap(const QString& bmp);
    // A report that prints this station's choice of members (ReportEntry::
    // readsChosenMembers): the choice it was first shown over, noted at its
    // first page here, with the chosen members already gone then.
    void noteChoiceShown(bool readsChoice, const QString& key);
    // Before the pages `from` ... `to` are printed (or sent, `sending`):
    // true to go on. A chosen member gone since the preview was shown is
    // said, and the preview shows the choice as it holds them now; the
    // print then goes on over the whole report when the whole was asked for
    // and someone chosen is left, else nothing is printed (the pages asked
    // for hold other members now, or none is left) and it says so.
    bool choiceStillPrintable(int from, int to, bool sending);
    // The page's home place: at the top, centred across the area when it is
    // narrower, else at the area's left edge.
    void movePreviewHome();
    int previewHomeX() const;

    ImageTarget preview_;
    std::unique_ptr<PrinterTarget> printer_;
    PreviewBox* previewBox_ = nullptr;
    QWidget* pageArea_ = nullptr;
    double zoomFactor_ = 1;
    bool previewToPaper_ = false;
    // While a print job draws: the printer, the print settings and the
    // graphic printing choice are those its first page looked up.
    bool printing_ = false;
    bool jobReady_ = false;
    int homeX_ = 0; // where the page stood when last put home
    QString tag_;
    QStringList exported_;
    std::vector<std::function<void(bool)>> printEnds_;
    QString choiceKey_;                          // the report the choice was noted for
    QList<QPair<long long, qint64>> choiceGone_; // chosen members gone, said
    bool choiceHeld_ = false;                    // the choice held anyone when shown
};

// The report window that runs or last ran a report (null when none).
report* FrmRprt();
void setFrmRprt(report* window);

// Writes the JPEG file of a bitmap file and deletes the bitmap. Quality 0
// becomes 75. True when the JPEG file was written; a failure shows its
// message and writes nothing.
bool BmpToJpg(const QString& bmpFile, const QString& jpgFile, int& quality);

// The window that the properties command opens for the label sheet report
// (its owner installs it); it may set the report window's Tag to "1".
void setLabelLayoutOpener(std::function<void(report&)> opener);

} // namespace tovel::reports
