#pragma once

#include <QByteArray>
#include <QString>

// What the main window remembers of each login from one run to the next: the period type, "Qualquer
// data", and the window's size and place. Never the client or the ticks: every run starts from a list
// of its own.
struct PreferenciasDaJanela {
    int tipoDeData = 0;  // the item of the period type: 0 emission, 1 exit
    bool qualquerData = false;
    QByteArray geometria;  // as QWidget::saveGeometry gives it; empty: centred at the design size

    // The login's preferences; the defaults where the file has none, or none that can be read.
    static PreferenciasDaJanela ler(const QString& login);
    // A file that cannot be written is left as it is: the preferences are lost, nothing else.
    void gravar(const QString& login) const;
    // The file, in the user's configuration folder.
    static QString arquivo();
};
