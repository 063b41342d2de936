// The page editor "עריכת מצגות": the list of display pages (add, copy,
// delete, move), each page's settings and lines, and the settings of all
// pages. It edits the shared page list in place and draws the page being
// edited on the preview window behind it after every change; saving writes
// the three display tables, cancelling reloads the list from them.
#pragma once
#include "display/plypages.h"

#include <QDialog>
#include <QFont>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tovel {
class LUH;
}

namespace tovel::display {

class PreV;

// The boxes the editor asks through; tests answer them.
struct EditorDialogs {
    // A colour from the colour box opened on `initial`; none when cancelled.
    std::function<std::optional<long>(long initial, QWidget* parent)> colour;
    // A font from the font box opened on `initial`; none when cancelled.
    std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> font;
    // A picture file chosen in the file box with the given title; empty when
    // cancelled.
    std::function<QString(const QString& title, QWidget* parent)> picture;
};
void setEditorDialogs(EditorDialogs dialogs);

// Copies a chosen picture into the program folder and returns its bare name
// for storing; empty when nothing is to change (not a picture, no such
// file, a replacement refused, a failed copy; the user is told why).
QString TakePicture(const QString& chosen, QWidget* parent);

class EditPly : public QDialog {
    Q_OBJECT
public:
    // preview: the surface the page is drawn on; luh: the player's calendar
    // object; playerPage: the page the player is showing (0 for none).
    EditPly(PreV* preview, LUH* luh, int playerPage, QWidget* parent = nullptr);
    ~EditPly() override;

    void set_slct();
    bool TstViss();
    void Uppreview();
    // Writes the tables; false (after telling the user) when nothing was
    // written.
    bool sevDB();
    void set_lins();

    int CurPage = 0;
    bool Loading = false;

    void done(int r) override;

private:
    // editply_layout.cpp: the controls; editply.cpp: their wiring.
    void build();
    void wire();
    void loadEditor();
    void choosePage(int page);
    void showLines();
    void applyLineCount(int n);
    void numberBoxChanged(QLineEdit* box, QScrollBar* spin, int bound);
    void pictureClick(int which);
    void fitClick(bool all, int index);
    void hideClick();
    void rowText(int i, const QString& text);
    void rowDoubleClick(int i);
    void rowColour(int i);
    void rowFont(int i);
    void save();
    void cancel();
    bool eventFilter(QObject* o, QEvent* e) override;

    PreV* preview_;
    LUH* luh_;
    int playerPage_;
    long lastColour_ = 0;
    bool closing_ = false;
    // The pages as loaded or last stored, against which a save is checked.
    std::unique_ptr<PlyPageList> loaded_ = std::make_unique<PlyPageList>();

    QComboBox* slct_;
    QLabel* plys_;
    QPushButton *addViz_, *cpy_, *del_;
    QPushButton* azz_[2];
    QCheckBox* hid_[2];
    QPushButton *allRpic_, *delAllRpic_;
    QCheckBox* allPicBig_[2];
    QFrame* edtPly_;
    QLineEdit* titl_;
    QCheckBox* hidShabat_;
    QPushButton *back_, *rpic_, *delRpic_, *picFix_, *delPicFix_;
    QCheckBox* picBig_[2];
    QLineEdit *xPicFix_, *yPicFix_, *pixs_, *tims_, *lns_;
    QScrollBar *nPixs_, *nTims_, *nLns_;
    QLabel* noView_;
    QPushButton *col0_, *fnt0_;
    QLabel* tlins_[11] = {};
    QComboBox* lins_[11] = {};
    QPushButton* col_[11] = {};
    QPushButton* fnt_[11] = {};
    QPushButton *sev_, *esc_, *clos_;
};

} // namespace tovel::display
