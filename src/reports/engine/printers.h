// The program's printer and the list of installed printers.
//
// The program prints on one QPrinter for the whole run, which follows the
// system's default printer. Where no printer is installed, Qt's PDF printer
// counts as the installed printer, so that the preview, printing (to a PDF
// file) and every report work on a machine without one.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

namespace tovel::reports {

// The installed printers as the program sees them.
struct PrinterList {
    QStringList names;       // in the system's order
    QString defaultName;     // the system's default printer ("" for none)
    bool pdfFallback = true; // with no printer, the PDF printer counts as installed
};

// The device name of the PDF printer that stands in for a missing printer.
inline const QString kPdfPrinterName = QStringLiteral("PDF");

// A page's size as the windows show it, in millimetres: its width, " x "
// and its height ("210 x 297" for a portrait A4 page), each the whole part
// of its twips / 56.7, plus 1.
QString PageSizeText(double widthTwips, double heightTwips);

// The printers: QPrinterInfo's list unless a test installed its own.
PrinterList installedPrinters();
// Tests replace the list (an empty function restores QPrinterInfo's).
void setPrinterListProvider(std::function<PrinterList()> provider);

// The program's printer. Created at the first use on the default printer, or
// as the PDF printer (A4, with the margins of a common office printer) when
// no printer is installed; the settings put on it stay until the program
// ends.
QPrinter& ProgramPrinter();
// The margin of every edge of a PDF page, in millimetres: what is on the PDF
// survives when it is printed on paper.
constexpr double kPdfMarginMm = 5;
// On the PDF printer: the whole paper (a label sheet measured from the
// paper's edge), its margins put aside; or back to the margins put aside. A
// real printer keeps its own.
void setPdfWholePaper(QPrinter& printer, bool wholePaper);
// Drops the program's printer so that the next use makes it afresh (tests).
void resetProgramPrinter();
// Puts a new printer object in place of the program's printer, with the
// same device, paper, orientation, margins and output file. Each print job
// starts on one: a printer whose job failed (a PDF file on a full disk)
// keeps a broken state that would fail every later job. References to the
// old printer are no longer valid.
QPrinter& RenewProgramPrinter();
// True when the program's printer writes a PDF file.
bool isPdfPrinter(const QPrinter& printer);
// The device name of the program's printer ("PDF" for the PDF printer).
QString printerDeviceName(const QPrinter& printer);

// 0 when a printer can be used; otherwise shows "התקן מדפסת" (message and
// title, OK, right to left) and returns -1.
int TstPrinter();

// The position of the program's printer in the list of printers; the last
// position when no entry has its device name; -1 for an empty list.
int PrinterIndex();

// Paper codes are the classic paper numbers (9 = A4).
int paperCode(const QPrinter& printer);
void setPaperCode(QPrinter& printer, int code);
// Orientation codes: 1 portrait, 2 landscape.
int orientationCode(const QPrinter& printer);
void setOrientationCode(QPrinter& printer, int code);

} // namespace tovel::reports
