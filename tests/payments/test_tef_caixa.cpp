// `caixa tef ...` as a script runs it: a station folder with the demo database, the manager
// simulator as a process on the station's client folder, exit statuses and what is printed.
#include "EstacaoTeste.h"
#include "ImpressoraTeste.h"
#include "ServicosTeste.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {
// The outcome of one run of the caixa program. status is the exit code when the process ended
// normally and -1 when it crashed or was killed after the timeout in caixa(); saida and erro hold
// stdout and stderr decoded as UTF-8.
struct Execucao {
    int status = -1;
    QString saida;
    QString erro;
};

// Reads a whole file. A file that cannot be opened yields an empty array, so a missing receipt
// compares as empty content instead of stopping the test.
QByteArray Le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestTefCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<QProcess> m_simulador;

    // The station's "tef" folder. The simulator watches it, and init() writes it as PathTEFDial;
    // its Req and Resp subfolders are created there.
    QString cliente() const { return m_estacao->arquivo(QStringLiteral("tef")); }
    // The folder where the simulator records each request it receives, one file per request;
    // operacoes() and ultimaRequisicao() read it.
    QString registro() const { return m_estacao->arquivo(QStringLiteral("registro")); }

    // Runs CM_CAIXA with "--pasta <station folder> --usuario admin tef" followed by the given
    // arguments. The environment is the system one with CM_SENHA added. It blocks until the
    // process ends or is killed.
    Execucao caixa(const QStringList& argumentos)
    {
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("CM_SENHA"), QStringLiteral("1234"));
        p.setProcessEnvironment(amb);
        p.start(QStringLiteral(CM_CAIXA), QStringList{QStringLiteral("--pasta"), m_estacao->pasta(), QStringLiteral("--usuario"),
                                                      QStringLiteral("admin"), QStringLiteral("tef")}
                                              + argumentos);
        // The limit is 120 s. On timeout the process is killed and awaited again so its exit
        // status is final; a killed process is not a NormalExit, so status comes out as -1.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        // Both streams are read only after the process is over, so they hold everything it
        // printed.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Starts the simulator on the client folder, recording into registro(), with extra options per
    // test. It returns once its stdout has shown "pronto". A failed QVERIFY here only leaves this
    // helper: the test is marked failed but the caller goes on.
    void iniciaSimulador(const QStringList& opcoes)
    {
        m_simulador = std::make_unique<QProcess>();
        m_simulador->start(QStringLiteral(CM_TEF_SIMULADOR),
                           QStringList{QStringLiteral("--pasta"), cliente(), QStringLiteral("--registro"), registro()} + opcoes);
        QVERIFY(m_simulador->waitForStarted(10000));
        QByteArray saida;
        // Output may arrive in several chunks, so it is accumulated. The loop stops at the marker
        // or when 10 s pass with nothing new.
        while (!saida.contains("pronto") && m_simulador->waitForReadyRead(10000))
            saida += m_simulador->readAllStandardOutput();
        QVERIFY(saida.contains("pronto"));
    }

    // The operation code of every recorded request, in file-name order. It takes the three bytes
    // at offset 10, which come right after the "000-000 = " prefix, so "000-000 = ATV\r\n…" gives
    // "ATV".
    QStringList operacoes() const
    {
        QStringList ops;
        const QDir d(registro());
        for (const QString& n : d.entryList(QDir::Files, QDir::Name))
            ops << QString::fromLatin1(Le(d.filePath(n)).mid(10, 3));
        return ops;
    }
    // The bytes of the last request in file-name order, or an empty array when nothing was
    // recorded.
    QByteArray ultimaRequisicao() const
    {
        const QDir d(registro());
        const QStringList n = d.entryList(QDir::Files, QDir::Name);
        return n.isEmpty() ? QByteArray() : Le(d.filePath(n.last()));
    }

private slots:
    // Each test gets a fresh station configured with its own database. The default connection file
    // gets TIMER=0 appended, and ArqVerifica.ini is rewritten for a TEF station with two cards.
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_estacao->configura(m_estacao->banco());
        // No pause between the steps of the exchange: only the manager's own time counts.
        QFile cx(ArquivoConexaoPadrao());
        QVERIFY(cx.open(QIODevice::Append));
        // The leading \r\n makes the [TEF] section start on its own line whatever the file ended
        // with.
        cx.write("\r\n[TEF]\r\nTIMER=0\r\n");
        cx.close();
        QFile estacao(m_estacao->arquivo(QStringLiteral("ArqVerifica.ini")));
        QVERIFY(estacao.open(QIODevice::WriteOnly));
        // NumCartoes=2 is what makes "--cartao 3" refused in entradasRecusadas. ESPERARESPOSTA and
        // ESPERASTATUS are the waits for the answer and for the acknowledgement.
        estacao.write(QStringLiteral("[PAFECF]\r\nCAIXA=001\r\n[GERAL]\r\nDECIMAIS=2\r\n[TEF]\r\nTEF=1\r\nPathTEFDial=%1/\r\n"
                                     "NumCartoes=2\r\nESPERARESPOSTA=20\r\nESPERASTATUS=20\r\n")
                          .arg(cliente())
                          .toUtf8());
        estacao.close();
        // Req must exist before any run: estacaoSemTef and entradasRecusadas check that it stayed
        // empty. semGerenciadorEPendencias waits for the simulator's answer in Resp.
        QDir().mkpath(cliente() + QStringLiteral("/Req"));
        QDir().mkpath(cliente() + QStringLiteral("/Resp"));
    }
    void cleanup()
    {
        // The simulator is killed and awaited before the station is released, since it works on
        // the station's folders.
        if (m_simulador) {
            m_simulador->kill();
            m_simulador->waitForFinished(10000);
            m_simulador.reset();
        }
        m_estacao.reset();
    }

    // Walks one card through a full cycle. ativo records ATV; the sale records CRT; the refused
    // second sale and both receipt runs record nothing; confirmar records ATV then CNF. pendencias
    // then adds nothing.
    void vendaComprovanteConfirmacao()
    {
        iniciaSimulador({QStringLiteral("--nsu"), QStringLiteral("4242"), QStringLiteral("--rede"), QStringLiteral("CIELO"),
                         QStringLiteral("--linhas"), QStringLiteral("2")});
        Execucao t = caixa({QStringLiteral("ativo")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("Gerenciador padrão ativo.")));

        // The amount is given in cents: 1550 stands for 15,50.
        t = caixa({QStringLiteral("venda"), QStringLiteral("1550"), QStringLiteral("--cupom"), QStringLiteral("123")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY2(t.saida.contains(QStringLiteral("Aprovada: sim\n")), qPrintable(t.saida));
        QVERIFY(t.saida.contains(QStringLiteral("Rede: CIELO\n")));
        QVERIFY(t.saida.contains(QStringLiteral("NSU: 4242\n")));
        QVERIFY(t.saida.contains(QStringLiteral("Mensagem: TRANSACAO APROVADA\n")));
        const QByteArray crt = ultimaRequisicao();
        // The sale request carries document 123 in 002-000, the amount 1550 in 003-000, 004-000 =
        // 0, and a 701-000 field starting with "Controle de Mesas v".
        QVERIFY(crt.contains("002-000 = 123\r\n003-000 = 1550\r\n004-000 = 0\r\n701-000 = Controle de Mesas v"));
        // INTPOS1.001 in the station folder keeps card 1's approved answer until it is confirmed
        // or undone. The next sale on card 1 is refused while it exists.
        QVERIFY(QFile::exists(m_estacao->arquivo(QStringLiteral("INTPOS1.001"))));

        // The card has a transaction waiting for its confirmation: no second sale on it.
        t = caixa({QStringLiteral("venda"), QStringLiteral("100"), QStringLiteral("--cupom"), QStringLiteral("124")});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(QStringLiteral("O cartão 1 tem uma transação pendente")), qPrintable(t.erro));

        const QString arquivo = m_estacao->arquivo(QStringLiteral("comprovante.prn"));
        t = caixa({QStringLiteral("comprovante"), QStringLiteral("--cartao"), QStringLiteral("1"), QStringLiteral("--copias"),
                   QStringLiteral("2"), QStringLiteral("--saida"), arquivo});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // With --linhas 2 and --copias 2, the file gets the "Documento Vinculado" header once,
        // then the two-line body twice, then a form feed (\x0c). Lines end in \r\n.
        QCOMPARE(Le(arquivo), QByteArray("Documento Vinculado\r\n"
                                         "COMPROVANTE DE PAGAMENTO CRT\r\nREDE: CIELO\r\n"
                                         "COMPROVANTE DE PAGAMENTO CRT\r\nREDE: CIELO\r\n\x0c"));
        t = caixa({QStringLiteral("comprovante"), QStringLiteral("--cartao"), QStringLiteral("1"), QStringLiteral("--copias"),
                   QStringLiteral("1")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // Without --saida the receipt is printed to stdout with \n line ends and no form feed.
        QCOMPARE(t.saida, QStringLiteral("Documento Vinculado\nCOMPROVANTE DE PAGAMENTO CRT\nREDE: CIELO\n"));

        t = caixa({QStringLiteral("confirmar")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("Transação confirmada. NSU: 4242")));
        // The sale's CRT sits between the ATV from "ativo" and the ATV sent ahead of the CNF.
        QCOMPARE(operacoes(), (QStringList{"ATV", "CRT", "ATV", "CNF"}));
        // The confirmation names the transaction by its NSU in field 012-000.
        QVERIFY(ultimaRequisicao().contains("012-000 = 4242\r\n"));
        QVERIFY(!QFile::exists(m_estacao->arquivo(QStringLiteral("INTPOS1.001"))));
        // Confirmed: nothing is left for the pending resolution.
        t = caixa({QStringLiteral("pendencias")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // Still four: resolving pendencies after the confirmation sent no request.
        QCOMPARE(operacoes().size(), 4);
    }

    // On a print queue the receipt is the same job the file gets; a queue that does not exist
    // is said, and the transaction stays as it was.
    void comprovanteNaImpressora()
    {
        // ImpressoraTeste provides a print queue whose received jobs recebe() returns. The sale on
        // card 1 stays unconfirmed for the whole test.
        CM_EXIGE_CUPS();
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        iniciaSimulador({QStringLiteral("--nsu"), QStringLiteral("77"), QStringLiteral("--rede"), QStringLiteral("REDE"),
                         QStringLiteral("--linhas"), QStringLiteral("2")});
        Execucao t = caixa({QStringLiteral("venda"), QStringLiteral("990"), QStringLiteral("--cupom"), QStringLiteral("55")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        const QString arquivo = m_estacao->arquivo(QStringLiteral("comprovante.prn"));
        t = caixa({QStringLiteral("comprovante"), QStringLiteral("--cartao"), QStringLiteral("1"), QStringLiteral("--copias"),
                   QStringLiteral("1"), QStringLiteral("--saida"), arquivo});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        t = caixa({QStringLiteral("comprovante"), QStringLiteral("--cartao"), QStringLiteral("1"), QStringLiteral("--copias"),
                   QStringLiteral("1"), QStringLiteral("--impressora"), fila.nome()});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // Exactly one job reaches the queue, byte for byte what --saida wrote, carrying the "REDE"
        // network from --rede.
        const QList<QByteArray> trabalhos = fila.recebe();
        QCOMPARE(trabalhos.size(), 1);
        QCOMPARE(trabalhos[0], Le(arquivo));
        QVERIFY(trabalhos[0].contains("REDE: REDE\r\n"));

        t = caixa({QStringLiteral("comprovante"), QStringLiteral("--cartao"), QStringLiteral("1"), QStringLiteral("--copias"),
                   QStringLiteral("1"), QStringLiteral("--impressora"), QStringLiteral("nao-existe-") + fila.nome()});
        // A queue name that does not exist gives status 1, and card 1's answer file is left in
        // place.
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(QStringLiteral("não existe")), qPrintable(t.erro));
        QVERIFY(QFile::exists(m_estacao->arquivo(QStringLiteral("INTPOS1.001"))));   // still waiting for its confirmation
    }

    void vendaDesfeita()
    {
        // No --rede is given, so the network reported on undo is the simulator's REDECARD.
        iniciaSimulador({QStringLiteral("--nsu"), QStringLiteral("3131")});
        // --json comes before the subcommand, and stdout is then a JSON object. valor_original is
        // in units, not cents: 2500 gives 25.0. Card 2 keeps its answer in INTPOS2.001.
        Execucao t = caixa({QStringLiteral("--json"), QStringLiteral("venda"), QStringLiteral("2500"), QStringLiteral("--cupom"),
                            QStringLiteral("77"), QStringLiteral("--cartao"), QStringLiteral("2")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        const QJsonObject o = QJsonDocument::fromJson(t.saida.toUtf8()).object();
        QVERIFY(o.value(QStringLiteral("aprovada")).toBool());
        QCOMPARE(o.value(QStringLiteral("nsu")).toString(), QStringLiteral("3131"));
        QCOMPARE(o.value(QStringLiteral("valor_original")).toDouble(), 25.0);
        QVERIFY(QFile::exists(m_estacao->arquivo(QStringLiteral("INTPOS2.001"))));

        t = caixa({QStringLiteral("desfazer"), QStringLiteral("--cartao"), QStringLiteral("2")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("Transação desfeita. Rede: REDECARD")));
        // The undo text goes to stderr, with \r between its lines.
        QVERIFY2(t.erro.contains(QStringLiteral("NSU:    3131\rValor:  25,00")), qPrintable(t.erro));
        // No ATV precedes the sale, only the undo; NCN removes card 2's answer file.
        QCOMPARE(operacoes(), (QStringList{"CRT", "ATV", "NCN"}));
        QVERIFY(!QFile::exists(m_estacao->arquivo(QStringLiteral("INTPOS2.001"))));
    }

    void vendaNegada()
    {
        // --cheque sends a CHQ request instead of CRT. On a decline the exit status is 1, yet
        // stdout still prints the result block with "Aprovada: não", and no answer file is kept.
        iniciaSimulador({QStringLiteral("--modo"), QStringLiteral("negado 5")});
        const Execucao t = caixa({QStringLiteral("venda"), QStringLiteral("1550"), QStringLiteral("--cupom"), QStringLiteral("9"),
                                  QStringLiteral("--cheque")});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.saida.contains(QStringLiteral("Aprovada: não\n")), qPrintable(t.saida));
        QVERIFY(t.erro.contains(QStringLiteral("Transação não aprovada: TRANSACAO NEGADA")));
        QCOMPARE(operacoes(), QStringList{"CHQ"});
        QVERIFY(!QFile::exists(m_estacao->arquivo(QStringLiteral("INTPOS1.001"))));
    }

    // The manager is down during the sale; it comes back and answers; the next start undoes it.
    void semGerenciadorEPendencias()
    {
        // No simulator is running, so the sale fails with status 1. Its request is left behind;
        // the simulator started next answers it into Resp/INTPOS.001, and QTRY waits up to 20 s
        // for that.
        Execucao t = caixa({QStringLiteral("venda"), QStringLiteral("990"), QStringLiteral("--cupom"), QStringLiteral("5")});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(QStringLiteral("O gerenciador padrão não recebeu a requisição")), qPrintable(t.erro));
        iniciaSimulador({});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(cliente() + QStringLiteral("/Resp/INTPOS.001")), 20000);
        t = caixa({QStringLiteral("pendencias")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("Nenhuma transação pendente.")));
        // pendencias undoes that late-approved sale with NCN and shows its amount: 990 cents as
        // 9,90.
        QVERIFY2(t.erro.contains(QStringLiteral("Cancelada a Transação")), qPrintable(t.erro));
        QVERIFY(t.erro.contains(QStringLiteral("Valor:  9,90")));
        QCOMPARE(operacoes(), (QStringList{"CRT", "ATV", "NCN"}));
    }

    // Each row gives the arguments, the one operation code expected, and the bytes the request
    // must contain. The recharge postcode "01310-100" is sent as 01310100. The cancel arguments
    // land in 003-000, 004-000, 010-000, 012-000, 022-000 and 023-000.
    void outrasOperacoes_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QByteArray>("linhas");
        QTest::newRow("adm") << QStringList{"adm"} << "ADM" << QByteArray("706-000 = 3\r\n");
        QTest::newRow("recarga") << QStringList{"recarga", "11", "987654321", "01310-100"} << "CEL"
                                 << QByteArray("150-001 = 11\r\n150-002 = 987654321\r\n210-036 = 01310100\r\n");
        QTest::newRow("cancelar") << QStringList{"cancelar", "--rede", "CIELO", "--nsu", "4242", "--data", "15122026", "--hora",
                                                 "101010", "--valor", "1550"}
                                  << "CNC"
                                  << QByteArray("003-000 = 1550\r\n004-000 = 0\r\n010-000 = CIELO\r\n012-000 = 4242\r\n"
                                                "022-000 = 15122026\r\n023-000 = 101010\r\n");
    }
    void outrasOperacoes()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, operacao);
        QFETCH(QByteArray, linhas);
        iniciaSimulador({});
        const Execucao t = caixa(argumentos);
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("Aprovada: sim\n")));
        // Exactly one request is recorded, with the row's code: no ATV goes ahead of these
        // operations here.
        QCOMPARE(operacoes(), QStringList{operacao});
        QVERIFY2(ultimaRequisicao().contains(linhas), ultimaRequisicao().constData());
    }

    void estacaoSemTef()
    {
        // ArqVerifica.ini is replaced by TEF=0 alone. The sale is refused with status 1 before
        // anything is written to Req.
        QFile estacao(m_estacao->arquivo(QStringLiteral("ArqVerifica.ini")));
        QVERIFY(estacao.open(QIODevice::WriteOnly));
        estacao.write("[TEF]\r\nTEF=0\r\n");
        estacao.close();
        const Execucao t = caixa({QStringLiteral("venda"), QStringLiteral("100"), QStringLiteral("--cupom"), QStringLiteral("1")});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(QStringLiteral("Esta estação não tem TEF")), qPrintable(t.erro));
        QVERIFY(QDir(cliente() + QStringLiteral("/Req")).isEmpty());
    }

    // Status 2 marks usage errors: missing arguments or values, or unknown options. Status 1 marks
    // values refused, or no pending transaction or receipt for the card.
    void entradasRecusadas_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("valor com letras") << QStringList{"venda", "15,50", "--cupom", "1"} << 1
                                          << "VALOR_EM_CENTAVOS deve ter só algarismos";
        QTest::newRow("valor zero") << QStringList{"venda", "0", "--cupom", "1"} << 1 << "VALOR_EM_CENTAVOS deve ser maior que zero";
        QTest::newRow("sem cupom") << QStringList{"venda", "100"} << 2 << "uso: caixa tef venda";
        QTest::newRow("cupom sem valor") << QStringList{"venda", "100", "--cupom"} << 2 << "falta o valor de --cupom";
        QTest::newRow("cartão além do número de cartões") << QStringList{"venda", "100", "--cupom", "1", "--cartao", "3"} << 1
                                                          << "--cartao deve ser um número de 1 a 2";
        QTest::newRow("opção desconhecida") << QStringList{"venda", "100", "--cupom", "1", "--parcelas", "3"} << 2
                                            << "opção desconhecida: --parcelas";
        // A line break in --rede would add a line such as "012-000 = 1" to the line-based request,
        // so it is refused.
        QTest::newRow("rede com quebra de linha")
            << QStringList{"cancelar", "--rede", "A\n012-000 = 1", "--nsu", "1", "--data", "1", "--hora", "1", "--valor", "1"} << 1
            << "--rede não pode ter quebra de linha";
        QTest::newRow("cancelar sem NSU") << QStringList{"cancelar", "--rede", "X"} << 2 << "falta --nsu";
        QTest::newRow("recarga incompleta") << QStringList{"recarga", "11"} << 2 << "uso: caixa tef recarga";
        QTest::newRow("confirmar sem transação") << QStringList{"confirmar"} << 1 << "Não há transação pendente do cartão 1.";
        QTest::newRow("desfazer sem transação") << QStringList{"desfazer", "--cartao", "2"} << 1
                                                << "Não há transação pendente do cartão 2.";
        QTest::newRow("comprovante sem transação") << QStringList{"comprovante", "--cartao", "1", "--copias", "1"} << 1
                                                   << "Não há comprovante do cartão 1.";
        QTest::newRow("comprovante na impressora fiscal")
            << QStringList{"comprovante", "--cartao", "1", "--copias", "1", "--fiscal"} << 1 << "ainda não está disponível";
        // --copias accepts 0 to 9, so 99 is refused.
        QTest::newRow("cópias demais") << QStringList{"comprovante", "--cartao", "1", "--copias", "99"} << 1
                                       << "--copias deve ser um número de 0 a 9";
    }
    void entradasRecusadas()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        // No simulator is started, so confirmar, desfazer and comprovante find nothing for the
        // card. Every row must also leave Req empty.
        const Execucao t = caixa(argumentos);
        QCOMPARE(t.status, status);
        QVERIFY2(t.erro.contains(mensagem), qPrintable(t.erro));
        QVERIFY(QDir(cliente() + QStringLiteral("/Req")).isEmpty());
    }
};

// The tests run under a QCoreApplication without a GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestTefCaixa)
#include "test_tef_caixa.moc"
