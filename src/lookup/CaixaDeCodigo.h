#pragma once

#include <QString>

class DBEdit;
class Edit;
class QLineEdit;
class QObject;
class Value;

// A code box of a lookup, told apart once: a plain edit box (Edit), a data-aware one (DBEdit),
// another one-line box, or none of these. Only plain and data-aware boxes give their text as a code;
// a value written goes into a data-aware box's field and into any other one-line box's text.
class CaixaDeCodigo {
public:
    enum class Tipo { Simples, Dados, OutraLinha, Nenhuma };

    explicit CaixaDeCodigo(QObject* caixa);

    Tipo tipo() const { return m_tipo; }
    bool dados() const { return m_tipo == Tipo::Dados; }
    // The box as a one-line box; null when it is none.
    QLineEdit* linha() const { return m_linha; }
    Edit* simples() const;
    DBEdit* comDados() const;

    // Empty for anything but a plain or data-aware box.
    QString texto() const;
    void escreve(const Value& valor) const;
    // A data-aware box whose dataset is editing its row.
    bool emEdicao() const;

private:
    Tipo m_tipo = Tipo::Nenhuma;
    QLineEdit* m_linha = nullptr;
};
