// The member picker: the caller marks the proposed members (mark), the user
// moves the ones to work on into the chosen list, and confirming marks
// exactly those.
#pragma once
#include <QDialog>

class QListWidget;

namespace tovel::members {

class FrmSelect : public QDialog {
    Q_OBJECT
public:
    explicit FrmSelect(QWidget* parent = nullptr);

    void Copy1_Click();
    void CopyAll_Click();
    void ReCopy1_Click();
    void ReCopyAll_Click();
    void Action_Click();

private:
    void enableButtons();
    void onLanguage();
    bool loading_ = false;
    QListWidget* source_ = nullptr;
    QListWidget* target_ = nullptr;
};

} // namespace tovel::members
