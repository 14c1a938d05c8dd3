#include "Exception.h"
#include "ParametrosDoComando.h"
#include "QStringPrinter.h"
#include "Query.h"

#include <gtest/gtest.h>

namespace {

struct Chain {
    const char* name;
    int values;
    const char* message;
};

class ParametrosDoComandoTest : public ::testing::TestWithParam<Chain> {};

// A chain that does not match its statement's markers is refused before anything is sent (the
// dataset has no connection, so reaching the server would fail otherwise), and the message names the
// statement.
TEST_P(ParametrosDoComandoTest, AChainOfTheWrongLengthIsRefusedNamingTheStatement)
{
    Query query;
    query.sql().add(QStringLiteral("update pvi set pviqtde = :0 where pviprocod = :1 and pvipvcod = :2"));
    QString message;
    try {
        ParametrosDoComando parametros(query, QStringLiteral("somar o item à linha do pedido"));
        for (int i = 0; i < GetParam().values; ++i)
            parametros.inteiro(i);
        parametros.executar();
    } catch (const Exception& e) {
        message = e.message();
    }
    EXPECT_EQ(message, QString::fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ParametrosDoComandoTest,
    ::testing::Values(
        Chain{"OneShort", 2, "O comando \"somar o item à linha do pedido\" tem 3 parâmetros e recebeu 2 valores."},
        Chain{"OneTooMany", 4,
              "O comando \"somar o item à linha do pedido\" tem 3 parâmetros e recebeu mais valores que isso."},
        Chain{"Matching", 3, "No connection assigned"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
