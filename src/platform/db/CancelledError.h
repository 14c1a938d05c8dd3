#pragma once

#include "DatabaseError.h"

// The clerk cancelled what the program was waiting for. The server stopped the statement (or had
// already answered it); whatever the action had begun in a transaction is rolled back with it.
class CancelledError : public DatabaseError {
public:
    CancelledError()
        : DatabaseError(QStringLiteral("A operação foi cancelada a pedido do usuário; nada do que ela fazia foi "
                                       "gravado."),
                        QStringLiteral("57014"))
    {
    }
};
