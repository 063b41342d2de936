// The file dialogs as they show a path and a date: the folder looked in and
// the dates in the list read left to right inside the right-to-left dialog of
// a right-to-left program, as the drawn pixels show.
#include "platform/filedialog.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// The columns, left to right, where the image has dark ink, leaving out
// `skip` pixels at each end (the combo's arrow and icon).
std::pair<int, int> InkSpan(const QImage& image, int skip) {
    const qreal ratio = image.devicePixelRatio();
    int left = -1, right = -1;
    for (int x = qRound(skip * ratio); x < image.width() - qRound(skip * ratio); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).lightness() < 90) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {qRound(left / ratio), qRound(right / ratio)};
}

// Dark pixels per column, from the first inked column on, leaving out
// `left` and `right` pixels at the ends.
QVector<int> Profile(const QImage& image, int left, int right) {
    const qreal ratio = image.devicePixelRatio();
    QVector<int> out;
    for (int x = qRound(left * ratio); x < image.width() - qRound(right * ratio); ++x) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).lightness() < 90) ++dark;
        if (dark || !out.isEmpty()) out << dark;
    }
    while (!out.isEmpty() && out.last() == 0)
        out.removeLast();
    return out;
}

int Distance(const QVector<int>& a, const QVector<int>& b) {
    int d = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        d += std::abs((i < a.size() ? a[i] : 0) - (i < b.size() ? b[i] : 0));
    return d;
}

// `text` drawn in black on white in `direction`, the size of `like`.
QImage Drawn(const QString& text, const QFont& font, Qt::LayoutDirection direction,
             const QImage& like) {
    QImage image(like.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setLayoutDirection(direction);
    p.setPen(Qt::black);
    const QRectF area(QPointF(0, 0), like.deviceIndependentSize());
    p.drawText(area.adjusted(40, 0, -40, 0), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter,
               text);
    return image;
}

TEST(FileDialog, ThePathReadsLeftToRightInBothLanguages) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("a"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(QDir(folder).filePath(QStringLiteral("Tovel.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The program reads right to left as a whole.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Hebrew");
        setMsgBoxesLeftToRight(english);
        Qt::LayoutDirection dialogDirection = Qt::LeftToRight;
        QString shown;
        std::pair<int, int> ink{-1, -1};
        int toLtr = -1, toRtl = -1;
        QString date;
        int dateToLtr = -1, dateToRtl = -1;
        int width = 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialogDirection = dialog->layoutDirection();
            if (auto* look = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
                look->resize(500, look->height());
                shown = look->currentText();
                width = look->width();
                const QImage drawn = look->grab().toImage();
                ink = InkSpan(drawn, 30);
                // The path drawn by hand in each reading order, beside what
                // the box drew.
                const QImage ltr = Drawn(shown, look->font(), Qt::LeftToRight, drawn);
                const QImage rtl = Drawn(shown, look->font(), Qt::RightToLeft, drawn);
                // The box's folder picture ends before its caption begins.
                const int pictureEnd = look->iconSize().width() + 4;
                const QVector<int> box = Profile(drawn, pictureEnd, 30);
                toLtr = Distance(box, Profile(ltr, 0, 0));
                toRtl = Distance(box, Profile(rtl, 0, 0));
            }
            // The file's date in the list, its column wide enough for all of it.
            if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                QAbstractItemModel* model = tree->model();
                for (int i = 0; i < 100 && model->rowCount(tree->rootIndex()) == 0; ++i)
                    QTest::qWait(20);
                tree->header()->resizeSection(3, 300);
                const QModelIndex cell = model->index(0, 3, tree->rootIndex());
                date = cell.data().toString();
                const QImage drawn = tree->viewport()->grab(tree->visualRect(cell)).toImage();
                const QVector<int> box = Profile(drawn, 0, 0);
                dateToLtr =
                    Distance(box, Profile(Drawn(date, tree->font(), Qt::LeftToRight, drawn), 0, 0));
                dateToRtl =
                    Distance(box, Profile(Drawn(date, tree->font(), Qt::RightToLeft, drawn), 0, 0));
            }
            dialog->reject();
        });
        OpenFileName(nullptr, QStringLiteral("בחר קובץ"), QStringLiteral("All (*)"), folder);
        EXPECT_EQ(dialogDirection, english ? Qt::LeftToRight : Qt::RightToLeft);
        ASSERT_TRUE(shown.startsWith(u'/')) << shown.toStdString();
        // A short path stands at the box's left, after its folder icon, and
        // ends well short of its right.
        ASSERT_GE(ink.first, 0);
        EXPECT_LT(ink.first, 60) << ink.first << ".." << ink.second << " of " << width;
        EXPECT_LT(ink.second, width * 3 / 4) << ink.first << ".." << ink.second << " of " << width;
        // Its ink is that of the path read left to right ("/tmp/…/a"), not
        // of the same letters read right to left ("tmp/…/a/").
        EXPECT_LT(toLtr, toRtl) << "left to right " << toLtr << ", right to left " << toRtl;
        // The date of a file in the list reads left to right too.
        ASSERT_FALSE(date.isEmpty());
        EXPECT_LT(dateToLtr, dateToRtl) << date.toStdString() << ": left to right " << dateToLtr
                                        << ", right to left " << dateToRtl;
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    setMsgBoxesLeftToRight(false);
}

} // namespace
