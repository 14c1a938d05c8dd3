/*
 * Keeps one connection pointer: registra replaces it, retira clears it only when it matches, and
 * atual returns it.
 */
#include "ConexaoDoPrograma.h"

namespace ConexaoDoPrograma {

namespace {
Connection* registrada = nullptr;
}  // namespace

void registra(Connection* conexao)
{
    registrada = conexao;
}

void retira(const Connection* conexao)
{
    if (registrada == conexao)
        registrada = nullptr;
}

Connection* atual()
{
    return registrada;
}

}  // namespace ConexaoDoPrograma
