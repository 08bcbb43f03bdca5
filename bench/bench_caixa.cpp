// The back office's two heavy cash operations on the embedded engine: the month's stock closing
// of every product (one transaction) and the closing report of a shift with many movements.
// Prints milliseconds, statements and rows of each run.
//
//   bench_caixa [produtos=100000] [movimentos=10000] [repetições=3]
#include "Ambiente.h"
#include "Conexao.h"
#include "Esquema.h"
#include "FechamentoEstoque.h"
#include "RelatorioFechamento.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Products and movements are written by the server itself, in one block each: the seeding is
// not what is measured.
void semeiaProdutos(ConexaoBD& c, int quantos)
{
    // Seeds the products in a single server-side block: ids start at 100001 (i = 1 gives 100001)
    // and the stock is mod(i, 500), so i = 1 gives 1 and i = 500 gives 0. When `quantos` is zero
    // or negative the loop never runs and nothing is inserted.
    c.executaDireto(QStringLiteral(
        "execute block as declare i integer = 1; begin\n"
        "  while (i <= %1) do begin\n"
        "    insert into produtos (id, descricao, grupo, unidade, clasificacao_fiscal, preco_compra, preco_venda,\n"
        "      tipoprod, ativo, codigo_ncm, edita_desc_ped, ippt, iat, aliquota_icms, bens_consumo, prod_componente,\n"
        "      produto_pai, estoque)\n"
        "    values (100000 + :i, 'PRODUTO ' || mod(:i * 7919, 100003), 1, 'UN', 1, 1, 2, 0, 'T', '21069090', 'F',\n"
        "      'T', 'T', 18, 'N', 'N', 'F', mod(:i, 500));\n"
        "    i = i + 1;\n"
        "  end\n"
        "end")
                        .arg(quantos));
}

// A shift with `quantos` movements: half of them sales (two movements per order, each order
// with a cash and a card payment), half withdrawals and additions under twenty descriptions.
int semeiaTurno(ConexaoBD& c, int quantos)
{
    // Opens the one cash register the shift belongs to: id 1, not closed, with register code
    // '001'. The report below refers to this same code.
    c.executaDireto(QStringLiteral(
        "insert into caixa (id, data_abertura, hora_abertura, valor_abertura, idfunc, valor_fechamento, fechado,\n"
        "  idempresa, caixa, idoperador) values (1, current_date, current_timestamp, 0, 1, 0, 'N', 1, '001', 1)"));
    // Even i are sales and odd i are debit records of 1.5. Each order is inserted only when mod(i,
    // 4) = 2, with its two payments at ids 2p and 2p+1. The integer p = (i + 3) / 4 then serves
    // two sales. For example, i = 2 gives p = 1 and creates order 1 with payments 2 and 3, and i =
    // 4 also gives p = 1 and adds a second movement for order 1.
    c.executaDireto(QStringLiteral(
        "execute block as declare i integer = 1; declare p integer; begin\n"
        "  while (i <= %1) do begin\n"
        "    if (mod(i, 2) = 0) then begin\n"
        "      p = (i + 3) / 4;\n"
        "      if (mod(i, 4) = 2) then begin\n"
        "        insert into pedido (id, idcliente, id_vendedor, id_classificacao, idempresa, cancelado)\n"
        "          values (:p, 1, 1, 1, 1, 'N');\n"
        "        insert into pedido_formapag (id, idpedido, valor, troco, tipo_documento, descricao, vincular)\n"
        "          values (2 * :p, :p, 30, 5, 0, 'DINHEIRO', 'N');\n"
        "        insert into pedido_formapag (id, idpedido, valor, troco, tipo_documento, descricao, vincular)\n"
        "          values (2 * :p + 1, :p, 20, 0, 2, 'CARTAO', 'N');\n"
        "      end\n"
        "      insert into caixa_mov (id, id_caixa, data_mov, historico, origem, dc, valor, idfunc, idpedido)\n"
        "        values (:i, 1, current_date, 'VENDA', 'PEDIDO', 'C', 25, 1, :p);\n"
        "    end else\n"
        "      insert into caixa_mov (id, id_caixa, data_mov, historico, origem, dc, valor, idfunc, idpedido)\n"
        "        values (:i, 1, current_date, 'REGISTRO ' || mod(:i, 20), 'CAIXA', 'D', 1.5, 1, 0);\n"
        "    i = i + 1;\n"
        "  end\n"
        "end")
                        .arg(quantos));
    // Returns the id of the register inserted above, which main passes to the closing report as
    // the shift.
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so a bad argument seeds nothing. A repetition
    // count of 0 or less skips both measured loops.
    const int produtos = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int movimentos = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int repeticoes = argc > 3 ? std::atoi(argv[3]) : 3;
    // The folder and the database in it are removed when main returns.
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    const QString banco = pasta.filePath(QStringLiteral("DADOS.FDB"));
    const QString senha = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("teste"));
    CriaBancoInstalacao(banco, QStringLiteral("SYSDBA"), senha, false);
    ConexaoBD c(QStringLiteral("bench"));
    c.configura(banco, QStringLiteral("SYSDBA"), senha);
    QString erro;
    if (!c.abre(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    // Seeding comes before the timed loops, and its statements are cleared by zeraContador before
    // each round.
    semeiaProdutos(c, produtos);
    const int turno = semeiaTurno(c, movimentos);
    // This counts every product, including those CriaBancoInstalacao installs, so it can be larger
    // than the `produtos` argument.
    const int total = c.valor(QStringLiteral("select count(*) from produtos")).toInt();
    std::printf("produtos=%d movimentos=%d\n", total, movimentos);

    QElapsedTimer relogio;
    for (int i = 0; i < repeticoes; ++i) {
        // Resets the statement counter so that comandosExecutados reports only this round.
        c.zeraContador();
        relogio.start();
        // The month is zero-padded to two digits, so round 1 passes "01" and round 2 passes "02".
        // Each round therefore closes a different month.
        const int linhas = GravaFechamentoInicial(c, 1, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                                  QStringLiteral("2026"));
        std::printf("fechamento_estoque rodada=%d ms=%lld comandos=%lld linhas=%d\n", i + 1,
                    static_cast<long long>(relogio.elapsed()), static_cast<long long>(c.comandosExecutados()), linhas);
    }
    for (int i = 0; i < repeticoes; ++i) {
        c.zeraContador();
        relogio.start();
        // Uses the register id returned by semeiaTurno, and "001" matches the register code seeded
        // there.
        const QStringList l = RetornaTextoFechamentoNFCe(c, DadosFechamento{QStringLiteral("OPERADOR"), QStringLiteral("TITULAR"),
                                                                           turno, 0.0, QStringLiteral("001")});
        std::printf("relatorio_fechamento rodada=%d ms=%lld comandos=%lld linhas=%lld\n", i + 1,
                    static_cast<long long>(relogio.elapsed()), static_cast<long long>(c.comandosExecutados()),
                    static_cast<long long>(l.size()));
    }
    return 0;
}
