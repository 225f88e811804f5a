/*
 * Tests the manual trigger window, which lets the counter be triggered from three on-screen
 * buttons instead of serial lines. The fixture wires a TriggerEngine to a recording counter window
 * and trigger log, then shows a plain main window and the form. Trigger calls are not observed
 * directly. They are inferred each time the form lets events run, from which trigger indicator
 * changed. Other tests check docking under the main window, following it on a timer, closing by
 * mode, and the window's flags and text fit.
 */
#include "tests/counter/support/RecordingCounterWindow.h"
#include "tests/counter/support/RecordingTriggerLog.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/TemporaryRegistry.h"
#include "tests/support/TextFit.h"

#include "counter/core/CounterState.h"
#include "counter/core/TriggerEngine.h"
#include "counter/frmManual.h"
#include "platform/serial/CommControl.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace brantock;
using namespace brantock::counter;
using brantock::counter::testsupport::RecordingCounterWindow;
using brantock::counter::testsupport::RecordingTriggerLog;
using brantock::testsupport::ScriptedErrors;
using brantock::testsupport::TemporaryRegistry;
using brantock::testsupport::TextFit;
using Icon = CounterWindow::Icon;

namespace {

// The manual window under a plain main window, its engine counting without lockouts.
class ManualWindow : public ::testing::Test {
protected:
    ManualWindow() {
        CountingStarted = true;
        engine.SetSecondTriggerUse(2);
        engine.SetThirdTriggerUse(2);
        // With zero intervals the debounce timers fire on the next event loop pass, so a press is
        // handled without a real debounce wait.
        for (QTimer* timer :
             {&engine.timDSRdebounce(), &engine.timCTSDebounce(), &engine.timDCDDebounce()})
            timer->setInterval(0);
        // Each manual trigger lets events run once, after showing its line's indicator: the
        // indicator at that moment tells which call it was.
        window.onLetEventsRun = [this] {
            for (const auto& [name, icon] :
                 {std::pair{"", Icon::DSRTrigger}, std::pair{"2", Icon::CTSTrigger},
                  std::pair{"3", Icon::DCDTrigger}})
                if (window.IconVisible(icon) != shown[icon]) {
                    shown[icon] = window.IconVisible(icon);
                    triggers << QStringLiteral("ManualTrigger%1(%2)")
                                    .arg(QLatin1String(name))
                                    .arg(shown[icon] ? "true" : "false");
                }
        };
        mainWindow.setGeometry(100, 80, 420, 300);
        mainWindow.show();
        form.show();
    }

    // Members are built in declaration order, and that order is needed. The log takes
    // window.calls, the engine takes control, window and the log, and the form takes the engine
    // and mainWindow.
    TemporaryRegistry registry;
    ScriptedErrors errors;
    RecordingCounterWindow window;
    RecordingTriggerLog log{window.calls};
    platform::CommControl control;
    TriggerEngine engine{control, window, window, log.logging()};
    QWidget mainWindow;
    frmManual form{engine, window, &mainWindow};
    // operator[] inserts false on first use, so every indicator starts out counted as hidden.
    std::map<Icon, bool> shown;
    QStringList triggers;
};

// Docked means the form's frame starts right below the main window's frame, at its left edge, with
// the same frame width. A main frame at (100,80) with height 300 needs the form's frame at
// (100,380).
bool dockedUnder(const QWidget& form, const QWidget& main) {
    const QRect m = main.frameGeometry();
    return form.frameGeometry().topLeft() == QPoint(m.left(), m.top() + m.height()) &&
           form.frameGeometry().width() == m.width();
}

TEST_F(ManualWindow, LoadsDockedUnderTheMainWindowWithItsExplanation) {
    EXPECT_TRUE(dockedUnder(form, mainWindow));
    EXPECT_EQ(form.lblExplanation()->text(),
              "This mode allows you to operate Brantock without having a sensor or switch "
              "attached. \r\n\r\nClick one of the three 'Trigger' buttons to trigger the "
              "counter.");
    EXPECT_TRUE(form.windowTitle().isEmpty());
    EXPECT_EQ(form.cmdTrigger()->text(), "Trigger 1");
    EXPECT_EQ(form.cmdClose()->text(), "Close");
    EXPECT_EQ(form.timfollow()->interval(), 200);
    EXPECT_TRUE(form.timfollow()->isActive());
    EXPECT_EQ(form.parentWidget(), nullptr) << "not owned by the main window";
}

// button is a getter on frmManual picked per case, name becomes the test name suffix, and sensor
// is the number expected in the log line.
struct ButtonCase {
    const char* name;
    QPushButton* (frmManual::*button)() const;
    const char* press;
    const char* release;
    int sensor;
};

class TriggerButton : public ManualWindow, public ::testing::WithParamInterface<ButtonCase> {};

// The press records the showing call and the release records the hiding call, one event yield
// each. Only one "up" LogTrigger line appears for the button's sensor.
TEST_P(TriggerButton, LeftPressAndReleaseMakeExactlyTwoCalls) {
    QPushButton* button = (form.*GetParam().button)();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(triggers, QStringList({GetParam().press}));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(triggers, QStringList({GetParam().press, GetParam().release}));
    EXPECT_EQ(window.eventYields, 2);
    EXPECT_EQ(window.calls.filter("LogTrigger"),
              QStringList({QStringLiteral("LogTrigger %1 up").arg(GetParam().sensor)}));
}

// Right and middle clicks and Space or Return on a focused button must leave no call, no yield and
// no log line.
TEST_P(TriggerButton, OtherMouseButtonsAndTheKeyboardTriggerNothing) {
    QPushButton* button = (form.*GetParam().button)();
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(button, other);
        QTest::mouseRelease(button, other);
    }
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(triggers.isEmpty());
    EXPECT_EQ(window.eventYields, 0);
    EXPECT_TRUE(window.calls.filter("LogTrigger").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TriggerButton,
    ::testing::Values(ButtonCase{"Trigger1", &frmManual::cmdTrigger, "ManualTrigger(true)",
                                 "ManualTrigger(false)", 1},
                      ButtonCase{"Trigger2", &frmManual::cmdTrigger2, "ManualTrigger2(true)",
                                 "ManualTrigger2(false)", 2},
                      ButtonCase{"Trigger3", &frmManual::cmdTrigger3, "ManualTrigger3(true)",
                                 "ManualTrigger3(false)", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A double click arrives as press, release, press, release, so it makes four yields and two logged
// triggers.
TEST_F(ManualWindow, ADoubleClickIsTwoPressesAndTwoReleases) {
    // Through the window system, which makes the double click out of the second press.
    const QPoint centre = form.cmdTrigger()->geometry().center();
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window.eventYields, 4);
    EXPECT_EQ(window.calls.filter("LogTrigger").size(), 2);
}

TEST_F(ManualWindow, FollowsTheMainWindowAndTakesItsWidth) {
    mainWindow.setGeometry(250, 40, 500, 360);
    // Docking is done by the follow timer, so this waits up to five seconds for it to catch up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dockedUnder(form, mainWindow); }, 5000));

    // Minimised, the main window is not followed.
    form.timfollow()->stop();
    // With the timer stopped, only the direct timfollow_Timer call can move the form. Its position
    // must stay put while the main window is minimised, and the form stays shown.
    const QPoint before = form.pos();
    mainWindow.showMinimized();
    mainWindow.move(10, 10);
    form.timfollow_Timer();
    EXPECT_EQ(form.pos(), before);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ManualWindow, BecomingActiveUnloadsTheOptionsWindow) {
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the activation at once, so the check after it needs no waiting.
    QCoreApplication::sendEvent(&form, &activate);
    EXPECT_TRUE(window.calls.contains("UnloadOptionsWindow"));
}

class CloseButton : public ManualWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseButton, EndsTheProgramOnlyInManualMode) {
    // ManualTriggerMode is a global set from the parameter. Close always hides the form and stops
    // the follow timer, but it unloads the main window only when the mode is true.
    ManualTriggerMode = GetParam();
    QTest::mouseClick(form.cmdClose(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.timfollow()->isActive());
    EXPECT_EQ(window.mainWindowUnloaded, GetParam());
    EXPECT_TRUE(triggers.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ManualMode, CloseButton, ::testing::Bool());

TEST_F(ManualWindow, ShownAgainAfterClosingItDocksAndFollowsAgain) {
    // After a close and a move, show must dock the form at once, with no wait, and restart the
    // follow timer.
    form.close();
    mainWindow.move(300, 90);
    form.show();
    EXPECT_TRUE(dockedUnder(form, mainWindow));
    EXPECT_TRUE(form.timfollow()->isActive());
}

} // namespace

TEST_F(ManualWindow, EveryTextFitsItsBoxInTheFontItIsDrawnIn) {
    // Each overflowing text is reported as one entry, and the failure message lists them one per
    // line.
    const QStringList cut = TextFit::overflowing(&form);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(ManualWindow, AsksForABorderWithoutTitleBarIconOrButtons) {
    const Qt::WindowFlags flags = form.windowFlags();
    // Masking keeps only the window type bits, which must be exactly Tool.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool); // no taskbar entry
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint, Qt::FramelessWindowHint})
        EXPECT_FALSE(flags.testFlag(hint)) << hint;
    EXPECT_TRUE(form.windowTitle().isEmpty());
    // Equal minimum and maximum heights make the height fixed.
    EXPECT_EQ(form.minimumHeight(), form.maximumHeight());
}
