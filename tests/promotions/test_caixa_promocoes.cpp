// `caixa promocoes ...` as a script runs it: the real program, a station folder, the demo
// database and the service simulator.
#include "ApoioPromocoes.h"
#include "EstacaoTeste.h"

#include <QJsonArray>

using namespace promo;

namespace {
// Runs the real caixa executable end to end for the promotions subcommands, against a fresh
// station folder and demo database, optionally with the service simulator listening. Each slot
// writes its rows through the shared connection, calls caixa(), and then reads the results.
// caixa() closes that connection while the child runs and reopens it afterwards. Every slot that
// needs the simulator calls simulador() first; it also closes and reopens the connection and
// points the first service address at the simulator. Results are judged by exit status (0 done, 1
// refused at run time, 2 bad usage), stdout, stderr and the simulator's request log.
struct Execucao {
    int status = -1;
    QString saida;
    QString erro;
};
} // namespace

class TestCaixaPromocoes : public QObject {
    Q_OBJECT
    std::unique_ptr<EstacaoTeste> m_estacao;
    // Path of the station's database, given both to the station configuration and to the test
    // connection so that both use the same file.
    QString m_banco;
    // The test's own connection; caixa() and simulador() close and reopen it, so queries after
    // those calls see what the child wrote.
    std::unique_ptr<ConexaoBD> m_con;
    // Kept so the simulator outlives every caixa run in a slot and its request log can be read at
    // the end; each simulador() call replaces it.
    std::unique_ptr<Simulador> m_sim;

    // Runs caixa with the database free (the embedded engine serves one process at a time).
    Execucao caixa(const QStringList& argumentos)
    {
        m_con->fecha();
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // Set only in the copy handed to the child, so the test process's own environment is
        // unchanged.
        amb.insert(QStringLiteral("CM_SENHA"), QStringLiteral("1234"));
        p.setProcessEnvironment(amb);
        // Every run is pointed at the test station folder and user admin; argumentos come after
        // these, so a slot can still put global options such as --json before the subcommand.
        p.start(QStringLiteral(CM_CAIXA), QStringList{QStringLiteral("--pasta"), m_estacao->pasta(), QStringLiteral("--usuario"),
                                                      QStringLiteral("admin")}
                                              + argumentos);
        // Waits up to 60 s; on timeout the child is killed and reaped, so a hung caixa fails the
        // status check instead of stalling the suite.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        // Status is the exit code only for a normal exit; a crash or kill gives -1, which no
        // expectation uses.
        Execucao e{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
        // Reopened before returning so the caller can query what the child wrote.
        m_con->abre();
        return e;
    }
    void simulador(const QStringList& extra = {})
    {
        // A child started while the database is open would inherit its locks.
        m_con->fecha();
        m_sim = std::make_unique<Simulador>(QStringList{QStringLiteral("--usuario"), QStringLiteral("caixa1"), QStringLiteral("--senha"),
                                                        QStringLiteral("segredo")}
                                            + extra);
        QVERIFY(m_sim->ativo());
        QVERIFY(m_con->abre());
        // Only the first address is set; init left all three null, so every request caixa makes
        // goes to this simulator.
        m_con->executa(QStringLiteral("update config set sca_url_1 = :pURL"), {{QStringLiteral("pURL"), m_sim->base()}});
    }
    int venda()
    {
        // One order, document 901, total 13.0, matching its single item of 2 units at 6.5 = 13.0.
        const int id = pedido(*m_con, {{QStringLiteral("NUMERO_DOC"), QStringLiteral("901")}, {QStringLiteral("VALOR_TOTAL"), 13.0}});
        item(*m_con, id, {QStringLiteral("7891000100103"), 2, 6.5, QStringLiteral("S"), 3});
        return id;
    }

private slots:
    void init()
    {
        // A new station folder and database for each slot, so no order, closing row or promotion
        // carries over.
        m_estacao = std::make_unique<EstacaoTeste>();
        m_banco = m_estacao->banco();
        m_estacao->configura(m_banco);
        QFile ini(m_estacao->arquivo(QStringLiteral("ArqVerifica.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Station 003 becomes the cajas segment of every expected service path, and TEMPOLIMITE=5
        // gives caixa a short service timeout.
        ini.write("[PAFECF]\r\nCAIXA=003\r\n[SCANTECH]\r\nTEMPOLIMITE=5\r\n");
        ini.close();
        m_con = BancoTeste::conecta(m_banco);
        // Company 77 and location 5 form the minoristas and locales segments of the expected
        // paths; the simulator is started with the same user and password, and the null addresses
        // leave nothing reachable until simulador() sets one.
        m_con->executa(QStringLiteral("update config set sca_cod_emp = 77, sca_cod_local = 5, sca_usuario = 'caixa1', "
                                      "sca_senha = 'segredo', sca_url_1 = null, sca_url_2 = null, sca_url_3 = null"));
    }
    void cleanup()
    {
        // Torn down in reverse order of creation: simulator, connection, then the station folder.
        m_sim.reset();
        m_con.reset();
        m_estacao.reset();
    }

    void documentoDoPedido()
    {
        const int id = venda();
        Execucao t = caixa({QStringLiteral("promocoes"), QStringLiteral("json"), QString::number(id)});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // The printed document keeps the service layout, with a four-space indent and two
        // decimals, so 13.0 prints as 13.00.
        QVERIFY(t.saida.contains(QStringLiteral("    \"total\": 13.00,")));
        QCOMPARE(QJsonDocument::fromJson(t.saida.toUtf8()).object().value(QStringLiteral("numero")).toString(), QStringLiteral("901"));
        // --json before the subcommand and --cancelamento after the order id are both accepted;
        // the cancellation document negates the number, 901 becoming -901, and sets cancelacion.
        t = caixa({QStringLiteral("--json"), QStringLiteral("promocoes"), QStringLiteral("json"), QString::number(id),
                   QStringLiteral("--cancelamento")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        const QJsonObject o = QJsonDocument::fromJson(t.saida.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("numero")).toString(), QStringLiteral("-901"));
        QVERIFY(o.value(QStringLiteral("cancelacion")).toBool());
    }

    void enviaCancelaEPendentes()
    {
        simulador();
        const int id = venda();
        Execucao t = caixa({QStringLiteral("promocoes"), QStringLiteral("enviar"), QString::number(id)});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // A sale the service accepts is marked S on the order.
        QCOMPARE(m_con->valor(QStringLiteral("select sinc_scantech from pedido where id = %1").arg(id)).toString().trimmed(), QStringLiteral("S"));
        t = caixa({QStringLiteral("promocoes"), QStringLiteral("cancelar"), QString::number(id)});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // A second, unsent order on the same day, so pendentes has exactly one sale to send.
        const int outra = venda();
        // pendentes takes the day as dd/MM/yyyy, while fechamento below is given yyyy-MM-dd.
        t = caixa({QStringLiteral("promocoes"), QStringLiteral("pendentes"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY2(t.saida.contains(QStringLiteral("Vendas pendentes: 1; aceitas: 1")), qPrintable(t.saida));
        const QList<QJsonObject> p = m_sim->pedidos();
        // Three requests in order: the sale, its cancellation and the pending sale. All go to the
        // movimientos path built from company 77, location 5 and station 003; index 1 is the
        // cancellation, hence -901.
        QCOMPARE(p.size(), 3);
        for (const QJsonObject& r : p)
            QCOMPARE(r.value(QStringLiteral("caminho")).toString(),
                     QStringLiteral("/api-minoristas/api/v2/minoristas/77/locales/5/cajas/003/movimientos"));
        QCOMPARE(QJsonDocument::fromJson(p[1].value(QStringLiteral("corpo")).toString().toUtf8()).object().value(QStringLiteral("numero")).toString(),
                 QStringLiteral("-901"));
        // pendentes marks the order it sent, just as enviar does.
        QCOMPARE(m_con->valor(QStringLiteral("select sinc_scantech from pedido where id = %1").arg(outra)).toString().trimmed(), QStringLiteral("S"));
    }

    void vendaRecusada()
    {
        // The simulator answers 500 to every sale.
        simulador({QStringLiteral("--status-movimientos"), QStringLiteral("500")});
        const Execucao t = caixa({QStringLiteral("promocoes"), QStringLiteral("enviar"), QString::number(venda())});
        // A refused sale exits with 1, and the message carries the status code the service
        // returned.
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(QStringLiteral("não foi aceita pelo Scantech")) && t.erro.contains(QStringLiteral("Código do erro: 500")),
                 qPrintable(t.erro));
        // The configured password must not appear in the error output.
        QVERIFY(!t.erro.contains(QStringLiteral("segredo")));
    }

    void fechamento()
    {
        simulador();
        venda();
        const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // With --json, fechamento only prints the day's report, so the simulator log stays empty;
        // montoVentaLiquida is the day's single 13.0 sale.
        Execucao t = caixa({QStringLiteral("promocoes"), QStringLiteral("fechamento"), hoje, QStringLiteral("--json")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QCOMPARE(QJsonDocument::fromJson(t.saida.toUtf8()).object().value(QStringLiteral("montoVentaLiquida")).toDouble(), 13.0);
        QVERIFY(m_sim->pedidos().isEmpty());
        // Without --json the report is sent, and one row is written to sca_fechamento.
        t = caixa({QStringLiteral("promocoes"), QStringLiteral("fechamento"), hoje});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QCOMPARE(m_sim->pedidos().size(), 1);
        QCOMPARE(m_con->valor(QStringLiteral("select count(*) from sca_fechamento")).toInt(), 1);
        // A day already recorded is refused with exit 1 instead of being sent again.
        t = caixa({QStringLiteral("promocoes"), QStringLiteral("fechamento"), hoje});
        QCOMPARE(t.status, 1);
        QVERIFY(t.erro.contains(QStringLiteral("já foi registrado")));
    }

    void baixaListaEAplica()
    {
        // The counts expected below are what the simulator serves when started with --gerar 4:2.
        simulador({QStringLiteral("--gerar"), QStringLiteral("4:2")});
        Execucao t = caixa({QStringLiteral("promocoes"), QStringLiteral("baixar"), QStringLiteral("--situacao"), QStringLiteral("2")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("Promoções novas: 4; atualizadas: 0")));
        // After downloading with --situacao 2, the first request the simulator logged carries
        // estado RECHAZADA.
        QCOMPARE(m_sim->pedidos().at(0).value(QStringLiteral("estado")).toString(), QStringLiteral("RECHAZADA"));
        t = caixa({QStringLiteral("--json"), QStringLiteral("promocoes"), QStringLiteral("listar")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        const QJsonArray lista = QJsonDocument::fromJson(t.saida.toUtf8()).object().value(QStringLiteral("promocoes")).toArray();
        QCOMPARE(lista.size(), 4);
        QCOMPARE(lista[0].toObject().value(QStringLiteral("situacao")).toInt(), 2);
        QCOMPARE(lista[0].toObject().value(QStringLiteral("condicoes")).toInt(), 2);

        // A type 3 promotion with price 10 and a condition of 2 units of the sale's bar code; on
        // the 13.0 item the expected discount is 13.0 - 10 = 3.0, and caixa reports one applied
        // promotion.
        Promocao fixo;
        fixo.tipo = 3;
        fixo.preco = 10;
        fixo.condicoes = {{QStringLiteral("7891000100103"), 2}};
        promocao(*m_con, fixo);
        const int id = venda();
        t = caixa({QStringLiteral("promocoes"), QStringLiteral("aplicar"), QString::number(id)});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral(": 1")));
        QCOMPARE(m_con->valor(QStringLiteral("select desconto from pedido_itens where idpedido = %1").arg(id)).toDouble(), 3.0);
    }

    void usoERecusas_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        const QString p = QStringLiteral("promocoes");
        // Usage errors exit with 2 and name the expected form or the bad argument; an id that
        // parses but has no order exits with 1, as a run-time refusal.
        QTest::newRow("json sem pedido") << QStringList{p, QStringLiteral("json")} << 2 << "uso: caixa promocoes json";
        QTest::newRow("pedido não numérico") << QStringList{p, QStringLiteral("json"), QStringLiteral("abc")} << 2 << "PEDIDO";
        QTest::newRow("pedido inexistente") << QStringList{p, QStringLiteral("enviar"), QStringLiteral("99999")} << 1 << "não encontrado";
        QTest::newRow("opção estranha") << QStringList{p, QStringLiteral("json"), QStringLiteral("1"), QStringLiteral("--outra")} << 2
                                        << "uso: caixa promocoes json";
        QTest::newRow("situação fora") << QStringList{p, QStringLiteral("baixar"), QStringLiteral("--situacao"), QStringLiteral("5")} << 2
                                       << "--situacao";
        // 31/02/2024 is well formed but impossible, so it is refused as DIA.
        QTest::newRow("dia impossível") << QStringList{p, QStringLiteral("pendentes"), QStringLiteral("31/02/2024")} << 2 << "DIA";
        QTest::newRow("aplicar sem pedido") << QStringList{p, QStringLiteral("aplicar")} << 2 << "uso: caixa promocoes aplicar";
        QTest::newRow("listar com argumento") << QStringList{p, QStringLiteral("listar"), QStringLiteral("x")} << 2 << "uso";
    }
    void usoERecusas()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        const Execucao t = caixa(argumentos);
        QCOMPARE(t.status, status);
        QVERIFY2(t.erro.contains(mensagem), qPrintable(t.erro));
    }

    void semConfiguracao()
    {
        // With the company code null the integration counts as unconfigured, and the sale is
        // refused with exit 1.
        m_con->executa(QStringLiteral("update config set sca_cod_emp = null"));
        const Execucao t = caixa({QStringLiteral("promocoes"), QStringLiteral("enviar"), QString::number(venda())});
        QCOMPARE(t.status, 1);
        QVERIFY(t.erro.contains(QStringLiteral("não está configurada")));
    }
};

QTEST_GUILESS_MAIN(TestCaixaPromocoes)
#include "test_caixa_promocoes.moc"
