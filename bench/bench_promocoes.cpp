// Promotions: the download of a large answer from the service simulator (5,000 promotions of
// 5 condition items each) and the application of the stored promotions to a 100-item order,
// on the embedded engine. Milliseconds and SQL statements, written as a table.
//
//   bench_promocoes [promoções] [itens por promoção] [itens do pedido]
#include "AplicaPromocoes.h"
#include "Esquema.h"
#include "ServicoScantech.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {

// Builds a database from the installation schema and starts the service simulator as a child
// process that generates the promotions. It downloads them through ServicoScantech, then times
// AplicaDescontoScantech on three freshly inserted test orders. The simulator announces its port
// on its first output line, and that port becomes the service URL. The database connection stays
// closed while the simulator starts and is reopened before the download. Each measurement resets
// the connection's statement counter first, so the printed count covers only the timed call.
int pedidoDeTeste(ConexaoBD& c, int itens, int promocoes)
{
    // The id is taken from the PEDIDO_ID generator through a one-row select before the header
    // insert, so the same value serves the header, its items and the caller.
    const int id = c.valor(QStringLiteral("select gen_id(PEDIDO_ID, 1) from rdb$database")).toInt();
    c.executa(QStringLiteral("insert into pedido (id, idcliente, id_vendedor, id_classificacao, idempresa, confirmada, cancelado) "
                             "values (:pID, 1, 1, 1, 1, 'S', 'N')"),
              {{QStringLiteral("pID"), id}});
    // With the defaults (100 items, 5000 promotions) the step is 50: item 1 gets p = 1, item 2
    // gets p = 51 and item 100 gets p = 4951. With fewer promotions than items the step is 1 and p
    // runs 1..itens.
    for (int i = 1; i <= itens; ++i) {
        // Item i buys the first condition product of promotion i (spread over all of them).
        const int p = 1 + (i - 1) * std::max(1, promocoes / itens);
        // The type cycles with p % 3: p = 1 gives 3, p = 2 gives 4, p = 3 gives 0. With a step of
        // 50, p = 51 (remainder 0) gives 0 and p = 4951 (remainder 1) gives 3.
        const int tipo = p % 3 == 0 ? 0 : (p % 3 == 1 ? 3 : 4);
        // Every item is 3 units at 4.5, total 13.5, with nothing applied yet. The code is
        // 7890000000000 plus 100 × p, for example 7890000000100 for p = 1, so each promotion index
        // gets its own code.
        c.executa(QStringLiteral("insert into pedido_itens (id, idpedido, idproduto, ean13, quantidade, valor, desconto, acrescimo, "
                                 "valor_total, cancelado, desc_promo, tipo_desconto, desc_aplicado) values "
                                 "(gen_id(PEDIDO_ITENS_ID, 1), :pPedido, 1, :pEan, 3, 4.5, 0, 0, 13.5, 'N', 'S', :pTipo, 'N')"),
                  {{QStringLiteral("pPedido"), id},
                   {QStringLiteral("pEan"), QString::number(7890000000000LL + p * 100LL)},
                   {QStringLiteral("pTipo"), tipo}});
    }
    return id;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Arguments are read by position with toInt, so a non-numeric argument becomes 0 rather than
    // the default.
    const int promocoes = a.size() > 1 ? a[1].toInt() : 5000;
    const int condicoes = a.size() > 2 ? a[2].toInt() : 5;
    const int itens = a.size() > 3 ? a[3].toInt() : 100;

    // The folder and the database inside it are removed when pasta goes out of scope at the end of
    // main.
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-bench-XXXXXX"));
    const QString arquivo = pasta.filePath(QStringLiteral("BENCH.FDB"));
    const QString usuario = QStringLiteral("SYSDBA");
    const QString senha = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("bench"));
    CriaBancoInstalacao(arquivo, usuario, senha, true);
    ConexaoBD c(QUuid::createUuid().toString(QUuid::Id128));
    c.configura(arquivo, usuario, senha);
    QString erro;
    if (!c.abre(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }

    c.fecha();   // the simulator must not inherit the open database
    QProcess sim;
    // The program path comes from the CM_SIMSCANTECH macro. --gerar receives promocoes:condicoes,
    // for example 5000:5 with the defaults.
    sim.start(QStringLiteral(CM_SIMSCANTECH), {QStringLiteral("--usuario"), QStringLiteral("bench"), QStringLiteral("--senha"),
                                               QStringLiteral("bench"), QStringLiteral("--gerar"),
                                               QStringLiteral("%1:%2").arg(promocoes).arg(condicoes)});
    // Loops until a whole line can be read. If 30 seconds pass with no output the loop ends, and
    // the empty or partial line fails the check below.
    while (sim.waitForReadyRead(30000) && !sim.canReadLine()) {
    }
    const QString linha = QString::fromUtf8(sim.readLine()).trimmed();
    if (!linha.startsWith(QLatin1String("porta "))) {
        std::fprintf(stderr, "simulador não iniciou\n");
        return 1;
    }
    c.abre();

    ServicoScantech svc(c);
    svc.Config.sSCACodEmp = QStringLiteral("1");
    svc.Config.sSCACodLocal = QStringLiteral("1");
    svc.Config.sSCAUsuario = QStringLiteral("bench");
    svc.Config.sSCASenha = QStringLiteral("bench");
    svc.Config.sSCAURL1 = QStringLiteral("http://127.0.0.1:%1/").arg(linha.mid(6));
    svc.TempoLimiteMs = 60000;
    svc.LimiteResposta = 256 * 1024 * 1024;

    std::printf("%-58s %10s %10s\n", "operação", "ms", "comandos");
    c.zeraContador();
    QElapsedTimer t;
    t.start();
    const bool ok = svc.BaixarPromocoesScantech(1);
    const double msBaixa = t.nsecsElapsed() / 1e6;
    std::printf("%-58s %10.1f %10lld\n",
                qPrintable(QStringLiteral("download de %1 promoções x %2 condições (%3 bytes)")
                               .arg(promocoes)
                               .arg(condicoes)
                               .arg(svc.UltimaResposta().corpo.size())),
                msBaixa, c.comandosExecutados());
    // The simulator is stopped before the result is checked, so no child process is left running
    // even when the download failed.
    sim.kill();
    sim.waitForFinished();
    // Both the call's result and a count of new promotions equal to the generated number are
    // required; otherwise no application round runs.
    if (!ok || svc.PromocoesNovas() != promocoes) {
        std::fprintf(stderr, "download incompleto: %d promoções\n", svc.PromocoesNovas());
        return 1;
    }

    // Each round inserts a new order, so all three apply the promotions to untouched items. Only
    // the application call is timed and counted, not the inserts.
    for (int rodada = 1; rodada <= 3; ++rodada) {
        const int pedido = pedidoDeTeste(c, itens, promocoes);
        c.zeraContador();
        t.restart();
        const ResultadoPromocoes r = AplicaDescontoScantech(c, pedido);
        const double ms = t.nsecsElapsed() / 1e6;
        std::printf("%-58s %10.1f %10lld\n",
                    qPrintable(QStringLiteral("aplicação a pedido de %1 itens, rodada %2 (%3 descontos)").arg(itens).arg(rodada).arg(r.descontos)),
                    ms, c.comandosExecutados());
    }
    return 0;
}
