// Where each control of the member record window stands, per variant, in
// twips, with its Hebrew text, English text, language tag and size limit.
#pragma once
#include <QString>
#include <QVector>

namespace tovel::members {

enum class CtlType {
    Label,
    Heading, // large bold label (David)
    Motto,   // decoration label (David, transparent)
    Edit,
    DateBox,   // masked "99/99/9999;_"
    Locked,    // read-only text box
    Choice,    // drop-down list
    EditCombo, // editable combo
    Check,
    Button, // picture button with a caption
    IconButton,
    Image,
    Panel,  // container frame
    Hidden, // hidden text box
};

struct ControlSpec {
    QString name;
    CtlType type = CtlType::Label;
    QString container;              // object name of the panel that holds it, empty: the window
    int x = 0, y = 0, w = 0, h = 0; // twips, relative to the window
    QString text;                   // Hebrew text of the variant
    QString tag;                    // language tag (FrmDetails), empty for none
    int maxLength = 0;              // 0: no limit
    QString toolTip;
};

struct WindowSpec {
    int width = 0, height = 0; // twips
    QVector<ControlSpec> controls;
};

// The layout of the modal (alfon = true) or the child variant.
const WindowSpec& MemberLayout(bool alfon);

} // namespace tovel::members
