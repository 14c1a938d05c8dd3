#include "UnValidacoesEditUtil.h"

#include "ConversionError.h"
#include "Eventos.h"
#include "Exception.h"
#include "UnExcecaoEdit.h"

#include <QLineEdit>

namespace {

QString dicaDe(const QLineEdit* edit)
{
    return edit->toolTip();
}

// Bounds read "#,##0.00" under the locale's separators, also when they count characters.
QString limite(double value)
{
    return FormataDuasCasas(value);
}

// A typed number too large to read is refused as a conversion error; the focus goes to the box as it
// does for a failed check, so the number can be put right at once.
double numeroDigitado(QLineEdit* edit, bool setarFoco)
{
    try {
        return NumeroSemMascara(edit->text());
    } catch (const ConversionError&) {
        if (setarFoco)
            edit->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

QString escolhida(const QString& mens, const QString& standard)
{
    return mens.isEmpty() ? standard : mens;
}

// Below `min` or above `max`: a plain error, which moves no focus.
void confereIntervalo(const QLineEdit* edit, double value, double min, double max, QString& mens)
{
    if (value < min) {
        if (mens.isEmpty())
            mens = QStringLiteral("O valor de: ") + dicaDe(edit) + QStringLiteral(" deve ser maior que ") + limite(min);
        throw Exception(mens);
    }
    if (value > max) {
        if (mens.isEmpty())
            mens = QStringLiteral("O valor de: ") + dicaDe(edit) + QStringLiteral(" deve ser menor que ") + limite(max);
        throw Exception(mens);
    }
}

}  // namespace

void Validar::notNull(QLineEdit* edit, const QString& mens, bool setarFoco)
{
    if (edit->text().isEmpty())
        throw TExcecaoEdit(escolhida(mens, QStringLiteral("Preencha o campo: ") + dicaDe(edit)), edit, setarFoco);
    edit->setFocus(Qt::OtherFocusReason);
}

void Validar::maiorQueZero(QLineEdit* edit, const QString& mens, bool setarFoco)
{
    if (!(numeroDigitado(edit, setarFoco) > 0))
        throw TExcecaoEdit(
            escolhida(mens, QStringLiteral("O campo: ") + dicaDe(edit) + QStringLiteral(" deve ser maior que zero")), edit,
            setarFoco);
    edit->setFocus(Qt::OtherFocusReason);
}

void Validar::notNullEMaiorQueZero(QLineEdit* edit, const QString& mens, bool setarFoco)
{
    notNull(edit, mens, setarFoco);
    maiorQueZero(edit, mens, setarFoco);
}

void Validar::intervalo(QLineEdit* edit, double min, double max, QString mens)
{
    confereIntervalo(edit, NumeroSemMascara(edit->text()), min, max, mens);
}

void Validar::tamanho(QLineEdit* edit, double min, double max, QString mens)
{
    confereIntervalo(edit, static_cast<double>(SomenteNumeros(edit->text()).size()), min, max, mens);
}

void Validar::valorBooleano(QLineEdit* edit, const QString& p_nomeCampo)
{
    const QString text = edit->text();
    if (text != QStringLiteral("S") && text != QStringLiteral("N"))
        throw TExcecaoEdit(QStringLiteral("Informe o valor para \"") + p_nomeCampo +
                               QStringLiteral("\", \"S\" para Sim ou \"N\" para Não"),
                           edit, true);
}
