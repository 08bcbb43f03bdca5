// Settling a tab of 100 items into an order (copy with the item taxes, totals, status in one
// transaction): milliseconds and SQL statements, on the embedded engine and (when
// CM_FB_SERVIDOR and ISC_PASSWORD are set) on the Firebird server over TCP.
//
//   bench_fechamento [repetições]
#include "ApoioBench.h"
#include "DadosPedidos.h"
#include "FechamentoMesas.h"
#include "Globais.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Sets the number of items in each tab, and also divides the average statement count in the
// per-item column.
constexpr int kItens = 100;

using bench::conecta;

// An open tab of kItens items of the demo's dishes, at their sale price.
int semeiaComanda(ConexaoBD& c, int numero)
{
    // Takes the candidate dishes ordered by id, so every run picks the same products in the same
    // order.
    QList<QPair<int, double>> produtos;
    QSqlQuery& q = c.executa(QStringLiteral("select id, preco_venda from produtos where ativo = 'T' and preco_venda > preco_compra "
                                            "and unidade = 'UN' and controlar_estoque = 'N' order by id"));
    while (q.next())
        produtos.append({q.value(0).toInt(), q.value(1).toDouble()});
    // Releases the query before the same connection runs the lookups below.
    q.finish();
    const int idMesa = c.valor(QStringLiteral("select id from mesas where numero_mesa = :n"), {{"n", QString::number(numero)}}).toInt();
    // The tab id comes from the generator before the transaction begins, and the items are stored
    // under it.
    const int tab = c.valor(QStringLiteral("select gen_id(mesas_abertas_id, 1) from rdb$database")).toInt();
    double total = 0;
    // Items and the tab header go in one transaction. The header is inserted last, because it
    // needs the total summed from the items.
    c.iniciaTransacao();
    for (int k = 0; k < kItens; ++k) {
        // Cycles through the products: with 40 candidates, item 40 reuses the first one.
        const auto& p = produtos[k % produtos.size()];
        c.executa(QStringLiteral("insert into mesas_itens (id, id_mesa, id_produto, quant, preco_unit, preco_total, cancelado, descricao) "
                                 "values (gen_id(mesas_itens_id, 1), :t, :p, 1, :v, :v, 'N', 'ITEM')"),
                  {{"t", tab}, {"p", p.first}, {"v", p.second}})
            .finish();
        total += p.second;
    }
    c.executa(QStringLiteral("insert into mesas_abertas (id, id_mesa, data, hora, valor, status, numero_mesa) "
                             "values (:t, :m, current_date, current_time, :v, 0, :n)"),
              {{"t", tab}, {"m", idMesa}, {"v", total}, {"n", QString::number(numero)}})
        .finish();
    c.confirmaTransacao();
    // Returns the tab id that FechaComandas settles.
    return tab;
}

void mede(const QString& motor, const QString& banco, const QString& usuario, const QString& senha, int repeticoes)
{
    // Two connections: the closing runs on `dados`, and the seeding uses `semeador`, so the
    // seeding statements never reach the counter that mede reads on `dados`.
    auto dados = conecta(banco, usuario, senha);
    auto semeador = conecta(banco, usuario, senha);
    // The global connection stays set for the whole run and is cleared at the end, before `dados`
    // is destroyed.
    gConexaoDados = dados.get();
    IDEmpresaAtual = 1;
    DadosPedidos pedidos;
    pedidos.config = CarregaConfigPedido(*dados, 1, nullptr);
    pedidos.config.caixa = QStringLiteral("001");
    pedidos.config.decimais = 2;
    FechamentoMesas f(pedidos);
    bench::Medida m;
    for (int r = 0; r < repeticoes; ++r) {
        // Each repetition seeds a fresh tab on its own table number: 100, 101, and so on.
        const int tab = semeiaComanda(*semeador, 100 + r);
        FechamentoMesas::Fechamento feito;
        // Only FechaComandas is timed and counted.
        bench::mede(*dados, m, [&] { feito = f.FechaComandas({tab}, 1); });
        // A closing that produces no order throws. emCadaMotor catches it and turns it into exit
        // status 1.
        if (feito.idPedido == 0)
            throw ErroBanco(QStringLiteral("nenhum pedido"));
    }
    // The last column is the average statements per item; for example, 250 statements per closing
    // gives 2.50.
    std::printf("| %s | %8.1f | %7.1f | %6.2f |\n", qPrintable(motor.leftJustified(9)), m.msMedio(), m.cmdsMedio(),
                m.cmdsMedio() / kItens);
    std::fflush(stdout);
    gConexaoDados = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // At least one repetition, even when the argument is 0 or not a number.
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // The constructor creates and grants access to the database. Its temporary folder lives until
    // main returns.
    const bench::BancoDemo banco;

    std::printf("Fechamento de uma comanda de %d itens num pedido (média de %d): ms e comandos SQL.\n\n", kItens, repeticoes);
    std::printf("| motor     | ms       | cmds    | /item  |\n");
    std::printf("|-----------|----------|---------|--------|\n");
    // Runs on the embedded engine, then over TCP when the server is configured, and returns 1 on
    // the first exception.
    return banco.emCadaMotor([&](const QString& motor, const QString& caminho) {
        mede(motor, caminho, banco.usuario, banco.senha, repeticoes);
    });
}

