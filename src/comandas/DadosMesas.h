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
    // While reloads are held back (AdiaItens) this only records the tab and answers false.
    bool Dados_MesasItens(int idMesa);

    // An item this station has just written on the open tab `idMesaAberta` (`linha`: its
    // columns as stored). The item list shows it without reading the table again: added to
    // the list when the list is that tab's, or, for a tab opened by the same write, the list
    // becomes that tab's with this one item. Until the list is read again, moving the
    // open-tab cursor onto that tab does not read it either.
    void ItemGravado(int idMesaAberta, bool comandaNova, const QVariantMap& linha);

    // Display formats of the money fields follow the station's decimal mask.
    void AplicaFormatos(const QString& mascaraDec);

    // Statement catalogue of the tab tables.
    double TotalItensMesa(int idMesaAberta);                 // live items' sum, 0 when none
    bool LocalizaMesaAberta(int idMesa, int* idMesaAberta);  // open tab of a tab number
    int LocalizaIDMesa(const QString& numeroMesa);           // open tab by typed number (back office), 0 when none
    int ProximoNumeroMesa();                                 // next tab number to propose
    // execute procedure registra_comandas; returns how many numbers it added (it passes over
    // numbers that already exist)
    int RegistraComandas(int quantidade, int primeiro);

    // The data half of the board's recompute pass: reopens the open tabs, stores every open
    // tab's live total in VALOR and sets STATUS 2 on tabs without any item row. Leaves the
    // open-tab cursor past its last row. False (nothing done after the reopen) when the
    // register of tab numbers holds no row.
    //
    // One transaction of a fixed few statements: the list (MESAS_ABERTAS read once), every
    // listed tab's item count and live total (MESAS_ITENS read once), and the changed rows
    // written by one set-based update per thousand of them. Should that write fail (another
    // station holding one of the rows), the pass is redone tab by tab, each in its own
    // transaction, and a tab whose save fails is passed over.
    bool RecalculaMesasAbertas();
    // The same pass done tab by tab: load the items, read the tab total, save the row on its
    // own. The fallback above, and what the benchmark compares against.
    bool RecalculaMesasAbertasPorMesa();
    // Makes RecalculaMesasAbertas go tab by tab (benchmarks).
    bool recalculoPorMesa = false;

    // Holds back item reloads while a routine walks the open tabs: every reload asked for in
    // the meantime (by an explicit Dados_MesasItens or by a cursor move) is remembered, and
    // the last one is done when the outermost guard ends. The item list then shows exactly
    // what it would have shown, read once instead of once per move.
    class AdiaItens {
    public:
        explicit AdiaItens(DadosMesas& d) : m_d(d) { ++m_d.m_adiamentos; }
        ~AdiaItens() noexcept(false);   // the held-back reload may fail like any read
        AdiaItens(const AdiaItens&) = delete;
        AdiaItens& operator=(const AdiaItens&) = delete;

    private:
        DadosMesas& m_d;
    };

protected:
    ConexaoBD* m_dados;
    ConexaoBD* m_retaguarda;

private:
    void carregaItens(int idMesa);
    void aposRolagemAbertas();
    void recalculaPorMesa();

    int m_adiamentos = 0;
    bool m_itensPendentes = false;
    int m_idItensPendente = 0;
    int m_itensEmDia = 0;   // tab whose items the list holds as written here (0: none)
};

// Statements the data sets share with the rules that write the tab tables.
namespace SqlMesas {
extern const QString TotalMesa;            // :pIDMesa (open tab) -> sum of its live items, NULL without any
extern const QString MesaAbertaDoNumero;   // :pIDMesa (tab number) -> its open tab (status 0)
}

// The tab data sets of the shared module (set when the module is created; nullptr before).
extern DadosMesas* DmMesas;
