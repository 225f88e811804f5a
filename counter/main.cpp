#include "counter/Main.h"
#include "counter/CanberraSoundPlayer.h"
#include "counter/frmMain.h"
#include "foundation/App.h"
#include "platform/os/TerminationSignal.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/SessionEnd.h"
#include "runtime/CNumericLocale.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brantock::CNumericLocale::keepForProcess();
    // Hidden in the tray is still running: only the main window's unload ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    brantock::platform::QtServices::install();
    brantock::App::SetTitle(QStringLiteral("Brantock"));
    brantock::counter::CanberraSoundPlayer sounds;
    brantock::counter::SoundPlayer::setCurrent(&sounds);
    // The session's end (SIGTERM at log-out or shutdown) closes every box waiting on the user,
    // at start-up too, and unloads the window as Windows shutting down does; the program ends
    // as by any other way out.
    const auto endSession = [] {
        brantock::platform::SessionEnd::Begin();
        if (auto* window = brantock::counter::LoadedMainWindow())
            window->EndOfSession();
    };
    brantock::platform::TerminationSignal termination;
    QObject::connect(&termination, &brantock::platform::TerminationSignal::received, &app,
                     endSession);
    int result = 0;
    const bool loaded = brantock::counter::Main();
    // An end that came before the window was made finds it loaded only now.
    if (loaded && brantock::platform::SessionEnd::Began())
        endSession();
    if (auto* window = brantock::counter::LoadedMainWindow()) {
        QObject::connect(window, &brantock::counter::frmMain::unloaded, &app,
                         &QCoreApplication::quit, Qt::QueuedConnection);
        result = app.exec();
    }
    brantock::counter::ReleaseMainWindow();
    brantock::counter::SoundPlayer::setCurrent(nullptr);
    return result;
}
