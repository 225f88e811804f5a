#pragma once

#include "counter/core/CounterApp.h"
#include "counter/core/CounterView.h"
#include "runtime/DateValue.h"

#include <QObject>
#include <QTimer>

namespace brantock::platform {
class CommControl;
}

namespace brantock::counter {

class DataLogger;
class TriggerEngine;

// The counter's upkeep on its main timer, once a minute: the clock check, the daily reset, the
// port's echo test, the details and the activity rows. The echo is awaited without holding up
// the window thread; the tick's rows carry the time the tick came.
class MinuteUpkeep : public QObject {
    Q_OBJECT
public:
    static constexpr int TickInterval = 60000;
    // How long the port's far end has to send the test back.
    static constexpr int EchoWait = 100;

    MinuteUpkeep(platform::CommControl& comPort, CounterView& view, CounterApp& app,
                 TriggerEngine& engine, DataLogger& logger, QObject* parent = nullptr);

    void CheckForClockChange();
    void timApp_Timer();
    // The window unloads: no tick comes any more, and a tick awaiting its echo ends there.
    void Stop();
    // A tick is waiting for the port's echo.
    bool WaitingForEcho() const { return echoWait_.isActive(); }

    // Design interval 1 ms, running from the making: the first tick comes at once.
    QTimer timApp;

private:
    // The rest of the tick at `when`, once the echo has had its time.
    void afterEcho(DateValue when);

    platform::CommControl& comPort_;
    CounterView& view_;
    CounterApp& app_;
    TriggerEngine& engine_;
    DataLogger& logger_;
    QTimer echoWait_;
    DateValue echoTick_;
};

} // namespace brantock::counter
