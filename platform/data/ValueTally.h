#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace brantock::platform {

class Connection;

// An aggregate SQL function, name(value), on one connection, that hands each integer value it
// aggregates to a function of the program (which must not throw) and answers null: a query
// then buckets the index entries it reads in code, without a row per entry or a sort.
// Removed from the connection when it goes.
class ValueTally {
public:
    ValueTally(Connection& connection, const QString& name, std::function<void(qint64)> tally);
    ~ValueTally();
    ValueTally(const ValueTally&) = delete;
    ValueTally& operator=(const ValueTally&) = delete;

private:
    Connection& connection_;
    QByteArray name_;
    std::function<void(qint64)> tally_;
};

} // namespace brantock::platform
