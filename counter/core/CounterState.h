#pragma once

#include "runtime/DateValue.h"

#include <QString>

#include <cstdint>

namespace brantock::counter {

// The notification-area icon's record: its tip, set at the end of the main window's load and
// at every status.
struct TrayIconRecord {
    QString tip;
};

// The counter program's process-wide values, kept together like FoundationState: the
// program's names (CountingStarted, SelectedEdge, ...) refer into the one instance, and
// Reset() puts them, and the shared modules' values, back as a new process has them.
struct CounterState {
    // Start-up
    bool CountingStarted = false;
    bool SelectedEdge = false;
    bool DailyReset = false;
    bool UseTrayIcon = false;
    bool ScrollStatus = false;
    std::int32_t LastCountDay = 0;
    std::int32_t UpCountSinceStart = 0;
    std::int32_t DownCountSinceStart = 0;
    DateValue CountingStartTime;
    DateValue LastClockCheck;
    QString ComputerNameText;
    std::uint8_t InterfaceOffset = 0;
    // The port
    bool PortDialogOpen = false;
    bool ManualTriggerMode = false;
    QString InterfaceName;
    // The site
    QString SiteName;
    std::int16_t SiteID = 0;
    // The tray
    TrayIconRecord TrayIconData;
    // The sounds: the theme's folder name or "<no theme>", and the trigger sound.
    QString CurrentTheme = QStringLiteral("<no theme>");
    QString TriggerSoundPath = QStringLiteral("<default>");

    static CounterState& Current();
    // Back to the values of a new process, the shared modules' included.
    static void Reset();
};

extern bool& CountingStarted;
extern bool& SelectedEdge;
extern bool& DailyReset;
extern bool& UseTrayIcon;
extern bool& ScrollStatus;
extern std::int32_t& LastCountDay;
extern std::int32_t& UpCountSinceStart;
extern std::int32_t& DownCountSinceStart;
extern DateValue& CountingStartTime;
extern DateValue& LastClockCheck;
extern QString& ComputerNameText;
extern std::uint8_t& InterfaceOffset;

// The day a thing happened as the daily reset counts days (LastCountDay): its date's serial.
inline std::int32_t CountDay(DateValue when) {
    return std::int32_t(when.dateOnly().serial());
}

// InterfaceOffset x 3: the first sensor's identifier is SensorIDBase() + 1.
inline std::int16_t SensorIDBase() {
    return std::int16_t(InterfaceOffset * 3);
}
extern bool& PortDialogOpen;
extern bool& ManualTriggerMode;
extern QString& InterfaceName;
extern QString& SiteName;
extern std::int16_t& SiteID;
extern TrayIconRecord& TrayIconData;
extern QString& CurrentTheme;
extern QString& TriggerSoundPath;

} // namespace brantock::counter
