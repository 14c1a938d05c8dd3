/*
 * Upper-cases only ASCII letters, and cuts a word off either end of a text while treating
 * parenthesised groups as part of that word. ApagaPalavra picks apagaUltimaPalavra or
 * apagaPrimeiraPalavra. Each scans from its end and counts the parentheses it passes in a
 * Parenteses, so a word boundary is accepted only once the counts are equal. retornaPosUltimo
 * scans for non-overlapping matches from left to right and keeps the last one.
 */
#include "EventosString.h"

#include "RangeError.h"

QChar MaiusculaAscii(QChar c)
{
    // Accented letters pass unchanged: "ação" gives "AçãO".
    if (c >= u'a' && c <= u'z')
        return QChar(static_cast<char16_t>(c.unicode() - u'a' + u'A'));
    return c;
}

QString MaiusculasAscii(const QString& texto)
{
    QString resultado = texto;
    for (QChar& c : resultado)
        c = MaiusculaAscii(c);
    return resultado;
}

namespace {

constexpr QChar kBranco(u' ');

// The parentheses removed so far; a word may only end where as many have been opened as closed.
struct Parenteses {
    int ParentesesA = 0;
    int ParentesesF = 0;

    bool balanceados() const { return ParentesesA == ParentesesF; }
    void conta(QChar removido)
    {
        if (removido == u'(')
            ++ParentesesA;
        else if (removido == u')')
            ++ParentesesF;
    }
};

QString apagaUltimaPalavra(const QString& texto)
{
    qsizetype fim = texto.size();
    // Trailing blanks are skipped first and are not part of the result.
    while (fim > 0 && texto[fim - 1] == kBranco)
        --fim;
    if (fim == 0)
        throw RangeError(QStringLiteral("Não há palavra a apagar: o texto está vazio ou só tem espaços."));
    Parenteses parenteses;
    for (;;) {
        // Reaching the start without a boundary means the whole text is one word, which is
        // refused.
        if (fim == 0)
            throw RangeError(
                QStringLiteral("Não foi possível apagar a última palavra: não há espaço nem \"(\" antes dela."));
        const QChar ultimo = texto[fim - 1];
        // In "SELECT MAX(A, B)", the blank and the "(" inside the parentheses are passed while
        // unbalanced, and the result is "SELECT ".
        if ((ultimo == kBranco || ultimo == u'(') && parenteses.balanceados())
            return texto.left(fim);
        parenteses.conta(ultimo);
        --fim;
    }
}

QString apagaPrimeiraPalavra(const QString& texto)
{
    // An empty text is returned unchanged, while a text of only blanks is refused below.
    if (texto.isEmpty())
        return texto;
    qsizetype inicio = 0;
    while (inicio < texto.size() && texto[inicio] == kBranco)
        ++inicio;
    if (inicio == texto.size())
        throw RangeError(QStringLiteral("Não há palavra a apagar: o texto só tem espaços."));
    Parenteses parenteses;
    for (;;) {
        const bool acabou = inicio == texto.size();
        // Leading blanks are dropped along with the word. A comma also ends the word, so "A, B"
        // gives ", B".
        if (parenteses.balanceados() && (acabou || texto[inicio] == kBranco || texto[inicio] == u','))
            return texto.mid(inicio);
        if (acabou)
            throw RangeError(
                QStringLiteral("Não foi possível apagar a primeira palavra: os parênteses dela não se fecham."));
        parenteses.conta(texto[inicio]);
        ++inicio;
    }
}

}  // namespace

int retornaPosUltimo(const QString& textoProcurado, const QString& textoAux)
{
    if (textoProcurado.isEmpty())
        return 0;
    qsizetype ultimo = -1;
    // The next search starts after the whole match, so matches never overlap.
    for (qsizetype achado = textoAux.indexOf(textoProcurado); achado >= 0;
         achado = textoAux.indexOf(textoProcurado, achado + textoProcurado.size()))
        ultimo = achado;
    // The 0-based index becomes 1-based, and "not found" (-1) comes out as 0.
    return static_cast<int>(ultimo + 1);
}

QString ApagaPalavra(const QString& iTexto, const QString& posicao)
{
    // Only exactly "u" selects the last word; any other text, including "U", removes the first
    // word.
    return posicao == u"u" ? apagaUltimaPalavra(iTexto) : apagaPrimeiraPalavra(iTexto);
}
