/*
 * Carries out the steps ListaDeBusca::busca strings together: checking counts against kMaximo,
 * trimming and limiting the statement, opening it with "%" as its first parameter, reporting an
 * empty list, laying out grid columns, writing a chosen or ticked row back into the boxes, and
 * moving the focus. Column reads go through campo, which turns a position the list lacks into a
 * RangeError.
 */
#include "ListaDeBusca.h"

#include "CaixaDeCodigo.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "Eventos.h"
#include "Field.h"
#include "Form.h"
#include "Query.h"
#include "RangeError.h"
#include "TFormBusca.h"
#include "UnMens.h"

namespace ListaDeBusca {

namespace {

// Pixels per character of a column's display width.
constexpr int kPixelsPorCaractere = 7;
// What the last column leaves free at the grid's right edge.
constexpr int kFolgaDaGrade = 22;
// Width of the tick column in pixels; also the total the following columns start from.
constexpr int kLarguraDaMarca = 20;

// Null when there are no code boxes or the first one is not a widget.
QWidget* primeiroCodigo(const TCaixasDeCodigo& Codigo)
{
    return Codigo.empty() ? nullptr : qobject_cast<QWidget*>(Codigo.front());
}

// Seven pixels per character, taken from the data source's display width first, then, with
// usaTamanho, a field size from 1 to 29 (size 12 gives 84), then the default for the field's type.
int larguraDaColuna(const DataSource* Ds, const Field& campo, bool usaTamanho)
{
    if (const int largura = BuscaDisplayWidth(Ds, campo.fieldName()); largura > 0)
        return largura * kPixelsPorCaractere;
    if (usaTamanho && campo.size() > 0 && campo.size() < 30)
        return campo.size() * kPixelsPorCaractere;
    return RetornaWidthDefault(campo.dataType()) * kPixelsPorCaractere;
}

// Fields from `primeiro` on, after columns `larguraInicial` wide; the last one fills the grid.
void colunasAjustadas(TFormBusca& janela, const DataSource* Ds, int primeiro, int larguraInicial, bool usaTamanho)
{
    Query& lista = janela.QueryLoc;
    // The grid has its real width only once the window's docking has been applied.
    janela.aligned().activate();
    janela.Panel1->aligned().activate();
    const int larguraDaGrade = janela.DBGridB->width();
    const int ultimo = lista.fieldCount() - 1;
    int total = larguraInicial;
    for (int i = primeiro; i <= ultimo; ++i) {
        const Field& campoDaLista = lista.field(i);
        int largura = larguraDaColuna(Ds, campoDaLista, usaTamanho);
        // Only a last column narrower than the space left is widened: grid 600, first column 70,
        // last one 140 gives 600 - 22 - 70 = 508.
        if (i == ultimo && largura + total < larguraDaGrade - kFolgaDaGrade)
            largura = larguraDaGrade - kFolgaDaGrade - total;
        janela.DBGridB->addColumn(campoDaLista.fieldName(), BuscaDisplayLabel(Ds, campoDaLista.fieldName()), largura);
        total += largura;
    }
}

// The value of a field in the current row; none when no row is left.
Value valorAtual(const Query& lista, int indice)
{
    // campo runs before the empty check, so a bad position throws even on an empty list.
    Field& escolhido = campo(lista, indice);
    return lista.isEmpty() ? Value::null() : escolhido.value();
}

}  // namespace

void limpaDescricoes(const TCaixasDeDescricao& EditDes)
{
    for (QLineEdit* descricao : EditDes)
        if (descricao)
            descricao->clear();
}

void confereQuantidade(std::size_t quantidade, const QString& oque)
{
    if (quantidade > kMaximo)
        throw RangeError(
            QStringLiteral("São %1 %2; a busca trabalha com no máximo %3.").arg(quantidade).arg(oque).arg(kMaximo));
}

QString semPontoEVirgulaFinal(QString TextoSqlL)
{
    if (TextoSqlL.isEmpty())
        throw RangeError(QStringLiteral("A busca não tem instrução SQL."));
    // Only one trailing ";" goes: "x;;" becomes "x;", and "x; " stays as it is.
    if (TextoSqlL.endsWith(u';'))
        TextoSqlL.chop(1);
    return TextoSqlL;
}

QString comLimite(const QString& TextoSqlL, bool limitar)
{
    // The test needs blanks on both sides of "limit" and is case-sensitive; "select * from t"
    // becomes "select * from t limit 50;".
    if (!limitar || TextoSqlL.contains(QStringLiteral(" limit ")))
        return TextoSqlL;
    return TextoSqlL + QStringLiteral(" limit 50;");
}

void preparaConsulta(Query& lista, const QString& TextoSqlL)
{
    lista.close();
    lista.sql().clear();
    lista.sql().add(TextoSqlL);
    lista.param(0).setText(QStringLiteral("%"));
}

void listaVazia(const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes)
{
    Mensagem(QStringLiteral("Listagem vazia!"), Informacao);
    const CaixaDeCodigo primeira(Codigo.empty() ? nullptr : Codigo.front());
    // The first box's kind picks the branch; any other kind only shows the message.
    if (primeira.tipo() == CaixaDeCodigo::Tipo::Simples) {
        for (QObject* caixa : Codigo)
            if (QLineEdit* linha = CaixaDeCodigo(caixa).linha())
                linha->clear();
        limpaDescricoes(EditDes);
        if (QWidget* widget = primeiroCodigo(Codigo); widget->isVisible())
            widget->setFocus();
    } else if (DBEdit* dados = primeira.comDados()) {
        for (QObject* caixa : Codigo)
            CaixaDeCodigo(caixa).escreve(Value::null());
        limpaDescricoes(EditDes);
        // The focus goes through the field, and only when the first box has one.
        if (Field* campoDoCodigo = dados->field())
            campoDoCodigo->focusControl();
    }
}

void montaColunas(TFormBusca& janela, const DataSource* Ds, Colunas colunas)
{
    Query& lista = janela.QueryLoc;
    confereQuantidade(static_cast<std::size_t>(lista.fieldCount()), QStringLiteral("colunas na lista"));
    switch (colunas) {
        case Colunas::Ajustadas:
            colunasAjustadas(janela, Ds, 0, 0, true);
            break;
        case Colunas::AposAMarca:
            // Column 0 is taken as the tick field and gets no title.
            janela.DBGridB->addColumn(campo(lista, 0).fieldName(), QString(), kLarguraDaMarca);
            colunasAjustadas(janela, Ds, 1, kLarguraDaMarca, false);
            break;
        case Colunas::Padrao:
            for (int i = 0; i < lista.fieldCount(); ++i)
                janela.DBGridB->addColumn(lista.field(i).fieldName(), lista.field(i).displayLabel());
            break;
    }
}

Field& campo(const Query& lista, int indice)
{
    if (indice < 0 || indice >= lista.fieldCount())
        throw RangeError(
            QStringLiteral("A lista tem %1 colunas; não há a coluna %2.").arg(lista.fieldCount()).arg(indice + 1));
    return lista.field(indice);
}

QString textoDoCampo(const Query& lista, int indice)
{
    return FormataValorEmString(campo(lista, indice).value());
}

void escreveEscolha(const Query& lista, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes,
                    bool DispEsqDir, EscritaDoCodigo escrita)
{
    confereQuantidade(Codigo.size(), QStringLiteral("caixas de código"));
    confereQuantidade(EditDes.size(), QStringLiteral("caixas de descrição"));
    const int n = static_cast<int>(Codigo.size());
    const int m = static_cast<int>(EditDes.size());
    const int F = lista.fieldCount();
    // Codes are written only when the first code box is set; descriptions likewise depend on the
    // first description box.
    if (!Codigo.empty() && Codigo.front())
        for (int i = 0; i < n; ++i) {
            const CaixaDeCodigo caixa(Codigo[static_cast<std::size_t>(i)]);
            // Under SoEmEdicao a data-aware box whose row is not being edited is skipped; other
            // boxes are always written.
            if (escrita == EscritaDoCodigo::SoEmEdicao && caixa.dados() && !caixa.emEdicao())
                continue;
            // With DispEsqDir, code i reads column i and description i column n + i; otherwise F -
            // n - 1 + i and F - m + i. For F = 3, n = 1, m = 1 the right-hand case gives code 1,
            // description 2.
            caixa.escreve(campo(lista, DispEsqDir ? i : F - n - 1 + i).value());
        }
    if (!EditDes.empty() && EditDes.front())
        for (int i = 0; i < m; ++i)
            if (QLineEdit* descricao = EditDes[static_cast<std::size_t>(i)])
                descricao->setText(textoDoCampo(lista, DispEsqDir ? n + i : F - m + i));
}

void escreveMarcados(Query& lista, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes)
{
    confereQuantidade(Codigo.size(), QStringLiteral("caixas de código"));
    confereQuantidade(EditDes.size(), QStringLiteral("caixas de descrição"));
    const int n = static_cast<int>(Codigo.size());
    QString escolhidos;
    // Each code column is read across all rows, one column after another, joined with commas:
    // ticked rows 7 and 9 give "7,9".
    for (int i = 1; i <= n; ++i)
        for (lista.first(); !lista.eof(); lista.next())
            escolhidos += textoDoCampo(lista, i) + u',';
    escolhidos.chop(1);

    const CaixaDeCodigo primeiroCodigo(Codigo.empty() ? nullptr : Codigo.front());
    QLineEdit* primeiraDescricao = EditDes.empty() ? nullptr : EditDes.front();
    // Any comma in the joined text takes this path: the first box gets kVarios and the first
    // description the joined codes.
    if (escolhidos.contains(u',')) {
        primeiroCodigo.escreve(Value(kVarios));
        if (primeiraDescricao)
            primeiraDescricao->setText(escolhidos);
        return;
    }
    // One value or none: valorAtual gives null when the list reports empty, and descriptions read
    // from column n + 1 on, past the tick column and the codes.
    primeiroCodigo.escreve(valorAtual(lista, 1));
    if (primeiraDescricao)
        for (int i = 0; i < static_cast<int>(EditDes.size()); ++i)
            if (QLineEdit* descricao = EditDes[static_cast<std::size_t>(i)])
                descricao->setText(FormataValorEmString(valorAtual(lista, n + 1 + i)));
}

void focaPrimeiroCodigo(const TCaixasDeCodigo& Codigo)
{
    if (QWidget* widget = primeiroCodigo(Codigo); widget && widget->isVisible())
        widget->setFocus();
}

void focaProximo(const TCaixasDeCodigo& Codigo)
{
    QWidget* widget = primeiroCodigo(Codigo);
    // The move happens only when the first box's window is a Form.
    if (auto* dono = widget ? qobject_cast<Form*>(widget->window()) : nullptr)
        dono->selectNext();
}

}  // namespace ListaDeBusca
