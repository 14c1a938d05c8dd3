/*
 * Checks the per-login window preferences: the date type, the "any date" box and the window size
 * are written when the form closes and read back when a new one is built. The fixture deletes the
 * preferences file, and any folder standing in its place, before and after each test so no run
 * sees another's state. abre rebuilds the form with a chosen login. One test shows the values
 * return only for the same login; a parameterised test shows that an unreadable file, or a folder,
 * silently yields the defaults.
 */
#include "MainWindowFixture.h"

#include "PreferenciasDaJanela.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// What the main window remembers per login: written when it is closed, read when it is built.
class PreferencesTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QFile::remove(PreferenciasDaJanela::arquivo());
        // rmdir only removes an empty folder, which is what the folder case creates.
        QDir().rmdir(PreferenciasDaJanela::arquivo());
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // Runs after the base TearDown, so a file written while it runs is removed as well.
        QFile::remove(PreferenciasDaJanela::arquivo());
        QDir().rmdir(PreferenciasDaJanela::arquivo());
    }

    void abre(const QString& login)
    {
        if (form) {
            // The global pointer is cleared before the form is destroyed, so it never refers to a
            // deleted window.
            FormPrincipal = nullptr;
            form.reset();
        }
        QStringList argumentos = goodArguments();
        // Index 8 of the argument list carries the login.
        argumentos[8] = login;
        start(argumentos);
        form->show();
    }

    void expectDefaults()
    {
        EXPECT_EQ(form->cbData->itemIndex(), 0);
        EXPECT_FALSE(form->CBQQData->isChecked());
        EXPECT_EQ(form->size(), QSize(754, 533));
        // No modal window appeared, so the defaults came without any message.
        EXPECT_TRUE(watcher->seen().empty());
    }
};

TEST_F(PreferencesTest, ThePeriodTypeAnyDateAndTheWindowComeBackForTheSameLoginOnly)
{
    abre(QStringLiteral("joana"));
    expectDefaults();
    form->cbData->setItemIndex(1);
    form->CBQQData->setChecked(true);
    form->EditCli->setText(QStringLiteral("7"));
    form->setGeometry(40, 50, 900, 600);
    // Closing is what writes the file, as the next assertion requires.
    form->close();
    ASSERT_TRUE(QFileInfo::exists(PreferenciasDaJanela::arquivo()));

    abre(QStringLiteral("joana"));
    EXPECT_EQ(form->cbData->itemIndex(), 1);
    EXPECT_TRUE(form->CBQQData->isChecked());
    EXPECT_EQ(form->size(), QSize(900, 600));
    // The client code is not among the saved values.
    EXPECT_EQ(form->EditCli->text(), QString());  // the client is never remembered

    // A different login, one with a slash in it, gets the defaults, not the first login's values.
    abre(QStringLiteral("maria/filial"));
    expectDefaults();
}

struct Arquivo {
    const char* name;
    QByteArray content;  // null: a folder where the file should be
};

class UnreadablePreferencesTest : public PreferencesTest, public ::testing::WithParamInterface<Arquivo> {};

// A settings file that cannot be read, or reads as nonsense, means the defaults, without a message.
TEST_P(UnreadablePreferencesTest, MeansTheDefaults)
{
    // The parent folder must exist before either the file or the folder can be created.
    QDir().mkpath(QFileInfo(PreferenciasDaJanela::arquivo()).path());
    if (GetParam().content.isNull()) {
        QDir().mkpath(PreferenciasDaJanela::arquivo());
    } else {
        QFile arquivo(PreferenciasDaJanela::arquivo());
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(GetParam().content);
    }
    abre(QStringLiteral("joana"));
    expectDefaults();
    form->close();  // and closing writes nothing over a folder, nor fails
    EXPECT_TRUE(watcher->seen().empty());
}

// Three cases: raw bytes, well-formed keys with values that cannot be used, and a folder where the
// file belongs.
INSTANTIATE_TEST_SUITE_P(Files, UnreadablePreferencesTest,
                         ::testing::Values(Arquivo{"Binary", QByteArray("\x00\xff\xfe[[[\x01===\n\x7f", 14)},
                                           Arquivo{"WrongValues",
                                                   QByteArray("[usuario_joana]\ntipoDeData=7\nqualquerData=talvez\n"
                                                              "geometria=@ByteArray(lixo)\n")},
                                           Arquivo{"AFolderInItsPlace", QByteArray()}),
                         [](const auto& caso) { return std::string(caso.param.name); });

}  // namespace
