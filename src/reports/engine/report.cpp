#include "reports/engine/report.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "common/nophoto.h"
#include "db/folderaccess.h"
#include "db/membermarks.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "platform/apptitle.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/runprogress.h"
#include "platform/stationfolder.h"
#include "platform/writeproblem.h"
#include "reports/engine/engineutil.h"
#include "reports/engine/formsendto.h"
#include "reports/engine/pipedfile.h"
#include "reports/engine/previewbox.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/reportregistry.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>

namespace tovel::reports {

namespace {

report*& frmRprtSlot() {
    static report* r = nullptr;
    return r;
}

std::function<void(report&)>& labelOpener() {
    static std::function<void(report&)> f;
    return f;
}

// The pointer shows the hourglass while a page is drawn.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

int numberOf(const QLineEdit* box) {
    return int(leadingNumber(box->text()));
}

} // namespace

report* FrmRprt() {
    return frmRprtSlot();
}
void setFrmRprt(report* window) {
    frmRprtSlot() = window;
}
void setLabelLayoutOpener(std::function<void(report&)> opener) {
    labelOpener() = std::move(opener);
}

report::report(QWidget* parent) : QDialog(parent) {
    buildWindow();
}

report::~report() {
    if (printer_) printer_->EndDoc();
    EndPrintJob(false);
    if (FrmRprt() == this) setFrmRprt(nullptr);
}

DrawTarget& report::הצג() {
    return preview_;
}

PrinterTarget& report::Printer() {
    QPrinter* pr = &ProgramPrinter();
    if (!printer_ || printer_->printer() != pr) printer_ = std::make_unique<PrinterTarget>(pr);
    return *printer_;
}

void report::buildWindow() {
    setObjectName(QStringLiteral("report"));
    setWindowTitle(QStringLiteral("דוחות"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto newBox = [this](const QString& name, const QString& text, bool visible) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setVisible(visible);
        return e;
    };
    שם_דוח = newBox(QStringLiteral("שם_דוח"), QStringLiteral("שם_דוח"), false);
    תיאור_דוח = newBox(QStringLiteral("תיאור_דוח"), QString(), false);
    מספר_הדפים = newBox(QStringLiteral("מספר_הדפים"), QStringLiteral("מספר_הדפים"), false);

    // The page area: the preview page lies in it and can be dragged about.
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    pageArea_->setAutoFillBackground(true);
    QPalette pal = pageArea_->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    pageArea_->setPalette(pal);
    previewBox_ = new PreviewBox(&preview_, pageArea_);
    previewBox_->move(0, 0);
    pageArea_->installEventFilter(this);
    previewBox_->installEventFilter(this);

    המתן = new QLabel(pageArea_);
    המתן->setObjectName(QStringLiteral("המתן"));
    QFont waitFont = windowFont();
    waitFont.setPointSize(24);
    המתן->setFont(waitFont);
    המתן->setAutoFillBackground(true);
    המתן->setAlignment(Qt::AlignCenter);
    המתן->hide();
    תמונה = new QLabel(this);
    תמונה->setObjectName(QStringLiteral("תמונה"));
    תמונה->hide();
    מודגש = new QRadioButton(this);
    מודגש->setObjectName(QStringLiteral("מודגש"));
    // A flag, not one of a group: it can be cleared again.
    מודגש->setAutoExclusive(false);
    מודגש->setChecked(false);
    מודגש->hide();

    // The toolbar along the bottom, right to left.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("סרגל"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    // Close-set, so that on a small screen every control of the bar still
    // has the room its text needs.
    h->setSpacing(3);
    auto label = [bar](const QString& text) { return new QLabel(text, bar); };
    auto button = [bar](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, bar);
        b->setObjectName(name);
        b->setAutoDefault(false);
        // The style's wide least width gives way to the caption's own, so
        // that on a small screen the bar keeps every caption whole.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.rect = QRect(0, 0, 200, 24);
        const int chrome =
            200 - b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        b->setMinimumWidth(int(std::ceil(QFontMetricsF(b->font()).horizontalAdvance(text))) +
                           chrome + 2);
        return b;
    };
    auto tool = [bar](const QString& name, const QString& text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        return b;
    };
    auto edit = [bar](const QString& name, const QString& text, int width) {
        auto* e = new QLineEdit(text, bar);
        e->setObjectName(name);
        e->setFixedWidth(width);
        return e;
    };
    סטטוס = new QLabel(bar);
    סטטוס->setObjectName(QStringLiteral("סטטוס"));
    מאפיינים = button(QStringLiteral("מאפיינים"), QStringLiteral("מאפיינים"));
    עותקים = edit(QStringLiteral("עותקים"), QStringLiteral("1"), 36);
    מ_ = edit(QStringLiteral("מ_"), QString(), 40);
    עד_ = edit(QStringLiteral("עד_"), QString(), 40);
    הדפס = button(QStringLiteral("הדפס"), QStringLiteral("הדפס"));
    הדפס_דף = button(QStringLiteral("הדפס_דף"), QStringLiteral("הדפס דף"));
    סגור = button(QStringLiteral("סגור"), QStringLiteral("סגור"));
    zoom = new QComboBox(bar);
    zoom->setObjectName(QStringLiteral("zoom"));
    zoom->setEditable(true);
    zoom->setInsertPolicy(QComboBox::NoInsert);
    zoom->addItems({QStringLiteral("% 200"), QStringLiteral("% 150"), QStringLiteral("% 100"),
                    QStringLiteral("% 75"), QStringLiteral("% 50"), QStringLiteral("% 25")});
    zoom->setEditText(QStringLiteral("100"));
    הגדל_הקטן[0] = tool(QStringLiteral("הגדל_הקטן_0"), QStringLiteral("-"));
    הגדל_הקטן[1] = tool(QStringLiteral("הגדל_הקטן_1"), QStringLiteral("+"));
    cmdfirst = tool(QStringLiteral("cmdfirst"), QStringLiteral("▶|"));
    cmdPrevious = tool(QStringLiteral("cmdPrevious"), QStringLiteral("▶"));
    cmdStatus = edit(QStringLiteral("cmdStatus"), QString(), 44);
    cmdStatus->setAlignment(Qt::AlignCenter);
    cmdnext = tool(QStringLiteral("cmdnext"), QStringLiteral("◀"));
    cmdlast = tool(QStringLiteral("cmdlast"), QStringLiteral("|◀"));
    cmdlast->setEnabled(false);

    h->addWidget(סטטוס);
    h->addWidget(מאפיינים);
    h->addWidget(label(QStringLiteral("עותקים")));
    h->addWidget(עותקים);
    h->addWidget(label(QStringLiteral("מ-")));
    h->addWidget(מ_);
    h->addWidget(label(QStringLiteral("עד")));
    h->addWidget(עד_);
    h->addWidget(הדפס);
    h->addWidget(הדפס_דף);
    h->addWidget(סגור);
    h->addWidget(zoom);
    h->addWidget(הגדל_הקטן[0]);
    h->addWidget(הגדל_הקטן[1]);
    h->addWidget(cmdfirst);
    h->addWidget(cmdPrevious);
    h->addWidget(cmdStatus);
    h->addWidget(cmdnext);
    h->addWidget(cmdlast);
    h->addStretch(1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(pageArea_, 1);
    v->addWidget(bar);

    // The pop-up menu.
    mnu = new QMenu(this);
    mnu->setObjectName(QStringLiteral("mnu"));
    auto item = [this](QMenu* m, const QString& text, std::function<void()> f) {
        QAction* a = m->addAction(text);
        if (f) connect(a, &QAction::triggered, this, std::move(f));
        return a;
    };
    item(mnu, QStringLiteral("מאפיינים"), [this] { מאפיינים_Click(); });
    mnu->addSeparator();
    item(mnu, QStringLiteral("הקטן"), [this] { mnuגודל(0); });
    item(mnu, QStringLiteral("הגדל"), [this] { mnuגודל(1); });
    item(mnu, QStringLiteral("% 100"), [this] { mnuגודל(2); });
    mnu->addSeparator();
    item(mnu, QStringLiteral("דף קדימה"), [this] { mnuדף(0); });
    item(mnu, QStringLiteral("דף לאחור"), [this] { mnuדף(1); });
    item(mnu, QStringLiteral("דף ראשון"), [this] { mnuדף(2); });
    item(mnu, QStringLiteral("דף אחרון"), [this] { mnuדף(3); });
    mnu->addSeparator();
    QMenu* printMenu = mnu->addMenu(QStringLiteral("הדפס"));
    item(printMenu, QStringLiteral("הדפס דף נוכחי"), [this] { mnuהדפס(0); });
    item(printMenu, QStringLiteral("הדפס הכל"), [this] { mnuהדפס(1); });
    printG = item(printMenu, QStringLiteral("הדפסה גרפית"), {});
    printG->setObjectName(QStringLiteral("printG"));
    printG->setCheckable(true);
    connect(printG, &QAction::triggered, this, [this](bool checked) {
        WriteSettingsField(QStringLiteral("printg"), checked ? 1 : 0);
    });
    mnu->addSeparator();
    QMenu* sendMenu = mnu->addMenu(QStringLiteral("שלח ל..."));
    item(sendMenu, QStringLiteral("דף נוכחי"), [this] { SendAll(0); });
    item(sendMenu, QStringLiteral("הכל"), [this] { SendAll(1); });
    mnu->addSeparator();
    item(mnu, QStringLiteral("סגור"), [this] { close(); });
    mnu->addSeparator();
    item(mnu, QStringLiteral("עיצוב"), {});
    mnu->addSeparator();
    item(mnu, QStringLiteral("העתק לזיכרון"), [this] { העתק_הדבק(0); });
    item(mnu, QStringLiteral("הדבק"), [this] { העתק_הדבק(1); });
    previewBox_->onContextMenu = [this](const QPoint& at) { mnu->popup(at); };

    connect(cmdfirst, &QToolButton::clicked, this, [this] { cmdfirst_Click(); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { cmdPrevious_Click(); });
    connect(cmdnext, &QToolButton::clicked, this, [this] { cmdnext_Click(); });
    connect(cmdlast, &QToolButton::clicked, this, [this] { cmdlast_Click(); });
    connect(הגדל_הקטן[0], &QToolButton::clicked, this, [this] { הגדל_הקטן_Click(0); });
    connect(הגדל_הקטן[1], &QToolButton::clicked, this, [this] { הגדל_הקטן_Click(1); });
    connect(הדפס, &QPushButton::clicked, this, [this] { הדפס_Click(); });
    connect(הדפס_דף, &QPushButton::clicked, this, [this] { הדפס_דף_Click(); });
    connect(סגור, &QPushButton::clicked, this, [this] { close(); });
    connect(מאפיינים, &QPushButton::clicked, this, [this] { מאפיינים_Click(); });
    connect(cmdStatus, &QLineEdit::returnPressed, this, [this] { cmdStatusEntered(); });
    connect(מ_, &QLineEdit::returnPressed, this, [this] { rangeEntered(מ_); });
    connect(עד_, &QLineEdit::returnPressed, this, [this] { rangeEntered(עד_); });
    connect(zoom->lineEdit(), &QLineEdit::returnPressed, this, [this] { zoomEntered(); });
    connect(zoom, &QComboBox::activated, this, [this](int index) {
        if (zoom->currentText() == zoom->itemText(index)) zoomChosen();
    });

    // The page must show even where the window manager does not maximise
    // (or there is none): the window starts at the top-left of the screen's
    // free area with nearly all of it, and is then maximised where allowed.
    if (const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect free = sc->availableGeometry();
        setGeometry(QRect(free.topLeft(), QSize(free.width() * 9 / 10, free.height() * 9 / 10)));
    }
    setWindowState(Qt::WindowMaximized);
}

PrintSettings report::PrintProps() const {
    return CurrentProprtis().values();
}

void report::SetPageButtons(int page, int pageCount) {
    cmdStatus->setText(QString::number(page));
    מספר_הדפים->setText(QString::number(pageCount));
    cmdfirst->setEnabled(page > 1);
    cmdPrevious->setEnabled(page > 1);
    cmdnext->setEnabled(page < pageCount);
    cmdlast->setEnabled(page < pageCount);
}

void report::setobjprn(DrawTarget& target, int orientation) {
    QPrinter& pr = ProgramPrinter();
    PrinterTarget& printer = Printer();
    if (printing_ && jobReady_ && &target == &printer) {
        // A later page of a print job: the printer keeps the job's set-up;
        // the preview, which the page is not drawn on, is left as it is.
        setOrientationCode(pr, orientation);
        printer.setRightToLeft(GetLang(-1) == 0);
        printer.setFontName(PrintProps().fontName);
        printer.setFontSize(10);
        zoomFactor_ = zoomPercent(zoom->currentText()) / 100.0;
        target.Print(QString());
        return;
    }
    // Every page is set up in the report's own orientation, also while a
    // document is open (a range being printed): loading the report's print
    // settings before it may have turned the paper to the orientation they
    // hold, and the next sheet takes the orientation the printer has then.
    setOrientationCode(pr, orientation);
    const bool rtl = GetLang(-1) == 0;
    const QString fontName = PrintProps().fontName;
    printer.setRightToLeft(rtl);
    printer.setFontName(fontName);
    printer.setFontSize(10);
    for (int attempt = 0; attempt < 2; ++attempt) {
        zoomFactor_ = zoomPercent(zoom->currentText()) / 100.0;
        preview_.Cls();
        preview_.setRightToLeft(rtl);
        preview_.setFontName(fontName);
        preview_.setFontSize(10 * zoomFactor_);
        const double w = printer.ScaleWidth() * zoomFactor_;
        const double hgt = printer.ScaleHeight() * zoomFactor_;
        bool made = preview_.setScaleSize(w, hgt);
        if (&target != &preview_ && &target != &printer) {
            // Another target (a test's recording target) is set up as the
            // printer or as the preview, whichever it stands for.
            target.Cls();
            target.setRightToLeft(rtl);
            target.setFontName(fontName);
            if (target.isPrinter()) {
                target.setFontSize(10);
                target.setScaleSize(printer.ScaleWidth(), printer.ScaleHeight());
            } else {
                target.setFontSize(10 * zoomFactor_);
                made = target.setScaleSize(w, hgt) && made;
            }
        }
        if (made) target.Print(QString());
        if (made || attempt == 1) break;
        zoom->setEditText(QStringLiteral("50"));
    }
    previewBox_->refresh();
}

void report::הפעל_דוח(DrawTarget& target, int page) {
    // What the page reads (its data, the print settings): a read the file
    // held past the wait kept from a shown page is said, and read and drawn
    // again when the user asks; a printed page is not drawn twice.
    // The windows' language as the boxes know it, without a read per page.
    const int language = msgBoxesLeftToRight() ? 1 : 0;
    if (!printing_) {
        ReadUntilShown(DbMain(), language, this, QStringLiteral("דוחות"),
                       [&] { return drawPage(target, page); });
        return;
    }
    const StationWaitWatch watch;
    if (!drawPage(target, page).isEmpty() || watch.gaveUp())
        MsgBox(StationBusyReadText(language), vb::vbCritical + kMsgStyleDefault,
               QStringLiteral("דוחות"), this);
}

QString report::drawPage(DrawTarget& target, int page) {
    // A print job looks up the printer, the graphic printing choice and the
    // print settings at its first page only: they stay for the whole job.
    const bool laterPage = printing_ && jobReady_;
    if (!laterPage) {
        printG->setChecked(leadingNumber(ReadSettingsField(QStringLiteral("printg")).toString()) !=
                           0);
        if (TstPrinter() != 0) return {};
    }
    setFrmRprt(this);
    if (!laterPage) CurrentProprtis().עדכן_מאפיינים();
    {
        WaitCursor wait;
        const QString countBefore = מספר_הדפים->text();
        const ReportEntry* found = FindReport(שם_דוח->text());
        if (found) {
            const ReportEntry entry = *found;
            const int orientation =
                entry.orientationRule ? entry.orientationRule(*this) : entry.orientation;
            // A page laid out from the paper's edge takes the whole PDF page.
            if (!Printer().isOpen()) setPdfWholePaper(ProgramPrinter(), entry.wholePaper);
            setobjprn(target, orientation);
            if (!entry.forcedTitle.isEmpty()) תיאור_דוח->setText(entry.forcedTitle);
            noteChoiceShown(entry.readsChosenMembers, entry.key);
            try {
                entry.procedure(*this, target, page);
            } catch (const std::exception& e) {
                // A failure told in the program's words; a file held past
                // the wait is said by the caller, with Retry.
                const QString why = QString::fromUtf8(e.what());
                if (IsStationBusy(why)) return why;
                MsgBox(DataFilesOutcomeText(DbMain(), why, msgBoxesLeftToRight() ? 1 : 0),
                       vb::vbCritical + kMsgStyleDefault, QStringLiteral("דוחות"), this);
            }
        }
        // A new page count (another layout, other data) makes the range the
        // whole report again, so that printing never stops at the old last page.
        if (מספר_הדפים->text() != countBefore && isNumberText(מספר_הדפים->text()) &&
            leadingNumber(מספר_הדפים->text()) >= 1) {
            מ_->setText(QStringLiteral("1"));
            עד_->setText(QString::number(int(leadingNumber(מספר_הדפים->text()))));
        }
        const bool several = leadingNumber(מספר_הדפים->text()) > 1;
        הדפס->setEnabled(several);
        מ_->setEnabled(several);
        עד_->setEnabled(several);
        PrinterTarget& pr = Printer();
        סטטוס->setText(PageSizeText(pr.Width(), pr.Height()));
    }
    if (printing_) {
        jobReady_ = true;
        // The preview is not drawn on while the job prints its pages.
        if (&target != &preview_) return {};
    }
    previewBox_->refresh();
    return {};
}

void report::Redraw() {
    הפעל_דוח(הצג(), numberOf(cmdStatus));
}

// ---- printing ----

namespace {

// A count box holds a whole number of 1 or more.
bool isCountText(const QString& text, int* value) {
    bool ok = false;
    const QString t = text.trimmed();
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return false;
    *value = t.toInt(&ok);
    return ok && *value >= 1;
}

bool englishWindows() {
    return GetLang(-1) == 1;
}

} // namespace

QString report::CheckPrintBoxes() const {
    const bool en = englishWindows();
    int copies = 0, from = 0, to = 0;
    if (!isCountText(עותקים->text(), &copies))
        return en ? QStringLiteral("The number of copies must be a whole number, 1 or more. "
                                   "Nothing was printed.")
                  : QStringLiteral("מספר העותקים צריך להיות מספר שלם, 1 או יותר. לא הודפס דבר.");
    if (!isCountText(מ_->text(), &from) || !isCountText(עד_->text(), &to))
        return en ? QStringLiteral("The pages to print must be whole numbers, 1 or more. "
                                   "Nothing was printed.")
                  : QStringLiteral("מספרי הדפים להדפסה צריכים להיות מספרים שלמים, 1 או יותר. "
                                   "לא הודפס דבר.");
    if (from > to)
        return en ? QStringLiteral("The first page to print (%1) comes after the last (%2). "
                                   "Nothing was printed.")
                        .arg(from)
                        .arg(to)
                  : QStringLiteral("דף ההתחלה (%1) בא אחרי דף הסיום (%2). לא הודפס דבר.")
                        .arg(from)
                        .arg(to);
    return QString();
}

namespace {

// The work name a PDF file is written under, beside the file it is to be.
QString PdfWorkFile(const QString& target) {
    return target + QStringLiteral(".part");
}

// Puts the whole work file, forced to disk by its writer, in the place of
// the target (replaced in one step). False, with the system's error number,
// when it could not be renamed: the target is then as it was.
bool PutInPlace(const QString& work, const QString& target, int* error) {
    if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = errno;
        return false;
    }
    SyncFolder(QFileInfo(target).absolutePath());
    return true;
}

} // namespace

void report::noteChoiceShown(bool readsChoice, const QString& key) {
    if (!readsChoice) {
        choiceKey_.clear();
        return;
    }
    if (choiceKey_ == key) return;
    choiceKey_ = key;
    choiceGone_.clear();
    for (const ChosenMember& m : GoneFromMarks(DbMain()))
        choiceGone_ << qMakePair(m.id, m.rowid);
    choiceHeld_ = !choiceGone_.isEmpty() || !MarkedIds(DbMain()).isEmpty();
}

bool report::choiceStillPrintable(int from, int to, bool sending) {
    const ReportEntry* entry = FindReport(שם_דוח->text());
    if (!entry || !entry->readsChosenMembers || choiceKey_ != entry->key) return true;
    QVector<ChosenMember> gone;
    for (const ChosenMember& m : GoneFromMarks(DbMain()))
        if (!choiceGone_.contains(qMakePair(m.id, m.rowid))) gone << m;
    const bool left = !MarkedIds(DbMain()).isEmpty();
    if (gone.isEmpty() && (left || !choiceHeld_)) return true;
    for (const ChosenMember& m : gone)
        choiceGone_ << qMakePair(m.id, m.rowid);
    const int pagesShown = int(leadingNumber(מספר_הדפים->text()));
    const bool whole = from <= 1 && to >= pagesShown;
    // The preview shows the choice as it is now, on the page it stood on
    // while the report still has it.
    const int page = numberOf(cmdStatus);
    Redraw();
    const int pages = int(leadingNumber(מספר_הדפים->text()));
    if (pages >= 1 && page > pages) הפעל_דוח(הצג(), pages);
    const bool en = englishWindows();
    QStringList text;
    if (!gone.isEmpty()) text << GoneFromMarksText(gone, en);
    if (!left)
        text << (sending ? (en ? QStringLiteral("None of the chosen members is left: nothing was "
                                                "sent.")
                               : QStringLiteral("לא נשאר אף אחד מהחברים שנבחרו: לא נשלח דבר."))
                         : (en ? QStringLiteral("None of the chosen members is left: nothing was "
                                                "printed.")
                               : QStringLiteral("לא נשאר אף אחד מהחברים שנבחרו: לא הודפס דבר.")));
    else if (!whole)
        text << (sending ? (en ? QStringLiteral("The pages now hold the other chosen members, as "
                                                "the report shows them: nothing was sent. Send "
                                                "again from the report as it is now.")
                               : QStringLiteral("הדפים מחזיקים עתה את שאר החברים שנבחרו, כפי "
                                                "שהדוח מציג אותם: לא נשלח דבר. שלח שוב מהדוח "
                                                "כפי שהוא עתה."))
                         : (en ? QStringLiteral("The pages now hold the other chosen members, as "
                                                "the report shows them: nothing was printed. "
                                                "Print again from the report as it is now.")
                               : QStringLiteral("הדפים מחזיקים עתה את שאר החברים שנבחרו, כפי "
                                                "שהדוח מציג אותם: לא הודפס דבר. הדפס שוב מהדוח "
                                                "כפי שהוא עתה.")));
    MsgBox(text.join(QLatin1Char('\n')), vb::vbExclamation + kMsgStyleDefault,
           QStringLiteral("דוחות"), this);
    if (!left || !whole) return false;
    // The whole report, as it is now.
    מ_->setText(QStringLiteral("1"));
    עד_->setText(QString::number(std::max(pages, 1)));
    return true;
}

namespace {

// The printing stopped by its user: which pages went out, in the window's
// words. They went out whole; where the report marks what it printed (a
// receipt as an original), what they hold is marked so.
QString StoppedPrintText(int done, int total, int from, int last, int copy, int copies, bool marked,
                         bool english) {
    const QString count = RunProgress::CountText(done, total, english);
    if (done <= 0)
        return english ? QStringLiteral("The printing was stopped. No page was printed.")
                       : QStringLiteral("ההדפסה הופסקה. לא הודפס אף דף.");
    QString which;
    if (copies > 1)
        which =
            english
                ? QStringLiteral("up to page %1 of copy %2 of %3").arg(last).arg(copy).arg(copies)
                : QStringLiteral("עד דף %1 של עותק %2 מתוך %3").arg(last).arg(copy).arg(copies);
    else
        which = english ? QStringLiteral("pages %1 to %2").arg(from).arg(last)
                        : QStringLiteral("דפים %1 עד %2").arg(from).arg(last);
    if (english)
        return QStringLiteral("The printing was stopped. Pages printed: %1 (%2); the pages "
                              "printed are whole%3, the others were not printed.")
            .arg(count, which,
                 marked ? QStringLiteral(" and what they hold is marked as printed") : QString());
    return QStringLiteral("ההדפסה הופסקה. דפים שהודפסו: %1 (%2); הדפים שהודפסו שלמים%3, השאר "
                          "לא הודפסו.")
        .arg(count, which, marked ? QStringLiteral(" ומה שעליהם סומן כמודפס") : QString());
}

} // namespace

bool report::הדפס_Click() {
    int remembered = numberOf(cmdStatus);
    zoom->setEditText(QStringLiteral("100"));
    const QString refused = CheckPrintBoxes();
    bool handedOver = false;
    bool drewPages = false;
    bool cancelled = false;
    int printed = 0, total = 0, copies = 1, from = 1, copyAt = 1, lastPage = 0;
    if (!refused.isEmpty()) {
        MsgBox(refused, vb::vbExclamation + kMsgStyleDefault, QStringLiteral("דוחות"), this);
    } else if (!choiceStillPrintable(numberOf(מ_), numberOf(עד_), false)) {
        // Said; the preview shows the choice as it is now.
        remembered = numberOf(cmdStatus);
    } else {
        remembered = numberOf(cmdStatus);
        copies = numberOf(עותקים);
        from = numberOf(מ_);
        const int to = numberOf(עד_);
        total = copies * (to - from + 1);
        const bool en = englishWindows();
        handedOver = printJob(
            [&](PrinterTarget& printer, const std::function<bool()>& goOn) {
                printed = 0;
                RunProgress progress(en ? QStringLiteral("Printing the report's pages")
                                        : QStringLiteral("הדפסת דפי הדוח"),
                                     total, en, this);
                for (int c = 1; c <= copies && goOn() && !cancelled; ++c)
                    for (int p = from; p <= to && goOn() && !cancelled; ++p) {
                        printPage(printer, p);
                        copyAt = c;
                        lastPage = p;
                        cancelled = !progress.advance(++printed) && printed < total;
                    }
            },
            &drewPages);
    }
    // What waits for the job (receipts marked as printed) is done once the
    // document has been handed over, before the preview is drawn again to
    // show what the job left. A job stopped by its user hands over the pages
    // drawn until then, each whole: what they hold is marked as printed too.
    const bool marks = !printEnds_.empty();
    EndPrintJob(handedOver && drewPages);
    if (handedOver && cancelled)
        MsgBox(StoppedPrintText(printed, total, from, lastPage, copyAt, copies, marks,
                                englishWindows()),
               vb::vbInformation + kMsgStyleDefault, QStringLiteral("דוחות"), this);
    הפעל_דוח(הצג(), remembered);
    Printer().EndDoc();
    setApplicationTitle(kApplicationTitle);
    return handedOver && !cancelled;
}

report::RunResult report::PrintRun(const std::function<bool(int part)>& prepare, int parts,
                                   const QString& what) {
    zoom->setEditText(QStringLiteral("100"));
    RunResult result;
    bool drewPages = false;
    const bool en = englishWindows();
    result.handedOver = printJob(
        [&](PrinterTarget& printer, const std::function<bool()>& goOn) {
            result = RunResult{};
            RunProgress progress(what, parts, en, parentWidget());
            for (int part = 0; part < parts && goOn(); ++part) {
                if (prepare(part)) {
                    // Page 1 tells the part's page count, as the launch
                    // protocol learns it; no page is drawn twice.
                    מספר_הדפים->setText(QString());
                    const int pages = printPage(printer, 1, true);
                    if (pages >= 1) {
                        for (int p = 2; p <= pages && goOn(); ++p)
                            printPage(printer, p);
                        ++result.printed;
                    }
                }
                result.reached = part + 1;
                if (!progress.advance(result.reached) && result.reached < parts) {
                    result.cancelled = true;
                    break;
                }
            }
        },
        &drewPages);
    // A run stopped by its user hands over the parts printed until then.
    EndPrintJob(result.handedOver && drewPages);
    Printer().EndDoc();
    setApplicationTitle(kApplicationTitle);
    return result;
}

int report::printPage(PrinterTarget& printer, int page, bool partStart) {
    setApplicationTitle(kApplicationTitle + QString::number(page));
    int pages = 0;
    if (!printG->isChecked()) {
        הפעל_דוח(printer, page);
        pages = int(leadingNumber(מספר_הדפים->text()));
    } else {
        previewToPaper_ = true;
        הפעל_דוח(הצג(), page);
        previewToPaper_ = false;
        pages = int(leadingNumber(מספר_הדפים->text()));
        if (!partStart || pages >= 1)
            printer.PaintPicture(preview_.image(), 0, 0, preview_.ScaleWidth(),
                                 preview_.ScaleHeight());
    }
    // One document for the whole job: each page on a sheet of its own (a
    // page left blank too), and a PDF file that holds every page.
    if (!partStart || pages >= 1) printer.OpenPage();
    printer.EndPage();
    return pages;
}

bool report::printJob(
    const std::function<void(PrinterTarget&, const std::function<bool()>& goOn)>& drawPages,
    bool* drewPages) {
    const bool en = englishWindows();
    // The PDF printer writes a file: ask where, unless the caller named it.
    const QString named = ProgramPrinter().outputFileName();
    const bool askForFile = isPdfPrinter(ProgramPrinter()) && named.isEmpty();
    QString file = QDir(programFolder()).filePath(שם_דוח->text() + QStringLiteral(".pdf"));
    bool handedOver = false;
    *drewPages = false;
    for (;;) {
        if (askForFile) {
            // A name typed without ".pdf" gets it.
            file = SaveFileName(this, QStringLiteral("שמירת הדוח כקובץ PDF"),
                                QStringLiteral("PDF (*.pdf)"), file, QStringLiteral("pdf"));
            if (file.isEmpty()) break;
        }
        const QString target = askForFile ? file : named;
        // Each job on a printer of its own: one that failed a job keeps
        // failing.
        Printer().EndDoc();
        QPrinter& pr = RenewProgramPrinter();
        const bool toFile = isPdfPrinter(pr);
        // A PDF file is written beside its place and put there once whole,
        // so that a failed job leaves a file of that name as it was. The
        // printer writes it through a pipe of ours, so that a write that
        // fails keeps its reason.
        const QString work = PdfWorkFile(target);
        // A run killed meanwhile leaves the work file to the next start.
        const StationWorkFileNote noted(toFile ? work : QString());
        const bool replacing = toFile && QFileInfo::exists(target);
        PipedFile piped;
        int writeError = 0;
        bool opened = false;
        bool ended = false;
        if (!toFile || piped.open(work, &writeError)) {
            if (toFile) pr.setOutputFileName(piped.writerPath());
            PrinterTarget& printer = Printer();
            printing_ = true;
            jobReady_ = false;
            drawPages(printer, [&] { return !printer.failed() && !piped.failed(); });
            printing_ = false;
            jobReady_ = false;
            opened = printer.pagesOpened() > 0 || printer.failed();
            ended = printer.EndDoc();
            if (toFile) {
                pr.setOutputFileName(askForFile ? QString() : target);
                writeError = piped.finish();
            }
            if (!opened) {
                // The report drew nothing: nothing to hand over.
                if (toFile) QFile::remove(work);
                handedOver = true;
                break;
            }
            *drewPages = true;
            if (!toFile) {
                handedOver = ended;
                if (!ended)
                    MsgBox(en ? QStringLiteral("The printer %1 did not take the print job.")
                                    .arg(printerDeviceName(pr))
                              : QStringLiteral("המדפסת %1 לא קיבלה את עבודת ההדפסה.")
                                    .arg(printerDeviceName(pr)),
                           vb::vbCritical + kMsgStyleDefault, QStringLiteral("דוחות"), this);
                break;
            }
        }
        int renameError = 0;
        if (ended && !writeError && IsWholePdfFile(work) &&
            PutInPlace(work, target, &renameError)) {
            handedOver = true;
            break;
        }
        // A work file cut short (a full disk) is no document: it goes. The
        // file of that name, if there is one, is not touched.
        QFile::remove(work);
        // The reason is the failed write's own (or the failed rename's).
        const int error = writeError ? writeError : renameError;
        const QString why = error ? WriteErrorText(error, en) : QString();
        QString text = en ? QStringLiteral("The file %1 could not be written").arg(PathText(target))
                          : QStringLiteral("לא ניתן לכתוב את הקובץ %1").arg(PathText(target));
        text +=
            why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why + QStringLiteral(".");
        if (replacing)
            text += en ? QStringLiteral("\nThe file that already had this name is kept as it was.")
                       : QStringLiteral("\nהקובץ שכבר היה בשם זה נשמר כפי שהיה.");
        if (askForFile)
            text += en ? QStringLiteral("\nChoose another folder or file name.")
                       : QStringLiteral("\nבחר תיקייה אחרת או שם קובץ אחר.");
        MsgBox(text, vb::vbCritical + kMsgStyleDefault, QStringLiteral("דוחות"), this);
        // Where the file was asked for, the dialog comes again on the name.
        if (!askForFile) break;
    }
    return handedOver;
}

void report::WhenPrintEnds(std::function<void(bool handedOver)> done) {
    printEnds_.push_back(std::move(done));
}

void report::EndPrintJob(bool handedOver) {
    std::vector<std::function<void(bool)>> ends;
    ends.swap(printEnds_);
    for (const auto& done : ends)
        done(handedOver);
}

void report::הדפס_דף_Click() {
    mnuהדפס(0);
}

void report::mnuהדפס(int index) {
    if (index == 0) {
        מ_->setText(cmdStatus->text());
        עד_->setText(cmdStatus->text());
    } else {
        מ_->setText(QStringLiteral("1"));
        עד_->setText(מספר_הדפים->text());
    }
    הדפס_Click();
}

void report::printG_Click() {
    // Triggering flips the check mark, and its handler stores the new state.
    printG->trigger();
}

// ---- zoom and paging ----

int report::previewHomeX() const {
    return std::max(0, (pageArea_->width() - previewBox_->width()) / 2);
}

void report::movePreviewHome() {
    homeX_ = previewHomeX();
    previewBox_->move(homeX_, 0);
}

bool report::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == pageArea_ || watched == previewBox_) && event->type() == QEvent::Resize) {
        // A page the user has not moved sideways stays centred when the
        // window or the page changes size.
        if (previewBox_->x() == homeX_) {
            homeX_ = previewHomeX();
            previewBox_->move(homeX_, previewBox_->y());
        }
    } else if (watched == pageArea_ && event->type() == QEvent::Wheel) {
        previewBox_->wheel(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void report::הגדל_הקטן_Click(int index) {
    mnuגודל(index);
}

void report::mnuגודל(int index) {
    double v = zoomPercent(zoom->currentText());
    if (index == 0)
        v -= 10;
    else if (index == 1)
        v += 10;
    else
        v = 100;
    if (v > 300) v = 300;
    if (v < 10) v = 10;
    zoom->setEditText(QString::number(v));
    Redraw();
    movePreviewHome();
}

void report::zoomChosen() {
    Redraw();
    movePreviewHome();
}

void report::zoomEntered() {
    double v = zoomPercent(zoom->currentText());
    if (v > 300)
        zoom->setEditText(QStringLiteral("300"));
    else if (v < 10)
        zoom->setEditText(QStringLiteral("10"));
    Redraw();
}

void report::cmdfirst_Click() {
    cmdStatus->setText(QStringLiteral("1"));
    Redraw();
}

void report::cmdPrevious_Click() {
    if (!cmdPrevious->isEnabled()) return;
    cmdStatus->setText(QString::number(numberOf(cmdStatus) - 1));
    Redraw();
}

void report::cmdnext_Click() {
    if (!cmdnext->isEnabled()) return;
    const int page = numberOf(cmdStatus);
    if (numberOf(מספר_הדפים) > page) cmdStatus->setText(QString::number(page + 1));
    Redraw();
}

void report::cmdlast_Click() {
    cmdStatus->setText(מספר_הדפים->text());
    Redraw();
}

void report::mnuדף(int index) {
    switch (index) {
    case 0:
        cmdnext_Click();
        break;
    case 1:
        cmdPrevious_Click();
        break;
    case 2:
        cmdfirst_Click();
        break;
    case 3:
        cmdlast_Click();
        break;
    default:
        break;
    }
}

void report::cmdStatusEntered() {
    const int page = numberOf(cmdStatus);
    if (page < 1)
        cmdStatus->setText(QStringLiteral("1"));
    else if (page > numberOf(מספר_הדפים))
        cmdStatus->setText(מספר_הדפים->text());
    Redraw();
}

void report::rangeEntered(QLineEdit* box) {
    const int n = numberOf(box);
    if (n < 1)
        box->setText(QStringLiteral("1"));
    else if (n > numberOf(מספר_הדפים))
        box->setText(QString::number(numberOf(מספר_הדפים)));
}

// ---- copy, paste and export ----

QString report::picFolder() {
    QDir dir(programFolder());
    dir.mkpath(QStringLiteral("pic"));
    return dir.filePath(QStringLiteral("pic")) + QLatin1Char('/');
}

namespace {

// Writes the bytes as the whole file: false when any of them did not reach
// the disk (a full disk, a folder that cannot be written).
bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) return QByteArray();
    return bytes;
}

} // namespace

bool report::CopyPageToBitmap(const QString& bmp) {
    QFile::remove(bmp);
    const QByteArray bytes = Encoded(preview_.image(), "BMP");
    return !bytes.isEmpty() && WriteWholeFile(bmp, bytes);
}

void report::העתק_הדבק(int index) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (index == 0) {
        cb->clear();
        // The page is written to pic/tmp.bmp, but the clipboard takes the
        // page drawn here, not the file read back: another station copying
        // at the same moment writes the same file. It goes to the clipboard
        // also when the file could not be written.
        CopyPageToBitmap(picFolder() + QStringLiteral("tmp.bmp"));
        cb->setImage(preview_.image());
    } else {
        const QImage picture = cb->image();
        if (!picture.isNull()) preview_.setBackground(picture);
    }
}

bool BmpToJpg(const QString& bmpFile, const QString& jpgFile, int& quality) {
    if (quality == 0) quality = 75;
    QImageReader reader(bmpFile);
    if (!QFileInfo::exists(bmpFile) || !reader.canRead()) {
        MsgBox(QStringLiteral("error: Unable to get file info"));
        return false;
    }
    QImage img;
    if (!reader.read(&img)) {
        MsgBox(QStringLiteral("error: Cannot load file"));
        return false;
    }
    if (img.depth() == 1)
        img = img.convertToFormat(QImage::Format_Indexed8);
    else if (img.depth() >= 16)
        img = img.convertToFormat(QImage::Format_RGB888);
    // Encoded first, then written as a whole: a file cut short by a full
    // disk is a failure, never a page.
    const QByteArray bytes = Encoded(img, "JPG", quality);
    const bool written = !bytes.isEmpty() && WriteWholeFile(jpgFile, bytes);
    QFile::remove(bmpFile);
    return written;
}

void report::SendAll(int index) {
    if (!choiceStillPrintable(index == 0 ? numberOf(cmdStatus) : numberOf(מ_),
                              index == 0 ? numberOf(cmdStatus) : numberOf(עד_), true))
        return;
    QFont f = המתן->font();
    f.setPointSize(18);
    המתן->setFont(f);
    המתן->setGeometry(0, 0, pageArea_->width(), 80);
    המתן->show();
    המתן->raise();
    const int shown = numberOf(cmdStatus);
    const QString rememberedFrom = QString::number(qRound(leadingNumber(מ_->text())));
    const QString rememberedTo = QString::number(qRound(leadingNumber(עד_->text())));
    zoom->setEditText(QStringLiteral("100"));
    if (index == 0) {
        מ_->setText(cmdStatus->text());
        עד_->setText(cmdStatus->text());
    }
    const int from = numberOf(מ_);
    const int to = numberOf(עד_);
    exported_.clear();
    const bool en = englishWindows();
    // The pages go into a folder of this export's own, in the station's own
    // temporary folder: another station's export, or a later one of this
    // station while a mail program still reads these, never touches them.
    const QString folder = NewStationWorkFolder(QStringLiteral("export-"));
    // A page that could not be prepared stops the export: nothing is sent.
    QString problem;
    auto notPrepared = [&](int page) {
        // A folder that could not be made is asked about through the one
        // that was to hold it.
        const QString asked = !folder.isEmpty()                ? folder
                              : !StationTempFolder().isEmpty() ? StationTempFolder()
                                                               : QDir::tempPath();
        const QString why = WhyFolderCannotBeWritten(asked, en);
        problem = en ? QStringLiteral("Page %1 could not be prepared for sending: the folder %2 "
                                      "cannot be written%3. Nothing was sent.")
                           .arg(page)
                           .arg(PathText(asked),
                                why.isEmpty() ? QString()
                                              : QStringLiteral(" (") + why + QStringLiteral(")"))
                     : QStringLiteral("דף %1 לא הוכן לשליחה: לא ניתן לכתוב בתיקייה %2%3. לא "
                                      "נשלח דבר.")
                           .arg(page)
                           .arg(PathText(asked),
                                why.isEmpty() ? QString()
                                              : QStringLiteral(" (") + why + QStringLiteral(")"));
    };
    const QString bmp = QDir(folder).filePath(QStringLiteral("tmp.bmp"));
    for (int i = from; i <= to && problem.isEmpty(); ++i) {
        המתן->setText(QStringLiteral("המתן... דף ") + QString::number(i - from + 1));
        QCoreApplication::processEvents();
        הפעל_דוח(הצג(), i);
        if (folder.isEmpty()) {
            notPrepared(i);
            break;
        }
        const QString jpg = QDir(folder).filePath(QString::number(i) + QStringLiteral(".jpg"));
        QClipboard* cb = QGuiApplication::clipboard();
        cb->clear();
        cb->setImage(preview_.image());
        if (!CopyPageToBitmap(bmp)) {
            notPrepared(i);
            break;
        }
        int quality = 70;
        if (BmpToJpg(bmp, jpg, quality))
            exported_ << jpg;
        else
            notPrepared(i);
    }
    המתן->hide();
    if (!problem.isEmpty()) {
        MsgBox(problem, vb::vbCritical + kMsgStyleDefault, QStringLiteral("דוחות"), this);
    } else {
        tovel::FormSendTo mail(שם_דוח->text(), from, to, exported_, this);
        mail.exec();
    }
    מ_->setText(rememberedFrom);
    עד_->setText(rememberedTo);
    cmdStatus->setText(QString::number(shown));
    Redraw();
}

QImage report::LoadMemberPicture(qint64 memberId) {
    QImage picture;
    QSqlQuery q(PicDB());
    q.prepare(QStringLiteral("SELECT \"תמונה\" FROM TBmitpall WHERE ID = ?"));
    q.addBindValue(memberId);
    // The member window's grey figure of a member without a photo is none.
    if (q.exec() && q.next() && !IsNoPhoto(q.value(0).toByteArray()))
        picture.loadFromData(q.value(0).toByteArray());
    תמונה->setPixmap(QPixmap::fromImage(picture));
    return picture;
}

void report::מאפיינים_Click() {
    if (שם_דוח->text() == QStringLiteral("דוח_מדבקות")) {
        setTag(QStringLiteral("0"));
        if (labelOpener()) labelOpener()(*this);
        if (Tag() == QStringLiteral("1")) Redraw();
        return;
    }
    setFrmRprt(this);
    UnloadProprtis();
    Proprtis& p = CurrentProprtis();
    p.עדכן_מאפיינים();
    const ReportEntry* entry = FindReport(שם_דוח->text());
    p.setWindowTitle(QStringLiteral("מאפיינים לדוח ") +
                     (entry && !entry->caption.isEmpty() ? entry->caption : תיאור_דוח->text()));
    p.exec();
}

} // namespace tovel::reports
