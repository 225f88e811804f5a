#include "platform/data/CountQuery.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/ReadTransaction.h"
#include "platform/data/Recordset.h"
#include "platform/data/ValueTally.h"
#include "tests/support/DataFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brantock::platform;
using brantock::RuntimeError;
using brantock::testsupport::DataFiles;
using brantock::testsupport::ScratchFolder;

namespace {

class CountQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DataFiles::copyTemplate(path));
        connection.Open(DataFiles::connectionText(path));
        for (int minute : {480, 481, 481, 540, 1439})
            connection.Execute(
                QStringLiteral("INSERT INTO Triggers (TriggerDate, TriggerTime) VALUES (9000, ?)"),
                {minute});
    }

    ScratchFolder folder;
    const QString path = folder.file(QStringLiteral("data.hbd"));
    Connection connection;
};

} // namespace

// One statement, run again and again with new values, each run from the start; no row is 0.
TEST_F(CountQueryTest, EachRunCountsWithItsOwnValues) {
    CountQuery count(connection,
                     QStringLiteral("SELECT count(*) FROM Triggers WHERE TriggerDate = ?1 "
                                    "AND TriggerTime BETWEEN ?2 AND ?3"));
    const ReadTransaction read(connection);
    EXPECT_EQ(count.count({9000, 480, 481}), 3);
    EXPECT_EQ(count.count({9000, 0, 1439}), 5);
    EXPECT_EQ(count.count({9001, 0, 1439}), 0);
    EXPECT_EQ(count.count({9000, 1439, 1439}), 1);
    CountQuery none(connection, QStringLiteral("SELECT 1 WHERE ?1 > 0"));
    EXPECT_EQ(none.count({0}), 0);
    EXPECT_THROW(count.count({9000, 480}), RuntimeError) << "a value short";
}

// Every value read reaches the program; the function is gone with the tally, and the read
// transaction with its object, so the file can be written again.
TEST_F(CountQueryTest, ATallyHandsEveryValueToTheProgramWhileItLives) {
    std::vector<qint64> seen;
    {
        const ReadTransaction read(connection);
        const ValueTally tally(connection, QStringLiteral("Seen"),
                               [&](qint64 minute) { seen.push_back(minute); });
        CountQuery query(
            connection, QStringLiteral("SELECT Seen(TriggerTime) FROM Triggers "
                                       "WHERE TriggerDate = ?1 AND TriggerTime BETWEEN ?2 AND ?3"));
        query.count({9000, 481, 1439});
        query.count({9001, 0, 1439});
    }
    EXPECT_EQ(seen, (std::vector<qint64>{481, 481, 540, 1439}));
    EXPECT_THROW(connection.Query(QStringLiteral("SELECT Seen(TriggerTime) FROM Triggers")),
                 RuntimeError);
    // Another program's write does not wait for a read left open.
    Connection writer;
    Connection::Settings quick;
    quick.lockWaitMs = 200;
    writer.setSettings(quick);
    writer.Open(DataFiles::connectionText(path));
    EXPECT_EQ(writer.Execute(QStringLiteral("DELETE FROM Triggers WHERE TriggerTime = 540")), 1);
}
