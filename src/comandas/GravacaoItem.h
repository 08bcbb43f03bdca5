#pragma once
// Writing one registered item: the open tab of the number (opened when there is none) gets
// its new total and the item row, all in one transaction of four statements: the lock, the
// open tab's look-up, the tab's write and the item's insert. Identifiers are drawn inside the
// inserts and the new total is summed inside the tab's update; the data sets are then brought
// up to date from what was written, without reading it back.
//
// Two stations confirming the first item of a number at the same moment must not open two
// tabs for it. So the transaction first locks the number's MESAS row, and only then looks
// the open tab up; a station that finds the row locked waits, and once the other commits it
// starts over and adds to the tab the other one opened.
#include <QString>
#include <functional>

class DadosMesas;

struct ItemRegistro {
    int idMesa = 0;          // MESAS.ID of the chosen number
    QString numeroMesa;      // its MESAS.NUMERO_MESA, copied to a new tab
    int idProduto = 0;
    QString descricao;       // cut to the column's 50 characters by the data set
    double quant = 0.0;
    double preco = 0.0;
};

struct ResultadoRegistro {
    enum class Situacao {
        Gravado,
        ComandaForaDaLista,   // the open tab is not in the board's list even after reading it again
        Falhou,               // the database refused: nothing was written
    };
    Situacao situacao = Situacao::Falhou;
    int idMesaAberta = 0;    // the tab the item went to
    bool abriuComanda = false;
    double totalComanda = 0.0;   // the tab's VALOR as written: its live items, the new one included
    int tentativas = 0;      // transactions begun (more than 1 after waiting for another station)
    QString erro;            // the database's reason, when it failed
};

// `escolheVendedor`, when set, is asked for the seller before a new tab is opened (outside
// the transaction, so no other station waits on the waiter); the tab is opened with the ID
// it returns. Uses the data sets of `dados` and their connection; the change logs of
// CdsMesasAbertas and CdsMesasItens are left empty whatever happens. Once written, the open-tab
// list holds the tab with its new VALOR (its cursor on it) and the item list holds the tab's
// items with the new one (DadosMesas::ItemGravado). Failures are written to the dated log.
ResultadoRegistro GravaItemComanda(DadosMesas& dados, const ItemRegistro& item,
                                   const std::function<int()>& escolheVendedor = {});
