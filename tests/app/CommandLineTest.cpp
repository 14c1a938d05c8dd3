#include "QStringPrinter.h"
#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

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

// What the program did with a command line, on a machine without any display.
struct Outcome {
    bool exitedNormally = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// There is no display, and the toolkit is told to use X: a program that asks for a window stops at
// once, saying so, and one that answers on the terminal never notices.
Outcome runWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    // The toolkit aborts without a display: no core file of it.
    program.setChildProcessModifier([] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    program.start(QStringLiteral(QUELVAR_BINARY), arguments);
    Outcome outcome;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(10000);
        ADD_FAILURE() << "the program did not end";
        return outcome;
    }
    outcome.exitedNormally = program.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = program.exitCode();
    outcome.out = QString::fromUtf8(program.readAllStandardOutput());
    outcome.err = QString::fromUtf8(program.readAllStandardError());
    return outcome;
}

bool wantedAWindow(const Outcome& outcome)
{
    return outcome.err.contains(QStringLiteral("could not connect to display")) ||
           outcome.err.contains(QStringLiteral("no Qt platform plugin could be initialized"));
}

enum class Answer { Usage, UsageAsError, Version, Window };

struct UsageCase {
    const char* name;
    QStringList arguments;
    Answer answer;
};

void PrintTo(const UsageCase& row, std::ostream* out)
{
    *out << row.name;
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

const QString kUsageFirstLine =
    QStringLiteral("Uso: quelvar SERVIDOR PORTA USUÁRIO SENHA BANCO EMPRESA FUNCIONÁRIO [LOGIN]\n");

// A lone "--help" or "--version" and an empty command line are answered on the terminal without a
// window or a connection; every other command line is the host system's and goes to the window as
// it always went, a bad code or an unknown option included (the window's error box tells them).
TEST_P(UsageTest, AnswersOnTheTerminalOrOpensTheWindow)
{
    const UsageCase& row = GetParam();
    const Outcome outcome = runWithoutDisplay(row.arguments);
    switch (row.answer) {
        case Answer::Usage:
            EXPECT_TRUE(outcome.exitedNormally);
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_TRUE(outcome.out.startsWith(kUsageFirstLine)) << outcome.out.toStdString();
            EXPECT_EQ(outcome.err, QString());
            break;
        case Answer::UsageAsError:
            EXPECT_TRUE(outcome.exitedNormally);
            EXPECT_EQ(outcome.exitCode, 2);
            EXPECT_EQ(outcome.out, QString());
            EXPECT_TRUE(outcome.err.startsWith(kUsageFirstLine)) << outcome.err.toStdString();
            break;
        case Answer::Version:
            EXPECT_TRUE(outcome.exitedNormally);
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_EQ(outcome.out, QStringLiteral("quelvar " QUELVAR_PROJECT_VERSION "\n"));
            EXPECT_EQ(outcome.err, QString());
            break;
        case Answer::Window:
            EXPECT_TRUE(wantedAWindow(outcome)) << outcome.err.toStdString();
            EXPECT_EQ(outcome.out, QString());
            break;
    }
    if (row.answer != Answer::Window) {
        EXPECT_FALSE(wantedAWindow(outcome)) << outcome.err.toStdString();
    }
}

const QStringList kEight = {QStringLiteral("localhost"), QStringLiteral("5432"),  QStringLiteral("u"),
                            QStringLiteral("senha"),     QStringLiteral("banco"), QStringLiteral("1"),
                            QStringLiteral("10"),        QStringLiteral("joana")};

QStringList eightWith(int position, const QString& value)
{
    QStringList arguments = kEight;
    arguments[position - 1] = value;
    return arguments;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageTest,
    ::testing::Values(
        UsageCase{"help", {QStringLiteral("--help")}, Answer::Usage},
        UsageCase{"version", {QStringLiteral("--version")}, Answer::Version},
        UsageCase{"no_arguments", {}, Answer::UsageAsError}, UsageCase{"eight_arguments", kEight, Answer::Window},
        UsageCase{"seven_arguments_without_login", kEight.mid(0, 7), Answer::Window},
        UsageCase{"a_company_code_that_is_no_number", eightWith(6, QStringLiteral("12a")), Answer::Window},
        UsageCase{"help_as_the_server_among_eight", eightWith(1, QStringLiteral("--help")), Answer::Window},
        UsageCase{"version_as_the_password_among_eight", eightWith(4, QStringLiteral("--version")), Answer::Window},
        UsageCase{"an_empty_argument_alone", {QString()}, Answer::Window},
        UsageCase{"an_option_it_does_not_know", {QStringLiteral("-h")}, Answer::Window}),
    [](const ::testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.name); });

// The usage names every argument on a line of its own and both options, and says the same whether
// it was asked for or the arguments were missing.
TEST(UsageTextTest, NamesTheEightArgumentsAndTheOptionsTheSameOnBothStreams)
{
    const Outcome asked = runWithoutDisplay({QStringLiteral("--help")});
    const Outcome missing = runWithoutDisplay({});
    EXPECT_EQ(asked.out, missing.err);
    const QStringList lines = asked.out.split(u'\n');
    for (const char* name :
         {"SERVIDOR", "PORTA", "USUÁRIO", "SENHA", "BANCO", "EMPRESA", "FUNCIONÁRIO", "LOGIN", "--help", "--version"}) {
        const QString start = QStringLiteral("  ") + QString::fromUtf8(name) + u' ';
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith(start);
        })) << name;
    }
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

}  // namespace
