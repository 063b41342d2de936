// The main menu: a borderless child window that fills the main window and
// stays open for the whole run.
#pragma once
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel {

class FrmTovel;
class IntroMovie;

// The message-box style every window adds to its buttons (right-aligned,
// right-to-left reading); set by the main menu at load.
extern int MsgStyle;

// The Shabbat Mevarchim banner: a picture box that keeps what was printed on
// it, drawn with a shadow (black, then white 25 twips down and to the left).
class BannerBox : public QWidget {
    Q_OBJECT
public:
    explicit BannerBox(QWidget* parent = nullptr);
    void ShadowPrint(const QString& text);
    QString printedText() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
};

class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(FrmTovel* mainWindow, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The load: size, banner, settings, language, first-run question, title,
    // version and logo.
    void Form_Load();
    // Starts the intro movie (also called by start-up and the About window).
    void הפעל_סרט_Click();

    QTimer* Timer1() { return &timer1_; }
    // The institution's logo, as stored in the settings row (null when none).
    QPixmap logoPixmap() const;
    QLabel* logo() const { return logo_; }
    IntroMovie* movie() const { return movie_; }

    // The main buttons' actions, by index.
    void Command1_Click(int index);
    // Main menu button `Command1(index)`, or nullptr for an index without one.
    QPushButton* Command1(int index) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void hlp_Click();
    void אודות_Click();
    void send_to_Click();
    void FamilyHeads();
    void יציאה_Click();
    void שפה_Click(bool checked);
    void mciDone();
    void Timer1_Timer();
    void loadLogo();

    FrmTovel* main_;
    QVector<QPushButton*> command1_;
    QLineEdit* title_ = nullptr;
    QLabel* ver_ = nullptr;
    BannerBox* banner_ = nullptr;
    QPushButton* hlp_ = nullptr;
    QPushButton* display_ = nullptr;
    QPushButton* sendTo_ = nullptr;
    QPushButton* lang_ = nullptr;
    QLabel* logo_ = nullptr;
    IntroMovie* movie_ = nullptr;
    QTimer timer1_;
    QDateTime movieEnded_;
    bool langBusy_ = false;
    // The data file the last load saw (its identity on disk), and whether
    // there was a load yet: the first-run question is not asked again over
    // the same file.
    QString loadedFile_;
    bool loaded_ = false;
};

} // namespace tovel
