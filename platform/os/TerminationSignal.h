#pragma once

#include <QObject>

class QSocketNotifier;

namespace brantock::platform {

// The system's request that the program end, SIGTERM: what a session manager or the system
// sends at log-out and shutdown. While one of these exists the signal no longer ends the
// process; it is told as received() on the thread that made it, once the event loop runs.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

Q_SIGNALS:
    void received();

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace brantock::platform
