/*
 * Hands the engine two callbacks that only note themselves in the shared call list. The trigger
 * callback also keeps its time and only then runs the test's hook, so a hook that makes the
 * logging fail comes after the recording.
 */
#include "tests/counter/support/RecordingTriggerLog.h"

namespace brantock::counter::testsupport {

TriggerEngine::Logging RecordingTriggerLog::logging() {
    return {
        [this] { calls_ << QStringLiteral("CheckForClockChange"); },
        [this](std::int16_t sensorNumber, bool countUp, DateValue when) {
            calls_ << QStringLiteral("LogTrigger %1 %2")
                          .arg(sensorNumber)
                          .arg(countUp ? QStringLiteral("up") : QStringLiteral("down"));
            loggedAt.push_back(when);
            if (onLogTrigger)
                onLogTrigger(sensorNumber, countUp);
        },
    };
}

} // namespace brantock::counter::testsupport
