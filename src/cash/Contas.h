#pragma once
// Accounts payable and receivable (CONTAS): the instalments of an order or service order,
// their settlement (recorded as a movement of the current cash shift), due date and number.
#include <QDate>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <stdexcept>

class ConexaoBD;
class DadosCaixa;

enum TipoConta { ContaReceber = 0, ContaPagar = 1 };

struct ParametrosContas {
    int tipo = ContaReceber;
    int idPedido = 0;
    qint64 primeiroNumero = 0;   // 0: every instalment takes the order's ID as its number
    double valor = 0.0;          // of each instalment
    QDate dataBase;              // instalment j falls due dataBase + j * dias
    QString docContato;
    QString contato;
    int dias = 0;
    int parcelas = 0;
    int idContato = 0;
    int idOS = 0;
};

struct Conta {
    int id = 0;
    int idContato = 0;
    QDate dataLanc;
    int origem = 0;
    int idPedido = 0;
    int tipo = 0;
    QString numConta;
    int serie = 0;
    QDate dataVenc;
    QDate dataQuit;   // invalid while open
    double valorConta = 0.0, valorDesconto = 0.0, valorAcrescimo = 0.0, juros = 0.0, multa = 0.0, valorQuitado = 0.0;
    int status = 0;   // 0 open, 1 settled
    QString contato;
    QString docContato;
    int idOS = 0;
    int idEmpresa = 0;
};

// The account of that ID (false when there is none).
bool Dados_Contas(ConexaoBD& conexao, int idConta, Conta& conta);
// The order's accounts of that kind, in the order they were written.
QVector<Conta> Dados_ContasPedido(ConexaoBD& conexao, int idPedido, int tipo);

// Writes the instalments in one transaction: all or none. Returns false (nothing written) on
// any error, with the database's message in `erro` when given.
bool Gerar_Contas(ConexaoBD& conexao, int idEmpresa, const ParametrosContas& p, QString* erro = nullptr);

struct Quitacao {
    double desconto = 0.0;
    double acrescimo = 0.0;
    double juros = 0.0;
    double multa = 0.0;
};

struct ResultadoQuitacao {
    double valorQuitado = 0.0;
    int idMovimento = 0;
    QString historico;
};

// The description of a settlement's cash movement, by the account's kind.
QString HistoricoQuitacao(int tipo, const QString& numConta, int serie, const QDate& vencimento);

// Settles the account: DATA_QUIT today, VALOR_QUITATO = value - discount + surcharge + interest
// + fine, STATUS 1, and its movement in `caixa`'s current shift (credit "CONTAS A RECEBER" for a
// receivable, debit "CONTAS A PAGAR" for a payable), all in one transaction. Throws Recusa-like
// std::runtime_error (ErroQuitacao) when the account does not exist or is settled already or
// there is no current shift, ErroBanco when the database refuses; nothing is stored then.
class ErroQuitacao : public std::runtime_error {
public:
    explicit ErroQuitacao(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};
ResultadoQuitacao QuitaConta(DadosCaixa& caixa, int idConta, const Quitacao& q);

// "update contas c set c.data_venc = ..." and the number zero-filled to 10 characters.
// Throw ErroQuitacao when no account has that ID.
void AlteraDtVectoContaReceber(ConexaoBD& conexao, int idConta, const QDate& vencimento);
void AlteraNumeroContaReceber(ConexaoBD& conexao, int idConta, const QString& numero);
