/*
 * Sorts a lookup's code box once, in the constructor, by trying qobject_cast to DBEdit, then Edit,
 * then QLineEdit, and keeps the kind in m_tipo. The accessors, texto and escreve all branch on
 * that kind, so a box of none of these kinds reads as empty and takes no writes.
 */
#include "CaixaDeCodigo.h"

#include "DBEdit.h"
#include "DatasetError.h"
#include "Edit.h"
#include "Eventos.h"
#include "Field.h"
#include "Query.h"

CaixaDeCodigo::CaixaDeCodigo(QObject* caixa) : m_linha(qobject_cast<QLineEdit*>(caixa))
{
    // DBEdit is tried first, so a box that casts to both counts as data-aware.
    if (qobject_cast<DBEdit*>(caixa))
        m_tipo = Tipo::Dados;
    else if (qobject_cast<Edit*>(caixa))
        m_tipo = Tipo::Simples;
    else if (m_linha)
        m_tipo = Tipo::OutraLinha;
}

Edit* CaixaDeCodigo::simples() const
{
    return m_tipo == Tipo::Simples ? static_cast<Edit*>(m_linha) : nullptr;
}

DBEdit* CaixaDeCodigo::comDados() const
{
    return m_tipo == Tipo::Dados ? static_cast<DBEdit*>(m_linha) : nullptr;
}

QString CaixaDeCodigo::texto() const
{
    return m_tipo == Tipo::Simples || m_tipo == Tipo::Dados ? m_linha->text() : QString();
}

void CaixaDeCodigo::escreve(const Value& valor) const
{
    if (DBEdit* dados = comDados()) {
        Field* campoDoCodigo = dados->field();
        if (!campoDoCodigo)
            throw DatasetError(QStringLiteral("O campo \"%1\" do código não está disponível.").arg(dados->dataField()));
        // A null or empty value clears the field instead of storing formatted text.
        if (valor.isNull() || valor.isEmpty())
            campoDoCodigo->clear();
        else
            campoDoCodigo->setAsString(FormataValorEmString(valor));
    } else if (m_linha) {
        m_linha->setText(FormataValorEmString(valor));
    }
}

bool CaixaDeCodigo::emEdicao() const
{
    const DBEdit* dados = comDados();
    return dados && dados->dataSet() && dados->dataSet()->state() == Query::State::Edit;
}
