#include "Transaction.h"

#include "Connection.h"

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.startTransaction();
    m_generation = m_connection.generation();
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open || !stillOnItsLink())
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // Already unwinding from the error that matters; a lost connection rolls back by itself.
    }
}

bool Transaction::stillOnItsLink() const
{
    return m_connection.generation() == m_generation;
}

void Transaction::commit()
{
    const QString id = m_connection.currentTransactionId();
    m_open = false;  // whatever the outcome, the transaction is over once COMMIT was sent
    try {
        m_connection.commit();
    } catch (const ConnectionLostError& lost) {
        const TransactionOutcome outcome =
            lost.reestablished() ? m_connection.transactionOutcome(id) : TransactionOutcome::Unknown;
        throw UncertainCommitError(lost, outcome);
    }
}

void Transaction::rollback()
{
    m_open = false;
    if (stillOnItsLink())
        m_connection.rollback();
}
