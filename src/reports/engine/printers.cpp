/*
 * Keeps the one printer object that the program prints on, and answers questions about it and
 * about the list of installed printers. A function-local static holds the printer; ProgramPrinter
 * fills it from the list when it is empty, and the codes for paper and orientation are read from
 * and put on that object. Two more statics serve the PDF printer: its device name and the margins
 * that a whole-paper page put aside. Resetting or renewing the printer destroys the old object, so
 * a reference to it must be fetched again afterwards.
 */
#include "reports/engine/printers.h"

#include "platform/msgbox.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>
#include <optional>

namespace tovel::reports {

// The added 1 makes up for the fraction cut off: a portrait A4 page is about 11906 twips wide,
// 11906 / 56.7 is 209.98, which cuts to 209 and shows as 210.
QString PageSizeText(double widthTwips, double heightTwips) {
    return QStringLiteral("%1 x %2")
        .arg(int(widthTwips / 56.7) + 1)
        .arg(int(heightTwips / 56.7) + 1);
}

namespace {

std::function<PrinterList()>& provider() {
    static std::function<PrinterList()> p;
    return p;
}

std::unique_ptr<QPrinter>& printerSlot() {
    static std::unique_ptr<QPrinter> p;
    return p;
}

PrinterList systemPrinters() {
    PrinterList list;
    list.names = QPrinterInfo::availablePrinterNames();
    list.defaultName = QPrinterInfo::defaultPrinterName();
    return list;
}

} // namespace

PrinterList installedPrinters() {
    return provider() ? provider()() : systemPrinters();
}

// The present printer was chosen from the old list, so it is dropped and the next use chooses
// again.
void setPrinterListProvider(std::function<PrinterList()> p) {
    provider() = std::move(p);
    resetProgramPrinter();
}

namespace {
// The margins a whole-paper page put aside, until the next other page.
std::optional<QMarginsF>& keptMargins() {
    static std::optional<QMarginsF> m;
    return m;
}
QString& pdfDeviceName() {
    static QString name;
    return name;
}
} // namespace

QPrinter& ProgramPrinter() {
    auto& slot = printerSlot();
    if (!slot) {
        const PrinterList list = installedPrinters();
        QString name = list.defaultName;
        // With printers listed but no default, the first one is taken. An empty list and no
        // default leave the name empty, which leads to the PDF branch.
        if (name.isEmpty() && !list.names.isEmpty()) name = list.names.first();
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (!name.isEmpty() && !info.isNull()) {
            slot = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        } else {
            slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
            slot->setOutputFormat(QPrinter::PdfFormat);
            slot->setPageSize(QPageSize(QPageSize::A4));
            slot->setPageOrientation(QPageLayout::Portrait);
            const double m = kPdfMarginMm;
            slot->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
            // Margins still put aside come from an earlier printer. If they stayed, the next
            // return from whole paper would put them on this one.
            keptMargins().reset();
            // A listed name that no print queue carries (a test's list)
            // stays the device name, so that its list position is found.
            pdfDeviceName() = name.isEmpty() ? kPdfPrinterName : name;
        }
    }
    return *slot;
}

void setPdfWholePaper(QPrinter& printer, bool wholePaper) {
    if (!isPdfPrinter(printer)) return;
    std::optional<QMarginsF>& kept = keptMargins();
    if (wholePaper) {
        // Only the first of several whole-paper calls in a row saves the margins. A second save
        // would keep the zeros just set, and the 5 mm could not come back.
        if (!kept) kept = printer.pageLayout().margins(QPageLayout::Millimeter);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    } else if (kept) {
        printer.setPageMargins(*kept, QPageLayout::Millimeter);
        kept.reset();
    }
}

void resetProgramPrinter() {
    printerSlot().reset();
}

QPrinter& RenewProgramPrinter() {
    auto& slot = printerSlot();
    if (!slot) return ProgramPrinter();
    // The old printer must live until its last setting is copied: the move into the slot at the
    // end destroys it, and this reference with it. The margins put aside are left alone, so a
    // whole-paper page can still go back to them after a renewal.
    const QPrinter& old = *slot;
    std::unique_ptr<QPrinter> fresh;
    if (isPdfPrinter(old)) {
        fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
        fresh->setOutputFormat(QPrinter::PdfFormat);
    } else {
        fresh = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(old.printerName()),
                                           QPrinter::HighResolution);
    }
    fresh->setResolution(old.resolution());
    fresh->setPageLayout(old.pageLayout());
    fresh->setFullPage(old.fullPage());
    fresh->setColorMode(old.colorMode());
    fresh->setDuplex(old.duplex());
    fresh->setCopyCount(old.copyCount());
    fresh->setCollateCopies(old.collateCopies());
    fresh->setPageOrder(old.pageOrder());
    fresh->setDocName(old.docName());
    fresh->setCreator(old.creator());
    fresh->setOutputFileName(old.outputFileName());
    slot = std::move(fresh);
    return *slot;
}

bool isPdfPrinter(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat;
}

QString printerDeviceName(const QPrinter& printer) {
    if (!isPdfPrinter(printer)) return printer.printerName();
    // The program's printer is recognised by its address, since the kept name belongs to that
    // object alone.
    if (printerSlot().get() == &printer) return pdfDeviceName();
    return kPdfPrinterName;
}

int TstPrinter() {
    const PrinterList list = installedPrinters();
    if (!list.names.isEmpty() || list.pdfFallback) return 0;
    MsgBox(QStringLiteral("התקן מדפסת"), kMsgStyleDefault, QStringLiteral("התקן מדפסת"));
    return -1;
}

int PrinterIndex() {
    PrinterList list = installedPrinters();
    if (list.names.isEmpty() && list.pdfFallback) list.names << kPdfPrinterName;
    if (list.names.isEmpty()) return -1;
    const QString current = printerDeviceName(ProgramPrinter());
    for (int i = 0; i < list.names.size(); ++i)
        if (list.names[i] == current) return i;
    return int(list.names.size()) - 1;
}

int paperCode(const QPrinter& printer) {
    return printer.pageLayout().pageSize().windowsId();
}

void setPaperCode(QPrinter& printer, int code) {
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom) return; // an unknown code keeps the printer's paper
    printer.setPageSize(QPageSize(id));
}

int orientationCode(const QPrinter& printer) {
    return printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void setOrientationCode(QPrinter& printer, int code) {
    // Any other code is ignored and the printer keeps its orientation.
    if (code != 1 && code != 2) return;
    printer.setPageOrientation(code == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace tovel::reports
