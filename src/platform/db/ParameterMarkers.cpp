/*
 * Rewrites named markers into the server's numbered ones in one left-to-right pass. MarkerScanner
 * copies the SQL into m_out, copying string literals, quoted names, comments and dollar-quoted
 * bodies whole, so a ':' inside them is left alone. Each :name outside them becomes $n.
 * translated() caches the result per distinct statement for the calling thread.
 */
#include "ParameterMarkers.h"

#include "SqlLines.h"

#include <QHash>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

class MarkerScanner {
public:
    explicit MarkerScanner(const QString& sql) : m_sql(sql) { m_out.reserve(sql.size() + 16); }

    ParameterMarkers run()
    {
        // Example: where a = :id and b::text = :ID becomes where a = $1 and b::text = $1, with
        // names holding only id.
        while (m_pos < m_sql.size()) {
            const QChar c = m_sql[m_pos];
            if (c == u'\'')
                copyQuoted(u'\'', isEscapeString());
            else if (c == u'"')
                copyQuoted(u'"', false);
            else if (c == u'-' && peek(1) == u'-')
                copyLineComment();
            else if (c == u'/' && peek(1) == u'*')
                copyBlockComment();
            else if (c == u'$' && copyDollarQuoted())
                continue;
            else if (c == u':' && peek(1) == u':')
                copy(2);
            else if (c == u':' && isNameChar(peek(1)))
                replaceMarker();
            else
                copy(1);
        }
        return {m_out, m_names, m_out.toUtf8()};
    }

private:
    QChar peek(qsizetype offset) const
    {
        const qsizetype at = m_pos + offset;
        return at < m_sql.size() ? m_sql[at] : QChar();
    }

    void copy(qsizetype count)
    {
        m_out += QStringView(m_sql).mid(m_pos, count);
        m_pos += count;
    }

    // E'...' strings take backslash escapes; a standard string only doubles the quote.
    bool isEscapeString() const
    {
        // The E must not end a longer name: in E'x' it opens an escape string, in WHERE'x' it does
        // not.
        if (m_pos == 0 || (m_sql[m_pos - 1] != u'E' && m_sql[m_pos - 1] != u'e'))
            return false;
        return m_pos == 1 || !isNameChar(m_sql[m_pos - 2]);
    }

    void copyQuoted(QChar quote, bool backslashEscapes)
    {
        qsizetype end = m_pos + 1;
        while (end < m_sql.size()) {
            if (backslashEscapes && m_sql[end] == u'\\') {
                // A backslash skips the character after it, so \' does not close the literal; an
                // unterminated literal runs to the end of the text, which the min below clamps.
                end += 2;
                continue;
            }
            if (m_sql[end] == quote) {
                if (end + 1 < m_sql.size() && m_sql[end + 1] == quote) {
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            ++end;
        }
        copy(std::min(end, m_sql.size()) - m_pos);
    }

    void copyLineComment()
    {
        qsizetype end = m_pos;
        while (end < m_sql.size() && m_sql[end] != u'\n' && m_sql[end] != u'\r')
            ++end;
        copy(end - m_pos);
    }

    void copyBlockComment()
    {
        int depth = 0;
        qsizetype end = m_pos;
        while (end < m_sql.size()) {
            if (m_sql[end] == u'/' && end + 1 < m_sql.size() && m_sql[end + 1] == u'*') {
                ++depth;
                end += 2;
            } else if (m_sql[end] == u'*' && end + 1 < m_sql.size() && m_sql[end + 1] == u'/') {
                end += 2;
                if (--depth == 0)
                    break;
            } else {
                ++end;
            }
        }
        copy(std::min(end, m_sql.size()) - m_pos);
    }

    // $tag$ ... $tag$, where the tag may be empty; a "$" that opens no such quote is copied as is.
    bool copyDollarQuoted()
    {
        qsizetype tagEnd = m_pos + 1;
        while (tagEnd < m_sql.size() &&
               (m_sql[tagEnd].isLetter() || m_sql[tagEnd] == u'_' || (tagEnd > m_pos + 1 && m_sql[tagEnd].isDigit())))
            ++tagEnd;
        // A '$' right after a name character, as in a$b$, belongs to that name and opens no quote.
        if (tagEnd >= m_sql.size() || m_sql[tagEnd] != u'$' || (m_pos > 0 && isNameChar(m_sql[m_pos - 1])))
            return false;
        const QString tag = m_sql.mid(m_pos, tagEnd - m_pos + 1);
        const qsizetype close = m_sql.indexOf(tag, tagEnd + 1);
        // The closing tag must match exactly, case included; with none, the rest of the text is
        // copied.
        copy((close < 0 ? m_sql.size() : close + tag.size()) - m_pos);
        return true;
    }

    void replaceMarker()
    {
        qsizetype end = m_pos + 1;
        while (end < m_sql.size() && isNameChar(m_sql[end]))
            ++end;
        const QString name = m_sql.mid(m_pos + 1, end - m_pos - 1);
        qsizetype index = -1;
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            // Matching ignores case, so :Id and :id share one number.
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            m_names.append(name);
            index = m_names.size() - 1;
        }
        m_out += u'$' + QString::number(index + 1);
        m_pos = end;
    }

    const QString& m_sql;
    qsizetype m_pos = 0;
    QString m_out;
    QStringList m_names;
};

}  // namespace

ParameterMarkers ParameterMarkers::parse(const QString& sql)
{
    return MarkerScanner(sql).run();
}

std::shared_ptr<const ParameterMarkers> ParameterMarkers::translated(const SqlLines& sql)
{
    // Statements made up at run time (a search key written into the text) must not pile up.
    constexpr qsizetype kMostStatements = 512;
    // One cache per thread, so nothing is shared between threads; on reaching 512 statements it is
    // emptied whole before the new one goes in, and later statements are scanned again.
    thread_local QHash<QStringList, std::shared_ptr<const ParameterMarkers>> known;
    if (const auto found = known.constFind(sql.lines()); found != known.cend())
        return *found;
    auto markers = std::make_shared<const ParameterMarkers>(parse(sql.text()));
    if (known.size() >= kMostStatements)
        known.clear();
    known.insert(sql.lines(), markers);
    return markers;
}
