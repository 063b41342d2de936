// The receipt report: the receipts queued for print (הדפס), two to a portrait
// page, in the design the settings choose (TypKbla 0 the classic receipt,
// any other value the bilingual receipt). One report key, "דוח_קבלות", reads
// the setting at every page and calls its design.
//
// Both designs share one print protocol: the queued rows in receipt order,
// two to a page (upper and lower slot), the page count Int((N - 1) / 2) + 1
// (0 and nothing drawn when nothing is queued), and the write-back: a receipt
// drawn for paper (on the printer, or on the preview while graphic printing
// paints it onto the paper) gets מקור set once the print job has been handed
// over whole, so that every later drawing of it says it is a copy (within
// the job, a second copy already does).
#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::finance {

// One queued receipt row of TBkabalot.
struct ReceiptRow {
    long long id = 0;        // receipt number
    long long line = 0;      // שורה
    QVariant date;           // תאריך
    long long member = 0;    // IDחבר, the payer
    long long forMember = 0; // IDעל_שם, 0 when none
    QString addressee;       // לכבוד
    QString forWhat;         // עבור
    double amount = 0;       // סכום
    bool cancelled = false;  // בוטל
    bool printed = false;    // מקור: already printed on paper
};

// The receipts of this station's print queue: by receipt number, then by
// line (byLine), or by receipt number alone.
QVector<ReceiptRow> QueuedReceiptRows(bool byLine = true, QString* error = nullptr);

// Two receipts a page: Int((n - 1) / 2) + 1 pages, 0 for no receipt.
int ReceiptPageCount(int receipts);

// Marks receipts (every line of each number) as printed on paper, all in
// one transaction: all of them or, on failure, none.
bool MarkReceiptsPrinted(const QList<long long>& receipts, QString* error = nullptr);

// The logo's side in twips from its stored millimetres: clamped to 10 ... 45
// (an empty or unreadable value is 10), 56.7 twips a millimetre, whatever
// the zoom.
double LogoTwips(const QVariant& millimetres);

// The bilingual receipt's background colour from the stored L_BkColor: an
// empty field fills white (a black fill would hide the black texts); a
// stored value, 0 (black) included, is kept.
long ReceiptBackColour(const QVariant& stored);

// The first-issue or copy word of part (0 the upper, 1 the lower) of a
// bilingual receipt: first issue when the run prints originals, or when the
// part is within the parts that L_orginal makes originals (0: the upper
// part, 1: both) and the receipt has not been printed on paper yet.
QString FirstIssueWord(bool runOriginal, int part, int lOriginal, bool printed, bool english);

// The built-in pictures: the institution's emblem (drawn when there is no
// logo) and the stamp painted over a cancelled receipt.
QImage ReceiptEmblem();
QImage CancelledStamp();

// The institution's logo from the settings (a null image when none).
QImage InstitutionLogo();

// A rectangle whose sides are one character repeated, in the given colour
// and size in points (not zoomed). An empty (or Null) character draws
// nothing.
void rectCH(reports::DrawTarget& t, double x, double y, double w, double h, const QVariant& ch,
            double size, long colour);

// The finance hub's "print originals" choice (its check box Original on the
// receipts page) for one run of the report window: when set, every part of
// every bilingual receipt of the run prints as first issue. Unset, the
// stored state of each receipt decides.
void setRunOriginal(reports::report& rep, bool original);
bool RunOriginal(const reports::report& rep);

// The report procedures: the classic and the bilingual design, and the one
// entry of the report key that chooses between them by TypKbla.
int דוח_קבלות(reports::report& rep, reports::DrawTarget& t, int page);
int דוח_קבלות_L(reports::report& rep, reports::DrawTarget& t, int page);
int ReceiptReport(reports::report& rep, reports::DrawTarget& t, int page);

} // namespace tovel::finance
