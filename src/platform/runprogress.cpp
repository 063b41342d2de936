#include "platform/runprogress.h"

#include "platform/apptitle.h"
#include "platform/userinput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tovel {

namespace {

// A run that goes on past this shows its window at its next count: within
// half a second of the user's answer when its items (or batches) are short.
int& delayMs() {
    static int ms = 400;
    return ms;
}

// The runs going now, and what waits for them to end.
int& runsGoing() {
    static int n = 0;
    return n;
}

std::vector<std::function<void()>>& afterRuns() {
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

std::function<void()>& turnWatch() {
    static std::function<void()> w;
    return w;
}

// The count and the bar follow the run about ten times a second, and the
// window takes its input about fifty times a second: a run of many small
// items spends its time on them, not on the window.
constexpr int kRefreshMs = 100;
constexpr int kEventsMs = 20;

} // namespace

// The window: a plain modal window, not a box that waits for an answer.
// Pressing Cancel, Escape or the window's close button asks the run to stop.
class RunProgressWindow : public QWidget {
public:
    RunProgressWindow(const QString& what, bool english, QWidget* parent,
                      std::function<void()> cancel)
        : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
          english_(english), cancel_(std::move(cancel)) {
        setObjectName(kRunProgressName);
        setWindowTitle(applicationTitle().trimmed());
        setWindowModality(Qt::ApplicationModal);
        setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        auto* v = new QVBoxLayout(this);
        what_ = new QLabel(what, this);
        what_->setObjectName(QStringLiteral("runProgressWhat"));
        what_->setWordWrap(true);
        count_ = new QLabel(this);
        count_->setObjectName(QStringLiteral("runProgressCount"));
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("runProgressBar"));
        bar_->setTextVisible(false);
        button_ =
            new QPushButton(english ? QStringLiteral("Cancel") : QStringLiteral("ביטול"), this);
        button_->setObjectName(kRunProgressCancelName);
        button_->setAutoDefault(false);
        connect(button_, &QPushButton::clicked, this, [this] { stop(); });
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(button_);
        v->addWidget(what_);
        v->addWidget(count_);
        v->addWidget(bar_);
        v->addLayout(row);
        setMinimumWidth(380);
    }

    void show(int done, int total) {
        setCount(done, total);
        adjustSize();
        // Over the middle of the window it stands for, else of the screen.
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        QRect area;
        if (over && over->isVisible())
            area = over->frameGeometry();
        else if (const QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        if (area.isValid()) move(area.center() - rect().center());
        QWidget::show();
        raise();
        activateWindow();
        button_->setFocus();
    }

    void setCount(int done, int total) {
        bar_->setRange(0, total > 0 ? total : 1);
        bar_->setValue(std::clamp(done, 0, total > 0 ? total : 1));
        if (!stopping_) count_->setText(RunProgress::CountText(done, total, english_));
    }

    void stop() {
        if (stopping_) return;
        stopping_ = true;
        button_->setEnabled(false);
        count_->setText(english_ ? QStringLiteral("Stopping after the item under way...")
                                 : QStringLiteral("עוצר בסיום הפריט הנוכחי..."));
        if (cancel_) cancel_();
    }

    // The run is over: the window goes.
    void closeForGood() {
        closing_ = true;
        close();
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        // The window goes with its run; closing it asks the run to stop.
        if (!closing_) {
            e->ignore();
            stop();
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            stop();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    bool closing_ = false;
    bool english_;
    std::function<void()> cancel_;
    bool stopping_ = false;
    QLabel* what_;
    QLabel* count_;
    QProgressBar* bar_;
    QPushButton* button_;
};

namespace {

// While a run goes, input meant for any window that was there when it began
// is dropped and no such window closes. A window the run opens itself (a box
// it shows) takes its input.
class HoldOthers : public QObject {
public:
    explicit HoldOthers(std::function<QWidget*()> window) : window_(std::move(window)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            before_.insert(top);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const bool input = IsUserInput(e);
        if (!input && e->type() != QEvent::Close) return false;
        QWidget* own = window_();
        auto* w = o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
        // The window's own input comes to its screen window first, then to
        // its widgets.
        if (own && (o == own->windowHandle() || (w && (w == own || own->isAncestorOf(w)))))
            return false;
        if (openedDuringTheRun(o, w)) return false;
        if (!input) {
            if (!w || !w->isWindow()) return false;
            e->ignore();
        }
        return true;
    }

private:
    bool openedDuringTheRun(QObject* o, QWidget* w) const {
        QWidget* top = w ? w->window() : nullptr;
        if (!top && o->isWindowType())
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->windowHandle() == o) top = t;
        return top && !before_.contains(top);
    }
    std::function<QWidget*()> window_;
    QSet<const QWidget*> before_; // the windows there when the run began
};

} // namespace

RunProgress::RunProgress(const QString& what, int total, bool english, QWidget* parent)
    : what_(what), total_(total), english_(english), parent_(parent) {
    ++runsGoing();
    running_.start();
    if (auto* app = QCoreApplication::instance()) {
        hold_ = std::make_unique<HoldOthers>([this] { return window(); });
        app->installEventFilter(hold_.get());
    }
    if (delayMs() <= 0) show();
}

RunProgress::~RunProgress() {
    if (hold_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(hold_.get());
    if (window_) window_->closeForGood();
    if (pointer_) QApplication::restoreOverrideCursor();
    if (--runsGoing() == 0 && !afterRuns().empty()) {
        // From the event loop, once the run's own handler has gone on.
        for (auto& then : std::exchange(afterRuns(), {}))
            if (auto* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, std::move(then), Qt::QueuedConnection);
    }
}

QWidget* RunProgress::window() const {
    return window_.get();
}

void RunProgress::setTotal(int total) {
    total_ = total;
    if (window_) window_->setCount(done_, total_);
}

void RunProgress::show() {
    if (window_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QWidget* over = parent_ ? parent_->window() : QApplication::activeWindow();
    window_ =
        std::make_unique<RunProgressWindow>(what_, english_, over, [this] { cancelled_ = true; });
    window_->show(done_, total_);
    refreshed_.start();
    // The pointer over the window is the plain one, whatever busy pointer the
    // run set: its Cancel is there to be pressed.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    pointer_ = true;
}

void RunProgress::refresh() {
    if (!window_) return;
    window_->setCount(done_, total_);
    refreshed_.start();
}

bool RunProgress::count(int done) {
    done_ = done;
    if (!window_ && running_.elapsed() >= delayMs()) show();
    if (window_ && (delayMs() <= 0 || refreshed_.elapsed() >= kRefreshMs)) refresh();
    return !cancelled_;
}

bool RunProgress::turn() {
    // The window repaints and takes a press of Cancel; input meant for the
    // other windows is dropped on the way.
    if (QCoreApplication::instance()) {
        if (turnWatch()) turnWatch()();
        QCoreApplication::processEvents();
        events_.start();
    }
    return !cancelled_;
}

bool RunProgress::advance(int done) {
    count(done);
    if (delayMs() <= 0 || !events_.isValid() || events_.elapsed() >= kEventsMs) turn();
    return !cancelled_;
}

RunTurn RunProgress::between() {
    return RunTurn{[this] { return turn(); }};
}

QString RunProgress::CountText(int done, int total, bool english) {
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    return (english ? QStringLiteral("%1 of %2") : QStringLiteral("%1 מתוך %2"))
        .arg(numbers.toString(done), numbers.toString(total));
}

bool RunGoing() {
    return runsGoing() > 0;
}

void AfterRuns(std::function<void()> then) {
    if (!RunGoing()) {
        then();
        return;
    }
    afterRuns().push_back(std::move(then));
}

void setRunProgressDelay(int ms) {
    delayMs() = ms;
}

int RunProgressDelay() {
    return delayMs();
}

void setRunTurnWatch(std::function<void()> watch) {
    turnWatch() = std::move(watch);
}

} // namespace tovel
