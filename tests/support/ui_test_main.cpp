#include "Application.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Widget tests run on the offscreen platform under the users' locale, whatever the machine has, with
// the toolkit's own texts in Portuguese as the program shows them.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the windows remember from one run to the next stays in a folder of this run's own.
    const QTemporaryDir configuracao;
    qputenv("XDG_CONFIG_HOME", configuracao.path().toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    Application::setTitle(QStringLiteral("Quelvar"));
    Application::translateToolkit();
    Application::applyLook();
    Application::showServerWaits();
    return RUN_ALL_TESTS();
}
