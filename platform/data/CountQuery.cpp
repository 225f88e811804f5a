/*
 * Each count call binds the integers, steps once, takes column 0 of the first row, or 0 when there
 * is none, and resets the statement for the next call.
 */
#include "platform/data/CountQuery.h"

#include "platform/data/Connection.h"
#include "platform/data/SqlStatement.h"

namespace brantock::platform {

CountQuery::CountQuery(Connection& connection, const QString& sql)
    : statement_(std::make_unique<SqlStatement>(connection.handle().get(), sql,
                                                connection.DataSource())) {}

CountQuery::~CountQuery() = default;

qint64 CountQuery::count(std::initializer_list<qint64> values) {
    statement_->bindIntegers(values);
    const qint64 result = statement_->step() ? statement_->integer(0) : 0;
    // Resetting here ends the statement's read of the file now rather than at the next call.
    statement_->reset();
    return result;
}

} // namespace brantock::platform
