// An order's totals: what is due, the change, and the header totals the fiscal document reads.
#include "DadosPedidos.h"

#include "Conexao.h"
#include "Globais.h"
#include "RotinasBanco.h"
#include "Gravacao.h"
#include "uLibrary.h"

#include <QSqlQuery>

namespace {
double centavos(double v) { return Arredonda(2, v); }
} // namespace

// Recomputes the item total, payments, change and tax totals, and writes them to the CdsPedidos
// header record. Resto and vRestoCupom receive the amount still due, and vTrocoCupom the change.
// All of them are zeroed first, so a false return from Dados_Pedido leaves them at zero.
bool DadosPedidos::TotalizaCupom(double& Diver, double& Resto, int idPedido)
{
    Diver = 0.0;
    Resto = 0.0;
    vRestoCupom = vTrocoCupom = 0.0;
    if (!Dados_Pedido(idPedido))
        return false;
    const double P = RetornaTotalFormaPafCupom(idPedido);
    const double I = RetornaTotalCupom(idPedido);
    const double DP = RetornaTotalDescItensCupom(idPedido);
    const double baseIcms = RetornaTotalBaseICMS(idPedido);
    const double valorIcms = RetornaTotalValICMS(idPedido);
    const double basePis = RetornaTotalBasePIS(idPedido);
    const double valorPis = RetornaTotalValPIS(idPedido);
    const double baseCofins = RetornaTotalBaseCOFINS(idPedido);
    const double valorCofins = RetornaTotalValCOFINS(idPedido);

    double devido = centavos(I - P);
    if (devido <= 0)
        devido = 0.0;
    else
        Resto = devido;
    double troco = centavos(P - I);
    if (troco < 0)
        troco = 0.0;
    vRestoCupom = devido;
    vTrocoCupom = troco;

    ConjuntoDados& p = *CdsPedidos;
    // A record already being edited or inserted takes the values into that pending edit; only a
    // browsing record is switched to edit.
    if (p.estado() == ConjuntoDados::Estado::Navegacao)
        p.edita();
    p.defineValor(QStringLiteral("VALOR"), I);
    p.defineValor(QStringLiteral("DESCONTO_PROD"), DP);
    // The header total applies the header's own surcharge and discount to the item total; the due
    // and change above leave them out.
    p.defineValor(QStringLiteral("VALOR_TOTAL"), I + p.real(QStringLiteral("ACRESCIMO")) - p.real(QStringLiteral("DESCONTO")));
    p.defineValor(QStringLiteral("VALOR_TROCO"), troco);
    p.defineValor(QStringLiteral("BASE_ICMS"), baseIcms);
    p.defineValor(QStringLiteral("VALOR_ICMS"), valorIcms);
    p.defineValor(QStringLiteral("BASE_PIS"), basePis);
    p.defineValor(QStringLiteral("VALOR_PIS"), valorPis);
    p.defineValor(QStringLiteral("BASE_COFINS"), baseCofins);
    p.defineValor(QStringLiteral("VALOR_COFINS"), valorCofins);
    // A failed save cancels the pending header changes and returns false.
    if (!GravaAlteracoes(p)) {
        CancelaAlteracoes(p);
        return false;
    }
    return true;
}

double DadosPedidos::RetornaTotalCupom(int pIDCupom)
{
    // Each live item total goes through decimais before it is summed.
    QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("select pedido_itens.valor_total from pedido_itens\n"
                                                    "where pedido_itens.idpedido = :pID\n"
                                                    "and pedido_itens.cancelado = 'N'"),
                                     {{QStringLiteral("pID"), pIDCupom}});
    double soma = 0.0;
    while (q.next())
        soma += decimais(q.value(0).toDouble());
    q.finish();
    return soma;
}

double DadosPedidos::RetornaTotalCupomSemDesconto(int pIDCupom)
{
    // Gross total of the live items, quantity × price with no discount, with decimais applied to
    // the sum.
    const QVariant v = ConexaoRotinas().valor(QStringLiteral("select sum(pedido_itens.valor*pedido_itens.quantidade) as valor from pedido_itens\n"
                                                      "where pedido_itens.idpedido = :pID\n"
                                                      "and pedido_itens.cancelado = 'N'"),
                                       {{QStringLiteral("pID"), pIDCupom}});
    return decimais(v.isValid() ? v.toDouble() : 0.0);
}

double DadosPedidos::RetornaTotalFormaPafCupom(int pID)
{
    // Payments are summed by the database and rounded to cents; an invalid result gives 0.
    const QVariant v = ConexaoRotinas().valor(QStringLiteral("select sum(fp.valor) as total\n"
                                                      "from pedido_formapag fp\n"
                                                      "where fp.idpedido = :pID"),
                                       {{QStringLiteral("pID"), pID}});
    return centavos(v.isValid() ? v.toDouble() : 0.0);
}

double DadosPedidos::RetornaTotalFormaPafTroco(int pID)
{
    const QVariant v = ConexaoRotinas().valor(QStringLiteral("select sum(fp.troco) as total\n"
                                                      "from pedido_formapag fp\n"
                                                      "where fp.idpedido = :pID"),
                                       {{QStringLiteral("pID"), pID}});
    return centavos(v.isValid() ? v.toDouble() : 0.0);
}

// True when any item, cancelled ones included, has a quantity above 1; first 1 stops at the first
// match.
bool DadosPedidos::VerificaCupomQuantMaior(int fIDPedido)
{
    return ConexaoRotinas()
        .valor(QStringLiteral("select first 1 pedido_itens.id from pedido_itens\n"
                              "where pedido_itens.idpedido = :pID\n"
                              "and pedido_itens.quantidade > 1"),
               {{QStringLiteral("pID"), fIDPedido}})
        .isValid();
}

// Quantity summed over the order's items, cancelled ones included, whose ean13 equals
// ZerosEsquerda(fCodigo, 13).
double DadosPedidos::RetornaQtdItensCupom(const QString& fCodigo, int fIDPedido)
{
    const QVariant v = ConexaoRotinas().valor(QStringLiteral("select sum(pedido_itens.quantidade) from pedido_itens\n"
                                                      "where pedido_itens.idpedido = :pID\n"
                                                      "and pedido_itens.ean13 = :pCodigo"),
                                       {{QStringLiteral("pID"), fIDPedido}, {QStringLiteral("pCodigo"), ZerosEsquerda(fCodigo, 13)}});
    return v.isValid() ? v.toDouble() : 0.0;
}
