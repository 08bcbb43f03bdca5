// Settling a tab of 100 items into an order (copy with the item taxes, totals, status in one
// transaction): milliseconds and SQL statements, on the embedded engine and (when
// CM_FB_SERVIDOR and ISC_PASSWORD are set) on the Firebird server over TCP.
//
//   bench_fechamento [repetições]
#include "Ambiente.h"
#include "DadosPedidos.h"
#include "Esquema.h"
#include "FechamentoMesas.h"
#include "Globais.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <memory>

namespace {

constexpr int kItens = 100;

std::unique_ptr<ConexaoBD> conecta(const QString& banco, const QString& usuario, const QString& senha)
{
    auto c = std::make_unique<ConexaoBD>(QUuid::createUuid().toString(QUuid::Id128));
    c->configura(banco, usuario, senha);
    QString erro;
    if (!c->abre(&erro))
        throw ErroBanco(erro);
    return c;
}

// An open tab of kItens items of the demo's dishes, at their sale price.
int semeiaComanda(ConexaoBD& c, int numero)
{
    QList<QPair<int, double>> produtos;
    QSqlQuery& q = c.executa(QStringLiteral("select id, preco_venda from produtos where ativo = 'T' and preco_venda > preco_compra "
                                            "and unidade = 'UN' and controlar_estoque = 'N' order by id"));
    while (q.next())
        produtos.append({q.value(0).toInt(), q.value(1).toDouble()});
    q.finish();
    const int idMesa = c.valor(QStringLiteral("select id from mesas where numero_mesa = :n"), {{"n", QString::number(numero)}}).toInt();
    const int tab = c.valor(QStringLiteral("select gen_id(mesas_abertas_id, 1) from rdb$database")).toInt();
    double total = 0;
    c.iniciaTransacao();
    for (int k = 0; k < kItens; ++k) {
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
    return tab;
}

void mede(const QString& motor, const QString& banco, const QString& usuario, const QString& senha, int repeticoes)
{
    auto dados = conecta(banco, usuario, senha);
    auto semeador = conecta(banco, usuario, senha);
    gConexaoDados = dados.get();
    IDEmpresaAtual = 1;
    DadosPedidos pedidos;
    pedidos.config = CarregaConfigPedido(*dados, 1, nullptr);
    pedidos.config.caixa = QStringLiteral("001");
    pedidos.config.decimais = 2;
    FechamentoMesas f(pedidos);
    double ms = 0, cmds = 0;
    for (int r = 0; r < repeticoes; ++r) {
        const int tab = semeiaComanda(*semeador, 100 + r);
        const qint64 antes = dados->comandosExecutados();
        QElapsedTimer t;
        t.start();
        const FechamentoMesas::Fechamento feito = f.FechaComandas({tab}, 1);
        ms += t.nsecsElapsed() / 1e6;
        cmds += double(dados->comandosExecutados() - antes);
        if (feito.idPedido == 0)
            throw ErroBanco(QStringLiteral("nenhum pedido"));
    }
    std::printf("| %s | %8.1f | %7.1f | %6.2f |\n", qPrintable(motor.leftJustified(9)), ms / repeticoes, cmds / repeticoes,
                cmds / repeticoes / kItens);
    std::fflush(stdout);
    gConexaoDados = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-bench-XXXXXX"));
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    DefinePastaPrograma(pasta.path());
    const QString usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    const QString senha = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("bench"));
    const QString arquivo = pasta.filePath(QStringLiteral("bench.fdb"));
    CriaBancoInstalacao(arquivo, usuario, senha, true);

    std::printf("Fechamento de uma comanda de %d itens num pedido (média de %d): ms e comandos SQL.\n\n", kItens, repeticoes);
    std::printf("| motor     | ms       | cmds    | /item  |\n");
    std::printf("|-----------|----------|---------|--------|\n");
    try {
        mede(QStringLiteral("embutido"), arquivo, usuario, senha, repeticoes);
        const QString servidor = qEnvironmentVariable("CM_FB_SERVIDOR");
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
