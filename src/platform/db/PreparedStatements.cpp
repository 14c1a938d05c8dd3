/*
 * Decides, statement by statement, whether a statement travels unnamed, is prepared under a
 * derived name, or runs under a name the server session already holds. It counts each text's uses
 * per list of parameter types. Callers mark transaction boundaries with transactionBegan, fed the
 * result of kListing, and transactionEnded. They report how a Prepare plan ended through prepared
 * or refused. forgetLink drops all state tied to the old link except the refused names.
 */
#include "PreparedStatements.h"

#include <QCryptographicHash>

#include <algorithm>

const char* const PreparedStatements::kListing =
    "select name from pg_prepared_statements where name like 'quelvar\\_%'";

// The types are hashed after the text, each behind a colon, so the same text bound with other
// parameter types gets a name of its own.
QByteArray PreparedStatements::nameFor(const QByteArray& sql, const std::vector<Oid>& types)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(sql);
    for (const Oid type : types) {
        hash.addData(QByteArrayView(":"));
        hash.addData(QByteArray::number(type));
    }
    // 128 bits of the digest: two texts sharing a name is as likely as guessing a random key.
    return "quelvar_" + hash.result().left(16).toHex();
}

void PreparedStatements::forgetLink()
{
    m_uses.clear();
    m_preparedByLink.clear();
    m_inSession.clear();
    m_inTransaction = false;
}

void PreparedStatements::transactionBegan(const PGresult* listed)
{
    m_inSession.clear();
    // A null listing is read as a session that holds none of this program's names.
    for (int row = 0; listed && row < PQntuples(listed); ++row)
        m_inSession.insert(QByteArray(PQgetvalue(listed, row, 0)));
    m_inTransaction = true;
}

void PreparedStatements::transactionEnded()
{
    m_inSession.clear();
    m_inTransaction = false;
}

PreparedStatements::Plan PreparedStatements::plan(const QByteArray& sql, const std::vector<Oid>& types)
{
    if (!m_inTransaction)
        return {};
    // Texts made up with a value inside (a search key) would otherwise fill the table for good.
    if (m_uses.size() > 4 * kMostPrepared)
        m_uses.clear();
    std::vector<Uses>& variants = m_uses[sql];
    auto found = std::find_if(variants.begin(), variants.end(), [&](const Uses& u) { return u.types == types; });
    if (found == variants.end())
        found = variants.insert(variants.end(), Uses{types, nameFor(sql, types), 0});
    ++found->count;
    const QByteArray& name = found->name;
    if (m_refused.contains(name))
        return {};
    if (m_inSession.contains(name))
        return {Way::Named, name};
    // A name is prepared on its second use at the earliest. It is prepared at most once per link,
    // and never once kMostPrepared names have been prepared on the link.
    if (found->count < 2 || m_preparedByLink.contains(name) || m_preparedByLink.size() >= kMostPrepared)
        return {};
    return {Way::Prepare, name};
}

void PreparedStatements::prepared(const QByteArray& name)
{
    m_preparedByLink.insert(name);
    m_inSession.insert(name);
}

void PreparedStatements::refused(const QByteArray& name)
{
    m_inSession.remove(name);
    m_refused.insert(name);
}
