// The exchange against the manager simulator running as a separate process on real folders:
// sale, receipt, confirmation, declines, late and garbled answers, a dead manager, undo, and
// the pending resolution after a crash.
#include "ApoioTef.h"
#include "BancoTeste.h"
#include "Globais.h"
#include "uLibrary.h"

#include <QRegularExpression>
#include <QtTest>

using namespace apoio_tef;

namespace {
// init() fixes the clock to this moment, which is why the requests carry 001-000 = 143005.
const QDateTime kAgora(QDate(2026, 12, 15), QTime(14, 30, 5));

// Joins the lines as Latin-1, each followed by \r\n, the last one included. An empty string
// becomes a bare "\r\n".
QByteArray Linhas(const QStringList& linhas)
{
    QByteArray b;
    for (const QString& l : linhas)
        b += l.toLatin1() + "\r\n";
    return b;
}

// A station object like `p`, as a restarted program sets it up from the same files.
void Reinicia(TFuncoesPAF& novo, const TFuncoesPAF& p)
{
    // Only paths, the temp file, pauses, waits, the card count and the TEF type are copied.
    // Transaction fields such as gNSU keep their defaults, so pending resolution works only from
    // the files left on disk.
    novo.gPathTEFDial = p.gPathTEFDial;
    novo.ArqTemp = p.ArqTemp;
    novo.gPausaTEF = p.gPausaTEF;
    novo.gPausaLeituraTEF = p.gPausaLeituraTEF;
    novo.gEsperaRespostaTEF = p.gEsperaRespostaTEF;
    novo.gEsperaStatusTEF = p.gEsperaStatusTEF;
    novo.gCartoes = p.gCartoes;
    novo.sTipoTef = p.sTipoTef;
}
} // namespace

// Each test gets a new EstacaoTef and DialogosRoteirizados. Dialog texts shown by the code under
// test are collected and read through textosDasCaixas().
class TestTefSimulador : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTef> m_e;
    std::unique_ptr<DialogosRoteirizados> m_caixas;

    // A card sale of 15,50 for document 123 and its answer for card `controle`.
    bool venda(bool& aprovado, QString& mensagem, int controle = 1)
    {
        // Sets document 123 and the amount in cents, sends the sale, then reads the answer for the
        // given card. It returns false when no answer could be read or parsed, as the corrupt,
        // slow and stopped-manager tests show.
        m_e->p.gNumeroCupom = QStringLiteral("123");
        m_e->p.gValor = QStringLiteral("1550");
        m_e->p.FuncaoVendaTEF(2);
        return m_e->p.AnalizaArquivoRetorno(aprovado, mensagem, controle);
    }
    QStringList textosDasCaixas() const { return m_caixas->textos(); }

private slots:
    void init()
    {
        // cleanup() clears the fixed clock with an empty QDateTime so later tests see the real
        // time.
        DefineAgora(kAgora);
        m_e = std::make_unique<EstacaoTef>();
        // The manager acknowledges within this pause; the reading starts only after it.
        m_e->p.gPausaLeituraTEF = 800;
        m_caixas = std::make_unique<DialogosRoteirizados>();
    }
    void cleanup()
    {
        // The dialogs are released before the station, then the clock is cleared.
        m_caixas.reset();
        m_e.reset();
        DefineAgora({});
    }

    void vendaAprovadaImpressaConfirmada()
    {
        // --linhas 2 gives a two-line receipt body, and 1550 cents becomes gVrOriginalTEF 15.5.
        Simulador sim(*m_e, {QStringLiteral("--nsu"), QStringLiteral("5000"), QStringLiteral("--rede"), QStringLiteral("CIELO"),
                             QStringLiteral("--linhas"), QStringLiteral("2")});
        QVERIFY(sim.pronto());
        bool aprovado = false;
        QString mensagem;
        QVERIFY(venda(aprovado, mensagem));
        QVERIFY(aprovado);
        QCOMPARE(m_e->p.gNSU, QStringLiteral("5000"));
        QCOMPARE(m_e->p.gNomeRede, QStringLiteral("CIELO"));
        QCOMPARE(m_e->p.gVrOriginalTEF, 15.5);
        QCOMPARE(mensagem, QStringLiteral("TRANSACAO APROVADA"));
        QVERIFY(QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));

        QByteArray trabalho;
        // The printer is replaced by a lambda that keeps the job and reports success, so the
        // receipt bytes can be compared.
        m_e->p.ImpressoraAtual = [&](const QByteArray& b) {
            trabalho = b;
            return true;
        };
        QVERIFY(m_e->p.ImprimeTransacaoTEFNFCe(0, 1, 15.5, QStringLiteral("123"), QStringLiteral("CARTAO"), 1));
        QCOMPARE(trabalho, QByteArray("Documento Vinculado\r\nCOMPROVANTE DE PAGAMENTO CRT\r\nREDE: CIELO\r\n\x0c"));

        // The confirmation sends ATV then CNF. The CNF carries document 123, the network, the NSU,
        // and the 010-004 and 027-000 values. INTPOS.STS is removed from Resp afterwards, and no
        // dialog appears.
        QVERIFY(m_e->p.ConfirmaTransacao(1, {}));
        QCOMPARE(m_e->operacoes(), (QStringList{"CRT", "ATV", "CNF"}));
        QCOMPARE(m_e->requisicoes()[1], QByteArray("000-000 = ATV\r\n001-000 = 143005\r\n999-999 = 0\r\n"));
        QCOMPARE(m_e->requisicoes().last(),
                 QByteArray("000-000 = CNF\r\n001-000 = 143005\r\n002-000 = 123\r\n010-000 = CIELO\r\n010-004 = 411111\r\n"
                            "012-000 = 5000\r\n027-000 = FIN5000\r\n999-999 = 0"));
        QVERIFY(!QFile::exists(m_e->resp(QStringLiteral("INTPOS.STS"))));
        QVERIFY(textosDasCaixas().isEmpty());
    }

    void vendaNegada_data()
    {
        QTest::addColumn<QString>("codigo");
        // Each row has the simulator decline with a different code; every row must read the same
        // "TRANSACAO NEGADA".
        QTest::newRow("5") << "5";
        QTest::newRow("12") << "12";
        QTest::newRow("FF") << "FF";
    }
    void vendaNegada()
    {
        QFETCH(QString, codigo);
        Simulador sim(*m_e, {QStringLiteral("--modo"), QStringLiteral("negado ") + codigo});
        QVERIFY(sim.pronto());
        bool aprovado = true;
        QString mensagem;
        QVERIFY(venda(aprovado, mensagem));
        QVERIFY(!aprovado);
        QCOMPARE(mensagem, QStringLiteral("TRANSACAO NEGADA"));
        // A decline leaves gNSU and gNomeRede empty and keeps no answer file for card 1.
        QVERIFY(m_e->p.gNSU.isEmpty());
        QVERIFY(m_e->p.gNomeRede.isEmpty());
        QVERIFY(!QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
    }

    void respostaDeOutraRequisicao()
    {
        Simulador sim(*m_e, {QStringLiteral("--modo"), QStringLiteral("outro")});
        QVERIFY(sim.pronto());
        bool aprovado = false;
        QString mensagem;
        QVERIFY(venda(aprovado, mensagem));
        QVERIFY(aprovado);
        // The sale is still read as approved, with the simulator's NSU 1001. QTRY waits for the
        // simulator's log line to arrive.
        QCOMPARE(m_e->p.gNSU, QStringLiteral("1001"));
        QTRY_VERIFY(sim.saida().contains("aprovado depois da outra"));
    }

    // The simulator answers successive requests by its script, then by its default answer.
    void roteiroDoSimulador()
    {
        const QString roteiro = m_e->arquivo(QStringLiteral("roteiro.txt"));
        // The script's comment and blank lines are skipped. Its two entries serve the first two
        // sales; the third falls back to --modo "negado 7". The expected results are declined,
        // approved late, declined.
        Grava(roteiro, "# primeira venda negada, a segunda devagar\nnegado 51\n\nlento 300\n");
        Simulador sim(*m_e, {QStringLiteral("--roteiro"), roteiro, QStringLiteral("--modo"), QStringLiteral("negado 7")});
        QVERIFY(sim.pronto());
        QList<bool> aprovadas;
        for (int i = 0; i < 3; ++i) {
            bool aprovado = false;
            QString mensagem;
            QVERIFY(venda(aprovado, mensagem));
            aprovadas << aprovado;
            // Between sales, card 1's files are deleted and gBandeira and the path data reset, so
            // each sale starts without the previous answer.
            m_e->p.ApagaArquivosTEF(1);
            m_e->p.gBandeira = 0;
            m_e->p.CarregarDadosPathTEF();
        }
        QCOMPARE(aprovadas, (QList<bool>{false, true, false}));
        const QByteArray log = sim.saida();
        QVERIFY(log.contains("negado 51"));
        QVERIFY(log.contains("aprovado com atraso"));
        QVERIFY(log.contains("negado 7"));
    }

    void respostaCorrompida()
    {
        Simulador sim(*m_e, {QStringLiteral("--modo"), QStringLiteral("corrompido")});
        QVERIFY(sim.pronto());
        bool aprovado = false;
        QString mensagem;
        QVERIFY(!venda(aprovado, mensagem));
        // A garbled answer makes venda() return false. It shows a single dialog starting with the
        // parse-error header and quoting the part containing "dois", and no answer file is kept.
        QCOMPARE(m_caixas->registros().size(), size_t(1));
        QVERIFY(m_caixas->ultimo()->texto.startsWith(QStringLiteral("Erro ao analisar Arquivo de retorno: \n")));
        QVERIFY(m_caixas->ultimo()->texto.contains(QStringLiteral("dois")));
        QVERIFY(!QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
    }

    // A slow answer within the bound is read; beyond it the sale is reported unanswered and the
    // answer that comes later is undone by the next pending resolution.
    void respostaLenta_data()
    {
        QTest::addColumn<int>("atraso");
        QTest::addColumn<int>("espera");
        QTest::addColumn<bool>("lida");
        // The "espera" value becomes gEsperaRespostaTEF in seconds, as the "1 segundos" message in
        // the second row shows. The first row's delay fits within 20 s; the second's does not fit
        // within 1 s.
        QTest::newRow("dentro do limite") << 1500 << 20 << true;
        QTest::newRow("além do limite") << 4000 << 1 << false;
    }
    void respostaLenta()
    {
        QFETCH(int, atraso);
        QFETCH(int, espera);
        QFETCH(bool, lida);
        Simulador sim(*m_e, {QStringLiteral("--modo"), QStringLiteral("lento %1").arg(atraso)});
        QVERIFY(sim.pronto());
        m_e->p.gEsperaRespostaTEF = espera;
        bool aprovado = false;
        QString mensagem;
        QCOMPARE(venda(aprovado, mensagem), lida);
        // gTEFSemResposta is set only when an acknowledged request got no answer in time.
        QCOMPARE(m_e->p.gTEFSemResposta, !lida);
        if (lida) {
            QVERIFY(aprovado);
            QVERIFY(textosDasCaixas().isEmpty());
            return;
        }
        QVERIFY(textosDasCaixas().value(0).startsWith(QStringLiteral("O gerenciador padrão não respondeu em 1 segundos")));
        // The late answer still arrives in Resp. A fresh object built by Reinicia then undoes it
        // with NCN and deletes both the station copy and the Resp file.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_e->resp(QStringLiteral("INTPOS.001"))), 20000);
        TFuncoesPAF depois;
        Reinicia(depois, m_e->p);
        depois.VerificaResolvePendenciaTEF();
        QCOMPARE(m_e->operacoes(), (QStringList{"CRT", "ATV", "NCN"}));
        QVERIFY(textosDasCaixas().last().startsWith(QStringLiteral("Cancelada a Transação\r\rRede:   REDECARD\rNSU:    1001")));
        QVERIFY(!QFile::exists(m_e->arquivo(QStringLiteral("INTPOS.001"))));
        QVERIFY(!QFile::exists(m_e->resp(QStringLiteral("INTPOS.001"))));
    }

    // The manager is not running: nothing is read, the request waits; when the manager comes
    // back and answers it, the next start undoes that transaction.
    void gerenciadorForaDoAr()
    {
        bool aprovado = false;
        QString mensagem;
        QVERIFY(!venda(aprovado, mensagem));
        // Without a running manager even the acknowledgement is missing, so the request stays in
        // Req as IntPos.001.
        QVERIFY(!m_e->p.gTEFSemResposta);   // not even acknowledged: nothing was waited for
        QVERIFY(QFile::exists(m_e->req(QStringLiteral("IntPos.001"))));

        Simulador sim(*m_e, {});
        QVERIFY(sim.pronto());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_e->resp(QStringLiteral("INTPOS.001"))), 20000);
        TFuncoesPAF depois;
        Reinicia(depois, m_e->p);
        depois.VerificaResolvePendenciaTEF();
        QCOMPARE(m_e->operacoes(), (QStringList{"CRT", "ATV", "NCN"}));
        QCOMPARE(textosDasCaixas(), QStringList{QStringLiteral("Cancelada a Transação\r\rRede:   REDECARD\rNSU:    1001\rValor:  15,50")});
        QVERIFY(!QFile::exists(m_e->arquivo(QStringLiteral("INTPOS.001"))));
        // Settled: a second start finds nothing to do.
        m_caixas->limpa();
        depois.VerificaResolvePendenciaTEF();
        QCOMPARE(m_e->operacoes().size(), 3);
        QVERIFY(textosDasCaixas().isEmpty());
    }

    // The register went down between the approved answer and the confirmation.
    void quedaAntesDaConfirmacao()
    {
        Simulador sim(*m_e, {QStringLiteral("--nsu"), QStringLiteral("7000")});
        QVERIFY(sim.pronto());
        bool aprovado = false;
        QString mensagem;
        QVERIFY(venda(aprovado, mensagem));
        QVERIFY(aprovado);
        QVERIFY(QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
        TFuncoesPAF depois;
        Reinicia(depois, m_e->p);
        // Resolution after a restart undoes an approved but unconfirmed sale with NCN, naming its
        // NSU 7000. It leaves no *.001 file in the station folder.
        depois.VerificaResolvePendenciaTEF();
        QCOMPARE(m_e->operacoes(), (QStringList{"CRT", "ATV", "NCN"}));
        QVERIFY(m_e->requisicoes().last().contains("012-000 = 7000\r\n"));
        QCOMPARE(textosDasCaixas(), QStringList{QStringLiteral("Cancelada a Transação\r\rRede:   REDECARD\rNSU:    7000\rValor:  15,50")});
        QVERIFY(QDir(m_e->pasta()).entryList({QStringLiteral("*.001")}, QDir::Files).isEmpty());
    }

    void desfazer_data()
    {
        // tipoTef 0 and 1 are the "discado" and "dedicado" rows. In these rows "exibe" false
        // removes the dialog only for type 1; type 0 shows the cancellation either way. An empty
        // NSU drops its line from both the dialog and the request.
        QTest::addColumn<int>("tipoTef");
        QTest::addColumn<bool>("exibe");
        QTest::addColumn<QString>("nsu");
        QTest::addColumn<QStringList>("caixas");
        QTest::newRow("discado") << 0 << true << "778899"
                                 << QStringList{QStringLiteral("Cancelada a Transação\r\rRede:   CIELO\rNSU:    778899\rValor:  15,50")};
        QTest::newRow("discado sem NSU") << 0 << false << ""
                                         << QStringList{QStringLiteral("Cancelada a Transação\r\rRede:   CIELO\rValor:  15,50")};
        QTest::newRow("dedicado") << 1 << true << "778899"
                                  << QStringList{QStringLiteral("Transação nao efetuada. Favor reter o cupom!!!")};
        QTest::newRow("dedicado sem mensagem") << 1 << false << "778899" << QStringList{};
    }
    void desfazer()
    {
        QFETCH(int, tipoTef);
        QFETCH(bool, exibe);
        QFETCH(QString, nsu);
        QFETCH(QStringList, caixas);
        Simulador sim(*m_e, {});
        QVERIFY(sim.pronto());
        m_e->p.sTipoTef = tipoTef;
        // The saved answer includes a line with a non-numeric key and a blank line. The NSU, when
        // given, is inserted at index 5, after 010-000.
        QStringList copia{"000-000 = CRT", "001-000 = 143000", "003-000 = 1550", "009-000 = 0", "010-000 = CIELO",
                          "XYZ-000 = linha sem número", "", "027-000 = FIN"};
        if (!nsu.isEmpty())
            copia.insert(5, QStringLiteral("012-000 = ") + nsu);
        copia << QStringLiteral("999-999 = 0");
        Grava(m_e->arquivo(QStringLiteral("INTPOS1.001")), Linhas(copia));
        QVERIFY(m_e->p.NaoConfirmaTransacao(1, {}, exibe));
        QCOMPARE(textosDasCaixas(), caixas);
        // The NCN carries the current time, the network, the NSU when present and 027-000. It
        // omits 003-000 and 009-000, though the dialog shows the amount 1550 as 15,50.
        const QByteArray esperado = "000-000 = NCN\r\n001-000 = 143005\r\n010-000 = CIELO\r\n"
            + (nsu.isEmpty() ? QByteArray() : "012-000 = " + nsu.toLatin1() + "\r\n") + "027-000 = FIN\r\n999-999 = 0";
        QCOMPARE(m_e->requisicoes().last(), esperado);
        QVERIFY(!QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
        QVERIFY(m_e->p.gNSU.isEmpty());
    }

    void confirmacaoSemNsuNaoEnviaNada()
    {
        Simulador sim(*m_e, {});
        QVERIFY(sim.pronto());
        // The answer has no 012-000 and gNSU is cleared. The confirmation reports success but
        // records only ATV, sends no CNF and keeps the file.
        Grava(m_e->arquivo(QStringLiteral("INTPOS1.001")), Linhas({"000-000 = CRT", "009-000 = 0", "010-000 = CIELO", "999-999 = 0"}));
        m_e->p.gNSU.clear();
        QVERIFY(m_e->p.ConfirmaTransacao(1, {}));
        QCOMPARE(m_e->operacoes(), QStringList{"ATV"});
        QVERIFY(QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
    }

    // The manager takes the confirmation but never acknowledges it: the wait has its bound and
    // the transaction stays pending.
    void confirmacaoSemStatus()
    {
        Simulador sim(*m_e, {QStringLiteral("--sem-status"), QStringLiteral("CNF")});
        QVERIFY(sim.pronto());
        // With a 1-second status wait and a simulator that never acknowledges CNF, the
        // confirmation fails. gTEFSemResposta is set and the answer file stays for later
        // resolution.
        m_e->p.gEsperaStatusTEF = 1;
        Grava(m_e->arquivo(QStringLiteral("INTPOS1.001")), Linhas({"009-000 = 0", "012-000 = 55", "999-999 = 0"}));
        QVERIFY(!m_e->p.ConfirmaTransacao(1, {}));
        QVERIFY(m_e->p.gTEFSemResposta);
        QCOMPARE(m_e->operacoes(), (QStringList{"ATV", "CNF"}));
        QCOMPARE(textosDasCaixas(), QStringList{QStringLiteral("O gerenciador padrão não respondeu em 1 segundos. A transação ficou "
                                                               "pendente e será resolvida na próxima verificação de pendências.")});
        QVERIFY(QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
    }

    // A stopped manager is started by the confirmation from its program in the client folder.
    void confirmacaoIniciaGerenciador()
    {
        const QString programa = m_e->cliente() + QStringLiteral("/Tef_dial.exe");
        // Tef_dial.exe in the client folder is a shell script that runs the simulator for one
        // request. It gets owner read, write and execute; only the CNF is recorded.
        Grava(programa, QStringLiteral("#!/bin/sh\nexec '%1' --pasta '%2' --registro '%3' --requisicoes 1\n")
                            .arg(QStringLiteral(CM_TEF_SIMULADOR), m_e->cliente(), m_e->registro())
                            .toUtf8());
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_e->p.gEsperaStatusTEF = 20;
        Grava(m_e->arquivo(QStringLiteral("INTPOS1.001")), Linhas({"009-000 = 0", "012-000 = 55", "999-999 = 0"}));
        QVERIFY(m_e->p.ConfirmaTransacao(1, {}));
        QCOMPARE(textosDasCaixas(), QStringList{QStringLiteral("Gerenciador padrão desativado e será ativado automaticamente!")});
        QCOMPARE(m_e->operacoes(), QStringList{"CNF"});
    }

    // Dedicated installation: the day's last receipt decides between confirming and undoing.
    void pendenciasDedicadas_data()
    {
        QTest::addColumn<bool>("cupomAberto");
        QTest::newRow("cupom confirmado") << false;
        QTest::newRow("cupom não confirmado") << true;
    }
    void pendenciasDedicadas()
    {
        QFETCH(bool, cupomAberto);
        // A copy of the demo database becomes the global connection. Solta's destructor clears
        // gConexaoDados on every exit from the test, including failed checks and the early return.
        const QString banco = BancoTeste::copiaDemo(m_e->pasta());
        auto con = BancoTeste::conecta(banco);
        gConexaoDados = con.get();
        struct Solta {
            ~Solta() { gConexaoDados = nullptr; }
        } solta;
        const int idPedido = 900001;
        // The day's last receipt and its order, with one payment row.
        con->executa(QStringLiteral("insert into controledocecf (id, coo, sigla, data, idempresa) values (900001, 77, 'RV', :pData, 1)"),
                     {{QStringLiteral("pData"), DataAtual()}});
        con->executa(QStringLiteral("insert into pedido (id, idcliente, id_vendedor, id_classificacao, idempresa, coo, confirmada) "
                                    "values (:pID, 0, 0, 0, 1, 77, :pConfirmada)"),
                     {{QStringLiteral("pID"), idPedido}, {QStringLiteral("pConfirmada"), cupomAberto ? QStringLiteral("N") : QStringLiteral("S")}});
        con->executa(QStringLiteral("insert into pedido_formapag (id, idpedido, valor, vincular) values (900001, :pID, 15.5, 'S')"),
                     {{QStringLiteral("pID"), idPedido}});
        Simulador sim(*m_e, {QStringLiteral("--dedicado")});
        QVERIFY(sim.pronto());
        m_e->p.sTipoTef = 1;
        const QStringList nsus{QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")};
        // Three answer files, T0.001 to T2.001, each with its own NSU, stand for three pending
        // card transactions.
        for (int i = 0; i < nsus.size(); ++i)
            Grava(m_e->arquivo(QStringLiteral("T%1.001").arg(i)),
                  Linhas({"000-000 = CRT", "009-000 = 0", "010-000 = REDECARD", "012-000 = " + nsus[i], "999-999 = 0"}));
        m_e->p.VerificaResolvePendenciaTEF();
        QVERIFY(QDir(m_e->pasta()).entryList({QStringLiteral("*.001")}, QDir::Files).isEmpty());
        const QStringList caixas = textosDasCaixas();
        QCOMPARE(caixas.size(), 1);
        const int pagamentos = con->valor(QStringLiteral("select count(*) from pedido_formapag where idpedido = :pID"),
                                          {{QStringLiteral("pID"), idPedido}})
                                   .toInt();
        // An open receipt undoes all three with NCN and deletes the order's payment row. A
        // confirmed one confirms all three with CNF and keeps the row.
        QCOMPARE(pagamentos, cupomAberto ? 0 : 1);
        if (cupomAberto) {
            QCOMPARE(m_e->operacoes().count(QStringLiteral("NCN")), 3);
            QCOMPARE(caixas[0], QStringLiteral("Transação nao efetuada. Favor reter o cupom!!!"));
            return;
        }
        QCOMPARE(m_e->operacoes().count(QStringLiteral("CNF")), 3);
        // The single dialog lists the three NSUs in any order, so they are sorted before being
        // compared.
        const QRegularExpression forma(QStringLiteral("^Transação TEF efetuada\\. Favor re-imprimir último cupom\\.\r\n"
                                                      "NSU\\(s\\): (\\d+),(\\d+),(\\d+)\r\nPara Rede Cielo utilizar últimos 6 digitos$"));
        const auto m = forma.match(caixas[0]);
        QVERIFY2(m.hasMatch(), qPrintable(caixas[0]));
        QStringList listados{m.captured(1), m.captured(2), m.captured(3)};
        listados.sort();
        QCOMPARE(listados, nsus);
    }
};

// The tests run under a QCoreApplication without a GUI; the .moc include serves the Q_OBJECT class
// in this file.
QTEST_GUILESS_MAIN(TestTefSimulador)
#include "test_tef_simulador.moc"
