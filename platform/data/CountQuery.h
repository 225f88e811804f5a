#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <memory>

class QString;

namespace brantock::platform {

class Connection;
class SqlStatement;

// A query prepared once and run over and over with new integer values, whose answer is the
// first column of its first row as an integer (0 when it has no row): a count per range of
// an index without preparing the statement again or reading its rows into a record set.
class CountQuery {
public:
    CountQuery(Connection& connection, const QString& sql);
    ~CountQuery();
    CountQuery(const CountQuery&) = delete;
    CountQuery& operator=(const CountQuery&) = delete;

    // One value per "?" of the statement, in order.
    qint64 count(std::initializer_list<qint64> values);

private:
    std::unique_ptr<SqlStatement> statement_;
};

} // namespace brantock::platform
