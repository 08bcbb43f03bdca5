#pragma once
// The order module meets the promotions here: its item posting rule asks whether a bar code
// is in a promotion in force, and a promotion discount written to an item is posted again so
// the item's total and taxes follow it.
#include "AplicaPromocoes.h"

class DadosPedidos;

// Makes the posting rule of `pedidos` mark items from the promotions stored in the database.
void LigaPromocoes(DadosPedidos& pedidos);

// What AplicaDescontoScantech runs after each discount: the item posted again by `pedidos`'
// rules (total, taxes and signature), inside the same transaction. A refused post throws.
AposDescontoItem RepostaItemPromocao(DadosPedidos& pedidos);
