#pragma once

#include "counter/core/CounterWindow.h"
#include "runtime/DateValue.h"

#include <QString>

namespace brantock::platform {
class CommControl;
}

namespace brantock::counter {

class DataLogger;
class TriggerEngine;

// The counter's start-up, the main window's load: the computer and the site, the port (or
// the port dialog and manual triggering), a usable data file, the settings into the engine,
// the logger and the counter's state, the lines sampled, and counting started last. The
// window's own steps come through StartupWindow; everything else runs without a window.
class CounterStartup {
public:
    // What only the main window does at start-up.
    class StartupWindow {
    public:
        virtual ~StartupWindow() = default;
        // The caption and the compact height.
        virtual void ShowTitle(const QString& title) = 0;
        virtual void Minimise() = 0;
        // The data-file dialog until the file is usable; false when the user gave up.
        virtual bool ChooseDataFile() = 0;
        virtual void LoadThemeFolders() = 0;
        // The menu items' check marks, applied and stored.
        virtual void ApplyKeepOnTop(bool onTop) = 0;
        virtual void ApplySoundSelector(bool shown) = 0;
        virtual void ShowStartTime(DateValue at) = 0;
        // The tray icon's picture and its first tip, before the icon goes into the tray.
        virtual void PrepareTrayIcon() = 0;
    };

    // owner: the main window's view and steps; window: its start-up steps.
    CounterStartup(platform::CommControl& comPort, TriggerEngine& engine, DataLogger& logger,
                   CounterWindow& owner, StartupWindow& window);

    // The load's steps; false when an error made it leave (the window then unloads). A start
    // without a port or a data file unloads the window and leaves.
    bool Run();

private:
    platform::CommControl& comPort_;
    TriggerEngine& engine_;
    DataLogger& logger_;
    CounterWindow& owner_;
    StartupWindow& window_;
};

} // namespace brantock::counter
