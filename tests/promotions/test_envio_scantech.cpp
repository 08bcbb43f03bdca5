// Reports to the promotions service, against the simulator running as its own process.
#include "ApoioPromocoes.h"
#include "Dialogos.h"
#include "EstacaoTeste.h"
#include "ServicoScantech.h"
#include "uLibrary.h"

using namespace promo;

namespace {
// Sends sale, cancellation and daily closing documents through ServicoScantech to simulator
// processes. Each slot then checks what every simulator received, the order's sync flag, the dated
// log and any scripted dialogs. Each slot sets up to three addresses with endereco(), which either
// starts a simulator with a chosen behaviour or returns an empty or closed address; the service
// tries them in order and stops at the first that accepts. init fills the service configuration
// directly and turns dialogs off, so failures are logged unless a slot turns dialogs on and
// scripts their answers with DialogosRoteirizados. kSenha is the password given to both sides, and
// several slots check it never reaches logs, dialogs or error text.
const QString kSenha = QStringLiteral("S3nh@-Secreta!");
// How one of the three addresses behaves.
enum class Endereco { Aceita, Erro500, Recusada, Vazio, OutraSenha, Lento };
} // namespace
// Lets Endereco serve as a QTest data column.
Q_DECLARE_METATYPE(Endereco)

class TestEnvioScantech : public QObject {
    Q_OBJECT
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<ConexaoBD> m_con;
    std::unique_ptr<ServicoScantech> m_svc;
    // Owns every simulator started in a slot; the raw pointers handed out stay valid until cleanup
    // clears the vector, since moving the unique_ptrs leaves the simulators in place.
    std::vector<std::unique_ptr<Simulador>> m_simuladores;

    // A simulator (or none) for the behaviour; returns the address to configure.
    QString endereco(Endereco e, Simulador** sim)
    {
        *sim = nullptr;
        // User and password match the service configuration, so the simulator authenticates the
        // service unless OutraSenha replaces the password at index 3.
        QStringList a{QStringLiteral("--usuario"), QStringLiteral("caixa1"), QStringLiteral("--senha"), kSenha};
        switch (e) {
        // Vazio and Recusada start nothing and leave sim null: an empty address, or one the tests
        // expect to fail with error code 0.
        case Endereco::Vazio: return {};
        case Endereco::Recusada: return enderecoFechado();
        case Endereco::Erro500:
            // The simulator answers 500 to both sales and closings.
            a << QStringLiteral("--status-movimientos") << QStringLiteral("500") << QStringLiteral("--status-cierres")
              << QStringLiteral("500");
            break;
        case Endereco::OutraSenha: a[3] = QStringLiteral("outra"); break;
        // A 3000 ms delay, longer than the 1000 ms limit set in enderecosAlternativos, so this
        // address receives the request and then times out.
        case Endereco::Lento: a << QStringLiteral("--atraso") << QStringLiteral("3000"); break;
        case Endereco::Aceita: break;
        }
        m_simuladores.push_back(std::make_unique<Simulador>(a));
        *sim = m_simuladores.back().get();
        return (*sim)->base();
    }

    int venda()
    {
        // Document 555, total 8.0 = 2 units at 4.
        const int id = pedido(*m_con, {{QStringLiteral("NUMERO_DOC"), QStringLiteral("555")}, {QStringLiteral("VALOR_TOTAL"), 8.0}});
        item(*m_con, id, {QStringLiteral("7891234567895"), 2, 4});
        return id;
    }
    QString sinc(int id)
    {
        // Trimmed so a padded S still compares; a null flag reads as an empty string.
        return m_con->valor(QStringLiteral("select sinc_scantech from pedido where id = :pID"), {{QStringLiteral("pID"), id}})
            .toString()
            .trimmed();
    }

private slots:
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_con = BancoTeste::conecta(m_estacao->banco());
        m_svc = std::make_unique<ServicoScantech>(*m_con);
        // Company 77, location 5 and station 003 make up the expected service paths.
        m_svc->Config.sSCACodEmp = QStringLiteral("77");
        m_svc->Config.sSCACodLocal = QStringLiteral("5");
        m_svc->Config.sSCAUsuario = QStringLiteral("caixa1");
        m_svc->Config.sSCASenha = kSenha;
        m_svc->gCaixa = QStringLiteral("003");
        // 5000 ms unless a slot shortens it.
        m_svc->TempoLimiteMs = 5000;
        // Dialogs off, so failures go to the log; falhaAoMontar checks both settings.
        ExibeMensagens = false;
    }
    void cleanup()
    {
        m_simuladores.clear();
        m_svc.reset();
        m_con.reset();
        m_estacao.reset();
        // Restored because some slots turn dialogs on.
        ExibeMensagens = false;
    }

    // What reaches the service: path, headers, authentication and the document as body.
    void vendaAceita()
    {
        Simulador* sim;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Aceita, &sim);
        QVERIFY(sim && sim->ativo());
        const int id = venda();
        QStringList memo;
        // The document is built into memo, and the simulator must have received exactly that text
        // as the body.
        QVERIFY(m_svc->EnviaTextoVendaScanTech(id, memo));
        QCOMPARE(sinc(id), QStringLiteral("S"));
        const QList<QJsonObject> p = sim->pedidos();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].value(QStringLiteral("metodo")).toString(), QStringLiteral("POST"));
        QCOMPARE(p[0].value(QStringLiteral("caminho")).toString(),
                 QStringLiteral("/api-minoristas/api/v2/minoristas/77/locales/5/cajas/003/movimientos"));
        QVERIFY(p[0].value(QStringLiteral("autenticado")).toBool());
        const QJsonObject h = p[0].value(QStringLiteral("cabecalhos")).toObject();
        QCOMPARE(h.value(QStringLiteral("backend-version")).toString(), QStringLiteral("1.0.0.0"));
        QCOMPARE(h.value(QStringLiteral("pdv-version")).toString(), VersaoArquivo());
        QCOMPARE(h.value(QStringLiteral("Accept")).toString(), QStringLiteral("application/json;q=0.9,text/plain;q=0.9,text/html"));
        QCOMPARE(h.value(QStringLiteral("Accept-Charset")).toString(), QStringLiteral("UTF-8"));
        QVERIFY(h.value(QStringLiteral("Content-Type")).toString().startsWith(QLatin1String("application/json")));
        QCOMPARE(p[0].value(QStringLiteral("corpo")).toString(), memo.join(u'\n'));
        QCOMPARE(QJsonDocument::fromJson(memo.join(u'\n').toUtf8()).object().value(QStringLiteral("numero")).toString(),
                 QStringLiteral("555"));
        // A successful send writes nothing to the log.
        QVERIFY(logs(m_estacao->arquivo(QStringLiteral("log"))).isEmpty());
    }

    void enderecosAlternativos_data()
    {
        QTest::addColumn<Endereco>("e1");
        QTest::addColumn<Endereco>("e2");
        QTest::addColumn<Endereco>("e3");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QList<int>>("pedidos");   // requests each simulator received (-1: none there)
        QTest::addColumn<QString>("log");           // in the dated log; empty: nothing logged
        QTest::newRow("primeiro aceita") << Endereco::Aceita << Endereco::Erro500 << Endereco::Erro500 << true
                                         << QList<int>{1, 0, 0} << QString();
        // Addresses are tried in order 1, 2, 3; an empty one is skipped and a 500 moves on to the
        // next.
        QTest::newRow("500, vazio, terceiro aceita") << Endereco::Erro500 << Endereco::Vazio << Endereco::Aceita << true
                                                     << QList<int>{1, -1, 1} << QString();
        QTest::newRow("recusada, segundo aceita") << Endereco::Recusada << Endereco::Aceita << Endereco::Vazio << true
                                                  << QList<int>{-1, 1, -1} << QString();
        // The slow address still records the request before timing out, so both counts are 1.
        QTest::newRow("lento, segundo aceita") << Endereco::Lento << Endereco::Aceita << Endereco::Vazio << true
                                               << QList<int>{1, 1, -1} << QString();
        // A wrong password is not accepted either; the log carries the last address's code, 500.
        QTest::newRow("senha errada, 500, 500") << Endereco::OutraSenha << Endereco::Erro500 << Endereco::Erro500 << false
                                                << QList<int>{1, 1, 1} << QStringLiteral("Código do erro: 500");
        QTest::newRow("500 e nada mais") << Endereco::Erro500 << Endereco::Vazio << Endereco::Vazio << false
                                         << QList<int>{1, -1, -1} << QStringLiteral("Código do erro: 500");
        // Only failed connections, so the logged code is 0.
        QTest::newRow("só recusadas") << Endereco::Recusada << Endereco::Recusada << Endereco::Vazio << false
                                      << QList<int>{-1, -1, -1} << QStringLiteral("Código do erro: 0");
    }
    void enderecosAlternativos()
    {
        QFETCH(Endereco, e1);
        QFETCH(Endereco, e2);
        QFETCH(Endereco, e3);
        QFETCH(bool, aceita);
        QFETCH(QList<int>, pedidos);
        QFETCH(QString, log);
        Simulador* sim[3];
        m_svc->Config.sSCAURL1 = endereco(e1, &sim[0]);
        m_svc->Config.sSCAURL2 = endereco(e2, &sim[1]);
        m_svc->Config.sSCAURL3 = endereco(e3, &sim[2]);
        // 1000 ms turns the Lento simulator's 3000 ms delay into a timeout.
        m_svc->TempoLimiteMs = 1000;
        const int id = venda();
        QStringList memo;
        QCOMPARE(m_svc->EnviaTextoVendaScanTech(id, memo), aceita);
        // A rejected sale leaves the sync flag empty instead of writing a failure mark.
        QCOMPARE(sinc(id), aceita ? QStringLiteral("S") : QString());
        for (int i = 0; i < 3; ++i)
            if (sim[i])
                QCOMPARE(sim[i]->pedidos().size(), pedidos[i]);
        const QString registrado = logs(m_estacao->arquivo(QStringLiteral("log")));
        if (log.isEmpty()) {
            QVERIFY2(registrado.isEmpty(), qPrintable(registrado));
        } else {
            // The log line carries the order id, a space, then the last error code text.
            QVERIFY2(registrado.contains(QStringLiteral("Erro ao enviar integração scantech. Pedido ID: %1 ").arg(id) + log),
                     qPrintable(registrado));
        }
        QVERIFY(!registrado.contains(kSenha));
    }

    void semConfiguracaoNadaSai()
    {
        Simulador* sim;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Aceita, &sim);
        // Spaces alone count as no company code: sale and cancellation return false, and no
        // request or log line is produced.
        m_svc->Config.sSCACodEmp = QStringLiteral("  ");
        const int id = venda();
        QStringList memo;
        QVERIFY(!m_svc->EnviaTextoVendaScanTech(id, memo));
        QVERIFY(!m_svc->CancelaTextoVendaScanTech(id, memo));
        // The closing call returns true even though nothing is sent.
        QVERIFY(m_svc->EnviaTextoRelatScanTech(memo, QDate::currentDate()));
        QVERIFY(sim->pedidos().isEmpty());
        QVERIFY(logs(m_estacao->arquivo(QStringLiteral("log"))).isEmpty());
    }

    // A failure while building or sending ends the report: logged, or shown when failures are.
    void falhaAoMontar_data()
    {
        QTest::addColumn<bool>("exibe");
        QTest::newRow("registrada") << false;
        QTest::newRow("mostrada") << true;
    }
    void falhaAoMontar()
    {
        QFETCH(bool, exibe);
        Simulador* sim;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Aceita, &sim);
        const int id = venda();
        // A number mixing digits and letters makes building the document throw before anything is
        // sent.
        m_con->executa(QStringLiteral("update pedido set numero_doc = '12A' where id = :pID"), {{QStringLiteral("pID"), id}});
        ExibeMensagens = exibe;
        // Records every text shown; with dialogs off none should appear.
        DialogosRoteirizados dialogos;
        QStringList memo;
        QVERIFY(!m_svc->EnviaTextoVendaScanTech(id, memo));
        QVERIFY(sim->pedidos().isEmpty());
        const QString log = logs(m_estacao->arquivo(QStringLiteral("log")));
        // Shown: one dialog starting with Erro: and nothing logged; not shown: the log entry names
        // routine Sistema.
        if (exibe) {
            QCOMPARE(dialogos.textos().size(), 1);
            QVERIFY(dialogos.textos()[0].startsWith(QStringLiteral("Erro: ")));
            QVERIFY(log.isEmpty());
        } else {
            QVERIFY(dialogos.textos().isEmpty());
            QVERIFY2(log.contains(QStringLiteral("Rotina: Sistema")) && log.contains(QStringLiteral("Erro: ")), qPrintable(log));
        }
    }

    void prazoDaEstacao_data()
    {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<int>("ms");
        // 15000 ms by default, when the file or the key is missing or the value is zero or not a
        // number; TEMPOLIMITE is in seconds, so 30 gives 30000.
        QTest::newRow("sem arquivo") << QByteArray() << 15000;
        QTest::newRow("sem a chave") << QByteArray("[PAFECF]\r\nCAIXA=001\r\n") << 15000;
        QTest::newRow("30 segundos") << QByteArray("[SCANTECH]\r\nTEMPOLIMITE=30\r\n") << 30000;
        QTest::newRow("zero") << QByteArray("[SCANTECH]\r\nTEMPOLIMITE=0\r\n") << 15000;
        QTest::newRow("texto") << QByteArray("[SCANTECH]\r\nTEMPOLIMITE=muito\r\n") << 15000;
    }
    void prazoDaEstacao()
    {
        QFETCH(QByteArray, arquivo);
        QFETCH(int, ms);
        if (!arquivo.isEmpty()) {
            QFile f(m_estacao->arquivo(QStringLiteral("ArqVerifica.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(arquivo);
        }
        // Read from the station's ArqVerifica.ini by a free function, independent of m_svc.
        QCOMPARE(TempoLimiteScantechEstacao(), ms);
    }

    void contingenciaNaoEnviada()
    {
        Simulador* sim;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Aceita, &sim);
        const int id = venda();
        // An order whose protocolo_nfe is CONT.OFFLINE is not sent at all.
        m_con->executa(QStringLiteral("update pedido set protocolo_nfe = 'CONT.OFFLINE' where id = :pID"), {{QStringLiteral("pID"), id}});
        QStringList memo;
        QVERIFY(!m_svc->EnviaTextoVendaScanTech(id, memo));
        QVERIFY(sim->pedidos().isEmpty());
    }

    // A refused cancellation is tried at every address, then the message and the viewer.
    void cancelamentoRecusado_data()
    {
        // Answers are given in the order the dialogs appear: Ok for the error message, then yes or
        // no to viewing the JSON.
        QTest::addColumn<RespostaDialogo>("resposta");
        QTest::addColumn<bool>("visualiza");
        QTest::newRow("vê o json") << RespostaDialogo::Sim << true;
        QTest::newRow("não vê") << RespostaDialogo::Nao << false;
    }
    void cancelamentoRecusado()
    {
        QFETCH(RespostaDialogo, resposta);
        QFETCH(bool, visualiza);
        Simulador* sim;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Erro500, &sim);
        QStringList mostrado;
        // The viewer is replaced so that what it would show is captured.
        m_svc->MostraJson = [&](const QString& t) { mostrado << t; };
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Ok);
        dialogos.responde(resposta);
        const int id = venda();
        QStringList memo;
        QVERIFY(!m_svc->CancelaTextoVendaScanTech(id, memo));
        // One address and one attempt; the body is the cancellation document, with number -555.
        QCOMPARE(sim->pedidos().size(), 1);
        QCOMPARE(QJsonDocument::fromJson(sim->pedidos()[0].value(QStringLiteral("corpo")).toString().toUtf8())
                     .object()
                     .value(QStringLiteral("numero"))
                     .toString(),
                 QStringLiteral("-555"));
        const QStringList textos = dialogos.textos();
        QVERIFY2(textos.size() == 2, qPrintable(textos.join(u'|')));
        // The message carries the last status code after a CR LF break.
        QCOMPARE(textos[0], QStringLiteral("Erro ao enviar integração scantech! \r\nCódigo do erro: 500"));
        QCOMPARE(textos[1], QStringLiteral("Deseja visualizar arquivo Json de integração?"));
        QCOMPARE(mostrado.size(), visualiza ? 1 : 0);
        if (visualiza)
            QCOMPARE(mostrado[0], memo.join(u'\n'));
        QCOMPARE(sinc(id), QString());   // a cancellation leaves no mark on the order
    }

    void cancelamentoNoTerceiro()
    {
        // Error 500, then a failing address, then acceptance: a cancellation goes on to the third
        // address and shows no dialog once accepted.
        Simulador *s1, *s2, *s3;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Erro500, &s1);
        m_svc->Config.sSCAURL2 = endereco(Endereco::Recusada, &s2);
        m_svc->Config.sSCAURL3 = endereco(Endereco::Aceita, &s3);
        DialogosRoteirizados dialogos;
        QStringList memo;
        QVERIFY(m_svc->CancelaTextoVendaScanTech(venda(), memo));
        QCOMPARE(s1->pedidos().size(), 1);
        QCOMPARE(s3->pedidos().size(), 1);
        QVERIFY(dialogos.textos().isEmpty());
    }

    void pendentesDoDia()
    {
        Simulador* sim;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Aceita, &sim);
        const int pendente = venda();
        const int enviada = venda();
        // Of the four orders only pendente qualifies: enviada is already synced, cancelada is
        // cancelled and ontem is dated the day before.
        m_con->executa(QStringLiteral("update pedido set sinc_scantech = 'S' where id = :pID"), {{QStringLiteral("pID"), enviada}});
        const int cancelada = venda();
        m_con->executa(QStringLiteral("update pedido set cancelado = 'S' where id = :pID"), {{QStringLiteral("pID"), cancelada}});
        const int ontem = venda();
        m_con->executa(QStringLiteral("update pedido set data_pedido = data_pedido - 1 where id = :pID"), {{QStringLiteral("pID"), ontem}});
        QStringList memo;
        // Returns the number of sales sent, here 1.
        QCOMPARE(m_svc->VerificaEnviaCupomScantech(memo, QDate::currentDate()), 1);
        QCOMPARE(sim->pedidos().size(), 1);
        QCOMPARE(sinc(pendente), QStringLiteral("S"));
        QCOMPARE(sinc(cancelada), QString());
        QCOMPARE(sinc(ontem), QString());
    }

    void fechamentoEnviado()
    {
        Simulador *s1, *s2;
        m_svc->Config.sSCAURL1 = endereco(Endereco::Erro500, &s1);
        m_svc->Config.sSCAURL2 = endereco(Endereco::Aceita, &s2);
        venda();
        QStringList memo;
        bool aceito = false;
        // aceito starts false so the check proves the call set it; the first address answers 500
        // and the second accepts.
        QVERIFY(m_svc->EnviaTextoRelatScanTech(memo, QDate::currentDate(), &aceito));
        QVERIFY(aceito);
        const QList<QJsonObject> p = s2->pedidos();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].value(QStringLiteral("caminho")).toString(),
                 QStringLiteral("/api-minoristas/api/v2/minoristas/77/locales/5/cajas/003/cierresDiarios"));
        QCOMPARE(p[0].value(QStringLiteral("corpo")).toString(), memo.join(u'\n'));
        // The day's one sale of 8.0 is the net sales amount.
        QCOMPARE(QJsonDocument::fromJson(memo.join(u'\n').toUtf8()).object().value(QStringLiteral("montoVentaLiquida")).toDouble(), 8.0);
    }

    // Refused everywhere: the message, and still true; the password appears nowhere.
    void fechamentoRecusadoSemSenhaExposta()
    {
        // The credentials are written into the address itself; the checks below require that no
        // dialog, no last-reply error and no log line repeats the password.
        m_svc->Config.sSCAURL1 = QStringLiteral("http://caixa1:%1@127.0.0.1:1/").arg(kSenha);
        m_svc->Config.sSCAURL2 = enderecoFechado();
        DialogosRoteirizados dialogos;
        QStringList memo;
        bool aceito = true;
        // aceito starts true so the check proves the call cleared it.
        QVERIFY(m_svc->EnviaTextoRelatScanTech(memo, QDate::currentDate(), &aceito));
        QVERIFY(!aceito);
        QVERIFY(!dialogos.textos().isEmpty());
        QVERIFY(dialogos.textos()[0].startsWith(QStringLiteral("Erro ao enviar integração scantech! \r\nCódigo do erro: 0")));
        QVERIFY(!m_svc->UltimaResposta().erro.isEmpty());
        for (const QString& t : dialogos.textos())
            QVERIFY2(!t.contains(kSenha), qPrintable(t));
        QVERIFY(!m_svc->UltimaResposta().erro.contains(kSenha));
        QVERIFY(!logs(m_estacao->arquivo(QStringLiteral("log"))).contains(kSenha));
    }
};

QTEST_GUILESS_MAIN(TestEnvioScantech)
#include "test_envio_scantech.moc"
