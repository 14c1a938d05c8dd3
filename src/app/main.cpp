#include "Application.h"
#include "CommandLine.h"
#include "UnDM.h"
#include "UnPrincipal.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Every local user can read a process's command line for as long as it runs. The password lives on
// in the program's own copy of the arguments only; the rest of the command line stays as it was.
void hidePasswordFromCommandLine(int argc, char** argv)
{
    constexpr int passwordPosition = 4;
    if (argc > passwordPosition)
        std::memset(argv[passwordPosition], '*', std::strlen(argv[passwordPosition]));
}

}  // namespace

int main(int argc, char** argv)
{
    // The host system's arguments are ours alone: the toolkit gets none of them, so a password or a
    // database name that looks like a toolkit option ("-style", "-reverse") is neither taken away
    // nor obeyed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The usage and the version are answered on the terminal, without a display.
    if (const std::optional<int> status = CommandLine::answerWithoutWindow(arguments))
        return *status;
    hidePasswordFromCommandLine(argc, argv);
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelvar"));
    QApplication::setApplicationVersion(Application::version());
    // The desktop entry of the same name gives the window its program and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quelvar"));
    if (!Application::translateToolkit())
        std::fputs(
            "quelvar: as traduções do Qt não estão instaladas (qt6-translations-l10n); "
            "os textos do próprio Qt ficam em inglês\n",
            stderr);
    Application::applyLook();
    Application::showServerWaits();
    Application::setTitle(QStringLiteral("Quelvar"));
    Application::setArguments(arguments);

    TDM dataModule;
    DM = &dataModule;
    {
        TFormPrincipal mainWindow;
        FormPrincipal = &mainWindow;
        mainWindow.show();
        QApplication::exec();
        FormPrincipal = nullptr;
    }
    DM = nullptr;
    return 0;
}
