#pragma once
// Receipts of a withdrawal (sangria) or an addition (suprimento) of the cash drawer: as a
// document of the fiscal printer, as raw text on the station's receipt printer, or as the
// list of lines a front end prints itself.
#include <QByteArray>
#include <QString>
#include <QStringList>

class ImpressoraFiscal;
class TFuncoesPAF;

struct DadosRecibo {
    QString operador;
    QString autorizado;
    QString motivo;            // withdrawals only; printed on the second copy alone
    double valor = 0.0;
    bool segundaVia = false;   // the company's PED_UMA_VIA_SANGRIA_SUPRIMENTO is "F"
};

extern const QString kFalhaECF;   // "Falha de comunicação com ECF!"

// The lines (the title first), with the station's date, time and decimal separator.
QStringList RetornaTextoSangriaNFCe(const DadosRecibo& d);
QStringList RetornaTextoSuprimentoNFCe(const DadosRecibo& d);

// The raw receipt's bytes: copies, then the end of the receipt printer model (`gModelImpTer`).
QByteArray TextoSangriaNFCe(const DadosRecibo& d, int modeloImpressora);
QByteArray TextoSuprimentoNFCe(const DadosRecibo& d, int modeloImpressora);

// Prints the raw receipt as one job named "Teste" on `impressora` (the station's gImpressora;
// empty, the default printer). Throws ErroImpressao when it cannot be printed.
void EfetuaSangriaNFCe(const DadosRecibo& d, const QString& impressora, int modeloImpressora);
void EfetuaSuprimentoNFCe(const DadosRecibo& d, const QString& impressora, int modeloImpressora);

// The fiscal printer's withdrawal ("SANGRIA") or addition ("SUPRIMENTO") paid in "DINHEIRO".
// A value of 0 or less prints nothing and answers true. A failure shows kFalhaECF and
// answers false.
bool EfetuaSangria(ImpressoraFiscal& ecf, double valor);
bool EfetuaSuprimento(ImpressoraFiscal& ecf, double valor);
