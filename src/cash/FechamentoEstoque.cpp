/*
 * Records monthly stock snapshots in FECHAMENTO_EST, logs stock movements in MOVIMENTO_EST and
 * changes product stock. GravaFechamentoInicial copies the current stock of every product as one
 * month's snapshot. VerificaFechamentoAnterior checks for a given month, but first requires that
 * at least one snapshot exists for the company. MovimentaEstoque changes PRODUTOS.ESTOQUE and logs
 * the movement through Grava_TabMovEst in one transaction. The Dados_ functions read one product's
 * rows back in ID order.
 */
#include "FechamentoEstoque.h"

#include "Aborto.h"
#include "Conexao.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QSqlQuery>
#include <stdexcept>

// VerificaFechamentoAnterior shows this text before it aborts.
const QString kSemFechamentoInicial = QStringLiteral("É necessário efetuar a gravação do fechamento inicial!!!");

namespace {
QString P(const char* nome) { return QString::fromLatin1(nome); }
} // namespace

// Every row of produtos is copied, with no filter, and each copy is tagged with the given
// idEmpresa. IDs are generated in description order. The return value is the number of rows
// inserted.
int GravaFechamentoInicial(ConexaoBD& conexao, int idEmpresa, const QString& mes, const QString& ano)
{
    // One statement inside one transaction: a failure leaves no partial month behind.
    return EmTransacao(conexao, [&](GuardaTransacao& t) {
        QSqlQuery& q = conexao.executa(
            QStringLiteral("insert into fechamento_est (id, mes, ano, id_produto, quantidade, idempresa)\n"
                           "select gen_id(fechamento_est_id, 1), :pMes, :pAno, p.id, p.estoque, :pEmpresa\n"
                           "from produtos p\n"
                           "order by p.descricao"),
            {{P("pMes"), mes}, {P("pAno"), ano}, {P("pEmpresa"), idEmpresa}});
        const int linhas = q.numRowsAffected();
        t.commit();
        return linhas;
    });
}

bool GravaFechamentoProd(ConexaoBD& conexao, int idEmpresa, int idProduto, const QString& mes, double quantidade,
                         const QString& ano)
{
    // This function has no transaction of its own and reports failure by returning false instead
    // of throwing. The database's message is always logged. The readable text is shown when
    // ExibeMensagens is set, and logged otherwise.
    try {
        conexao.executa(QStringLiteral("insert into fechamento_est (id, mes, ano, id_produto, quantidade, idempresa)\n"
                                       "values (gen_id(fechamento_est_id, 1), :pMes, :pAno, :pProduto, :pQuant, :pEmpresa)"),
                        {{P("pMes"), mes}, {P("pAno"), ano}, {P("pProduto"), idProduto}, {P("pQuant"), quantidade},
                         {P("pEmpresa"), idEmpresa}});
        return true;
    } catch (const ErroBanco& e) {
        const QString texto = QStringLiteral("Erro ao gravar fechamento do produto: %1").arg(idProduto);
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Fechamento produto"), e.mensagem());
        if (ExibeMensagens)
            Aviso(QStringLiteral("Atenção"), texto);
        else
            GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Fechamento produto"), texto);
        return false;
    }
}

// "first 1 1" yields a value only when the company has at least one row; an empty result gives an
// invalid or null variant, which means false.
bool VerificaFechamentoInicial(ConexaoBD& conexao, int idEmpresa)
{
    const QVariant v = conexao.valor(QStringLiteral("select first 1 1 from fechamento_est f\nwhere f.idempresa = :pEmpresa"),
                                     {{P("pEmpresa"), idEmpresa}});
    return v.isValid() && !v.isNull();
}

// When no snapshot exists at all, the warning is shown and AbortoSilencioso propagates, so callers
// never receive false for that case.
bool VerificaFechamentoAnterior(ConexaoBD& conexao, int idEmpresa, const QString& mes, const QString& ano)
{
    if (!VerificaFechamentoInicial(conexao, idEmpresa)) {
        Aviso(QStringLiteral("Atenção"), kSemFechamentoInicial);
        throw AbortoSilencioso{};
    }
    const QVariant v = conexao.valor(QStringLiteral("select first 1 1 from fechamento_est f\n"
                                                    "where f.mes = :pMes and f.ano = :pAno\n"
                                                    "and f.idempresa = :pEmpresa"),
                                     {{P("pMes"), mes}, {P("pAno"), ano}, {P("pEmpresa"), idEmpresa}});
    return v.isValid() && !v.isNull();
}

// The ID is drawn from the generator before the insert so it can be returned. A tipo other than 0
// stores the quantity as it is, and tipo 0 negates it: tipo 0 with quantity 3 is stored as -3.
// There is no transaction here; the caller's transaction applies.
int Grava_TabMovEst(ConexaoBD& conexao, int idEmpresa, int tipo, int idProduto, double quantidade)
{
    const int id = conexao.valor(QStringLiteral("select gen_id(movimento_est_id, 1) from rdb$database")).toInt();
    conexao.executa(QStringLiteral("insert into movimento_est (id, idproduto, quantidade, data, hora, idempresa)\n"
                                   "values (:pID, :pProduto, :pQuant, :pData, :pHora, :pEmpresa)"),
                    {{P("pID"), id}, {P("pProduto"), idProduto}, {P("pQuant"), tipo != 0 ? quantidade : -quantidade},
                     {P("pData"), DataAtual()}, {P("pHora"), HoraAtual()}, {P("pEmpresa"), idEmpresa}});
    return id;
}

double MovimentaEstoque(ConexaoBD& conexao, int idEmpresa, int tipo, int idProduto, double quantidade)
{
    return EmTransacao(conexao, [&](GuardaTransacao& t) {
        // A null stock counts as 0, so tipo 1 with quantity 5 leaves a stock of 5.
        const double delta = tipo != 0 ? quantidade : -quantidade;
        QSqlQuery& q = conexao.executa(QStringLiteral("update produtos set estoque = coalesce(estoque, 0) + :pQuant\n"
                                                      "where produtos.id = :pProduto"),
                                       {{P("pQuant"), delta}, {P("pProduto"), idProduto}});
        // No product with that ID means no row changed; the throw skips the commit.
        if (q.numRowsAffected() <= 0)
            throw std::invalid_argument("produto inexistente");
        // The stock is read after the update inside the same transaction, so the returned value
        // includes this change.
        const double estoque = conexao.valor(QStringLiteral("select estoque from produtos where produtos.id = :pProduto"),
                                             {{P("pProduto"), idProduto}})
                                   .toDouble();
        // The unsigned quantity is passed on because Grava_TabMovEst applies the sign itself;
        // passing delta would flip an outgoing movement back to positive.
        Grava_TabMovEst(conexao, idEmpresa, tipo, idProduto, quantidade);
        t.commit();
        return estoque;
    });
}

// Returns the product's snapshot rows in ID order, closing the result set afterwards.
QVector<FechamentoProduto> Dados_FechamentoEst(ConexaoBD& conexao, int idProduto)
{
    QVector<FechamentoProduto> l;
    QSqlQuery& q = conexao.executa(P("select * from fechamento_est\nwhere fechamento_est.id_produto = :pID\norder by fechamento_est.id"),
                                   {{P("pID"), idProduto}});
    while (q.next())
        l << FechamentoProduto{q.value(P("ID")).toInt(), q.value(P("MES")).toString(), q.value(P("ANO")).toString(),
                               q.value(P("ID_PRODUTO")).toInt(), q.value(P("QUANTIDADE")).toDouble(),
                               q.value(P("IDEMPRESA")).toInt()};
    q.finish();
    return l;
}

QVector<MovimentoEstoque> Dados_MovimentoEst(ConexaoBD& conexao, int idProduto)
{
    QVector<MovimentoEstoque> l;
    QSqlQuery& q = conexao.executa(P("select * from movimento_est\nwhere movimento_est.idproduto = :pID\norder by movimento_est.id"),
                                   {{P("pID"), idProduto}});
    while (q.next())
        l << MovimentoEstoque{q.value(P("ID")).toInt(), q.value(P("IDPRODUTO")).toInt(), q.value(P("QUANTIDADE")).toDouble(),
                              q.value(P("DATA")).toDateTime(), q.value(P("HORA")).toDateTime(),
                              q.value(P("IDEMPRESA")).toInt()};
    q.finish();
    return l;
}
