#pragma once

class Connection;

// The program's one connection, for the routines below the data module that run queries of their
// own: the search windows and EncontraValor. The data module registers its connection when it is
// created and withdraws it when it is destroyed; before and after, they get none, and their queries
// fail when opened.
namespace ConexaoDoPrograma {

void registra(Connection* conexao);
// Withdraws `conexao` if it is the one registered.
void retira(const Connection* conexao);
Connection* atual();

}  // namespace ConexaoDoPrograma
