/*
 * Replaces the message-box service with a scripted one for the object's lifetime. show records
 * each request, runs a one-shot callback, then returns a queued answer or a style default.
 */
#include "tests/support/ScriptedMessages.h"

#include <utility>

namespace brantock::testsupport {

ScriptedMessages::ScriptedMessages() {
    platform::MessageBoxService::setCurrent(this);
}

ScriptedMessages::~ScriptedMessages() {
    platform::MessageBoxService::setCurrent(nullptr);
}

int ScriptedMessages::show(const platform::MessageRequest& request) {
    shown_.push_back(request);
    if (whileOpen_)
        std::exchange(whileOpen_, nullptr)();
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // When nothing is queued, the low three style bits choose the button to return.
    switch (request.style & 0x7) {
    case platform::style::AbortRetryIgnore:
        return platform::button::Abort;
    case platform::style::YesNoCancel:
    case platform::style::YesNo:
        return platform::button::Yes;
    case platform::style::RetryCancel:
        return platform::button::Retry;
    default:
        return platform::button::OK;
    }
}

} // namespace brantock::testsupport
