// What a screen reader says of the main window's controls: a name for each, and what it is for.
#include "UnPrincipal.h"

#include "AccessibleText.h"
#include "Field.h"

// Gives each control of the main window a spoken name and a description, then makes the grid voice
// its tick column: each cell of the "ativo" field is read as ticked or not from that row's value.
// The texts describe behaviour coded elsewhere in the window, so they must change with it.
void TFormPrincipal::nomeiaControles()
{
    // Item 0 of this box selects the emission date column and item 1 the exit date column when the
    // list is selected.
    setAccessibleText(cbData, QStringLiteral("Tipo de data"),
                      QStringLiteral("A data das notas que o período busca: emissão ou saída"));
    setAccessibleText(DTPDe, QStringLiteral("Data inicial"), QStringLiteral("O primeiro dia do período"));
    setAccessibleText(DTPAte, QStringLiteral("Data final"), QStringLiteral("O último dia do período"));
    // When ticked, the selection carries no date column, so the period's dates are ignored.
    setAccessibleText(CBQQData, QStringLiteral("Qualquer data"),
                      QStringLiteral("Lista as notas de qualquer data, sem olhar o período"));
    // Hiding already grouped invoices also unticks any of them that were ticked, so nothing hidden
    // is grouped unseen.
    setAccessibleText(CBSoNaoAgrupadas, QStringLiteral("Só não agrupadas"),
                      QStringLiteral("Esconde e desmarca as notas que um pedido anterior já agrupou"));
    setAccessibleText(EditCli, QStringLiteral("Código do cliente"),
                      QStringLiteral("Ao sair da caixa, o nome do cliente aparece; a barra de espaço abre a "
                                     "busca de clientes"));
    setAccessibleText(bbCli, QStringLiteral("Buscar cliente"), QStringLiteral("Abre a busca de clientes"));
    setAccessibleText(EditCliDes, QStringLiteral("Nome do cliente"), QStringLiteral("O cliente do código"));
    setAccessibleText(bb_selecionar, QStringLiteral("Selecionar"),
                      QStringLiteral("Lista as notas agrupáveis do cliente no período"));
    setAccessibleText(bb_previa, QStringLiteral("Prévia"),
                      QStringLiteral("Mostra o pedido que as notas marcadas formam, sem gravar nada"));
    setAccessibleText(bb_gerar, QStringLiteral("Gerar"),
                      QStringLiteral("Grava um pedido de venda que reúne as notas marcadas"));
    // These keys are the ones DBGrid1KeyDown handles: space acts as a double click, Insert also
    // moves on, Ctrl+A acts as the tick column's title click.
    setAccessibleText(DBGrid1, QStringLiteral("Notas fiscais"),
                      QStringLiteral("As notas agrupáveis do cliente; a barra de espaço marca ou desmarca a "
                                     "nota, Insert marca e passa à seguinte, Ctrl+A marca ou desmarca todas; a "
                                     "coluna Pedido diz os pedidos anteriores que já agrupam a nota"));
    setAccessibleText(StatusBar1, QStringLiteral("Barra de status"),
                      QStringLiteral("As notas marcadas e o seu valor, e o último pedido gravado"));
    setAccessibleText(ProgressBar1, QStringLiteral("Progresso"), QStringLiteral("O andamento da marcação"));
    // The tick column is drawn as boxes, and its title is blank or an "X".
    DBGrid1->setAccessibleField(QStringLiteral("ativo"),
                                {.title = QStringLiteral("Marcada"),
                                 .description = QStringLiteral("Um clique no título marca ou desmarca todas as notas"),
                                 .cellText = [](const Field& ativo, int row) {
                                     // Only a non-null 1 counts as ticked, the same test the list
                                     // uses to draw and count ticks; null, 0 or 2 all read "não
                                     // marcada".
                                     const Value marca = ativo.valueAt(row);
                                     return !marca.isNull() && marca.toInt() == 1 ? QStringLiteral("marcada")
                                                                                  : QStringLiteral("não marcada");
                                 }});
}
