#pragma once
// The fiscal-printer layer: the operations the register asks of the station's fiscal printer,
// behind one interface chosen by the station's model (PAFECF/MODELOECF, list in ModelosECF.h).
//
//   0 "Nenhum"      no fiscal printer: every operation fails with a message saying so.
//   1 "Não Fiscal"  a receipt printer stands in: each document is printed as raw text on the
//                   station's printer (GERAL/IMPRESSORA, empty: the default printer), in one
//                   job when it closes, headed by its running number. The counters live in
//                   "ContadoresECF.ini" of the program folder.
//   others          no driver in this program: every operation fails, naming the model.
//
// Operations throw ErroImpressao (ImpressaoBruta.h). The tickets use the three wrappers at the
// end, which turn any failure into the box "Erro ao comunicar com a impressora!!!":
//     auto ecf = CriaImpressoraFiscal(*TFuncoesPAF::Instancia());
//     if (AbreGerencial(*ecf)) {
//         ImprimeLinhaGerencial(*ecf, "MESAS ABERTAS");
//         FechaGerencial(*ecf);
//     }
#include "ImpressaoBruta.h"

#include <QString>
#include <memory>

class TFuncoesPAF;

// The message of every failure of the management-report wrappers.
extern const QString kErroComunicacaoImpressora;   // "Erro ao comunicar com a impressora!!!"

struct ContadoresECF {
    int coo = 0;   // documents of any kind
    int gnf = 0;   // non-fiscal documents (reports, linked receipts, withdrawals, additions)
    int grg = 0;   // management reports
    int cdc = 0;   // linked receipts
    friend bool operator==(const ContadoresECF&, const ContadoresECF&) = default;
};

class ImpressoraFiscal {
public:
    virtual ~ImpressoraFiscal() = default;

    // A management report: open with the report's index, one line per call, then
    // FechaRelatorio. Opening fails when a document is already open or the printer cannot
    // take jobs; nothing is printed before the close.
    virtual void AbreRelatorioGerencial(int indice) = 0;
    virtual void LinhaRelatorioGerencial(const QString& linha) = 0;
    // A receipt linked to the fiscal document `coo` for a payment of `valor` by `formaPagamento`
    // (card-payment slips); its lines go through LinhaCupomVinculado, then FechaRelatorio.
    virtual void AbreCupomVinculado(int coo, const QString& formaPagamento, double valor) = 0;
    virtual void LinhaCupomVinculado(const QString& linha) = 0;
    // Closes the open report or linked receipt: it prints now. Fails when none is open.
    virtual void FechaRelatorio() = 0;
    // Drops the open document unprinted (nothing happens when none is open).
    virtual void CancelaRelatorio() = 0;

    // Money taken out of (Sangria) or put into (Suprimento) the drawer, as one document.
    virtual void Sangria(double valor, const QString& descricao, const QString& formaPagamento) = 0;
    virtual void Suprimento(double valor, const QString& descricao, const QString& formaPagamento) = 0;

    virtual ContadoresECF Contadores() const = 0;
};

// The layer of the station's model (`gModeloECF`), printing on `gImpressora` and ending each
// document with the cut or form feed of `gModelImpTer`. The station object is read at each
// call, not kept.
std::unique_ptr<ImpressoraFiscal> CriaImpressoraFiscal(const TFuncoesPAF& estacao);

// The end of a receipt for the receipt printer model: model 1 an empty line and the cut
// command ESC "i"; any other an empty line and a form feed.
QByteArray FimCupom(int modeloImpressora);

// The management report as the tickets drive it. Each failure shows
// kErroComunicacaoImpressora in an error box and answers false: opening then prints nothing,
// a failed line is left out and the report goes on, a failed close loses the report.
bool AbreGerencial(ImpressoraFiscal& ecf, int indice = 0);
bool ImprimeLinhaGerencial(ImpressoraFiscal& ecf, const QString& linha);
bool FechaGerencial(ImpressoraFiscal& ecf);
