/*
 * Checks CanberraSoundPlayer against real sound servers. One fixture starts a PulseAudio daemon of
 * the test's own, points PULSE_SERVER at it and records its sink, so tests can measure the peak
 * and the onsets of what was actually played. Another fixture points PULSE_SERVER at a socket
 * nothing listens on and ALSA at an empty configuration, then drives the player's retry waits with
 * a mock clock while counting connection attempts. A parameterized suite brings a server up under
 * that second fixture, and one plain test restarts the server under a live player. Tests skip
 * where no daemon starts.
 */
#include "tests/counter/support/MonitorRecording.h"
#include "tests/counter/support/PulseServer.h"
#include "tests/support/EnvironmentVariable.h"
#include "tests/support/MockClock.h"
#include "tests/support/TestEnvironment.h"

#include "counter/CanberraConnection.h"
#include "counter/CanberraSoundPlayer.h"
#include "counter/core/WaveSound.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

using brantock::DateValue;
using namespace brantock::counter;
using namespace brantock::counter::testsupport;
using namespace brantock::testsupport;

namespace {

// Rate of the recording; positions and spans below are counted in its samples.
constexpr int Rate = MonitorRecording::Rate;
// A sample louder than this is sound: the null sink gives exact silence.
constexpr int Heard = 1000;

// Turns milliseconds into recording samples: samples(1000) is Rate and samples(500) is half of it.
// The value is widened to 64 bits before the multiply.
std::int64_t samples(int ms) {
    return std::int64_t(ms) * Rate / 1000;
}

// Writes a WAV tone into the scratch folder and returns its path. The length becomes a sample
// count at WaveSound::SampleRate, the tone's own rate, which is separate from the recording's
// Rate.
QString toneFile(const ScratchFolder& files, const QString& name, double frequency, int ms) {
    const QString path = files.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WaveSound::Tone(frequency, WaveSound::SampleRate * ms / 1000));
    return path;
}

// Asks for the sound `times` times a millisecond apart and waits until the player is done
// with every request.
void askFor(CanberraSoundPlayer& player, const QString& file, int times) {
    // Counts from the requests already done, so earlier calls can't satisfy the wait; the wait
    // gives up after 10 s.
    const int done = player.requestsDone();
    for (int i = 0; i < times; ++i) {
        player.play(file);
        QTest::qWait(1);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.requestsDone() == done + times; }, 10000));
}

// The real player against a PulseAudio daemon of the test's own, its sink recorded.
class PlayerOnAServer : public ::testing::Test {
protected:
    // The daemon, its address in the environment and the started recording all come before the
    // player. That way, the player's first connection goes to this daemon and the recording misses
    // none of its sound.
    void SetUp() override {
        if (!server.running())
            GTEST_SKIP() << "No PulseAudio daemon could be started here, so nothing can be "
                            "heard: "
                         << server.failure().toStdString();
        address.emplace("PULSE_SERVER", server.address());
        recording = std::make_unique<MonitorRecording>(server);
        QString failure;
        ASSERT_TRUE(recording->waitForStart(&failure)) << failure.toStdString();
        player = std::make_unique<CanberraSoundPlayer>();
    }
    QString wave(const QString& name, double frequency, int ms) {
        return toneFile(files, name, frequency, ms);
    }

    // Members are destroyed in reverse order: the player first, then the recording, the address,
    // the files and last the daemon.
    PulseServer server;
    ScratchFolder files;
    std::optional<EnvironmentVariable> address;
    std::unique_ptr<MonitorRecording> recording;
    std::unique_ptr<CanberraSoundPlayer> player;
};

// The real player where no server answers and ALSA finds no card, as on a machine without
// sound; its clock stands still until the test moves it.
class PlayerWithoutAServer : public ::testing::Test {
protected:
    PlayerWithoutAServer() {
        // Opening for writing leaves an empty asound.conf, which ALSA_CONFIG_PATH points at.
        QFile(files.file("asound.conf")).open(QIODevice::WriteOnly);
        player.emplace();
        // The connection it makes on starting.
        EXPECT_TRUE(QTest::qWaitFor([&] { return player->connectionAttempts() == 1; }, 5000));
    }
    // Moves only the mock clock, so no real time passes while the retry waits elapse.
    void wait(qint64 ms) { clock.advanceSeconds(double(ms) / 1000.0); }

    ScratchFolder files;
    // Members are made in the order listed: files comes before the paths that name its files, and
    // every environment variable is set before the constructor body makes the player.
    MockClock clock{DateValue(46000.5)};
    std::optional<EnvironmentVariable> server{std::in_place, "PULSE_SERVER",
                                              QFile::encodeName("unix:" + files.file("none"))};
    EnvironmentVariable alsa{"ALSA_CONFIG_PATH", QFile::encodeName(files.file("asound.conf"))};
    QString click = toneFile(files, "click.wav", 880, 36);
    std::optional<CanberraSoundPlayer> player;
};

// How the player is brought to try a server again.
enum class Retry { AfterTheWait, OnANewChoice };

class ServerComingBack : public PlayerWithoutAServer,
                         public ::testing::WithParamInterface<Retry> {};

} // namespace

TEST_F(PlayerWithoutAServer, ABurstTriesTheSoundSystemOnceAndAgainOnlyAfterAGrowingWait) {
    // Two hundred requests with no server add no attempt to the one made at start.
    askFor(*player, click, 200);
    EXPECT_EQ(player->connectionAttempts(), 1);

    // One millisecond short of RetryFirstMs, a request makes no attempt; at the full wait, the
    // next request does.
    wait(CanberraConnection::RetryFirstMs - 1);
    askFor(*player, click, 50);
    EXPECT_EQ(player->connectionAttempts(), 1);
    wait(1);
    askFor(*player, click, 50);
    EXPECT_EQ(player->connectionAttempts(), 2);

    // Still none: the wait doubles.
    wait(CanberraConnection::RetryFirstMs);
    // Waits run from the last attempt: one RetryFirstMs after it no request tries, but two do.
    askFor(*player, click, 50);
    EXPECT_EQ(player->connectionAttempts(), 2);
    wait(CanberraConnection::RetryFirstMs);
    askFor(*player, click, 50);
    EXPECT_EQ(player->connectionAttempts(), 3);

    // Up to its longest.
    for (int i = 0; i < 10; ++i) {
        // Ten waits of RetryLongestMs, each with a request, bring the wait to its cap whatever its
        // doubled value was.
        wait(CanberraConnection::RetryLongestMs);
        askFor(*player, click, 1);
    }
    // From here, RetryLongestMs minus one gives no attempt and one more millisecond gives one, so
    // the wait grows no further.
    const int attempts = player->connectionAttempts();
    wait(CanberraConnection::RetryLongestMs - 1);
    askFor(*player, click, 50);
    EXPECT_EQ(player->connectionAttempts(), attempts);
    wait(1);
    askFor(*player, click, 1);
    EXPECT_EQ(player->connectionAttempts(), attempts + 1);
}

TEST_F(PlayerWithoutAServer, ANewChoiceOfSoundTriesTheSoundSystemWithTheNextSound) {
    askFor(*player, click, 20);
    ASSERT_EQ(player->connectionAttempts(), 1);
    // A change of choice makes no attempt by itself; the next request makes exactly one, however
    // many follow.
    player->choiceChanged();
    EXPECT_EQ(player->connectionAttempts(), 1) << "tried before any sound was asked for";
    askFor(*player, click, 1);
    EXPECT_EQ(player->connectionAttempts(), 2);
    askFor(*player, click, 20);
    EXPECT_EQ(player->connectionAttempts(), 2) << "one change of choice, one try";
    player->choiceChanged();
    // askFor plays files only, so after this playDefault the test polls for the third attempt
    // instead.
    player->playDefault();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->connectionAttempts() == 3; }, 5000));
}

TEST_P(ServerComingBack, IsHeardAgainOnceThePlayerTriesIt) {
    askFor(*player, click, 20);
    // This daemon starts only now; the player's single attempt went to the missing socket.
    PulseServer pulse;
    if (!pulse.running())
        GTEST_SKIP() << "No PulseAudio daemon could be started here: "
                     << pulse.failure().toStdString();
    server.reset();
    server.emplace("PULSE_SERVER", pulse.address());
    MonitorRecording recording(pulse);
    QString failure;
    ASSERT_TRUE(recording.waitForStart(&failure)) << failure.toStdString();

    // Still leaving the sound system alone: not heard.
    std::int64_t at = recording.now();
    askFor(*player, click, 1);
    // The 800 ms recorded after the request must stay below Heard, with the attempt count still 1.
    ASSERT_TRUE(recording.waitUntil(at + samples(800), 5000));
    EXPECT_LT(recording.peak(at, at + samples(800)), Heard) << "heard before the player tried";
    EXPECT_EQ(player->connectionAttempts(), 1);

    // Either the first retry wait passes on the mock clock or the choice changes. Each must make
    // the next request try again, reach the new daemon and be heard within 1200 ms, with exactly
    // one new attempt.
    if (GetParam() == Retry::AfterTheWait)
        wait(CanberraConnection::RetryFirstMs);
    else
        player->choiceChanged();
    at = recording.now();
    askFor(*player, click, 1);
    ASSERT_TRUE(recording.waitUntil(at + samples(1200), 5000));
    EXPECT_FALSE(recording.onsets(at, at + samples(1200), Heard, 20).empty())
        << "the server that came back was not heard";
    EXPECT_EQ(player->connectionAttempts(), 2);
}

INSTANTIATE_TEST_SUITE_P(Retries, ServerComingBack,
                         ::testing::Values(Retry::AfterTheWait, Retry::OnANewChoice),
                         [](const auto& info) {
                             // Names each instance after its retry, for the reported test name.
                             return info.param == Retry::AfterTheWait ? "AfterTheWait"
                                                                      : "OnANewChoice";
                         });

TEST(CanberraSoundPlayer, TheFirstSoundAfterTheServerRestartedIsHeard) {
    ScratchFolder files;
    const QString click = toneFile(files, "click.wav", 880, 36);
    std::optional<PulseServer> pulse(std::in_place);
    if (!pulse->running())
        GTEST_SKIP() << "No PulseAudio daemon could be started here: "
                     << pulse->failure().toStdString();
    std::optional<EnvironmentVariable> address(std::in_place, "PULSE_SERVER", pulse->address());
    CanberraSoundPlayer player;
    askFor(player, click, 1);
    ASSERT_EQ(player.connectionAttempts(), 1);

    // The first daemon is gone before the second starts, and the address moves to the new one
    // under the same player.
    pulse.reset();
    pulse.emplace();
    ASSERT_TRUE(pulse->running()) << pulse->failure().toStdString();
    address.reset();
    address.emplace("PULSE_SERVER", pulse->address());
    MonitorRecording recording(*pulse);
    QString failure;
    ASSERT_TRUE(recording.waitForStart(&failure)) << failure.toStdString();
    const std::int64_t at = recording.now();
    // The first request after the restart must be heard, and the player reconnects once for it,
    // making two attempts in all.
    askFor(player, click, 1);
    ASSERT_TRUE(recording.waitUntil(at + samples(1200), 5000));
    EXPECT_FALSE(recording.onsets(at, at + samples(1200), Heard, 20).empty())
        << "the first sound after the restart was lost";
    EXPECT_EQ(player.connectionAttempts(), 2);
}

TEST_F(PlayerOnAServer, AfterQuietEverySpacedSoundIsHeardAndABurstIsHeardToItsLastSound) {
    const QString theme = wave("high.wav", 660, 120);
    const QString click = wave("click.wav", 880, 36);
    // An idle server is where short sounds used to go missing.
    QTest::qWait(8000);

    // A spaced request's start in recording samples, and whether it asked for the built-in sound.
    struct Spaced {
        std::int64_t at;
        bool builtIn;
    };
    std::vector<Spaced> spaced;
    for (int i = 0; i < 10; ++i) {
        // One sound over and over, as a shop hears it: the built-in one, then a theme's.
        const bool builtIn = i < 5;
        spaced.push_back({recording->now(), builtIn});
        builtIn ? player->playDefault() : player->play(theme);
        // At 1.5 s apart each sound stands alone; of the 10, the first five are built in.
        QTest::qWait(1500);
    }
    std::vector<std::int64_t> burst;
    for (int i = 0; i < 20; ++i) {
        burst.push_back(recording->now());
        player->play(click);
        QTest::qWait(100);
    }
    // Recording reaches a second past the last click before anything is measured.
    ASSERT_TRUE(recording->waitUntil(burst.back() + samples(1000), 5000));

    std::vector<std::int64_t> delays;
    for (size_t i = 0; i < spaced.size(); ++i) {
        const auto [at, builtIn] = spaced[i];
        // Each spaced sound must begin within 1200 ms of its request; the delay to its first onset
        // is kept.
        const auto heard = recording->onsets(at, at + samples(1200), Heard, 20);
        EXPECT_FALSE(heard.empty())
            << "request " << i + 1 << " of 10 ("
            << (builtIn ? "built-in sound" : "theme's wave file") << ") was not heard";
        if (!heard.empty())
            delays.push_back(heard.front() - at);
    }
    ASSERT_FALSE(delays.empty());
    std::sort(delays.begin(), delays.end());
    // The median delay: with all 10 heard, it is the sixth smallest after sorting.
    const std::int64_t delay = delays[delays.size() / 2];

    // The burst's sounds, and its last one heard where it was asked for: starting at least
    // about as long after its request as the spaced sounds did after theirs.
    const auto heard = recording->onsets(burst.front(), burst.back() + samples(1000), Heard, 20);
    std::cout << "sound heard " << delay * 1000 / Rate << " ms after a request (median); "
              << heard.size() << " of the burst's 20 sounds heard apart" << std::endl;
    ASSERT_FALSE(heard.empty()) << "nothing of the burst was heard";
    // The 20 clicks come 100 ms apart, and at least 15 separate onsets must be found.
    EXPECT_GE(heard.size(), 15u) << "the burst was heard only in part";
    // A busy machine may start it late, never early: the sound before it began 100 ms earlier.
    EXPECT_GE(heard.back() - burst.back(), delay - samples(50))
        << "the burst's last sound was not heard";
    // Besides the lower bound above, which allows 50 ms less than the median, the last onset may
    // start at most 500 ms after the last request.
    EXPECT_LE(heard.back() - burst.back(), samples(500)) << "the burst's last sound came late";
}

TEST_F(PlayerOnAServer, ANewSoundCutsTheOnePlayingShort) {
    const QString longTone = wave("long.wav", 440, 2000);
    const QString click = wave("click.wav", 880, 36);
    // A 2 s tone is asked for, and the click is sent only once some of it has been heard.
    const std::int64_t asked = recording->now();
    player->play(longTone);
    // Cut while it plays: once it is heard.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return recording->peak(asked, recording->now()) > Heard; }, 5000))
        << "the long sound never played";
    const std::int64_t cut = recording->now();
    player->play(click);
    ASSERT_TRUE(recording->waitUntil(cut + samples(1600), 5000));
    EXPECT_GT(recording->peak(cut - samples(300), cut), Heard) << "the long sound never played";
    // The 300 ms before the cut must hold the long tone. From 500 to 1600 ms after it, still
    // inside the tone's 2 s and long after the 36 ms click, there must be silence.
    EXPECT_LT(recording->peak(cut + samples(500), cut + samples(1600)), Heard)
        << "the long sound played on after the new one";
}
