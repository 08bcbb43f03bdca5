// The board's recompute pass and refresh with 10, 42, 300 and 1000 open tabs of 10 items
// each, on the embedded engine and (when CM_FB_SERVIDOR and ISC_PASSWORD are set) on the
// Firebird server over TCP: milliseconds and statements per run, written as a table.
//
//   bench_quadro [repetições]
#include "Ambiente.h"
#include "ApoioBench.h"
#include "DadosMesas.h"
#include "Esquema.h"
#include "Globais.h"
#include "TFrmMovMesas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdio>
#include <memory>

namespace {

using bench::conecta;

// N open tabs under numbers 1..N, ten live items each, VALOR left at 0 so the first pass
// has every total to store.
void semeia(ConexaoBD& c, int mesas)
{
    // Measures the board form TFrmMovMesasTB on a database built from the installation schema, on
    // the embedded engine and optionally over TCP. The per-engine mede opens three connections.
    // dados and ret become the globals and feed DadosMesas, while semeador registers 1000 tab
    // numbers and reseeds the open tabs before every row. For each tab count and each recompute
    // mode, one refresh is timed on stale totals, then repeated refreshes and bare recompute
    // passes. Milliseconds and statements are averaged on the dados connection. The globals are
    // cleared at the end so the second engine starts from scratch.
    c.executaDireto(QStringLiteral("delete from mesas_itens"));
    c.executaDireto(QStringLiteral("delete from mesas_abertas"));
    // A single execute block inserts every tab and item, so seeding 1000 tabs costs one statement.
    // Each tab looks up the MESAS row whose numero_mesa equals i as text. Item j gets product 400
    // + j at unit price 4.5 + j: j = 1 gives product 401 at 5.5, quantity 2, total 11.0.
    c.executaDireto(QStringLiteral(
        "execute block as\n"
        "declare variable i integer = 1;\n"
        "declare variable j integer;\n"
        "declare variable id_aberta integer;\n"
        "declare variable id_mesa integer;\n"
        "begin\n"
        "  while (i <= %1) do begin\n"
        "    select id from mesas where numero_mesa = cast(:i as varchar(20)) into :id_mesa;\n"
        "    id_aberta = gen_id(mesas_abertas_id, 1);\n"
        "    insert into mesas_abertas (id, id_mesa, data, hora, valor, status, numero_mesa, id_vendedor)\n"
        "    values (:id_aberta, :id_mesa, current_date, cast('1899-12-30 20:00:00' as timestamp), 0, 0, :i, 0);\n"
        "    j = 1;\n"
        "    while (j <= 10) do begin\n"
        "      insert into mesas_itens (id, id_mesa, id_produto, quant, preco_unit, preco_total, cancelado, descricao)\n"
        "      values (gen_id(mesas_itens_id, 1), :id_aberta, 400 + :j, 2, 4.5 + :j, 2 * (4.5 + :j), 'N', 'ITEM DE TESTE ' || :j);\n"
        "      j = j + 1;\n"
        "    end\n"
        "    i = i + 1;\n"
        "  end\n"
        "end").arg(mesas));
}

// Per-call averages from mede: milliseconds and the statements counted on the given connection.
struct Medida {
    double ms = 0;
    double comandos = 0;
};

// Runs f vezes times, summing the elapsed time and the growth of the connection's statement
// counter, then divides both by vezes. Callers pass 1 or repeticoes, which main keeps at 1 or
// more.
template <class F>
Medida mede(ConexaoBD& c, int vezes, F&& f)
{
    Medida m;
    for (int i = 0; i < vezes; ++i) {
        const qint64 antes = c.comandosExecutados();
        QElapsedTimer t;
        t.start();
        f();
        m.ms += t.nsecsElapsed() / 1e6;
        m.comandos += double(c.comandosExecutados() - antes);
    }
    m.ms /= vezes;
    m.comandos /= vezes;
    return m;
}

void mede(const QString& motor, const QString& banco, const QString& usuario, const QString& senha, int repeticoes)
{
    auto dados = conecta(banco, usuario, senha);
    auto ret = conecta(banco, usuario, senha);
    auto semeador = conecta(banco, usuario, senha);
    // The tab numbers are registered in an explicit transaction that is committed before the form
    // reads the register.
    semeador->iniciaTransacao();
    semeador->executa(QStringLiteral("execute procedure registra_comandas(1000, 1)"));
    semeador->confirmaTransacao();
    // The form and DadosMesas reach the connections through these globals, so they are set before
    // either is built and cleared again after the form closes.
    gConexaoDados = dados.get();
    gConexaoRetaguarda = ret.get();
    QObject dono;
    DadosMesas dm(dados.get(), ret.get(), &dono);
    DmMesas = &dm;
    TFrmMovMesasTB quadro;
    quadro.show();   // binds the data sets and reads the register, as on a station
    (void)QTest::qWaitForWindowExposed(&quadro);

    for (int mesas : {10, 42, 300, 1000}) {
        for (bool porMesa : {true, false}) {
            // Each mode starts from freshly seeded tabs with VALOR at 0. The first refresh
            // therefore stores every total, and the later runs find nothing to store.
            semeia(*semeador, mesas);
            dm.recalculoPorMesa = porMesa;
            // Tab-by-tab recompute at 300 and 1000 tabs runs once instead of repeticoes times.
            // With the default of 5, 42 tabs tab-by-tab runs 5 times but 300 runs once.
            const int vezes = porMesa && mesas >= 300 ? 1 : repeticoes;
            // The first refresh is measured alone on stale totals. The stable refresh and the bare
            // recompute pass then run on totals it already stored.
            const Medida primeira = mede(*dados, 1, [&] { quadro.ActAtualizaMesasExecute(); });
            const Medida atualiza = mede(*dados, vezes, [&] { quadro.ActAtualizaMesasExecute(); });
            const Medida passe = mede(*dados, vezes, [&] { quadro.AtualizaValoresMesas(); });
            std::printf("| %-9s | %5d | %-11s | %9.1f | %6.0f | %9.1f | %6.0f | %9.1f | %6.0f |\n",
                        qPrintable(motor), mesas, porMesa ? "mesa a mesa" : "em lote",
                        primeira.ms, primeira.comandos, atualiza.ms, atualiza.comandos, passe.ms, passe.comandos);
            // Each row is flushed as soon as it is printed, so finished rows reach the output even
            // if a later size or engine throws.
            std::fflush(stdout);
        }
    }
    quadro.close();
    DmMesas = nullptr;
    gConexaoDados = gConexaoRetaguarda = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // atoi on a non-number gives 0, which max raises to 1. With no argument the stable measures
    // repeat 5 times.
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-bench-XXXXXX"));
    // The server reads the file as its own user.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    DefinePastaPrograma(pasta.path());
    const QString usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    const QString senha = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("bench"));
    const QString arquivo = pasta.filePath(QStringLiteral("bench.fdb"));
    CriaBancoInstalacao(arquivo, usuario, senha, true);

    std::printf("Atualização (\"Atualiza Comandas\") e passe de recálculo; ms e comandos SQL por execução.\n"
                "1ª: valores das comandas desatualizados (todas gravadas); estável: nada a gravar.\n\n");
    std::printf("| motor     | mesas | modo        | 1ª atual. | cmds   | atual. ms | cmds   | passe ms  | cmds   |\n");
    std::printf("|-----------|-------|-------------|-----------|--------|-----------|--------|-----------|--------|\n");
    // An exception from either engine ends the program with status 1. Rows already flushed for the
    // embedded engine stay in the output.
    try {
        mede(QStringLiteral("embutido"), arquivo, usuario, senha, repeticoes);
        const QString servidor = qEnvironmentVariable("CM_FB_SERVIDOR");
        // The TCP run opens the same file as "server:path", so the server process must reach the
        // temporary folder, whose permissions were widened above.
        if (!servidor.isEmpty() && qEnvironmentVariableIsSet("ISC_PASSWORD"))
            mede(QStringLiteral("TCP"), servidor + u':' + arquivo, usuario, senha, repeticoes);
        else
            std::printf("(sem CM_FB_SERVIDOR/ISC_PASSWORD: medição por TCP não feita)\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha: %s\n", e.what());
        return 1;
    }
    return 0;
}
