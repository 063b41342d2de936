// The shared dialog set-up and the detaching of a window's children.
#include "platform/dialogsetup.h"
#include "platform/twips.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// Checks the state SetUpFixedDialog leaves on a dialog, then what DetachChildren cuts between a
// window and its descendants. The second test counts events and signals in Watcher before and
// after detaching, with a separate receiver as the control.
TEST(DialogSetUp, FixedSizeRightToLeftWithCloseOnly) {
    QDialog d;
    SetUpFixedDialog(&d, QStringLiteral("FrmTest"), QStringLiteral("כותרת"), 5085, 5415);
    EXPECT_EQ(d.objectName(), "FrmTest");
    EXPECT_EQ(d.windowTitle(), "כותרת");
    EXPECT_EQ(d.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(d.minimumSize(), QSize(twipsToPixels(5085), twipsToPixels(5415)));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(d.maximumSize(), d.minimumSize());
    const Qt::WindowFlags f = d.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowContextHelpButtonHint));
}

// A window that counts what its child's filter and signal bring it.
class Watcher : public QWidget {
public:
    int filtered = 0;
    int changed = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // Counts only User events, so those Qt sends the boxes by itself leave the total alone.
        if (e->type() == QEvent::User) ++filtered;
        return false;
    }
};

TEST(DialogSetUp, DetachedChildrenReachTheWindowNoMore) {
    Watcher window;
    auto* box = new QLineEdit(&window);
    auto* inner = new QLineEdit(box); // a grandchild is detached too
    QObject other;
    int otherChanged = 0;
    for (QLineEdit* e : {box, inner}) {
        e->installEventFilter(&window);
        // The window is passed as context, which makes it the receiver of the lambda's connection.
        QObject::connect(e, &QLineEdit::textChanged, &window, [&window] { ++window.changed; });
    }
    QObject::connect(box, &QLineEdit::textChanged, &other, [&otherChanged] { ++otherChanged; });

    QEvent probe(QEvent::User);
    QCoreApplication::sendEvent(inner, &probe);
    box->setText(QStringLiteral("א"));
    // Proves both links work first; otherwise the unchanged counts after detaching would mean
    // nothing.
    ASSERT_EQ(window.filtered, 1);
    ASSERT_EQ(window.changed, 1);

    DetachChildren(&window);
    QCoreApplication::sendEvent(box, &probe);
    QCoreApplication::sendEvent(inner, &probe);
    // The text must differ from the earlier one, as textChanged fires only on a change; this
    // brings otherChanged from 1 to 2.
    box->setText(QStringLiteral("ב"));
    inner->setText(QStringLiteral("ג"));
    EXPECT_EQ(window.filtered, 1);
    EXPECT_EQ(window.changed, 1);
    // Connections to anyone else stay.
    EXPECT_EQ(otherChanged, 2);
}

} // namespace
