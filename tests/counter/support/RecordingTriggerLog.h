#pragma once

#include "counter/core/TriggerEngine.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace brantock::counter::testsupport {

// The logging handed to a trigger engine under test: it records the clock checks and the
// logged triggers into a list of calls (a recording window's, so that they fall in order with
// what the engine showed) and runs the hook a test sets on each logged trigger.
class RecordingTriggerLog {
public:
    explicit RecordingTriggerLog(QStringList& calls) : calls_(calls) {}

    TriggerEngine::Logging logging();

    // When each logged trigger happened, in the order they were logged.
    std::vector<DateValue> loggedAt;
    // Run with each logged trigger (a test's way to make the logging fail).
    std::function<void(std::int16_t, bool)> onLogTrigger;

private:
    QStringList& calls_;
};

} // namespace brantock::counter::testsupport
