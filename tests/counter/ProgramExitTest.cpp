/*
 * Runs the built counter as its own process in a scratch home, with registry files that point it
 * at a data file copied from the template and at a socket where a simulated peer listens as port
 * 1, then ends it with SIGTERM as a desktop session would. After the first activity row and three
 * DSR pulses are logged, the test expects a normal exit with code zero, those three triggers kept,
 * one activity row and an empty error log.
 */
#include "tests/support/DataFiles.h"
#include "tests/support/ProgramEnvironment.h"
#include "tests/support/TestEnvironment.h"

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "tools/portsim/PeerServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

#include <csignal>

using namespace brantock;
using namespace brantock::testsupport;
using namespace std::chrono_literals;

namespace {

// An unreadable or missing file reads as an empty string, so an error log that was never created
// passes the final check.
QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void write(const QString& path, const QString& text) {
    // The registry files sit in nested config folders of the scratch home, so the parent folders
    // are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

} // namespace

// The built counter on a simulated port, ended as the desktop session ends it: the window
// unloads and the program ends as by any other way out, with what it logged kept.
TEST(CounterProgramExit, TheSessionsSigtermUnloadsTheWindowAndEndsTheProgramWithZero) {
    ScratchFolder home;
    const QString data = home.file("data.hbd");
    ASSERT_TRUE(DataFiles::copyTemplate(data));
    const QString socket = home.file("com1.sock");
    const QString hive = home.file("config/halvern/user.reg");
    // The user hive gives the data file, port 1 and a zero lockout; %1 becomes the data file path.
    write(hive, QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Halvern\\Brantock]\n"
                               "\"DatabasePath\"=\"%1\"\n\"ComPort\"=\"1\"\n"
                               "\"DebounceTime\"=\"0\"\n")
                    .arg(data));
    // The machine hive maps Com1 to the peer's socket, which is how the program reaches the
    // simulator.
    write(home.file("xdg/halvern/machine.reg"),
          QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Halvern\\Brantock\\Ports]\n"
                         "\"Com1\"=\"sim:%1\"\n")
              .arg(socket));
    portsim::PeerServer peer(socket.toStdString());

    QProcess counter;
    counter.setProcessEnvironment(ProgramEnvironment::under(home.path()));
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(BRANTOCK_COUNTER), {});
    ASSERT_TRUE(counter.waitForStarted(5000));

    // Each count opens its own connection, so it sees what the counter process has committed by
    // then.
    const auto rows = [&](const char* table) {
        platform::Connection cn;
        cn.Open(DataFiles::connectionText(data));
        return cn.Query(QStringLiteral("SELECT count(*) FROM ") + table).Fields(0).toLongLong();
    };
    // The first minute's activity row follows the start of counting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows("AppActivity") > 0; }, 20000));
    // Pulses go out only once the counter is connected, so no edge is sent with no client to
    // receive it.
    ASSERT_TRUE(peer.waitClient(5s));
    peer.pulse(portsim::PeerServer::Line::Dsr, 3, 0us);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows("Triggers") == 3; }, 20000));

    ::kill(pid_t(counter.processId()), SIGTERM);
    ASSERT_TRUE(counter.waitForFinished(10000));
    // NormalExit with code zero means the program handled the signal and returned rather than
    // being killed by it.
    EXPECT_EQ(counter.exitStatus(), QProcess::NormalExit) << "ended by the signal";
    EXPECT_EQ(counter.exitCode(), 0);
    EXPECT_EQ(rows("Triggers"), 3);
    EXPECT_EQ(rows("AppActivity"), 1);
    EXPECT_TRUE(read(home.file("state/halvern/errors.log")).isEmpty());
}
