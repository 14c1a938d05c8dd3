#pragma once

#include <QString>
#include <QTemporaryDir>

// A primary server and its streaming standby of their own, made by the sandbox script in throwaway
// folders: the primary holds a database with the clerks' data, and the standby has replayed it.
class ServerPair {
public:
    ServerPair();
    ~ServerPair();
    ServerPair(const ServerPair&) = delete;
    ServerPair& operator=(const ServerPair&) = delete;

    // Once the standby has replayed everything the primary wrote so far, it is promoted and the old
    // primary stopped.
    void promoteStandbyAndStopPrimary();

    // The first column of the first row, asked of the server on `port`.
    QString scalar(const QString& port, const QString& sql) const;

    QString primaryPort;
    QString standbyPort;
    QString password;
    const QString database = QStringLiteral("quelvar_failover");

private:
    void sandbox(const QStringList& arguments) const;
    QString flushedOnThePrimary() const;
    void waitForTheStandby(const QString& lsn) const;

    QTemporaryDir m_folder;
    QString m_primary;
    QString m_standby;
};
