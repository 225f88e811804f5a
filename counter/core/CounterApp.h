#pragma once

#include <QString>

namespace brantock::counter {

// The application steps the counter's parts ask of the main window: its other windows, the
// tray icon, and unloading it, which ends the program. The main window implements it; tests
// hand the parts a recording one.
class CounterApp {
public:
    virtual ~CounterApp() = default;

    // frmClockWarning shown modeless (brought forward when it is open already).
    virtual void ShowClockWarning() = 0;
    // frmInterface's message line; setting it loads the dialog when it is not loaded.
    virtual void SetPortDialogMessage(const QString& text) = 0;
    // frmInterface shown modal.
    virtual void ShowPortDialog() = 0;
    // The main window's icon put into the tray, and taken out.
    virtual void AddTrayIcon() = 0;
    virtual void DeleteTrayIcon() = 0;
    // UpdateInterfaceStatus of the options window when it is loaded.
    virtual void UpdateOptionsForm(const QString& portText) = 0;
    // Unloads the options window when it is loaded.
    virtual void UnloadOptionsWindow() = 0;
    // frmManual shown modeless (loaded when it is not), and unloaded.
    virtual void ShowManualWindow() = 0;
    virtual void UnloadManualWindow() = 0;
    // Unloads the main window, which ends the program; asked again while it unloads, nothing.
    virtual void UnloadMainWindow() = 0;
};

} // namespace brantock::counter
