// A sales order end to end: created, items posted with their taxes, payments, taxes recomputed
// with the delivery state's rates, totals and apportioning, totals with the change, items
// reloaded and stock moved; on the embedded engine and (when CM_FB_SERVIDOR and ISC_PASSWORD
// are set) on the Firebird server over TCP. Milliseconds and SQL statements per step, for
// orders of 10 and of 100 items (the difference shows what each item costs), written as a table.
//
//   bench_pedido [repetições]
#include "ApoioBench.h"
#include "Conexao.h"
#include "ConfigPedido.h"
#include "DadosPedidos.h"
#include "Dialogos.h"
#include "Globais.h"
#include "Gravacao.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

using bench::conecta;
using bench::Medida;
using bench::mede;

void linha(const QString& motor, int itens, const QString& passo, const Medida& m)
{
    // Padded as text: the accented letters take two bytes each.
    std::printf("| %s | %5d | %s | %9.2f | %7.1f |\n", qPrintable(motor.leftJustified(8)), itens,
                qPrintable(passo.leftJustified(34)), m.msMedio(), m.cmdsMedio());
    std::fflush(stdout);
}

void confirma(bool ok, const char* passo)
{
    if (!ok)
        throw ErroBanco(QStringLiteral("o passo \"%1\" falhou").arg(QLatin1String(passo)));
}

enum Passo { Criar, Itens, Pagamentos, Tributos, Recalcula, Totaliza, CarregaItens, Estoque, NPassos };
const char* const kNomes[NPassos] = {"criar o pedido",
                                     "itens (InsereItemCupom)",
                                     "2 pagamentos",
                                     "CalcularTributoPedido",
                                     "RecalculaTotalTributo",
                                     "TotalizaCupom",
                                     "Dados_PedidoItens",
                                     "Movimenta_Estoque"};

void mede(const QString& motor, const QString& banco, const QString& usuario, const QString& senha, int repeticoes)
{
    auto dados = conecta(banco, usuario, senha);
    gConexaoDados = dados.get();
    IDEmpresaAtual = 1;
    DialogosRoteirizados caixas;   // every box recorded, its default answered

    // Every active product with a price, in turn: simple, composite and stock-kept ones.
    QVector<int> produtos;
    {
        QSqlQuery& q = dados->executa(QStringLiteral("select id from produtos where ativo = 'T' and preco_venda > 0 order by id"));
        while (q.next())
            produtos << q.value(0).toInt();
        q.finish();
    }
    if (produtos.isEmpty())
        throw ErroBanco(QStringLiteral("nenhum produto ativo com preço"));

    for (const int itens : {10, 100}) {
        Medida m[NPassos], total;
        for (int r = 0; r < repeticoes; ++r) {
            // A fresh module per order, as a register starting a sale after a restart.
            DadosPedidos p;
            p.config = CarregaConfigPedido(*dados, 1, nullptr);
            p.config.caixa = QStringLiteral("001");   // the station's register number
            const qint64 cmdsAntes = dados->comandosExecutados();
            QElapsedTimer relogio;
            relogio.start();
            int id = 0;
            mede(*dados, m[Criar], [&] {
                p.Dados_Pedido(0);
                p.CdsPedidos->insere();
                p.CdsPedidos->defineValor(QStringLiteral("DESCONTO"), 5.0);
                id = p.CdsPedidos->inteiro(QStringLiteral("ID"));
                confirma(GravaAlteracoes(*p.CdsPedidos), kNomes[Criar]);
            });
            mede(*dados, m[Itens], [&] {
                for (int i = 0; i < itens; ++i) {
                    confirma(p.Dados_Produto(produtos[(i + r) % produtos.size()]), "Dados_Produto");
                    confirma(p.InsereItemCupom(0, 0, 0, 1 + i % 3), kNomes[Itens]);
                }
            });
            mede(*dados, m[Pagamentos], [&] {
                p.Dados_PedidoFP(id);
                const double valores[2][2] = {{2, 50.0}, {1, 100000.0}};
                for (const auto& v : valores) {
                    p.CdsPedidoFP->insere();
                    p.CdsPedidoFP->defineValor(QStringLiteral("TIPO_DOCUMENTO"), int(v[0]));
                    p.CdsPedidoFP->defineValor(QStringLiteral("VALOR"), v[1]);
                    confirma(GravaAlteracoes(*p.CdsPedidoFP), kNomes[Pagamentos]);
                }
            });
            mede(*dados, m[Tributos], [&] {
                confirma(p.CalcularTributoPedido(id, QStringLiteral("000"), QStringLiteral("5102")), kNomes[Tributos]);
            });
            mede(*dados, m[Recalcula], [&] { p.RecalculaTotalTributo(id); });
            mede(*dados, m[Totaliza], [&] {
                double diver = 0, resto = 0;
                confirma(p.TotalizaCupom(diver, resto, id), kNomes[Totaliza]);
            });
            mede(*dados, m[CarregaItens], [&] { confirma(p.Dados_PedidoItens(id), kNomes[CarregaItens]); });
            mede(*dados, m[Estoque], [&] { confirma(p.Movimenta_Estoque(0, *p.CdsPedidoItens), kNomes[Estoque]); });
            total.soma(relogio.nsecsElapsed(), dados->comandosExecutados() - cmdsAntes);

            const int gravados = dados->valor(QStringLiteral("select count(*) from pedido_itens where idpedido = :p"),
                                              {{QStringLiteral("p"), id}})
                                     .toInt();
            if (gravados != itens)
                throw ErroBanco(QStringLiteral("o pedido %1 tem %2 itens, não %3").arg(id).arg(gravados).arg(itens));
        }
        for (int i = 0; i < NPassos; ++i)
            linha(motor, itens, QString::fromUtf8(kNomes[i]), m[i]);
        linha(motor, itens, QStringLiteral("TOTAL do pedido"), total);
    }
    if (!caixas.registros().empty()) {
        std::fprintf(stderr, "aviso: %d caixas de mensagem; a primeira: %s\n", int(caixas.registros().size()),
                     qPrintable(caixas.registros().front().texto));
    }
    gConexaoDados = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const bench::BancoDemo banco;

    std::printf("Pedido de venda de ponta a ponta: ms e comandos SQL por passo (média de %d pedidos por tamanho).\n\n",
                repeticoes);
    std::printf("| motor    | itens | passo                              | ms        | cmds    |\n");
    std::printf("|----------|-------|------------------------------------|-----------|---------|\n");
    return banco.emCadaMotor([&](const QString& motor, const QString& caminho) {
        mede(motor, caminho, banco.usuario, banco.senha, repeticoes);
    });
}

