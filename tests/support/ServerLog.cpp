/*
 * Reads the server's log from the size it had when the object was made, splits it into entries at
 * each timestamp-and-pid prefix, and keeps the statements of the chosen processes with their bound
 * parameters appended.
 */
#include "ServerLog.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

struct Entry {
    int pid = 0;
    QString text;
};

// Every entry of the log text: its process and what follows the prefix, its lines joined again.
std::vector<Entry> entries(const QString& log)
{
    // Anchored at every line start by MultilineOption; capture 1 is the pid in brackets.
    static const QRegularExpression prefix(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ \S+ \[(\d+)\] )"),
                                           QRegularExpression::MultilineOption);
    std::vector<Entry> found;
    QRegularExpressionMatchIterator it = prefix.globalMatch(log);
    QRegularExpressionMatch match = it.hasNext() ? it.next() : QRegularExpressionMatch();
    while (match.hasMatch()) {
        const QRegularExpressionMatch next = it.hasNext() ? it.next() : QRegularExpressionMatch();
        // An entry runs up to the next prefix, or to the end of the log for the last one.
        const qsizetype end = next.hasMatch() ? next.capturedStart() : log.size();
        QString text = log.mid(match.capturedEnd(), end - match.capturedEnd());
        text.chop(1);  // the log's own line end
        // The log puts a tab after every line break of a message.
        text.replace(QStringLiteral("\n\t"), QStringLiteral("\n"));
        found.push_back({match.captured(1).toInt(), text});
        match = next;
    }
    return found;
}

bool sentByAPooler(const QString& text)
{
    return text.startsWith(QLatin1String("SET ")) || text.startsWith(QLatin1String("DISCARD")) ||
           text == QLatin1String("select 1");
}

}  // namespace

ServerLog::ServerLog() : m_path(qEnvironmentVariable("QUELVAR_PG_LOG"))
{
    if (m_path.isEmpty())
        throw std::runtime_error("QUELVAR_PG_LOG is not set: run the tests through scripts/test");
    QFile log(m_path);
    // Only what is written after this size is read later.
    m_start = log.size();
}

QStringList ServerLog::statements(const std::set<int>& pids) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
        throw std::runtime_error("cannot read the server's log");
    // Matches simple statements and the execute lines of prepared ones, whose name ends at the
    // colon.
    static const QRegularExpression statement(QStringLiteral(R"(^LOG:  (?:execute [^:]+|statement): )"));
    static const QRegularExpression moment(QStringLiteral(R"('\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(\.\d+)?')"));
    static const QString parameters = QStringLiteral("DETAIL:  parameters: ");
    QStringList found;
    for (const Entry& entry : entries(QString::fromUtf8(file.readAll()))) {
        if (!pids.contains(entry.pid))
            continue;
        if (const QRegularExpressionMatch m = statement.match(entry.text); m.hasMatch()) {
            const QString text = entry.text.mid(m.capturedEnd());
            if (!sentByAPooler(text))
                found << text + u'\t';
        } else if (entry.text.startsWith(parameters) && !found.isEmpty() && found.last().endsWith(u'\t')) {
            found.last() += QString(entry.text.mid(parameters.size())).replace(moment, QStringLiteral("'T'"));
        }
    }
    return found;
}
