// Backup and restore through the Firebird services: the service session itself (local
// engine), and the module routines and the rebuild through the service that owns the database.
#include "EstacaoTeste.h"
#include "Backup.h"
#include "Dialogos.h"
#include "TDmConexao.h"

#include <QtTest>

namespace {

// Fixed clock, set in init through DefineAgora; the names the tests expect come from it, e.g.
// 2025-03-05 14:07:09 gives "bkp-DADOS-20250305140709.fbk" and "Dados05032025140709.fdb".
const QDateTime Momento(QDate(2025, 3, 5), QTime(14, 7, 9));
// Nothing listens there: the service attach is refused at once.
const QString ServidorFechado = QStringLiteral("127.0.0.1/1");

} // namespace

// Each slot gets a fresh station and scripted dialogs from init; cleanup undoes them in reverse
// order, so no clock, dialog script or module server carries over to the next test.
class TesteBackup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<DialogosRoteirizados> m_dialogos;

    // Prefixes a path with the server named by CM_FB_SERVIDOR and a colon, giving the host:path
    // form that sends database work to that server.
    QString servidor(const QString& caminho) const { return qEnvironmentVariable("CM_FB_SERVIDOR") + u':' + caminho; }

private slots:
    void initTestCase()
    {
        DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Called once up front so the demo database is ready before the first test; the tests
        // later use the same call's result as the reference for row comparisons.
        BancoTeste::demo();
    }

    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_dialogos = std::make_unique<DialogosRoteirizados>();
        DefineAgora(Momento);
        // Every test starts with the module's backup sent to the named server; a test that wants
        // another route overwrites this after init.
        DefineServidorBackupModulo(qEnvironmentVariable("CM_FB_SERVIDOR"));
    }

    void cleanup()
    {
        // Reset before the station goes away, mirroring init, so no later test inherits a server
        // or a clock.
        DefineServidorBackupModulo({});
        DefineAgora({});
        m_dialogos.reset();
        m_estacao.reset();
    }

    void caminhoNoServidor_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("caminho");
        QTest::newRow("local") << "/srv/dados/DADOS.FDB" << "/srv/dados/DADOS.FDB";
        QTest::newRow("letra de unidade") << "C:\\Dados\\DADOS.FDB" << "C:\\Dados\\DADOS.FDB";
        QTest::newRow("host") << "10.0.0.5:C:\\Dados\\DADOS.FDB" << "C:\\Dados\\DADOS.FDB";
        QTest::newRow("host e porta") << "127.0.0.1/3051:/srv/DADOS.FDB" << "/srv/DADOS.FDB";
        QTest::newRow("nome") << "servidor:/srv/DADOS.FDB" << "/srv/DADOS.FDB";
    }
    void caminhoNoServidor()
    {
        QFETCH(QString, banco);
        QFETCH(QString, caminho);
        QCOMPARE(CaminhoNoServidor(banco), caminho);
    }

    // The station's own engine backs up and restores with no server at all; the verbose output
    // arrives line by line and the copy holds exactly the original's rows.
    void servicoLocal()
    {
        const QString banco = m_estacao->banco();
        const QString arquivo = m_estacao->arquivo(QStringLiteral("Dados/copia.fbk"));
        ServicoBackup servico;
        QString erro;
        // An empty server name means the station's own engine; on failure erro carries the reason
        // into the test message.
        QVERIFY2(servico.conecta(QString(), BancoTeste::usuario(), BancoTeste::senha(), &erro), qPrintable(erro));

        QStringList linhas;
        // With verbose on, each output line reaches the callback as it arrives, which is what lets
        // the checks below count lines and search for a table name.
        servico.backup(banco, arquivo, true, [&](const QString& l) { linhas << l; });
        QVERIFY(QFileInfo(arquivo).size() > 0);
        QVERIFY2(linhas.size() > 10, qPrintable(linhas.join(u'\n')));
        QVERIFY(linhas.first().startsWith(QLatin1String("gbak:")));
        QVERIFY(linhas.join(u'\n').contains(QLatin1String("PRODUTOS")));

        const QString restaurado = m_estacao->arquivo(QStringLiteral("Dados/RESTAURADO.FDB"));
        linhas.clear();
        servico.restaura(arquivo, restaurado, true, true, [&](const QString& l) { linhas << l; });
        QVERIFY(!linhas.isEmpty());
        QCOMPARE(RetratoBanco(restaurado), RetratoBanco(banco));
    }

    void servicoFalhas()
    {
        ServicoBackup semConexao;
        // A backup on a service that was never connected must throw ErroBanco rather than do
        // nothing.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, semConexao.backup(m_estacao->banco(), m_estacao->arquivo(QStringLiteral("x.fbk")), false, {}));

        ServicoBackup recusado;
        QString erro;
        // ServidorFechado makes the attach fail; the error text must be filled in but must not
        // echo the password that was passed.
        QVERIFY(!recusado.conecta(ServidorFechado, BancoTeste::usuario(), QStringLiteral("s3nh4-secreta"), &erro));
        QVERIFY(!erro.isEmpty());
        QVERIFY(!erro.contains(QLatin1String("s3nh4-secreta")));

        // The service's own failure (a file it cannot create) surfaces as an error, not as silence.
        ServicoBackup local;
        QVERIFY(local.conecta(QString(), BancoTeste::usuario(), BancoTeste::senha()));
        try {
            // The folder does not exist, so the file cannot be created; the message must name the
            // target path, and reaching QFAIL means nothing was thrown.
            local.backup(m_estacao->banco(), QStringLiteral("/pasta/que/nao/existe/x.fbk"), false, {});
            QFAIL("backup into a missing folder did not fail");
        } catch (const ErroBanco& e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("/pasta/que/nao/existe/x.fbk")), qPrintable(e.mensagem()));
        }
    }

    void moduloBackupERestore_data()
    {
        QTest::addColumn<QString>("onde");
        QTest::newRow("servidor nomeado") << "nomeado";      // the service a test names
        QTest::newRow("servidor do banco") << "servidor";    // host:path -> that server's service
        QTest::newRow("embarcado sem servidor") << "embarcado";   // a local path -> this station's engine
    }

    // The module's backup names its file after the clock in backup/, and its restore brings the
    // database back to exactly that state.
    void moduloBackupERestore()
    {
        QFETCH(QString, onde);
        // Only the embedded row can run with no server, so the other two rows call
        // CM_EXIGE_FIREBIRD first.
        const bool noServidor = onde != QLatin1String("embarcado");
        if (noServidor)
            CM_EXIGE_FIREBIRD();   // the module routines go through the server
        // With no module server named, the routine takes its route from the database path:
        // host:path in the "servidor" row, a plain path in "embarcado".
        if (onde != QLatin1String("nomeado"))
            DefineServidorBackupModulo({});
        const QString local = m_estacao->banco();
        const QString banco = noServidor ? servidor(local) : local;
        // Snapshot taken from the local file before anything runs; it is the state the restore
        // must bring back.
        const QStringList original = RetratoBanco(local);
        m_estacao->configura(banco);
        if (!noServidor) {
            // A password no server would take: only the embedded engine can do the work.
            ConfigConexao c = LeArquivoConexao();
            c.dadosSenha = c.retaguardaSenha = QStringLiteral("nenhum-servidor-aceita");
            GravaArquivoConexao(ArquivoConexaoPadrao(), c);
        }
        TDmConexao dm;

        QString arquivo, arqDados;
        QVERIFY2(RealizaBackupDados(dm, arquivo, arqDados), qPrintable(m_dialogos->textos().join(u'|')));
        // Name built from the fixed clock: 14:07:09 on 2025-03-05 becomes 20250305140709 after
        // "bkp-DADOS-", under the station's backup folder.
        QCOMPARE(arquivo, m_estacao->arquivo(QStringLiteral("backup/bkp-DADOS-20250305140709.fbk")));
        // arqDados reports the database as configured, host prefix included in the server rows.
        QCOMPARE(arqDados, banco);
        QVERIFY(QFileInfo(arquivo).size() > 0);

        {
            auto c = BancoTeste::conecta(banco);
            // Emptying ESTOQUE gives the restore something visible to undo; the connection is
            // closed before the restore runs.
            c->executaDireto(QStringLiteral("DELETE FROM ESTOQUE"));
            c->fecha();
        }
        QCOMPARE(LinhasDe(banco, QStringLiteral("ESTOQUE")), 0);

        QVERIFY2(RealizaRestoreDados(dm, arquivo), qPrintable(m_dialogos->textos().join(u'|')));
        QCOMPARE(RetratoBanco(banco), original);
        // A successful round trip shows no dialog at all.
        QVERIFY2(m_dialogos->registros().empty(), qPrintable(m_dialogos->textos().join(u'|')));
    }

    void moduloRestoreSemArquivo()
    {
        const QString local = m_estacao->banco();
        m_estacao->configura(local);
        DefineServidorBackupModulo(ServidorFechado);   // never contacted
        TDmConexao dm;
        // A missing backup file counts as success, with no dialog and the database unchanged;
        // since any call to the closed server would fail, success also shows that none was made.
        QVERIFY(RealizaRestoreDados(dm, m_estacao->arquivo(QStringLiteral("backup/nao-existe.fbk"))));
        QVERIFY(m_dialogos->registros().empty());
        QCOMPARE(RetratoBanco(local), RetratoBanco(BancoTeste::demo()));
    }

    void moduloFalhas_data()
    {
        QTest::addColumn<bool>("restaura");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void moduloFalhas()
    {
        QFETCH(bool, restaura);
        const QString local = m_estacao->banco();
        m_estacao->configura(local);
        DefineServidorBackupModulo(ServidorFechado);
        TDmConexao dm;
        QString arquivo, arqDados;
        const QString backup = m_estacao->arquivo(QStringLiteral("Dados/qualquer.fbk"));
        // A real file at the backup path, so the restore row reaches the service instead of taking
        // the missing-file path that returns true.
        QFile::copy(BancoTeste::demo(), backup);
        QVERIFY(!(restaura ? RealizaRestoreDados(dm, backup) : RealizaBackupDados(dm, arquivo, arqDados)));
        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        const auto& r = m_dialogos->registros().front();
        QCOMPARE(r.icone, IconeDialogo::Erro);
        // Both rows show the same "Erro ao realizar o backup" heading plus a newline; the length
        // over 30 requires some cause text after it.
        QVERIFY2(r.texto.startsWith(QLatin1String("Erro ao realizar o backup: \n")) && r.texto.size() > 30, qPrintable(r.texto));
        // The shown error must not contain the database password.
        QVERIFY(!r.texto.contains(BancoTeste::senha()));
    }

    // The rebuild through the server: the old file set aside under the clock's name, the same
    // rows in the new one, and the connections open again.
    void recriacao()
    {
        CM_EXIGE_FIREBIRD();   // the rebuild goes through the server
        const QString local = m_estacao->banco();
        const QStringList original = RetratoBanco(local);
        m_estacao->configura(servidor(local));
        TDmConexao dm;
        dm.LeConfigConexao();
        // Both connections are opened from the configuration, so the rebuild has open connections
        // to deal with.
        for (ConexaoBD* c : {&dm.ConexaoDBX, &dm.ConexaoRet}) {
            c->configura(dm.sPathPAF, dm.sUserPAF, dm.sPassPAF);
            QVERIFY(c->abre());
        }

        RealizarLimpesaCashDados(dm);

        QVERIFY2(m_dialogos->registros().empty(), qPrintable(m_dialogos->textos().join(u'|')));
        // The old file is set aside under the clock as DDMMYYYYhhmmss: 05032025140709 after
        // "Dados".
        const QString afastado = m_estacao->arquivo(QStringLiteral("Dados/Dados05032025140709.fdb"));
        QVERIFY(QFile::exists(afastado));
        QVERIFY(QFile::exists(local));
        QVERIFY(dm.ConexaoDBX.conectada());
        QVERIFY(dm.ConexaoRet.conectada());
        // 43 products must be readable through the reopened connection, so it really reaches the
        // rebuilt file.
        QCOMPARE(dm.ConexaoDBX.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), 43);
        dm.ConexaoDBX.fecha();
        dm.ConexaoRet.fecha();
        QCOMPARE(RetratoBanco(servidor(local)), original);
    }

    void recriacaoComBackupFalho()
    {
        const QString local = m_estacao->banco();
        m_estacao->configura(local);
        // A local path with a closed module server makes the rebuild's backup step fail.
        DefineServidorBackupModulo(ServidorFechado);
        TDmConexao dm;
        dm.LeConfigConexao();
        for (ConexaoBD* c : {&dm.ConexaoDBX, &dm.ConexaoRet}) {
            c->configura(dm.sPathPAF, dm.sUserPAF, dm.sPassPAF);
            QVERIFY(c->abre());
        }

        RealizarLimpesaCashDados(dm);

        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        QVERIFY(m_dialogos->registros().front().texto.startsWith(QLatin1String("Erro ao realizar o backup: ")));
        // After the failed backup nothing was renamed or created: Dados holds only DADOS.FDB, and
        // both connections are still usable.
        QCOMPARE(QDir(m_estacao->arquivo(QStringLiteral("Dados"))).entryList(QDir::Files), QStringList{QStringLiteral("DADOS.FDB")});
        QVERIFY(dm.ConexaoDBX.conectada());
        QVERIFY(dm.ConexaoRet.conectada());
        QCOMPARE(dm.ConexaoDBX.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), 43);
    }
};

QTEST_MAIN(TesteBackup)
#include "test_backup.moc"
