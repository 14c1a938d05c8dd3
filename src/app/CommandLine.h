#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a command line asks of the program before any window or connection. A lone "--help" or
// "--version", or no argument at all, is answered on the terminal; every other command line is the
// host system's, and the window takes it as it stands (a bad code is its error box, as ever).
class CommandLine {
public:
    // Prints the answer to a command line that wants no window and gives the exit status; nothing
    // when the program is to start. `arguments` begins with the program itself.
    static std::optional<int> answerWithoutWindow(const QStringList& arguments);

    // The usage, in the program's Portuguese: the eight arguments and the two options.
    static QString usage();
    static QString version();
};
