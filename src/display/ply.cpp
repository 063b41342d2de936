#include "display/ply.h"

#include "calendar/luh.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "display/editply.h"
#include "display/prev.h"
#include "platform/fittext.h"
#include "platform/twips.h"
#include "reports/engine/wholetext.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace tovel::display {

namespace {

constexpr double kStatusWidthTwips = 2595; // the page box
constexpr double kStatusBoxHeight = 390;
constexpr long kStatusText = 0xFF8080;
constexpr long kYellow = 0x00FFFF;
constexpr long kGreen = 0x00FF00;
// The margin of the date and of the place from the bar's edges, and the
// blank they keep from the page box.
constexpr double kStatusMargin = 2000;
constexpr double kBoxClear = 120;
// The blank the page's text keeps from the box's sides.
constexpr double kBoxInside = 20;

// The smallest size a text of the bar shrinks to: that at which its letters
// are still drawn legibly in the bar's face.
double legibleSize(const reports::DrawTarget& t, const QString& text) {
    QFont f(t.FontName());
    f.setBold(t.FontBold());
    f.setPointSizeF(t.FontSize());
    return LegiblePoints(f, text);
}

QPointer<ply>& openPlayer() {
    static QPointer<ply> p;
    return p;
}

std::function<void()>& programCloser() {
    static std::function<void()> closer;
    return closer;
}

int secondsOfDay(const QDateTime& t) {
    return int(std::lround(t.time().msecsSinceStartOfDay() / 1000.0));
}

} // namespace

// ---- status bar boxes ----

StatusBox::StatusBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(Qt::RightToLeft);
    image_.setRightToLeft(true);
    image_.setForeColor(kStatusText);
    image_.setBackColor(0);
}

void StatusBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_.image());
}

void StatusBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    image_.setScaleSize(pixelsToTwips(std::max(1, width())), pixelsToTwips(std::max(1, height())));
}

void StatusBox::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

// ---- the player ----

ply::ply(QWidget* parent) : PlyScreen(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("ply"));
    setWindowTitle(QStringLiteral("ply"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    resize(twipsToPixels(8175), twipsToPixels(3090));

    stt_ = new StatusBox(this);
    stt_->setObjectName(QStringLiteral("stt"));
    lops_ = new StatusBox(stt_);
    lops_->setObjectName(QStringLiteral("lops"));
    lops_->setFocusPolicy(Qt::NoFocus);

    timPly_ = new VbTimer(this);
    timPly_->setObjectName(QStringLiteral("TimPly"));
    timPly_->setInterval(1000);
    tim_ = new VbTimer(this);
    tim_->setObjectName(QStringLiteral("tim"));
    tim_->setInterval(1000);
    connect(timPly_, &VbTimer::Timer, this, &ply::pageStep);
    connect(tim_, &VbTimer::Timer, this, &ply::statusTick);
    connect(&Timp(), &VbTimer::Timer, this, [this] {
        if (Timp().Interval() != 0) RunTime(*this, DisplayNow().time());
    });
    connect(&Timp1(), &VbTimer::Timer, this, [this] {
        if (Timp1().Interval() != 0) RunTime1(*this, DisplayNow().time());
    });

    // The menu is not in a menu bar: it opens at the mouse.
    mnu_ = new QMenu(this);
    mnu_->setObjectName(QStringLiteral("mnu"));
    mnu_->setLayoutDirection(Qt::RightToLeft);
    edt_ = mnu_->addAction(QStringLiteral("ערוך מצגת"));
    edt_->setObjectName(QStringLiteral("edt"));
    kezvShow_ = mnu_->addAction(QStringLiteral("לוח שנה נצחי"));
    kezvShow_->setObjectName(QStringLiteral("kezvShow"));
    close_ = mnu_->addAction(QStringLiteral("סגור"));
    close_->setObjectName(QStringLiteral("סגור"));
    connect(edt_, &QAction::triggered, this, &ply::editCommand);
    connect(kezvShow_, &QAction::triggered, this, [this] {
        auto* k = new calwindow::kezv(this);
        k->setAttribute(Qt::WA_DeleteOnClose);
        k->show();
        k->raise();
    });
    connect(close_, &QAction::triggered, this, &QWidget::close);
    placeStatusBar();
}

ply::~ply() {
    if (preview_) delete preview_.data();
}

LUH& ply::luh1() {
    if (!luh1_) luh1_ = std::make_unique<LUH>();
    return *luh1_;
}

PreV* ply::preview() {
    if (!preview_) preview_ = new PreV(nullptr);
    return preview_;
}

void ply::setProgramCloser(std::function<void()> closer) {
    programCloser() = std::move(closer);
}

void ply::Form_Load() {
    setPlyDB(DbMain());
    SetTyps();
    if (PageCount(PlyPages()) <= 0) editCommand();
}

void ply::SetTyps() {
    LoadPages(PlyDB(), PlyPages());
}

DrawContext ply::context(bool play) {
    DrawContext c;
    c.pages = &PlyPages();
    c.luh = &luh1();
    c.now = DisplayNow();
    c.readPlace = ReadPlaceClock;
    c.pageTimer = play ? timPly_ : nullptr;
    return c;
}

void ply::pageStep() {
    if (timPly_->Interval() == 0) return;
    const int n = PageCount(PlyPages());
    if (n == 0) return;
    lop = (lop % n) + 1;
    lopPly(lop, *this, true, context(true));
}

int ply::shownHtxt() const {
    if (lop < 1 || lop > kMaxPages) return 0;
    return PlyPages()[lop].htxt;
}

void ply::statusTick() {
    const QDateTime now = DisplayNow();
    const int second = secondsOfDay(now);
    const PlyPageList& pages = PlyPages();
    const PlyPage* page = lop >= 1 && lop <= kMaxPages ? &pages[lop] : nullptr;
    const int sply = page ? page->Sply : 0;
    ScreenImage& box = lops_->image();
    const double boxWidth = box.ScaleWidth();

    // 1. The page box's bookkeeping: a new page starts its bar, and a bar
    //    that would run past its box starts again.
    if (lop != seenPage_) {
        seenPage_ = lop;
        startSecond_ = second;
    }
    int elapsed = 0;
    if (sply > 0) {
        elapsed = second - startSecond_;
        if (elapsed < 0 || float(elapsed + 1) / float(sply) * float(boxWidth) > float(boxWidth)) {
            startSecond_ = second;
            elapsed = 0;
        }
    }

    elapsed_ = elapsed;

    // 2. Place and clock, read afresh.
    LUH& luh = luh1();
    SetPlaceClock(luh, ReadPlaceClock());

    StatusInput in;
    in.now = now;
    in.page = lop;
    in.name = page ? page->nem : QString();
    in.seconds = sply;
    in.elapsed = elapsed;
    in.clock = luh.Clock();
    in.offset = luh.Nקיץ();
    in.place = QString::fromStdString(luh.City_Name(luh.city()));
    const StatusTexts drawn = DrawStatus(stt_->image(), lops_->image(), in);
    KeepDrawnTexts(stt_, stt_->image().ScaleWidth(), drawn.bar);
    KeepDrawnTexts(lops_, lops_->image().ScaleWidth(), drawn.box);
    stt_->refresh();
    lops_->refresh();
    // 9. Other events run before the tick ends.
    LetPendingEventsRun();
}

StatusTexts DrawStatus(reports::DrawTarget& bar, reports::DrawTarget& box, const StatusInput& in) {
    StatusTexts drawn;
    // 3. The clock text.
    const QString clock = ClockText(in.now.time());
    // 4, 5. The date on the top line, its pieces following one another
    //    leftwards from the right and ending 2000 twips from the left edge.
    bar.setFontName(QStringLiteral("Arial"));
    bar.setFontSize(18);
    bar.setFontBold(true);
    bar.setForeColor(kStatusText);
    bar.Cls();
    const QDate d = in.now.date();
    const QString pieces[3] = {
        QStringLiteral("%1 ").arg(d.day(), 2, 10, QLatin1Char('0')),
        QString::fromStdString(LUH::חודש_לועזי(std::int16_t(d.month()), false)),
        QStringLiteral(" %1").arg(d.year(), 4, 10, QLatin1Char('0')) +
            QString(11, QLatin1Char(' ')) + clock,
    };
    const double W = bar.ScaleWidth();
    // The date and the place each end at the page box in the middle.
    const double room = std::max(0.0, (W - box.ScaleWidth()) / 2 - kBoxClear - kStatusMargin);
    const QString date = pieces[0] + pieces[1] + pieces[2];
    const QString shownDate = reports::ShrinkOrCut(bar, date, room, legibleSize(bar, date));
    if (shownDate == date) {
        for (int k = 0; k < 3; ++k) {
            QString rest;
            for (int j = k; j < 3; ++j)
                rest += pieces[j];
            bar.setCurrentX(W - bar.TextWidth(rest) - kStatusMargin);
            bar.setCurrentY(0);
            bar.Print(pieces[k]);
        }
    } else {
        bar.setCurrentX(W - bar.TextWidth(shownDate) - kStatusMargin);
        bar.setCurrentY(0);
        bar.Print(shownDate);
    }
    drawn.bar << PlyText{date,           shownDate,
                         bar.FontName(), bar.FontSize(),
                         true,           QRectF(kStatusMargin, 0, room, bar.ScaleHeight())};
    // 6. The place and clock kind, 2000 twips from the right edge.
    QString place;
    if (in.clock == 1)
        place = QStringLiteral("שעה ") + QString::number(in.offset) + QStringLiteral(" ב");
    place += QStringLiteral("שעון ") +
             (in.clock == 1 ? QStringLiteral("קיץ") : QStringLiteral("חורף")) +
             QStringLiteral("   ב") + in.place;
    bar.setFontSize(18);
    const QString shownPlace = reports::ShrinkOrCut(bar, place, room, legibleSize(bar, place));
    bar.setCurrentX(kStatusMargin);
    bar.setCurrentY(0);
    bar.Print(shownPlace);
    drawn.bar << PlyText{
        place,          shownPlace, bar.FontName(),
        bar.FontSize(), true,       QRectF(W - kStatusMargin - room, 0, room, bar.ScaleHeight())};

    // 7. The page box and its bar.
    box.Cls();
    const double boxWidth = box.ScaleWidth();
    if (in.page > 0 && in.seconds > 0)
        box.Box(0, 0, (in.elapsed + 1) / double(in.seconds) * boxWidth, box.ScaleHeight(), kYellow,
                true);
    // 8. The page's number, name and seconds.
    box.setFontName(QStringLiteral("David"));
    box.setFontSize(12);
    box.setFontBold(false);
    box.setForeColor(kGreen);
    const QString text = QString::number(in.page) + QStringLiteral(") ") + in.name +
                         QStringLiteral("  ") + QString::number(in.seconds);
    const QString shown =
        reports::ShrinkOrCut(box, text, boxWidth - 2 * kBoxInside, legibleSize(box, text));
    box.setCurrentX((boxWidth - box.TextWidth(shown)) / 2 - 10);
    box.setCurrentY((box.ScaleHeight() - box.TextHeight(shown)) / 2 - 10);
    box.Print(shown);
    drawn.box << PlyText{
        text,           shown, box.FontName(),
        box.FontSize(), false, QRectF(kBoxInside, 0, boxWidth - 2 * kBoxInside, box.ScaleHeight())};
    return drawn;
}

void ply::editCommand() {
    hide();
    PreV* p = preview();
    p->coverScreen();
    p->show();
    p->raise();
    {
        EditPly editor(p, &luh1(), lop, p);
        editor.exec();
    }
    p->Timp().setInterval(0);
    p->Timp1().setInterval(0);
    p->hide();
    comeUp();
    // Play starts again from page 1 even when the last redraw stopped the
    // page timer.
    lop = 0;
    if (timPly_->Interval() == 0) timPly_->setInterval(1000);
    pageStep();
}

void ply::comeUp() {
    // A window manager does not give the keyboard to a window that shows
    // over the one the user was in: the player asks for it, so that Escape
    // and the other keys reach it before any click on the screen.
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void ply::closeProgram() {
    if (programCloser()) {
        programCloser()();
        return;
    }
    // The main window's shut-down closes every window of the program, this
    // one among them.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("FrmTovel")) {
            w->close();
            break;
        }
    }
    if (preview_) preview_->close();
    close();
}

void ply::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        closeProgram();
        return;
    }
    PlyScreen::keyPressEvent(e);
}

void ply::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        mnu_->popup(e->globalPosition().toPoint());
        return;
    }
    PlyScreen::mouseReleaseEvent(e);
}

void ply::resizeEvent(QResizeEvent* e) {
    PlyScreen::resizeEvent(e);
    placeStatusBar();
}

void ply::placeStatusBar() {
    const int h = twipsToPixels(kStatusHeight);
    stt_->setGeometry(0, height() - h, width(), h);
    const int bw = twipsToPixels(kStatusWidthTwips);
    const int bh = twipsToPixels(kStatusBoxHeight);
    lops_->setGeometry((stt_->width() - bw) / 2, (stt_->height() - bh) / 2, bw, bh);
}

ply* OpenPlayer() {
    return openPlayer().data();
}

void ShowPly(QWidget* parent) {
    if (ply* old = openPlayer().data()) {
        old->close();
        delete old;
    }
    auto* p = new ply(parent);
    openPlayer() = p;
    p->coverScreen();
    p->comeUp();
    p->Form_Load();
}

} // namespace tovel::display
