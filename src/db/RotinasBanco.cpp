/*
 * Shared look-ups and writes for orders, stock, service orders and fuel, each sent through
 * ConexaoRotinas so that inside a guarded transaction it joins that transaction and otherwise uses
 * gConexaoDados. Every value travels as a named parameter. Single values come from `unico`, which
 * takes the first column of the first row, and an invalid result is read as "no row". Multi-row
 * readers walk the query returned by `executa` and finish it before returning. Stock rows are
 * scoped by IDEmpresaAtual, and day filters pass the day as a midnight timestamp.
 */
#include "RotinasBanco.h"

#include "Conexao.h"
#include "Globais.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QSqlQuery>

namespace {

// The first column of the first row; callers test isValid() to tell "no row" from a row holding
// NULL.
QVariant unico(const QString& sql, const QVariantMap& p)
{
    return ConexaoRotinas().valor(sql, p);
}

// Day columns are compared as timestamps, so a row matches only when its stored value is exactly
// that day at 00:00.
QDateTime meiaNoite(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

} // namespace

ConexaoBD& ConexaoRotinas()
{
    // The guarded connection comes first, so writes made here are committed or undone together
    // with the caller's transaction.
    if (ConexaoBD* c = GuardaTransacao::conexaoAtual())
        return *c;
    if (!gConexaoDados)
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    return *gConexaoDados;
}

bool AtualizaEstoque(int idProduto, double quantidade)
{
    // When the company has no stock row for the product, no row is updated and nothing is created;
    // the result is still true.
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("update estoque set\n"
                                                           "estoque.quantidade = :pQuant\n"
                                                           "where estoque.idproduto = :pIDProd\n"
                                                           "and estoque.idempresa = :pIDempresa"),
                                            {{QStringLiteral("pQuant"), quantidade},
                                             {QStringLiteral("pIDProd"), idProduto},
                                             {QStringLiteral("pIDempresa"), IDEmpresaAtual}});
    // Releases the statement so the connection's query can be reused by the next routine.
    q.finish();
    return true;
}

double VariaEstoque(int idProduto, double variacao)
{
    ConexaoBD& c = ConexaoRotinas();
    const QVariantMap chave{{QStringLiteral("pIDProd"), idProduto}, {QStringLiteral("pIDEmpresa"), IDEmpresaAtual}};
    // The row is locked first: a locking read that waited for another station goes on with that
    // station's committed quantity, where an update that waited fails with an update conflict.
    const QVariant atual = c.valor(QStringLiteral("select estoque.quantidade from estoque\n"
                                                  "where estoque.idproduto = :pIDProd\n"
                                                  "and estoque.idempresa = :pIDEmpresa\n"
                                                  "with lock"),
                                   chave);
    // No stock row: nothing is written, and the result is what a row starting at 0 would hold,
    // e.g. variacao -2 gives -2.
    if (!atual.isValid())
        return variacao;
    QVariantMap p = chave;
    p.insert(QStringLiteral("pVar"), variacao);
    // The change is applied relative to the stored value, and coalesce treats a NULL quantity as
    // 0.
    c.executa(QStringLiteral("update estoque set\n"
                             "estoque.quantidade = coalesce(estoque.quantidade, 0) + :pVar\n"
                             "where estoque.idproduto = :pIDProd\n"
                             "and estoque.idempresa = :pIDEmpresa"),
              p)
        .finish();
    // The result is computed from the value read under the lock, not read back: stored 10 with
    // variacao -3 gives 7, and a NULL stored value counts as 0.
    return (atual.isNull() ? 0.0 : atual.toDouble()) + variacao;
}

double RetornaEstoque(int idProduto)
{
    const QVariant v = unico(QStringLiteral("select estoque.quantidade from estoque\n"
                                            "where estoque.idproduto = :pIDProd\n"
                                            "and estoque.idempresa = :pIDEmpresa"),
                             {{QStringLiteral("pIDProd"), idProduto}, {QStringLiteral("pIDEmpresa"), IDEmpresaAtual}});
    return v.isValid() ? v.toDouble() : 0.0;
}

bool EstoqueSuficiente(int idProduto, double quantidade)
{
    const QVariant v = unico(QStringLiteral("select produtos.estoque from produtos\n"
                                            "where produtos.id = :pIDProd"),
                             {{QStringLiteral("pIDProd"), idProduto}});
    // A missing product or a NULL stock is never enough; a stock equal to `quantidade` is.
    return v.isValid() && !v.isNull() && v.toDouble() >= quantidade;
}

int RetornaTipoProduto(int idProduto)
{
    // A missing product gives 0 through toInt on an invalid value.
    return unico(QStringLiteral("select produtos.TIPOPROD from produtos\n"
                                "where produtos.id = :pID"),
                 {{QStringLiteral("pID"), idProduto}})
        .toInt();
}

QString RetornaDescricaoProduto(int idProduto)
{
    return unico(QStringLiteral("select produtos.descricao from produtos\n"
                                "where produtos.id = :pID"),
                 {{QStringLiteral("pID"), idProduto}})
        .toString();
}

bool ExisteNumeroPedido(const QString& numero)
{
    // Any matching row counts as existing, whatever the value it holds.
    return unico(QStringLiteral("select pedido.pedido_num from pedido\n"
                                "where pedido.pedido_num = :pNumPed"),
                 {{QStringLiteral("pNumPed"), numero}})
        .isValid();
}

bool ExisteFechamentoEstoque(const QDate& data)
{
    // The month and year columns are texts: compared as such, as parameters.
    return unico(QStringLiteral("select fechamento_est.id from fechamento_est\n"
                                "where fechamento_est.mes = :pMes\n"
                                "and fechamento_est.ano = :pAno\n"
                                "and fechamento_est.idempresa = :pEmpresa"),
                 {{QStringLiteral("pMes"), QStringLiteral("%1").arg(data.month(), 2, 10, QLatin1Char('0'))},
                  {QStringLiteral("pAno"), QString::number(data.year())},
                  {QStringLiteral("pEmpresa"), IDEmpresaAtual}})
        .isValid();
}

void AtualizaProdutoFornecedor(int idProduto, int idFornecedor, const QDateTime& data, double preco)
{
    // When the product–supplier pair has no row, nothing is created or reported.
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("update produto_fornecedor set\n"
                                                           "produto_fornecedor.valor_compra = :pValor,\n"
                                                           "produto_fornecedor.data_ultcompra = :pData\n"
                                                           "where produto_fornecedor.idproduto = :pIDProd\n"
                                                           "and produto_fornecedor.idfornecedor = :pIDFor"),
                                            {{QStringLiteral("pValor"), preco},
                                             {QStringLiteral("pData"), data},
                                             {QStringLiteral("pIDProd"), idProduto},
                                             {QStringLiteral("pIDFor"), idFornecedor}});
    q.finish();
}

QDateTime TempoGastoOS(int idOS)
{
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("select os_horas.tempo_gasto from os_horas\n"
                                                           "where os_horas.id_os = :pID"),
                                            {{QStringLiteral("pID"), idOS}});
    // Each value is a point on the date-time scale; the sum is taken on that scale.
    const QDateTime zero = meiaNoite(DiaZero());
    qint64 ms = 0;
    while (q.next()) {
        const QDateTime t = q.value(0).toDateTime();
        // Invalid or NULL entries add nothing.
        if (t.isValid())
            ms += zero.msecsTo(t);
    }
    q.finish();
    // Totals past 24 hours carry into the following days of the result, e.g. 20 h + 6 h gives
    // 02:00 one day after day zero.
    return zero.addMSecs(ms);
}

QString RealizadoOS(int idOS)
{
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("select os_horas.realizado from os_horas\n"
                                                           "where os_horas.id_os = :pID"),
                                            {{QStringLiteral("pID"), idOS}});
    QString texto;
    while (q.next())
        texto += q.value(0).toString();
    q.finish();
    return texto;
}

bool DadosAbastecimento(int idPedido, Abastecimento& dados)
{
    // The inner join leaves out items with no nozzle and cancelled items; tank and pump fall back
    // to the nozzle's own when the item has none.
    QSqlQuery& q = ConexaoRotinas().executa(
        QStringLiteral("select t.numero as tanque, b.numero as bomba, bi.codigo as bico, i.ei, i.ef\n"
                       "from pedido_itens i\n"
                       "inner join bicos_abastec bi on bi.id = i.id_bico\n"
                       "left join tanques_abastec t on t.id = coalesce(i.id_tanque, bi.id_tanque)\n"
                       "left join bombas_abastec b on b.id = coalesce(i.id_bomba, bi.id_bomba)\n"
                       "where i.idpedido = :pID\n"
                       "and i.cancelado <> 'S'"),
        {{QStringLiteral("pID"), idPedido}});
    // Only the first matching item is read; when nothing matches, `dados` is left as it was.
    const bool achou = q.next();
    if (achou) {
        dados.tanque = q.value(0).toString().trimmed();
        dados.bomba = q.value(1).toString().trimmed();
        dados.bico = q.value(2).toString().trimmed();
        dados.encerranteInicial = q.value(3).toDouble();
        dados.encerranteFinal = q.value(4).toDouble();
    }
    q.finish();
    return achou;
}

void AlteraStatusAbastecimento(int idPedido, int status)
{
    // The number of rows changed is not checked: an unknown order changes nothing and raises no
    // error.
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("update pedido set\n"
                                                           "pedido.STATUS_ABASTEC = :pStatus\n"
                                                           "where pedido.id = :pID"),
                                            {{QStringLiteral("pStatus"), status}, {QStringLiteral("pID"), idPedido}});
    q.finish();
}

double QuantidadeAbastecida(int idProduto, int idBico, int status, const QDate& dia)
{
    // coalesce makes the result 0 when no item matches, never NULL.
    return unico(QStringLiteral("select coalesce(sum(i.quantidade),0) as quant\n"
                                "from pedido p\n"
                                "inner join pedido_itens i on i.idpedido = p.id\n"
                                "where p.data_pedido = :pData\n"
                                "and p.status_abastec = :pStatus\n"
                                "and i.id_bico = :pBico\n"
                                "and i.idproduto = :pIDProd"),
                 {{QStringLiteral("pData"), meiaNoite(dia)},
                  {QStringLiteral("pStatus"), status},
                  {QStringLiteral("pBico"), idBico},
                  {QStringLiteral("pIDProd"), idProduto}})
        .toDouble();
}

double QuantidadePlacas(int idBico, const QDate& dia)
{
    // As above, 0 when no plate was recorded for that nozzle on that day.
    return unico(QStringLiteral("select coalesce(sum(p.vespeb),0) as quant\n"
                                "from placas_abastec p\n"
                                "where p.data = :pData\n"
                                "and p.id_bico = :pBico"),
                 {{QStringLiteral("pData"), meiaNoite(dia)}, {QStringLiteral("pBico"), idBico}})
        .toDouble();
}
