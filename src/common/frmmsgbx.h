// A modal box that shows a small table: rows of cells in columns of given
// widths, with one "אישור" button under them. The box sizes itself to the
// table.
//
// Table text: rows separated by "*", cells of a row by "~"; blank rows and
// cells are skipped (SplitItem). Column widths are twips, elements 1 up;
// element 0 is not used. In the right-to-left box, positions are measured
// from the right edge: the first column is the rightmost, and each cell's
// text ends (on its left) at the column's far edge, x = the sum of the widths
// up to and including its column. A row with more cells than there are
// widths goes on with columns as wide as the last one, and the box widens.
#pragma once
#include <QDialog>
#include <QString>
#include <QVariant>
#include <QVector>

class QPushButton;

namespace tovel {

struct MsgBxCell {
    int x = 0;     // twips from the right edge, where the text ends
    int y = 0;     // twips from the top, top of the text line
    int width = 0; // the column's width, twips
    QString text;  // trimmed
};

struct MsgBxLayout {
    int width = 0;  // twips
    int height = 0; // twips
    int buttonLeft = 0;
    int buttonTop = 0;
    QVector<MsgBxCell> cells;
};

// The box's geometry for a text, in twips, given the height of one line of
// text and the button's size.
MsgBxLayout LayoutMsgBx(const QVector<int>& widths, const QString& text, int lineHeight,
                        int buttonWidth, int buttonHeight);

class FrmMsgBx : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgBx(QWidget* parent = nullptr);

    // Shows the table modally and returns when the user closes the box. The
    // third argument is not used.
    void MsgBx(const QVector<int>& widths, const QString& text, const QVariant& unused,
               const QString& title);

    // Lays the box out for a table without showing it.
    void prepare(const QVector<int>& widths, const QString& text, const QString& title);
    const MsgBxLayout& tableLayout() const { return layout_; }
    QPushButton* ok() const { return ok_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPushButton* ok_;
    MsgBxLayout layout_;
};

} // namespace tovel
