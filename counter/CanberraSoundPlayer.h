#pragma once

#include "counter/core/SoundPlayer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace brantock::counter {

// The desktop's event-sound player (libcanberra: PulseAudio, PipeWire through its PulseAudio
// service, or ALSA). A request only hands the sound to a thread of its own, so the window
// thread never waits on the sound server; that thread cuts the sound still playing and
// starts the new one. Requests that come faster than the server takes them keep only the
// latest, which is the one a new sound would leave playing anyway. No server, no device or
// an unplayable file is silence.
//
// The thread keeps one connection to the sound system (CanberraConnection). While no server
// answers, it leaves the sound system alone for a while and the sounds asked for meanwhile
// are silence, so a machine without sound spends next to nothing on them; the first sound
// after the wait, or after a change of the chosen sound, tries again, so a server that comes
// back is heard again.
class CanberraSoundPlayer : public SoundPlayer {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(const QString& file) override;
    void playDefault() override;
    void choiceChanged() override;

    // What the thread has done so far, for tests and measurements: the requests it is done
    // with (played, silent, or replaced by a later one before it got to them) and its
    // attempts to reach the sound system.
    int requestsDone() const { return requestsDone_; }
    int connectionAttempts() const { return connectionAttempts_; }

private:
    struct Request {
        bool builtIn = false;
        QString file;
    };

    void request(Request next);
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Request> pending_;
    bool retryNow_ = false;
    std::atomic<int> requestsDone_{0};
    std::atomic<int> connectionAttempts_{0};
    // Last, so it stops before the members it uses go.
    std::jthread worker_;
};

} // namespace brantock::counter
