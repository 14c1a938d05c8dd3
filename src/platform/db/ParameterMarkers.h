#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class SqlLines;

// Positional markers written :0, :1 ... (any name of letters, digits and "_") become the server's $1,
// $2 ... Markers are found outside string literals, quoted names, comments and "::" casts. Names are
// numbered in the order they first appear and compared without case; a name used twice is one
// parameter.
struct ParameterMarkers {
    QString serverSql;
    QStringList names;
    QByteArray serverSqlUtf8;  // what goes over the wire

    static ParameterMarkers parse(const QString& sql);
    // The same for a statement's lines, scanned once per distinct statement: the program sends a few
    // dozen statements over and over, their lines set anew every time.
    static std::shared_ptr<const ParameterMarkers> translated(const SqlLines& sql);
};
