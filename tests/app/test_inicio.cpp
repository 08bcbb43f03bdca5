// The program's start as a waiter meets it: modules in order, the schema brought up to date,
// the login one second later, and the board that suits the station.
#include "Ambiente.h"
#include "uLibrary.h"
#include "BancoTeste.h"
#include "Dialogos.h"
#include "IniArquivo.h"
#include "Programa.h"
#include "ServicosTeste.h"
#include "TDmConexao.h"
#include "TFrmLoginUsuario.h"
#include "TFrmMenuRest.h"
#include "TfrmConfiguracao.h"
#include "TrataException.h"
#include "AberturaConfiguracao.h"
#include "../app_config/ApoioDialogo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {
// Watchers still waiting; each test ends them, so none acts on the next test's windows.
QList<QPointer<QTimer>> g_vigias;

// Runs `acao` on the next modal window other than `antes` that becomes active.
void naProximaModal(std::function<void(QWidget*)> acao, QWidget* antes = nullptr)
{
    // A heap timer polls every 20 ms instead of waiting, because the modal window opens inside a
    // nested event loop of the code under test, and timers keep firing there; it goes into
    // g_vigias so cleanup can delete it if no window ever came.
    auto* t = new QTimer;
    g_vigias << t;
    t->setInterval(20);
    // The window to act on is the active modal widget at each tick, so a window that is hidden or
    // never becomes modal is never handed to `acao`.
    QObject::connect(t, &QTimer::timeout, [t, acao, antes] {
        QWidget* w = QApplication::activeModalWidget();
        // Skipping `antes` lets a nested watcher wait past the window its caller already holds,
        // e.g. the board that follows the login, which may still be the active modal when the
        // watcher first ticks.
        if (w && w != antes && w->isVisible()) {
            // Stopped before `acao` runs: `acao` may start another modal loop in which this timer
            // would fire again on the same window; deleteLater frees it once control is back in an
            // event loop.
            t->stop();
            t->deleteLater();
            acao(w);
        }
    });
    t->start();
}

// QVERIFY in this void helper only returns from the helper; the failure is still recorded against
// the running test.
void fazLogin(QWidget* w, const QString& usuario, const QString& senha)
{
    auto* login = qobject_cast<TFrmLoginUsuario*>(w);
    QVERIFY(login);
    // Cleared first so the typed name replaces whatever the field holds instead of being appended
    // to it.
    login->EdtUsuario->clear();
    QTest::keyClicks(login->EdtUsuario, usuario);
    login->EdtSenha->setFocus();
    QTest::keyClicks(login->EdtSenha, senha);
    QTest::mouseClick(login->btnEntrar, Qt::LeftButton);
}
} // namespace

class TestInicio : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_pasta;
    // Path of the demo database, read once and copied into each new station folder.
    QString m_modelo;
    // Its log file is pointed into each test's own station folder by estacao.
    TException m_tratador;

    // Valid only after estacao has created m_pasta.
    QString banco() const { return m_pasta->filePath("Dados/DADOS.FDB"); }

    // The visible top-level windows: a window that opens shows up here, modal or not.
    static QSet<QWidget*> janelasVisiveis()
    {
        // Each window that opens after the snapshot is taken, modal or not, shows up as a
        // difference between two calls.
        QSet<QWidget*> r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                r << w;
        return r;
    }

    // Runs what the program left queued (deferred calls, posted events, zero-time timers), so
    // that whatever it was about to open has opened.
    static void esvaziaFila()
    {
        // Posted events are sent before and after processing, so an event posted while another is
        // handled also runs before the caller checks the windows.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }

    // Builds a fresh station per test; the default -1 writes no TELAPADRAO key, so the program's
    // own default board applies, while 0 and above are written as given.
    void estacao(int telaPadrao = -1)
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        // Owner may read, write and enter; group and others may only read and enter.
        QFile(m_pasta->path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        DefinePastaPrograma(m_pasta->path());
        QDir().mkpath(m_pasta->filePath("Dados"));
        QVERIFY(QFile::copy(m_modelo, banco()));
        // The database copy is readable and writable by owner and group only.
        QFile(banco()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        IniArquivo ini(m_pasta->filePath("ArqVerifica.ini"));
        ini.GravaInteiro("GERAL", "DECIMAIS", 2);
        if (telaPadrao >= 0)
            ini.GravaInteiro("GERAL", "TELAPADRAO", telaPadrao);
        m_tratador.defineFLogFile(m_pasta->filePath("vaxtel.Log"));
        ReiniciaEstadoPrograma();
    }

    // Starts, logs in as the default user and returns the class of the board that opened.
    QString iniciaELoga(Programa& p, TFrmMenuRest** menu = nullptr)
    {
        // A marker that no board class name matches, so the QCOMPARE on the board shows a readable
        // value when the start failed.
        if (!p.cria())
            return QStringLiteral("<não criou>");
        if (menu)
            *menu = p.menu();
        QString quadro;
        // Both watchers are armed before Timer1Timer runs, because the login and then the board
        // open as modal windows inside that call; the inner one excludes the login so it catches
        // the next window.
        naProximaModal([&quadro](QWidget* login) {
            naProximaModal([&quadro](QWidget* board) {
                // Closing the board ends its modal loop, which lets Timer1Timer return; `quadro`
                // stays empty if no board opened.
                quadro = QString::fromLatin1(board->metaObject()->className());
                board->close();
            }, login);
            fazLogin(login, "ADMIN", "1234");
        });
        p.menu()->Timer1Timer();
        return quadro;
    }

private slots:
    void initTestCase()
    {
        DefinePausaAtualizacaoMs(0);
        // Looked up once for the whole run; estacao copies it for each test.
        m_modelo = BancoTeste::demo();
    }

    void cleanup()
    {
        // QPointer is null for timers already deleted, and deleting a null pointer does nothing;
        // timers still pending or only scheduled by deleteLater are deleted here.
        for (const auto& t : g_vigias)
            delete t.data();
        g_vigias.clear();
        // Nothing of a run may leak into the next.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void primeiraPartidaAbreOQuadroTablet()
    {
        estacao();
        DialogosRoteirizados dialogos;
        Programa p;
        TFrmMenuRest* menu = nullptr;
        // The defaults file does not exist yet, so the start below is the station's first.
        QVERIFY(!QFile::exists(m_pasta->filePath("ConfigCx.ini")));
        const QString quadro = iniciaELoga(p, &menu);
        QCOMPARE(quadro, QStringLiteral("TFrmMovMesasTB"));
        QVERIFY(QFile::exists(m_pasta->filePath("ConfigCx.ini")));   // the defaults file
        // The passwords and the key that opens them: no other account of the station reads them.
        for (const char* arquivo : {"ConfigCx.ini", "Instalacao.chave"})
            QCOMPARE(QFileInfo(m_pasta->filePath(arquivo)).permissions() & 0x7077,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(menu->logado());
        // The timer that brings up the login must be stopped once logged in, or the login would
        // come back.
        QVERIFY(!menu->Timer1.isActive());
        QCOMPARE(menu->painel(2), QStringLiteral("ADMIN"));
        QCOMPARE(menu->painel(3), QStringLiteral("Restaurante São João Ltda"));
        QCOMPARE(menu->painel(4), QStringLiteral("Controle de Mesas"));
        QVERIFY(menu->painel(1).startsWith("IP: "));
        QCOMPARE(menu->windowTitle(), QStringLiteral("Controle de Mesas"));
        // A clean start shows no dialog at all.
        QVERIFY(dialogos.registros().empty());
        auto c = BancoTeste::conecta(banco());
        QCOMPARE(c->valor("select count(*) from usuarios").toInt(), 1);
        // The start created exactly one user and brought the version row to 20.
        QCOMPARE(c->valor("select id from versao").toInt(), 20);

        // Closing the board returns to the main window; a button opens a fresh board.
        QString outro;
        // Armed before the click, since the board opens modally inside mouseClick.
        naProximaModal([&outro](QWidget* w) {
            outro = QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        QTest::mouseClick(menu->SpbMovMesa, Qt::LeftButton);
        QCOMPARE(outro, QStringLiteral("TFrmMovMesas"));
    }

    // Rows 1 and 7 both expect the 86 board, row 0 the tablet board, as does the unset key in the
    // first test.
    void telaPadraoEscolheOQuadro_data()
    {
        QTest::addColumn<int>("tela");
        QTest::addColumn<QString>("quadro");
        QTest::newRow("0") << 0 << "TFrmMovMesasTB";
        QTest::newRow("1") << 1 << "TFrmMovMesasTB86";
        QTest::newRow("7") << 7 << "TFrmMovMesasTB86";
    }
    void telaPadraoEscolheOQuadro()
    {
        QFETCH(int, tela);
        QFETCH(QString, quadro);
        estacao(tela);
        DialogosRoteirizados dialogos;
        Programa p;
        QCOMPARE(iniciaELoga(p), quadro);
    }

    void loginCanceladoEncerra()
    {
        estacao();
        DialogosRoteirizados dialogos;
        Programa p;
        QVERIFY(p.cria());
        bool abriuOutra = false;
        naProximaModal([&abriuOutra](QWidget* login) {
            // Any window after the login, once Escape has closed it, counts as a failure.
            naProximaModal([&abriuOutra](QWidget* w) { abriuOutra = true; w->close(); }, login);
            QTest::keyClick(login, Qt::Key_Escape);
        });
        // Snapshot taken before the start, so a window opened later, even a non-modal one, breaks
        // the equality below.
        const QSet<QWidget*> antes = janelasVisiveis();
        p.menu()->Timer1Timer();
        QVERIFY(ProgramaEncerrado());
        QVERIFY(!p.menu()->logado());
        // Nothing is left to open a board later: no timer, nothing queued.
        QVERIFY(!p.menu()->Timer1.isActive());
        // Drains what was queued, so a deferred window would have opened before the checks.
        esvaziaFila();
        QVERIFY(!abriuOutra);
        QVERIFY(janelasVisiveis() == antes);
    }

    void empresaVaziaPedeConfiguracao()
    {
        estacao();
        {
            auto c = BancoTeste::conecta(banco());
            c->executa("delete from empresa");
        }
        DialogosRoteirizados dialogos;
        Programa p;
        QVERIFY(p.cria());
        bool abriuModal = false;
        // The warning is captured by the scripted dialogs, not shown, so any modal caught here
        // would be the login.
        naProximaModal([&abriuModal](QWidget* w) { abriuModal = true; w->close(); });
        const QSet<QWidget*> antes = janelasVisiveis();
        p.menu()->Timer1Timer();
        QCOMPARE(dialogos.textos(), QStringList{QStringLiteral("É necessário configurar o sistema!!!")});
        QCOMPARE(int(dialogos.registros()[0].icone), int(IconeDialogo::Aviso));
        QVERIFY(ProgramaEncerrado());
        QVERIFY(!p.menu()->Timer1.isActive());
        esvaziaFila();
        QVERIFY(!abriuModal);   // no login window
        QVERIFY(janelasVisiveis() == antes);
    }

    // A version that cannot be read: the window is shown, no login follows, and the board
    // buttons do nothing.
    void versaoNulaSemLogin()
    {
        estacao();
        {
            auto c = BancoTeste::conecta(banco());
            c->executa("update versao set id = null");
        }
        DialogosRoteirizados dialogos;
        Programa p;
        QVERIFY(p.cria());
        // The window is up, but with the timer stopped no login is scheduled.
        QVERIFY(p.menu()->isVisible());
        QVERIFY(!p.menu()->Timer1.isActive());
        bool abriu = false;
        naProximaModal([&abriu](QWidget* w) { abriu = true; w->close(); });
        const QSet<QWidget*> antes = janelasVisiveis();
        for (QToolButton* b : {p.menu()->SpbMovMesa, p.menu()->SpbMovMesaTB, p.menu()->SpbMovMesaTB86})
            QTest::mouseClick(b, Qt::LeftButton);
        esvaziaFila();
        QVERIFY(!abriu);
        QVERIFY(janelasVisiveis() == antes);
        // Unlike an empty company, a null version does not end the program.
        QVERIFY(!ProgramaEncerrado());
    }

    void bancoInacessivelENaoEncerraAntesDaJanela()
    {
        estacao();
        IniArquivo cfg(m_pasta->filePath("ConfigCx.ini"));
        cfg.GravaTexto("DADOS", "PATH", m_pasta->filePath("nao/existe/DADOS.FDB"));
        cfg.GravaTexto("RETAGUARDA", "PATH", banco());
        DialogosRoteirizados dialogos;
        // Scripted answer to the question about configuring the connection: do not configure.
        dialogos.responde(RespostaDialogo::Nao);
        Programa p;
        QVERIFY(!p.cria());
        // The program ends before the main window exists, so there is no menu.
        QCOMPARE(p.menu(), nullptr);
        QVERIFY(ProgramaEncerrado());
        QCOMPARE(dialogos.textos().value(0),
                 QStringLiteral("Houve uma falha ao conectar ao Banco de Dados (Sessão Dados). Deseja configurar a conexão?"));
    }

    // The technician answered Yes and saved settings that do not connect either: the dialog's
    // message is the last word and the program ends there.
    void reconexaoDoDialogoFalhaEncerra()
    {
        estacao();
        const QString ausente = m_pasta->filePath("nao/existe/DADOS.FDB");
        IniArquivo cfg(m_pasta->filePath("ConfigCx.ini"));
        cfg.GravaTexto("DADOS", "PATH", ausente);
        cfg.GravaTexto("RETAGUARDA", "PATH", banco());
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Sim);
        int aberturas = 0;
        // Stands in for the configuration window: types the same missing path into both fields and
        // saves.
        DefineAberturaConfiguracao([&](QWidget*) {
            ++aberturas;
            TfrmConfiguracao d;
            d.show();
            Digita(d.edtDatabaseCaixa, ausente);
            Digita(d.edtDatabaseRetaguarda, ausente);
            Clica(d.spdSalvar);
        });
        Programa p;
        const bool criou = p.cria();
        // The hook is cleared before any check, because a failing QVERIFY returns at once and
        // would leave it in place for later tests.
        DefineAberturaConfiguracao({});
        QVERIFY(!criou);
        QVERIFY(ProgramaEncerrado());
        QCOMPARE(aberturas, 1);
        const QStringList textos = dialogos.textos();
        // Exactly the question and the failure message: the program does not ask a second time.
        QCOMPARE(textos.size(), 2);
        QCOMPARE(textos[0], QStringLiteral("Houve uma falha ao conectar ao Banco de Dados (Sessão Dados). Deseja configurar a conexão?"));
        QVERIFY2(textos[1].startsWith(QStringLiteral("Falha ao conectar a base de dados. Favor informar a suporte verifique sessão [DADOS]: ")),
                 qPrintable(textos[1]));
    }

    void pastaLogDaInstalacao_data()
    {
        QTest::addColumn<QString>("pastaLog");   // as written in Instalacao.ini
        QTest::addColumn<bool>("relativa");
        // The empty path is replaced in the test body by a folder inside a temporary directory,
        // whose path exists only at run time.
        QTest::addRow("absoluta") << QString() << false;
        QTest::addRow("relativa à pasta do programa") << QStringLiteral("logs-comuns") << true;
    }

    // The first failure of the start already lands in the folder the installation shares.
    void pastaLogDaInstalacao()
    {
        QFETCH(QString, pastaLog);
        QFETCH(bool, relativa);
        estacao();
        // Declared in the test's scope so the shared folder outlives the checks below.
        QTemporaryDir comum;
        if (!relativa)
            pastaLog = comum.filePath("log compartilhado");
        // A relative path is expected under the program folder, e.g. "logs-comuns" becomes
        // m_pasta/logs-comuns.
        const QString esperada = relativa ? m_pasta->filePath(pastaLog) : pastaLog;
        IniArquivo(m_pasta->filePath("Instalacao.ini")).GravaTexto("INSTALACAO", "PASTA_LOG", pastaLog);
        IniArquivo cfg(m_pasta->filePath("ConfigCx.ini"));
        cfg.GravaTexto("DADOS", "PATH", m_pasta->filePath("nao/existe/DADOS.FDB"));
        cfg.GravaTexto("RETAGUARDA", "PATH", banco());
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Nao);
        {
            // Own scope, so the program object is destroyed before its log folder is read.
            Programa p;
            QVERIFY(!p.cria());
        }
        DefinePastaLogDatado({});
        QDir pasta(esperada + "/DataModulo");
        const QStringList logs = pasta.entryList({"*.log"}, QDir::Files);
        // One log file for the single failed start, named by the connection routine that failed.
        QCOMPARE(logs.size(), 1);
        QFile f(pasta.filePath(logs.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromLatin1(f.readAll()).contains(QStringLiteral("Rotina: Conexão Dados")));
        // Nothing went to the program folder's own log folder.
        QVERIFY(!QDir(m_pasta->filePath("log")).exists());
    }

    // The same start with the main and back-office connections on the Firebird server.
    void naConexaoDoServidor()
    {
        CM_EXIGE_FIREBIRD();
        const QString servidor = qEnvironmentVariable("CM_FB_SERVIDOR");
        estacao();
        // Server form "host:path", used for both sections below.
        const QString remoto = servidor + u':' + banco();
        IniArquivo cfg(m_pasta->filePath("ConfigCx.ini"));
        for (const char* secao : {"DADOS", "RETAGUARDA"}) {
            cfg.GravaTexto(secao, "PATH", remoto);
            cfg.GravaTexto(secao, "USUARIO", BancoTeste::usuario());
            cfg.GravaTexto(secao, "SENHA", BancoTeste::senha());   // a plain password from an older installation
        }
        DialogosRoteirizados dialogos;
        Programa p;
        const QString quadro = iniciaELoga(p);
        QVERIFY2(dialogos.registros().empty(), qPrintable(dialogos.textos().join('|')));
        QCOMPARE(quadro, QStringLiteral("TFrmMovMesasTB"));
        // The connection keeps the remote path exactly as written in the file.
        QCOMPARE(p.conexao()->ConexaoDBX.banco(), remoto);
    }
};

QTEST_MAIN(TestInicio)
#include "test_inicio.moc"
