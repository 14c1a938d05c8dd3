#pragma once

#include "BitBtn.h"
#include "Form.h"
#include "GroupBox.h"
#include "Label.h"
#include "Memo.h"
#include "Panel.h"
#include "StringGrid.h"

#include <QChar>

class PreviaDoPedido;

// The order the ticked invoices would make, shown before anything is written: its header, its
// lines in the order the run writes them, and the earlier orders that already name its invoices.
// "Gerar" closes it with OK, for the main window to run the order; "Fechar" and Escape with Cancel.
class TFormPrevia : public Form {
    Q_OBJECT

public:
    explicit TFormPrevia(QWidget* parent = nullptr);

    GroupBox* GroupBoxPedido;
    Label* LabelCliente;
    Label* LabelNotas;
    Memo* MemoObservacao;
    StringGrid* GradeSomas;
    Label* LabelAviso;
    StringGrid* GradeLinhas;
    Panel* PanelBotoes;
    Label* LabelLinhas;
    BitBtn* bbGerar;
    BitBtn* bbFechar;

    void mostrar(const PreviaDoPedido& previa);
    void FormKeyPress(QObject* Sender, QChar& Key);

private:
    void criaControles();
    void dispoeControles();
    void defineColunas();
    // Names and describes every control for screen readers.
    void nomeiaControles();
    void mostrarAviso(const QString& aviso);
};
