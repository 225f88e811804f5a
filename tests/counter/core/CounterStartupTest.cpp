/*
 * Runs CounterStartup::Run against a recording window that serves as both the counter view and the
 * start-up window, with a real trigger engine, data logger and CommControl, a temporary registry
 * and a mock clock at 10:00. Each test stores settings, runs, and checks where the values landed,
 * the order of the window's steps and the history lines written. The port setting is "Manual", so
 * the port dialog comes, and the window answers it by setting ManualTriggerMode.
 */
#include "tests/counter/support/RecordingCounterWindow.h"
#include "tests/support/MockClock.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/TemporaryRegistry.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterStartup.h"
#include "counter/core/CounterState.h"
#include "counter/core/DataLogger.h"
#include "counter/core/TriggerEngine.h"
#include "foundation/modRegistry.h"
#include "platform/serial/CommControl.h"
#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>

using namespace brantock;
using namespace brantock::counter;
using brantock::counter::testsupport::RecordingCounterWindow;
using brantock::testsupport::MockClock;
using brantock::testsupport::ScriptedErrors;
using brantock::testsupport::TemporaryRegistry;

namespace {

// The main window's own start-up steps, recorded; its port dialog chooses manual triggering
// unless told otherwise.
class StartupWindow : public RecordingCounterWindow, public CounterStartup::StartupWindow {
public:
    // Each override appends its name and any argument to steps, so one list comparison checks the
    // whole start-up order.
    void ShowTitle(const QString& title) override { steps << "ShowTitle " + title; }
    void Minimise() override { steps << "Minimise"; }
    // Returning false stands for the user giving up the choice of data file.
    bool ChooseDataFile() override {
        steps << "ChooseDataFile";
        return dataFileChosen;
    }
    void LoadThemeFolders() override { steps << "LoadThemeFolders"; }
    void ApplyKeepOnTop(bool onTop) override {
        // The bool prints as 1 or 0, as the expected step strings show.
        steps << QStringLiteral("ApplyKeepOnTop %1").arg(onTop);
    }
    void ApplySoundSelector(bool shown) override {
        steps << QStringLiteral("ApplySoundSelector %1").arg(shown);
    }
    void ShowStartTime(DateValue at) override {
        steps << "ShowStartTime";
        startTime = at;
    }
    void PrepareTrayIcon() override { steps << "PrepareTrayIcon"; }
    // The base call keeps the dialog in calls; then the global ManualTriggerMode takes the test's
    // chosen answer.
    void ShowPortDialog() override {
        RecordingCounterWindow::ShowPortDialog();
        ManualTriggerMode = manualChosen;
    }

    QStringList steps;
    DateValue startTime;
    bool dataFileChosen = true;
    bool manualChosen = true;
};

// A start without a window: the port setting names no port, so the port dialog comes.
class Startup : public ::testing::Test {
protected:
    Startup() { SetRegSetting(settings::ComPort, "Manual", RegistryHive); }

    // The one window object is passed for both window parameters, as it implements both
    // interfaces.
    bool run() { return CounterStartup(comPort, engine, logger, window, window).Run(); }
    static void store(const Setting& setting, const QString& value) {
        SetRegSetting(setting, value, RegistryHive);
    }
    // The DSR, CTS and DCD debounce intervals in that order, so one comparison checks that the
    // lockout reached all three.
    QList<int> intervals() {
        return {engine.timDSRdebounce().interval(), engine.timCTSDebounce().interval(),
                engine.timDCDDebounce().interval()};
    }

    TemporaryRegistry registry;
    ScriptedErrors errors;
    MockClock clock{DateValue::fromDateTime(QDate(2026, 3, 10), QTime(10, 0))};
    StartupWindow window;
    platform::CommControl comPort;
    // The engine and logger are built from comPort and window, which must be declared above them
    // to exist first.
    TriggerEngine engine{comPort, window, window, {}};
    DataLogger logger{window};
};

} // namespace

TEST_F(Startup, TheSettingsGoToTheEngineTheLoggerTheStateAndTheWindowAndCountingStartsLast) {
    store(settings::StartMinimized, "1");
    store(settings::SecondTriggerUse, "1");
    store(settings::ThirdTriggerUse, "2");
    store(settings::SelectedEdge, "1");
    store(settings::KeepOnTop, "1");
    store(settings::LogToDatabase, "0");
    // The leading space and fraction check parsing: 250.5 becomes 250 in every interval, a half
    // rounding to the even neighbour.
    store(settings::DebounceTime, " 250.5");
    store(settings::SoundSelector, "0");
    store(settings::DailyReset, "0");
    store(settings::UseTrayIcon, "0");
    store(settings::ScrollStatus, "0");
    store(settings::NormallyOpen, "1");
    ASSERT_TRUE(run());

    EXPECT_TRUE(CountingStarted);
    EXPECT_TRUE(ManualTriggerMode);
    EXPECT_EQ(engine.SecondTriggerUse(), 1);
    EXPECT_EQ(engine.ThirdTriggerUse(), 2);
    EXPECT_TRUE(SelectedEdge);
    EXPECT_FALSE(logger.LogToDatabase());
    EXPECT_EQ(intervals(), QList<int>({250, 250, 250})) << "halves round to even";
    EXPECT_FALSE(DailyReset);
    EXPECT_FALSE(UseTrayIcon);
    EXPECT_FALSE(ScrollStatus);
    EXPECT_TRUE(engine.NormallyOpen());
    // No line is mid-debounce straight after start-up.
    EXPECT_FALSE(engine.DSRdebounce() || engine.CTSdebounce() || engine.DCDdebounce());
    EXPECT_EQ(window.steps,
              QStringList({"ShowTitle Brantock", "Minimise", "ChooseDataFile", "LoadThemeFolders",
                           "ApplyKeepOnTop 1", "ApplySoundSelector 0", "ShowStartTime",
                           "PrepareTrayIcon"}));
    EXPECT_EQ(window.startTime, clock.now());
    EXPECT_EQ(CountingStartTime, clock.now());
    EXPECT_EQ(LastClockCheck, clock.now());
    EXPECT_EQ(LastCountDay, CountDay(clock.now()));
    EXPECT_EQ(window.calls.filter("ShowPortDialog").size(), 1);
    EXPECT_FALSE(window.calls.contains("AddTrayIcon"));
    // Sensor 1 shown inactive for a normally-open switch; the others by their use.
    EXPECT_FALSE(window.IconVisible(CounterView::Icon::DSRTrigger));
    ASSERT_EQ(window.history.size(), 4);
    EXPECT_TRUE(window.history[3].startsWith("Computer name: "));
    EXPECT_TRUE(window.history[2].startsWith("Site name: "));
    // LogToDatabase 0 gives this line, with the mock clock's time in 12-hour form.
    EXPECT_EQ(window.history[1], "Logging is off 10:00:00 AM");
    EXPECT_EQ(window.history[0], "Started at 10:00:00 AM");
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(Startup, WithTheTrayOnTheIconGoesIntoTheTrayBeforeCountingStarts) {
    store(settings::UseTrayIcon, "1");
    ASSERT_TRUE(run());
    EXPECT_TRUE(UseTrayIcon);
    EXPECT_TRUE(window.calls.contains("AddTrayIcon"));
    // With no lockout stored the intervals are 1000 ms, and logging and the daily reset default to
    // on.
    EXPECT_EQ(intervals(), QList<int>({1000, 1000, 1000}));
    EXPECT_TRUE(logger.LogToDatabase());
    EXPECT_TRUE(DailyReset);
}

TEST_F(Startup, WithoutAPortOrADataFileTheWindowUnloadsAndNothingCounts) {
    const struct {
        const char* name;
        bool manual;
        bool dataFile;
        bool dataFileAsked;
    } cases[] = {
        {"no port chosen", false, true, false},
        {"data file given up", true, false, true},
    };
    for (const auto& c : cases) {
        // Reset clears the globals such as CountingStarted and ManualTriggerMode left by the
        // previous case; the window, engine and logger are rebuilt for the same reason.
        CounterState::Reset();
        SetRegSetting(settings::ComPort, "Manual", RegistryHive);
        StartupWindow w;
        w.manualChosen = c.manual;
        w.dataFileChosen = c.dataFile;
        TriggerEngine e{comPort, w, w, {}};
        DataLogger l{w};
        // Run still returns true on these paths: the window unloading is a normal ending, not a
        // failed load.
        EXPECT_TRUE(CounterStartup(comPort, e, l, w, w).Run()) << c.name;
        EXPECT_TRUE(w.mainWindowUnloaded) << c.name;
        EXPECT_FALSE(CountingStarted) << c.name;
        // When no port is chosen the data file is never asked for, so the port choice comes first.
        EXPECT_EQ(w.steps.contains("ChooseDataFile"), c.dataFileAsked) << c.name;
        EXPECT_FALSE(w.steps.contains("LoadThemeFolders")) << c.name;
    }
}

TEST_F(Startup, ALockoutTimeOutOfRangeIsReportedAndEndsTheLoad) {
    // One past 65535, the largest 16-bit value; Run returns false after one error reported under
    // the load's trail.
    store(settings::DebounceTime, "65536");
    EXPECT_FALSE(run());
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0].trail, "Main form load&");
    EXPECT_EQ(errors.reports()[0].number, err::InvalidPropertyValue);
    EXPECT_FALSE(CountingStarted);
}
