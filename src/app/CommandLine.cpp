/*
 * Decides, from the raw argument list, whether the program can answer and exit without opening a
 * window, and prints that answer itself. It writes the usage text to standard error with status 2
 * when no arguments are given, or the usage or version to standard output with status 0 when the
 * matching option stands alone.
 */
#include "CommandLine.h"

#include "Application.h"

#include <cstdio>

namespace {

// The exit status of a command line that cannot be what the host system meant: the usage is all
// the program has to say then.
constexpr int kUsageError = 2;

// Writes the raw bytes in the local 8-bit encoding, then flushes so the text is out before the
// caller returns the exit status.
void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

// An empty optional means the arguments need the full program, not an early exit.
std::optional<int> CommandLine::answerWithoutWindow(const QStringList& arguments)
{
    // The first entry is the program itself, so a size of one means no arguments at all.
    if (arguments.size() <= 1) {
        print(stderr, usage());
        return kUsageError;
    }
    // An option counts only as the single argument; "--help" followed by anything else returns no
    // status here.
    if (arguments.size() == 2 && arguments[1] == QStringLiteral("--help")) {
        print(stdout, usage());
        return 0;
    }
    if (arguments.size() == 2 && arguments[1] == QStringLiteral("--version")) {
        print(stdout, version());
        return 0;
    }
    return std::nullopt;
}

QString CommandLine::version()
{
    // The trailing newline is part of the text because print adds none.
    return QStringLiteral("quelvar %1\n").arg(Application::version());
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Uso: quelvar SERVIDOR PORTA USUÁRIO SENHA BANCO EMPRESA FUNCIONÁRIO [LOGIN]\n"
        "  ou: quelvar --help | --version\n"
        "\n"
        "Agrupa as notas fiscais de um cliente em um pedido de venda. O sistema de\n"
        "gestão inicia o programa com a conexão ao seu banco de dados PostgreSQL e com\n"
        "a empresa, o funcionário e o login de quem entrou nele.\n"
        "\n"
        "Argumentos, nesta ordem:\n"
        "  SERVIDOR     nome ou endereço do servidor PostgreSQL\n"
        "  PORTA        porta do servidor\n"
        "  USUÁRIO      usuário do banco de dados\n"
        "  SENHA        senha desse usuário\n"
        "  BANCO        nome do banco de dados\n"
        "  EMPRESA      código da empresa logada (número inteiro)\n"
        "  FUNCIONÁRIO  código do funcionário logado (número inteiro)\n"
        "  LOGIN        login do usuário (pode faltar)\n"
        "\n"
        "Um argumento vazio (\"\") de SERVIDOR a BANCO fica de fora da conexão, e vale o\n"
        "padrão da biblioteca do PostgreSQL (a porta 5432, por exemplo). Nada mais\n"
        "configura o programa: as variáveis PG*, o arquivo de senhas e o de serviços não\n"
        "são lidos.\n"
        "\n"
        "Opções, cada uma sozinha:\n"
        "  --help       mostra este uso e sai\n"
        "  --version    mostra a versão e sai\n"
        "\n"
        "O manual: man quelvar.\n");
}
