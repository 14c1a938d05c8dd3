#include "FiltroTemporario.h"

FiltroTemporario::FiltroTemporario(Query& lista, const QString& filtro)
    : fLista(lista),
      fFiltroDaLista(lista.filter()),
      fFiltradaAntes(lista.filtered()),
      fLinha(lista.bookmark()),
      fGradeParada(lista)
{
    if (filtro.isEmpty()) {
        lista.setFiltered(false);
        return;
    }
    lista.setFilter(filtro);
    lista.setFiltered(true);
}

FiltroTemporario::~FiltroTemporario()
{
    try {
        fLista.setFiltered(false);
        fLista.setFilter(fFiltroDaLista);
        fLista.setFiltered(fFiltradaAntes);
        if (fLista.active())
            fLista.gotoBookmark(fLinha);
    } catch (...) {
        // A list that cannot be shown as it was is read again by whoever shows it next.
    }
}
