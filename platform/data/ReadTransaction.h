#pragma once

namespace brantock::platform {

class Connection;

// One read of the file across many statements: they all see the same rows, and the file's
// lock is taken once for them rather than once per statement. Ended when it goes.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& connection);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection& connection_;
};

} // namespace brantock::platform
