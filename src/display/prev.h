// The preview window: a borderless full-screen surface behind the page
// editor, on which the page being edited is drawn, with its own clocks.
#pragma once
#include "display/plyscreen.h"

namespace tovel::display {

class PreV : public PlyScreen {
    Q_OBJECT
public:
    explicit PreV(QWidget* parent = nullptr);

    // The page whose text offset the digital clock follows.
    void setShownPage(int page) { shownPage_ = page; }
    int shownPage() const { return shownPage_; }
    int shownHtxt() const override;

private:
    int shownPage_ = 0;
};

} // namespace tovel::display
