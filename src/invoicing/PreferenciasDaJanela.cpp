/*
 * Keeps each login's window preferences in an INI file under the user's generic configuration
 * folder, one group per login. ler starts from the struct's defaults and replaces each one only
 * with a value that reads back valid; gravar writes all three and flushes them.
 */
#include "PreferenciasDaJanela.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A login may hold any character, "/" included, which would make a group of its own: it is written
// percent-encoded.
QString grupoDoLogin(const QString& login)
{
    const QString codificado = QString::fromLatin1(QUrl::toPercentEncoding(login));
    // An empty login still gets a group of its own, "usuario_-".
    return QStringLiteral("usuario_") + (codificado.isEmpty() ? QStringLiteral("-") : codificado);
}

}  // namespace

QString PreferenciasDaJanela::arquivo()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("quelvar/preferencias.ini"));
}

PreferenciasDaJanela PreferenciasDaJanela::ler(const QString& login)
{
    PreferenciasDaJanela preferencias;
    QSettings arquivoLido(arquivo(), QSettings::IniFormat);
    if (arquivoLido.status() != QSettings::NoError)
        return preferencias;
    arquivoLido.beginGroup(grupoDoLogin(login));
    bool lido = false;
    const int tipo = arquivoLido.value(QStringLiteral("tipoDeData")).toInt(&lido);
    // Anything other than 0 or 1, or text that is no number, leaves the default 0.
    if (lido && (tipo == 0 || tipo == 1))
        preferencias.tipoDeData = tipo;
    const QVariant qualquer = arquivoLido.value(QStringLiteral("qualquerData"));
    // Only the texts "true" and "false" are taken, so a stray "1" keeps the default.
    if (qualquer.toString() == QLatin1String("true") || qualquer.toString() == QLatin1String("false"))
        preferencias.qualquerData = qualquer.toBool();
    preferencias.geometria = arquivoLido.value(QStringLiteral("geometria")).toByteArray();
    return preferencias;
}

void PreferenciasDaJanela::gravar(const QString& login) const
{
    QSettings arquivoGravado(arquivo(), QSettings::IniFormat);
    arquivoGravado.beginGroup(grupoDoLogin(login));
    arquivoGravado.setValue(QStringLiteral("tipoDeData"), tipoDeData);
    arquivoGravado.setValue(QStringLiteral("qualquerData"), qualquerData);
    arquivoGravado.setValue(QStringLiteral("geometria"), geometria);
    arquivoGravado.endGroup();
    // sync writes the file now rather than when the QSettings is destroyed.
    arquivoGravado.sync();
}
