/*
 * Plays sounds on a worker thread that the constructor starts: play and playDefault put a request
 * into the single pending slot under the mutex, replacing any one not yet taken, and wake that
 * thread. The thread tries to connect once at its start, then loops taking the pending request,
 * turning the built-in sound into its file once, and playing it when the connection is ready;
 * choiceChanged makes the next request try to connect at once. The loop ends when its stop token
 * is set while nothing is pending.
 */
#include "counter/CanberraSoundPlayer.h"

#include "counter/CanberraConnection.h"
#include "counter/core/WaveSound.h"

#include <pthread.h>

#include <utility>

namespace brantock::counter {

CanberraSoundPlayer::CanberraSoundPlayer() : worker_([this](std::stop_token stop) { run(stop); }) {}

CanberraSoundPlayer::~CanberraSoundPlayer() = default;

void CanberraSoundPlayer::play(const QString& file) {
    request({false, file});
}

void CanberraSoundPlayer::playDefault() {
    request({true, QString()});
}

void CanberraSoundPlayer::choiceChanged() {
    std::lock_guard lock(mutex_);
    retryNow_ = true;
}

void CanberraSoundPlayer::request(Request next) {
    {
        std::lock_guard lock(mutex_);
        // A request replaced before the thread took it still counts as done.
        if (pending_)
            ++requestsDone_;
        pending_ = std::move(next);
    }
    wake_.notify_one();
}

void CanberraSoundPlayer::run(std::stop_token stop) {
    // Named, so that its share of the processor can be told apart (top -H).
    pthread_setname_np(pthread_self(), "brantock-sound");
    CanberraConnection connection(connectionAttempts_);
    // Connecting now spares the first sound the wait.
    connection.open();
    QString defaultFile;
    for (;;) {
        Request next;
        bool retryNow = false;
        {
            std::unique_lock lock(mutex_);
            // With a stop requested and nothing pending the wait gives false and the thread ends.
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); }))
                return;
            next = std::move(*pending_);
            pending_.reset();
            // The flag is cleared as it is taken, so one choice change forces a single immediate
            // try.
            retryNow = std::exchange(retryNow_, false);
        }
        if (next.builtIn) {
            // The built-in sound's file is fetched on the first such request only, on this thread.
            if (defaultFile.isEmpty())
                defaultFile = WaveSound::DefaultFile();
            next.file = defaultFile;
        }
        // While the connection waits between tries the request is dropped unplayed, though it is
        // still counted below.
        if (connection.ready(retryNow))
            connection.play(next.file);
        ++requestsDone_;
    }
}

} // namespace brantock::counter
