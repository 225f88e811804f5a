/*
 * Raises SIGTERM twice while a TerminationSignal lives, checks that each raise is told through the
 * event loop, and checks that the default action returns once the object is destroyed.
 */
#include "platform/os/TerminationSignal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using brantock::platform::TerminationSignal;

TEST(TerminationSignal, ASigtermIsToldOnTheEventLoopAndNoLongerEndsTheProcess) {
    int received = 0;
    {
        TerminationSignal termination;
        QObject::connect(&termination, &TerminationSignal::received, [&] { ++received; });
        ASSERT_EQ(::raise(SIGTERM), 0);
        // raise returns after the handler has run, yet nothing is told until qWaitFor processes
        // events.
        EXPECT_EQ(received, 0) << "told only once the event loop runs";
        EXPECT_TRUE(QTest::qWaitFor([&] { return received == 1; }, 5000));
        ::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return received == 2; }, 5000));
    }
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the signal's own action is back";
}
