/*
 * Creates a folder and files whose names are raw bytes, some not valid UTF-8, and checks that
 * NonUtf8Name::in gives the first existing path component whose name is not UTF-8, from the root
 * down, or an empty string when no existing component has such a name.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/os/NonUtf8Name.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using brantock::platform::NonUtf8Name;
using brantock::testsupport::ScratchFolder;

TEST(NonUtf8Name, FindsTheFolderOrFileWhoseNameIsNotUtf8) {
    ScratchFolder folder;
    // encodeName gives the scratch folder's path as file-system bytes, so raw byte names can be
    // appended to it.
    const std::string root = QFile::encodeName(folder.path()).toStdString();
    // Names on disk as bytes; the text is what Qt makes of them.
    std::filesystem::create_directory(root + "/f\xfe");
    for (const std::string file :
         {"/d\xffta.hbd", "/f\xfe/data.hbd", "/caf\xc3\xa9.hbd", "/real \xef\xbf\xbd.hbd"})
        std::ofstream(root + file) << "x";
    // seen turns bytes into text with fromUtf8, which replaces invalid sequences with replacement
    // characters.
    const auto seen = [&](const std::string& bytes) {
        return QString::fromUtf8(QByteArray::fromStdString(root + bytes));
    };
    const struct {
        const char* what;
        std::string bytes;
        QString expected;
    } cases[] = {
        {"file", "/d\xffta.hbd", seen("/d\xffta.hbd")},
        {"folder", "/f\xfe/data.hbd", seen("/f\xfe")},
        {"missing file in such a folder", "/f\xfe/other.hbd", seen("/f\xfe")},
        {"UTF-8 name", "/caf\xc3\xa9.hbd", QString()},
        {"real replacement character", "/real \xef\xbf\xbd.hbd", QString()},
        {"missing file", "/m\xffssing.hbd", QString()},
        {"missing folder", "/none/d\xffta.hbd", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NonUtf8Name::in(seen(c.bytes)), c.expected);
    }
}
