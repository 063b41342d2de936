// The MDI main window: holds the main menu and the child windows, shows
// today's Hebrew date in its caption, writes the presence heartbeat and runs
// the shut-down when it closes.
#pragma once
#include "calendar/today.h"

#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <array>

class QMdiArea;
class QMdiSubWindow;

namespace tovel {

class FrmMain;

class FrmTovel : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmTovel(QWidget* parent = nullptr);
    ~FrmTovel() override;

    // Size rule: 12000 x 9000 twips, centred on the screen (normal state).
    void applySizeRule();
    // The inner area the main menu takes, less 60 twips each way (twips).
    int wid() const;
    int hig() const;

    // Shows the main menu inside the window and runs its load.
    FrmMain* showMainMenu();
    FrmMain* mainMenu() const { return menu_; }
    QMdiArea* mdiArea() const { return mdi_; }

    // Today's Hebrew date, daily page, portion and year line.
    void setCaptionFor(const CivilDate& date);

    // The window's pictures that reports paint: the lit candle (16 x 36
    // pixels) and the four flower corners of a greeting card (28 x 24
    // pixels; the stem points into corner 0 bottom right, 1 bottom left,
    // 2 top left, 3 top right).
    QImage Picture() const { return candle_; }
    QImage פרח(int index) const;

    QTimer* Timer1() { return &timer1_; }
    // One heartbeat; false when the write failed (tried again next tick).
    bool Timer1_Timer();
    int failedHeartbeats() const { return failedHeartbeats_; }
    // The data file was replaced at another station: the user is told, and
    // the program closes (nothing more is written into the replaced file).
    void dataFileReplaced();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Closes the windows and ends the run's work. With `mayStay`, a window
    // that refuses to close (a member record whose user went back to his
    // typing) stops it: what was stopped runs again and false is returned.
    bool shutDown(bool mayStay = false);

    QMdiArea* mdi_;
    QMdiSubWindow* menuWindow_ = nullptr;
    FrmMain* menu_ = nullptr;
    QTimer timer1_;
    QImage candle_;
    std::array<QImage, 4> flowers_;
    int failedHeartbeats_ = 0;
    bool shutDown_ = false;
    bool replacedTold_ = false;
    bool forcedClose_ = false; // the data file was replaced: no window may stay
};

} // namespace tovel
