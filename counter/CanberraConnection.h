#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>

struct ca_context;

namespace brantock::counter {

// The sound player's one connection to the desktop's sound system (libcanberra), used on the
// player's thread only. When no server answers it leaves the sound system alone for a while
// (RetryFirstMs, doubling up to RetryLongestMs, on Clock::monotonicNow()), and the sounds
// asked for meanwhile are silence; a connection that breaks is made afresh at once.
class CanberraConnection {
public:
    static constexpr qint64 RetryFirstMs = 2000;
    static constexpr qint64 RetryLongestMs = 30000;

    // attempts counts the tries to reach the sound system.
    explicit CanberraConnection(std::atomic<int>& attempts);
    ~CanberraConnection();
    CanberraConnection(const CanberraConnection&) = delete;
    CanberraConnection& operator=(const CanberraConnection&) = delete;

    // Tries to reach the sound system now.
    void open();
    // Whether a sound can be played: connects when the wait is over, or at once when now.
    bool ready(bool now);
    // Cuts the sound playing and streams the file (the empty text only cuts); call when ready.
    void play(const QString& file);

private:
    struct ContextFree {
        void operator()(ca_context* context) const;
    };

    void drop();

    std::atomic<int>& attempts_;
    std::unique_ptr<ca_context, ContextFree> context_;
    bool opened_ = false;
    qint64 wait_ = 0;
    qint64 retryAt_ = 0;
};

} // namespace brantock::counter
