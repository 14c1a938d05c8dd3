#pragma once

#include "DatabaseError.h"

// The clerk cancelled what the program was waiting for. The server stopped the statement (or had
// already answered it, or did not answer and its link was closed); whatever the action had begun in
// a transaction is rolled back with it.
class CancelledError : public DatabaseError {
public:
    // `detail`: how it went, when it did not go the plain way.
    explicit CancelledError(QString detail = {})
        : DatabaseError(QStringLiteral("A operação foi cancelada a pedido do usuário; nada do que ela fazia foi "
                                       "gravado.") +
                            (detail.isEmpty() ? QString() : u'\n' + detail),
                        QStringLiteral("57014")),
          m_detail(std::move(detail))
    {
    }

    const QString& detail() const noexcept { return m_detail; }

private:
    QString m_detail;
};
