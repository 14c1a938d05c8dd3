#pragma once

#include <QString>

#include <vector>

// Host data for clerks: company 1 and clients firstClient onwards, each with a charging
// configuration and `invoices` groupable invoices of `items` items over products 501 onwards.
QString clerksData(int firstClient, int clients, int invoices, int items);

// What one clerk's program did with one press of "Gerar" (see tests/support/clerk_main.cpp).
struct ClerkRun {
    double ms = 0;
    int questions = 0;
    bool written = false;
    int order = 0;
};

// What a clerk program reported, and whether it ended by itself within the bound.
struct Clerk {
    std::vector<ClerkRun> runs;
    bool finished = false;
    QString errors;  // what the program showed besides its success message and its question
};

// Starts one clerk program per client against `database` through `port` (the server and the login
// of the sandbox that scripts/test or scripts/bench started), each listing and ticking its client's
// invoices; once all are ready they press "Gerar" together, `runs` times each, and answer a question
// with Sim or Não. `wallMs`, when given, gets the time from the start to the last clerk's end.
std::vector<Clerk> runClerks(const QString& database, const QString& port, const std::vector<int>& clients, int runs,
                             bool sim, double* wallMs = nullptr);
