/*
 * Points the application at the fixture's scratch program folder and title and drops any
 * remembered data, then clears all three again on teardown.
 */
#include "tests/counter/support/MainWindowFixture.h"

#include "foundation/App.h"
#include "foundation/modbrUtilsData.h"

namespace brantock::counter::testsupport {

MainWindowFixture::MainWindowFixture() {
    App::SetPath(programFolder.path());
    App::SetTitle("Brantock");
    ResetData();
}

MainWindowFixture::~MainWindowFixture() {
    App::SetPath(QString());
    App::SetTitle(QString());
    ResetData();
}

} // namespace brantock::counter::testsupport
