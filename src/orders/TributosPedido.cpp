// An order's taxes recomputed with the delivery state's rates, and the tax totals.
#include "DadosPedidos.h"

#include "Conexao.h"
#include "Globais.h"
#include "RotinasBanco.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QSqlQuery>

namespace {
// Live-item filter appended to the item sums below; the header update in CalcularTributoPedido
// filters with cancelado <> 'S' instead.
const QString kVivos = QStringLiteral("and pedido_itens.cancelado = 'N'");
} // namespace

// Re-rates every item of the order, cancelled ones included, using the produto_aliquota row for
// its product and the order's delivery state. It then sets the header's CST and CFOP to pCST and
// pCFOP, and its tax columns to sums over the items not cancelled. Item and header writes share
// one transaction. Any exception is logged under DataModulo and gives false.
bool DadosPedidos::CalcularTributoPedido(int idPedido, const QString& pCST, const QString& pCFOP)
{
    try {
        ConexaoBD& c = ConexaoRotinas();
        struct Linha {
            QString uf;
            int id, idProduto;
            double valorTotal, mva, aliqIpi, aliqPis, aliqCofins;
        };
        QVector<Linha> linhas;
        {
            // Rows are copied into linhas and the cursor is finished before any per-item statement
            // runs on the same connection.
            QSqlQuery& q = c.executa(QStringLiteral("select p.uf_end_entrega as uf,i.id,i.idproduto,\n"
                                                    "i.quantidade,i.valor,i.desconto,i.acrescimo,\n"
                                                    "i.valor_total,pr.mva,pr.aliquota_ipi,\n"
                                                    "pr.aliquota_pis,pr.aliquota_cofins\n"
                                                    "from pedido p, pedido_itens i, produtos pr\n"
                                                    "where i.idpedido = p.id\n"
                                                    "and pr.id = i.idproduto\n"
                                                    "and p.id = :pID"),
                                     {{QStringLiteral("pID"), idPedido}});
            // Columns 7 to 11 are valor_total, mva, aliquota_ipi, aliquota_pis and
            // aliquota_cofins, in query order; uf is trimmed.
            while (q.next())
                linhas.push_back({q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toInt(),
                                  q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble(),
                                  q.value(10).toDouble(), q.value(11).toDouble()});
            q.finish();
        }
        // t.commit is the last step, after every item update and the header update.
        EmTransacao(c, [&](GuardaTransacao& t) {
            for (const Linha& l : linhas) {
                // Every figure starts at zero for each item, so nothing carries over from the
                // previous line.
                double aliq = 0, base = 0, valor = 0, reducao = 0, aliqSt = 0, baseSt = 0, valorSt = 0;
                QString cst, cfop;
                QSqlQuery& a = c.executa(QStringLiteral("select produto_aliquota.cst, produto_aliquota.cfop,\n"
                                                        "produto_aliquota.aliquota, produto_aliquota.reducao_base\n"
                                                        "from produto_aliquota\n"
                                                        "where produto_aliquota.idproduto = :pIDProduto\n"
                                                        "and produto_aliquota.uf = :pUF"),
                                         {{QStringLiteral("pIDProduto"), l.idProduto}, {QStringLiteral("pUF"), l.uf}});
                // With no rate row for the state, the item is written with an empty CST and CFOP
                // and every tax at zero, including PIS, COFINS and IPI.
                const bool temLinha = a.next();
                double pis = 0, cofins = 0, ipi = 0;
                if (temLinha) {
                    cst = a.value(0).toString().trimmed();
                    cfop = a.value(1).toString().trimmed();
                    const double r = a.value(2).toDouble();
                    aliq = r;
                    // Own ICMS is the item total at the state rate, unrounded: 100.00 at 18 gives
                    // 18.00. The reduction read is stored with the item, while the base stays the
                    // full item total.
                    if (r > 0) {
                        base = l.valorTotal;
                        valor = l.valorTotal * r / 100.0;
                        reducao = a.value(3).toDouble();
                    }
                    // Situation 60 after the origin digit moves the item to substitution: 100.00
                    // with an mva of 40 at 18 gives a base of 140.00 and a value of 25.20. Own
                    // ICMS is then cleared.
                    if (cst.mid(1, 2) == QLatin1String("60")) {
                        aliqSt = r;
                        if (r > 0) {
                            baseSt = l.valorTotal + l.mva * l.valorTotal / 100.0;
                            valorSt = baseSt * r / 100.0;
                        }
                        aliq = base = valor = 0;
                    }
                    // PIS, COFINS and IPI are the item total times each product rate; their bases
                    // are not written here.
                    pis = l.valorTotal * l.aliqPis / 100.0;
                    cofins = l.valorTotal * l.aliqCofins / 100.0;
                    ipi = l.valorTotal * l.aliqIpi / 100.0;
                }
                // The rate cursor is finished before the update runs on the same connection.
                a.finish();
                // Parameter names must match the statement exactly, ValPis included.
                QSqlQuery& u = c.executa(QStringLiteral("update pedido_itens i set\n"
                                                        "i.cst = :pCST,\n"
                                                        "i.cfop = :pCFOP,\n"
                                                        "i.MVA = :pMVA,\n"
                                                        "i.aliq_icms = :pAliqICMS,\n"
                                                        "i.base_icms = :pBaseICMS,\n"
                                                        "i.valor_icms = :pValICMS,\n"
                                                        "i.reducao_base = :pReducao,\n"
                                                        "i.aliq_icms_st = :pAliqST,\n"
                                                        "i.base_icms_st = :pBaseST,\n"
                                                        "i.valor_icms_st = :pValST,\n"
                                                        "i.valor_pis = :ValPis,\n"
                                                        "i.valor_cofins = :pValCofins,\n"
                                                        "i.valor_ipi = :pValIpi\n"
                                                        "where i.id = :pID"),
                                         {{QStringLiteral("pCST"), cst},
                                          {QStringLiteral("pCFOP"), cfop},
                                          {QStringLiteral("pMVA"), l.mva},
                                          {QStringLiteral("pAliqICMS"), aliq},
                                          {QStringLiteral("pBaseICMS"), base},
                                          {QStringLiteral("pValICMS"), valor},
                                          {QStringLiteral("pReducao"), reducao},
                                          {QStringLiteral("pAliqST"), aliqSt},
                                          {QStringLiteral("pBaseST"), baseSt},
                                          {QStringLiteral("pValST"), valorSt},
                                          {QStringLiteral("ValPis"), pis},
                                          {QStringLiteral("pValCofins"), cofins},
                                          {QStringLiteral("pValIpi"), ipi},
                                          {QStringLiteral("pID"), l.id}});
                u.finish();
            }
            // The header sums read the item values just written in this transaction.
            QSqlQuery& o = c.executa(
                QStringLiteral("update pedido p set\n"
                               "p.cst = :pCST,\n"
                               "p.cfop = :pCFOP,\n"
                               "p.base_icms = (select coalesce(sum(i.base_icms),0) from pedido_itens i where i.idpedido = p.id and i.cancelado <> 'S'),\n"
                               "p.valor_icms = (select coalesce(sum(i.valor_icms),0) from pedido_itens i where i.idpedido = p.id and i.cancelado <> 'S'),\n"
                               "p.base_icms_st = (select coalesce(sum(i.base_icms_st),0) from pedido_itens i where i.idpedido = p.id and i.cancelado <> 'S'),\n"
                               "p.valor_icms_st = (select coalesce(sum(i.valor_icms_st),0) from pedido_itens i where i.idpedido = p.id and i.cancelado <> 'S'),\n"
                               "p.valor_pis = (select coalesce(sum(i.valor_pis),0) from pedido_itens i where i.idpedido = p.id and i.cancelado <> 'S'),\n"
                               "p.valor_cofins = (select coalesce(sum(i.valor_cofins),0) from pedido_itens i where i.idpedido = p.id and i.cancelado <> 'S'),\n"
                               "p.valor_ipi = (select coalesce(sum(i.valor_ipi),0) from pedido_itens i where i.idpedido = p.id and i.cancelado <> 'S')\n"
                               "where p.id = :pID"),
                {{QStringLiteral("pCST"), pCST}, {QStringLiteral("pCFOP"), pCFOP}, {QStringLiteral("pID"), idPedido}});
            o.finish();
            t.commit();
        });
        return true;
    } catch (const std::exception& e) {
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("CalcularTributoPedido"), QString::fromStdString(e.what()));
        return false;
    }
}

// Sums six tax columns over the live items in one aggregate row, each rounded to two places.
// Outputs are positional: BaseICMS, ValorICMS, the id, ValorCOFINS, BaseCOFINS, ValorPIS, BasePIS.
// Value comes before base for both contributions, so callers must match that order.
void DadosPedidos::RetornaTotaisTribPedido(double& BaseICMS, double& ValorICMS, int pIDCupom, double& ValorCOFINS,
                                           double& BaseCOFINS, double& ValorPIS, double& BasePIS)
{
    // Zeroed first, so a missing row leaves every output at 0; null sums also convert to 0.
    BaseICMS = ValorICMS = ValorCOFINS = BaseCOFINS = ValorPIS = BasePIS = 0.0;
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("select sum(pedido_itens.base_icms) as base_icms,\n"
                                                    "sum(pedido_itens.valor_icms) as valor_icms,\n"
                                                    "sum(pedido_itens.base_pis) as base_pis,\n"
                                                    "sum(pedido_itens.valor_pis) as valor_pis,\n"
                                                    "sum(pedido_itens.base_cofins) as base_cofins,\n"
                                                    "sum(pedido_itens.valor_cofins) as valor_cofins\n"
                                                    "from pedido_itens\n"
                                                    "where pedido_itens.idpedido = :pID\n")
                                         + kVivos,
                                     {{QStringLiteral("pID"), pIDCupom}});
    // An aggregate without group by returns at most one row, so this runs once.
    if (q.next()) {
        BaseICMS += Arredonda(2, q.value(0).toDouble());
        ValorICMS += Arredonda(2, q.value(1).toDouble());
        BasePIS += Arredonda(2, q.value(2).toDouble());
        ValorPIS += Arredonda(2, q.value(3).toDouble());
        BaseCOFINS += Arredonda(2, q.value(4).toDouble());
        ValorCOFINS += Arredonda(2, q.value(5).toDouble());
    }
    q.finish();
}

// Sums one item column over the live items and applies decimais to the sum, unlike
// RetornaTotalCupom, which rounds each row.
double DadosPedidos::somaItens(const QString& coluna, int idPedido)
{
    // `coluna` is one of this file's own column names, never outside input.
    const QVariant v = ConexaoRotinas().valor(QStringLiteral("select sum(pedido_itens.%1) from pedido_itens\n"
                                                      "where pedido_itens.idpedido = :pID\n")
                                               .arg(coluna)
                                           + kVivos,
                                       {{QStringLiteral("pID"), idPedido}});
    return decimais(v.isValid() ? v.toDouble() : 0.0);
}

// Each of these readers is somaItens over one column; TotalizaCupom uses the ICMS, PIS and COFINS
// ones.
double DadosPedidos::RetornaTotalBaseICMS(int id) { return somaItens(QStringLiteral("base_icms"), id); }
double DadosPedidos::RetornaTotalValICMS(int id) { return somaItens(QStringLiteral("valor_icms"), id); }
double DadosPedidos::RetornaTotalBasePIS(int id) { return somaItens(QStringLiteral("base_pis"), id); }
double DadosPedidos::RetornaTotalValPIS(int id) { return somaItens(QStringLiteral("valor_pis"), id); }
double DadosPedidos::RetornaTotalBaseCOFINS(int id) { return somaItens(QStringLiteral("base_cofins"), id); }
double DadosPedidos::RetornaTotalValCOFINS(int id) { return somaItens(QStringLiteral("valor_cofins"), id); }
double DadosPedidos::RetornaTotalValFCP(int id) { return somaItens(QStringLiteral("valor_fcp"), id); }

// Reads the six tax totals, spreads the header discount with RateiaDescontoItens, then writes the
// totals read at the start into the header. Substitution, IPI and FCP header columns are not
// touched. An ErroBanco from the spread propagates and skips the header update.
void DadosPedidos::RecalculaTotalTributo(int idPedido)
{
    double baseIcms, valorIcms, valorCofins, baseCofins, valorPis, basePis;
    RetornaTotaisTribPedido(baseIcms, valorIcms, idPedido, valorCofins, baseCofins, valorPis, basePis);
    RateiaDescontoItens(idPedido);
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral(" update pedido x set \n"
                                                    "  x.base_icms    = :total_base_icms,  \n"
                                                    "  x.valor_icms   = :total_valor_icms, \n"
                                                    "  x.base_pis     = :total_base_pis,   \n"
                                                    "  x.valor_pis    = :total_valor_pis,  \n"
                                                    "  x.base_cofins  = :total_base_cofins,\n"
                                                    "  x.valor_cofins = :total_valor_cofins\n"
                                                    " where x.id = :pid "),
                                     {{QStringLiteral("total_base_icms"), baseIcms},
                                      {QStringLiteral("total_valor_icms"), valorIcms},
                                      {QStringLiteral("total_base_pis"), basePis},
                                      {QStringLiteral("total_valor_pis"), valorPis},
                                      {QStringLiteral("total_base_cofins"), baseCofins},
                                      {QStringLiteral("total_valor_cofins"), valorCofins},
                                      {QStringLiteral("pid"), idPedido}});
    q.finish();
}
