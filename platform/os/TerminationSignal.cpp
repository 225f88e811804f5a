/*
 * Turns SIGTERM into the Qt signal received(). The handler writes one byte to one end of a socket
 * pair, a QSocketNotifier on the other end wakes the event loop, and readSignal reads the byte and
 * emits. The pair and the earlier signal action are kept at file level.
 */
#include "platform/os/TerminationSignal.h"

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace brantock::platform {

namespace {

// The handler may only write: the pair carries the signal to the event loop.
int signalPair[2] = {-1, -1};
struct sigaction previous {};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &byte, 1);
}

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    // If no pair can be made, no handler is installed, SIGTERM keeps its earlier action and the
    // destructor does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::readSignal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previous);
}

TerminationSignal::~TerminationSignal() {
    if (!notifier_)
        return;
    ::sigaction(SIGTERM, &previous, nullptr);
    // The notifier goes before its socket is closed.
    delete notifier_;
    ::close(signalPair[0]);
    ::close(signalPair[1]);
    signalPair[0] = signalPair[1] = -1;
}

void TerminationSignal::readSignal() {
    char byte = 0;
    // Each byte read gives one emission, so several signals in quick succession give several.
    if (::read(signalPair[1], &byte, 1) == 1)
        Q_EMIT received();
}

} // namespace brantock::platform
