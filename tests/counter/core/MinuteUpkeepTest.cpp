#include "tests/counter/support/CounterCoreParts.h"

#include "counter/core/CounterState.h"
#include "counter/core/DataLogger.h"
#include "counter/core/MinuteUpkeep.h"
#include "counter/core/TriggerEngine.h"
#include "platform/serial/CommControl.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace brantock;
using namespace brantock::counter;
using brantock::counter::testsupport::CounterCoreParts;

namespace {

DateValue at(int hours, int minutes, int seconds, int ms = 0) {
    return DateValue::fromDateTime(QDate(2026, 3, 10), QTime(hours, minutes, seconds, ms));
}

// The upkeep of a counter that has run for a while, logging, on an open port that echoes.
class Upkeep : public ::testing::Test, protected CounterCoreParts {
protected:
    Upkeep() : CounterCoreParts(at(10, 0, 0)) {
        ComputerNameText = "HOST";
        InterfaceName = "3";
        SiteName = "<Unknown>";
        CountingStarted = true;
        LastClockCheck = clock.now();
        upkeep.timApp.stop();
        upkeep.timApp.setInterval(MinuteUpkeep::TickInterval);
        logger.SetLogToDatabase(true);
        window.history.clear();
        comPort.SetCommPort(3);
        comPort.SetPortOpen(true);
    }
    ~Upkeep() override { comPort.SetPortOpen(false); }

    std::vector<std::string> activity() const {
        return file.rows("SELECT ActiveDate, ActiveFrom, ActiveTo FROM AppActivity ORDER BY rowid");
    }
};

} // namespace

// The tick at 10:00:59.9 sends the test and returns; the window thread goes on meanwhile, and
// the echo judged after the minute has turned still records the tick's own minute.
TEST_F(Upkeep, TheEchoIsAwaitedWithoutHoldingUpTheWindowAndTheRowsKeepTheTicksTime) {
    clock.set(at(10, 0, 59, 900));
    bool ranMeanwhile = false;
    QTimer::singleShot(0, [&] { ranMeanwhile = true; });
    upkeep.timApp_Timer();
    EXPECT_TRUE(upkeep.WaitingForEcho());
    EXPECT_FALSE(ranMeanwhile);
    EXPECT_TRUE(activity().empty()) << "nothing is judged before the echo has had its time";

    QCoreApplication::processEvents();
    EXPECT_TRUE(ranMeanwhile);
    clock.set(at(10, 1, 0, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !upkeep.WaitingForEcho(); }, 5000));
    EXPECT_EQ(activity(), std::vector<std::string>{"9565|600|600"});
    EXPECT_EQ(window.detailsUpdates, 1);
    EXPECT_TRUE(window.history.isEmpty());
    EXPECT_TRUE(errors.reports().empty());
}

// A tick that comes while the last one still waits leaves the port to it: one test is sent,
// and one row written.
TEST_F(Upkeep, ATickWhileTheEchoIsAwaitedSendsNothingMore) {
    upkeep.timApp_Timer();
    upkeep.timApp_Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !upkeep.WaitingForEcho(); }, 5000));
    EXPECT_EQ(window.detailsUpdates, 1);
    EXPECT_TRUE(window.history.isEmpty()) << "the second test would have spoilt the echo";
    EXPECT_EQ(activity(), std::vector<std::string>{"9565|600|600"});
}
