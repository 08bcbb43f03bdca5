// The order discount spread over the items, the wholesale (box quantity) discount and the
// discount readers.
#include "DadosPedidos.h"

#include "Conexao.h"
#include "Dialogos.h"
#include "Globais.h"
#include "RotinasBanco.h"
#include "Gravacao.h"
#include "uLibrary.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {


// Rounding helpers: four places for the working figures of the spread, two for what is written to
// the item.
double quatro(double v) { return Arredonda(4, v); }
double centavos(double v) { return Arredonda(2, v); }

// An item's share being written: its discount, total and the three bases that follow the total.
void aplicaParcela(ConjuntoDados& i, double desconto, double total, bool zeraBasesNulas)
{
    i.defineValor(QStringLiteral("DESCONTO"), desconto);
    i.defineValor(QStringLiteral("VALOR_TOTAL"), total);
    // Each contribution keeps the item's own rate (an item posted at 0.65 % stays at 0.65 %).
    static const char* const bases[][3] = {
        {"BASE_PIS", "VALOR_PIS", "ALIQ_PIS"},
        {"BASE_COFINS", "VALOR_COFINS", "ALIQ_COFINS"},
        {"BASE_ICMS_ST", "VALOR_ICMS_ST", "ALIQ_ICMS_ST"},
    };
    // Only a base already above zero follows the new total and has its value recomputed, rounded
    // to cents: a total of 45.32 at a rate of 0.65 gives 0.29. A base at zero or below stays as it
    // is, or is cleared with its value when zeraBasesNulas is set.
    for (const auto& b : bases) {
        if (i.real(QLatin1String(b[0])) > 0) {
            i.defineValor(QLatin1String(b[0]), total);
            i.defineValor(QLatin1String(b[1]), centavos(total * i.real(QLatin1String(b[2])) / 100.0));
        } else if (zeraBasesNulas) {
            i.defineValor(QLatin1String(b[0]), 0.0);
            i.defineValor(QLatin1String(b[1]), 0.0);
        }
    }
}

} // namespace

// Spreads the header discount over the live items in equal shares, smallest total first. What a
// small item cannot absorb is carried to the next item, and the rounding remainder goes to the
// largest. Throws ErroBanco when saving fails, after cancelling the pending changes.
void DadosPedidos::RateiaDescontoItens(int idPedido)
{
    // Clears xAtMD5 on every way out, including returns and the throw, so the flag is set only
    // while items are being rewritten.
    struct Modo {
        bool& m;
        ~Modo() { m = false; }
    } modo{xAtMD5};

    const QVariant d = ConexaoRotinas().valor(QStringLiteral("select p.desconto from pedido p where p.id = :pID"),
                                       {{QStringLiteral("pID"), idPedido}});
    const double D = quatro(d.toDouble());
    // A zero or negative header discount leaves the items untouched.
    if (D <= 0)
        return;
    // Only the live items: a cancelled one appears on no fiscal document.
    Dados_PedidoItens(idPedido);
    ConjuntoDados& itens = *CdsPedidoItens;
    const int N = itens.quantidade();
    if (N == 0)
        return;
    // Equal share to four places: a D of 10.00 over 3 items gives an A of 3.3333.
    const double A = quatro(D / N);

    QVector<int> ordem(N);
    for (int k = 0; k < N; ++k)
        ordem[k] = k;
    QVector<double> totais(N);
    for (int k = 0; k < N; ++k) {
        itens.movePara(k);
        totais[k] = itens.real(QStringLiteral("VALOR_TOTAL"));
    }
    // Item indexes are ordered by current total, with ties kept in record order.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return totais[a] < totais[b]; });

    xAtMD5 = true;
    double C = 0.0;
    for (int k : ordem) {
        itens.movePara(k);
        const double q = itens.real(QStringLiteral("QUANTIDADE"));
        const double v = itens.real(QStringLiteral("VALOR"));
        // An item that already has a discount starts again from quantity × price; one without a
        // discount uses its stored total.
        const double T = quatro(itens.real(QStringLiteral("DESCONTO")) > 0 ? q * v : itens.real(QStringLiteral("VALOR_TOTAL")));
        itens.edita();
        // An item that can take its share plus the carry does so, and the carry resets. Otherwise
        // the item keeps 0.01 and passes the rest on. Trace with D 10 and totals 2.00, 50.00,
        // 80.00: 2.00 gets 1.99 off and C becomes 1.3433; 50.00 gets 4.68 off (total 45.32) and C
        // becomes 0; 80.00 gets 3.33 off (total 76.67). The discounts sum to 10.00.
        if (quatro(T - (A + C)) > 0) {
            aplicaParcela(itens, centavos(A + C), centavos(T - (A + C)), false);
            C = 0.0;
        } else {
            const double desconto = centavos(T) - 0.01;
            aplicaParcela(itens, centavos(desconto), centavos(centavos(T) - desconto), true);
            C = quatro(C + A - (T - 0.01));
        }
        itens.grava();
    }

    // What rounding left over goes to the item of highest total.
    double S = 0.0;
    int maior = -1;
    double maiorTotal = 0.0;
    for (int k = 0; k < N; ++k) {
        itens.movePara(k);
        S += itens.real(QStringLiteral("DESCONTO"));
        const double vt = itens.real(QStringLiteral("VALOR_TOTAL"));
        if (maior < 0 || vt > maiorTotal) {
            maior = k;
            maiorTotal = vt;
        }
    }
    // Remainder of the header discount after the item discounts. Three large items at 3.33 each
    // against 10.00 leave an E of 0.01, which goes to the first item with the highest total. E may
    // be negative.
    const double E = quatro(D - S);
    if (E != 0.0 && maior >= 0) {
        itens.movePara(maior);
        const double desconto = itens.real(QStringLiteral("DESCONTO"));
        // The new total is rebuilt from quantity × price, not from the stored total.
        const double total = centavos(itens.real(QStringLiteral("QUANTIDADE")) * itens.real(QStringLiteral("VALOR")) - (desconto + E));
        itens.edita();
        aplicaParcela(itens, centavos(desconto + E), total, true);
        itens.grava();
    }
    // All edited items are saved together; on failure the pending changes are cancelled.
    if (!GravaAlteracoes(itens)) {
        CancelaAlteracoes(itens);
        throw ErroBanco(QStringLiteral("O rateio do desconto do pedido %1 não pôde ser gravado.").arg(idPedido));
    }
}

// A product whose live quantity across the order reaches its box quantity gets sale price minus
// wholesale price per unit, floored at zero. Box 12, 12 sold, 5.00 against 4.50 gives 0.50, so a
// 5-unit item gets 2.50. Products below the box quantity, or with none set, get 0, which clears
// their items' discount. Errors are shown with Erro and give false.
bool DadosPedidos::VerificaDescontoAtacado(int idPedido)
{
    try {
        QHash<int, double> unitario;
        QSqlQuery& q = ConexaoRotinas().executa(QStringLiteral("select i.idproduto,\n"
                                                        "       coalesce(p.quant_caixa,0) as quant_caixa,\n"
                                                        "       coalesce(p.preco_venda,0) as preco_venda,\n"
                                                        "       coalesce(p.preco_atacado,0) as preco_atacado,\n"
                                                        "       sum(i.quantidade) as quantidade\n"
                                                        "from pedido_itens i\n"
                                                        "inner join produtos p on i.idproduto = p.id\n"
                                                        "where i.idpedido = :id_pedido\n"
                                                        "and i.cancelado <> 'S'\n"
                                                        "group by 1,2,3,4"),
                                         {{QStringLiteral("id_pedido"), idPedido}});
        while (q.next()) {
            const double caixa = q.value(1).toDouble();
            double u = 0.0;
            if (caixa > 0 && q.value(4).toDouble() >= caixa) {
                u = centavos(q.value(2).toDouble() - q.value(3).toDouble());
                if (u < 0)
                    u = 0.0;
            }
            unitario.insert(q.value(0).toInt(), u);
        }
        q.finish();
        Dados_PedidoItens(idPedido);
        ConjuntoDados& itens = *CdsPedidoItens;
        for (itens.primeiro(); !itens.fim(); itens.proximo()) {
            const auto u = unitario.constFind(itens.inteiro(QStringLiteral("IDPRODUTO")));
            if (u == unitario.constEnd())
                continue;
            itens.edita();
            itens.defineValor(QStringLiteral("DESCONTO"), centavos(itens.real(QStringLiteral("QUANTIDADE")) * *u));
            // Each item is saved as it is edited. A failed save cancels that item's change and
            // stops, while items saved before it stay saved.
            if (!GravaAlteracoes(itens)) {
                CancelaAlteracoes(itens);
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Erro"), QString::fromStdString(e.what()));
        return false;
    }
}

// Smallest gap, over the live items, between the product's PERC_DESC and the item's discount as a
// percent of quantity × price. PERC_DESC 10 with 5.00 off 100.00 gives 5. An invalid result gives
// 0.
double DadosPedidos::RetornaAMenorDiferencaDoPercDesconto(int pIDCupom)
{
    const QVariant v = ConexaoRotinas().valor(
        QStringLiteral("SELECT MIN(PRODUTOS.PERC_DESC - ((PEDIDO_ITENS.DESCONTO / (PEDIDO_ITENS.VALOR * PEDIDO_ITENS.QUANTIDADE)) * 100)) AS VALOR "
                       "FROM PEDIDO_ITENS INNER JOIN PRODUTOS ON (PEDIDO_ITENS.IDPRODUTO = PRODUTOS.ID)\n"
                       "WHERE PEDIDO_ITENS.IDPEDIDO = :pID\n"
                       "AND PEDIDO_ITENS.CANCELADO = 'N'"),
        {{QStringLiteral("pID"), pIDCupom}});
    return decimais(v.isValid() ? v.toDouble() : 0.0);
}

namespace {
// Rounds each row to casas places before adding, so the sum matches the rounded figures. On an
// error it shows Erro and returns the amount added up to that point.
double somaArredondada(ConexaoBD& c, const QString& sql, int id, int casas)
{
    double soma = 0.0;
    try {
        QSqlQuery& q = c.executa(sql, {{QStringLiteral("pID"), id}});
        while (q.next())
            soma += Arredonda(casas, q.value(0).toDouble());
        q.finish();
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Erro"), QString::fromStdString(e.what()));
    }
    return soma;
}
} // namespace

// Item discounts of the live items, each one rounded to config.decimais places.
double DadosPedidos::RetornaTotalDescItensCupom(int pIDCupom)
{
    return somaArredondada(ConexaoRotinas(),
                           QStringLiteral("select pedido_itens.desconto as desconto from pedido_itens\n"
                                          "where pedido_itens.idpedido = :pID\n"
                                          "and pedido_itens.cancelado = 'N'"),
                           pIDCupom, config.decimais);
}

double DadosPedidos::RetornaTotalAcresItensCupom(int pIDCupom)
{
    return somaArredondada(ConexaoRotinas(),
                           QStringLiteral("select pedido_itens.acrescimo as acrescimo from pedido_itens\n"
                                          "where pedido_itens.idpedido = :pID\n"
                                          "and pedido_itens.cancelado = 'N'"),
                           pIDCupom, config.decimais);
}
