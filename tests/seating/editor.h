// Driving the seating editor as a user does: the floor's tiles and header
// buttons by mouse, the menu items, and the modal dialogs it opens.
#pragma once
#include "fixture.h"
#include "platform/twips.h"
#include "seating/frmmappinggraphics.h"
#include "support/menus.h"
#include "support/typetext.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using tovel::seating::FrmMappingGraphics;

// Types a text into a box key by key (QTest's key clicks take ASCII only).
inline void typeText(QWidget* box, const QString& text) {
    testsupport::TypeText(box, text);
}

// Runs act on the modal dialog of type D as soon as it shows, and closes it
// if act left it open. A dialog chosen from a menu comes up once the menus'
// own turns of the event loop have run: while a menu is open and no modal
// window is up, the look waits for the next turn.
template <class D> struct ModalLook {
    std::function<void(D&)> act;
    void operator()() const {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && QApplication::activePopupWidget()) {
            QTimer::singleShot(0, *this);
            return;
        }
        auto* d = dynamic_cast<D*>(modal);
        if (!d) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            if (auto* any = dynamic_cast<QDialog*>(modal)) any->reject();
            return;
        }
        act(*d);
        if (d->isVisible()) d->reject();
    }
};
template <class D> void whenModal(std::function<void(D&)> act) {
    QTimer::singleShot(0, ModalLook<D>{std::move(act)});
}

class EditorTest : public SeatingTest {
protected:
    void TearDown() override {
        editor.reset();
        SeatingTest::TearDown();
    }
    FrmMappingGraphics& open() {
        editor = std::make_unique<FrmMappingGraphics>();
        EXPECT_TRUE(editor->Form_Load());
        editor->show();
        return *editor;
    }
    QWidget* floor() { return editor->ריצפה; }
    void click(int tile) {
        QTest::mouseClick(floor(), Qt::LeftButton, {}, editor->ריצפה->tileCentre(tile));
    }
    void doubleClick(int tile) {
        QTest::mouseDClick(floor(), Qt::LeftButton, {}, editor->ריצפה->tileCentre(tile));
    }
    void rowHeader(int y) {
        QTest::mouseClick(floor(), Qt::LeftButton, {}, editor->ריצפה->rowHeaderCentre(y));
    }
    void columnHeader(int x) {
        QTest::mouseClick(floor(), Qt::LeftButton, {}, editor->ריצפה->columnHeaderCentre(x));
    }
    QStringList hallItems() const {
        QStringList names;
        for (QAction* a : editor->אזור1)
            if (a->isVisible()) names << a->text();
        return names;
    }
    QStringList prompts() const {
        QStringList p;
        for (const auto& b : boxes)
            p << b.prompt;
        return p;
    }

    std::unique_ptr<FrmMappingGraphics> editor;
};
