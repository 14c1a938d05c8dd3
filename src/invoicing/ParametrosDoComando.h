#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

class Param;
class Query;

// Sets a statement's parameters in the order of its markers, so each call stands for the next column
// of the statement's column list. A chain longer or shorter than the statement's markers fails where
// it is bound, naming the statement, before anything is sent.
class ParametrosDoComando {
public:
    ParametrosDoComando(Query& query, QString comando);

    ParametrosDoComando& inteiro(std::int32_t value);
    ParametrosDoComando& flutuante(double value);
    ParametrosDoComando& texto(const QString& value);
    ParametrosDoComando& data(const QDate& value);
    ParametrosDoComando& dataHora(const QDateTime& value);
    ParametrosDoComando& nulo();

    // Runs the statement, or opens it when it returns rows.
    void executar();
    void abrir();
    // Sends it in the transaction without waiting for its answer (Query::queue).
    void enfileirar();

private:
    Param& proximo();
    void conferirTodos() const;

    Query& m_query;
    QString m_comando;
    int m_proximo = 0;
};
