/*
 * Registers an aggregate SQL function under name_ on one connection. Its step passes each row's
 * first argument, as an integer, to tally_, and its final answer is always null, so the results
 * live only in whatever tally_ updates. The destructor removes the function while the connection
 * is still open.
 */
#include "platform/data/ValueTally.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"

#include <sqlite3.h>

namespace brantock::platform {

namespace {

// Called for every entry read: kept to the value and the call.
void tallyStep(sqlite3_context* context, int, sqlite3_value** values) {
    (*static_cast<std::function<void(qint64)>*>(sqlite3_user_data(context)))(
        sqlite3_value_int64(values[0]));
}

void tallyFinal(sqlite3_context* context) {
    // The aggregate's answer; the tallies are kept by the function that tally_ holds.
    sqlite3_result_null(context);
}

} // namespace

ValueTally::ValueTally(Connection& connection, const QString& name,
                       std::function<void(qint64)> tally)
    : connection_(connection), name_(name.toUtf8()), tally_(std::move(tally)) {
    // The user data is the address of tally_, so the object must stay where it is while the
    // function exists. SQLITE_DIRECTONLY allows the function in top-level SQL only, not in
    // triggers or views.
    DataError::check(sqlite3_create_function_v2(connection_.handle().get(), name_.constData(), 1,
                                                SQLITE_UTF8 | SQLITE_DIRECTONLY, &tally_, nullptr,
                                                tallyStep, tallyFinal, nullptr),
                     connection_.handle().get(), connection_.DataSource());
}

ValueTally::~ValueTally() {
    // Registering the name again with no callbacks removes it from the connection.
    if (connection_.State() == Connection::StateOpen)
        sqlite3_create_function_v2(connection_.handle().get(), name_.constData(), 1, SQLITE_UTF8,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace brantock::platform
