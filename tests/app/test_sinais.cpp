// The real program ended by a termination signal: it closes as if its window were closed,
// exits with 0, and its database opens in another process right after.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "ConfigConexao.h"
#include "IniArquivo.h"
#include "Segredo.h"
#include "ServicosTeste.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

class TestSinais : public QObject {
    Q_OBJECT
    QString m_modelo;

private slots:
    void initTestCase() { m_modelo = BancoTeste::demo(); }

    // Six rows: each of the three signals, against the embedded database and against the server.
    void encerraComoAJanela_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<int>("sinal");
        for (const bool servidor : {false, true}) {
            const char* onde = servidor ? "servidor" : "embarcado";
            QTest::addRow("SIGTERM, %s", onde) << servidor << int(SIGTERM);
            QTest::addRow("SIGINT, %s", onde) << servidor << int(SIGINT);
            QTest::addRow("SIGHUP, %s", onde) << servidor << int(SIGHUP);
        }
    }

    void encerraComoAJanela()
    {
        QFETCH(bool, servidor);
        QFETCH(int, sinal);
        const QString fbServidor = qEnvironmentVariable("CM_FB_SERVIDOR");
        // Server rows are skipped when no Firebird server is configured.
        if (servidor)
            CM_EXIGE_FIREBIRD();

        // A station folder holding a copy of the program, as installed.
        QTemporaryDir pasta;
        // Owner may read, write and run; group and others may read and run.
        const auto aberta = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(pasta.path(), aberta);
        QDir().mkpath(pasta.filePath("Dados"));
        QFile::setPermissions(pasta.filePath("Dados"), aberta);
        const QString arquivo = pasta.filePath("Dados/DADOS.FDB");
        QVERIFY(QFile::copy(m_modelo, arquivo));
        // The database copy is not readable by others.
        QFile(arquivo).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        const QString programa = pasta.filePath("vaxtel");
        QVERIFY(QFile::copy(QStringLiteral(CM_VAXTEL), programa));
        QFile::setPermissions(programa, aberta);

        const QString banco = servidor ? fbServidor + u':' + arquivo : arquivo;
        // Set so ArquivoConexaoPadrao resolves into the station folder, then cleared once the file
        // is written, so this process points at no station folder afterwards.
        DefinePastaPrograma(pasta.path());
        DefineArquivoChaveInstalacao(QString());
        ConfigConexao cfg;
        cfg.dadosPath = cfg.retaguardaPath = banco;
        cfg.dadosUsuario = cfg.retaguardaUsuario = BancoTeste::usuario();
        cfg.dadosSenha = cfg.retaguardaSenha = BancoTeste::senha();
        cfg.servidorDriver = DriverSemEmbaralhar;
        GravaArquivoConexao(ArquivoConexaoPadrao(), cfg);
        IniArquivo(pasta.filePath("ArqVerifica.ini")).GravaInteiro("GERAL", "DECIMAIS", 2);
        DefinePastaPrograma(QString());

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Asks the program to print "pronto" on its output once it is ready; the loop below waits
        // for that marker.
        env.insert("CM_AVISA_PRONTO", "1");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(pasta.path());
        // Separate channels keep the marker on stdout and the program's errors for the failure
        // messages.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(programa, {});
        QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
        // Connections open and the main window shown: then the signal. The program's login
        // window comes a second later and is open, modal, when the signal may arrive.
        QByteArray saida;
        // Stops on the marker, on the program exiting, or after 60 s with no output.
        while (!saida.contains("pronto") && p.state() == QProcess::Running)
            if (p.waitForReadyRead(60000))
                saida += p.readAllStandardOutput();
            else
                break;
        QVERIFY2(saida.contains("pronto"), (saida + p.readAllStandardError()).constData());
        // The login comes a second after "pronto", so the signal arrives while the login is open
        // as a modal window.
        QTest::qWait(1500);
        QCOMPARE(::kill(static_cast<pid_t>(p.processId()), sinal), 0);

        const bool terminou = p.waitForFinished(60000);
        // A program still running after 60 s is killed so the test can report its errors and the
        // folder can be removed.
        if (!terminou) {
            p.kill();
            p.waitForFinished();
        }
        const QByteArray erros = p.readAllStandardError();
        QVERIFY2(terminou, erros.constData());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        // Nothing left half-open: another process opens the database at once.
        auto c = BancoTeste::conecta(banco);
        QVERIFY(c->valor("select count(*) from usuarios").toInt() >= 1);
        c->fecha();
    }
};

QTEST_GUILESS_MAIN(TestSinais)
#include "test_sinais.moc"
