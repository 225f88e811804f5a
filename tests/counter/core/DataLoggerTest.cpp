/*
 * Exercises DataLogger and MinuteUpkeep together against a real counter data file, a settable
 * clock and a recording window, all supplied by CounterCoreParts. The Logging fixture sets up a
 * manually triggered counter that is already counting at 10:00 with database logging on. Each test
 * then runs the minute timer by hand through tick, which calls timApp_Timer and spins the event
 * loop until the echo wait ends. Assertions read the Triggers and AppActivity tables back as
 * pipe-joined rows, along with the window's history and counters and the reported errors. Instance
 * builds a second logger and upkeep on the same port and window, standing for a restart or for a
 * second counter.
 */
#include "tests/counter/support/CounterCoreParts.h"
#include "tests/support/ScriptedMessages.h"

#include "counter/core/CounterState.h"
#include "counter/core/DataLogger.h"
#include "counter/core/MinuteUpkeep.h"
#include "counter/core/TriggerEngine.h"
#include "foundation/modbrUtilsData.h"
#include "foundation/modRegistry.h"
#include "platform/serial/CommControl.h"
#include "runtime/RuntimeError.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace brantock;
using namespace brantock::counter;
using brantock::counter::testsupport::CounterCoreParts;
using namespace brantock::testsupport;
using brantock::counter::testsupport::CounterDataFile;

namespace {

// 10 March 2026, a Tuesday: day 9565 of the data file.
constexpr int Day = 9565;
const QDate Today(2026, 3, 10);

// Builds a clock value the given number of days after Today at the given time; the days argument
// lets a case cross midnight, as at(0, 0, 30, 0, 1) gives the next day's first minute.
DateValue at(int hours, int minutes, int seconds = 0, int ms = 0, int days = 0) {
    return DateValue::fromDateTime(Today.addDays(days), QTime(hours, minutes, seconds, ms));
}

// CounterCoreParts is constructed before the constructor body runs, with the clock at 10:00, so
// the body can already read clock.now() and use the logger, upkeep and window it owns.
class Logging : public ::testing::Test, protected CounterCoreParts {
protected:
    Logging() : CounterCoreParts(at(10, 0)) {
        ComputerNameText = "HOST";
        InterfaceName = "Manual";
        ManualTriggerMode = true;
        SiteName = "<Unknown>";
        CountingStarted = true;
        // The last clock check is set to the start time, so the first tick crosses no hour
        // boundary and raises no clock warning.
        LastClockCheck = clock.now();
        // Stopping the timer leaves only the tests' explicit tick calls to run the upkeep; a real
        // timeout would add ticks the expectations do not allow for.
        upkeep.timApp.stop();
        // Calls and history are cleared after the switch is turned on, so its status line and any
        // calls made during construction do not appear in the tests' expectations.
        logger.SetLogToDatabase(true);
        window.calls.clear();
        window.history.clear();
    }

    // Ticks of a running counter, each with its wait for the port's echo: the first one after
    // start-up also sets the interval.
    static void tick(MinuteUpkeep& u) {
        u.timApp_Timer();
        // qWaitFor runs the event loop so the port's echo can arrive; a failed ASSERT returns only
        // from this helper, so the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !u.WaitingForEcho(); }, 5000));
    }
    void tick() { tick(upkeep); }
    void tickAt(DateValue when) {
        clock.set(when);
        tick();
    }
    std::vector<std::string> activity() const {
        // Ordering by rowid keeps the rows in insertion order, so a period that was extended shows
        // as one row and a new period as a further row.
        return file.rows("SELECT ActiveDate, ActiveFrom, ActiveTo FROM AppActivity ORDER BY rowid");
    }

    // Records message boxes, so a test can check that no site box was shown.
    ScriptedMessages messages;

public:
    // Another counter's logging and upkeep, or the same counter's after a restart, on the
    // test's port and window, its timer stopped.
    struct Instance {
        // The new logger starts with its own switch off, so each test turns it on explicitly; its
        // timer is stopped for the same reason as the fixture's.
        explicit Instance(Logging& t)
            : logger(t.window), upkeep(t.comPort, t.window, t.window, t.engine, logger) {
            upkeep.timApp.stop();
        }
        DataLogger logger;
        MinuteUpkeep upkeep;
    };
};

} // namespace

// Turning logging off shows the icon and stores "0"; turning it on hides the icon and stores "1";
// the history is newest first, each entry stamped with the clock's time.
TEST_F(Logging, TheSwitchShowsItsIconStoresItselfAndSaysSo) {
    logger.SetLogToDatabase(false);
    EXPECT_FALSE(logger.LogToDatabase());
    EXPECT_TRUE(window.IconVisible(CounterWindow::Icon::LogToDatabase));
    EXPECT_EQ(GetRegSetting("LogToDatabase", "", "", true, RegistryHive), "0");
    logger.SetLogToDatabase(true);
    EXPECT_TRUE(logger.LogToDatabase());
    EXPECT_FALSE(window.IconVisible(CounterWindow::Icon::LogToDatabase));
    EXPECT_EQ(GetRegSetting("LogToDatabase", "", "", true, RegistryHive), "1");
    EXPECT_EQ(window.history,
              QStringList({"Logging is on 10:00:00 AM", "Logging is off 10:00:00 AM"}));
}

TEST_F(Logging, OffOpensNothingAndRecordsNoActivity) {
    logger.SetLogToDatabase(false);
    // A file that is not there would fail any opening.
    CachedDataPath = file.path() + ".gone";
    // With logging off, neither the trigger nor the tick touches the missing file, so no error is
    // reported, yet the tick still updates the details once.
    logger.LogTrigger(1, true);
    tick();
    EXPECT_TRUE(errors.reports().empty());
    EXPECT_EQ(window.detailsUpdates, 1);
    // The real path is restored before reading, so the row queries look at the actual data file.
    CachedDataPath = file.path();
    EXPECT_TRUE(file.rows("SELECT * FROM Triggers").empty());
    EXPECT_TRUE(activity().empty());
}

// With an interface offset of 1, sensors 2 and 3 are stored as 5 and 6; 10:07:42 gives minute 607
// (10×60+7) with the seconds dropped; CountUp is stored as the integer 1 or 0.
TEST_F(Logging, ATriggerRowHoldsDayMinuteSensorSiteAndDirection) {
    InterfaceOffset = 1;
    clock.set(at(10, 7, 42));
    logger.LogTrigger(2, true);
    logger.LogTrigger(3, false);
    EXPECT_EQ(file.rows("SELECT TriggerDate, TriggerTime, SensorID, SiteID, CountUp, "
                        "typeof(CountUp) FROM Triggers ORDER BY rowid"),
              (std::vector<std::string>{"9565|607|5|0|1|integer", "9565|607|6|0|0|integer"}));
    // Logging a trigger runs the site check first, so the site counts as loaded afterwards.
    EXPECT_TRUE(SiteLoaded);
}

// Each case checks minute = hours×60 + minutes: 12:01 gives 721, and 23:59:59.7 stays at 1439
// instead of rounding into the next day. A time just after midnight one day later gives the next
// day's serial and minute 0.
TEST_F(Logging, TheMinuteDropsTheSecondsAndTheDayIsTheClocksDate) {
    const struct {
        DateValue when;
        std::string row;
    } cases[] = {
        {at(0, 0, 0), "9565|0"},         {at(0, 0, 59, 999), "9565|0"},
        {at(12, 1, 0), "9565|721"},      {at(23, 59, 59, 700), "9565|1439"},
        {at(0, 0, 0, 200, 1), "9566|0"},
    };
    for (const auto& c : cases) {
        // Rows are deleted for each case, so every check sees exactly one row.
        file.execute("DELETE FROM Triggers");
        clock.set(c.when);
        logger.LogTrigger(1, true);
        EXPECT_EQ(file.rows("SELECT TriggerDate, TriggerTime FROM Triggers"),
                  std::vector<std::string>{c.row});
    }
}

// The replacement table has no CountUp column, so the insert fails and the failure leaves
// LogTrigger as a RuntimeError whose trail begins with LogTrigger&.
TEST_F(Logging, AFailedInsertIsRaisedWithTheTrailAndLeavesNoConnection) {
    file.execute("DROP TABLE Triggers");
    file.execute("CREATE TABLE Triggers (TriggerDate INTEGER, TriggerTime INTEGER, "
                 "SensorID INTEGER, SiteID INTEGER, Archived INTEGER)");
    try {
        logger.LogTrigger(1, true);
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.source().startsWith("LogTrigger&")) << e.source().toStdString();
    }
    // The failed statement wrote no row.
    EXPECT_TRUE(file.rows("SELECT * FROM Triggers").empty());
}

// A second tick 0, 1 or 2 minutes after the first moves the same row's end to its minute; at 3
// minutes a new row starts. Both ticks fall 5 seconds past the minute, so only the minute decides.
TEST_F(Logging, TwoTicksAMinuteApartExtendTheLatestPeriodUpToTwoMinutes) {
    const struct {
        int gap;
        std::vector<std::string> rows;
    } cases[] = {
        {0, {"9565|600|600"}},
        {1, {"9565|600|601"}},
        {2, {"9565|600|602"}},
        {3, {"9565|600|600", "9565|603|603"}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty activity table.
        file.execute("DELETE FROM AppActivity");
        tickAt(at(10, 0, 5));
        tickAt(at(10, c.gap, 5));
        EXPECT_EQ(activity(), c.rows) << "gap " << c.gap;
    }
}

// The 23:58 and 23:59 ticks form one period; the 00:00 tick is on a new day, so it starts its own
// row, and yesterday's row keeps its end at 1439.
TEST_F(Logging, AfterMidnightANewRowBeginsAndYesterdaysKeepsItsEnd) {
    tickAt(at(23, 58, 30));
    tickAt(at(23, 59, 30));
    tickAt(at(0, 0, 30, 0, 1));
    EXPECT_EQ(activity(), (std::vector<std::string>{"9565|1438|1439", "9566|0|0"}));
}

// The scoped Instance stands for a restart: its tick at 10:02 is two minutes after the 10:00 end
// and extends that row to 602. After it is destroyed, another instance ticks at 10:05, three
// minutes after 602, and adds a row.
TEST_F(Logging, ARestartWithinTwoMinutesContinuesTheRowALaterOneAddsOne) {
    tickAt(at(10, 0));
    {
        Instance restarted(*this);
        restarted.logger.SetLogToDatabase(true);
        clock.set(at(10, 2));
        tick(restarted.upkeep);
    }
    Instance later(*this);
    later.logger.SetLogToDatabase(true);
    clock.set(at(10, 5));
    tick(later.upkeep);
    EXPECT_EQ(activity(), (std::vector<std::string>{"9565|600|602", "9565|605|605"}));
}

// 10:40 is 40 minutes after the 10:00 end, so it starts a second row, and 10:41 extends it. The
// clock set back to 10:11 still extends the latest row, which lowers its end to 611, below its
// start of 640.
TEST_F(Logging, AClockSetBackSetsTheEndBack) {
    tickAt(at(10, 0));
    tickAt(at(10, 40));
    tickAt(at(10, 41));
    tickAt(at(10, 11));
    EXPECT_EQ(activity(), (std::vector<std::string>{"9565|600|600", "9565|640|611"}));
}

// The ticks at 10:01 and 10:02 record nothing while logging is off, so at 10:03 the last recorded
// end is still 600, three minutes back, and a new row begins.
TEST_F(Logging, SwitchedOffForMoreThanTwoMinutesTheNextPeriodIsANewRow) {
    tickAt(at(10, 0));
    logger.SetLogToDatabase(false);
    tickAt(at(10, 1));
    tickAt(at(10, 2));
    logger.SetLogToDatabase(true);
    tickAt(at(10, 3));
    EXPECT_EQ(activity(), (std::vector<std::string>{"9565|600|600", "9565|603|603"}));
}

// InterfaceOffset and InterfaceName are globals, so tickAs sets them before each counter's tick to
// make that tick record as that counter.
TEST_F(Logging, TwoCountersInOneFileKeepTheirRowsApart) {
    Instance second(*this);
    second.logger.SetLogToDatabase(true);
    const auto tickAs = [&](MinuteUpkeep& counter, std::uint8_t offset, int minute) {
        InterfaceOffset = offset;
        InterfaceName = QString::number(offset + 1);
        clock.set(at(10, minute));
        tick(counter);
    };
    tickAs(upkeep, 0, 0);
    tickAs(second.upkeep, 1, 0);
    // Only the first one's period grows, though both ended at the same minute.
    tickAs(upkeep, 0, 1);
    // The second one's own period ended three minutes ago.
    tickAs(second.upkeep, 1, 3);
    // Each counter extends only its own row, matched by Machine, Interface and InterfaceOffset:
    // the first counter's row grows to 601, while the second counter's tick at 10:03 comes three
    // minutes after its own end and adds a row.
    EXPECT_EQ(file.rows("SELECT ActiveFrom, ActiveTo, Machine, Interface, InterfaceOffset, SiteID "
                        "FROM AppActivity ORDER BY rowid"),
              (std::vector<std::string>{"600|601|HOST|1|0|0", "600|600|HOST|2|1|0",
                                        "603|603|HOST|2|1|0"}));
}

// Names containing single and double quotes are stored character for character in AppActivity,
// Sites and Triggers; the site check also adds site 4 to Sites under this machine and interface.
TEST_F(Logging, NamesWithQuotesAreStoredAsTheyAre) {
    ComputerNameText = "Ann's PC";
    InterfaceName = "O'Port";
    SiteName = "Ann's \"Shop\"";
    SiteID = 4;
    tickAt(at(10, 0));
    tickAt(at(10, 1));
    logger.LogTrigger(1, true);
    EXPECT_EQ(file.rows("SELECT ActiveFrom, ActiveTo, Machine, Interface, SiteID FROM AppActivity"),
              std::vector<std::string>{"600|601|Ann's PC|O'Port|4"});
    EXPECT_EQ(file.rows("SELECT SiteID, SiteName, MachineName, Interface FROM Sites"),
              std::vector<std::string>{"4|Ann's \"Shop\"|Ann's PC|O'Port"});
    EXPECT_EQ(file.rows("SELECT SiteID FROM Triggers"), std::vector<std::string>{"4"});
}

// The day and minute are passed as text, and the minute fills both ActiveFrom and ActiveTo. Format
// 1 uses only the three columns and binds no values. The Full format writes InterfaceOffset and
// SiteID as literals and binds Machine and Interface, in that order, as the two values.
TEST_F(Logging, TheActivityInsertOfEachFormat) {
    ComputerNameText = "HOST";
    InterfaceName = "3";
    InterfaceOffset = 1;
    SiteID = 7;
    DataVersion = 1;
    EXPECT_EQ(logger.BuildActivityInsertSQL("9565", "600"),
              "INSERT INTO AppActivity (ActiveDate, ActiveFrom, ActiveTo) SELECT 9565 , 600 , 600");
    EXPECT_TRUE(logger.ActivityInsertValues().isEmpty());
    DataVersion = dataFormat::Full;
    EXPECT_EQ(logger.BuildActivityInsertSQL("9565", "600"),
              "INSERT INTO AppActivity (ActiveDate, ActiveFrom, "
              "ActiveTo,Machine,Interface,InterfaceOffset,SiteID) SELECT 9565,600,600,?,?,1,7");
    EXPECT_EQ(logger.ActivityInsertValues(), QVariantList({"HOST", "3"}));
    // No check sets another level.
    for (std::int16_t version : {3, 4}) {
        DataVersion = version;
        // Versions 3 and 4 get an empty statement and no values.
        EXPECT_TRUE(logger.BuildActivityInsertSQL("9565", "600").isEmpty());
        EXPECT_TRUE(logger.ActivityInsertValues().isEmpty());
    }
}

// With AppActivity dropped, each tick's statement fails and is reported once under timApp_Timer&,
// giving two reports for two ticks; the details are still updated on both ticks.
TEST_F(Logging, AFailingStatementIsReportedOnceATickAndEndsIt) {
    file.execute("DROP TABLE AppActivity");
    tickAt(at(10, 0));
    tickAt(at(10, 1));
    ASSERT_EQ(errors.reports().size(), 2u);
    EXPECT_EQ(errors.reports()[0].trail, "timApp_Timer&");
    EXPECT_EQ(errors.reports()[0].activity, "processing the main application timer event");
    EXPECT_EQ(window.detailsUpdates, 2);
}

// A tick before counting starts changes nothing: the interval stays 1 instead of becoming 60000,
// the last clock check keeps its value, and no details, warnings or activity follow.
TEST_F(Logging, NothingRunsBeforeCountingHasStarted) {
    CountingStarted = false;
    const DateValue before = LastClockCheck;
    clock.set(at(14, 0));
    tick();
    EXPECT_EQ(upkeep.timApp.interval(), 1);
    EXPECT_EQ(LastClockCheck, before);
    EXPECT_EQ(window.detailsUpdates, 0);
    EXPECT_EQ(window.clockWarnings, 0);
    EXPECT_TRUE(activity().empty());
}

// LastCountDay is yesterday's serial, and a fresh Instance ticks just after midnight. Its first
// tick only sets the 60000 ms interval. The second tick sees the new day, clears the history only
// when DailyReset is on, and moves LastCountDay to today in both cases. LastCountDay is then put
// back for the next pass.
TEST_F(Logging, TheFirstTickSetsTheMinuteAndLaterOnesResetOnANewDay) {
    LastCountDay = int(at(0, 0).serial());
    for (bool reset : {true, false}) {
        DailyReset = reset;
        window.calls.clear();
        Instance fresh(*this);
        clock.set(at(0, 0, 30, 0, 1));
        tick(fresh.upkeep); // the first tick after start-up sets the interval only
        EXPECT_EQ(fresh.upkeep.timApp.interval(), 60000);
        EXPECT_FALSE(window.calls.contains("ClearHistory"));
        tick(fresh.upkeep);
        EXPECT_EQ(window.calls.contains("ClearHistory"), reset);
        EXPECT_EQ(LastCountDay, int(at(0, 0, 0, 0, 1).serial()));
        LastCountDay = int(at(0, 0).serial());
    }
}

// With ManualTriggerMode off and the port never opened, each tick adds a closed-port line (newest
// first), updates no details and records no activity.
TEST_F(Logging, AClosedPortIsSaidEveryMinuteAndRecordsNoActivity) {
    ManualTriggerMode = false;
    tickAt(at(10, 0));
    tickAt(at(10, 1, 5));
    EXPECT_EQ(window.history, QStringList({"The com port has been closed 10:01:05 AM",
                                           "The com port has been closed 10:00:00 AM"}));
    EXPECT_EQ(window.detailsUpdates, 0);
    EXPECT_TRUE(activity().empty());
}

// On an open port that echoes, the tick records activity without a status line. With the loop's
// echo turned off, the next tick reports no response on port 3 and records no activity; the
// details are updated once over both ticks.
TEST_F(Logging, TheEchoTestOfAnOpenPort) {
    ManualTriggerMode = false;
    InterfaceName = "3";
    comPort.SetCommPort(3);
    comPort.SetPortOpen(true);
    tickAt(at(10, 0));
    EXPECT_TRUE(window.history.isEmpty());
    EXPECT_EQ(activity(), std::vector<std::string>{"9565|600|600"});
    loop->echo = false;
    tickAt(at(10, 1));
    EXPECT_EQ(window.history, QStringList({"No response from Brantock on com port 3 10:01:00 AM"}));
    EXPECT_EQ(window.detailsUpdates, 1);
    EXPECT_EQ(activity(), std::vector<std::string>{"9565|600|600"});
    comPort.SetPortOpen(false);
}

// Crossing one hour boundary (10:59:50 to 11:00:10, or 10:30 to 11:29) gives no warning, while
// 10:30 to 12:00 crosses two and warns. Going back from 12:00 to 10:00 warns, but 11:00 back to
// 10:00 does not. Every case moves LastClockCheck to the new time.
TEST_F(Logging, TheClockCheckWarnsOnMoreThanOneHourBoundary) {
    const struct {
        DateValue from, to;
        bool warns;
    } cases[] = {
        {at(10, 59, 50), at(11, 0, 10), false}, {at(10, 30), at(11, 29), false},
        {at(10, 30), at(12, 0), true},          {at(12, 0), at(10, 0), true},
        {at(11, 0), at(10, 0), false},
    };
    for (const auto& c : cases) {
        window.clockWarnings = 0;
        LastClockCheck = c.from;
        clock.set(c.to);
        upkeep.CheckForClockChange();
        EXPECT_EQ(window.clockWarnings, c.warns ? 1 : 0)
            << c.from.toDateTime().toString().toStdString() << " to "
            << c.to.toDateTime().toString().toStdString();
        EXPECT_EQ(LastClockCheck, c.to);
    }
}

// The fixture's last check was at 10:00, so a tick at 13:00 crosses three hour boundaries and
// warns once.
TEST_F(Logging, TheTickChecksTheClock) {
    tickAt(at(13, 0));
    EXPECT_EQ(window.clockWarnings, 1);
    EXPECT_EQ(LastClockCheck, at(13, 0));
}

namespace {

// This first-format file is made after the base fixture; afterwards DataVersion is 1, and the rows
// are read back from this file.
class FirstFormatLogging : public Logging {
protected:
    CounterDataFile first{CounterDataFile::Format::First};
};

} // namespace

// In format 1 the count down is dropped and the count up stores only the day and minute; the
// activity from 10:08 to 10:10 forms one row, and site 0 named Shop brings no box because no site
// check runs.
TEST_F(FirstFormatLogging, OnlyCountsUpAreStoredAndNoSiteIsChecked) {
    ASSERT_EQ(DataVersion, 1);
    SiteID = 0;
    SiteName = "Shop"; // would be refused by a site check
    clock.set(at(10, 7));
    logger.LogTrigger(1, false);
    logger.LogTrigger(1, true);
    tickAt(at(10, 8));
    tickAt(at(10, 10));
    EXPECT_EQ(first.rows("SELECT * FROM Triggers"), std::vector<std::string>{"9565|607"});
    EXPECT_EQ(first.rows("SELECT * FROM AppActivity"), std::vector<std::string>{"9565|608|610"});
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(errors.reports().empty());
}
