/*
 * Drives the main window's startup from its command-line arguments and checks what it leaves
 * behind. Each test calls start() with goodArguments() or a copy edited in place. It then reads
 * the connection on DM->FDConnection1, the login globals, the form's two date pickers and the
 * boxes the fixture's watcher recorded. BadStartupTest runs every entry of badStarts: each must
 * show one critical box, leave the connection closed and the pickers at designDate(), and leave a
 * window that still takes typing.
 */
#include "Conversions.h"
#include "MainWindowFixture.h"

#include <QTest>
#include <QTcpServer>

namespace {

using StartupTest = MainWindowFixture;

// The value both date pickers keep when startup fails, so a failed start is seen not to have set
// the period.
QDateTime designDate()
{
    return Conversions::naiveDateTime(QDate(2018, 1, 12));
}

// A loopback port where nothing listens (taken and given back at once).
QString closedPort()
{
    QTcpServer probe;
    // Listening with no port number makes the system pick a free one; probe closes when it goes
    // out of scope, after the number was read.
    probe.listen(QHostAddress::LocalHost);
    return QString::number(probe.serverPort());
}

TEST_F(StartupTest, EightGoodArgumentsOpenTheConnectionAndSetLoginAndPeriod)
{
    // One second of slack on each side covers the time start() takes and any rounding in the naive
    // conversion.
    const QDateTime before = Conversions::naiveDateTime(QDateTime::currentDateTime()).addSecs(-1);
    start(goodArguments());
    const QDateTime after = Conversions::naiveDateTime(QDateTime::currentDateTime()).addSecs(1);

    EXPECT_TRUE(watcher->seen().empty());
    EXPECT_TRUE(DM->FDConnection1.connected());
    EXPECT_EQ(DM->FDConnection1.driverName(), QStringLiteral("PG"));
    EXPECT_EQ(EmpresaLogada, 1);
    EXPECT_EQ(FuncionarioLogado, 10);
    EXPECT_EQ(UsuarioLogado, QStringLiteral("joana"));
    EXPECT_EQ(form->CodigoEmpresaLogada, 1);
    EXPECT_EQ(form->CodigoFuncionarioLogado, 10);
    EXPECT_EQ(Banco, db().name());

    const QDate today = QDate::currentDate();
    // The period starts on the first day of the current month: a run on the 20th expects day 1 of
    // that same month and year.
    EXPECT_EQ(form->DTPDe->value(), Conversions::naiveDateTime(QDate(today.year(), today.month(), 1)));
    EXPECT_GE(form->DTPAte->value(), before);
    EXPECT_LE(form->DTPAte->value(), after);
    EXPECT_EQ(form->DTPAte->date(), form->DTPAte->value().date());
}

TEST_F(StartupTest, WithoutTheLoginTheStartSucceedsWithAnEmptyLogin)
{
    QStringList arguments = goodArguments();
    // The login is the last argument, so dropping it leaves every other argument valid.
    arguments.removeLast();
    start(arguments);
    EXPECT_TRUE(watcher->seen().empty());
    EXPECT_TRUE(DM->FDConnection1.connected());
    EXPECT_EQ(UsuarioLogado, QString());
    EXPECT_EQ(FuncionarioLogado, 10);
}

TEST_F(StartupTest, AnEmptyPortLeavesThePortToTheClientLibrarysDefault)
{
    QStringList arguments = goodArguments();
    arguments[2].clear();
    start(arguments);
    EXPECT_FALSE(DM->FDConnection1.hasParam(QStringLiteral("port")));
    EXPECT_TRUE(DM->FDConnection1.hasParam(QStringLiteral("server")));
    // The sandbox server is elsewhere, so the attempt on the default port fails and says where it went.
    ASSERT_EQ(watcher->seen().size(), 1u);
    // 5432 is the PostgreSQL client's default port, which the error names when no port was passed.
    EXPECT_TRUE(watcher->seen()[0].text.contains(QStringLiteral("port 5432"))) << watcher->seen()[0].text.toStdString();
}

TEST_F(StartupTest, TheConnectionSettingsAreClearedWhenTheProgramEnds)
{
    start(goodArguments());
    // Checked first, so the emptiness below proves the settings were cleared rather than never
    // set.
    EXPECT_FALSE(Senha.isEmpty());
    form.reset();
    FormPrincipal = nullptr;
    for (const QString* setting : {&Servidor, &Porta, &Usuario, &Senha, &Banco})
        EXPECT_TRUE(setting->isEmpty());
}

struct BadStart {
    const char* name;
    // Edits a copy of the good arguments in place to make one of them bad.
    std::function<void(QStringList&)> spoil;
    // What the error box must say: the exact text, or a part of it when `exact` is false.
    QString message;
    bool exact;
    // Whether the failure came before the connection was configured.
    bool beforeConnection;
};

// Lets gtest name a case by its name instead of dumping the struct's bytes.
void PrintTo(const BadStart& bad, std::ostream* out)
{
    *out << bad.name;
}

class BadStartupTest : public MainWindowFixture, public ::testing::WithParamInterface<BadStart> {};

TEST_P(BadStartupTest, ShowsOneErrorBoxAndOpensTheWindowAnyway)
{
    const BadStart& bad = GetParam();
    QStringList arguments = goodArguments();
    bad.spoil(arguments);
    start(arguments);

    ASSERT_EQ(watcher->seen().size(), 1u);
    const ModalWatcher::Seen& box = watcher->seen()[0];
    EXPECT_EQ(box.caption, QStringLiteral("Quelvar"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttonCount, 1);
    if (bad.exact)
        EXPECT_EQ(box.text, bad.message);
    else
        EXPECT_TRUE(box.text.contains(bad.message)) << box.text.toStdString();
    // Neither the real password nor the wrong one may appear in the box.
    EXPECT_FALSE(box.text.contains(TestDatabase::password()));
    EXPECT_FALSE(box.text.contains(QStringLiteral("s3nh4-errada")));

    EXPECT_FALSE(DM->FDConnection1.connected());
    EXPECT_EQ(form->DTPDe->value(), designDate());
    EXPECT_EQ(form->DTPAte->value(), designDate());
    // The server parameter exists only once the connection has been configured.
    EXPECT_EQ(DM->FDConnection1.hasParam(QStringLiteral("server")), !bad.beforeConnection);
    if (bad.beforeConnection) {
        EXPECT_EQ(EmpresaLogada, -99);
        EXPECT_EQ(UsuarioLogado, QStringLiteral("antes"));
    } else {
        EXPECT_EQ(EmpresaLogada, 1);
        EXPECT_EQ(UsuarioLogado, QStringLiteral("joana"));
    }

    // Still usable: it shows and takes typing.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->EditCli->setFocus();
    // The typing must reach the edit box and raise no second box.
    QTest::keyClicks(form->EditCli, QStringLiteral("12"));
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("12"));
    EXPECT_EQ(watcher->seen().size(), 1u);
}

auto setArg(int index, const char* value)
{
    // value points at a string literal, which lives for the whole run, so the lambda may keep the
    // pointer.
    return [index, value](QStringList& args) { args[index] = QString::fromUtf8(value); };
}

// 2147483648 is one past the largest 32-bit int, 2147483647. A leading blank and hex notation are
// refused as well. mid(0, 7) keeps indexes 0 to 6, so the employee entry and all that follows are
// gone and read as ''.
const BadStart badStarts[] = {
    {"CompanyNotANumber", setArg(6, "12a"), QStringLiteral("'12a' is not a valid integer value."), true, true},
    {"CompanyEmpty", setArg(6, ""), QStringLiteral("'' is not a valid integer value."), true, true},
    {"CompanyWithBlank", setArg(6, " 1"), QStringLiteral("' 1' is not a valid integer value."), true, true},
    {"CompanyBeyond32Bits", setArg(6, "2147483648"), QStringLiteral("'2147483648' is not a valid integer value."), true,
     true},
    {"CompanyHexadecimal", setArg(6, "0x10"), QStringLiteral("'0x10' is not a valid integer value."), true, true},
    {"EmployeeMissing", [](QStringList& args) { args = args.mid(0, 7); },
     QStringLiteral("'' is not a valid integer value."), true, true},
    {"WrongPassword", setArg(4, "s3nh4-errada"), QStringLiteral("authentication failed"), false, false},
    {"UnknownDatabase", setArg(5, "quelvar_nao_existe"), QStringLiteral("\"quelvar_nao_existe\" does not exist"), false,
     false},
    {"UnreachablePort", [](QStringList& args) { args[2] = closedPort(); }, QStringLiteral("Connection refused"), false,
     false},
};

// Names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, BadStartupTest, ::testing::ValuesIn(badStarts),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
