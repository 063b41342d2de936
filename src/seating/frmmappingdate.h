// The seat properties dialog: who sits on one place of the hall (typed or
// chosen from the members and their wives), its group and the group's block
// colour, its seat row and seat number, and its tile row and column. Confirm
// writes the place (adding it on an empty tile) and gives every place of the
// hall in the same group the block colour.
#pragma once
#include "seating/seatingmodel.h"

#include <QColor>
#include <QDialog>
#include <QVariant>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovel::seating {

class FrmMappingdate : public QDialog {
public:
    // The dialog for tile `tile` of a floor of `columns` columns.
    FrmMappingdate(int tile, int columns, QWidget* parent = nullptr);

    QLabel* אזור = nullptr;
    QCheckBox* מין[2] = {nullptr, nullptr};
    QComboBox* חבר = nullptr;
    QLineEdit* משפחה = nullptr;
    QLineEdit* פרטי = nullptr;
    QFrame* צבע_גוש = nullptr;
    QPushButton* swצבע = nullptr;
    QLineEdit* קבוצה = nullptr;
    QLineEdit* כיסאY = nullptr;
    QLineEdit* כיסאX = nullptr;
    QLineEdit* מרצפתY = nullptr;
    QLineEdit* מרצפתX = nullptr;
    QPushButton* אשר = nullptr;
    QPushButton* נקה = nullptr;
    QPushButton* בטל = nullptr;
    QLabel* XXX = nullptr;
    QLabel* YYY = nullptr;

    // The tile index of the place, as text.
    QString Tag() const { return tag_; }
    // The colour shown in the colour box (&H00BBGGRR).
    long blockColor() const { return color_; }

    // Rebuilds the member list from the two sex boxes.
    void UpDataListID();
    // Fills the boxes from the stored place (the dialog's activation).
    void Form_Activate();

    void אשר_Click();
    void נקה_Click();
    void swצבע_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memberChosen();
    void groupChanged();
    void setBlockColor(long color);
    // The place as the boxes give it; nothing when a number box holds no
    // valid number (told to the user when `tell`).
    std::optional<PlaceDetails> details(bool tell);
    // Shows a stored place in the boxes.
    void showPlace(const ShownRow& row);

    QString tag_;
    int columns_ = 0;
    long color_ = 0;
    bool activated_ = false;
    // The place as loaded, for the save to be checked against.
    ShownRow shown_;
};

// The colour choice of the colour button: the colour chosen, or nothing when
// the user cancelled. Tests install their own.
using ColorChooser = std::function<std::optional<QColor>(const QColor& start, QWidget* parent)>;
void setColorChooser(ColorChooser chooser);

// A typed number of a seat field: Null for an empty box, the number for a
// whole number from 1 to 32767, nothing for anything else.
std::optional<QVariant> SeatNumber(const QString& text);

} // namespace tovel::seating
