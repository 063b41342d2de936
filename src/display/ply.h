// The display player: a borderless full-screen window that shows the
// display pages one after the other, each for its own seconds, with a
// status bar (place and clock kind at its right, the civil date and a
// 12-hour clock at its left, the page on screen in a box with a bar that
// fills while it is shown). A right click opens its menu (edit the pages,
// the perpetual calendar, close); Escape closes the program.
#pragma once
#include "display/plydraw.h"
#include "display/plyscreen.h"

#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QAction;

namespace tovel {
class LUH;
}

namespace tovel::display {

class PreV;

// What the status bar shows.
struct StatusInput {
    QDateTime now;
    int page = 0;      // the page on screen
    QString name;      // its name
    int seconds = 0;   // its seconds
    int elapsed = 0;   // whole seconds it has been shown
    int clock = 0;     // 0 winter, 1 summer
    double offset = 1; // summer offset in hours
    QString place;     // the place's name
};
// The texts of the status bar as they were drawn: on the bar, and in the
// page box.
struct StatusTexts {
    QVector<PlyText> bar, box;
};
// Draws the status bar: the date and clock, the place and clock kind, and
// the page box with its bar. The date and the place each have the room from
// their margin to the page box in the middle of the bar, the page's text the
// inside of the box: a text too wide for its room is drawn smaller, down to
// the legible size, and below that cut with the mark.
StatusTexts DrawStatus(reports::DrawTarget& bar, reports::DrawTarget& box, const StatusInput& in);

// A box of the status bar: a kept image on a black background.
class StatusBox : public QWidget {
    Q_OBJECT
public:
    explicit StatusBox(QWidget* parent);
    ScreenImage& image() { return image_; }
    void refresh() { update(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A click on the bar stays in the bar: the page's menu does not open.
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    ScreenImage image_;
};

class ply : public PlyScreen {
    Q_OBJECT
public:
    explicit ply(QWidget* parent = nullptr);
    ~ply() override;

    // The open steps: the display database, the pages, and the editor
    // when there is no page yet.
    void Form_Load();

    // Loads the page list from the tables.
    void SetTyps();
    // The page step: the next page (after the last the first), drawn in play.
    void pageStep();
    // The status bar's tick.
    void statusTick();
    // Hides the player, edits the pages over the preview, and plays again
    // from page 1.
    void editCommand();
    // Closes the program through the main window's shut-down.
    void closeProgram();
    // Shows the player on top with the keyboard.
    void comeUp();

    // The page last given to the page drawing (0 before the first).
    int lop = 0;
    LUH& luh1();

    VbTimer* TimPly() const { return timPly_; }
    VbTimer* tim() const { return tim_; }
    StatusBox* stt() const { return stt_; }
    StatusBox* lops() const { return lops_; }
    QMenu* mnu() const { return mnu_; }
    PreV* preview();

    int shownHtxt() const override;
    // Whole seconds the page box's bar counted at the last tick.
    int barElapsed() const { return elapsed_; }

    // Replaces the way Escape closes the program (tests).
    static void setProgramCloser(std::function<void()> closer);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    DrawContext context(bool play);
    void placeStatusBar();

    VbTimer* timPly_;
    VbTimer* tim_;
    StatusBox* stt_;
    StatusBox* lops_;
    QMenu* mnu_;
    QAction* edt_;
    QAction* kezvShow_;
    QAction* close_;
    std::unique_ptr<LUH> luh1_;
    QPointer<PreV> preview_;
    int seenPage_ = 0;
    int startSecond_ = 0;
    int elapsed_ = 0;
};

// The main menu's display button: closes a player that is open and opens a
// new one.
void ShowPly(QWidget* parent = nullptr);
// The player that is open, if any.
ply* OpenPlayer();

} // namespace tovel::display
