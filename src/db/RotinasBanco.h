#pragma once
// Small look-ups and writes on the main connection that the order, stock, service-order and
// fuel routines share. Values always travel as parameters. Database errors are thrown
// (ErroBanco) to the caller. Inside a guarded transaction they run in it.
#include <QDate>
#include <QDateTime>
#include <QString>

class ConexaoBD;

// The connection these routines use: the innermost guarded transaction's, else gConexaoDados.
// Throws ErroBanco when there is none.
ConexaoBD& ConexaoRotinas();

// ---- stock (per company: ESTOQUE.QUANTIDADE; product record: PRODUTOS.ESTOQUE) ----

// Sets the company's stock of the product to `quantidade`. True.
bool AtualizaEstoque(int idProduto, double quantidade);
// Adds `variacao` (negative takes out) to the company's stock of the product: the row locked,
// then changed relative to what is stored, so two stations moving the same product never lose
// each other's change nor fail on it. Returns the new quantity; when the company has no stock
// row for the product, none is made and the result is what the row would hold starting from 0.
double VariaEstoque(int idProduto, double variacao);
// The company's stock of the product; 0 without a row.
double RetornaEstoque(int idProduto);
// The product record's stock is at least `quantidade`.
bool EstoqueSuficiente(int idProduto, double quantidade);
int RetornaTipoProduto(int idProduto);
QString RetornaDescricaoProduto(int idProduto);

// ---- orders ----

bool ExisteNumeroPedido(const QString& numero);
// The month of `data` is closed for the current company (FECHAMENTO_EST).
bool ExisteFechamentoEstoque(const QDate& data);

// ---- suppliers, service orders, fuel ----

void AtualizaProdutoFornecedor(int idProduto, int idFornecedor, const QDateTime& data, double preco);
// Sum of the time spent on the service order, as a time of day on day zero plus whole days.
QDateTime TempoGastoOS(int idOS);
// What was done on the service order: its rows' texts, one after the other.
QString RealizadoOS(int idOS);

struct Abastecimento {
    QString tanque;     // TANQUES_ABASTEC.NUMERO
    QString bomba;      // BOMBAS_ABASTEC.NUMERO
    QString bico;       // BICOS_ABASTEC.CODIGO
    double encerranteInicial = 0.0;   // PEDIDO_ITENS.EI
    double encerranteFinal = 0.0;     // PEDIDO_ITENS.EF
};
// The fuel item of the order; false when it has none.
bool DadosAbastecimento(int idPedido, Abastecimento& dados);
void AlteraStatusAbastecimento(int idPedido, int status);
// Quantity of the day's orders for that nozzle, product and fuelling status.
double QuantidadeAbastecida(int idProduto, int idBico, int status, const QDate& dia);
// Volume recorded by plates for that nozzle on that day.
double QuantidadePlacas(int idBico, const QDate& dia);
