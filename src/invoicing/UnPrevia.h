#pragma once

#include "BitBtn.h"
#include "Form.h"
#include "GroupBox.h"
#include "Label.h"
#include "Memo.h"
#include "Panel.h"
#include "StringGrid.h"

#include <QChar>
#include <QString>

class PreviaDoPedido;
class QPrinter;

// The order the ticked invoices would make, shown before anything is written: its header and the
// charging it gets, its lines in the order the run writes them, and the earlier orders that already
// name its invoices. "Gerar" closes it with OK, for the main window to run the order; "Fechar" and
// Escape with Cancel. "Copiar" (and Ctrl+C) puts it on the clipboard for a spreadsheet, "Imprimir"
// prints it or saves it as PDF.
class TFormPrevia : public Form {
    Q_OBJECT

public:
    explicit TFormPrevia(QWidget* parent = nullptr);

    GroupBox* GroupBoxPedido;
    Label* LabelCliente;
    Label* LabelNotas;
    Memo* MemoObservacao;
    StringGrid* GradeSomas;
    Label* LabelCobranca;
    Label* LabelAviso;
    StringGrid* GradeLinhas;
    Panel* PanelBotoes;
    Label* LabelLinhas;
    BitBtn* bbCopiar;
    BitBtn* bbImprimir;
    BitBtn* bbGerar;
    BitBtn* bbFechar;

    void mostrar(const PreviaDoPedido& previa);
    void FormKeyPress(QObject* Sender, QChar& Key);

    // The header, the sums and the lines as tab-separated text, each table under a title row.
    QString textoParaPlanilha() const;
    void Copiar();
    // Asks where to print (a printer, or a PDF file) and prints there.
    void Imprimir();
    // The header, the sums and the lines on A4 pages.
    void imprimir(QPrinter& impressora) const;

private:
    void criaControles();
    void dispoeControles();
    void defineColunas();
    // Names and describes every control for screen readers.
    void nomeiaControles();
    void mostrarAviso(const QString& aviso);
    void mostrarCobranca(const PreviaDoPedido& previa);
    QString comoHtml() const;

    // The header as shown: each item's name and text.
    std::vector<std::pair<QString, QString>> fCabecalho;
};
