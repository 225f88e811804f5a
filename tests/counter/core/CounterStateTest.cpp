/*
 * Checks that one CounterState::Reset call clears the counter's own flags and site name, and also
 * the shared interface offset, tray tip and multi-port flag.
 */
#include "counter/core/CounterState.h"
#include "foundation/modbrUtils.h"

#include <gtest/gtest.h>

using namespace brantock;
using namespace brantock::counter;

TEST(CounterState, OneResetPutsTheCounterAndTheSharedModulesBack) {
    CountingStarted = true;
    PortDialogOpen = true;
    SiteName = "North";
    InterfaceOffset = 1;
    TrayIconData.tip = "x";
    MultiPort = true;
    CounterState::Reset();
    EXPECT_FALSE(CountingStarted);
    EXPECT_FALSE(PortDialogOpen);
    EXPECT_TRUE(SiteName.isEmpty());
    EXPECT_EQ(SensorIDBase(), 0);
    EXPECT_TRUE(TrayIconData.tip.isEmpty());
    EXPECT_FALSE(MultiPort);
}
