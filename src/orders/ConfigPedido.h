#pragma once
// What the order rules read from the station, the company and its settings. Filled once after
// the login (CarregaConfigPedido) and handed to the order module.
#include <QString>

class ConexaoBD;
class TFuncoesPAF;

struct ConfigPedido {
    int idEmpresa = 0;
    QString caixa;                 // station's register number (gCaixa)
    int decimais = 2;              // station's decimals (gDecimais)
    int tipoTef = 0;               // station's card-payment kind (sTipoTef)
    // CONFIG switches, "S"/"N".
    QString numPedSeq = QStringLiteral("S");
    QString estoqueNegativo = QStringLiteral("S");
    QString permitirValorNegativo = QStringLiteral("S");
    QString controlarEstComp = QStringLiteral("N");
    QString zeraPisCofinsSimples;  // CONFIG.PED_ZERA_PIS_COFINS_SIMPLES, "T"/"F"
    int crt = 0;                   // EMPRESA.CRT
    // Defaults of a new order.
    int tipoDocPadrao = 0;
    int clientePadrao = 0;
    int vendedorPadrao = 0;
    int classificaPadrao = 0;
    int formaPagPadrao = 0;
};

// Reads the company's CONFIG and EMPRESA rows; the station values come from `estacao` when
// given. Throws ErroBanco on a database failure; a company without settings keeps the defaults.
ConfigPedido CarregaConfigPedido(ConexaoBD& conexao, int idEmpresa, const TFuncoesPAF* estacao);
