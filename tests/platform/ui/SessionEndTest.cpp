/*
 * Checks that beginning the session's end closes every modal loop as its close would, both loops
 * already open, innermost first, and windows or menus opened after it, while a plain window stays
 * shown. TearDown resets the end after each test.
 */
#include "platform/ui/SessionEnd.h"

#include "platform/dialogs/MessageBoxService.h"
#include "platform/ui/QtMessageBoxService.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

using namespace brantock::platform;

namespace {

class SessionEndTest : public ::testing::Test {
protected:
    // Without this reset a begun end would close every later test's dialogs and menus at once.
    void TearDown() override { SessionEnd::Reset(); }
};

// A box no key or close box ends without an answer: only the session's end closes it.
int askYesOrNo() {
    return QtMessageBoxService(true).show({"Keep it?", style::YesNo, "Question"});
}

} // namespace

TEST_F(SessionEndTest, EndsEveryModalLoopOpenAsTheirCloseWouldInnermostFirst) {
    QDialog outer;
    int innerAnswer = 0;
    QTimer::singleShot(0, &outer, [&] {
        // Queued before the box opens, this fires only inside the box's own loop, so the end
        // begins with two loops open.
        QTimer::singleShot(0, [] { SessionEnd::Begin(); });
        innerAnswer = askYesOrNo();
    });
    EXPECT_EQ(outer.exec(), QDialog::Rejected);
    EXPECT_EQ(innerAnswer, button::No) << "the box's answer when closed unanswered";
    EXPECT_FALSE(outer.isVisible());
    EXPECT_TRUE(SessionEnd::Began());
}

TEST_F(SessionEndTest, AModalWindowOrMenuShownAfterTheEndBeganClosesAtOnce) {
    SessionEnd::Begin();
    QDialog dialog;
    QTimer guard;
    guard.setSingleShot(true);
    // If the end fails to close the dialog, it ends after five seconds with code 2, so the check
    // fails instead of the test hanging.
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] { dialog.done(2); });
    guard.start(5000);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected) << "not left waiting on a user";
    EXPECT_EQ(askYesOrNo(), button::No);
    QMenu menu;
    menu.addAction(QStringLiteral("Exit"));
    // A menu closed without a choice returns no action.
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
    // A window that is not modal is left to its owner's unload.
    QWidget plain;
    plain.show();
    QApplication::processEvents();
    EXPECT_TRUE(plain.isVisible());
}

TEST_F(SessionEndTest, APopupMenuOpenWhenTheEndBeginsCloses) {
    QMenu menu;
    menu.addAction(QStringLiteral("Exit"));
    QTimer::singleShot(0, [] { SessionEnd::Begin(); });
    EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
}
