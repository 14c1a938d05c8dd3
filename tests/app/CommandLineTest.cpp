#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArrayList commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    if (text.endsWith('\0'))
        text.chop(1);
    return text.split('\0');
}

// Every local user can read a running program's command line: the password must leave it at once,
// and nothing else of it may change.
TEST(CommandLineTest, ThePasswordLeavesTheProcesssCommandLineAndTheRestStays)
{
    const TestDatabase database;
    const QStringList arguments = {TestDatabase::host(),     TestDatabase::port(),   TestDatabase::user(),
                                   TestDatabase::password(), database.name(),        QStringLiteral("1"),
                                   QStringLiteral("10"),     QStringLiteral("joana")};
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUELVAR_BINARY), arguments);
    ASSERT_TRUE(program.waitForStarted(10000));

    const QByteArray password = TestDatabase::password().toUtf8();
    QByteArrayList seen;
    for (int tries = 0; tries < 200; ++tries) {
        seen = commandLineOf(program.processId());
        if (seen.size() == 9 && !seen.join(' ').contains(password))
            break;
        QThread::msleep(50);
    }
    program.kill();
    program.waitForFinished(10000);

    ASSERT_EQ(seen.size(), 9) << seen.join(' ').toStdString();
    EXPECT_EQ(seen[4], QByteArray(password.size(), '*'));
    for (int i = 0; i < arguments.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(seen[i + 1], arguments[i].toUtf8());
        }
    }
}

}  // namespace
