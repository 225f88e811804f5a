/*
 * Runs the main window's load as one ordered list of steps that a ReportingHandler runs under the
 * load's source names. Some steps return Flow::Leave and stop the list, after unloading the main
 * window, when there is neither a port nor manual mode, or no data file. Locals such as port and
 * normallyOpen carry a value from one step to a later one, so the lambdas capture them by
 * reference. Settings go from the registry into the engine, the logger and the process-wide
 * counter state. The serial lines are then sampled, and CountingStarted is set near the end.
 */
#include "counter/core/CounterStartup.h"

#include "counter/core/CounterSettings.h"
#include "counter/core/CounterState.h"
#include "counter/core/DataLogger.h"
#include "counter/core/modMain.h"
#include "counter/core/TriggerEngine.h"
#include "foundation/modbrUtils.h"
#include "foundation/modRegistry.h"
#include "foundation/modXPUser.h"
#include "foundation/ReportingHandler.h"
#include "platform/serial/CommControl.h"
#include "runtime/Clock.h"
#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"

namespace brantock::counter {

namespace {

// The debounce timers' upper bound in milliseconds, the largest unsigned 16-bit value.
constexpr int LargestInterval = 65535;

// Reads the registry afresh on each call and rounds the setting's leading number to a 32-bit
// integer; a setting such as "70000" or "-5" lies outside 0 to 65535 and throws the
// invalid-property-value error into the load's handler instead of reaching a timer.
int DebounceInterval() {
    const std::int32_t ms =
        RoundToInt32(LeadingNumber(GetRegSetting(settings::DebounceTime, RegistryHive)));
    if (ms < 0 || ms > LargestInterval)
        throw RuntimeError::of(err::InvalidPropertyValue);
    return int(ms);
}

} // namespace

CounterStartup::CounterStartup(platform::CommControl& comPort, TriggerEngine& engine,
                               DataLogger& logger, CounterWindow& owner, StartupWindow& window)
    : comPort_(comPort), engine_(engine), logger_(logger), owner_(owner), window_(window) {}

bool CounterStartup::Run() {
    std::int16_t port = 0;
    bool normallyOpen = false;
    // Copies the text because UpdateStatus takes a non-const reference; every status shown here
    // carries its time.
    const auto status = [&](const QString& text) {
        QString line = text;
        owner_.UpdateStatus(line, true);
    };
    return ReportingHandler::WithSource("Main form load&", "loading the application")
        .run({
            [&] {
                window_.ShowTitle(InstanceTag.isEmpty()
                                      ? QStringLiteral("Brantock")
                                      : QStringLiteral("Brantock - ") + TrimBlanks(InstanceTag));
            },
            [&] {
                if (GetRegCheckBox(settings::StartMinimized, RegistryHive) == 1)
                    window_.Minimise();
            },
            [&] { owner_.ClearHistory(); },
            [&] { ComputerNameText = GetLocalComputerName(QString()); },
            [&] { status(QStringLiteral("Computer name: ") + ComputerNameText); },
            [&] { GetSiteNameAndID(); },
            [&] { status(QStringLiteral("Site name: ") + SiteName); },
            [&] { PortDialogOpen = false; },
            [&] {
                const std::int16_t number = GetPortNumber();
                port = OpenValidPort(comPort_, number, owner_);
            },
            [&] {
                if (port != 0)
                    return;
                // The dialog is modal, so the stored port is read again only after it has closed,
                // which picks up whatever the dialog left.
                owner_.ShowPortDialog();
                port = GetPortNumber();
            },
            [&] {
                // Manual triggering may go on with no port; otherwise the window unloads and the
                // remaining steps are skipped.
                if (port != 0 || ManualTriggerMode)
                    return Flow::Next;
                owner_.UnloadMainWindow();
                return Flow::Leave;
            },
            [&] {
                // A data file is required: when the user gives up, the window unloads and the load
                // stops here.
                if (window_.ChooseDataFile())
                    return Flow::Next;
                owner_.UnloadMainWindow();
                return Flow::Leave;
            },
            [&] { window_.LoadThemeFolders(); },
            [&] {
                engine_.SetSecondTriggerUse(
                    ToLong(GetRegSetting(settings::SecondTriggerUse, RegistryHive)));
            },
            [&] {
                engine_.SetThirdTriggerUse(
                    ToLong(GetRegSetting(settings::ThirdTriggerUse, RegistryHive)));
            },
            [&] { SelectedEdge = GetRegBoolean(settings::SelectedEdge, RegistryHive); },
            [&] { window_.ApplyKeepOnTop(GetRegBoolean(settings::KeepOnTop, RegistryHive)); },
            [&] { logger_.SetLogToDatabase(GetRegBoolean(settings::LogToDatabase, RegistryHive)); },
            [&] { engine_.timDSRdebounce().setInterval(DebounceInterval()); },
            [&] { engine_.timCTSDebounce().setInterval(DebounceInterval()); },
            [&] { engine_.timDCDDebounce().setInterval(DebounceInterval()); },
            [&] {
                window_.ApplySoundSelector(GetRegBoolean(settings::SoundSelector, RegistryHive));
            },
            [&] { DailyReset = GetRegBoolean(settings::DailyReset, RegistryHive); },
            [&] { UseTrayIcon = GetRegBoolean(settings::UseTrayIcon, RegistryHive); },
            [&] { ScrollStatus = GetRegBoolean(settings::ScrollStatus, RegistryHive); },
            [&] {
                // Also kept in the local, because a later step shows the line icons with it.
                normallyOpen = GetRegBoolean(settings::NormallyOpen, RegistryHive);
                engine_.SetNormallyOpen(normallyOpen);
            },
            [&] {
                CountingStartTime = Clock::current().now();
                LastClockCheck = Clock::current().now();
                window_.ShowStartTime(CountingStartTime);
            },
            [&] {
                UpCountSinceStart = 0;
                DownCountSinceStart = 0;
                LastCountDay = CountDay(Clock::current().now());
            },
            [&] {
                // RTS is set from DTR as read back, so with DTR enabled RTS ends up off; the three
                // input lines are then sampled so the engine starts from their present state.
                comPort_.SetDTREnable(true);
                comPort_.SetRTSEnable(!comPort_.DTREnable());
                engine_.SetLastDSR(comPort_.DSRHolding());
                engine_.SetLastCTS(comPort_.CTSHolding());
                engine_.SetLastDCD(comPort_.CDHolding());
            },
            [&] {
                engine_.DSRShow(normallyOpen);
                engine_.CTSShow(normallyOpen);
                engine_.DCDShow(normallyOpen);
            },
            [&] { window_.PrepareTrayIcon(); },
            [&] { engine_.comPort_OnComm(); },
            [&] {
                if (UseTrayIcon)
                    owner_.AddTrayIcon();
            },
            [&] { owner_.LetEventsRun(); },
            [&] { CountingStarted = true; },
            [&] { status(QStringLiteral("Started at")); },
        });
}

} // namespace brantock::counter
