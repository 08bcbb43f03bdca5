// The configuration dialog's pages "Manutenção do Banco" and "Nuvem", driven with clicks:
// backup and restore through the station's own engine, and the copy sent to a real HTTP server.
#include "Atualizacao.h"
#include "Backup.h"
#include "Dialogos.h"
#include "EstacaoTeste.h"
#include "ServidorHttpTeste.h"
#include "TDmConexao.h"
#include "TfrmConfiguracao.h"
#include "TrataException.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Same fixed clock; names below come from it, e.g. "Backup Dados 05-03-2025 14-07-09.fbk", and the
// log times read 14:07:09.
const QDateTime Momento(QDate(2025, 3, 5), QTime(14, 7, 9));

// Splits the dialog's log into lines; an empty log gives one empty string, not an empty list.
QStringList LinhasLog(const TfrmConfiguracao& d) { return d.memLog->toPlainText().split(u'\n'); }

void Clica(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Clicks the page's tab at the centre of its rectangle, as a user would, then checks the page
// became current; a failing QCOMPARE here returns only from this helper.
void MostraPagina(TfrmConfiguracao& d, QWidget* pagina)
{
    QTabBar* abas = d.pgcPaginas->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(d.pgcPaginas->indexOf(pagina)).center());
    QCOMPARE(d.pgcPaginas->currentWidget(), pagina);
}

} // namespace

// Each slot starts with a fresh station on its own database copy, both m_dm connections open, and
// the TException log inside the station.
class TesteManutencaoBanco : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<DialogosRoteirizados> m_dialogos;
    // Exception handler whose log file nuvemFalha reads back.
    std::unique_ptr<TException> m_excecao;
    std::unique_ptr<TDmConexao> m_dm;
    QString m_banco;
    // Counts calls to the dialog's file chooser, which the hook in abre answers with an empty
    // path.
    int m_escolhas = 0;

    std::unique_ptr<TfrmConfiguracao> abre()
    {
        auto d = std::make_unique<TfrmConfiguracao>();
        // Replaces the file chooser so no real dialog opens; each call adds one to m_escolhas and
        // returns an empty path, as a cancelled choice would.
        d->escolheArquivo = [this](const QString&, const QString&) {
            ++m_escolhas;
            return QString();
        };
        // Shown so mouse clicks reach the widgets and visibility checks mean something.
        d->show();
        return d;
    }

    // Backs up the demo database through the local engine for the restore tests; an empty return
    // means the local service could not attach.
    QString backupDoModelo()
    {
        const QString arquivo = m_estacao->arquivo(QStringLiteral("modelo.fbk"));
        ServicoBackup s;
        if (!s.conecta(QString(), BancoTeste::usuario(), BancoTeste::senha()))
            return {};
        s.backup(BancoTeste::demo(), arquivo, true, {});
        return arquivo;
    }

private slots:
    void initTestCase()
    {
        DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil));
        BancoTeste::demo();
    }

    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_dialogos = std::make_unique<DialogosRoteirizados>();
        m_excecao = std::make_unique<TException>();
        m_excecao->defineFLogFile(m_estacao->arquivo(QStringLiteral("vaxtel.Log")));
        DefineAgora(Momento);
        m_banco = m_estacao->banco();
        m_estacao->configura(m_banco);
        m_dm = std::make_unique<TDmConexao>();
        m_dm->LeConfigConexao();
        // Both connections are opened before any dialog, so tests can check which operations close
        // them and which leave them open.
        for (ConexaoBD* c : {&m_dm->ConexaoDBX, &m_dm->ConexaoRet}) {
            c->configura(m_banco, BancoTeste::usuario(), BancoTeste::senha());
            QVERIFY(c->abre());
        }
        m_escolhas = 0;
    }

    void cleanup()
    {
        // The data module is released first, before the clock, the handler and the station it was
        // configured with.
        m_dm.reset();
        DefineAgora({});
        DefineEnderecoNuvem({});
        m_excecao.reset();
        m_dialogos.reset();
        m_estacao.reset();
    }

    void backup()
    {
        auto d = abre();
        // The backup field starts filled with the configured database.
        MostraPagina(*d, d->TabSheet6);
        QCOMPARE(d->edtBancoBackup->text(), m_banco);

        Clica(d->Button2);

        // Name built from the clock: date as DD-MM-YYYY and time as hh-mm-ss, placed in Dados
        // beside the database.
        const QString esperado = m_estacao->arquivo(QStringLiteral("Dados/Backup Dados 05-03-2025 14-07-09.fbk"));
        QVERIFY2(m_dialogos->registros().empty(), qPrintable(m_dialogos->textos().join(u'|')));
        QVERIFY(QFileInfo(esperado).size() > 0);
        QCOMPARE(d->edtArquivoBackup->text(), esperado);
        const QStringList log = LinhasLog(*d);
        QVERIFY2(log.size() > 10 && log.first().startsWith(QLatin1String("gbak:")), qPrintable(log.join(u'\n')));
        // The last log line names the file just written.
        QCOMPARE(log.last(), QStringLiteral("Ultimo arquivo criado: ") + esperado);
        QVERIFY(m_dm->ConexaoDBX.conectada());
        QVERIFY(m_dm->ConexaoRet.conectada());
        // Afterwards the dialog is idle again and Sair is enabled.
        QVERIFY(!d->ocupado());
        QVERIFY(d->spdSair->isEnabled());

        // What was written restores to the same rows.
        ServicoBackup s;
        QVERIFY(s.conecta(QString(), BancoTeste::usuario(), BancoTeste::senha()));
        const QString copia = m_estacao->arquivo(QStringLiteral("Dados/COPIA.FDB"));
        // Restoring what was written into a new file and matching it with the demo shows the
        // backup is complete.
        s.restaura(esperado, copia, true, false, {});
        QCOMPARE(RetratoBanco(copia), RetratoBanco(BancoTeste::demo()));
    }

    // While the service talks, the window repaints but nothing else starts and the dialog stays open.
    void umaOperacaoPorVez()
    {
        auto d = abre();
        MostraPagina(*d, d->TabSheet6);
        bool visto = false, ocupado = false, comandosLivres = true, fechou = false;
        int linhasAntes = 0, linhasDepois = 0;
        // Runs once, on the first non-empty log change, while the backup is still in progress: it
        // records the busy state and whether all six command buttons were enabled, then tries
        // another backup, a restore and closing the dialog.
        connect(d->memLog, &QPlainTextEdit::textChanged, d.get(), [&] {
            if (visto || d->memLog->toPlainText().isEmpty())
                return;
            visto = true;
            ocupado = d->ocupado();
            for (QPushButton* b : {d->Button1, d->Button2, d->Button3, d->spdSair, d->spdSalvar, d->SpeedButton4})
                comandosLivres = comandosLivres && b->isEnabled();
            linhasAntes = d->memLog->blockCount();
            d->Button2Click();
            d->Button1Click();
            linhasDepois = d->memLog->blockCount();
            d->reject();
            fechou = !d->isVisible();
        });
        Clica(d->Button2);
        QVERIFY(visto);
        QVERIFY(ocupado);
        QVERIFY(!comandosLivres);
        // Neither Button2Click nor Button1Click added a log line, so neither started a second
        // operation.
        QCOMPARE(linhasDepois, linhasAntes);
        // reject during the operation must leave the dialog open.
        QVERIFY(!fechou);
        QVERIFY(d->isVisible());
        QVERIFY(!d->ocupado());
        QVERIFY(d->Button1->isEnabled());
    }

    void backupFalha()
    {
        auto d = abre();
        MostraPagina(*d, d->TabSheet6);
        // A database that does not exist makes the backup fail; exactly one error dialog must
        // appear, with its heading and the file name but without the password.
        d->edtBancoBackup->setText(m_estacao->arquivo(QStringLiteral("Dados/NAO_EXISTE.FDB")));
        Clica(d->Button2);
        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        const auto& r = m_dialogos->registros().front();
        QCOMPARE(r.icone, IconeDialogo::Erro);
        QVERIFY2(r.texto.startsWith(QLatin1String("Erro ao tentar fazer backup\nErro: ")) && r.texto.contains(QLatin1String("NAO_EXISTE")),
                 qPrintable(r.texto));
        QVERIFY(!r.texto.contains(BancoTeste::senha()));
        QVERIFY(!d->ocupado());
    }

    // Restoring over an existing database sets it aside under the clock's name; into a new path
    // nothing is set aside and the file is created. The connections stay closed afterwards.
    void restaura_data()
    {
        QTest::addColumn<bool>("destinoExiste");
        QTest::newRow("sobre o banco atual") << true;
        QTest::newRow("em caminho novo") << false;
    }
    void restaura()
    {
        QFETCH(bool, destinoExiste);
        // Backup of the demo, so the restored database must match the demo even after ESTOQUE is
        // emptied below.
        const QString backup = backupDoModelo();
        QVERIFY(!backup.isEmpty());
        // Emptying ESTOQUE in the current database makes the set-aside file tell apart from the
        // restored one.
        m_dm->ConexaoDBX.executaDireto(QStringLiteral("DELETE FROM ESTOQUE"));

        auto d = abre();
        MostraPagina(*d, d->TabSheet6);
        const QString destino = destinoExiste ? m_banco : m_estacao->arquivo(QStringLiteral("Dados/NOVO.FDB"));
        d->edtBancoBackup->setText(destino);
        d->edtArquivoBackup->setText(backup);
        // With a file already in the field, the restore must not call the chooser.
        Clica(d->Button1);

        QCOMPARE(m_escolhas, 0);
        const QStringList log = LinhasLog(*d);
        QVERIFY2(log.size() > 6, qPrintable(log.join(u'\n')));
        // The log opens with a heading and the start time and ends with a heading and the end
        // time, both 14:07:09 under the fixed clock; the gbak output starts at index 2.
        QCOMPARE(log.mid(0, 2), (QStringList{QStringLiteral("Restaurando Base "), QStringLiteral("Horário Inicial: 14:07:09")}));
        QCOMPARE(log.mid(log.size() - 2),
                 (QStringList{QStringLiteral("Término da restauração da Base "), QStringLiteral("Horário Final: 14:07:09")}));
        QVERIFY(log.at(2).startsWith(QLatin1String("gbak:")));
        // The restore closes both connections and leaves them closed.
        QVERIFY(!m_dm->ConexaoDBX.conectada());
        QVERIFY(!m_dm->ConexaoRet.conectada());

        // Set-aside name is "Dados_backup" plus the clock as DD-MM-YYYY hh-mm-ss; it exists only
        // when the target already existed, and it keeps the emptied ESTOQUE.
        const QString afastado = m_estacao->arquivo(QStringLiteral("Dados/Dados_backup 05-03-2025 14-07-09.fdb"));
        QCOMPARE(QFile::exists(afastado), destinoExiste);
        if (destinoExiste)
            QCOMPARE(LinhasDe(afastado, QStringLiteral("ESTOQUE")), 0);
        QCOMPARE(RetratoBanco(destino), RetratoBanco(BancoTeste::demo()));
        QVERIFY(m_dialogos->registros().empty());

        // The station goes on in the same run: the next access opens the restored database.
        if (destinoExiste) {
            const int linhas = LinhasDe(BancoTeste::demo(), QStringLiteral("ESTOQUE"));
            QVERIFY(linhas > 0);
            // The closed connection answers with the demo's ESTOQUE count, so the next access
            // opens the restored file.
            QCOMPARE(m_dm->ConexaoDBX.valor(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE")).toInt(), linhas);
            m_dm->ConexaoDBX.iniciaTransacao();
            m_dm->ConexaoDBX.executa(QStringLiteral("DELETE FROM ESTOQUE"));
            m_dm->ConexaoDBX.confirmaTransacao();
            // A delete committed through ConexaoDBX shows up through ConexaoRet, so both reach the
            // same restored file.
            QCOMPARE(m_dm->ConexaoRet.valor(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE")).toInt(), 0);
            QVERIFY(m_dm->ConexaoDBX.conectada());
            QVERIFY(m_dm->ConexaoRet.conectada());
        }
    }

    void restauraCancelada()
    {
        auto d = abre();
        MostraPagina(*d, d->TabSheet6);
        // With the backup field empty, Button1 asks the chooser once; its empty answer cancels,
        // leaving no log, both connections open and no new file in Dados.
        d->edtArquivoBackup->clear();
        Clica(d->Button1);
        QCOMPARE(m_escolhas, 1);
        QVERIFY(d->memLog->toPlainText().isEmpty());
        QVERIFY(m_dm->ConexaoDBX.conectada());
        QVERIFY(m_dm->ConexaoRet.conectada());
        QCOMPARE(QDir(m_estacao->arquivo(QStringLiteral("Dados"))).entryList(QDir::Files), QStringList{QStringLiteral("DADOS.FDB")});
    }

    void restauraFalha()
    {
        const QString lixo = m_estacao->arquivo(QStringLiteral("lixo.fbk"));
        {
            QFile f(lixo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' are not a valid backup, so the restore fails inside the service.
            f.write(QByteArray(4096, 'x'));
        }
        auto d = abre();
        MostraPagina(*d, d->TabSheet6);
        d->edtArquivoBackup->setText(lixo);
        Clica(d->Button1);
        const QStringList log = LinhasLog(*d);
        // The failure line must come after the opening lines, right after an empty line, and the
        // completion heading must never appear.
        const int erro = log.indexOf(QStringLiteral("Erro na restauração da Base"));
        QVERIFY2(erro > 2, qPrintable(log.join(u'\n')));
        QCOMPARE(log.at(erro - 1), QString());
        QVERIFY(!log.contains(QStringLiteral("Término da restauração da Base ")));
        QVERIFY(!d->ocupado());
    }

    // The copy goes out whole while the database is open, and the server's answer is shown.
    void nuvem()
    {
        ServidorHttpTeste http;
        QVERIFY(http.ativo());
        // The local HTTP server serves the cloud page at /get2.php and answers uploads with
        // "Arquivo recebido".
        http.arquivo(QStringLiteral("/get2.php"), "<html><body><p>Backup em nuvem da loja</p></body></html>");
        http.respostaPost("Arquivo recebido");
        DefineEnderecoNuvem(http.base());

        auto d = abre();
        MostraPagina(*d, d->TabSheet7);
        QCOMPARE(d->edtBancoNuvem->text(), m_banco);
        // The page loads asynchronously, so QTRY_VERIFY polls until its text appears.
        QTRY_VERIFY(d->webNuvem->toPlainText().contains(QLatin1String("Backup em nuvem da loja")));

        QVERIFY(m_dm->ConexaoDBX.conectada());
        Clica(d->Button3);

        QFile banco(m_banco);
        QVERIFY(banco.open(QIODevice::ReadOnly));
        const QByteArray enviado = http.corpo(QStringLiteral("/get2.php"));
        // The body received must equal the database file byte for byte, sent while ConexaoDBX
        // stays open, and the server's answer is the only dialog text.
        QCOMPARE(enviado.size(), banco.size());
        QVERIFY(enviado == banco.readAll());
        QCOMPARE(m_dialogos->textos(), QStringList{QStringLiteral("Arquivo recebido")});
        QVERIFY(m_dm->ConexaoDBX.conectada());
    }

    void nuvemFalha_data()
    {
        QTest::addColumn<bool>("semArquivo");
        QTest::addColumn<QString>("noLog");
        // With the file missing the log names the failed open; with the server gone it names the
        // get2.php address.
        QTest::newRow("arquivo ausente") << true << "Não foi possível abrir o arquivo";
        QTest::newRow("servidor fora do ar") << false << "get2.php";
    }
    void nuvemFalha()
    {
        QFETCH(bool, semArquivo);
        QFETCH(QString, noLog);
        QString endereco;
        {
            ServidorHttpTeste http;   // gone before the upload: its port refuses
            endereco = http.base();
        }
        DefineEnderecoNuvem(endereco);
        auto d = abre();
        MostraPagina(*d, d->TabSheet7);
        // With nothing listening on the port, the page must report that it could not be opened.
        QTRY_VERIFY2(d->webNuvem->toPlainText().contains(QStringLiteral("Não foi possível abrir")), qPrintable(d->webNuvem->toPlainText()));
        if (semArquivo)
            d->edtBancoNuvem->setText(m_estacao->arquivo(QStringLiteral("Dados/NAO_EXISTE.FDB")));
        Clica(d->Button3);
        // Reads the TException log; a missing log file gives empty text, so the check below fails
        // and prints nothing.
        const QString log = QString::fromLatin1(
            [&] { QFile f(m_excecao->FLogFile()); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }());
        // Both failures are written to the log under "Configuração do Caixa", show no dialog and
        // leave the dialog idle.
        QVERIFY2(log.contains(noLog) && log.contains(QStringLiteral("Configuração do Caixa")), qPrintable(log));
        QVERIFY(m_dialogos->registros().empty());
        QVERIFY(!d->ocupado());
    }
};

QTEST_MAIN(TesteManutencaoBanco)
#include "test_manutencao_banco.moc"
