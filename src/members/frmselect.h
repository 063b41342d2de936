// The member picker: the caller makes the proposed members this station's
// choice (db/membermarks.h), the user moves the ones to work on into the
// chosen list, and confirming makes exactly those the choice, in one
// transaction; closed without confirming, none is chosen.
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
    void done(int result) override;

private:
    // Lists the members proposed (this station's choice as the caller made
    // it) that are not chosen yet, as stored now.
    void fillSource();
    void enableButtons();
    void onLanguage();
    bool loading_ = false;
    QListWidget* source_ = nullptr;
    QListWidget* target_ = nullptr;
};

} // namespace tovel::members
