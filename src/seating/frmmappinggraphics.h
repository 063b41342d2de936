// The seating editor: one hall at a time on a floor of half-metre tiles,
// with the tools menu "כלים" (menu bar and right mouse button) that holds
// the seat commands, the hall commands, the printouts, and marking an area.
//
// The current hall is the checked item of the halls menu אזור1; every
// command reads it first and does nothing without one.
#pragma once
#include "seating/floorwidget.h"

#include <QMainWindow>
#include <QVector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QScrollArea;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;

namespace tovel::seating {

class FrmMappingGraphics : public QMainWindow {
public:
    explicit FrmMappingGraphics(QWidget* parent = nullptr);
    ~FrmMappingGraphics() override;

    // The opening sequence. False when the user gave up adding a first hall
    // (the window is then closed).
    bool Form_Load();

    // Controls.
    FloorWidget* ריצפה = nullptr;
    QWidget* area = nullptr; // the window's surface that holds the floor
    // Scroll bars over the floor when it is larger than the window. The floor
    // lies on a canvas at least as large as the window, so that a small floor
    // can be dragged about the window and a large one scrolls.
    QScrollArea* floorScroll = nullptr;
    QFrame* מסגרת_בחירה = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* רשימת_אולמות = nullptr;
    QPushButton* Command1 = nullptr;
    QProgressBar* ps = nullptr;

    // The tools menu and its items.
    QMenu* תפריט = nullptr;
    QMenu* עידכון_כיסא = nullptr;
    QMenu* אזור = nullptr;
    QMenu* הצג = nullptr;
    QAction* עדכן_כיסא[6] = {};
    QAction* עדכן_שורה[2] = {};
    QAction* עדכן_טור[2] = {};
    QAction* מלא_נקה_כיסאות[2] = {};
    QAction* עדכן_סימון_כיסאות = nullptr;
    QVector<QAction*> אזור1;
    QAction* גודל = nullptr;
    QAction* הוסף_מחק_אזור[4] = {};
    QAction* גודל_ארון_ובימה = nullptr;
    QAction* ארון_בימה[3] = {};
    QAction* הדפס[8] = {};
    QAction* מיון_דוח[2] = {};
    QAction* סמן_שטח = nullptr;
    QAction* בטל_סימון = nullptr;
    QAction* עזרה = nullptr;

    // Shared routines of the window.
    void עדכן_אזורים();
    void אזור1_Click(int index);
    void עדכן_ריצפה();
    void עדכן_מיקום_כיסאות();
    void מקם_רהיטים();
    QString אולם_נוכחי() const;
    int מספר_אולם_נוכחי() const;
    int getID(int X, int Y) const;
    int columns() const { return C_; }
    int rows() const { return R_; }
    int currentTile() const { return current_; }
    bool markingMode() const { return marking_; }
    Bounds bounds() const { return bounds_; }
    // The orientation tags of the lines למעלה (x2 - x1) and שמאל (y2 - y1).
    QString lineTag(const QString& line) const;

    // Seat commands.
    void כיסא_DblClick(int n);
    void swY_Click(int y);
    void swX_Click(int x);
    void עדכן_כיסא_Click(int index);
    void עדכן_שורה_Click(int index);
    void עדכן_טור_Click(int index);
    void מלא_נקה_כיסאות_Click(int index);
    void עדכן_סימון_כיסאות_Click();

    // Hall commands.
    void הוסף_מחק_אזור_Click(int index);
    void גודל_Click();
    void גודל_ארון_ובימה_Click();
    void ארון_בימה_Click(int index);
    void עזרה_Click();

    // Printouts.
    void הדפס_Click(int index);
    void מיון_דוח_Click(int index);

    // Marked area and current tile.
    void סמן_שטח_Click();
    void בטל_סימון_Click();
    void שמור_סימון();
    void עדכן_סימון();
    bool GetSlct() const;
    void כיסא_MouseDown(int n, Qt::MouseButton button);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void menuEnabling();
    bool addHall();
    // The hall name whose adding the data file refused, proposed at the next
    // ask so that the typing is not lost.
    QString typedHall_;
    // A hall of the name is stored already. One this window lists: false,
    // nothing said. Another station's, added meanwhile: says so, shows it
    // and gives true.
    bool showHallStored(const QString& name);
    void toggleLine(const QVector<int>& tiles, bool row);
    void lineCommand(const QVector<int>& tiles, bool row, bool fill);
    bool addOne(int n);
    bool deleteOne(int n); // false when the user kept a reserved place
    void finishMark();
    void setLinesFor(const Bounds& b);
    void setOrientationTags();
    // Says a failed command's error. A command refused because the hall
    // shown is gone or another hall now is said once; the commands that
    // follow in the same handler are refused without a word, and the window
    // then shows the halls as stored.
    bool check(bool ok, const QString& error);
    std::optional<Hall> currentRow() const;
    // The hall the commands act on: the one shown, as read when it was chosen.
    ShownHall shownHall() const;
    // Lists the halls as stored again and shows the one of the shown name,
    // or the first.
    void showStoredHalls();
    void showTools(const QPoint& globalPos);
    // Moves the floor by delta pixels in the window, as a drag or the
    // marking's scrolling asks: along a side on which the floor is larger
    // than the window the view scrolls (so the scroll bars stay true and
    // every tile stays in their reach), along the other the floor moves.
    void moveFloorBy(QPoint delta);
    // The wheel and the page keys on a floor that scrolls only across.
    bool scrollAcross(QEvent* event);

    // Floor events.
    void floorPressed(FloorHit hit, Qt::MouseButton button, QPointF twips);
    void floorMoved(FloorHit hit, Qt::MouseButtons buttons, QPointF twips);
    void floorReleased(FloorHit hit, Qt::MouseButton button, bool inside);
    void floorDoubleClicked(FloorHit hit);

    QActionGroup* halls_ = nullptr;
    int C_ = 0, R_ = 0;
    int current_ = 0;
    // The hall last said to have no size, so that it is said once.
    QString noSizeSaid_;
    ShownHall shownHall_;
    bool hallReplaced_ = false; // said; the halls are shown again next
    bool loadGuard_ = false;
    bool marking_ = false;
    bool markStarted_ = false;
    Bounds bounds_;
    QString tagUp_, tagLeft_;
    // Dragging: what is dragged and the press point inside it (twips).
    enum class Drag { None, Floor, Ark, Bimah } drag_ = Drag::None;
    QPointF anchor_;
    FloorHit pressedHeader_;
};

// Opens the seating editor as a window of its own; when it is open already,
// brings that one forward instead.
void ShowFrmMappingGraphics(QWidget* parent = nullptr);
// The editor that is open, or null.
FrmMappingGraphics* OpenMappingEditor();

} // namespace tovel::seating
