// The family head picker: lists the members who may head a family, finds one
// by the beginning of his name, and hands the chosen member (his number, and
// his row as the picker read it) to the calling member window.
#pragma once
#include "db/membermarks.h"

#include <QDialog>

class QComboBox;
class QTableWidget;

namespace tovel::members {

class MemberWindow;

class Frmfather : public QDialog {
    Q_OBJECT
public:
    // The answer goes to the window that opened the picker.
    explicit Frmfather(MemberWindow* caller);

    void UpDataListID();
    // Moves the grid to the first candidate whose entry begins with text.
    void search(const QString& text);
    // The member number of the grid's current row (0 without rows).
    long long currentNumber() const;
    // The member of the grid's current row as the picker read him.
    ChosenMember currentMember() const;
    void אשר_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MemberWindow* caller_;
    long long member_ = 0;
    QComboBox* list_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

} // namespace tovel::members
