// The scale layer over a real serial line: a pseudo-terminal whose far end answers as a
// scale would (BalancaSimulada).
#include "Ambiente.h"
#include "Balanca.h"
#include "BalancaSimulada.h"
#include "ServicosTeste.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Needed so the status enum can be a data column and be read with QFETCH.
Q_DECLARE_METATYPE(LeituraPeso::Situacao)

namespace {
// The same STX…ETX framing that the simulated scale sends back for each request.
QByteArray Resposta(const QByteArray& corpo) { return QByteArray("\x02") + corpo + QByteArray("\x03"); }

// The position of a name in the model list is what the configuration stores. A name not in the
// list gives -1.
int IndiceModelo(const QString& nome) { return int(ModelosBalanca().indexOf(nome)); }

// A configuration for the given port at 9600 baud and 8 data bits. Every other field keeps its
// default, and the model is picked by name, Filizola when none is given.
ConfigBalanca Config(const QString& porta, const QString& modelo = QStringLiteral("Filizola"))
{
    ConfigBalanca c;
    c.modelo = IndiceModelo(modelo);
    c.porta = porta;
    c.baudRate = 9600;
    c.dataBits = 8;
    return c;
}
} // namespace

class TestBalancaSerial : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;

    // Every dated log written so far, for the reasons the station operations leave there.
    QString logs()
    {
        // Reads every file under the dated log folder, subfolders included, and joins the contents
        // as Latin-1. Files that fail to open are skipped.
        QString texto;
        QDirIterator it(PastaLogDatado(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile arq(it.next());
            if (arq.open(QIODevice::ReadOnly))
                texto += QString::fromLatin1(arq.readAll());
        }
        return texto;
    }

private slots:
    // Points the program and log folders into the temporary directory, so station operations write
    // only there. This must run before any test that reads the logs.
    void initTestCase()
    {
        DefinePastaPrograma(m_pasta.path());
        DefinePastaLogDatado(m_pasta.filePath(QStringLiteral("log")));
    }
    // Closes the station's scale after each test, so one test's open port does not carry over into
    // the next.
    void cleanup() { FinalizaLeitura(); }

    // A weight read in each protocol, as the scale sends it.
    void lePeso_data()
    {
        using S = LeituraPeso::Situacao;
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QList<QByteArray>>("respostas");   // request protocol: one per ENQ
        QTest::addColumn<QList<QByteArray>>("quadros");     // streaming protocol
        QTest::addColumn<LeituraPeso::Situacao>("situacao");
        QTest::addColumn<double>("peso");
        // The least number of requests the simulated scale must have received. Continuous rows
        // expect 0.
        QTest::addColumn<int>("pedidosMinimos");

        // These two models are chosen so that one row set runs each protocol.
        const QString pedido = QStringLiteral("Toledo Prix 4"), continuo = QStringLiteral("Toledo 9091/8530/8540");
        QTest::newRow("pedido: peso") << pedido << QList<QByteArray>{Resposta("01250")} << QList<QByteArray>{}
                                      << S::Estavel << 1.25 << 1;
        // Two unstable answers and then a firm one: the read keeps asking until the weight
        // settles, so at least three requests are made.
        QTest::newRow("pedido: instável, depois firme")
            << pedido << QList<QByteArray>{Resposta("IIIII"), Resposta("IIIII"), Resposta("00480")} << QList<QByteArray>{}
            << S::Estavel << 0.48 << 3;
        QTest::newRow("pedido: resposta embaralhada") << pedido << QList<QByteArray>{QByteArray("\x02" "0#2?0" "\x03")}
                                                      << QList<QByteArray>{} << S::Invalida << 0.0 << 1;
        QTest::newRow("pedido: sobrecarga") << pedido << QList<QByteArray>{Resposta("SSSSS")} << QList<QByteArray>{}
                                            << S::ForaDeFaixa << 0.0 << 1;
        // No answers queued, so the read ends with SemResposta.
        QTest::newRow("pedido: sem resposta") << pedido << QList<QByteArray>{} << QList<QByteArray>{}
                                              << S::SemResposta << 0.0 << 1;
        // Frames in motion come first, then a steady one: 1025 / 1000 = 1.025.
        QTest::newRow("contínuo: em movimento, depois firme")
            << continuo << QList<QByteArray>{}
            << QList<QByteArray>{QuadroContinuo(900, 3, true), QuadroContinuo(1100, 3, true), QuadroContinuo(1025, 3)}
            << S::Estavel << 1.025 << 0;
        // Bytes that never form a frame give SemResposta, not Invalida.
        QTest::newRow("contínuo: só lixo") << continuo << QList<QByteArray>{} << QList<QByteArray>{QByteArray("\x7f\x01garbage\r\n")}
                                           << S::SemResposta << 0.0 << 0;
        // When no steady frame arrives, the read ends Instavel and still carries the 0.7 from the
        // frame.
        QTest::newRow("contínuo: sempre em movimento") << continuo << QList<QByteArray>{}
                                                       << QList<QByteArray>{QuadroContinuo(700, 3, true)}
                                                       << S::Instavel << 0.7 << 0;
    }
    void lePeso()
    {
        QFETCH(QString, modelo);
        QFETCH(QList<QByteArray>, respostas);
        QFETCH(QList<QByteArray>, quadros);
        QFETCH(LeituraPeso::Situacao, situacao);
        QFETCH(double, peso);
        QFETCH(int, pedidosMinimos);

        BalancaSimulada simulada;
        // Without a pseudo-terminal the test is skipped rather than failed.
        if (simulada.porta().isEmpty())
            CM_SEM_SERVICO("sem pseudo-terminal nesta máquina");
        // Only one of the two lists is filled for each row. Frames mean a streaming scale, and
        // answers mean one that replies to each request.
        if (!quadros.isEmpty())
            simulada.transmite(quadros, 40);
        else
            simulada.respondePedidos(respostas);

        Balanca b;
        QString erro;
        // ativa writes its reason into erro, which is printed if activation fails.
        QVERIFY2(b.ativa(Config(simulada.porta(), modelo), &erro), qPrintable(erro));
        const LeituraPeso l = b.lePeso(2000);
        QCOMPARE(l.situacao, situacao);
        QCOMPARE(l.peso, peso);
        // Checks that enough requests were seen for the row's case, for example three for the
        // unstable-then-firm row.
        QVERIFY(simulada.pedidos() >= pedidosMinimos);
        if (quadros.size() > 0)
            QCOMPARE(simulada.pedidos(), 0);   // a streaming scale is never asked
        b.desativa();
        // After desativa the object must report itself inactive.
        QVERIFY(!b.ativada());
    }

    // What the station object says reaches the line. A pseudo-terminal always keeps 8 data
    // bits without parity, so those two are left to real ports; speed, stop bits and flow
    // control it keeps.
    void configuracaoDaLinha()
    {
        BalancaSimulada simulada;
        if (simulada.porta().isEmpty())
            CM_SEM_SERVICO("sem pseudo-terminal nesta máquina");
        // Starts from the default configuration and changes only speed, stop bits and flow
        // control, the settings the pseudo-terminal keeps.
        ConfigBalanca c = Config(simulada.porta());
        c.baudRate = 4800;
        c.stopBits = 2;    // two
        c.handshake = 2;   // RTS/CTS
        Balanca b;
        QString erro;
        QVERIFY2(b.ativa(c, &erro), qPrintable(erro));
        // Zero-initialised so that flags the read leaves unset do not count as set.
        termios t{};
        QVERIFY(simulada.configuracao(&t));
        QCOMPARE(cfgetospeed(&t), speed_t(B4800));
        QVERIFY(t.c_cflag & CSTOPB);
        QVERIFY(t.c_cflag & CRTSCTS);
        // RTS/CTS alone: software flow control must stay off.
        QVERIFY(!(t.c_iflag & IXON));

        // ativa is called again on the same active object, so the new settings must replace the
        // old ones on the line.
        c.baudRate = 0;    // not set: 9600
        c.stopBits = 0;    // one
        c.handshake = 1;   // XON/XOFF
        QVERIFY2(b.ativa(c, &erro), qPrintable(erro));
        QVERIFY(simulada.configuracao(&t));
        // A speed of 0 falls back to 9600.
        QCOMPARE(cfgetospeed(&t), speed_t(B9600));
        QVERIFY(!(t.c_cflag & CSTOPB));
        QVERIFY(!(t.c_cflag & CRTSCTS));
        QVERIFY(t.c_iflag & IXON);
    }

    // Each row expects ativa to fail with erro containing the text in motivo. For a missing port
    // that text is the path itself.
    void naoAtiva_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("porta inexistente") << IndiceModelo(QStringLiteral("Filizola"))
                                           << QStringLiteral("/dev/nao-existe-balanca") << QStringLiteral("/dev/nao-existe-balanca");
        QTest::newRow("porta vazia") << IndiceModelo(QStringLiteral("Filizola")) << QString() << QStringLiteral("não informada");
        // Model 0 is refused even on a port that opens (/dev/null).
        QTest::newRow("modelo 0") << 0 << QStringLiteral("/dev/null") << QStringLiteral("Modelo de balança 0");
        QTest::newRow("modelo além da lista") << 999 << QStringLiteral("/dev/null") << QStringLiteral("Modelo de balança 999");
    }
    void naoAtiva()
    {
        QFETCH(int, modelo);
        QFETCH(QString, porta);
        QFETCH(QString, motivo);
        ConfigBalanca c = Config(porta);
        c.modelo = modelo;
        Balanca b;
        QString erro;
        // After a failed activation the object stays inactive, and a read returns SemResposta
        // instead of touching a port.
        QVERIFY(!b.ativa(c, &erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
        QVERIFY(!b.ativada());
        QCOMPARE(b.lePeso(100).situacao, LeituraPeso::Situacao::SemResposta);
    }

    // The far end disappears while the terminal waits: no weight, no hang.
    void linhaCaiDuranteALeitura()
    {
        // Held by pointer so the far end can be destroyed while the scale still holds its port.
        auto simulada = std::make_unique<BalancaSimulada>();
        if (simulada->porta().isEmpty())
            CM_SEM_SERVICO("sem pseudo-terminal nesta máquina");
        // The far end stays silent, so the read is left waiting for bytes.
        simulada->silencia();
        Balanca b;
        QString erro;
        QVERIFY2(b.ativa(Config(simulada->porta()), &erro), qPrintable(erro));
        // Destroys the far end after activation and before the read, so the line drops while the
        // read is waiting.
        simulada.reset();
        const LeituraPeso l = b.lePeso(2000);
        QCOMPARE(l.situacao, LeituraPeso::Situacao::SemResposta);
    }

    // On non-Windows systems "COMn" maps to /dev/ttyS(n-1) whatever the case, so COM1 gives ttyS0
    // and com8 gives ttyS7. COM0 has no such device and is passed through unchanged. Surrounding
    // spaces are trimmed.
    void nomesDePorta_data()
    {
        QTest::addColumn<QString>("configurada");
        QTest::addColumn<QString>("sistema");
#ifdef Q_OS_WIN
        QTest::newRow("COM1") << QStringLiteral("COM1") << QStringLiteral("COM1");
#else
        QTest::newRow("COM1") << QStringLiteral("COM1") << QStringLiteral("/dev/ttyS0");
        QTest::newRow("com8") << QStringLiteral("com8") << QStringLiteral("/dev/ttyS7");
        QTest::newRow("COM0 não é uma porta COM") << QStringLiteral("COM0") << QStringLiteral("COM0");
#endif
        QTest::newRow("caminho") << QStringLiteral(" /dev/ttyUSB0 ") << QStringLiteral("/dev/ttyUSB0");
    }
    void nomesDePorta()
    {
        QFETCH(QString, configurada);
        QFETCH(QString, sistema);
        QCOMPARE(NomePortaSerial(configurada), sistema);
    }

    // The station's three operations, with the settings of the station object.
    void operacoesDaEstacao()
    {
        BalancaSimulada simulada;
        if (simulada.porta().isEmpty())
            CM_SEM_SERVICO("sem pseudo-terminal nesta máquina");
        // The station functions read their settings from this shared instance, so its fields must
        // be set before AtivarBalancaCaixa.
        TFuncoesPAF* paf = TFuncoesPAF::CrieInstancia();
        paf->gModeloBal = IndiceModelo(QStringLiteral("Filizola"));
        paf->gPortaBal = simulada.porta();
        paf->gBaudRate = 9600;
        paf->gDataBits = 8;
        // Two queued answers: the first weighs 2.375, the second is not a number.
        simulada.respondePedidos({Resposta("02375"), Resposta("0#?")});

        QVERIFY(AtivarBalancaCaixa());
        QVERIFY(BalancaDaEstacao().ativada());
        // Activating while already active must succeed, closing and reopening the port.
        QVERIFY(AtivarBalancaCaixa());   // again while active: closed and opened anew
        QCOMPARE(CapturarPesoBalanca(), 2.375);
        // A reading that is not a valid weight comes back as 0.0, just like no scale.
        QCOMPARE(CapturarPesoBalanca(), 0.0);   // an answer that is no weight
        FinalizaLeitura();
        QVERIFY(!BalancaDaEstacao().ativada());
        QCOMPARE(CapturarPesoBalanca(), 0.0);   // not active

        paf->gPortaBal = QStringLiteral("/dev/nao-existe-balanca");
        QVERIFY(!AtivarBalancaCaixa());
        // A failed activation must leave the bad port's path in the dated log.
        QVERIFY(logs().contains(QStringLiteral("/dev/nao-existe-balanca")));
        // Frees the shared instance so later tests do not see these settings.
        TFuncoesPAF::DestruaInstancia();
    }
};

// A QCoreApplication gives the event loop without a GUI.
QTEST_GUILESS_MAIN(TestBalancaSerial)
#include "test_balanca_serial.moc"
