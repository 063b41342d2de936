// The quick new member window: adds a member from family name, first name,
// address and city.
#pragma once
#include <QDialog>

namespace tovel::members {

class FrmNewID : public QDialog {
    Q_OBJECT
public:
    explicit FrmNewID(QWidget* parent = nullptr);
    void שמור_Click();
    // The number of the member added (0 while none was).
    long long addedNumber() const { return added_; }

private:
    long long added_ = 0;
};

} // namespace tovel::members
