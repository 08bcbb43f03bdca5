#pragma once
// Tabs becoming sales orders at the register. One tab makes a new order (RegistraFechamentoMesa),
// further tabs join it (RegistraFechamentoMultiMesas), and the tabs leave the board once their
// status changes. Everything runs on the main connection, tab tables included, so that a
// settlement is one transaction.
//
// Every tab item is carried into the order at the tab's price; when one cannot be (a posting
// rule refuses it), the copy throws ErroBanco and, inside FechaComandas, nothing is written.
// While a tab is copied, its number's row in MESAS is locked as registration locks it, so a
// terminal that registers meanwhile waits and then finds the tab settled.
#include <QList>
#include <QString>

class ConexaoBD;
class DadosMesas;
class DadosPedidos;

class FechamentoMesas {
public:
    // `pedidos` carries the company's settings; the tab data sets are made on its connection.
    explicit FechamentoMesas(DadosPedidos& pedidos);
    ~FechamentoMesas();

    // A new order from the tab; 0 when the tab does not exist.
    int RegistraFechamentoMesa(int pIDMesa);
    // The tab's items added to the order current in CdsPedidos; 0 when the tab does not exist.
    int RegistraFechamentoMultiMesas(int pIDMesa);
    void AlteraStatusMesa(int pIDCupom, int pStatus);
    // An order settled from that tab was confirmed and not cancelled.
    bool VerificaComandaEmitida(int pIDMesa);
    // Every open tab's value recomputed; empty ones retired (status 2).
    bool RecalculaTotalMesaCaixa();
    // An open sale of the external database becomes a new open tab; 0 when there is none.
    // `contadorConferencia` is the station's conference counter (used when `pConferencia`).
    // Throws ErroBanco when the sale was already settled ("Esta comanda já foi emitida.
    // Verifique!", shown first) or a database fails; nothing is then written.
    int ImportaDadosTabelasMesa(const QString& pNumComanda, bool pConferencia, ConexaoBD& externa,
                                int contadorConferencia = 0, const QString& prefixoBalanca = QString());
    void ApagaRegistroItem(int idItem);

    struct Fechamento {
        int idPedido = 0;
        double total = 0.0;
    };
    // The open tabs (ids of MESAS_ABERTAS) settled together into one order with its totals, and
    // given `status` when it is not 0: all in one transaction. Throws ErroBanco saying why
    // when any of it cannot be done; then nothing is written.
    Fechamento FechaComandas(const QList<int>& tabs, int status);

    DadosMesas& mesas() { return *m_mesas; }

private:
    int copia(int pIDMesa, bool novo);
    void copiaItens(int pIDMesa);
    void travaNumero(int idMesa);

    DadosPedidos& m_pedidos;
    ConexaoBD& m_con;
    DadosMesas* m_mesas;
};
