#pragma once

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace brantock::counter::testsupport {

// The setup the tests of the counter's main window share: the program's folder (where it
// finds its sounds and the reports program) and title, and no data file remembered, before
// the fixture's own members and again after them. A fixture declares its window last, so
// that it goes before the fakes it was made with.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    brantock::testsupport::ScratchFolder programFolder;
};

} // namespace brantock::counter::testsupport
