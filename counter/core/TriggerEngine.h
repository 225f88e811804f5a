#pragma once

#include "counter/core/CounterApp.h"
#include "counter/core/CounterView.h"
#include "foundation/ReportingHandler.h"
#include "foundation/Setting.h"
#include "platform/serial/ModemLines.h"
#include "runtime/DateValue.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>

namespace brantock::platform {
class CommControl;
}

namespace brantock::counter {

// Turns changes of DSR (sensor 1), CTS (sensor 2) and DCD (sensor 3) and the manual buttons
// into counted triggers, with a lockout per line after each trigger. The counts live only in
// the main window's labels, which it reads and writes through the view it is handed; each
// count goes to the logging it is handed.
//
// Every change carries the time it happened (the clock's monotonic milliseconds), and the
// engine judges edges and lockouts by those times, so a change handled late (behind a locked
// data file or an open box) counts exactly as it would have counted at once. Changes take
// effect one at a time in the order they came: one that arrives while another is being
// handled (during that one's event yields) waits for it to finish.
class TriggerEngine : public QObject {
    Q_OBJECT
public:
    // What a count asks of the logging: the clock check before it, and its Triggers row (the
    // sensor, up or down, and when the change happened) after it. Either may be left empty.
    struct Logging {
        std::function<void()> CheckForClockChange;
        std::function<void(std::int16_t sensorNumber, bool countUp, DateValue when)> LogTrigger;
    };

    TriggerEngine(platform::CommControl& comPort, CounterView& view, CounterApp& app,
                  Logging logging, QObject* parent = nullptr);

    // The level last seen on each line.
    bool LastDSR() const { return lines_[0].last; }
    bool LastCTS() const { return lines_[1].last; }
    bool LastDCD() const { return lines_[2].last; }
    // A lockout is running on the line: its timer runs.
    bool DSRdebounce() const { return lines_[0].timer.isActive(); }
    bool CTSdebounce() const { return lines_[1].timer.isActive(); }
    bool DCDdebounce() const { return lines_[2].timer.isActive(); }
    // The sensors' switches are normally open (one setting for the three): inverts the
    // indicators and the manual buttons.
    bool NormallyOpen() const { return normallyOpen_; }
    void SetLastDSR(bool level) { lines_[0].last = level; }
    void SetLastCTS(bool level) { lines_[1].last = level; }
    void SetLastDCD(bool level) { lines_[2].last = level; }

    // The lockout timers; their interval is the lockout time in milliseconds.
    QTimer& timDSRdebounce() { return lines_[0].timer; }
    QTimer& timCTSDebounce() { return lines_[1].timer; }
    QTimer& timDCDDebounce() { return lines_[2].timer; }

    // The use of sensors 2 and 3: 0 not used, 1 counts down, 2 counts up, others nothing.
    std::int32_t SecondTriggerUse() const;
    void SetSecondTriggerUse(std::int32_t NewUse);
    std::int32_t ThirdTriggerUse() const;
    void SetThirdTriggerUse(std::int32_t NewUse);

    void TriggerCountDown(std::int16_t SensorNumber);
    void TriggerCountUp(std::int16_t SensorNumber);
    void DSRTrigger();
    void CTSTrigger();
    void DCDTrigger();
    void CTSShow(bool edge);
    void DCDShow(bool edge);
    void DSRShow(bool edge);
    // A manual button went down (true) or up (false), now or at the given time.
    void ManualTrigger(bool edge);
    void ManualTrigger2(bool edge);
    void ManualTrigger3(bool edge);
    void ManualTriggerAt(int sensorNumber, bool edge, qint64 at);
    void ResetCounter();
    // The first count or minute of a new day, by when it happened, resets the count when the
    // daily reset is on.
    void CheckForNewDay(DateValue when);

    // The options window's changes. A new lockout time (milliseconds, 0 for none) ends the
    // running lockouts of every line whose timer had another time.
    void ApplyLockoutTime(float milliseconds);
    void SetNormallyOpen(bool normallyOpen);

    // The window unloads: the changes still waiting are not handled, none is taken any more
    // and the lockouts stop. A change being handled then finishes.
    void Stop();
    bool Stopped() const { return stopped_; }

    void comPort_OnComm();
    void timDSRdebounce_Timer();
    void timCTSDebounce_Timer();
    void timDCDDebounce_Timer();

    // The local date and time at which the change being handled happened; now when none is.
    DateValue ChangeDate() const;

private:
    static constexpr qint64 NoLockout = std::numeric_limits<qint64>::min();

    // One serial line with its sensor: its state, and the fixed icons, setting and trails
    // of its procedures.
    struct Line {
        int index; // of lblSensorCounter; the sensor number is one more
        // The sensor's use setting; null for sensor 1, which always counts up.
        const Setting* useSetting;
        CounterView::Icon triggerIcon;
        CounterView::Icon debounceIcon;
        const char* showTrail;
        const char* edgeTrail;
        const char* manualTrail;
        const char* timerTrail;
        const char* triggerTrail;
        const char* useGetTrail;
        const char* useLetTrail;

        bool last = false;
        // Changes before this time fall inside the lockout of the line's last trigger.
        qint64 lockoutUntil = NoLockout;
        std::int32_t use = 0;
        QTimer timer{};
    };

    // A serial event or a manual button waiting to be handled.
    struct Change {
        qint64 at = 0;
        bool manual = false;
        platform::ModemLines levels; // serial: the three levels right after the change
        int line = 0;                // manual: the button's line
        bool edge = false;           // manual: down or up
    };

    // Handles the waiting changes in order, unless a change is being handled already.
    void handleChanges();
    void serialChange(const Change& change);
    void manualChange(const Change& change);
    void show(const Line& line, bool edge);
    bool checkEdge(const Line& line, bool edge);
    void manualTrigger(const Line& line, bool edge, qint64 at);
    // The handling of one line's sampled level within a serial event; Leave when an error
    // made the event leave.
    Flow lineChange(const ReportingHandler& handler, Line& line, bool level, qint64 at);
    // A change at `at` falls inside the lockout of the line's last trigger.
    bool lockedOut(const Line& line, qint64 at) const;
    // Starts the line's lockout, from `at`, when its interval is above 0; true when one
    // started.
    bool startLockout(Line& line, qint64 at);
    void endLockout(Line& line);
    void lineTrigger(const Line& line);
    std::int32_t readUse(const Line& line) const;
    void writeUse(Line& line, std::int32_t NewUse);

    platform::CommControl& comPort_;
    CounterView& view_;
    CounterApp& app_;
    Logging logging_;
    std::deque<Change> waiting_;
    bool handling_ = false;
    bool stopped_ = false;
    // When the change being handled happened.
    qint64 changeAt_ = 0;
    // DSR, CTS and DCD, by sensor number less one.
    std::array<Line, 3> lines_;
    bool normallyOpen_ = false;
};

} // namespace brantock::counter
