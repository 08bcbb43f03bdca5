#pragma once
// The closing report of a cash shift: who closed it, the declared amount, and the shift's
// money by payment description (sales), by description of the other movements, and the
// station's prepaid top-ups of the day by payment kind.
#include <QByteArray>
#include <QString>
#include <QStringList>

class ConexaoBD;

struct DadosFechamento {
    QString operador;
    QString titular;       // for whom the shift was opened
    int idTurno = 0;
    double declarado = 0.0;
    QString caixa;         // station number, for the top-ups
};

// The report's lines. Each order with movements in the shift counts its payments once.
// Throws ErroBanco when a query fails.
QStringList RetornaTextoFechamentoNFCe(ConexaoBD& conexao, const DadosFechamento& d);
// The lines as the print job's bytes, ended for the receipt printer model.
QByteArray TextoFechamentoNFCe(const QStringList& linhas, int modeloImpressora);
// Prints the report as one job on `impressora` (empty: the default printer). Throws ErroBanco
// or ErroImpressao; nothing is printed when a query fails.
void ImprimirFechamentoNFCe(ConexaoBD& conexao, const DadosFechamento& d, const QString& impressora,
                            int modeloImpressora);
