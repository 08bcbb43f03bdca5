#pragma once
// The tab tables held in data sets of the shared module: tab numbers (MESAS), open tabs
// (MESAS_ABERTAS) and their items (MESAS_ITENS), with the statements the terminal runs on them.
#include "ConjuntoDados.h"

#include <QObject>

class DadosMesas {
public:
    // Both connections are those of the connection module: `dados` = main ("Caixa"),
    // `retaguarda` = back office.
    DadosMesas(ConexaoBD* dados, ConexaoBD* retaguarda, QObject* dono);
    virtual ~DadosMesas();

    // Data sets (query + provider + client data set in one).
    ConjuntoDados* CdsMesas;
    ConjuntoDados* CdsMesasAbertas;
    ConjuntoDados* CdsMesasItens;

    // Reopen; true when the data set holds at least one row.
    bool Dados_Mesa();
    bool Dados_MesasAbertas();
    bool Dados_MesasItens(int idMesa);

    // Display formats of the money fields follow the station's decimal mask.
    void AplicaFormatos(const QString& mascaraDec);

    // Statement catalogue of the tab tables.
    double TotalItensMesa(int idMesaAberta);                 // live items' sum, 0 when none
    bool LocalizaMesaAberta(int idMesa, int* idMesaAberta);  // open tab of a tab number
    int LocalizaIDMesa(const QString& numeroMesa);           // open tab by typed number (back office), 0 when none
    int ProximoNumeroMesa();                                 // next tab number to propose
    void RegistraComandas(int quantidade, int primeiro);     // execute procedure registra_comandas

protected:
    ConexaoBD* m_dados;
    ConexaoBD* m_retaguarda;
};

// The tab data sets of the shared module (set when the module is created; nullptr before).
extern DadosMesas* DmMesas;
