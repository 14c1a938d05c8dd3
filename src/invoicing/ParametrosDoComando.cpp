/*
 * Binds a statement's parameters by position and checks their count before the statement goes out.
 * Each typed setter takes the next Param through proximo, which advances m_proximo. executar,
 * abrir and enfileirar first call conferirTodos. So a chain that binds fewer values than the Query
 * declares fails there, and one that binds more fails at the extra value, both with an Exception
 * naming the command.
 */
#include "ParametrosDoComando.h"

#include "Exception.h"
#include "Query.h"

ParametrosDoComando::ParametrosDoComando(Query& query, QString comando) : m_query(query), m_comando(std::move(comando))
{
}

Param& ParametrosDoComando::proximo()
{
    const int esperados = m_query.params().count();
    if (m_proximo >= esperados)
        throw Exception(QStringLiteral("O comando \"%1\" tem %2 parâmetros e recebeu mais valores que isso.")
                            .arg(m_comando)
                            .arg(esperados));
    // Hands out the parameter at the current position and moves on: with three markers, the fourth
    // value finds m_proximo at 3 and throws.
    return m_query.param(m_proximo++);
}

void ParametrosDoComando::conferirTodos() const
{
    const int esperados = m_query.params().count();
    if (m_proximo != esperados)
        throw Exception(QStringLiteral("O comando \"%1\" tem %2 parâmetros e recebeu %3 valores.")
                            .arg(m_comando)
                            .arg(esperados)
                            .arg(m_proximo));
}

ParametrosDoComando& ParametrosDoComando::inteiro(std::int32_t value)
{
    proximo().setInteger(value);
    return *this;
}

ParametrosDoComando& ParametrosDoComando::flutuante(double value)
{
    proximo().setFloat(value);
    return *this;
}

ParametrosDoComando& ParametrosDoComando::texto(const QString& value)
{
    proximo().setText(value);
    return *this;
}

ParametrosDoComando& ParametrosDoComando::data(const QDate& value)
{
    proximo().setDate(value);
    return *this;
}

ParametrosDoComando& ParametrosDoComando::dataHora(const QDateTime& value)
{
    proximo().setDateTime(value);
    return *this;
}

ParametrosDoComando& ParametrosDoComando::nulo()
{
    proximo().setNull(ParamType::Integer);
    return *this;
}

void ParametrosDoComando::executar()
{
    conferirTodos();
    m_query.execute();
}

void ParametrosDoComando::abrir()
{
    conferirTodos();
    m_query.open();
}

void ParametrosDoComando::enfileirar()
{
    conferirTodos();
    m_query.queue();
}
