// The configuration dialog's connection pages, driven with clicks: what "Salvar Conexão"
// writes and reconnects, what "Testar Conexão" opens (the file, never the fields), and what
// the technician is told.
#include "../config/ApoioConfig.h"
#include "ApoioDialogo.h"
#include "ConjuntoDados.h"
#include "Dialogos.h"
#include "EstacaoTeste.h"
#include "Globais.h"
#include "Impressoras.h"
#include "Instalacao.h"
#include "Modulos.h"
#include "Programa.h"
#include "TDmConexao.h"
#include "TfrmConfiguracao.h"
#include "TrataException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

namespace {

// Title the warning must carry when the Caixa and Retaguarda paths differ; caminhosDiferentes
// compares it with the recorded dialog's titulo.
const QString Atencao = QStringLiteral("Atenção");
// Compared whole against the warning text, so any change to the wording fails caminhosDiferentes.
const QString Diferentes = QStringLiteral("A configuração do banco de dados Retaguarda esta diferente do Caixa.");

// Builds the full success text for one section name, e.g. Sucesso("CAIXA") gives the sentence with
// "CAIXA" in quotes; tests compare it exactly against the recorded dialog.
QString Sucesso(const char* nome)
{
    return QStringLiteral("Conexão com o banco de dados do \"%1\" estabelecida com sucesso.").arg(QLatin1String(nome));
}

// Only the opening of the failure text, ending in "Falha: "; tests check that the message starts
// with it and that something follows, so the driver's error detail itself is never pinned.
QString Falha(const char* nome)
{
    return QStringLiteral("Falha ao tentar conectar com banco de dados do \"%1\". Falha: ").arg(QLatin1String(nome));
}

} // namespace

// Each test slot starts from objects that init creates and cleanup destroys: the station files,
// the recorder of dialogs, the exception logger and the two modules, so no test sees another's
// connections or files.
class TesteConfiguracao : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<DialogosRoteirizados> m_dialogos;
    std::unique_ptr<TException> m_excecao;
    std::unique_ptr<TDmConexao> m_dm;
    // Also published through the global DmAcBr, which cleanup clears before this object is
    // destroyed so the global never points at freed memory.
    std::unique_ptr<TDmAcBr> m_acbr;

    // Copies the "vazio" template database into the station's Dados location and returns the
    // copy's path; caminhosDiferentes relies on two calls giving two different paths.
    QString novoBanco() const
    {
        return BancoTeste::copia(BancoTeste::modelo(QStringLiteral("vazio"), nullptr), m_estacao->arquivo(QStringLiteral("Dados")));
    }

    // The dialog is shown before it is returned, because Clica requires the clicked control to be
    // visible; destroying the returned pointer closes it, which is why servidorSalvo saves inside
    // an inner block before reopening.
    std::unique_ptr<TfrmConfiguracao> abre()
    {
        auto d = std::make_unique<TfrmConfiguracao>();
        d->show();
        return d;
    }

    // Both connections of the module open on `banco`, as after a normal start.
    void conecta(const QString& banco)
    {
        // QVERIFY here returns only from this helper, so a failed open is recorded but the calling
        // test keeps running.
        for (ConexaoBD* c : {&m_dm->ConexaoDBX, &m_dm->ConexaoRet}) {
            c->configura(banco, BancoTeste::usuario(), BancoTeste::senha());
            QVERIFY(c->abre());
        }
        // The globals are set last; reconectaAposSalvar clears them afterwards to prove that
        // saving sets them again.
        gConexaoDados = &m_dm->ConexaoDBX;
        gConexaoRetaguarda = &m_dm->ConexaoRet;
    }

    // Reads the connection file as stored, without unscrambling or unsealing, so tests can see
    // exactly what was written.
    QString bruto(const QString& secao, const QString& chave) const
    {
        return ValorBruto(ArquivoConexaoPadrao(), secao, chave);
    }

private slots:
    // Every test in this class sees the single printer "Cozinha"; cleanupTestCase passes an empty
    // source to undo this.
    void initTestCase() { DefineFonteImpressoras([] { return QStringList{QStringLiteral("Cozinha")}; }); }
    void cleanupTestCase() { DefineFonteImpressoras({}); }

    // The station comes first because the log file path is taken from it; the locale is fixed so
    // the dialog formats values the same on every host.
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_dialogos = std::make_unique<DialogosRoteirizados>();
        m_excecao = std::make_unique<TException>();
        m_excecao->defineFLogFile(m_estacao->arquivo(QStringLiteral("vaxtel.Log")));
        m_dm = std::make_unique<TDmConexao>();
        m_acbr = std::make_unique<TDmAcBr>();
        DmAcBr = m_acbr.get();
        // Run in both init and cleanup so a request to end the program, such as the one
        // reconexaoFalha triggers, never carries into the next test.
        ReiniciaEstadoPrograma();
    }

    void cleanup()
    {
        // DmAcBr is cleared before m_acbr is destroyed, and the remaining objects go in reverse
        // order of creation.
        ReiniciaEstadoPrograma();
        DmAcBr = nullptr;
        m_acbr.reset();
        m_dm.reset();
        m_excecao.reset();
        m_dialogos.reset();
        m_estacao.reset();
    }

    // PostgreSql keeps the server section plain; any other kind scrambles four of its values.
    // Either way the dialog reopens showing exactly what was typed, and passwords are sealed.
    void servidorSalvo_data()
    {
        // tipo is the text put in the driver combo; embaralhado says whether the server section's
        // values are expected scrambled in the file.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("embaralhado");
        QTest::newRow("PostgreSql") << "PostgreSql" << false;
        QTest::newRow("Firebird") << "Firebird" << true;
    }
    void servidorSalvo()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, embaralhado);
        const QString banco = novoBanco();
        m_estacao->configura(banco);
        conecta(banco);
        {
            auto d = abre();
            d->cmbDriverServer->setCurrentText(tipo);
            Digita(d->edtHostServer, QStringLiteral("10.0.0.5"));
            Digita(d->edtDatabaseServer, QStringLiteral("integração"));
            Digita(d->edtUserServer, QStringLiteral("caixa"));
            Digita(d->edtPasswordServer, QStringLiteral("s3nh4-Servidor"));
            // The Caixa password is typed as well, so the sealing of the DADOS section can be
            // checked below.
            Digita(d->edtPasswordCaixa, QStringLiteral("s3nh4-Caixa"));
            Clica(d->spdSalvar);
            // The save must raise no dialog at all; on failure the recorded texts are listed
            // joined by '|'.
            QVERIFY2(m_dialogos->registros().empty(), qPrintable(m_dialogos->textos().join(u'|')));
        }

        const quint8 chave = Instalacao::ChaveServidorPadrao;
        // Expected stored form: the value Xor-ed with the installation's default server key for
        // scrambled kinds, the plain value for PostgreSql.
        const auto guardado = [&](const QString& claro) { return embaralhado ? Xor(claro, chave) : claro; };
        QCOMPARE(bruto(QStringLiteral("SERVIDOR"), QStringLiteral("DRIVERNAME")), guardado(tipo));
        // The host is stored plain for both kinds, so it is compared without guardado.
        QCOMPARE(bruto(QStringLiteral("SERVIDOR"), QStringLiteral("HOSTNAME")), QStringLiteral("10.0.0.5"));
        QCOMPARE(bruto(QStringLiteral("SERVIDOR"), QStringLiteral("DATABASE")), guardado(QStringLiteral("integração")));
        QCOMPARE(bruto(QStringLiteral("SERVIDOR"), QStringLiteral("USER_NAME")), guardado(QStringLiteral("caixa")));
        const QByteArray arquivo = LeBruto(ArquivoConexaoPadrao());
        // Both typed passwords begin with "s3nh4", so searching the raw bytes for that prefix
        // shows that neither appears in clear anywhere in the file.
        QVERIFY(!arquivo.contains("s3nh4"));
        for (const char* secao : {"SERVIDOR", "DADOS", "RETAGUARDA"}) {
            // The server section names its password key PASSWORD; DADOS and RETAGUARDA use SENHA.
            const QString chaveSenha = qstrcmp(secao, "SERVIDOR") == 0 ? QStringLiteral("PASSWORD") : QStringLiteral("SENHA");
            QVERIFY2(EstaProtegido(bruto(QLatin1String(secao), chaveSenha)), secao);
        }

        // A new dialog reads everything back from the file, so these checks prove the round trip
        // through scrambling and sealing.
        auto d = abre();
        QCOMPARE(d->cmbDriverServer->currentText(), tipo);
        QCOMPARE(d->edtHostServer->text(), QStringLiteral("10.0.0.5"));
        QCOMPARE(d->edtDatabaseServer->text(), QStringLiteral("integração"));
        QCOMPARE(d->edtUserServer->text(), QStringLiteral("caixa"));
        QCOMPARE(d->edtPasswordServer->text(), QStringLiteral("s3nh4-Servidor"));
        QCOMPARE(d->edtPasswordCaixa->text(), QStringLiteral("s3nh4-Caixa"));
        // The Retaguarda password is checked too although nothing was typed there; every password
        // field must mask its text.
        for (QLineEdit* senha : {d->edtPasswordServer, d->edtPasswordCaixa, d->edtPasswordRetaguarda}) {
            QCOMPARE(senha->echoMode(), QLineEdit::Password);
            QVERIFY(!senha->displayText().contains(QLatin1String("s3nh4")));
        }
    }

    // The interface and reserve options go to their keys; the cryptographic library is also
    // handed to the fiscal module.
    void opcoesGravadas()
    {
        const QString banco = novoBanco();
        m_estacao->configura(banco);
        conecta(banco);
        {
            auto d = abre();
            // Combos and spin boxes are set directly, while the check boxes are clicked as the
            // technician would.
            d->cmbLayout->setCurrentIndex(5);
            d->cmbCorFonteIcon->setCurrentIndex(3);
            d->cmbFechamento->setCurrentIndex(1);
            d->spnQuantReserva->setValue(500);
            d->spnQuantMinima->setValue(25);
            Clica(d->chkSequenciaLocal);
            Clica(d->chkSelecionaVendedor);
            d->cmbCriptografia->setCurrentIndex(d->cmbCriptografia->findText(QStringLiteral("libOpenSSL")));
            Clica(d->spdSalvar);
        }
        // Untouched options must also appear with their defaults (FALHASERVIDOR=0,
        // SEQUENCIAMENOR=0, SUPORTEONLINE=0).
        const QStringList esperado = {"LAYOUT=5", "CORFONTEICON=3", "FECHAMENTO=1", "RESERVADO=500", "MINIMO=25", "FALHASERVIDOR=0",
                                      "SEQUENCIALOCAL=1", "SEQUENCIAMENOR=0", "SUPORTEONLINE=0", "SELECIONAVENDEDOR=1",
                                      "SSLLIB=libOpenSSL"};
        const QString arquivo = QString::fromLatin1(LeBruto(ArquivoConexaoPadrao()));
        for (const QString& linha : esperado)
            QVERIFY2(arquivo.contains(linha + QStringLiteral("\r\n")), qPrintable(linha));
        // Saving hands the chosen library to the fiscal module object, not only to the file.
        QCOMPARE(m_acbr->sDLL, QStringLiteral("libOpenSSL"));

        auto d = abre();
        QCOMPARE(d->cmbLayout->currentIndex(), 5);
        QCOMPARE(d->spnQuantMinima->value(), 25);
        QVERIFY(d->chkSelecionaVendedor->isChecked());
        QVERIFY(!d->chkFalhaServidor->isChecked());
        QCOMPARE(d->cmbCriptografia->currentText(), QStringLiteral("libOpenSSL"));
    }

    void semArquivoConexao()
    {
        // No configura call here, so no connection file exists; the dialog opens on the server
        // page with empty fields, reserve 1000, minimum 100, no library chosen and the first
        // layout.
        auto d = abre();
        QCOMPARE(d->pgcPaginas->currentWidget(), d->TabServidor);
        for (QLineEdit* e : {d->edtHostServer, d->edtDatabaseServer, d->edtUserServer, d->edtPasswordServer, d->edtDatabaseCaixa,
                             d->edtUserCaixa, d->edtPasswordCaixa, d->edtDatabaseRetaguarda})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QCOMPARE(d->spnQuantReserva->value(), 1000);
        QCOMPARE(d->spnQuantMinima->value(), 100);
        QCOMPARE(d->cmbCriptografia->currentIndex(), -1);
        QCOMPARE(d->cmbLayout->currentIndex(), 0);
    }

    // A password left plain by an older installation is shown (masked) and sealed on the next save.
    void senhaAntigaRegravadaProtegida()
    {
        const QString banco = novoBanco();
        // An older file written by hand with CRLF line ends, no SERVIDOR section and both
        // passwords in clear.
        GravaBruto(ArquivoConexaoPadrao(), "[DADOS]\r\nPATH=" + banco.toLatin1() + "\r\nUSUARIO=SYSDBA\r\nSENHA=antiga123\r\n[RETAGUARDA]\r\nPATH="
                                               + banco.toLatin1() + "\r\nUSUARIO=SYSDBA\r\nSENHA=antiga123\r\n");
        conecta(banco);
        auto d = abre();
        QCOMPARE(d->edtPasswordCaixa->text(), QStringLiteral("antiga123"));
        Clica(d->spdSalvar);
        // After saving, the clear password is gone from the raw bytes, yet reading the file
        // through LeArquivoConexao still yields it, so it was sealed, not lost.
        QVERIFY(!LeBruto(ArquivoConexaoPadrao()).contains("antiga123"));
        QCOMPARE(LeArquivoConexao().dadosSenha, QStringLiteral("antiga123"));
    }

    void tipoDeBanco()
    {
        auto d = abre();
        // exemplo tells whether the example label should show, botao whether the path button
        // should.
        struct Passo {
            QString tipo;
            bool exemplo;
            bool botao;
        };
        // The steps run in order on one dialog: the "Oracle" step expects the state left by "
        // firebird ", and the case and space variants show that matching ignores both.
        const Passo passos[] = {
            {QStringLiteral("PostgreSql"), true, false},
            {QStringLiteral("  firebird "), false, true},
            {QStringLiteral("Oracle"), false, true},   // unknown kinds change nothing
            {QStringLiteral("POSTGRESQL"), true, false},
            {QString(), true, false},
        };
        for (const Passo& p : passos) {
            d->cmbDriverServer->setCurrentText(p.tipo);
            // isHidden reads the widget's own flag, so the check holds whether or not its page is
            // the current one.
            QCOMPARE(!d->lblExemploServer->isHidden(), p.exemplo);
            QCOMPARE(!d->SpbPathDados->isHidden(), p.botao);
        }
    }

    // The server test opens what the file says: a host typed but not saved changes nothing.
    void testaServidorUsaOSalvo()
    {
        const QString banco = novoBanco();
        m_estacao->configura(banco);
        conecta(banco);
        auto d = abre();
        // The host is left empty and the database is the local file, so the saved server settings
        // can really be opened.
        d->cmbDriverServer->setCurrentText(QStringLiteral("Firebird"));
        d->edtHostServer->clear();
        Digita(d->edtDatabaseServer, banco);
        Digita(d->edtUserServer, BancoTeste::usuario());
        Digita(d->edtPasswordServer, BancoTeste::senha());
        Clica(d->spdSalvar);
        QVERIFY(m_dialogos->registros().empty());

        Clica(d->spdTestaServidor);
        QCOMPARE(m_dialogos->textos(), QStringList{Sucesso("SERVIDOR")});
        QVERIFY(m_dm->FDConexaoServer().conectada());

        // limpa discards the first success so the second test's dialog is judged alone.
        m_dialogos->limpa();
        // These edits are not saved; the test still succeeds, and the server parameters keep the
        // saved empty host and saved path.
        Digita(d->edtHostServer, QStringLiteral("host.invalido"));
        Digita(d->edtDatabaseServer, QStringLiteral("/nao/existe.fdb"));
        Clica(d->spdTestaServidor);
        QCOMPARE(m_dialogos->textos(), QStringList{Sucesso("SERVIDOR")});
        QCOMPARE(m_dm->parametrosServidor().host, QString());
        QCOMPARE(m_dm->parametrosServidor().banco, banco);
        QVERIFY(m_dm->FDConexaoServer().conectada());
    }

    // The Caixa and Retaguarda tests open the saved database whatever the field shows; a failure
    // leaves that connection closed and never shows the password.
    void testaCaixaERetaguarda_data()
    {
        QTest::addColumn<bool>("caixa");
        QTest::addColumn<bool>("salvoValido");
        QTest::newRow("caixa ok") << true << true;
        QTest::newRow("caixa falha") << true << false;
        QTest::newRow("retaguarda ok") << false << true;
        QTest::newRow("retaguarda falha") << false << false;
    }
    void testaCaixaERetaguarda()
    {
        QFETCH(bool, caixa);
        QFETCH(bool, salvoValido);
        const QString valido = novoBanco();
        // A path under Dados that is never created, used as the database that cannot be opened.
        const QString invalido = m_estacao->arquivo(QStringLiteral("Dados/NAO_EXISTE.FDB"));
        // The file and the field get opposite paths, so which one the test opens shows that the
        // file is what counts.
        m_estacao->configura(salvoValido ? valido : invalido);
        // Both connections are already open on the valid database before the click.
        conecta(valido);
        auto d = abre();
        QLineEdit* campo = caixa ? d->edtDatabaseCaixa : d->edtDatabaseRetaguarda;
        Digita(campo, salvoValido ? invalido : valido);

        Clica(caixa ? d->spdTestaCaixa : d->spdTestaRetaguarda);

        ConexaoBD& testada = caixa ? m_dm->ConexaoDBX : m_dm->ConexaoRet;
        ConexaoBD& outra = caixa ? m_dm->ConexaoRet : m_dm->ConexaoDBX;
        // Exactly one dialog, whether the test succeeds or fails.
        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        const auto& r = m_dialogos->registros().front();
        const char* nome = caixa ? "CAIXA" : "RETAGUARDA";
        if (salvoValido) {
            QCOMPARE(r.texto, Sucesso(nome));
            QCOMPARE(r.icone, IconeDialogo::Informacao);
            QVERIFY(testada.conectada());
        } else {
            QVERIFY2(r.texto.startsWith(Falha(nome)) && r.texto.size() > Falha(nome).size(), qPrintable(r.texto));
            QVERIFY(!r.texto.contains(BancoTeste::senha()));
            QVERIFY(!testada.conectada());
        }
        // The tested connection now points at the saved path even when it failed; the other
        // connection is untouched and still open on the valid database.
        QCOMPARE(testada.banco(), salvoValido ? valido : invalido);
        QVERIFY(outra.conectada());
        QCOMPARE(outra.banco(), valido);
    }

    // A failed test leaves the Caixa connection closed; once the saved database is reachable,
    // the next database action opens it again, in the same run.
    void testeFalhoDepoisAcaoFunciona()
    {
        const QString valido = novoBanco();
        const QString ausente = m_estacao->arquivo(QStringLiteral("Dados/AINDA_NAO.FDB"));
        // The saved Caixa path does not exist yet, while the connections start open on the valid
        // copy.
        m_estacao->configura(ausente);
        conecta(valido);
        auto d = abre();
        Clica(d->spdTestaCaixa);
        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        QVERIFY(m_dialogos->registros().front().texto.startsWith(Falha("CAIXA")));
        QVERIFY(!m_dm->ConexaoDBX.conectada());

        // The valid database is copied into the missing path so the saved setting becomes
        // reachable without touching the dialog.
        QVERIFY(QFile::copy(valido, ausente));
        QFile(ausente).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        // The query goes through gConexaoDados, which still points at the closed Caixa connection;
        // running it reopens that connection on the saved path.
        ConjuntoDados dados(gConexaoDados);
        // rdb$relations is a Firebird system table, so a count above zero shows a real query ran
        // on the reopened connection.
        dados.defineSql(QStringLiteral("select count(*) as N from rdb$relations"));
        dados.abre();
        QVERIFY(dados.inteiro(QStringLiteral("N")) > 0);
        QVERIFY(m_dm->ConexaoDBX.conectada());
        QCOMPARE(m_dm->ConexaoDBX.banco(), ausente);
        // Reconnecting raised no dialog: the only one recorded is still the earlier failure.
        QCOMPARE(m_dialogos->registros().size(), size_t(1));
    }

    // Different databases for Caixa and Retaguarda: saved, warned, nothing reconnected.
    void caminhosDiferentes()
    {
        const QString a = novoBanco();
        const QString b = novoBanco();
        m_estacao->configura(a);
        conecta(a);
        auto d = abre();
        // Only the Caixa path changes, so Caixa and Retaguarda now differ.
        Digita(d->edtDatabaseCaixa, b);
        Clica(d->spdSalvar);

        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        QCOMPARE(m_dialogos->registros().front().titulo, Atencao);
        QCOMPARE(m_dialogos->registros().front().texto, Diferentes);
        // Despite the warning, both paths are written to the file; the open connections stay on
        // the old database and the dialog stays open.
        QCOMPARE(bruto(QStringLiteral("DADOS"), QStringLiteral("PATH")), b);
        QCOMPARE(bruto(QStringLiteral("RETAGUARDA"), QStringLiteral("PATH")), a);
        for (ConexaoBD* c : {&m_dm->ConexaoDBX, &m_dm->ConexaoRet}) {
            QCOMPARE(c->banco(), a);
            QVERIFY(c->conectada());
        }
        QVERIFY(d->isVisible());
    }

    void reconectaAposSalvar()
    {
        const QString a = novoBanco();
        const QString b = novoBanco();
        m_estacao->configura(a);
        conecta(a);
        // Cleared here so the checks below show that the save itself publishes the connections
        // again.
        gConexaoDados = gConexaoRetaguarda = nullptr;
        auto d = abre();
        Digita(d->edtDatabaseCaixa, b);
        Digita(d->edtDatabaseRetaguarda, b);
        d->cmbCriptografia->setCurrentIndex(d->cmbCriptografia->findText(QStringLiteral("libNone")));
        Clica(d->spdSalvar);

        QVERIFY2(m_dialogos->registros().empty(), qPrintable(m_dialogos->textos().join(u'|')));
        for (ConexaoBD* c : {&m_dm->ConexaoDBX, &m_dm->ConexaoRet}) {
            QCOMPARE(c->banco(), b);
            QVERIFY(c->conectada());
        }
        QCOMPARE(gConexaoDados, &m_dm->ConexaoDBX);
        QCOMPARE(gConexaoRetaguarda, &m_dm->ConexaoRet);
        // The module's own path and library follow the saved values.
        QCOMPARE(m_dm->sPathPAF, b);
        QCOMPARE(m_dm->sDLL, QStringLiteral("libNone"));
        // A successful reconnect does not ask the program to end, and the dialog stays open.
        QVERIFY(!ProgramaEncerrado());
        QVERIFY(d->isVisible());
    }

    // A reconnect that fails names its section, asks the program to end and closes the dialog.
    void reconexaoFalha_data()
    {
        QTest::addColumn<QString>("secao");
        QTest::newRow("DADOS") << "DADOS";
        QTest::newRow("RETAGUARDA") << "RETAGUARDA";
    }
    void reconexaoFalha()
    {
        QFETCH(QString, secao);
        const QString valido = novoBanco();
        // Connections are opened and then closed before saving, so the save has to reconnect
        // rather than reuse them.
        conecta(valido);
        m_estacao->configura(valido);
        auto d = abre();
        if (secao == QLatin1String("DADOS")) {
            const QString ausente = m_estacao->arquivo(QStringLiteral("Dados/NAO_EXISTE.FDB"));
            // Both paths are missing, and the failure reported must name DADOS.
            Digita(d->edtDatabaseCaixa, ausente);
            Digita(d->edtDatabaseRetaguarda, ausente);
        } else {
            // Only a server checks passwords: the back-office login is the one that fails.
            CM_EXIGE_FIREBIRD();
            // The "server:path" form sends both logins to the server named in CM_FB_SERVIDOR.
            const QString remoto = qEnvironmentVariable("CM_FB_SERVIDOR") + u':' + valido;
            Digita(d->edtDatabaseCaixa, remoto);
            Digita(d->edtDatabaseRetaguarda, remoto);
            Digita(d->edtPasswordCaixa, BancoTeste::senha());
            // Caixa gets the right password and Retaguarda a wrong one, so only the RETAGUARDA
            // login fails.
            Digita(d->edtPasswordRetaguarda, QStringLiteral("senha-errada-123"));
        }
        m_dm->ConexaoDBX.fecha();
        m_dm->ConexaoRet.fecha();
        Clica(d->spdSalvar);

        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        const QString texto = m_dialogos->registros().front().texto;
        // The message must name the failing section and carry some detail after the colon.
        const QString prefixo = QStringLiteral("Falha ao conectar a base de dados. Favor informar a suporte verifique sessão [%1]: ").arg(secao);
        QVERIFY2(texto.startsWith(prefixo) && texto.size() > prefixo.size(), qPrintable(texto));
        // Neither password, right or wrong, may appear in the message.
        QVERIFY(!texto.contains(BancoTeste::senha()));
        QVERIFY(!texto.contains(QLatin1String("senha-errada-123")));
        // A failed reconnect asks the program to end and closes the dialog with Rejected.
        QVERIFY(ProgramaEncerrado());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
    }
};

// QTEST_MAIN supplies main and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TesteConfiguracao)
#include "test_configuracao.moc"
