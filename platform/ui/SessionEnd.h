#pragma once

namespace brantock::platform {

// The desktop session's end (log-out, shutdown, SIGTERM) as a program meets it: from the moment
// it begins nothing waits on the user any more. Every modal window open then, or shown later,
// is closed as its Escape key or close box would close it (rejected), and popup menus close, so
// every modal loop returns and the program's own unload can end it.
class SessionEnd {
public:
    // Begins the end; asked again, nothing more happens.
    static void Begin();
    static bool Began();
    // The process as before any end (tests).
    static void Reset();
};

} // namespace brantock::platform
