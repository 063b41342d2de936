// The display's drawing surfaces: a kept image in screen twips that a page,
// a clock or the status bar is drawn on, cleared to its background colour,
// and the window that shows it with its two clock timers.
#pragma once
#include "platform/vbtimer.h"
#include "reports/engine/paintertarget.h"

#include <QRectF>
#include <QVector>
#include <QWidget>

namespace tovel::display {

// A text drawn on a display surface: what it was to show and what it drew
// (the whole text, or its start cut with the mark), its font, and the room
// it had, in the surface's twips from its left edge.
struct PlyText {
    QString whole, shown;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    QRectF room;
};
// Keeps the texts on the widget that shows them (SetDrawnTexts), in its
// pixels; the widget shows a surface `scaleWidth` twips wide.
void KeepDrawnTexts(QWidget* widget, double scaleWidth, const QVector<PlyText>& texts);

// A kept image cleared to a background colour (a colour value
// red + 256 green + 65536 blue).
class ScreenImage : public reports::ImageTarget {
public:
    long BackColor() const { return back_; }
    // Sets the colour and clears the image to it.
    void setBackColor(long color);
    bool setScaleSize(double width, double height) override;
    // Counts the changes of the image, so that a window shows it anew only
    // when it changed. Clearing an image that is already clear in its
    // colour changes nothing (a cycle of skipped pages clears at every
    // step).
    quint64 changes() const { return changes_; }

protected:
    void clearPage() override;
    void withPainter(const std::function<void(QPainter&)>& draw) override;

private:
    long back_ = 0;
    bool clear_ = false;
    quint64 changes_ = 0;
};

// What the page drawing and the clocks draw on: a target in twips, its
// background colour, its two clock timers (Timp the analogue clock, Timp1
// the digital one; an interval of 0 stops them) and the text offset of the
// page it shows, where the digital clock stands.
class PlyCanvas {
public:
    virtual ~PlyCanvas();
    virtual reports::DrawTarget& target() = 0;
    virtual void setBackColor(long color) = 0;
    virtual long BackColor() const = 0;
    virtual VbTimer& Timp() = 0;
    virtual VbTimer& Timp1() = 0;
    virtual int shownHtxt() const = 0;
    // Shows what was drawn.
    virtual void refresh() {}
    // The texts the last page drawing drew on it.
    virtual void keepTexts(const QVector<PlyText>&) {}
};

// A borderless window that keeps its drawing in a ScreenImage the size of
// the window; the image is made anew (cleared) when the window is resized.
class PlyScreen : public QWidget, public PlyCanvas {
    Q_OBJECT
public:
    explicit PlyScreen(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    reports::DrawTarget& target() override { return image_; }
    void setBackColor(long color) override { image_.setBackColor(color); }
    long BackColor() const override { return image_.BackColor(); }
    VbTimer& Timp() override { return *timp_; }
    VbTimer& Timp1() override { return *timp1_; }
    // Repaints the window when its image changed since it was last shown.
    void refresh() override;
    void keepTexts(const QVector<PlyText>& texts) override;

    const ScreenImage& image() const { return image_; }
    // Covers the whole screen the window is on.
    void coverScreen();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ScreenImage image_;
    quint64 shownChanges_ = 0;
    VbTimer* timp_;
    VbTimer* timp1_;
};

} // namespace tovel::display
