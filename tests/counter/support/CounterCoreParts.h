#pragma once

#include "tests/counter/support/CounterDataFile.h"
#include "tests/counter/support/LoopBackend.h"
#include "tests/counter/support/RecordingCounterWindow.h"
#include "tests/support/MockClock.h"
#include "tests/support/ScriptedErrors.h"
#include "tests/support/TemporaryRegistry.h"

#include "counter/core/DataLogger.h"
#include "counter/core/MinuteUpkeep.h"
#include "counter/core/TriggerEngine.h"
#include "platform/serial/CommControl.h"

#include <memory>

namespace brantock::counter::testsupport {

// The counter's parts as the main window wires them, without the window: a recording view, a
// port on a loop that echoes, the engine, the logger and the minute's upkeep, over their own
// settings, error prompt, clock and data file.
struct CounterCoreParts {
    explicit CounterCoreParts(DateValue start) : clock(start) {}

    brantock::testsupport::TemporaryRegistry registry;
    brantock::testsupport::ScriptedErrors errors;
    RecordingCounterWindow window;
    brantock::testsupport::MockClock clock;
    CounterDataFile file;
    std::shared_ptr<Loop> loop = std::make_shared<Loop>();
    platform::CommControl comPort{
        [](int) { return QStringLiteral("loop"); },
        [this](const QString&) { return std::make_unique<LoopBackend>(loop); }};
    TriggerEngine engine{comPort, window, window, {}};
    DataLogger logger{window};
    MinuteUpkeep upkeep{comPort, window, window, engine, logger};
};

} // namespace brantock::counter::testsupport
