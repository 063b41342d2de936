#include "platform/msgbox.h"

#include "platform/apptitle.h"
#include "platform/boxhandlers.h"
#include "platform/boxwatch.h"
#include "platform/destroyingquestions.h"
#include "platform/windowedge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

namespace tovel {

namespace {
MsgBoxHandler& handler_ref() {
    static MsgBoxHandler h;
    return h;
}

MsgBoxWatcher& watcher_ref() {
    static MsgBoxWatcher w;
    return w;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

QList<ButtonSpec> buttonsFor(int kind) {
    switch (kind) {
    case vb::vbOKCancel:
        return {{QMessageBox::Ok, vb::vbOK}, {QMessageBox::Cancel, vb::vbCancel}};
    case vb::vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vb::vbAbort},
                {QMessageBox::Retry, vb::vbRetry},
                {QMessageBox::Ignore, vb::vbIgnore}};
    case vb::vbYesNoCancel:
        return {{QMessageBox::Yes, vb::vbYes},
                {QMessageBox::No, vb::vbNo},
                {QMessageBox::Cancel, vb::vbCancel}};
    case vb::vbYesNo:
        return {{QMessageBox::Yes, vb::vbYes}, {QMessageBox::No, vb::vbNo}};
    case vb::vbRetryCancel:
        return {{QMessageBox::Retry, vb::vbRetry}, {QMessageBox::Cancel, vb::vbCancel}};
    default:
        return {{QMessageBox::Ok, vb::vbOK}};
    }
}

// A caption with its marked letter ("&Yes") unmarked; "&&" stays a written "&".
QString withoutMarkedLetter(const QString& caption) {
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != QChar('&')) {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QChar('&')) {
            out += QStringLiteral("&&");
            ++i;
        }
    }
    return out;
}

// A text taller than a part of the screen (a list of many names, one a
// line) is shown in a part of the box that scrolls, as tall as that part,
// so that the box stays on the screen with its buttons in sight under it.
void scrollTallText(QMessageBox& box, QLabel* label, const QRect& screen) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int at = grid ? grid->indexOf(label) : -1;
    if (at < 0) return;
    // The label's width as the box wraps it (or the width set for a long
    // word), and its height at that width.
    const QFontMetrics fm(label->font());
    int natural = 0;
    for (const QString& line : label->text().split(u'\n'))
        natural = std::max(natural, fm.horizontalAdvance(line));
    const int wraps = std::min(screen.width() / 2, 500);
    const int width =
        std::max(label->minimumWidth(), std::min(natural + fm.averageCharWidth(), wraps));
    label->setWordWrap(true);
    // The rest of the screen holds the title bar, the buttons and the margins.
    const int room = screen.height() * 3 / 5;
    if (label->heightForWidth(width) <= room) return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("tovel_msgbox_scroll"));
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab reaches it for the keys that scroll; the focus starts on a button.
    area->setFocusPolicy(Qt::TabFocus);
    area->setWidget(label);
    area->setMinimumSize(width + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                             2 * area->frameWidth(),
                         room);
    area->setMaximumHeight(room);
    grid->addWidget(area, row, column, rows, columns);
}

} // namespace

namespace {
bool leftToRight = false;
} // namespace

void setMsgBoxesLeftToRight(bool on) {
    leftToRight = on;
}

bool msgBoxesLeftToRight() {
    return leftToRight;
}

void setMsgBoxHandler(MsgBoxHandler handler) {
    handler_ref() = std::move(handler);
}

MsgBoxHandler msgBoxHandler() {
    return handler_ref();
}

void setMsgBoxWatcher(MsgBoxWatcher watcher) {
    watcher_ref() = std::move(watcher);
}

namespace {
int gBoxesUp = 0;
}

bool MsgBoxUp() {
    return gBoxesUp > 0;
}

int MsgBox(const QString& prompt, int style, const QString& title, QWidget* parent) {
    ++gBoxesUp;
    const auto down = qScopeGuard([] { --gBoxesUp; });
    // A question whose Yes destroys says No unless a button says otherwise.
    style = MsgBoxStyle(prompt, style);
    BoxOpening();
    if (watcher_ref()) watcher_ref()(MsgBoxCall{prompt, style, title});
    if (handler_ref()) return handler_ref()(MsgBoxCall{prompt, style, title});

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setText(prompt);
    QString caption = title;
    if (caption.isEmpty()) caption = applicationTitle();
    if (caption.isEmpty()) caption = QApplication::applicationName();
    box.setWindowTitle(caption);
    switch (style & 0x70) {
    case vb::vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vb::vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vb::vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vb::vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // A box is a window of its own: without a direction of its own it takes
    // the program's right-to-left one.
    if (leftToRight)
        box.setLayoutDirection(Qt::LeftToRight);
    else if (style & vb::vbMsgBoxRtlReading)
        box.setLayoutDirection(Qt::RightToLeft);
    if ((style & vb::vbMsgBoxRight) && !leftToRight) {
        // Right-aligned on screen, whatever the reading order.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    }

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A line that is one word, as a path on a line of its own, is shown
    // whole: a box that would break it is made wide enough for it, as far as
    // the screen allows (beyond that the box breaks it where it must). The
    // box itself wraps its text at about half the screen's width, up to 500
    // pixels: a shorter word fits it as it is, and is left to it, since a
    // width of the label's own would keep the box from wrapping at all.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        box.ensurePolished();
        const QFontMetrics fm(label->font());
        int widest = 0;
        for (const QString& line : prompt.split(u'\n'))
            if (!line.trimmed().contains(u' '))
                widest = std::max(widest, fm.horizontalAdvance(line) + fm.averageCharWidth());
        const int screenWidth = room.width();
        const int wraps = std::min(screenWidth / 2, 500);
        if (widest > wraps - 120)
            label->setMinimumWidth(std::min(std::max(widest, wraps), screenWidth * 4 / 5));
    }

    const QList<ButtonSpec> specs = buttonsFor(style & 0x7);
    QMessageBox::StandardButtons all;
    for (const auto& s : specs)
        all |= s.button;
    box.setStandardButtons(all);
    if (style & kMsgButtonsOnly) {
        // A caption without its marked letter has no key of its own: a box
        // answers a plain letter key that names one of its buttons.
        for (QAbstractButton* b : box.buttons()) {
            b->setText(withoutMarkedLetter(b->text()));
            b->setShortcut(QKeySequence());
        }
    }
    const int defIndex = (style & 0x300) >> 8;
    // A default beyond the box's buttons falls back to the first button.
    box.setDefaultButton(specs[defIndex < specs.size() ? defIndex : 0].button);
    // Escape gives Cancel where there is one, otherwise the only button.
    for (const auto& s : specs)
        if (s.answer == vb::vbCancel) box.setEscapeButton(s.button);
    if (specs.size() == 1) box.setEscapeButton(specs[0].button);

    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        scrollTallText(box, label, room);

    DrawWindowEdge(&box);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& s : specs)
        if (s.button == clicked) return s.answer;
    return specs.back().answer;
}

} // namespace tovel
