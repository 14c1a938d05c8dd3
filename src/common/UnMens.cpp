#include "UnMens.h"

#include "AccessibleText.h"
#include "Application.h"
#include "Colors.h"
#include "Fonts.h"
#include "JanelaNoGlobal.h"
#include "Pictures.h"
#include "WindowAttention.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>

TFormMens* FormMens = nullptr;

namespace {

const QString kDesignCaption = QStringLiteral("Confirmar Exclusão de Arquivos");
constexpr int kButtonTop = 130;
// Lines the text box shows without a scroll bar.
constexpr int kLinesWithoutScrollBar = 7;

// A hidden picture of 33 x 33 at (left, top): the icon at 32 x 32 in its top left corner, on the
// window's own background.
QLabel* figura(QWidget* owner, int left, int top, Picture shown)
{
    const QIcon icon = Pictures::icon(shown);
    auto* label = new QLabel(owner);
    label->setGeometry(left, top, 33, 33);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(icon.pixmap(QSize(32, 32), owner->devicePixelRatioF()));
    label->hide();
    return label;
}

BitBtn* botao(QWidget* owner, int left, const QString& caption)
{
    auto* result = new BitBtn(owner);
    result->setGeometry(left, kButtonTop, 75, 25);
    result->setCaption(caption);
    result->hide();
    return result;
}

void poeAEsquerda(QWidget* widget, int left)
{
    widget->move(left, widget->y());
}

void mostraBotao(BitBtn* button, const QString& caption)
{
    button->setCaption(caption);
    button->show();
}

// One kind's layout. Buttons move by taking over the current left of another button, so a kind
// applied later works on the positions an earlier one left; nothing is ever hidden again.
void aplicaLeiaute(TFormMens& form, TTipoMensagem kind)
{
    switch (kind) {
        case tmExclusao:
        case tmConfirmacao:
            poeAEsquerda(form.bbSim, form.bbCancel->x());
            mostraBotao(form.bbSim, QStringLiteral("&Sim"));
            poeAEsquerda(form.bbNao, form.bbOk->x());
            mostraBotao(form.bbNao, QStringLiteral("&Não"));
            if (kind == tmExclusao) {
                form.ImgExc->show();
                form.setCaption(QStringLiteral("Mensagem Confirma Exclusão"));
            } else {
                form.ImgConf->show();
                form.setCaption(QStringLiteral("Mensagem de Confirmação"));
            }
            form.botaoFoco = form.bbNao;
            break;
        case tmGravacao:
            poeAEsquerda(form.bbSim, form.bbNao->x());
            mostraBotao(form.bbSim, QStringLiteral("&Sim"));
            poeAEsquerda(form.bbNao, form.bbCancel->x());
            mostraBotao(form.bbNao, QStringLiteral("&Não"));
            poeAEsquerda(form.bbCancel, form.bbOk->x());
            mostraBotao(form.bbCancel, QStringLiteral("&Cancelar"));
            form.ImgGrav->show();
            form.setCaption(QStringLiteral("Mensagem Confirma Gravação"));
            form.botaoFoco = form.bbCancel;
            break;
        case tmAdvertencia:
        case tmInformacao:
            mostraBotao(form.bbOk, QStringLiteral("&OK"));
            if (kind == tmAdvertencia) {
                form.ImgAdv->show();
                form.setCaption(QStringLiteral("Mensagem de Advertência"));
            } else {
                form.ImgInfo->show();
                form.setCaption(QStringLiteral("Mensagem de Informação"));
            }
            form.botaoFoco = form.bbOk;
            break;
        case tmResAC:
            poeAEsquerda(form.bbSim, form.bbCancel->x());
            mostraBotao(form.bbSim, QStringLiteral("&Alterar"));
            poeAEsquerda(form.bbCancel, form.bbOk->x());
            mostraBotao(form.bbCancel, QStringLiteral("&Cancelar"));
            form.ImgResAEC->show();
            form.setCaption(QStringLiteral("Atenção"));
            form.botaoFoco = form.bbCancel;
            break;
        case tmResAEC:
            poeAEsquerda(form.bbSim, form.bbNao->x());
            mostraBotao(form.bbSim, QStringLiteral("&Alterar"));
            poeAEsquerda(form.bbNao, form.bbCancel->x());
            mostraBotao(form.bbNao, QStringLiteral("&Excluir"));
            poeAEsquerda(form.bbCancel, form.bbOk->x());
            mostraBotao(form.bbCancel, QStringLiteral("&Cancelar"));
            form.ImgResAEC->show();
            form.setCaption(QStringLiteral("Atenção"));
            form.botaoFoco = form.bbSim;
            break;
        case tmErro:
            // No layout of its own: the window keeps its design state.
            break;
    }
}

}  // namespace

TFormMens::TFormMens(QWidget* parent) : Form(parent)
{
    criaControles();
    nomeiaControles();
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    OnKeyPress = [this](QObject* Sender, QChar& Key) { FormKeyPress(Sender, Key); };
    connect(Timer1, &QTimer::timeout, this, [this] { Application::guard([this] { Timer1Timer(Timer1); }); });
    Timer1->start();
}

void TFormMens::criaControles()
{
    // A tool window of fixed size: small caption, close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(kDesignCaption);
    setClientSize(377, 158);
    setFixedSize(377, 158);
    setCenteredOnScreen(true);
    setKeyPreview(true);
    // A question is answered with its letter as well: "S" for "&Sim", "N" for "&Não".
    setLetterAccelerators(true);

    ImgExc = figura(this, 8, 8, Picture::Exclusion);
    bbSim = botao(this, 49, QStringLiteral("&Sim"));
    bbSim->setGlyph(Pictures::icon(Picture::Tick));
    bbNao = botao(this, 133, QStringLiteral("&Não"));
    bbNao->setGlyph(Pictures::icon(Picture::Cross));
    ImgGrav = figura(this, 8, 7, Picture::Saving);
    bbOk = botao(this, 300, QStringLiteral("&OK"));
    ImgAdv = figura(this, 8, 8, Picture::Warning);
    bbCancel = botao(this, 216, QStringLiteral("&Cancelar"));
    ImgInfo = figura(this, 8, 8, Picture::Information);
    ImgConf = figura(this, 8, 8, Picture::Question);
    ImgResAEC = figura(this, 8, 8, Picture::Note);

    Memo1 = new Memo(this);
    Memo1->setGeometry(48, 8, 329, 118);
    Memo1->setFrameShape(QFrame::NoFrame);
    setBackgroundColor(*Memo1, clBtnFace());
    setTextColor(*Memo1, QPalette().color(QPalette::ButtonText));
    Memo1->setFont(designFont(QStringLiteral("MS Sans Serif"), 8));
    Memo1->setReadOnly(true);
    // Read-only, yet the caret still walks the text as in any text box.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setWordWrap(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    respondeCom(bbSim, mrYes);
    respondeCom(bbNao, mrNo);
    respondeCom(bbOk, mrOk);
    respondeCom(bbCancel, mrCancel);

    setTabOrder(bbSim, bbNao);
    setTabOrder(bbNao, bbOk);
    setTabOrder(bbOk, bbCancel);
    setTabOrder(bbCancel, Memo1);
}

// The buttons' captions change with the kind of message and are their names; the window's
// description is the message, which a screen reader reads when the window opens.
void TFormMens::nomeiaControles()
{
    for (BitBtn* button : {bbSim, bbNao, bbOk, bbCancel})
        button->setAccessibleDescription(QStringLiteral("Responde à mensagem e fecha a janela"));
    setAccessibleText(Memo1, QStringLiteral("Mensagem"), QStringLiteral("O texto da mensagem"));
    // The picture tells the kind of message.
    ImgExc->setAccessibleName(QStringLiteral("Exclusão"));
    ImgGrav->setAccessibleName(QStringLiteral("Gravação"));
    ImgAdv->setAccessibleName(QStringLiteral("Advertência"));
    ImgInfo->setAccessibleName(QStringLiteral("Informação"));
    ImgConf->setAccessibleName(QStringLiteral("Confirmação"));
    ImgResAEC->setAccessibleName(QStringLiteral("Atenção"));
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { setAccessibleDescription(Memo1->text()); });
}

void TFormMens::respondeCom(BitBtn* button, int result)
{
    button->OnClick = [this, result](QObject*) { setModalResult(result); };
}

void TFormMens::FormShow(QObject*)
{
    WindowAttention::showInTaskbar(*this);
    Memo1->setVerticalScrollBarPolicy(Memo1->displayedLineCount() > kLinesWithoutScrollBar ? Qt::ScrollBarAlwaysOn
                                                                                           : Qt::ScrollBarAlwaysOff);
    if (botaoFoco)
        botaoFoco->setFocus();
}

void TFormMens::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == u'\x1b') {
        Key = QChar();
        close();
    } else if (Key == u'\r' && QApplication::focusWidget() == Memo1) {
        // The key goes on to the text box, which ignores it.
        if (bbSim->isVisible())
            bbSim->click();
        else if (bbOk->isVisible())
            bbOk->click();
    }
}

void TFormMens::Timer1Timer(QObject*)
{
    WindowAttention::flash(*this);
}

int Mensagem(const QString& Texto, TTipoMensagens TipoMensagem)
{
    // A message shown from inside another gives the global back to the enclosing call's window.
    const JanelaNoGlobal<TFormMens> janela(FormMens);
    TFormMens& form = *janela;
    form.Memo1->setText(Application::withLineFeeds(Texto));
    for (int kind = tmExclusao; kind <= tmErro; ++kind)
        if (TipoMensagem.contains(static_cast<TTipoMensagem>(kind)))
            aplicaLeiaute(form, static_cast<TTipoMensagem>(kind));
    return form.showModal();
}
