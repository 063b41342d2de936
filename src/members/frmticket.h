// The member card and sheet selection window: the user filters the member
// list by status and sex, ticks members and prints their cards (in the
// design chosen here, kept in the settings) or their sheets. The choice
// reaches the printouts through the members' mark flag, the Hebrew year
// through תיאור_דוח. Hebrew only; it takes no part in the language switch.
#pragma once
#include "db/membermarks.h"

#include <QVector>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QRadioButton;

namespace tovel::members {

class FrmTicket : public QWidget {
    Q_OBJECT
public:
    explicit FrmTicket(QWidget* parent = nullptr);

    // Rebuilds the member list from the filter boxes.
    void UpDataList();

private:
    void build();
    QCheckBox* box(const char* name) const;
    void כולם_Click();
    void listItemChanged(QListWidgetItem* item);
    void סוג_כרטיס_Click(int index);
    void אשר_Click(int index);
    void clampAge(QLineEdit* box, bool& busy);
    void unload();

    QListWidget* list_ = nullptr;
    QGroupBox* age_ = nullptr;
    QRadioButton* design_[2] = {nullptr, nullptr};
    bool fillingList_ = false;
    // Ticked members that a refill of the list no longer found.
    QVector<ChosenMember> goneTicked_;
    bool ageBusy_[2] = {false, false};
};

// Brings the open selection window of the area forward (its ticks kept),
// or shows a new one, centred.
FrmTicket* ShowFrmTicket(QMdiArea* area);

} // namespace tovel::members
