/*
 * Rewrites the text of a search window's SQL statement so that it filters and sorts by another
 * column, working on an upper-cased copy without parsing it. ReescreveSQL finds the last LIKE and
 * the last ORDER BY and splices three pieces around them: the text before the LIKE operand, the
 * stretch from LIKE through ORDER BY, and the order list after its first item. RetornaCampo
 * supplies the column expression and TrataOrdem the direction suffix. A statement that does not
 * fit that shape always ends in an Exception built by recusa.
 */
#include "ReescritaSQL.h"

#include "EventosString.h"
#include "Exception.h"
#include "RangeError.h"

namespace {

const QString kLike = QStringLiteral("LIKE");
const QString kOrderBy = QStringLiteral("ORDER BY");
const QString kDesc = QStringLiteral(" DESC ");

// Never returns: every refusal is an Exception whose text is this fixed prefix followed by the
// reason.
[[noreturn]] void recusa(const QString& motivo)
{
    throw Exception(QStringLiteral("A instrução da busca não pode ser reescrita para outra coluna: ") + motivo);
}

// ApagaPalavra on a piece of the statement; a piece it cannot cut means the statement is not of the
// form the rewrite expects, which the user is told in those words rather than as an index error.
QString apagaPalavraDaInstrucao(const QString& texto, const QString& posicao, const QString& motivo)
{
    try {
        return ApagaPalavra(texto, posicao);
    } catch (const RangeError&) {
        recusa(motivo);
    }
}

// Each search resumes past the end of the previous match, so overlapping matches count once: "AA"
// occurs once in "AAA".
int ocorrenciasSemSobrepor(const QString& procurado, const QString& texto)
{
    int vezes = 0;
    for (qsizetype achado = texto.indexOf(procurado); achado >= 0;
         achado = texto.indexOf(procurado, achado + procurado.size()))
        ++vezes;
    return vezes;
}

// From "ORDER BY" up to, not including, the statement's last character (its final line feed).
QString caudaDaOrdem(const QString& TextoAux)
{
    // retornaPosUltimo is read as one-based, with 0 meaning there is no ORDER BY. For a
    // 20-character statement with ORDER BY at position 11, mid(10, 9) keeps indices 10 to 18.
    const int posOrdem = retornaPosUltimo(kOrderBy, TextoAux);
    if (posOrdem == 0)
        return {};
    return TextoAux.mid(posOrdem - 1, TextoAux.size() - posOrdem);
}

}  // namespace

QString MaiusculasCompletas(const QString& texto)
{
    return texto.toUpper();
}

QString TrataOrdem(const QString& TextoAux, TVarianteReescrita variante, bool decrescente)
{
    const QString cauda = caudaDaOrdem(TextoAux);
    // For a column change, an " DESC " already in the tail suppresses the suffix, and ReescreveSQL
    // also skips its second cut of S3 for this variant. A title click adds nothing once the tail
    // holds two.
    switch (variante) {
        case TVarianteReescrita::TrocaDeColuna:
            if (cauda.contains(kDesc))
                return {};
            break;
        case TVarianteReescrita::CliqueNoTitulo:
            if (ocorrenciasSemSobrepor(kDesc, cauda) >= 2)
                return {};
            break;
        case TVarianteReescrita::Direta:
            return {};
    }
    return decrescente ? kDesc : QString();
}

QString RetornaCampo(const QString& TextoAux, const QString& Texto, TVarianteReescrita variante)
{
    const QString nome = variante == TVarianteReescrita::Direta ? MaiusculasAscii(Texto) : Texto;
    const qsizetype alias = TextoAux.indexOf(QStringLiteral(" AS ") + nome);
    if (alias < 0)
        return Texto;
    // Steps back over the blanks before " AS ", then walks left to a blank or comma at which every
    // ")" seen has met its "(". For "SELECT UPPER(A.NOME) AS NOME," with Texto "NOME", this gives
    // "UPPER(A.NOME)". An empty span makes ReescreveSQL refuse.
    qsizetype fim = alias;
    while (fim > 0 && TextoAux[fim - 1] == u' ')
        --fim;
    // Backwards to the blank or comma that starts the expression, skipping those inside parentheses.
    qsizetype inicio = fim;
    int abertos = 0;
    int fechados = 0;
    while (inicio > 0) {
        const QChar anterior = TextoAux[inicio - 1];
        if ((anterior == u' ' || anterior == u',') && abertos == fechados)
            break;
        if (anterior == u'(')
            ++abertos;
        else if (anterior == u')')
            ++fechados;
        --inicio;
    }
    return TextoAux.mid(inicio, fim - inicio);
}

QString ApagaUpper(const QString& S1)
{
    QString resultado = S1;
    // Only the six characters of the first "UPPER(" are removed; its closing parenthesis stays in
    // place.
    const qsizetype upper = resultado.indexOf(QStringLiteral("UPPER("));
    if (upper >= 0)
        resultado.remove(upper, 6);
    return resultado;
}

QString ReescreveSQL(const QString& textoSQL, const QString& Texto, TVarianteReescrita variante, bool decrescente)
{
    const QString TextoAux = MaiusculasCompletas(textoSQL);
    const int posLike = retornaPosUltimo(kLike, TextoAux);
    const int posOrdem = retornaPosUltimo(kOrderBy, TextoAux);
    if (posLike == 0)
        recusa(QStringLiteral("ela não tem a condição LIKE."));
    // This also catches a statement with no ORDER BY, because posLike is at least 1 here.
    if (posOrdem < posLike)
        recusa(QStringLiteral("ela não tem ORDER BY depois da condição LIKE."));

    const QString Ordem = TrataOrdem(TextoAux, variante, decrescente);
    const QString TextoColuna = RetornaCampo(TextoAux, Texto, variante);
    if (TextoColuna.isEmpty())
        recusa(QStringLiteral("nenhuma coluna foi indicada."));

    // A column change cuts at the first LIKE and the other variants at the last; with a single
    // LIKE both agree. L is one-based, so left(L - 2) ends just before the blank that precedes
    // LIKE.
    const int L =
        variante == TVarianteReescrita::TrocaDeColuna ? static_cast<int>(TextoAux.indexOf(kLike)) + 1 : posLike;
    const QString semOperando = apagaPalavraDaInstrucao(TextoAux.left(std::max(0, L - 2)), QStringLiteral("u"),
                                                        QStringLiteral("não há, antes de LIKE, uma coluna a buscar."));
    const QString S1 = ApagaUpper(semOperando);
    // Runs from the L of the last LIKE through the eight characters of "ORDER BY". S3 starts one
    // character past them, skipping the blank that follows.
    const QString S2 = TextoAux.mid(posLike - 1, posOrdem + 8 - posLike);
    const QString naoOrdena = QStringLiteral("a ordenação depois de ORDER BY não fecha seus parênteses.");
    QString S3 = apagaPalavraDaInstrucao(TextoAux.mid(posOrdem + 8), QStringLiteral("p"), naoOrdena);
    // For the other variants, a DESC still in S3 leads to a second cut of the same kind.
    if (variante != TVarianteReescrita::TrocaDeColuna && retornaPosUltimo(QStringLiteral("DESC"), S3) > 0)
        S3 = apagaPalavraDaInstrucao(S3, QStringLiteral("p"), naoOrdena);

    return S1 + QStringLiteral("UPPER(cast(") + TextoColuna + QStringLiteral(" as varchar(254))) ") + S2 +
           QStringLiteral(" ") + TextoColuna + Ordem + S3;
}

int TipoCampoDoTipo(FieldType tipo, int atual)
{
    switch (fieldCategory(tipo)) {
        case FieldCategory::Text:
            return 1;
        case FieldCategory::Number:
            return 0;
        default:
            return atual;
    }
}
