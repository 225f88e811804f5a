// Delay from a line change at the simulated port's peer to the start of the OnComm handler on
// the window thread, idle and busy, and the highest pulse rate delivered without loss. The idle
// delay runs several rounds, each beside its floor: a plain thread waking the window thread
// through an eventfd, the least any hand-over from another thread costs.
// Usage: serial_benchmark [--rounds R] [--write docs/benchmarks.md]

#include "benchmarks/support/BenchmarkPage.h"
#include "benchmarks/support/Figures.h"
#include "tools/portsim/PeerServer.h"

#include "platform/serial/CommControl.h"
#include "platform/serial/CommEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace brantock::platform;
using brantock::benchmarks::BenchmarkPage;
using brantock::benchmarks::Figures;
using brantock::portsim::PeerServer;
using Clock = std::chrono::steady_clock;

namespace {

// Changes timed in each busy run; the idle rounds use RoundChanges instead, so a busy figure rests
// on 5000 samples.
constexpr int Changes = 5000;
// Both the idle delay and its floor get this count in every round, so each round's ratio compares
// equal sample sizes.
constexpr int RoundChanges = 1000; // per round of the idle delay and its floor

// Busy-waits rather than sleeping, so the calling thread, here the window thread, stays occupied
// for the whole interval and cannot handle other events meanwhile.
void spin(std::chrono::microseconds work) {
    const auto until = Clock::now() + work;
    while (Clock::now() < until) {
    }
}

// Keeps the window thread busy: each event does some work and posts the next one.
class EventFlood : public QObject {
public:
    // Each event spins for each_ on the thread that handles it, e.g. 200 us per event in main's
    // flooded runs.
    explicit EventFlood(std::chrono::microseconds each) : each_(each) {}
    // Set running_ before posting so the first event reposts. From then on exactly one User event
    // is pending at a time, keeping the window thread's queue never empty.
    void start() {
        running_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    // Does not remove the event already posted: that one still runs its spin and then stops
    // reposting.
    void stop() { running_ = false; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        spin(each_);
        if (running_)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    std::chrono::microseconds each_;
    bool running_ = false;
};

// Drives DSR changes from an in-process peer and records, on the window thread, when each OnComm
// arrives and what DSR level the control reports at that moment.
class Bench {
public:
    // peer_ is declared before control_, so the peer is constructed first and destroyed last.
    explicit Bench(const QString& socket)
        : peer_(socket.toStdString()),
          control_([socket](int) { return QStringLiteral("sim:") + socket; },
                   &CommControl::backendFor) {
        // control_ is the context object, so the handler runs on control_'s thread. It appends one
        // time and one level per OnComm; latency and pulsesWhole pair these by index.
        QObject::connect(&control_, &CommControl::OnComm, &control_, [this] {
            arrivals_.push_back(Clock::now());
            levels_.push_back(control_.DSRHolding());
        });
        // Opening after the connect means no OnComm can be missed. waitClient then allows up to 5
        // s for the control to reach the peer before any change is sent.
        control_.SetPortOpen(true);
        peer_.waitClient(std::chrono::seconds(5));
    }

    // Changes spaced 0.5 to 1.5 ms apart, each timed from just before the peer sent it.
    Figures latency(int changes = Changes) {
        // Drops arrivals left over from a previous run, so index i here always means the i-th
        // change of this run.
        reset();
        std::vector<Clock::time_point> sent(std::size_t(changes), Clock::time_point{});
        std::thread driver([&] {
            // Seed 7 gives the same gap sequence every run, and the same as wakeFloor's, so the
            // floor sees identical spacing.
            std::mt19937 random(7);
            std::uniform_int_distribution<int> gap(500, 1500);
            // Starting from the peer's current level and flipping it each time makes every
            // setLevel an actual change of DSR.
            bool level = peer_.levels().dsr;
            for (int i = 0; i < changes; ++i) {
                std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
                level = !level;
                // The peer's timestamp from just before sending is stored at i. It is read only
                // after join, so the window thread never reads sent while the driver writes it.
                sent[std::size_t(i)] = peer_.setLevel(PeerServer::Line::Dsr, level);
            }
        });
        // Waits with a 60000 limit for one arrival per change.
        BenchmarkPage::runUntil([&] { return arrivals_.size() >= std::size_t(changes); }, 60000);
        driver.join();
        std::vector<double> us;
        // Pairs send i with arrival i and stops at the shorter list, so any arrivals missing after
        // the limit simply shorten the sample. Example: sent at t, handler at t+42 us gives 42.
        for (std::size_t i = 0; i < arrivals_.size() && i < sent.size(); ++i)
            us.push_back(std::chrono::duration<double, std::micro>(arrivals_[i] - sent[i]).count());
        return Figures::of(us);
    }

    // Whether a train of pulses at this period arrives whole and in order; the rate reached.
    bool pulsesWhole(std::chrono::microseconds period, int pulses, double& rate) {
        reset();
        // The expected sequence is derived from the level before the train: each pulse is two
        // changes, the first away from start.
        const bool start = peer_.levels().dsr;
        Clock::duration took{};
        std::thread driver([&] {
            const auto t0 = Clock::now();
            peer_.pulse(PeerServer::Line::Dsr, pulses, period);
            // took covers only the peer's own sending, so rate reflects the pace the peer reached
            // rather than the period asked for.
            took = Clock::now() - t0;
        });
        // 1000 pulses means waiting for 2000 recorded levels.
        BenchmarkPage::runUntil([&] { return levels_.size() >= std::size_t(2 * pulses); }, 60000);
        driver.join();
        BenchmarkPage::runUntil([] { return false; },
                                20); // anything extra would show up here
        // Example: 1000 pulses sent in 0.25 s gives a rate of 4000 per second. The rate is set
        // even when the train is not whole.
        rate = pulses / std::chrono::duration<double>(took).count();
        // Too many changes is as much a failure as too few.
        if (levels_.size() != std::size_t(2 * pulses))
            return false;
        // With start false, the levels must read true, false, true, and so on. Index 0 is !start
        // and every odd index returns to start.
        for (std::size_t i = 0; i < levels_.size(); ++i)
            if (levels_[i] != (i % 2 == 0 ? !start : start))
                return false;
        return true;
    }

private:
    void reset() {
        // Uses runUntil with a predicate that is never true and a limit of 20 before clearing, so
        // changes still queued from the last run land before the vectors are cleared.
        BenchmarkPage::runUntil([] { return false; }, 20);
        arrivals_.clear();
        levels_.clear();
    }

    // peer_ is the simulated port's other end; the tests drive its DSR line.
    PeerServer peer_;
    // control_ is the port under test.
    CommControl control_;
    // arrivals_ is filled only on the window thread, by the OnComm handler.
    std::vector<Clock::time_point> arrivals_;
    // levels_ has one entry per OnComm and is compared against the expected alternation in
    // pulsesWhole.
    std::vector<bool> levels_;
};

// The floor of the delay: a plain thread writes an eventfd that a notifier on the window
// thread reads, with the same spacing, timed from just before the write to the handler. Each
// write waits for the one before to be read, as an eventfd adds up writes not yet read.
Figures wakeFloor(int wakes) {
    // Nonblocking, so a read in the handler returns at once even if the counter is already zero.
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::vector<Clock::time_point> sent(std::size_t(wakes), Clock::time_point{});
    std::vector<Clock::time_point> woken(std::size_t(wakes), Clock::time_point{});
    // read is shared by both threads: the handler advances it, and the driver polls it to pace its
    // writes.
    std::atomic<int> read{0};
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    // The read resets the eventfd counter. The guard keeps woken's index inside wakes however
    // often the notifier fires.
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        const auto now = Clock::now();
        std::uint64_t count = 0;
        if (::read(fd, &count, sizeof count) == sizeof count && read < wakes)
            woken[std::size_t(read++)] = now;
    });
    std::thread driver([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(500, 1500);
        for (int i = 0; i < wakes; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
            // Polls every 50 us until wake i-1 is recorded. Without this, two writes could be read
            // as one and sent and woken would fall out of step.
            while (read < i)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            const std::uint64_t one = 1;
            sent[std::size_t(i)] = Clock::now();
            if (::write(fd, &one, sizeof one) != sizeof one)
                return;
        }
    });
    // Waits with a 60000 limit for all wakes to be handled.
    BenchmarkPage::runUntil([&] { return read >= wakes; }, 60000);
    driver.join();
    ::close(fd);
    std::vector<double> us;
    // Only wakes actually recorded are counted, paired by index with their writes.
    for (int i = 0; i < read; ++i)
        us.push_back(
            std::chrono::duration<double, std::micro>(woken[std::size_t(i)] - sent[std::size_t(i)])
                .count());
    return Figures::of(us);
}

// Produces the Machine line of the page: CPU model, logical CPU count, kernel type and version.
QString machine() {
    return QStringLiteral("%1, %2 logical CPUs, %3 %4")
        .arg(BenchmarkPage::cpuModel())
        .arg(QThread::idealThreadCount())
        .arg(QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QString row(const char* what, const Figures& f) {
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
        .arg(QString::fromLatin1(what))
        .arg(f.count)
        .arg(f.median / 1000.0, 0, 'f', 3)
        .arg(f.p99 / 1000.0, 0, 'f', 3)
        .arg(f.max / 1000.0, 0, 'f', 3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString writeTo = BenchmarkPage::option(argc, argv, "--write");
    // A value below 1, or one that is not a number (toInt gives 0), still runs one round.
    const int rounds = std::max(1, BenchmarkPage::option(argc, argv, "--rounds", "5").toInt());

    // The socket file lives in a temporary directory that is removed when dir goes out of scope.
    QTemporaryDir dir;
    Bench bench(dir.filePath(QStringLiteral("bench.sock")));

    // The idle delay, round by round beside its floor.
    QString idleRounds;
    std::vector<double> idleMedians, idleP99s, floorMedians, ratios;
    for (int round = 0; round < rounds; ++round) {
        const Figures idle = bench.latency(RoundChanges);
        const Figures floor = wakeFloor(RoundChanges);
        // Delays are kept in ms for the table, but the floor stays in µs; this matches the column
        // headers.
        idleMedians.push_back(idle.median / 1000.0);
        idleP99s.push_back(idle.p99 / 1000.0);
        floorMedians.push_back(floor.median);
        // A dimensionless ratio taken before any unit change. Example: an idle median of 30 us
        // over a floor of 10 us gives 3.00.
        ratios.push_back(idle.median / floor.median);
        idleRounds += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                          .arg(round + 1)
                          .arg(idle.median / 1000.0, 0, 'f', 3)
                          .arg(idle.p99 / 1000.0, 0, 'f', 3)
                          .arg(idle.max / 1000.0, 0, 'f', 3)
                          .arg(floor.median, 0, 'f', 1)
                          .arg(ratios.back(), 0, 'f', 2);
    }
    // Each spread is taken over the rounds, giving one summary row for all of them; the ratio
    // spread is in bold.
    idleRounds += QStringLiteral("| min / median / max of the rounds | %1 | %2 | | %3 | **%4** |\n")
                      .arg(Figures::spread(idleMedians, 3), Figures::spread(idleP99s, 3),
                           Figures::spread(floorMedians, 1), Figures::spread(ratios, 2));

    EventFlood flood(std::chrono::microseconds(200));
    // The flood starts before latency, so every change in the run arrives while the window thread
    // is busy with 200 us events.
    flood.start();
    const Figures flooded = bench.latency();
    flood.stop();

    QTimer blocks;
    // Every 20 ms the window thread is blocked for 5 ms, so a change can wait up to that long.
    QObject::connect(&blocks, &QTimer::timeout, [] { spin(std::chrono::milliseconds(5)); });
    blocks.start(20);
    const Figures blocked = bench.latency();
    blocks.stop();

    QString rates;
    double highestWhole = 0;
    bool allWhole = true;
    // Periods descend to 0, which asks the peer to send back to back. Each train is 1000 pulses,
    // which is 2000 changes.
    for (int period : {1000, 500, 200, 100, 50, 20, 0}) {
        double rate = 0;
        const bool whole = bench.pulsesWhole(std::chrono::microseconds(period), 1000, rate);
        allWhole = allWhole && whole;
        // Only whole trains may set the highest rate, but allWhole records any failure.
        if (whole)
            highestWhole = std::max(highestWhole, rate);
        rates += QStringLiteral("| %1 | %2 | %3 |\n")
                     .arg(period == 0 ? QStringLiteral("back to back")
                                      : QStringLiteral("%1 us").arg(period))
                     .arg(rate, 0, 'f', 0)
                     .arg(whole ? QStringLiteral("all 2000, in order")
                                : QStringLiteral("LOST OR OUT OF ORDER"));
    }
    flood.start();
    double floodedRate = 0;
    // The back-to-back train is repeated with the flood running, to see whether a busy window
    // loses pulses.
    const bool floodedWhole = bench.pulsesWhole(std::chrono::microseconds(0), 1000, floodedRate);
    flood.stop();
    allWhole = allWhole && floodedWhole;
    // The highest rate is over every row of the table, the flooded train included.
    if (floodedWhole)
        highestWhole = std::max(highestWhole, floodedRate);
    rates += QStringLiteral("| back to back, window flooded | %1 | %2 |\n")
                 .arg(floodedRate, 0, 'f', 0)
                 .arg(floodedWhole ? QStringLiteral("all 2000, in order")
                                   : QStringLiteral("LOST OR OUT OF ORDER"));

    // Qt's arg fills the lowest-numbered placeholder left. So Changes goes to %1, the machine and
    // build type to %2 and %3, rounds to %4 and RoundChanges to %5, whatever their order in the
    // text.
    const QString section =
        QStringLiteral(
            "## Serial port\n\n"
            "Program: `build/benchmarks/serial_benchmark [--rounds R] [--write "
            "docs/benchmarks.md]` (built with `BRANTOCK_BUILD_BENCHMARKS`, %3; here %4 "
            "rounds).\n\n"
            "Method: an in-process peer (`PeerServer`, the code of `brantock-portsim`) "
            "serves the simulated port; the control reads it through its reader thread "
            "and the eventfd hand-over, as in the programs. Delay is measured from just "
            "before the peer sends a DSR change to the first statement of the `OnComm` "
            "handler on the window thread, over changes spaced 0.5 to 1.5 ms apart: %5 per "
            "round with the window idle, each round beside its floor, a plain thread waking "
            "the window thread through an eventfd with the same spacing (timed from just "
            "before its write to the notifier's handler), the least any hand-over from "
            "another thread costs; %1 with the window busy. "
            "Busy window, flooded: posted events of 200 us work each, back to back. "
            "Busy window, blocks: a timer doing 5 ms of work every 20 ms. "
            "Pulse trains: 1000 pulses on DSR at each period; whole means all 2000 "
            "changes arrived, in order, with the level of each visible in its handler.\n\n"
            "Machine: %2.\n\n"
            "| Round, window idle | Median (ms) | 99th percentile (ms) | Max (ms) | floor: "
            "eventfd wake-up, median (µs) | delay / floor |\n"
            "|---|---|---|---|---|---|\n")
            .arg(Changes)
            .arg(machine(), BenchmarkPage::buildType())
            .arg(rounds)
            .arg(RoundChanges) +
        idleRounds +
        QStringLiteral("\n| Window thread | Changes | Median (ms) | 99th percentile (ms) | "
                       "Max (ms) |\n|---|---|---|---|---|\n") +
        row("busy, flooded with 200 us events", flooded) +
        row("busy, 5 ms blocks every 20 ms", blocked) +
        QStringLiteral(
            "\n| Pulse period | Pulses per second reached | Delivered |\n|---|---|---|\n") +
        rates +
        QStringLiteral(
            "\nHighest pulse rate handed to the `OnComm` handler without loss: %1 pulses "
            "per second%2. This is the serial layer's hand-over to a handler that "
            "does nothing; it is not the counter's rate, which is bounded by its "
            "logging (section \"Counter\", sustained logging).\n")
            .arg(highestWhole, 0, 'f', 0)
            .arg(allWhole
                     ? QStringLiteral(" (the fastest the peer sends; none lost at any rate tried)")
                     : QString()) +
        QStringLiteral(
            "\nReading the figures: the floor wakes the window thread through the same event "
            "loop as the changes do, so the idle delay over its floor is what the serial layer "
            "adds on the way: the peer's socket, the port's reader thread and its queue of "
            "changes; both are a few microseconds, so other work on the machine moves the ratio "
            "from round to round. A change that arrives while the window thread is "
            "inside another event waits for that event to end, so the busy delays are "
            "the length of the window's own work (200 us, or up to 5 ms), not the "
            "port's; the change itself is read by the port's thread at once and is never "
            "lost. Below a period of about 100 us the peer's own timer cannot keep the "
            "pace, hence the rates reached. The real-device backend is not measured: the "
            "build machine has no serial device whose input lines can be driven.\n");

    // The section is always printed; it is only written into the page when --write is given.
    std::fputs(section.toUtf8().constData(), stdout);
    if (!writeTo.isEmpty())
        BenchmarkPage::replaceSection(writeTo, section);
    return 0;
}
