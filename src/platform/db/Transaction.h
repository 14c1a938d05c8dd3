#pragma once

#include <cstdint>

class Connection;

// Rolls back unless committed: every way out of a unit of work that did not reach commit() leaves
// nothing of it in the database.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // When the link breaks under the COMMIT, the server is asked on a new link what became of the
    // transaction, and UncertainCommitError says it.
    void commit();
    void rollback();

private:
    bool stillOnItsLink() const;

    Connection& m_connection;
    std::uint64_t m_generation = 0;
    bool m_open = false;
};
