/*
 * Implements the recording window's calls that do more than set a field. Sensor captions live in a
 * fixed array of three, icons count as hidden until set, and the status, sound, dialog and window
 * calls append to the shared call list and run any hook a test has set.
 */
#include "tests/counter/support/RecordingCounterWindow.h"

#include "runtime/Clock.h"
#include "runtime/DateFormat.h"

#include <QCoreApplication>

namespace brantock::counter::testsupport {

// at() throws std::out_of_range for an index outside 0..2, so it never reads past the three
// captions.
QString RecordingCounterWindow::SensorCounterCaption(int index) const {
    return sensors_.at(std::size_t(index));
}

void RecordingCounterWindow::SetSensorCounterCaption(int index, const QString& caption) {
    sensors_.at(std::size_t(index)) = caption;
}

// An icon that was never set reads as hidden.
bool RecordingCounterWindow::IconVisible(Icon icon) const {
    const auto it = icons_.find(icon);
    return it != icons_.end() && it->second;
}

void RecordingCounterWindow::ClearHistory() {
    history.clear();
    calls << QStringLiteral("ClearHistory");
}

// The caller's string is extended in place, so it carries the time too, and the newest line goes
// to the front of the history.
void RecordingCounterWindow::UpdateStatus(QString& newStatus, bool showTime) {
    if (showTime)
        newStatus += u' ' + DateFormat::TimeAmPm(Clock::current().now());
    history.prepend(newStatus);
    calls << QStringLiteral("UpdateStatus ") + newStatus;
}

void RecordingCounterWindow::PlayTriggerWav() {
    calls << QStringLiteral("PlayTriggerWav");
    if (onPlayTriggerWav)
        onPlayTriggerWav();
}

void RecordingCounterWindow::SetPortDialogMessage(const QString& text) {
    portMessages.push_back(text);
    if (onSetPortDialogMessage)
        onSetPortDialogMessage(text);
}

void RecordingCounterWindow::ShowManualWindow() {
    manualWindowShown = true;
    calls << QStringLiteral("ShowManualWindow");
}

void RecordingCounterWindow::UnloadManualWindow() {
    manualWindowShown = false;
    calls << QStringLiteral("UnloadManualWindow");
}

void RecordingCounterWindow::UnloadMainWindow() {
    mainWindowUnloaded = true;
    calls << QStringLiteral("UnloadMainWindow");
}

// The hook runs before any real event processing, so a test acting "meanwhile" does so before
// queued events are delivered.
void RecordingCounterWindow::LetEventsRun() {
    ++eventYields;
    if (onLetEventsRun)
        onLetEventsRun();
    if (processEvents)
        QCoreApplication::processEvents();
}

} // namespace brantock::counter::testsupport
