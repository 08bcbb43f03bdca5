// Two registers selling the same product at the same moment on the Firebird server, each a
// separate process (vende_estoque) with its own connection: no sale may be lost, so the stock
// falls by exactly what both sold, and each sale leaves its movement row. Needs the test
// server (CM_FB_SERVIDOR, ISC_USER, ISC_PASSWORD).
#include "BancoTeste.h"
#include "ServicosTeste.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Every error log the registers wrote, for the failure message.
QString logs(const QString& pasta)
{
    QString texto;
    QDirIterator it(pasta, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            texto += QString::fromLatin1(f.readAll().right(2000));
    }
    return texto;
}

struct Estoque {
    double tabela = 0;    // ESTOQUE.QUANTIDADE of company 1
    double produto = 0;   // PRODUTOS.ESTOQUE
    int movimentos = 0;   // MOVIMENTO_EST rows
    double movido = 0;    // their sum
};

Estoque estoque(ConexaoBD& c, int produto)
{
    const QVariantMap p{{QStringLiteral("p"), produto}};
    Estoque e;
    e.tabela = c.valor(QStringLiteral("select quantidade from estoque where idproduto = :p and idempresa = 1"), p).toDouble();
    e.produto = c.valor(QStringLiteral("select estoque from produtos where id = :p"), p).toDouble();
    e.movimentos = c.valor(QStringLiteral("select count(*) from movimento_est where idproduto = :p and idempresa = 1"), p).toInt();
    e.movido = c.valor(QStringLiteral("select coalesce(sum(quantidade), 0) from movimento_est where idproduto = :p"), p).toDouble();
    return e;
}

} // namespace

class TestEstoqueServidor : public QObject {
    Q_OBJECT

private slots:
    void duasEstacoesVendemOMesmoProduto_data()
    {
        QTest::addColumn<int>("vendido");    // the product on the sale
        QTest::addColumn<int>("baixado");    // the product whose stock falls
        QTest::addColumn<int>("vendas");     // per register
        // 345: a soft drink with its own stock. 482: a caipirinha made of one dose of 499; the
        // company does not keep composite products' own stock.
        QTest::newRow("produto simples") << 345 << 345 << 500;
        QTest::newRow("componente de produto composto") << 482 << 499 << 500;
    }
    void duasEstacoesVendemOMesmoProduto()
    {
        CM_EXIGE_FIREBIRD();
        QFETCH(int, vendido);
        QFETCH(int, baixado);
        QFETCH(int, vendas);

        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-estoque-XXXXXX"));
        const QString banco = BancoTeste::noServidor(BancoTeste::copiaDemo(pasta.path()));
        auto confere = BancoTeste::conecta(banco);
        QCOMPARE(confere->valor(QStringLiteral("select controlar_estcomp from config where id_empresa = 1")).toString().trimmed(),
                 QStringLiteral("N"));
        // Enough stock to sell without going below zero; the composite product's own stock
        // must not move.
        confere->executa(QStringLiteral("update estoque set quantidade = 5000 where idempresa = 1 and idproduto = :p"),
                         {{QStringLiteral("p"), baixado}}).finish();
        confere->executa(QStringLiteral("update produtos set estoque = 5000 where id = :p"), {{QStringLiteral("p"), baixado}}).finish();
        const Estoque antes = estoque(*confere, baixado);
        const Estoque compostoAntes = estoque(*confere, vendido);

        const QString pastaLog = pasta.filePath(QStringLiteral("log"));
        std::vector<std::unique_ptr<QProcess>> caixas;
        // A check that fails midway leaves no register running.
        const auto encerra = qScopeGuard([&] {
            for (auto& p : caixas)
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished(10000);
                }
        });
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QStringLiteral(CM_VENDE_ESTOQUE),
                     {banco, QString::number(vendido), QString::number(vendas), pastaLog + QString::number(i)});
            QVERIFY(p->waitForStarted(10000));
            caixas.push_back(std::move(p));
        }
        // Both start selling once both are connected.
        for (auto& p : caixas) {
            while (!p->canReadLine())
                QVERIFY2(p->waitForReadyRead(60000), qPrintable(QString::fromLocal8Bit(p->readAllStandardError())));
            QCOMPARE(p->readLine().trimmed(), QByteArray("pronto"));
        }
        for (auto& p : caixas)
            p->write("\n");
        for (auto& p : caixas)
            QVERIFY(p->waitForBytesWritten(10000));

        // A register that finds the stock row locked by the other waits in its locking read;
        // the server shows such a wait as that statement still running. Seen at least once, it
        // tells the two really sold at the same time.
        int esperas = 0;
        {
            auto vigia = BancoTeste::conecta(banco);
            const auto rodando = [&] {
                for (auto& p : caixas)
                    if (p->state() != QProcess::NotRunning)
                        return true;
                return false;
            };
            while (rodando()) {
                esperas += vigia->valor(QStringLiteral("select count(*) from mon$statements s\n"
                                                       "where s.mon$state = 1 and s.mon$attachment_id <> current_connection\n"
                                                       "and s.mon$sql_text containing 'with lock'"))
                               .toInt();
                for (auto& p : caixas)
                    p->waitForFinished(1);
            }
        }
        for (int i = 0; i < 2; ++i) {
            QProcess& p = *caixas[size_t(i)];
            QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(300000));
            const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
            const QString erros = QString::fromLocal8Bit(p.readAllStandardError());
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(saida + u'\n' + erros + u'\n' + logs(pastaLog + QString::number(i))));
            QCOMPARE(saida, QStringLiteral("vendas %1 falhas 0").arg(vendas));
        }

        QVERIFY2(esperas > 0, "os dois caixas nunca disputaram a mesma linha de estoque");

        const Estoque depois = estoque(*confere, baixado);
        const double total = 2.0 * vendas;
        QCOMPARE(depois.tabela, antes.tabela - total);
        QCOMPARE(depois.produto, antes.produto - total);
        QCOMPARE(depois.movimentos - antes.movimentos, 2 * vendas);
        QCOMPARE(depois.movido - antes.movido, -total);
        if (vendido != baixado) {
            const Estoque composto = estoque(*confere, vendido);
            QCOMPARE(composto.tabela, compostoAntes.tabela);
            QCOMPARE(composto.produto, compostoAntes.produto);
            QCOMPARE(composto.movimentos, compostoAntes.movimentos);
        }
    }
};

QTEST_GUILESS_MAIN(TestEstoqueServidor)
#include "test_estoque_servidor.moc"
