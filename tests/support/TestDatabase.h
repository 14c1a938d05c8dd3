#pragma once

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

class Connection;

// A fresh database for one test suite, copied from the sandbox's template (the host schema), on the
// throwaway server that scripts/test starts. It talks to the server through its own libpq connection
// so that what the tests check does not go through the code under test.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // How the program's connection reaches the server: directly, or through one of the sandbox's
    // PgBouncers. The tests' own connections always go directly.
    enum class Route { Direct, PgBouncerTransaction, PgBouncerSession };
    // QUELVAR_PG_ROUTE: "transaction" or "session" for a pooler, anything else directly.
    static Route programRoute();
    static QString port(Route route);

    static QString host();
    static QString port();
    // The port the program connects to, by its route.
    static QString programPort() { return port(programRoute()); }
    static QString user();
    static QString password();

    const QString& name() const { return m_name; }
    // Points a program connection at this database with password authentication over TCP.
    void configure(Connection& connection, Route route = programRoute()) const;

    // Runs one or more statements; fails the test with the server's message on error.
    void exec(const QString& sql) const;
    void execFile(const QString& relativePath) const;
    // The first column of every row, as text ("<null>" for NULL).
    QStringList column(const QString& sql) const;
    QString scalar(const QString& sql) const;
    // Empties every host table and restarts the order numbering.
    void reset() const;
    // The server logs every statement of the links opened to this database from now on (ServerLog
    // reads them), or stops that.
    void logStatements(bool on) const;

    // Another client of the same database, for what other users do meanwhile: hold a lock, or run
    // a statement in the background while the program waits on the server.
    class Session {
    public:
        explicit Session(const TestDatabase& database);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        void exec(const QString& sql) const;
        // Sends a statement and returns at once; finish() waits for it.
        void start(const QString& sql) const;
        void finish() const;

    private:
        PGconn* m_conn;
    };

private:
    QString m_name;
    PGconn* m_conn = nullptr;
};
