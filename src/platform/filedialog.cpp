#include "platform/filedialog.h"

#include "platform/msgbox.h"
#include "platform/windowedge.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace tovel {

namespace {

// The folder box's caption in the box's own reading order: the style lays
// a combo box's caption out in the painter's direction, which is the
// program's right to left.
class OwnDirectionStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_ComboBoxLabel || painter->layoutDirection() == option->direction) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setLayoutDirection(option->direction);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }
};

// The list's size, kind and date columns read left to right ("16 Dec 2026
// 10:44", not "Dec…:44 16"), each at the place the dialog gives it; the
// names keep the dialog's reading order.
class DetailsLeftToRight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0 || option->direction == Qt::LeftToRight) return;
        option->displayAlignment =
            QStyle::visualAlignment(option->direction, option->displayAlignment);
        option->direction = Qt::LeftToRight;
    }
};

} // namespace

void SetUpFileDialog(QFileDialog* dialog) {
    // The widget dialog, whose boxes can be set; a desktop's own dialog
    // would follow rules of its own.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLayoutDirection(msgBoxesLeftToRight() ? Qt::LeftToRight : Qt::RightToLeft);
    for (const char* name : {"lookInCombo", "fileNameEdit"})
        if (auto* box = dialog->findChild<QWidget*>(QString::fromLatin1(name))) {
            box->setLayoutDirection(Qt::LeftToRight);
            if (qobject_cast<QComboBox*>(box)) {
                auto* style = new OwnDirectionStyle;
                style->setParent(box);
                box->setStyle(style);
            }
        }
    dialog->setItemDelegate(new DetailsLeftToRight(dialog));
    // Sizes, kinds and dates are shown whole; the names take the room left.
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    DrawWindowEdge(dialog);
}

namespace {

// A save dialog whose file name ends in its suffix: a name typed without it
// gets it when the dialog is accepted, so the question whether to replace a
// file asks about the file that is written.
class SuffixedDialog : public QFileDialog {
public:
    SuffixedDialog(QWidget* parent, const QString& title, const QString& start,
                   const QString& filter, const QString& suffix)
        : QFileDialog(parent, title, start, filter), ending_(u'.' + suffix) {}

    void accept() override {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && ending_.size() > 1) {
            const QString typed = name->text().trimmed();
            // A folder's name opens the folder, as the dialog does.
            if (!typed.isEmpty() && !typed.endsWith(ending_, Qt::CaseInsensitive) &&
                !QFileInfo(QDir(directory()).filePath(typed)).isDir())
                name->setText(typed + ending_);
        }
        QFileDialog::accept();
    }

private:
    QString ending_;
};

QString Ask(QWidget* parent, const QString& title, const QString& filter, const QString& start,
            bool save, const QString& suffix = QString()) {
    SuffixedDialog dialog(parent, title, start, filter, save ? suffix : QString());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    SetUpFileDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

} // namespace

QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& start) {
    return Ask(parent, title, filter, start, false);
}

QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& start, const QString& suffix) {
    return Ask(parent, title, filter, start, true, suffix);
}

} // namespace tovel
