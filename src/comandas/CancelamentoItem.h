#pragma once
// Cancelling an item of a tab: the item is marked cancelled (never deleted) and the tab that
// holds it gets its new total, both in one transaction, so no station ever sees one without
// the other.
#include <QString>

class ConexaoBD;

struct ResultadoCancelamento {
    enum class Situacao {
        Cancelado,
        ItemInexistente,   // no item with that ID
        JaCancelado,       // nothing written
        Falhou,            // the database refused: nothing written
    };
    Situacao situacao = Situacao::Falhou;
    int idMesaAberta = 0;   // the open tab that holds the item
    double total = 0.0;     // its total after the cancellation
    QString erro;           // the database's reason, when it failed
};

// Cancels item `idItem` (MESAS_ITENS.ID) on `conexao` (the main database). The item row is
// locked first, so two stations cancelling at once do not both count; a lock conflict starts
// the whole again. Failures are written to the dated log.
ResultadoCancelamento CancelaItemComanda(ConexaoBD& conexao, int idItem);

// The message a refusal shows; empty for Cancelado.
QString MensagemCancelamento(const ResultadoCancelamento& r);
