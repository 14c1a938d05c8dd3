/*
 * Defines the login and lookup globals, along with the query and value helpers that run on the
 * registered connection. EncontraValor builds a temporary query on ConexaoDoPrograma::atual(),
 * binds its parameters and opens it through sql_OpenQuery. It then reads the first row, turning
 * NULL or empty fields into ValorPadraoDoNulo's value for the type. FormataValorEmString and
 * ValorNull share the full date-time format, so a placeholder date counts as null and is written
 * out in full. The label, width and grid helpers read field metadata through a DataSource's query
 * and through the shared ColAntDBGridBL.
 */
#include "Eventos.h"

#include "ConexaoDoPrograma.h"
#include "ConnectionLostError.h"
#include "Conversions.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "Exception.h"
#include "Query.h"
#include "RangeError.h"

#include <QApplication>
#include <QLocale>

#include <cmath>

std::int32_t EmpresaLogada = 0;
std::int32_t FuncionarioLogado = 0;
QString UsuarioLogado;
int ColAntDBGridBL = 0;
bool NaoPassouOnEnter = false;
bool BotaoAtivo = false;
QString ConteudoDBEditAntLook;

namespace {

// The wait cursor for a scope; whatever was showing before comes back however the scope is left.
class CursorDeEspera {
public:
    CursorDeEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorDeEspera() { QApplication::restoreOverrideCursor(); }
    CursorDeEspera(const CursorDeEspera&) = delete;
    CursorDeEspera& operator=(const CursorDeEspera&) = delete;
};

QString formataDataHoraCompleta(const QDateTime& value)
{
    return value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QDateTime dataAusente()
{
    // The date that stands for none: ValorNull counts a date-time that formats as "01/01/1500
    // 00:00:00" as null.
    return Conversions::naiveDateTime(QDate(1500, 1, 1));
}

void ligaParametros(Query& query, const Value& parametro)
{
    // An array binds element i to parameter i, so a two-element array fills parameters 0 and 1. A
    // single value binds only to the first parameter, and it is dropped when the statement has no
    // parameters.
    if (parametro.isArray()) {
        const std::vector<Value>& elements = parametro.elements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            query.param(static_cast<int>(i)).setValue(elements[i]);
    } else if (query.params().count() > 0) {
        query.param(0).setValue(parametro);
    }
}

Value valorOuPadrao(const Field& field)
{
    const Value value = field.value();
    // A NULL or an empty field reads as its type's default, so a text NULL gives an empty string
    // and a numeric NULL gives 0.
    return value.isNull() || value.isEmpty() ? ValorPadraoDoNulo(field.dataType()) : value;
}

}  // namespace

bool sql_OpenQuery(Query& Query)
{
    // An open query is left as it is and not run again, so its rows are not refreshed.
    if (Query.active())
        return true;
    // Declared before the try, so the wait cursor is restored even when open throws, whether the
    // error is rethrown as is or wrapped.
    CursorDeEspera waiting;
    try {
        Query.open();
    } catch (const ConnectionLostError&) {
        throw;  // a broken link reads the same wherever it is met
    } catch (const std::exception& error) {
        // Any other failure becomes an Exception carrying the reason and the SQL text, separated
        // by blank lines made with \r.
        throw Exception(QStringLiteral("Erro na abertura da tabela\r\r") + Exception::messageOf(error) + QStringLiteral("\r\r") +
                        Query.sql().text());
    }
    return true;
}

Value ValorPadraoDoNulo(FieldType type)
{
    switch (fieldCategory(type)) {
        case FieldCategory::Text:
            return Value(QString());
        case FieldCategory::Number:
            return Value(0);
        case FieldCategory::Boolean:
            return Value(false);
        case FieldCategory::Date:
        case FieldCategory::DateTime:
            return Value(dataAusente());
        case FieldCategory::Time:
            return Value(Conversions::zeroDateTime());
        case FieldCategory::Other:
            break;
    }
    return Value();
}

Value EncontraValor(const QString& TextoSql, const Value& Parametro)
{
    // Runs on whatever connection is registered at call time; the query lives only for this call.
    Query QueryValor(QStringLiteral("QueryValor"), ConexaoDoPrograma::atual());
    QueryValor.sql().setText(TextoSql);
    ligaParametros(QueryValor, Parametro);
    sql_OpenQuery(QueryValor);
    QueryValor.first();

    // QtdeCampos is the last column index. With -1 (no columns) the result is Empty, with 0 it is
    // the single value, and above 0 it is an array; a three-column SELECT gives QtdeCampos 2 and
    // an array of three values.
    const int QtdeCampos = QueryValor.fieldCount() - 1;
    if (QtdeCampos < 1)
        return QtdeCampos < 0 ? Value() : valorOuPadrao(QueryValor.field(0));
    std::vector<Value> values;
    values.reserve(static_cast<std::size_t>(QtdeCampos) + 1);
    for (int i = 0; i <= QtdeCampos; ++i)
        values.push_back(valorOuPadrao(QueryValor.field(i)));
    return Value(std::move(values));
}

Value ConverterValoresString(const Value& Dados)
{
    // A scalar gives one string; an array gives an array of strings in the same order.
    if (!Dados.isArray())
        return Value(FormataValorEmString(Dados));
    std::vector<Value> texts;
    for (const Value& element : Dados.elements())
        texts.emplace_back(FormataValorEmString(element));
    return Value(std::move(texts));
}

QString FormataValorEmString(const Value& valor)
{
    switch (valor.kind()) {
        case ValueKind::Empty:
        case ValueKind::String:
        case ValueKind::Unrepresentable:
            // Empty values, strings and unrepresentable values use the value's own text
            // conversion.
            return valor.toString();
        case ValueKind::SmallInt:
        case ValueKind::Integer:
        case ValueKind::LargeInt:
            return QString::number(valor.toInt64());
        case ValueKind::Double:
        case ValueKind::Currency:
            // Doubles and currency always get thousands grouping and exactly two decimals, so
            // 1234.5 is shown with two decimal places.
            return FormataDuasCasas(valor.toDouble());
        case ValueKind::DateTime:
            // A date that ValorNull treats as absent is written in the full dd/MM/yyyy hh:mm:ss
            // form; every other date goes through dateTimeToStr.
            return ValorNull(valor) ? formataDataHoraCompleta(valor.toDateTime())
                                    : Conversions::dateTimeToStr(valor.toDateTime());
        case ValueKind::Boolean:
            return valor.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
        default:
            // Null and any kind not listed give an empty string.
            return QString();
    }
}

QString FormataDuasCasas(double valor)
{
    return Conversions::formatNumber(valor, QStringLiteral("#,##0.00"));
}

bool ValorNull(const Value& valor)
{
    // Besides Empty and Null, zero numbers, empty strings and the two placeholder dates count as
    // null; booleans and any other kind never do.
    switch (valor.kind()) {
        case ValueKind::Empty:
        case ValueKind::Null:
            return true;
        case ValueKind::SmallInt:
        case ValueKind::Integer:
        case ValueKind::LargeInt:
            return valor.toInt64() == 0;
        case ValueKind::Double:
        case ValueKind::Currency:
            return valor.toDouble() == 0.0;
        case ValueKind::DateTime: {
            const QString text = formataDataHoraCompleta(valor.toDateTime());
            // The comparison is on the formatted text, so those days count as null only at exactly
            // midnight.
            return text == QStringLiteral("01/01/1500 00:00:00") || text == QStringLiteral("30/12/1899 00:00:00");
        }
        case ValueKind::String:
            return valor.toString().isEmpty();
        default:
            return false;
    }
}

double NumeroSemMascara(const QString& Valor)
{
    QString kept;
    // Dots and every other character are dropped before reading, so "R$ 1.234,56" keeps "1234,56".
    // A "-" is kept wherever it appears.
    for (const QChar c : Valor)
        if (c == u',' || c == u'-' || (c >= u'0' && c <= u'9'))
            kept += c;
    if (kept.isEmpty())
        return 0;
    return Conversions::readFloat(kept).value_or(0);
}

QString SomenteNumeros(const QString& Documento)
{
    QString digits;
    for (const QChar c : Documento)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

namespace {

const Field* campoDe(const DataSource* Ds, const QString& campo)
{
    // A null DataSource, one without a data set, or a field it does not have all give nullptr.
    const Query* dataSet = Ds ? Ds->dataSet() : nullptr;
    return dataSet ? dataSet->findField(campo) : nullptr;
}

}  // namespace

QString BuscaDisplayLabel(const DataSource* Ds, const QString& campo)
{
    if (const Field* field = campoDe(Ds, campo))
        return field->displayLabel();
    // An empty name is refused here, before label[0] is read.
    if (campo.isEmpty())
        throw RangeError(QStringLiteral("Nome de campo vazio: não há rótulo a mostrar"));
    QString label = campo;
    label.replace(u'_', u' ');
    // With no field, the label is built from the name: "valor_total" gives "Valor total". Only a
    // leading a–z letter is capitalised.
    if (label[0] >= u'a' && label[0] <= u'z')
        label[0] = label[0].toUpper();
    return label;
}

int BuscaDisplayWidth(const DataSource* Ds, const QString& campo)
{
    const Field* field = campoDe(Ds, campo);
    // Gives 0 when the field cannot be found.
    return field ? field->displayWidth() : 0;
}

int RetornaWidthDefault(FieldType TipoDoCampo)
{
    // Other, and any category the switch does not return for, falls back to 10.
    switch (fieldCategory(TipoDoCampo)) {
        case FieldCategory::Text:
            return 35;
        case FieldCategory::Number:
        case FieldCategory::Date:
            return 15;
        case FieldCategory::Boolean:
            return 5;
        case FieldCategory::Time:
            return 8;
        case FieldCategory::DateTime:
            return 22;
        case FieldCategory::Other:
            break;
    }
    return 10;
}

void OnShowDoFormL(DBGrid* DBGridB)
{
    // A remembered column beyond this grid's column count resets to the first column.
    if (ColAntDBGridBL >= DBGridB->columnCount())
        ColAntDBGridBL = 0;
    // Without a title-click handler the grid has no way to sort, so the call is refused with an
    // exception.
    if (!DBGridB->OnTitleClick)
        throw Exception(QStringLiteral("A grade de busca não tem ordenação pelo título"));
    DBGridB->OnTitleClick(DBGridB->column(ColAntDBGridBL));
}
