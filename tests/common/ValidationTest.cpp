/*
 * Checks the Validar helpers and the two error types that carry a box or a dataset field: the
 * message each check shows when run through Application::guard, and where the keyboard focus ends
 * up. ValidationTest shows and activates a window with two edits and gives the focus to the other
 * one, so a failed check that pulls the focus to the box under test can be seen. shown() wraps a
 * check in a ModalWatcher and returns the texts of the boxes it opened, so an empty vector means
 * nothing was shown. DataSetErrorTest binds three DBEdits on one form to a query and checks which
 * one a dataset error focuses.
 */
#include "QStringPrinter.h"
#include "Application.h"
#include "ConversionError.h"
#include "DBEdit.h"
#include "DatabaseTest.h"
#include "Edit.h"
#include "Form.h"
#include "ModalWatcher.h"
#include "Query.h"
#include "UnExcecaoDataSet.h"
#include "UnExcecaoEdit.h"
#include "UnValidacoesEditUtil.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown window with the box under test and another box that has the focus to begin with.
class ValidationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each edit gets its own row, so both are visible and either can take the focus.
        box->setGeometry(10, 10, 100, 24);
        other->setGeometry(10, 40, 100, 24);
        form.resize(200, 100);
        form.show();
        // QApplication::focusWidget, which the error tests read, only reports a widget of the
        // active window, so the test waits for activation and stops if it never comes.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The focus starts away from box, so a check that moves it there is visible.
        other->setFocus();
    }

    // Runs a check as an event handler does: what it raises ends in the error box.
    std::vector<QString> shown(const std::function<void()>& check)
    {
        // The watcher exists before guard runs, so it sees the error box that guard opens, and its
        // texts are read only after guard returns.
        ModalWatcher watcher;
        Application::guard(check);
        return watcher.texts();
    }

    // The window's focus box, which gets the focus back as soon as the error box closes.
    bool boxHasFocus() const { return form.focusWidget() == box; }

    // form is declared before the two pointers, so it already exists when their initializers make
    // the edits its children, and it deletes them.
    Form form;
    Edit* box = new Edit(&form);
    Edit* other = new Edit(&form);
};

TEST_F(ValidationTest, TheClientCodeMustBeFilledAndAboveZero)
{
    // Empty, zero, negative, non-numeric and a comma-decimal zero all fail with the given message.
    for (const char* text : {"", "0", "-5", "abc", "0,00"}) {
        SCOPED_TRACE(text);
        // The focus goes back to other on each round, or box would keep it from the round before
        // and the focus check would prove nothing.
        other->setFocus();
        box->setText(QString::fromUtf8(text));
        EXPECT_EQ(shown([&] { Validar::notNullEMaiorQueZero(box, QStringLiteral("Informe o cliente."), true); }),
                  std::vector<QString>{QStringLiteral("Informe o cliente.")});
        EXPECT_TRUE(boxHasFocus());
    }
    // With the last argument true, the focus lands on box even when the value passes. Grouping
    // dots, a decimal comma and a leading blank are all accepted.
    for (const char* text : {"12", "1.234,50", " 3"}) {
        SCOPED_TRACE(text);
        other->setFocus();
        box->setText(QString::fromUtf8(text));
        EXPECT_TRUE(
            shown([&] { Validar::notNullEMaiorQueZero(box, QStringLiteral("Informe o cliente."), true); }).empty());
        EXPECT_TRUE(boxHasFocus());
    }
}

// Read as 0, a number too large for a double would be told it must be above zero.
TEST_F(ValidationTest, ATypedNumberTooLargeToReadIsAConversionErrorNotZero)
{
    box->setToolTip(QStringLiteral("Cliente"));
    // The box holds 400 nines, and the message quotes only the start of the text followed by its
    // length.
    box->setText(QString(400, u'9'));
    const std::vector<QString> texts = shown([&] { Validar::maiorQueZero(box, {}, true); });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QStringLiteral("O número '99999999999999999999... (400 caracteres)' está fora da faixa de "
                                       "valores que o programa aceita."));
    EXPECT_TRUE(boxHasFocus());
    // Called directly, without guard, the same ConversionError reaches the caller, from intervalo
    // as well.
    EXPECT_THROW(Validar::notNullEMaiorQueZero(box, QStringLiteral("Informe o cliente."), true), ConversionError);
    EXPECT_THROW(Validar::intervalo(box, 1, 10), ConversionError);
}

TEST_F(ValidationTest, DefaultMessagesNameTheFieldByTheBoxesHint)
{
    box->setToolTip(QStringLiteral("Cliente"));
    EXPECT_EQ(shown([&] { Validar::notNull(box); }),
              std::vector<QString>{QStringLiteral("Preencha o campo: Cliente.")});
    box->setText(QStringLiteral("0"));
    EXPECT_EQ(shown([&] { Validar::maiorQueZero(box); }),
              std::vector<QString>{QStringLiteral("O campo: Cliente deve ser maior que zero.")});

    // A message ending in a blank sorts before the full stop and is shown as it is.
    box->setToolTip(QString());
    // With no tooltip and an empty text, the default message has nothing after "campo: ".
    box->clear();
    EXPECT_EQ(shown([&] { Validar::notNull(box, {}, false); }),
              std::vector<QString>{QStringLiteral("Preencha o campo: ")});
}

TEST_F(ValidationTest, RangesAndLengthsRaiseAPlainErrorThatLeavesTheFocusAlone)
{
    box->setToolTip(QStringLiteral("Quantidade"));
    box->setText(QStringLiteral("15"));
    // Both bounds are shown with a grouping dot and two decimals: 10 becomes "10,00" and 1500
    // becomes "1.500,00".
    EXPECT_EQ(shown([&] { Validar::intervalo(box, 1, 10); }),
              std::vector<QString>{QStringLiteral("O valor de: Quantidade deve ser menor que 10,00.")});
    box->setText(QStringLiteral("0,5"));
    EXPECT_EQ(shown([&] { Validar::intervalo(box, 1500, 2000); }),
              std::vector<QString>{QStringLiteral("O valor de: Quantidade deve ser maior que 1.500,00.")});
    box->setText(QStringLiteral("123.456.789-0"));
    // The 13-character text fails a minimum of 11, yet passes the 10-to-10 check below. The length
    // measured is therefore 10, the digits without the dots and dash.
    EXPECT_EQ(shown([&] { Validar::tamanho(box, 11, 14); }),
              std::vector<QString>{QStringLiteral("O valor de: Quantidade deve ser maior que 11,00.")});
    // A given message gets a full stop appended.
    EXPECT_EQ(shown([&] { Validar::tamanho(box, 1, 5, QStringLiteral("CPF inválido")); }),
              std::vector<QString>{QStringLiteral("CPF inválido.")});
    EXPECT_TRUE(shown([&] { Validar::tamanho(box, 10, 10); }).empty());
    // None of these checks moved the focus from other, where SetUp put it.
    EXPECT_EQ(form.focusWidget(), other);
}

TEST_F(ValidationTest, AYesNoBoxTakesOnlyACapitalSOrN)
{
    for (const char* good : {"S", "N"}) {
        box->setText(QString::fromUtf8(good));
        EXPECT_TRUE(shown([&] { Validar::valorBooleano(box, QStringLiteral("Ativo")); }).empty());
    }
    // The check is case-sensitive, so lowercase letters, a whole word and an empty box all fail.
    for (const char* bad : {"s", "n", "Sim", ""}) {
        SCOPED_TRACE(bad);
        other->setFocus();
        box->setText(QString::fromUtf8(bad));
        EXPECT_EQ(
            shown([&] { Validar::valorBooleano(box, QStringLiteral("Ativo")); }),
            std::vector<QString>{QStringLiteral("Informe o valor para \"Ativo\", \"S\" para Sim ou \"N\" para Não.")});
        EXPECT_TRUE(boxHasFocus());
    }
}

TEST_F(ValidationTest, AnEditErrorKnowsItsBoxAndMovesTheFocusOnlyWhenAsked)
{
    // The focus moves when the error is constructed, with the last argument true, not when it is
    // thrown; neither object is ever thrown here.
    const TExcecaoEdit quiet(QStringLiteral("x"), box, false);
    EXPECT_EQ(quiet.Edit(), box);
    EXPECT_EQ(QApplication::focusWidget(), other);
    const TExcecaoEdit loud(QStringLiteral("x"), box, true);
    EXPECT_TRUE(boxHasFocus());
}

class DataSetErrorTest : public DatabaseTest {};

// showsB and showsBToo both show field b, and showsB comes first both in creation order and on
// screen.
TEST_F(DataSetErrorTest, FocusGoesToTheFirstControlThatShowsTheField)
{
    Query query(QStringLiteral("q"), &connection);
    query.sql().add(QStringLiteral("select 1 as a, 2 as b"));
    DataSource source;
    source.setDataSet(&query);
    Form form;
    auto* showsA = new DBEdit(&form);
    auto* showsB = new DBEdit(&form);
    auto* showsBToo = new DBEdit(&form);
    int y = 0;
    for (DBEdit* edit : {showsA, showsB, showsBToo}) {
        edit->setDataSource(&source);
        // y += 30 places the edits at 30, 60 and 90.
        edit->setGeometry(0, y += 30, 80, 24);
    }
    showsA->setDataField(QStringLiteral("a"));
    showsB->setDataField(QStringLiteral("b"));
    showsBToo->setDataField(QStringLiteral("b"));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    query.open();
    showsA->setFocus();
    // This confirms the binding filled the edits from the open query before any error is made.
    EXPECT_EQ(showsB->text(), QStringLiteral("2"));

    Field& b = query.fieldByName(QStringLiteral("b"));
    const TExcecaoDataSet quiet(QStringLiteral("Valor errado"), &b, false);
    EXPECT_EQ(quiet.Campo(), &b);
    EXPECT_EQ(QApplication::focusWidget(), showsA);
    const TExcecaoDataSet loud(QStringLiteral("Valor errado"), &b, true);
    EXPECT_EQ(QApplication::focusWidget(), showsB);
    EXPECT_EQ(loud.message(), QStringLiteral("Valor errado"));

    // A field no control shows moves nothing.
    query.close();
    // The query is reopened with a single column c, which no edit is bound to.
    query.sql().clear();
    query.sql().add(QStringLiteral("select 3 as c"));
    query.open();
    const TExcecaoDataSet nowhere(QStringLiteral("x"), &query.fieldByName(QStringLiteral("c")), true);
    EXPECT_EQ(QApplication::focusWidget(), showsB);
}

}  // namespace
