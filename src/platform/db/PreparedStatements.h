#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <libpq-fe.h>

#include <vector>

// Which statements travel under a name on one link, when a connection pooler may stand between the
// program and the server.
//
// A pooler in transaction mode hands each transaction whichever server session is free, and a named
// statement lives in the server session that prepared it, whoever that was. So:
// - a statement's name is derived from its text and parameter types: a name always means the same
//   text, whichever program prepared it, and can never run another text;
// - names are used only inside a transaction, where the server session stays the same from BEGIN to
//   COMMIT; outside one each statement may land on another session, and travels unnamed;
// - what that session holds is read when the transaction begins (pg_prepared_statements, in the same
//   round trip as BEGIN), so a name is run only where it exists and prepared only where it does not;
// - a name this link prepared before but the session lacks (another server session, or a pooler that
//   keeps names of its own per client) travels unnamed for that transaction: preparing it again could
//   be refused as a duplicate, and a refusal would end the transaction.
class PreparedStatements {
public:
    // How a statement is sent this time.
    enum class Way { Unnamed, Prepare, Named };
    struct Plan {
        Way way = Way::Unnamed;
        QByteArray name;
    };

    // The query that lists this program's names in the server session, run right after BEGIN.
    static const char* const kListing;
    static QByteArray nameFor(const QByteArray& sql, const std::vector<Oid>& types);

    // A new link: nothing it prepared exists any more (only the names the server refused stay avoided).
    void forgetLink();
    // The names the server session holds, as kListing returned them.
    void transactionBegan(const PGresult* listed);
    void transactionEnded();

    // Counts the use; a text is named from its second use on, so that texts made up once do not pile up.
    Plan plan(const QByteArray& sql, const std::vector<Oid>& types);
    void prepared(const QByteArray& name);
    // The server refused a name (it changed under the statement, or was not what we knew of it).
    void refused(const QByteArray& name);

    static constexpr int kMostPrepared = 128;

private:
    struct Uses {
        std::vector<Oid> types;
        QByteArray name;
        int count = 0;
    };

    QHash<QByteArray, std::vector<Uses>> m_uses;
    QSet<QByteArray> m_preparedByLink;
    QSet<QByteArray> m_inSession;
    // Names the server refused: a server session may keep such a name with its old plan for good, so it
    // is not used again, on this link or a later one.
    QSet<QByteArray> m_refused;
    bool m_inTransaction = false;
};
