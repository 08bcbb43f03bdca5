#pragma once
// Moving an item from the open tab that holds it to the open tab of another number. The item
// remembers the tab it left; both tabs get their new totals, the destination keeps the older
// opening date of the two, and a source left without items is retired (status 2) — all in
// one transaction.
#include <QDateTime>
#include <QString>

class ConexaoBD;

struct PedidoTransferencia {
    int idItem = 0;            // MESAS_ITENS.ID
    int idMesaDestino = 0;     // MESAS.ID of the destination number
    bool recusaCancelado = false;   // the tablet boards do not move cancelled items
};

struct ResultadoTransferencia {
    enum class Situacao {
        Possivel,         // the checks passed (VerificaTransferencia only)
        Transferido,
        ItemInexistente,
        OrigemFechada,    // the item's tab is no longer open
        MesmaMesa,
        DestinoFechado,   // the number has no open tab: a transfer never opens one
        ItemCancelado,
        Falhou,           // the database refused: nothing written
    };
    Situacao situacao = Situacao::Falhou;
    int idOrigem = 0;            // open tab the item leaves
    int idDestino = 0;           // open tab it goes to
    QString numeroOrigem;
    QString numeroDestino;
    bool origemEncerrada = false;   // the source had no other item and was retired
    QString erro;
};

// The checks of a transfer, nothing written: the window asks its question in between.
ResultadoTransferencia VerificaTransferencia(ConexaoBD& conexao, const PedidoTransferencia& pedido);
// Checks again and moves the item, in one transaction on `conexao` (the main database),
// started over on a lock conflict. Failures are written to the dated log.
ResultadoTransferencia TransfereItemComanda(ConexaoBD& conexao, const PedidoTransferencia& pedido);

// What a refusal shows; empty for Possivel and Transferido.
QString MensagemTransferencia(const ResultadoTransferencia& r);
// Whether the refusal is shown as information rather than a warning.
bool TransferenciaRecusaInformativa(const ResultadoTransferencia& r);
