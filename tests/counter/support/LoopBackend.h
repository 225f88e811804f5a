/*
 * A serial backend whose far end is a shared Loop. Opening, closing, settings and modem lines do
 * nothing, and written bytes come back through reads, so a test holding the same Loop can watch
 * the echo or turn it off.
 */
#pragma once

#include "platform/serial/SerialBackend.h"

#include <QByteArray>

#include <memory>
#include <utility>

namespace brantock::counter::testsupport {

// A port whose far end sends back what it is sent, unless told not to.
struct Loop {
    bool echo = true;
    QByteArray received;
};

class LoopBackend : public platform::SerialBackend {
public:
    explicit LoopBackend(std::shared_ptr<Loop> loop) : loop_(std::move(loop)) {}
    void open(const platform::PortConfig&, std::shared_ptr<platform::ChangeQueue>) override {}
    void close() override {}
    void applySettings(const platform::SerialSettings&) override {}
    void setOutputLines(bool, bool) override {}
    platform::ModemLines inputLines() override { return {}; }
    void write(const QByteArray& bytes) override {
        if (loop_->echo)
            loop_->received += bytes;
    }
    // Hands back everything echoed since the last read and leaves the loop empty for the next one.
    QByteArray readAll() override { return std::exchange(loop_->received, {}); }

private:
    std::shared_ptr<Loop> loop_;
};

} // namespace brantock::counter::testsupport
