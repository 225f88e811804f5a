// The sound player's own cost: the CPU its thread spends through a burst of trigger sounds,
// on a machine without a sound server and, when PulseAudio can be started, with one.
// Usage: sound_benchmark [--sounds N] [--gap-ms G] [--rounds R] [--write docs/benchmarks.md]
//   --sounds: requests per round (500); --gap-ms: between requests (2, the pace of a burst of
//   triggers)

#include "benchmarks/support/BenchmarkPage.h"
#include "benchmarks/support/Figures.h"
#include "tests/counter/support/PulseServer.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

#include "counter/CanberraSoundPlayer.h"
#include "counter/core/WaveSound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using namespace brantock;
using namespace brantock::counter;
using namespace brantock::testsupport;
using brantock::benchmarks::BenchmarkPage;
using brantock::benchmarks::Figures;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The process's thread ids, as the entry names under /proc/self/task, in a set for lookup.
std::set<QString> threads() {
    const QStringList tids =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {tids.begin(), tids.end()};
}

// Nanoseconds the thread has run on a CPU (/proc/.../schedstat), 0 once it has gone.
double cpuMs(const QString& tid) {
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The first field of schedstat is in nanoseconds; dividing by 1e6 gives milliseconds, and a
    // missing field or a thread that has ended gives 0.
    return stat.readAll().split(' ').value(0).toDouble() / 1e6;
}

// The threads a new player starts (its own, and any of the sound library's) and their CPU.
class MeasuredPlayer {
public:
    // Threads present before the player starts are left out. Among the new ones a thread named
    // brantock-sound wins; until one is seen, the smallest id is kept. New threads 120, 118 and
    // 121 (named) choose 120, then 118, then 121, and no unnamed thread replaces a named one.
    MeasuredPlayer() {
        const std::set<QString> before = threads();
        // The player is optional so it is made only after the threads were listed; making it
        // starts its thread.
        player.emplace();
        // Let it make its first connection.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Its own thread is named; otherwise the first one started.
        for (const QString& tid : threads()) {
            if (before.count(tid))
                continue;
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
            comm.open(QIODevice::ReadOnly);
            const bool named = comm.readAll().trimmed() == "brantock-sound";
            if (playerThread_.isEmpty() || named ||
                (!playerNamed_ && tid.toLongLong() < playerThread_.toLongLong())) {
                playerThread_ = tid;
                playerNamed_ = named;
            }
        }
    }
    double playerThreadMs() const { return cpuMs(playerThread_); }
    std::optional<CanberraSoundPlayer> player;

private:
    QString playerThread_;
    bool playerNamed_ = false;
};

// All in milliseconds: the burst's wall time, the chosen thread's CPU, and the CPU of every thread
// but the one asking.
struct Round {
    double burstMs = 0, threadMs = 0, processMs = 0;
};

// The process clock sums the CPU time of all its threads.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The calling thread's own CPU time, subtracted so the requests and sleeps of the asking thread
// are left out.
double mainThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A burst of requests `gap` apart, as a counter's triggers ask for their sound, and the
// player's CPU from the first request until a quiet second after the last.
Round burst(MeasuredPlayer& measured, const QString& file, int sounds,
            std::chrono::milliseconds gap) {
    Round r;
    const double thread0 = measured.playerThreadMs();
    const double process0 = processCpuMs() - mainThreadCpuMs();
    const auto t0 = SteadyClock::now();
    for (int i = 0; i < sounds; ++i) {
        measured.player->play(file);
        std::this_thread::sleep_for(gap);
    }
    // The burst's length stops after the last gap, before the quiet second, so the busy shares
    // divide CPU that includes that second by the burst alone.
    r.burstMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
    // The quiet second lets the player finish the last request before its CPU is read.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    r.threadMs = measured.playerThreadMs() - thread0;
    r.processMs = processCpuMs() - mainThreadCpuMs() - process0;
    return r;
}

// Picks one field of each round through the member pointer and scales it before the min / median /
// max.
QString spread(const std::vector<Round>& rounds, double Round::*field, double scale, int digits) {
    std::vector<double> v;
    for (const Round& r : rounds)
        v.push_back(r.*field * scale);
    return Figures::spread(v, digits);
}

QString rows(const QString& setting, const std::vector<Round>& rounds, int sounds) {
    std::vector<Round> busy;
    for (Round r : rounds) {
        // Busy is CPU over the burst's length: 50 ms over a 1100 ms burst gives 0.045, shown times
        // 100 as 4.5.
        r.threadMs = r.threadMs / r.burstMs;
        r.processMs = r.processMs / r.burstMs;
        busy.push_back(r);
    }
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
        .arg(setting)
        .arg(rounds.size())
        .arg(spread(rounds, &Round::threadMs, 1000.0 / sounds, 1))
        .arg(spread(busy, &Round::threadMs, 100.0, 1))
        .arg(spread(busy, &Round::processMs, 100.0, 1));
}

} // namespace

int main(int argc, char** argv) {
    TestEnvironment::setUp();
    QCoreApplication app(argc, argv);
    const QString writeTo = BenchmarkPage::option(argc, argv, "--write");
    // Values that are not numbers read as 0 and are raised to the least allowed: one sound, no
    // gap, one round.
    const int sounds = std::max(1, BenchmarkPage::option(argc, argv, "--sounds", "500").toInt());
    const int gapMs = std::max(0, BenchmarkPage::option(argc, argv, "--gap-ms", "2").toInt());
    const int rounds = std::max(1, BenchmarkPage::option(argc, argv, "--rounds", "5").toInt());
    const auto gap = std::chrono::milliseconds(gapMs);

    ScratchFolder files;
    const QString click = files.file(QStringLiteral("click.wav"));
    {
        QFile wave(click);
        wave.open(QIODevice::WriteOnly);
        // The length is samples for 36 ms, SampleRate times 36 over 1000: at 48000 samples a
        // second, 1728.
        wave.write(WaveSound::Tone(880, WaveSound::SampleRate * 36 / 1000));
    }
    // Opening for writing creates the file empty.
    QFile(files.file(QStringLiteral("asound.conf"))).open(QIODevice::WriteOnly);
    // No card for ALSA to find, whatever the machine has.
    EnvironmentVariable alsa("ALSA_CONFIG_PATH",
                             QFile::encodeName(files.file(QStringLiteral("asound.conf"))));

    std::vector<Round> silent;
    {
        // A socket path in the scratch folder that is never created, so no server can answer.
        EnvironmentVariable server("PULSE_SERVER",
                                   QFile::encodeName("unix:" + files.file("no-server")));
        // One player serves every round, so its waits between tries to connect run on across
        // rounds.
        MeasuredPlayer measured;
        for (int round = 0; round < rounds; ++round)
            silent.push_back(burst(measured, click, sounds, gap));
    }
    std::vector<Round> heard;
    QString noServer;
    {
        counter::testsupport::PulseServer pulse;
        if (pulse.running()) {
            EnvironmentVariable server("PULSE_SERVER", pulse.address());
            MeasuredPlayer measured;
            for (int round = 0; round < rounds; ++round)
                heard.push_back(burst(measured, click, sounds, gap));
        } else {
            // The reason the daemon did not start is kept and printed below the table instead of a
            // second row.
            noServer = pulse.failure();
        }
    }

    const QString section =
        QStringLiteral(
            "## Sound\n\n"
            "Program: `build/benchmarks/sound_benchmark [--sounds N] [--gap-ms G] [--rounds R] "
            "[--write docs/benchmarks.md]` (built with `BRANTOCK_BUILD_BENCHMARKS`, %1; here "
            "%2 sounds %3 ms apart, %4 rounds).\n\n"
            "Method: one `CanberraSoundPlayer`, as the counter installs it, asked for a 36 ms "
            "wave file %2 times %3 ms apart per round, as a burst of triggers asks for its "
            "sound; its CPU is counted from the first request until one quiet second after the "
            "last. Player's thread: the run time of the thread the player starts "
            "(/proc/self/task/TID/schedstat); all but the window thread: the process's CPU time "
            "less the requesting thread's, which takes in the sound library's own threads. "
            "Busy is that CPU over the burst's length, from its first request to the last. No "
            "server: `PULSE_SERVER` names a socket "
            "no one listens on and `ALSA_CONFIG_PATH` an empty configuration, as on a machine "
            "without sound. With a server: a PulseAudio daemon of the benchmark's own with a "
            "null sink (`PulseServer` of the tests). Min / median / max of the rounds.\n\n"
            "Machine: %5, %6 logical CPUs, Linux %7.\n\n"
            "| Sound system | Rounds | player's thread, CPU per request (µs) | player's thread "
            "busy (%) | all but the window thread, busy (%) |\n"
            "|---|---|---|---|---|\n")
            .arg(BenchmarkPage::buildType())
            .arg(sounds)
            .arg(gapMs)
            .arg(rounds)
            .arg(BenchmarkPage::cpuModel())
            .arg(QThread::idealThreadCount())
            .arg(QSysInfo::kernelVersion()) +
        rows(QStringLiteral("no server"), silent, sounds) +
        (heard.empty() ? QString() : rows(QStringLiteral("PulseAudio, null sink"), heard, sounds)) +
        QStringLiteral(
            "\nWhat the figures are: the processor time the player takes from the machine "
            "while triggers come fast, the window thread's own share (taking a request) left "
            "out. Without a server the player tries to connect when it starts and then only "
            "after waits of 2, 4, 8 s and so on, up to 30 s, or at a new choice of sound "
            "(docs/platform.md, \"Sound\"); what is left is waking its thread for each request "
            "and the tries that fall within the rounds. With a server it is libcanberra's work "
            "of cutting the sound playing and streaming the next, and PulseAudio's client "
            "thread. What they are not: the server's own work, nor the sound heard (the tests "
            "check that).\n") +
        (noServer.isEmpty()
             ? QString()
             : QStringLiteral("\nNo PulseAudio daemon could be started: %1.\n").arg(noServer));

    std::fputs(section.toUtf8().constData(), stdout);
    if (!writeTo.isEmpty())
        BenchmarkPage::replaceSection(writeTo, section);
    return 0;
}
