// The download of promotions: the answer read token by token, what is stored from it, answers
// that are not what they should be, and the request itself against the simulator.
#include "ApoioPromocoes.h"
#include "Dialogos.h"
#include "EstacaoTeste.h"
#include "LeitorPromocoes.h"
#include "ServicoScantech.h"
#include "uLibrary.h"

using namespace promo;

namespace {

// The padded tipo " LLEVA_PAGA " must be stored as type 0, and PRECIO_FIJO as type 3. A benefit
// name of blanks is stored as "SEM DESCRICAO", and the second promotion lists its article keys in
// either order. The "depois" object follows the results and must not be read.
const QByteArray kDuasPromocoes = R"({"total": 2, "results": [
 {"id": 10, "titulo": "LEVE 3 PAGUE 2", "descripcion": "Cerveja lata", "tipo": " LLEVA_PAGA ",
  "autor": {"descripcion": "Distribuidora Sul"},
  "detalles": {"condiciones": {"items": [{"cantidad": 3, "articulos": [{"codigoBarras": "7891000100103", "nombre": "CERVEJA LATA"}]}]},
               "beneficios": {"items": [{"articulos": [{"codigoBarras": "7891000100103", "nombre": "  "}]}]},
               "precio": 0, "descuento": 0, "paga": 2},
  "vigenciaDesde": "2024-05-01T00:00:00", "vigenciaHasta": "2024-05-17T00:00:00", "limitePromocionesPorTicket": 1},
 {"id": 11, "titulo": "DOIS POR 10", "descripcion": "Refrigerante", "tipo": "PRECIO_FIJO",
  "autor": {"descripcion": "Bebidas SA"},
  "detalles": {"condiciones": {"items": [{"cantidad": 2, "articulos": [{"nombre": "REFRI 2L", "codigoBarras": "7894900011517"},
                                                                        {"codigoBarras": "7894900011518", "nombre": "REFRI ZERO"}]}]},
               "beneficios": {"items": []}, "precio": 10.5, "descuento": 0, "paga": 0},
  "vigenciaDesde": "2024-05-01T00:00:00", "vigenciaHasta": "2024-06-30T00:00:00", "limitePromocionesPorTicket": 0}
 ], "depois": {"id": "nunca lido"}})";

// A complete first promotion, then a second one with `defeito` inside it.
QByteArray comDefeito(const QByteArray& defeito)
{
    return R"({"total": 2, "results": [{"id": 1, "tipo": "DESCUENTO_VARIABLE", "detalles": {"condiciones": {"items": [
              {"cantidad": 1, "articulos": [{"codigoBarras": "111", "nombre": "UM"}]}]}, "descuento": 10},
              "vigenciaDesde": "2024-05-01T00:00:00", "vigenciaHasta": "2024-05-31T00:00:00", "limitePromocionesPorTicket": 0},
              {"id": 2, "titulo": "SEGUNDA", "detalles": {"condiciones": {"items": [
              {"cantidad": 2, "articulos": [{"codigoBarras": "222", "nombre": "DOIS"}]}]}}, )"
        + defeito + R"(, "vigenciaHasta": "2024-05-31T00:00:00", "limitePromocionesPorTicket": 0}]})";
}

} // namespace

class TestBaixaPromocoes : public QObject {
    Q_OBJECT
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<ConexaoBD> m_con;
    std::unique_ptr<ServicoScantech> m_svc;

    // Reads a column of the promotion with the given COD_PROMOCAO. When no such row exists it
    // returns an invalid QVariant, which duasPromocoes relies on.
    QVariant campo(int codigo, const char* coluna)
    {
        return m_con->valor(QStringLiteral("select %1 from sca_promocoes where cod_promocao = :pC").arg(QLatin1String(coluna)),
                            {{QStringLiteral("pC"), codigo}});
    }
    int contagem(const QString& sql) { return m_con->valor(sql).toInt(); }
    // "bar code|name|quantity" of the condition items of the promotion, in order.
    QStringList condicoes(int codigo)
    {
        QStringList r;
        QSqlQuery& q = m_con->executa(QStringLiteral("select c.cod_barra, c.descricao, c.quantidade from sca_det_cond_itens c\n"
                                                     "join sca_promocoes p on p.id = c.id_sca_promocoes\n"
                                                     "where p.cod_promocao = :pC order by c.id"),
                                      {{QStringLiteral("pC"), codigo}});
        while (q.next())
            r << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString()).arg(q.value(2).toInt());
        q.finish();
        return r;
    }
    // "bar code|name" of the benefit items of the promotion, in ID order.
    QStringList beneficios(int codigo)
    {
        QStringList r;
        QSqlQuery& q = m_con->executa(QStringLiteral("select b.cod_barra, b.descricao from sca_det_bene_itens b\n"
                                                     "join sca_promocoes p on p.id = b.id_sca_promocoes\n"
                                                     "where p.cod_promocao = :pC order by b.id"),
                                      {{QStringLiteral("pC"), codigo}});
        while (q.next())
            r << q.value(0).toString() + u'|' + q.value(1).toString();
        q.finish();
        return r;
    }
    // The user and password match argsSimulador, so requests are authenticated. Company 77 and
    // local 5 show up in the request path checked in downloadPorSituacao.
    void configura(const QString& base)
    {
        m_svc->Config.sSCACodEmp = QStringLiteral("77");
        m_svc->Config.sSCACodLocal = QStringLiteral("5");
        m_svc->Config.sSCAUsuario = QStringLiteral("caixa1");
        m_svc->Config.sSCASenha = QStringLiteral("segredo");
        m_svc->Config.sSCAURL1 = base;
    }
    QStringList argsSimulador() const
    {
        return {QStringLiteral("--usuario"), QStringLiteral("caixa1"), QStringLiteral("--senha"), QStringLiteral("segredo")};
    }

private slots:
    // The service works on the test connection, and cleanup releases service, connection and
    // station in the reverse order.
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_con = BancoTeste::conecta(m_estacao->banco());
        m_svc = std::make_unique<ServicoScantech>(*m_con);
        ExibeMensagens = false;
    }
    void cleanup()
    {
        m_svc.reset();
        m_con.reset();
        m_estacao.reset();
    }

    // Stores both promotions as new and checks each mapped column. That includes the type mapping,
    // dates cut to their day, the blank benefit name and conditions kept in article order.
    void duasPromocoes()
    {
        m_svc->GravaDadosPromoaco(kDuasPromocoes, 1);
        QCOMPARE(m_svc->PromocoesNovas(), 2);
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_promocoes")), 2);
        QCOMPARE(campo(10, "titulo").toString(), QStringLiteral("LEVE 3 PAGUE 2"));
        QCOMPARE(campo(10, "descricao").toString(), QStringLiteral("Cerveja lata"));
        QCOMPARE(campo(10, "autor").toString(), QStringLiteral("Distribuidora Sul"));
        QCOMPARE(campo(10, "tipo").toInt(), 0);
        QCOMPARE(campo(10, "vigencia_desde").toDate(), QDate(2024, 5, 1));
        QCOMPARE(campo(10, "vigencia_ate").toDate(), QDate(2024, 5, 17));
        QCOMPARE(campo(10, "limite_promo").toInt(), 1);
        QCOMPARE(campo(10, "paga").toInt(), 2);
        QCOMPARE(campo(10, "situacao").toInt(), 1);
        QCOMPARE(condicoes(10), QStringList{QStringLiteral("7891000100103|CERVEJA LATA|3")});
        QCOMPARE(beneficios(10), QStringList{QStringLiteral("7891000100103|SEM DESCRICAO")});
        QCOMPARE(campo(11, "tipo").toInt(), 3);
        QCOMPARE(campo(11, "preco").toDouble(), 10.5);
        QCOMPARE(campo(11, "autor").toString(), QStringLiteral("Bebidas SA"));
        QCOMPARE(campo(11, "vigencia_ate").toDate(), QDate(2024, 6, 30));
        QCOMPARE(condicoes(11), (QStringList{QStringLiteral("7894900011517|REFRI 2L|2"), QStringLiteral("7894900011518|REFRI ZERO|2")}));
        QVERIFY(beneficios(11).isEmpty());
        // The reading stopped with the second promotion: what follows was never read.
        QVERIFY(!campo(0, "id").isValid());
    }

    void existenteSoMudaSituacao()
    {
        // Promotion 10 already exists: type 3, one condition "999" × 1, accepted, valid 2020-01-01
        // to 2020-01-02. A download with situacao 2 must change only its situacao, leaving title,
        // type, dates and condition as they were, while 11 is inserted new.
        promocao(*m_con, {3, {{QStringLiteral("999"), 1}}, 0, 0, 0, 0, 1, QDate(2020, 1, 1), QDate(2020, 1, 2), 10});
        m_con->executa(QStringLiteral("update sca_promocoes set titulo = 'ANTIGA' where cod_promocao = 10"));
        m_svc->GravaDadosPromoaco(kDuasPromocoes, 2);
        QCOMPARE(m_svc->PromocoesNovas(), 1);
        QCOMPARE(m_svc->PromocoesAtualizadas(), 1);
        QCOMPARE(campo(10, "titulo").toString(), QStringLiteral("ANTIGA"));
        QCOMPARE(campo(10, "tipo").toInt(), 3);
        QCOMPARE(campo(10, "vigencia_ate").toDate(), QDate(2020, 1, 2));
        QCOMPARE(campo(10, "situacao").toInt(), 2);
        QCOMPARE(condicoes(10), QStringList{QStringLiteral("999|ITEM|1")});
        QVERIFY(beneficios(10).isEmpty());
        QCOMPARE(campo(11, "situacao").toInt(), 2);
    }

    void condicaoSemQuantidadeNaoEntra()
    {
        // The condition item with cantidad 0 is left out, and the one with 2 is stored.
        m_svc->GravaDadosPromoaco(R"({"total":1,"results":[{"id":20,"detalles":{"condiciones":{"items":[
            {"cantidad":0,"articulos":[{"codigoBarras":"1","nombre":"A"}]},
            {"cantidad":2,"articulos":[{"codigoBarras":"2","nombre":"B"}]}]}},
            "vigenciaHasta":"2024-05-17T00:00:00"}]})",
                                  1);
        QCOMPARE(condicoes(20), QStringList{QStringLiteral("2|B|2")});
    }

    // Values read after the last save of the last promotion are not stored.
    void fimDoTextoSemSalvar()
    {
        // "total" says 5 but there is one result. The row keeps the values read up to
        // vigenciaHasta, and the repeated "titulo" that follows is dropped.
        m_svc->GravaDadosPromoaco(R"({"total":5,"results":[{"id":30,"titulo":"SALVO",
            "vigenciaHasta":"2024-05-17T00:00:00","titulo":"DEPOIS"}]})",
                                  1);
        QCOMPARE(campo(30, "titulo").toString(), QStringLiteral("SALVO"));
        QCOMPARE(campo(30, "vigencia_ate").toDate(), QDate(2024, 5, 17));
    }

    // `primeiraGravada` says whether the complete first promotion survives. Only answers built
    // with comDefeito have one.
    void respostaDefeituosa_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("primeiraGravada");
        QTest::newRow("não é JSON") << QByteArray("<html><body>Erro interno</body></html>") << false;
        QTest::newRow("vazia") << QByteArray() << false;
        // Drops the last 60 bytes, so the text ends inside the second promotion, before its end
        // date.
        QTest::newRow("truncada") << comDefeito(R"("precio": 1)").left(comDefeito(R"("precio": 1)").size() - 60) << true;
        QTest::newRow("data impossível") << comDefeito(R"("vigenciaDesde": "2024-13-45T00:00:00")") << true;
        QTest::newRow("data curta") << comDefeito(R"("vigenciaDesde": "2024")") << true;
        QTest::newRow("id não numérico") << comDefeito(R"("id": "abc")") << true;
        QTest::newRow("id objeto") << comDefeito(R"("id": {"x": 1})") << true;
        QTest::newRow("quantidade em texto") << comDefeito(R"("cantidad": "três")") << true;
        // Ten thousand nested arrays inside the second promotion.
        QTest::newRow("aninhamento de 10000") << comDefeito("\"nivel\": " + QByteArray(10000, '[') + QByteArray(10000, ']')) << true;
        // A "total" that is text leaves nothing stored.
        QTest::newRow("total texto") << QByteArray(R"({"total": "muitos", "results": []})") << false;
    }
    // The reader returns the error text instead of throwing. The first promotion, with its one
    // condition and its 10% discount, stays stored, and the second never is.
    void respostaDefeituosa()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, primeiraGravada);
        const ResultadoLeitura r = GravaPromocoes(*m_con, texto, 1);
        QVERIFY(!r.erro.isEmpty());
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_promocoes where cod_promocao = 1")), primeiraGravada ? 1 : 0);
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_promocoes where cod_promocao = 2")), 0);
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_det_cond_itens")), primeiraGravada ? 1 : 0);
        if (primeiraGravada)
            QCOMPARE(campo(1, "desconto").toDouble(), 10.0);
        // Through the module the same failure is an exception with the reason.
        QVERIFY_THROWS_EXCEPTION(ErroPromocoes, m_svc->GravaDadosPromoaco(texto, 1));
    }

    // The situacao code selects the "estado" sent: 0 PENDIENTE, 1 ACEPTADA, 2 RECHAZADA. An
    // unknown code repeats the state of the previous call, and an unknown code before any call
    // sends ACEPTADA.
    void downloadPorSituacao_data()
    {
        QTest::addColumn<QList<int>>("situacoes");
        QTest::addColumn<QStringList>("estados");
        QTest::newRow("pendentes") << QList<int>{0} << QStringList{QStringLiteral("PENDIENTE")};
        QTest::newRow("aceitas") << QList<int>{1} << QStringList{QStringLiteral("ACEPTADA")};
        QTest::newRow("rejeitadas") << QList<int>{2} << QStringList{QStringLiteral("RECHAZADA")};
        QTest::newRow("outra mantém a anterior") << QList<int>{2, 7} << QStringList{QStringLiteral("RECHAZADA"), QStringLiteral("RECHAZADA")};
        QTest::newRow("antes da primeira") << QList<int>{9} << QStringList{QStringLiteral("ACEPTADA")};
    }
    // Each call must send one authenticated GET with the fixed headers. Repeated downloads of the
    // same generated answer still leave 3 promotions, 6 condition rows and 3 benefit rows. Every
    // promotion ends up with the last code passed, even an unknown one such as 7.
    void downloadPorSituacao()
    {
        QFETCH(QList<int>, situacoes);
        QFETCH(QStringList, estados);
        Simulador sim(argsSimulador() << QStringLiteral("--gerar") << QStringLiteral("3:2"));
        QVERIFY(sim.ativo());
        configura(sim.base());
        for (const int s : situacoes)
            QVERIFY(m_svc->BaixarPromocoesScantech(s));
        const QList<QJsonObject> p = sim.pedidos();
        QCOMPARE(p.size(), estados.size());
        for (int i = 0; i < p.size(); ++i) {
            QCOMPARE(p[i].value(QStringLiteral("metodo")).toString(), QStringLiteral("GET"));
            QCOMPARE(p[i].value(QStringLiteral("caminho")).toString(),
                     QStringLiteral("/pmkt-rest-api/minoristas/77/locales/5/promocionesConLimitePorTicket"));
            QCOMPARE(p[i].value(QStringLiteral("estado")).toString(), estados[i]);
            QVERIFY(p[i].value(QStringLiteral("autenticado")).toBool());
            const QJsonObject h = p[i].value(QStringLiteral("cabecalhos")).toObject();
            QCOMPARE(h.value(QStringLiteral("Accept")).toString(), QStringLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,"));
            QCOMPARE(h.value(QStringLiteral("Accept-Charset")).toString(), QStringLiteral("utf-8, *;q=0.8"));
            QCOMPARE(h.value(QStringLiteral("backend-version")).toString(), QStringLiteral("1.0.0.0"));
            QCOMPARE(h.value(QStringLiteral("pdv-version")).toString(), VersaoArquivo());
        }
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_promocoes")), 3);
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_det_cond_itens")), 6);
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_det_bene_itens")), 3);
        QCOMPARE(contagem(QStringLiteral("select count(*) from sca_promocoes where situacao = %1").arg(situacoes.last())), 3);
        QCOMPARE(m_svc->CdsPromocao->quantidade(), 3);   // left open over every promotion
    }

    // Each row makes the download fail, and `motivo` is the reason expected after "Erro: " in the
    // log.
    void downloadFalho_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("senha errada") << QStringList{} << QStringLiteral("errada") << QStringLiteral("Resposta do Scantech não é um JSON");
        QTest::newRow("erro 500") << QStringList{QStringLiteral("--status-promociones"), QStringLiteral("500")}
                                  << QStringLiteral("segredo") << QStringLiteral("Resposta do Scantech não é um JSON");
        QTest::newRow("corpo quebrado") << QStringList{QStringLiteral("--gerar"), QStringLiteral("3:2"), QStringLiteral("--corpo-quebrado")}
                                        << QStringLiteral("segredo") << QStringLiteral("Resposta do Scantech não é um JSON");
        // Too large against the 256 KiB limit set in downloadFalho.
        QTest::newRow("grande demais") << QStringList{QStringLiteral("--gerar"), QStringLiteral("2000:5")} << QStringLiteral("segredo")
                                       << QStringLiteral("Resposta do Scantech maior que o limite");
        // A 3000 ms delay against the 1000 ms limit set in downloadFalho.
        QTest::newRow("lento demais") << QStringList{QStringLiteral("--gerar"), QStringLiteral("1:1"), QStringLiteral("--atraso"),
                                                     QStringLiteral("3000")}
                                      << QStringLiteral("segredo") << QStringLiteral("Tempo esgotado");
    }
    // Each failure sends exactly one request and stores at most one promotion. It writes the
    // reason to the station's logs without the password, then shows a single "Erro: " dialog when
    // messages are shown.
    void downloadFalho()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, senha);
        QFETCH(QString, motivo);
        Simulador sim(argsSimulador() + argumentos);
        QVERIFY(sim.ativo());
        configura(sim.base());
        m_svc->Config.sSCASenha = senha;
        m_svc->LimiteResposta = 256 * 1024;
        m_svc->TempoLimiteMs = 1000;
        QVERIFY(!m_svc->BaixarPromocoesScantech(1));
        QCOMPARE(sim.pedidos().size(), 1);
        QVERIFY(contagem(QStringLiteral("select count(*) from sca_promocoes")) <= 1);
        const QString log = logs(m_estacao->arquivo(QStringLiteral("log")));
        QVERIFY2(log.contains(QStringLiteral("Erro: ") + motivo), qPrintable(log));
        QVERIFY(!log.contains(senha));
        // Shown instead of logged when failures are shown.
        ExibeMensagens = true;
        DialogosRoteirizados dialogos;
        QVERIFY(!m_svc->BaixarPromocoesScantech(1));
        ExibeMensagens = false;
        QCOMPARE(dialogos.textos().size(), 1);
        QVERIFY(dialogos.textos()[0].startsWith(QStringLiteral("Erro: ")));
    }

    // A blank local code makes the download succeed without sending any request.
    void semConfiguracaoNaoBaixa()
    {
        Simulador sim(argsSimulador() << QStringLiteral("--gerar") << QStringLiteral("1:1"));
        configura(sim.base());
        m_svc->Config.sSCACodLocal = QStringLiteral(" ");
        QVERIFY(m_svc->BaixarPromocoesScantech(1));
        QVERIFY(sim.pedidos().isEmpty());
    }

    // The timer is set to 30 minutes (1,800,000 ms) and starts stopped. Started at 1 ms after a
    // download of pending promotions, its own download asks for ACEPTADA. QTRY_VERIFY processes
    // events while it waits, which lets the timer fire.
    void relogioDasPromocoes()
    {
        QCOMPARE(m_svc->TimerPromocao->interval(), 1800000);
        QVERIFY(!m_svc->TimerPromocao->isActive());
        Simulador sim(argsSimulador() << QStringLiteral("--gerar") << QStringLiteral("2:1"));
        configura(sim.base());
        QVERIFY(m_svc->BaixarPromocoesScantech(0));
        m_svc->TimerPromocao->setInterval(1);
        m_svc->TimerPromocao->start();
        QTRY_VERIFY(sim.pedidos().size() >= 2);
        m_svc->TimerPromocao->stop();
        QCOMPARE(sim.pedidos()[1].value(QStringLiteral("estado")).toString(), QStringLiteral("ACEPTADA"));
    }

    // Dados_Promocao looks up by COD_PROMOCAO when its flag is true and by ID when false, and with
    // no arguments opens all promotions. Dados_PromoCond finds conditions by promotion ID or by
    // bar code. Promotion 11 has no benefits, so Dados_PromoBene returns false for it.
    void leitoresDosDados()
    {
        m_svc->GravaDadosPromoaco(kDuasPromocoes, 1);
        QVERIFY(m_svc->Dados_Promocao(11, true));
        const int id = m_svc->CdsPromocao->inteiro(QStringLiteral("ID"));
        QVERIFY(m_svc->Dados_Promocao(id, false));
        QCOMPARE(m_svc->CdsPromocao->inteiro(QStringLiteral("COD_PROMOCAO")), 11);
        QVERIFY(!m_svc->Dados_Promocao(12, true));
        QVERIFY(m_svc->Dados_PromoCond(id));
        QCOMPARE(m_svc->CdsPromoCond->quantidade(), 2);
        QVERIFY(m_svc->Dados_PromoCond(QStringLiteral("7891000100103")));
        QVERIFY(!m_svc->Dados_PromoCond(QStringLiteral("0")));
        QVERIFY(!m_svc->Dados_PromoBene(id));
        QVERIFY(m_svc->Dados_Promocao());
        QCOMPARE(m_svc->CdsPromocao->quantidade(), 2);
    }
};

QTEST_GUILESS_MAIN(TestBaixaPromocoes)
#include "test_baixa_promocoes.moc"
