// The label layout window "הגדרת מדבקות": the sheet's counts, label size,
// gaps and margins with a small preview, the lines a label carries, the
// frame switch, the label font and the printer. The report window's
// properties command opens it for the label sheet report; it stays loaded
// (hidden) until the program ends.
#pragma once
#include "db/shownrow.h"
#include "print/labellayout.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QToolButton;

namespace tovel::print {

// The preview picture box: a picture that keeps what is drawn on it.
class TagsPreview : public QWidget {
public:
    explicit TagsPreview(QWidget* parent);
    QImage& image() { return image_; }
    // Twips of the box.
    double widthTwips() const;
    double heightTwips() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
};

class FrmTypTags : public QDialog {
public:
    explicit FrmTypTags(QWidget* parent = nullptr);

    QLabel* כותרת[2] = {nullptr, nullptr};
    TagsPreview* מדבקה = nullptr;
    QLineEdit* box[kLayoutBoxes] = {};
    // m_p(i): the up (index 1) and down (index 0) arrows beside box i.
    QToolButton* m_p[kLayoutBoxes][2] = {};
    QCheckBox* מירכוז = nullptr;
    QCheckBox* לכבוד = nullptr;
    QCheckBox* שם = nullptr;
    QCheckBox* שם_בן_זוג = nullptr;
    QCheckBox* משפחה = nullptr;
    QCheckBox* ומשפ = nullptr;
    QCheckBox* בניהם = nullptr;
    QCheckBox* טלפון = nullptr;
    QCheckBox* כתובת = nullptr;
    QCheckBox* עיר = nullptr;
    QCheckBox* lin = nullptr;
    QLabel* שם_גופן = nullptr;
    QLabel* גודל_גופן = nullptr;
    QPushButton* בחר_גופן = nullptr;
    QLabel* שם_מדפסת = nullptr; // its tag: the printer index
    QLabel* גודל_דף = nullptr;  // its tag: the paper code
    QLabel* כיוון = nullptr;    // its tag: the orientation code
    QPushButton* הגדרת_מדפסת = nullptr;
    QLabel* שורות = nullptr; // hidden: the line capacity
    QPushButton* אישור[1] = {nullptr};
    QPushButton* Command2 = nullptr;

    // The load: settings into the boxes, the printer's page, the font.
    void Form_Load();
    // Shows the window modally over owner (the report window that opens
    // it): owned by it while shown, so that it stands above it with or
    // without a window manager, and free of it again once hidden, since the
    // window outlives the report windows.
    int execOver(QWidget* owner);
    bool loaded() const { return loaded_; }

    void עדכן_תצוגה();
    void מספר_שורות_במדבקה();
    void התחל_מדבקה_לפי_מספר_תוויות();
    void שמור();
    void עדכן_הגדרת_מדפס_לדוח();

    // Enter in box i, and the arrows beside it (up: +1, down: -1).
    void boxEnter(int i);
    void m_p_Click(int i, bool up);
    void בחר_גופן_Click();
    void הגדרת_מדפסת_Click();
    void אישור_Click();
    void Command2_Click();

    double PageHeightMm() const { return pageHeightMm_; }
    double PageWidthMm() const { return pageWidthMm_; }
    bool LayoutLoading() const { return layoutLoading_; }
    // The measures as the boxes hold them.
    LabelLayout boxLayout() const;
    // The last message drawn on the preview.
    QString capacityText() const { return capacityText_; }

    // The font box and the printer set-up; tests install their own. The
    // font chooser returns no font on cancel; the printer set-up returns
    // false on cancel.
    using FontChooser = std::function<std::optional<QFont>(const QFont& initial, QWidget* owner)>;
    using PrinterSetup = std::function<bool(QPrinter& printer, QWidget* owner)>;
    static void setFontChooser(FontChooser chooser);
    static void setPrinterSetup(PrinterSetup setup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void showPage();
    void setBox(int i, double v);
    double value(int i) const;
    QString reportKey() const;
    void focusBox(int i);
    void moveFocusFrom(int i);
    int orientation() const;
    QCheckBox* lineBox(int line) const;
    // A value typed into box i and not yet confirmed is checked before
    // anything reads it: no number, or one outside the box's range, is
    // refused with a message naming the box and its range, and the box gets
    // back the value last stored. A value in range takes the box's floor.
    bool checkTyped(int i);
    void checkAllTyped();
    void refuse(int i);
    // The weight the labels print in.
    bool labelBold() const;
    // The check of box i's Enter action, without its redraw and focus move:
    // a count fits the sheet to the page; a millimetre box takes its floor
    // and clamps, and a sheet that no longer fits the page brings the
    // overflow warning, whose Yes fits the sheet again and whose No puts
    // back the value the box held when it took the focus.
    void confirmBox(int i);
    // The automatic layout, its save and redraw, without moving the focus.
    void fitToPage();

    // The fields' names in the question about a change made at two stations.
    QList<FieldCaption> captions() const;

    double pageHeightMm_ = 297, pageWidthMm_ = 210;
    // The settings row as loaded or last stored.
    ShownRow settingsRow_;
    bool layoutLoading_ = true;
    bool loaded_ = false;
    bool bold_ = false; // the weight of the label font
    QString capacityText_;
    QString boxTag_[kLayoutBoxes];
    // The text of each box as last loaded or stored, and whether the user
    // has typed into it since the window last checked or wrote it.
    QString good_[kLayoutBoxes];
    bool typed_[kLayoutBoxes] = {};
};

// The window of the run, made at the first use and loaded there.
FrmTypTags& CurrentFrmTypTags();
// Unloads it (the shut-down); the next use makes it afresh.
void UnloadFrmTypTags();

} // namespace tovel::print
