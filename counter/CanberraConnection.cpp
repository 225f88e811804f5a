#include "counter/CanberraConnection.h"

#include "runtime/Clock.h"

#include <canberra.h>

#include <algorithm>

namespace brantock::counter {

namespace {

// Every trigger sound shares one id, so cancelling it cuts whichever is playing.
constexpr std::uint32_t TriggerSoundId = 1;

struct PropertiesFree {
    void operator()(ca_proplist* properties) const { ca_proplist_destroy(properties); }
};
using Properties = std::unique_ptr<ca_proplist, PropertiesFree>;

// Streams the file: the server's sample cache is keyed by event name and would keep
// playing an old file under a name reused for a new one.
int start(ca_context* context, const QString& file) {
    ca_proplist* list = nullptr;
    if (ca_proplist_create(&list) != CA_SUCCESS)
        return CA_ERROR_OOM;
    Properties properties(list);
    ca_proplist_sets(list, CA_PROP_MEDIA_FILENAME, file.toLocal8Bit().constData());
    ca_proplist_sets(list, CA_PROP_MEDIA_ROLE, "event");
    ca_proplist_sets(list, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
    return ca_context_play_full(context, TriggerSoundId, list, nullptr, nullptr);
}

// Anything but the file's own fault means the connection is no good.
bool lost(int result) {
    return result != CA_SUCCESS && result != CA_ERROR_NOTFOUND && result != CA_ERROR_CORRUPT;
}

} // namespace

void CanberraConnection::ContextFree::operator()(ca_context* context) const {
    ca_context_destroy(context);
}

CanberraConnection::CanberraConnection(std::atomic<int>& attempts) : attempts_(attempts) {}

CanberraConnection::~CanberraConnection() = default;

void CanberraConnection::open() {
    ++attempts_;
    if (!context_) {
        ca_context* context = nullptr;
        if (ca_context_create(&context) == CA_SUCCESS) {
            context_.reset(context);
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Brantock",
                                    CA_PROP_APPLICATION_ID, "brantock", nullptr);
        }
    }
    // A context that could not connect is kept and connects later: each try loads the
    // sound library's backends and maps the client's memory, so it is not made per sound.
    if (context_ && ca_context_open(context_.get()) == CA_SUCCESS) {
        opened_ = true;
        wait_ = 0;
        return;
    }
    wait_ = wait_ == 0 ? RetryFirstMs : std::min(2 * wait_, RetryLongestMs);
    retryAt_ = Clock::monotonicNow() + wait_;
}

bool CanberraConnection::ready(bool now) {
    if (!opened_ && (now || Clock::monotonicNow() >= retryAt_))
        open();
    return opened_;
}

void CanberraConnection::play(const QString& file) {
    ca_context_cancel(context_.get(), TriggerSoundId);
    if (file.isEmpty() || !lost(start(context_.get(), file)))
        return;
    // The server went away or was restarted, and a lost connection stays broken: a new one,
    // and the sound once more.
    drop();
    open();
    if (opened_ && lost(start(context_.get(), file)))
        drop();
}

void CanberraConnection::drop() {
    context_.reset();
    opened_ = false;
    retryAt_ = 0;
}

} // namespace brantock::counter
