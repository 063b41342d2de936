// The window of a long run (statements, receipts, fee charges, a long
// printout): what the run does, how far it is ("312 of 5,008"), a bar and
// Cancel. The run calls advance() after each whole item; Cancel stops it at
// the next one, and the run then says what it made.
//
// While a run goes no other window takes input: a click or a key meant for
// another window is dropped, not kept to act once the run ends, and no other
// window closes. The window itself comes up once the run has gone on for a
// second (a short run finishes without it) and is modal from then on.
#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tovel {

class RunProgressWindow;

// What a run that writes in batches is given to turn the event loop: `turn`
// runs between two batches, with nothing of the data file held, and lets the
// window take its events (false once its Cancel was pressed: the run stops
// there). The batches are as long whatever the window shows: its count moves
// as each batch is stored.
struct RunTurn {
    std::function<bool()> turn;
};

class RunProgress {
public:
    // what: the run's line ("הדפסת דוחות חשבון"); total: the items it makes;
    // english: the window's language; parent: the window it stands over.
    RunProgress(const QString& what, int total, bool english, QWidget* parent = nullptr);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // After each whole item, with the items made so far: the count and the
    // bar move, the window shows once the run has gone on long enough, and
    // its Cancel can be pressed. False once Cancel was pressed: the run
    // stops here.
    bool advance(int done);

    // For a run that writes in batches. count(): after each whole item,
    // inside its batch: the count and the bar move, no event is taken; false
    // once Cancel was pressed. turn(): between batches, nothing of the file
    // held: the window takes its events; false once Cancel was pressed.
    bool count(int done);
    bool turn();
    // turn() for the run.
    RunTurn between();

    bool cancelled() const { return cancelled_; }
    int total() const { return total_; }
    void setTotal(int total);
    int done() const { return done_; }

    // The window while it is shown; nullptr before it shows.
    QWidget* window() const;

    // The count of a run in its window's words: "312 of 5,008", in Hebrew
    // "312 מתוך 5,008".
    static QString CountText(int done, int total, bool english);

private:
    void show();
    void refresh();

    QString what_;
    int total_ = 0;
    int done_ = 0;
    bool english_ = false;
    bool cancelled_ = false;
    QPointer<QWidget> parent_;
    QElapsedTimer running_, refreshed_, events_;
    bool pointer_ = false;
    std::unique_ptr<RunProgressWindow> window_;
    std::unique_ptr<QObject> hold_;
};

// Whether a run's window is there (a run goes): a window that must close
// meanwhile waits for it, since no window closes while a run goes.
bool RunGoing();
// Calls `then` once no run goes: at once when none does, else from the event
// loop after the last run's window has gone.
void AfterRuns(std::function<void()> then);

// How long a run goes before its window shows, in milliseconds (400 unless
// changed). Tests set 0: the window is there from the first item, and every
// item shows its count.
void setRunProgressDelay(int ms);
int RunProgressDelay();

// Called at every turn of the event loop that a run's window takes
// (advance, turn), right before it: the tests look there that no statement
// or transaction is open. An empty watch is none.
void setRunTurnWatch(std::function<void()> watch);

// The object names of the window and of its Cancel button.
inline const QString kRunProgressName = QStringLiteral("runProgress");
inline const QString kRunProgressCancelName = QStringLiteral("runProgressCancel");

} // namespace tovel
