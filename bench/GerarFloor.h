#pragma once

#include "BenchDatabase.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The least a grouped order can cost with libpq alone: the statements the program sends, with the
// same texts, in the same order, prepared once and run in one transaction, nothing else around them.
//
// Sent one at a time, each line is read back before an item is added to it. Pipelined, as the program
// sends them, an invoice's item list is the one answer waited for: its lines' reads and writes follow
// unanswered, the writes' values taken from the lines as kept in memory, and the answers are read
// with the next invoice's item list.
class GerarFloor {
public:
    enum class Way { OneAtATime, Pipelined };

    // The statement texts as the server receives them from the program.
    static const std::string kSelecao;      // the invoice list of one client
    static const std::string kJaAgrupadas;  // the earlier orders that name a ticked invoice
    static const std::string kReserva;      // the client's lock, for the length of the transaction
    static const std::string kNumero;
    static const std::string kItens;
    static const std::string kLinha;
    static const std::string kAtualiza;
    static const std::string kInsere;
    static const std::string kNomeCliente;
    static const std::string kCabecalho;

    GerarFloor(PGconn* conn, int funcionario);

    // Reads the client's list and charging configuration; not part of a run.
    void listar(int cliente);
    // One order of every listed invoice, after looking for earlier orders that name them (there are
    // none); returns its number.
    int gerar(Way way = Way::OneAtATime);

    // How often each statement was sent since the floor was made.
    const std::map<std::string, int>& sent() const { return m_sent; }

private:
    struct Nota {
        std::string nfcod, nfempparcod, nfnum, nfpvcod, nfparcod, nfopnfcod, nfrcaparcod, nfrefpvcod, nftranspcod,
            nfrefnfcod, nfvol;
        double nfvl, nfvlfrete, nfvldesc, nfvlseguro, nfpesoliq, nfpesobruto;
    };

    // A line's quantity and amounts as its columns keep them.
    struct Linha {
        long long qtde = 0;
        std::array<double, 7> valores{};
    };

    Bench::Result run(const std::string& text, const std::vector<const char*>& values);
    // Runs the statement, or sends it without waiting when pipelined.
    void send(const std::string& text, const std::vector<const char*>& values);
    // The answers of every statement sent without waiting; the last one is returned.
    Bench::Result awaitSent();
    std::optional<Linha> linhaAtual(const char* produto, const char* empresa, const std::string& seqpv);
    void mesclar(const PGresult* itens, int row, const std::string& seqpv);

    PGconn* m_conn;
    std::string m_funcionario;
    std::vector<Nota> m_notas;
    std::string m_cliente;
    std::string m_codPlpg;
    std::string m_codTc;
    std::map<std::string, std::string> m_names;  // text -> prepared statement name
    std::map<std::string, int> m_sent;
    std::vector<int> m_itemColumns;
    Way m_way = Way::OneAtATime;
    int m_unanswered = 0;
    std::map<std::pair<std::string, std::string>, Linha> m_linhas;  // (product, company) -> line
};
