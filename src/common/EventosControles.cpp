// The focus colours and the digit filter of input boxes.
#include "Eventos.h"

#include "Colors.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DateTimePicker.h"
#include "Edit.h"
#include "Memo.h"

namespace {

const QColor kFocusBackground(0, 128, 192);

// The boxes that take the focus colours; other controls keep their own look.
bool caixaDeEntrada(QObject* control)
{
    return qobject_cast<DBEdit*>(control) || qobject_cast<Edit*>(control) || qobject_cast<Memo*>(control) ||
           qobject_cast<DateTimePicker*>(control);
}

void pinta(QWidget& box, const QColor& background, const QColor& text, bool bold)
{
    setBackgroundColor(box, background);
    setTextColor(box, text);
    QFont font = box.font();
    font.setBold(bold);
    box.setFont(font);
}

// Selected text in the colours of the box turned round: the focus colour is much like the usual
// colour of a selection, and a box all in it must not pass for one whose text is selected.
void pintaSelecao(QWidget& box, const QColor& background, const QColor& text)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Highlight, background);
    palette.setColor(QPalette::HighlightedText, text);
    box.setPalette(palette);
}

}  // namespace

void OnEnterDoDBEdit(QObject* Sender)
{
    if (!caixaDeEntrada(Sender))
        return;
    auto* box = qobject_cast<QWidget*>(Sender);
    pinta(*box, kFocusBackground, Qt::white, true);
    pintaSelecao(*box, Qt::white, legibleOn(kFocusBackground, Qt::white));
}

void OnEnterDoDBEdit(GridColumn& Sender)
{
    Sender.setColor(kFocusBackground);
    Sender.setFontColor(Qt::white);
    Sender.setFontBold(true);
}

void OnExitDoDBEdit(QObject* Sender)
{
    if (!caixaDeEntrada(Sender))
        return;
    auto* box = qobject_cast<QWidget*>(Sender);
    const bool plainEdit = qobject_cast<Edit*>(Sender) != nullptr;
    if (plainEdit && !box->isEnabled())
        return;
    pinta(*box, Qt::white, Qt::black, false);
    const QPalette padrao;
    pintaSelecao(*box, padrao.color(QPalette::Highlight), padrao.color(QPalette::HighlightedText));
}

void OnKeyPressDosNumeros(QChar& Key)
{
    const bool allowed = Key == u'\b' || Key == u'\r' || Key == u',' || (Key >= u'0' && Key <= u'9');
    if (!allowed)
        Key = QChar();
}
