// The hall size dialog: a width and a length in metres, each a whole or
// pasted decimal number of at least 1, whose product lies between 4 and 1600
// square metres. The values come in and go out through SizeW and SizeH.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel::seating {

// The width and the length handed to the dialog and back (0 until set).
extern double SizeW;
extern double SizeH;

class FrmSize : public QDialog {
public:
    explicit FrmSize(QWidget* parent = nullptr);

    QLabel* כותרת = nullptr;
    QLineEdit* רוחב = nullptr;
    QLineEdit* אורך = nullptr;
    QPushButton* SW[2] = {nullptr, nullptr};

    // Accepts the two values into SizeW and SizeH when their area is within
    // the limits (the dialog then closes); otherwise says so and stays.
    void SW_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changeRule(QLineEdit* box);
    bool busy_ = false;
};

// The area limits of the dialog.
bool SizeAccepted(double width, double length);

} // namespace tovel::seating
