#pragma once
// Monthly stock closings (FECHAMENTO_EST): every product's stock frozen at a month's close,
// whether a month was closed, and single stock movements (MOVIMENTO_EST).
#include <QDateTime>
#include <QString>
#include <QVector>

class ConexaoBD;

extern const QString kSemFechamentoInicial;   // "É necessário efetuar a gravação do fechamento inicial!!!"

// Writes the closing of every product (ordered by description), with its current ESTOQUE, in
// one transaction: all or nothing. A second closing of a month writes again. Returns the rows
// written; throws ErroBanco.
int GravaFechamentoInicial(ConexaoBD& conexao, int idEmpresa, const QString& mes, const QString& ano);

// The closing of one product. A failure shows "Erro ao gravar fechamento do produto: " + ID
// (or logs it when messages are not shown) and answers false.
bool GravaFechamentoProd(ConexaoBD& conexao, int idEmpresa, int idProduto, const QString& mes, double quantidade,
                         const QString& ano);

// Any closing of the company at all?
bool VerificaFechamentoInicial(ConexaoBD& conexao, int idEmpresa);
// Closing rows of the company for that month and year? Without any closing at all, shows
// kSemFechamentoInicial (warning) and throws AbortoSilencioso: the caller's operation stops.
bool VerificaFechamentoAnterior(ConexaoBD& conexao, int idEmpresa, const QString& mes, const QString& ano);

// Appends a movement: QUANTIDADE q for an entry (kind not 0), -q for an exit (kind 0).
// Returns its ID; throws ErroBanco.
int Grava_TabMovEst(ConexaoBD& conexao, int idEmpresa, int tipo, int idProduto, double quantidade);

// A movement and the product's stock changed with it, in one transaction; the stock changes
// by one atomic statement, so movements of several stations at once all count. Returns the
// new stock. Throws ErroBanco; std::invalid_argument when the product does not exist.
double MovimentaEstoque(ConexaoBD& conexao, int idEmpresa, int tipo, int idProduto, double quantidade);

struct FechamentoProduto {
    int id = 0;
    QString mes, ano;
    int idProduto = 0;
    double quantidade = 0.0;
    int idEmpresa = 0;
};
struct MovimentoEstoque {
    int id = 0;
    int idProduto = 0;
    double quantidade = 0.0;
    QDateTime data, hora;
    int idEmpresa = 0;
};
// The product's closings and its stock movements, in the order written.
QVector<FechamentoProduto> Dados_FechamentoEst(ConexaoBD& conexao, int idProduto);
QVector<MovimentoEstoque> Dados_MovimentoEst(ConexaoBD& conexao, int idProduto);
