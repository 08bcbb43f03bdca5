#pragma once
// Column lists of the order tables, comma separated, in signature order.
extern const char* const kColunasPedido;
extern const char* const kColunasPedidoItens;
extern const char* const kColunasPedidoFP;
extern const char* const kColunasPedidoItemObs;
extern const char* const kColunasSenha;
