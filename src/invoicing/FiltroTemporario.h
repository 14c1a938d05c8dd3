#pragma once

#include "Query.h"

#include <QString>

// The list with a filter of its own for a while (the ticked invoices of a run, or every row while a
// column is filled); afterwards the list's own filter is back, and so is the row it stood on when it
// is still shown. The grid waits meanwhile.
class FiltroTemporario {
public:
    // An empty filter shows every row.
    FiltroTemporario(Query& lista, const QString& filtro);
    ~FiltroTemporario();
    FiltroTemporario(const FiltroTemporario&) = delete;
    FiltroTemporario& operator=(const FiltroTemporario&) = delete;

private:
    Query& fLista;
    const QString fFiltroDaLista;
    const bool fFiltradaAntes;
    const int fLinha;
    ControlsDisabled fGradeParada;
};
