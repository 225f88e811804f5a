#include "platform/data/ReadTransaction.h"

#include "platform/data/Connection.h"

#include <sqlite3.h>

namespace brantock::platform {

ReadTransaction::ReadTransaction(Connection& connection) : connection_(connection) {
    connection_.Execute(QStringLiteral("BEGIN"));
}

ReadTransaction::~ReadTransaction() {
    // Nothing was written: ending it cannot lose anything, and a failure to end it leaves the
    // connection to end it when it closes.
    if (connection_.State() == Connection::StateOpen &&
        !sqlite3_get_autocommit(connection_.handle().get()))
        sqlite3_exec(connection_.handle().get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace brantock::platform
