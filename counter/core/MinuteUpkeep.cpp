#include "counter/core/MinuteUpkeep.h"

#include "counter/core/CounterState.h"
#include "counter/core/DataLogger.h"
#include "counter/core/TriggerEngine.h"
#include "foundation/ReportingHandler.h"
#include "platform/serial/CommControl.h"
#include "runtime/Clock.h"
#include "runtime/DateMath.h"

#include <cstdlib>

namespace brantock::counter {

namespace {

const QString EchoText = QStringLiteral("Test");

ReportingHandler tickHandler() {
    return ReportingHandler("timApp_Timer&", "processing the main application timer event");
}

void showStatus(CounterView& view, const QString& text) {
    QString status = text;
    view.UpdateStatus(status, true);
}

} // namespace

MinuteUpkeep::MinuteUpkeep(platform::CommControl& comPort, CounterView& view, CounterApp& app,
                           TriggerEngine& engine, DataLogger& logger, QObject* parent)
    : QObject(parent), comPort_(comPort), view_(view), app_(app), engine_(engine), logger_(logger) {
    connect(&timApp, &QTimer::timeout, this, &MinuteUpkeep::timApp_Timer);
    timApp.setInterval(1);
    timApp.start();
    echoWait_.setSingleShot(true);
    echoWait_.setInterval(EchoWait);
    connect(&echoWait_, &QTimer::timeout, this, [this] { afterEcho(echoTick_); });
}

void MinuteUpkeep::CheckForClockChange() {
    ReportingHandler("CheckForClockChange&", "checking for changes to the system clock")
        .run({
            [&] {
                const qint64 hours =
                    DateMath::DateDiff(QStringLiteral("h"), LastClockCheck, Clock::current().now());
                if (std::llabs(hours) > 1)
                    app_.ShowClockWarning();
            },
            [&] { LastClockCheck = Clock::current().now(); },
        });
}

void MinuteUpkeep::Stop() {
    timApp.stop();
    echoWait_.stop();
}

void MinuteUpkeep::timApp_Timer() {
    const DateValue when = Clock::current().now();
    tickHandler().run({
        [&] { return CountingStarted ? Flow::Next : Flow::Leave; },
        [&] { CheckForClockChange(); },
        [&] {
            if (timApp.interval() != TickInterval) {
                timApp.setInterval(TickInterval);
                return;
            }
            engine_.CheckForNewDay(when);
        },
        // The interface test: a tick without a working interface records no activity.
        [&] {
            if (ManualTriggerMode || comPort_.PortOpen())
                return Flow::Next;
            showStatus(view_, QStringLiteral("The com port has been closed"));
            return Flow::Leave;
        },
        // A tick that comes while the last one still waits for its echo leaves it the port.
        [&] { return WaitingForEcho() ? Flow::Leave : Flow::Next; },
        [&] {
            if (!ManualTriggerMode)
                return Flow::Next;
            afterEcho(when);
            return Flow::Leave;
        },
        [&] { comPort_.SetOutput(EchoText); },
        [&] {
            echoTick_ = when;
            echoWait_.start();
        },
    });
}

void MinuteUpkeep::afterEcho(DateValue when) {
    const ReportingHandler handler = tickHandler();
    bool reached = false;
    handler.run({
        [&] {
            if (ManualTriggerMode || comPort_.Input() == EchoText)
                return Flow::Next;
            showStatus(view_, QStringLiteral("No response from Brantock on com port ") +
                                  QString::number(comPort_.CommPort()));
            return Flow::Leave;
        },
        [&] { view_.UpdateDetails(); },
        [&] { reached = true; },
    });
    if (reached)
        logger_.LogActivity(handler, when);
}

} // namespace brantock::counter
