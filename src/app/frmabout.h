// The About window: title, version, credits, and the institution's name and
// kind, written to the settings row as they change.
#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel {

class FrmMain;

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    // menu: the main menu, whose movie the icon plays (may be null).
    explicit FrmAbout(FrmMain* menu, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load();
    void centre();
    void שם_בית_כנסת_Change(const QString& text);
    void בית_Click(int index);

    FrmMain* menu_;
    QLabel* picIcon_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblDescription_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* kind_ = nullptr;
    bool loaded_ = false;
};

} // namespace tovel
