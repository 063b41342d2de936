#include "app/frmtovel.h"

#include "app/framepictures.h"
#include "app/frmmain.h"
#include "app/services.h"
#include "app/startup.h"
#include "app/startupdata.h"
#include "app/version.h"
#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "platform/apptitle.h"
#include "platform/mdichild.h"
#include "platform/msgbox.h"
#include "platform/regional.h"
#include "platform/runprogress.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSqlQuery>
#include <cmath>

namespace tovel {

namespace {
constexpr int kWidthTwips = 12000;
constexpr int kHeightTwips = 9000;

// The windows the shut-down closes, in this order.
constexpr const char* kShutDownOrder[] = {
    "EditPly",           "PreV",      "ply",          "kezv",
    "Proprtis",          "report",    "FrmAbout",     "FrmControl",
    "FrmDetails",        "FrmEvents", "Frmfather",    "FrmFriendDisplay",
    "FrmfriendQuestion", "FrmMany",   "FrmPricename", "FrmSelectOfWeek",
    "FrmTicket",         "FrmToGoUp", "FrmTypTags",   "FrmWeek",
    "FrmYomn",           "FrmMain",   "Frmalfon",     "FrmAlfonD",
};
} // namespace

FrmTovel::FrmTovel(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmTovel"));
    setLayoutDirection(Qt::RightToLeft);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdi"));
    mdi_->setBackground(QColor(0x40, 0x40, 0x40));
    setCentralWidget(mdi_);
    applySizeRule();
    candle_ = DrawCandlePicture();
    for (int i = 0; i < 4; ++i)
        flowers_[i] = DrawFlowerPicture(i);

    timer1_.setInterval(3000);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    timer1_.start();
    setDataFileReplacedHandler([this] { dataFileReplaced(); });
}

FrmTovel::~FrmTovel() {
    shutDown();
}

void FrmTovel::applySizeRule() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    const QSize size(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    setFixedSize(size);
    if (QScreen* s = screen() ? screen() : QApplication::primaryScreen()) {
        const QRect a = s->geometry();
        move(a.x() + (a.width() - size.width()) / 2, a.y() + (a.height() - size.height()) / 2);
    }
}

QImage FrmTovel::פרח(int index) const {
    return index >= 0 && index < 4 ? flowers_[index] : QImage();
}

int FrmTovel::wid() const {
    return static_cast<int>(std::lround(pixelsToTwips(mdi_->viewport()->width()))) - 60;
}

int FrmTovel::hig() const {
    return static_cast<int>(std::lround(pixelsToTwips(mdi_->viewport()->height()))) - 60;
}

FrmMain* FrmTovel::showMainMenu() {
    if (!menu_) {
        menu_ = new FrmMain(this);
        menuWindow_ = mdi_->addSubWindow(menu_, Qt::FramelessWindowHint | Qt::SubWindow);
        menuWindow_->setObjectName(QStringLiteral("FrmMainWindow"));
        KeepMdiChildBelow(menuWindow_);
    }
    // The inner area is known once the window has its layout.
    if (!isVisible()) show();
    menuWindow_->show();
    menuWindow_->move(0, 0);
    menuWindow_->resize(twipsToPixels(wid()), twipsToPixels(hig()));
    menu_->Form_Load();
    menuWindow_->resize(menu_->size());
    return menu_;
}

void FrmTovel::setCaptionFor(const CivilDate& date) {
    if (!services().captionParts) return;
    setWindowTitle(MainCaption(services().captionParts(date)));
}

bool FrmTovel::Timer1_Timer() {
    QSqlDatabase db = DbMain();
    if (!db.isOpen()) return false;
    const QString comp = services().computerName ? services().computerName() : QString();
    const QString user = services().userName ? services().userName() : QString();
    // A data file replaced at another station gets no row: the user is told.
    if (DataFileReplaced(db)) {
        dataFileReplaced();
        return false;
    }
    QString error;
    // No one waits for this write: with the file held elsewhere it gives up
    // at once rather than hold the windows (and show the waiting line) while
    // the user reads or types.
    NoStationWait quiet;
    if (!WriteHeartbeat(db, comp, user, &error)) {
        // Another station may hold the file for a moment; the next tick tries
        // again, and the program goes on.
        ++failedHeartbeats_;
        qWarning("presence heartbeat failed: %s", qPrintable(error));
        return false;
    }
    setThisStation(comp, user);
    return true;
}

void FrmTovel::dataFileReplaced() {
    if (replacedTold_ || shutDown_) return;
    replacedTold_ = true;
    forcedClose_ = true;
    timer1_.stop();
    const int lang = GetLang(-1) == 1 ? 1 : 0;
    MsgBox(DataFileReplacedText(DbMain().databaseName(), lang),
           vb::vbCritical + (lang == 1 ? 0 : kMsgStyleDefault), AppTitle().trimmed(), this);
    // A run going now stops at its next batch, says so, and its window goes;
    // the program closes after it.
    AfterRuns([main = QPointer<FrmTovel>(this)] {
        if (main) main->close();
    });
}

void FrmTovel::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) applySizeRule();
}

void FrmTovel::closeEvent(QCloseEvent* e) {
    if (!shutDown(!forcedClose_)) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

bool FrmTovel::shutDown(bool mayStay) {
    if (shutDown_) return true;
    shutDown_ = true;
    // 1. The main menu's movie timer.
    const bool movie = menu_ && menu_->Timer1()->isActive();
    const bool heartbeat = timer1_.isActive();
    if (menu_) menu_->Timer1()->stop();
    timer1_.stop();
    setDataFileReplacedHandler({});
    // A window that stays open (its user went back to what he typed) ends
    // the shut-down: the program goes on as before it.
    auto stay = [&] {
        shutDown_ = false;
        if (movie && menu_) menu_->Timer1()->start();
        if (heartbeat) timer1_.start();
        setDataFileReplacedHandler([this] { dataFileReplaced(); });
        return false;
    };
    // 2. The open windows, one after the other in a fixed order; a window
    //    that is not open is skipped.
    for (const char* name : kShutDownOrder) {
        const QString n = QString::fromUtf8(name);
        for (QMdiSubWindow* w : mdi_->subWindowList()) {
            if (w->widget() && w->widget()->objectName() == n && !w->close() && mayStay)
                return stay();
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != this && w->objectName() == n && w->isVisible() && !w->close() && mayStay)
                return stay();
        }
    }
    // Child windows outside the list close last, with the main window.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (!w->close() && mayStay) return stay();
    // 3. The short-date format found at start-up.
    if (OldDatFrmtRead) SetLocale(LOCALE_SSHORTDATE, OldDatFrmt);
    // This station's presence row goes with it, so that a station about to
    // replace the data file need not wait for it to grow old.
    DisablePresenceBeat();
    QSqlDatabase db = DbMain();
    if (db.isOpen()) {
        NoStationWait quiet;
        RemoveThisStation(db);
    }
    return true;
}

} // namespace tovel
