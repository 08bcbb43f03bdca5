// A tab settled by `caixa comanda fechar` while a terminal keeps registering items on the same
// number, on the Firebird server: no registered item may be lost. Every item row of the number
// is either in the order or on a new open tab of that number. Needs the test server
// (CM_FB_SERVIDOR, ISC_USER, ISC_PASSWORD).
//
// The terminal is this program started again with --terminal, with its own connection and
// data sets, as on another machine.
#include "ApoioCaixa.h"
#include "ApoioMesas.h"
#include "DadosMesas.h"
#include "EstacaoTeste.h"
#include "Globais.h"
#include "GravacaoItem.h"
#include "ServicosTeste.h"

#include <QProcess>
#include <QUuid>
#include <QtTest>
#include <cstdio>

namespace {

// --terminal <banco> <número> <produto> <arquivo de parada>
// Connects, says "pronto", then registers one item of the product on the number after
// another, printing "gravado" for each one written, until the stop file exists or a few
// thousand items were written; ends with "fim <itens gravados>".
int terminal(const QStringList& args)
{
    const QString banco = args.value(2);
    const QString numero = args.value(3);
    const int produto = args.value(4).toInt();
    const QString parada = args.value(5);
    try {
        auto con = BancoTeste::conecta(banco);
        gConexaoDados = gConexaoRetaguarda = con.get();
        QObject dono;
        DadosMesas dm(con.get(), con.get(), &dono);
        DmMesas = &dm;
        dm.Dados_MesasAbertas();
        dm.Dados_MesasItens(0);
        ItemRegistro item;
        item.idMesa = apoio::idDoNumero(*con, numero);
        item.numeroMesa = numero;
        item.idProduto = produto;
        item.descricao = QStringLiteral("ITEM %1").arg(produto);
        item.quant = 1;
        item.preco = con->valor(QStringLiteral("select preco_venda from produtos where id = :p"), {{QStringLiteral("p"), produto}}).toDouble();
        std::printf("pronto\n");
        std::fflush(stdout);

        int gravados = 0;
        int falhas = 0;
        for (int i = 0; i < 3000; ++i) {
            if (QFile::exists(parada))
                break;
            const ResultadoRegistro r = GravaItemComanda(dm, item);
            if (r.situacao == ResultadoRegistro::Situacao::Gravado) {
                ++gravados;
                std::printf("gravado\n");
            } else {
                ++falhas;
                std::fprintf(stderr, "%s\n", qPrintable(r.erro));
            }
            std::fflush(stdout);
        }
        std::printf("fim %d\n", gravados);
        std::fflush(stdout);
        DmMesas = nullptr;
        gConexaoDados = gConexaoRetaguarda = nullptr;
        return falhas == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

} // namespace

class TestFechamentoServidor : public QObject {
    Q_OBJECT

    // One round: tab 12 open with two items, a terminal registering on 12, `caixa comanda
    // fechar 12` meanwhile. Checks that nothing was lost; tells whether the settlement and the
    // terminal met (items of the terminal both in the order and on a new tab).
    void rodada(bool& encontraram)
    {
        EstacaoTeste estacao;
        const QString arquivo = estacao.banco();
        const QString banco = BancoTeste::noServidor(arquivo);
        estacao.configura(banco);
        QFile f(estacao.arquivo(QStringLiteral("ArqVerifica.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[PAFECF]\r\nCAIXA=001\r\n[GERAL]\r\nDECIMAIS=2\r\n");
        f.close();

        int tab = 0;
        {
            auto con = BancoTeste::conecta(banco);
            tab = apoio::abreMesa(*con, QStringLiteral("12"), {{109, 1, 58.90}, {116, 2, 70.0}}, 198.90);
        }

        const QString parada = estacao.arquivo(QStringLiteral("parar"));
        QProcess terminal;
        terminal.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--terminal"), banco, QStringLiteral("12"), QStringLiteral("123"), parada});
        QVERIFY(terminal.waitForStarted(10000));
        const auto linha = [&]() -> QByteArray {
            while (!terminal.canReadLine())
                if (!terminal.waitForReadyRead(60000))
                    return QByteArray();
            return terminal.readLine().trimmed();
        };
        QCOMPARE(linha(), QByteArray("pronto"));
        // The settlement starts once the terminal is writing.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(linha(), QByteArray("gravado"));

        const Execucao fechar = RodaCaixa(estacao.pasta(), {QStringLiteral("--usuario"), QStringLiteral("admin"), QStringLiteral("comanda"),
                                                            QStringLiteral("fechar"), QStringLiteral("12")});
        // A few items more after the settlement, then stop.
        for (int i = 0; i < 3; ++i)
            linha();
        QFile(parada).open(QIODevice::WriteOnly);
        QVERIFY(terminal.waitForFinished(120000));
        const QString erros = QString::fromLocal8Bit(terminal.readAllStandardError());
        QVERIFY2(terminal.exitStatus() == QProcess::NormalExit && terminal.exitCode() == 0, qPrintable(erros));
        int gravados = -1;
        for (const QByteArray& l : terminal.readAllStandardOutput().split('\n'))
            if (l.startsWith("fim "))
                gravados = l.mid(4).trimmed().toInt();
        QVERIFY(gravados >= 3);

        auto con = BancoTeste::conecta(banco);
        const auto inteiro = [&](const QString& sql, const QVariantMap& p = {}) { return con->valor(sql, p).toInt(); };
        const QVariantMap numero{{QStringLiteral("n"), QStringLiteral("12")}};
        // Every item ever written on number 12 is still there.
        QCOMPARE(inteiro(QStringLiteral("select count(*) from mesas_itens i join mesas_abertas m on m.id = i.id_mesa where m.numero_mesa = :n"),
                         numero),
                 2 + gravados);
        if (fechar.status != 0) {
            // Refused: it says why, and nothing was settled.
            QVERIFY2(!fechar.erro.trimmed().isEmpty(), "recusado sem mensagem");
            QCOMPARE(inteiro(QStringLiteral("select count(*) from pedido")), 0);
            QCOMPARE(inteiro(QStringLiteral("select count(*) from mesas_abertas where numero_mesa = :n and status <> 0"), numero), 0);
            return;
        }
        const int pedido = fechar.saida.section(u' ', 0, 0).toInt();
        QVERIFY2(pedido > 0, qPrintable(fechar.saida));
        QCOMPARE(inteiro(QStringLiteral("select status from mesas_abertas where id = :t"), {{QStringLiteral("t"), tab}}), 1);
        // The settled tab's items are exactly the order's.
        const int naComanda = inteiro(QStringLiteral("select count(*) from mesas_itens where id_mesa = :t"), {{QStringLiteral("t"), tab}});
        QCOMPARE(inteiro(QStringLiteral("select count(*) from pedido_itens where idpedido = :p"), {{QStringLiteral("p"), pedido}}), naComanda);
        QCOMPARE(con->valor(QStringLiteral("select sum(quantidade) from pedido_itens where idpedido = :p"), {{QStringLiteral("p"), pedido}}).toDouble(),
                 con->valor(QStringLiteral("select sum(quant) from mesas_itens where id_mesa = :t"), {{QStringLiteral("t"), tab}}).toDouble());
        QCOMPARE(inteiro(QStringLiteral("select count(*) from pedido_itens where idpedido = :p and idproduto = 123"), {{QStringLiteral("p"), pedido}}),
                 inteiro(QStringLiteral("select count(*) from mesas_itens where id_mesa = :t and id_produto = 123"), {{QStringLiteral("t"), tab}}));
        // Any other tab of the number is open: an item there is still to be billed.
        QCOMPARE(inteiro(QStringLiteral("select count(*) from mesas_abertas where numero_mesa = :n and id <> :t and status <> 0"),
                         {{QStringLiteral("n"), QStringLiteral("12")}, {QStringLiteral("t"), tab}}),
                 0);
        QVERIFY(inteiro(QStringLiteral("select count(*) from mesas_abertas where numero_mesa = :n and status = 0"), numero) <= 1);
        const int depois = 2 + gravados - naComanda;
        encontraram = encontraram || (naComanda > 2 && depois > 0);
    }

private slots:
    void initTestCase() { CM_EXIGE_FIREBIRD(); }

    void registroDuranteOFechamento()
    {
        bool encontraram = false;
        for (int r = 0; r < 5 && !encontraram; ++r) {
            rodada(encontraram);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(encontraram, "o terminal nunca gravou durante o fechamento: itens só antes ou só depois dele");
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--terminal"))
        return terminal(args);
    TestFechamentoServidor t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_fechamento_servidor.moc"
