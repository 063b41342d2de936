// The perpetual calendar window: one chosen date in the civil and the Hebrew
// calendar with six entry fields and up-downs, the day's times and events for
// a chosen place and clock, the bar and bat mitzvah lines of a child born that
// day, a month grid, and the calendar printouts. It also serves as the date
// picker of other windows (GetDate): the start date goes in as an argument and
// the answer comes back as the result; the clipboard is never used. Every
// answer is also written to link.kezv for a program outside.
#pragma once
#include "calendar/luh.h"
#include "calwindow/calgrid.h"

#include <QDialog>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tovel::reports {
class report;
}

namespace tovel::calwindow {

// An up-down: two arrow buttons, "up" and "down", one above the other.
class UpDown : public QWidget {
public:
    UpDown(const QString& name, QWidget* parent);
    QToolButton* up() const { return up_; }
    QToolButton* down() const { return down_; }
    std::function<void(bool forward)> onStep;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

// A day cell or a weekday header of the month grid: drawn from its model.
class DayCell : public QWidget {
public:
    DayCell(const QString& name, bool header, QWidget* parent);
    void setCell(const GridCell& cell);
    void setHeader(const GridHeader& header);
    const GridCell& cell() const { return cell_; }
    const GridHeader& header() const { return header_; }
    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool header_flag;
    GridCell cell_;
    GridHeader header_;
    QString tag_;
};

// The panel of the day's times in row 5 of the grid.
class TimesPanelBox : public QWidget {
public:
    explicit TimesPanelBox(QWidget* parent);
    void setPanel(const TimesPanel& panel);
    const TimesPanel& panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TimesPanel panel_;
};

class kezv : public QDialog {
public:
    // start: the date of picker use ("dd/mm/yyyy"); without it the window is
    // the perpetual calendar on today (unless the program was started with a
    // "*" date, which every opening takes).
    explicit kezv(QWidget* parent = nullptr, std::optional<QString> start = std::nullopt);
    ~kezv() override;

    // The answer: the chosen date after OK or a double click on a day, else
    // empty.
    QString answer() const { return answer_; }
    bool NoDateIn() const { return noDateIn_; }
    QString StartDat() const { return startDat_; }
    LUH& LuhDat() { return luh_; }

    // Outer height of the window in twips for the current view.
    int heightTwips() const { return heightTwips_; }
    bool timesShown() const { return timesFlag_; }
    bool gridShown() const;

    // Handlers, named as the window's controls.
    void היום_Click();
    void אזרחי_עברי_Click();
    void סגור_Click();
    void אישור_Click();
    void בטל_Click();
    void זמנים_ארועים_חודשי_Click(int index);
    void הצג_דוחות_Click(int index);
    void אסמכתא_Click();
    void מקומות_Click(int index);
    void שעונים_Click(int index);
    void קיץ_Click(int index);
    void שקיעה_בהדלקת_נרות_Click();
    void לחצני_חודש_Click(int c);
    void לחצני_חודש_DblClick(int c);
    void לחצני_שבוע_Click(int k);

    void RefreshDay();
    void עדכן_תאריך();
    void גלה_לחצנים();

    // The grid model last drawn (empty cells while the grid is hidden).
    const GridModel& gridModel() const { return grid_; }

    // Runs a prepared report window (tests replace it; the default shows it
    // modally).
    static void setReportRunner(std::function<void(reports::report&)> runner);
    // Called once the window is shown (tests press its controls from here).
    static void setShownHook(std::function<void(kezv&)> hook);

    // The "*" start date of the run: every opening takes it.
    static void setCommandLineStart(std::optional<QString> text);
    static std::optional<QString> commandLineStart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int r) override;

private:
    void buildWindow();
    void buildMenus();
    void buildFields(QWidget* body);
    void buildPanels(QWidget* body);
    void buildGrid(QWidget* body);
    void Form_Load(const std::optional<QString>& start);
    void Form_Unload();
    void fillFields();
    void fillDayPanel();
    void applyView();
    void layoutStrips();
    void applyCombo(QComboBox* box);
    void applyShna();
    void applyYer();
    void fieldKey(QObject* field, QKeyEvent* e, bool& handled);
    void answerWith(const QString& text);
    QString placeCaption() const;
    QString clockCaption() const;

    LUH luh_;
    QString startDat_;
    bool noDateIn_ = true;
    bool answered_ = false;
    bool menusReady_ = false;
    bool unloaded_ = false;
    bool filling_ = false;
    bool timesFlag_ = false;
    int heightTwips_ = 0;
    QString savedDatFrmt_;
    QString answer_;
    GridModel grid_;

    QMenuBar* menu_ = nullptr;
    QWidget* body_ = nullptr;
    QAction* היום_ = nullptr;
    std::array<QAction*, 2> view_{};
    QAction* kind_ = nullptr; // אזרחי_עברי
    QMenu* בחר_מקום_ = nullptr;
    QMenu* בחר_שעון_ = nullptr;
    QMenu* הדפס_ = nullptr;
    std::array<QAction*, 77> places_{};
    std::array<QAction*, 2> clocks_{};
    std::array<QAction*, 4> offsets_{}; // 0: separator
    std::array<QAction*, 4> reports_{};
    QAction* sunset_ = nullptr;
    QAction* סגור_ = nullptr;

    QFrame* hebFrame_ = nullptr;
    QFrame* civFrame_ = nullptr;
    QLabel* אלפים_ = nullptr;
    QLineEdit* weekday_ = nullptr; // Text1(9)
    QComboBox* יום_ = nullptr;
    QComboBox* חודש_ = nullptr;
    QLineEdit* שנה_ = nullptr;
    QLineEdit* yer_ = nullptr;
    QComboBox* mon_ = nullptr;
    QComboBox* dey_ = nullptr;
    UpDown* mp_yom_ = nullptr;
    UpDown* mp_hodsh_ = nullptr;
    UpDown* mp_shna_ = nullptr;
    UpDown* mp_dey_ = nullptr;
    UpDown* mp_mon_ = nullptr;
    UpDown* mp_yer_ = nullptr;

    QFrame* timesFrame_ = nullptr;
    QFrame* eventsFrame_ = nullptr;
    QFrame* mitzvaFrame_ = nullptr;
    QListWidget* List1_ = nullptr;
    QListWidget* List2_ = nullptr;
    QPlainTextEdit* text6_ = nullptr;
    QPlainTextEdit* text7_ = nullptr;
    QLineEdit* text10_ = nullptr;

    QWidget* חודשי_ = nullptr;
    std::array<DayCell*, 7> headers_{};
    std::array<DayCell*, 37> cells_{};
    TimesPanelBox* panel_ = nullptr;

    QWidget* picture2_ = nullptr;
    QPushButton* אסמכתא_ = nullptr;
    QWidget* רקע_SW_ = nullptr;
    QPushButton* אישור_ = nullptr;
    QPushButton* בטל_ = nullptr;
};

// The date picker: opens the calendar on the start date (today when it is no
// date) with OK and Cancel, at top `tp` twips when that is above 0, and
// returns the chosen date "dd/mm/yyyy", or "" when none was confirmed.
QString GetDate(const QVariant& start, const QVariant& tp = QVariant(), QWidget* parent = nullptr);

// The main menu's calendar button: the perpetual calendar, modal.
void ShowCalendar(QWidget* parent);

// The place and clock texts of the menus: the place's display name and
// "חורף" / "קיץ".
QString ClockName(int clock);

} // namespace tovel::calwindow
