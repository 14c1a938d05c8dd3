/*
 * Runs one clerk program per client, holds them until each reports ready, and collects what each
 * printed. clerksData builds the SQL for the host data. waitUntilReady reads a program's output
 * until a "ready" line, its exit or the shared deadline. runClerks creates the start file only
 * once every program is ready, waits for each within what is left of that deadline, and kills
 * stragglers. parseRun reads the "run=" lines of standard output, and lines starting "clerk:" on
 * standard error become errors.
 */
#include "Clerks.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Generous: on a loaded machine eight programs start and write at once.
constexpr int kBoundMs = 100000;

// An unset variable gives an empty string.
QString sandbox(const char* name)
{
    return qEnvironmentVariable(name);
}

// Each blank-separated pair splits at its first '=', since section(u'=', 1) keeps any later '='.
// Unknown keys, "run" among them, are skipped. "ms=12.5 questions=0 written=1" gives 12.5, 0 and
// true. written is true only for exactly "1", and a missing key keeps its default.
ClerkRun parseRun(const QString& line)
{
    ClerkRun run;
    for (const QString& pair : line.split(u' ')) {
        const QString key = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        if (key == QLatin1String("ms"))
            run.ms = value.toDouble();
        else if (key == QLatin1String("questions"))
            run.questions = value.toInt();
        else if (key == QLatin1String("written"))
            run.written = value == QLatin1String("1");
        else if (key == QLatin1String("order"))
            run.order = value.toInt();
    }
    return run;
}

bool waitUntilReady(QProcess& process, const QDeadlineTimer& deadline)
{
    while (!deadline.hasExpired()) {
        // Whole lines already buffered are read before checking whether the process ended, so a
        // "ready" printed just before exiting still counts. Lines other than "ready" are skipped.
        if (process.canReadLine()) {
            if (process.readLine().startsWith("ready"))
                return true;
            continue;
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        // Each wait is capped at 100 ms, so the deadline is checked often.
        process.waitForReadyRead(100);
    }
    return false;
}

}  // namespace

// %1 and %2 are the first and last client: 101 with 8 clients gives 101 to 108. Invoice codes are
// c * 1000 + k, so client 101's second invoice is 101002. Every nf row gets items 1 to %4, each
// with product 500 + s, quantity s and value 10.25 * s.
QString clerksData(int firstClient, int clients, int invoices, int items)
{
    return QStringLiteral(R"sql(
insert into par (parcod, pardes) select 1, 'EMPRESA MATRIZ' union all
    select c, 'CLIENTE ' || c from generate_series(%1, %2) c;
insert into opnf (opnfcod, opnfdes, opnfsta) values (1, 'VENDA AGRUPAVEL', 'G');
insert into plpg (plpgcod, plpgdes, plpgpzmedio) values (3, '30 DIAS', 30);
insert into tc (tccod, tcdes, tcpzmediomin, tcpzmediomax) values (5, 'BOLETO', 0, 30);
insert into cli (cliparcod, cli_plano_pagamento) select c, 3 from generate_series(%1, %2) c;
insert into clitc (clitccod, clitccliparcod, clitctccod, clitcseq) select c, c, 5, 1 from generate_series(%1, %2) c;
insert into nf (nfcod, nfnum, nfparcod, nfempparcod, nfopnfcod, nfdtemi, nfvl)
    select c * 1000 + k, c * 1000 + k, c, 1, 1, '2025-03-10', 100 * k from generate_series(%1, %2) c, generate_series(1, %3) k;
insert into nfi (nfinfcod, nfinfempparcod, nfiseq, nfiprocod, nfiqtde, nfivl)
    select nfcod, 1, s, 500 + s, s, 10.25 * s from nf, generate_series(1, %4) s;
)sql")
        .arg(firstClient)
        .arg(firstClient + clients - 1)
        .arg(invoices)
        .arg(items);
}

std::vector<Clerk> runClerks(const QString& database, const QString& port, const std::vector<int>& clients, int runs,
                             bool sim, double* wallMs)
{
    // The start file lives in a temporary folder removed when this function returns.
    QTemporaryDir folder;
    const QString startFile = folder.filePath(QStringLiteral("start"));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const int client : clients) {
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        process->start(
            QStringLiteral(QUELVAR_CLERK),
            {sandbox("QUELVAR_PG_HOST"), port, sandbox("QUELVAR_PG_USER"), sandbox("QUELVAR_PG_PASSWORD"), database,
             QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("clerk"), QString::number(client),
             QString::number(runs), sim ? QStringLiteral("sim") : QStringLiteral("nao"), startFile});
    }
    // One deadline, started once all programs are launched, bounds both the readiness wait and the
    // finish wait.
    const QDeadlineTimer deadline(kBoundMs);
    std::vector<Clerk> clerks(clients.size());
    bool allReady = true;
    for (auto& process : processes)
        allReady = waitUntilReady(*process, deadline) && allReady;
    QFile start(startFile);
    QElapsedTimer wall;
    wall.start();
    // If any program never got ready, the start file is never created and no clerk counts as
    // finished.
    if (allReady)
        start.open(QIODevice::WriteOnly);
    for (std::size_t i = 0; i < processes.size(); ++i) {
        // The remaining time is kept at least 1 ms, so the value passed is never 0 or negative; -1
        // would make waitForFinished wait without limit.
        const int left = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
        clerks[i].finished = allReady && processes[i]->waitForFinished(left) &&
                             processes[i]->exitStatus() == QProcess::NormalExit && processes[i]->exitCode() == 0;
    }
    // The wall time runs from just before the start file is created until the last wait returns,
    // in milliseconds.
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QProcess& process = *processes[i];
        // Anything still running is killed and given up to 5 s to exit before its output is read.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("run="))
                clerks[i].runs.push_back(parseRun(QString::fromUtf8(line)));
        // Qt's own warnings of the offscreen platform are no errors of the clerk's.
        for (const QByteArray& line : process.readAllStandardError().split('\n'))
            if (line.startsWith("clerk:"))
                clerks[i].errors += QString::fromUtf8(line) + u'\n';
    }
    if (wallMs)
        *wallMs = elapsed;
    return clerks;
}
