// Self-update against a real HTTP server on loopback: the check, the question, the signed
// updater, the updater program itself, and the swap of the executables at start and at close.
#include "Ambiente.h"
#include "Atualizacao.h"
#include "Dialogos.h"
#include "ServidorHttpTeste.h"
#include "TrataException.h"
#include "uLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// One start request, as the hook installed in init records it instead of starting a process: the
// program path and its argument list.
struct Inicio {
    QString programa;
    QStringList argumentos;
};

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same; the updater check in initTestCase relies on that.
QByteArray LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any existing file. A failed QVERIFY2 or QCOMPARE here marks the test failed and
// returns from this helper only, so the caller goes on.
void Grava(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(caminho));
    QCOMPARE(f.write(conteudo), conteudo.size());
}

// The exact question text the check is expected to show; its date and correction come from the
// DATA and CORRECAO lines that descritor publishes, so changing one means changing the other.
const QString Pergunta = QStringLiteral("Existe uma nova versão disponivel.\nDo dia: 05/03/2025 Alterações: Correção do fechamento");
// The notice expected from VerificaNovaVersao when it puts a waiting version in place and
// restarts.
const QString Reinicio =
    QStringLiteral("Existe uma nova versão da comanda, esse sistema irá reiniciar para iniciar sua nova versão.");

} // namespace

// Each private slot is a test. init builds a fresh temporary program folder, loopback server,
// scripted dialogs and log before every test, and cleanup undoes the global settings in roughly
// the reverse order.
class TesteAtualizacao : public QObject {
    Q_OBJECT

private:
    // Becomes the program folder through DefinePastaPrograma, so every Arquivo* path used below
    // falls inside it.
    std::unique_ptr<QTemporaryDir> m_pasta;
    // Serves the files put with arquivo and records each request as "GET path" for pedidos().
    std::unique_ptr<ServidorHttpTeste> m_http;
    // Answers the dialogs with the scripted response and keeps a record of each one, with its
    // text, buttons and icon.
    std::unique_ptr<DialogosRoteirizados> m_dialogos;
    // Its log file, set in init, is where download and conversion failures are checked.
    std::unique_ptr<TException> m_excecao;
    // Filled by the start hook, so nothing the code under test wants to launch actually runs
    // unless a test starts it itself.
    QList<Inicio> m_inicios;
    // Generated once in initTestCase and installed as the update public key; every signature made
    // through assina uses the matching secret key.
    unsigned char m_pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_sk[crypto_sign_SECRETKEYBYTES];
    QByteArray m_atualizador;   // the real updater program, as the server hands it out
    // Stands for the periodic check timer; tests read isActive and interval after a check to see
    // whether it was re-armed.
    QTimer m_timer;

    // The signature file the vendor publishes beside `dados`: its manifest, signed.
    static QByteArray assinaCom(const unsigned char* sk, const QString& nome, const QString& versao, const QByteArray& dados)
    {
        // The signature covers the manifest text built from name, version and bytes, not the bytes
        // alone. The published file is that text followed by an ASSINATURA line holding the base64
        // signature.
        const QByteArray texto = TextoManifesto(nome, versao, dados);
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(texto.constData()),
                             static_cast<unsigned long long>(texto.size()), sk);
        return texto + "ASSINATURA=" + sig.toBase64() + "\r\n";
    }
    // Signs with the test key that initTestCase installs, so these signatures pass unless a test
    // changes the installed key.
    QByteArray assina(const QString& nome, const QString& versao, const QByteArray& dados) const
    {
        return assinaCom(m_sk, nome, versao, dados);
    }

    // Both endpoint bases end in a slash, so "suporte/" can be appended directly.
    QString prod() const { return m_http->base() + QStringLiteral("prod/"); }
    QString dev() const { return m_http->base() + QStringLiteral("dev/"); }

    // ATUAL is the offered version; DATA and CORRECAO feed the question text. toLatin1 gives the
    // accented characters one byte each.
    static QByteArray descritor(const QString& atual)
    {
        return "[MESA]\r\nATUAL=" + atual.toLatin1() + "\r\nDATA=05/03/2025\r\nCORRECAO="
            + QStringLiteral("Correção do fechamento").toLatin1() + "\r\n";
    }

    // What an endpoint publishes: the signed descriptor, the signed updater and a signed new version.
    void publica(const QString& prefixo, const QString& atual, const QByteArray& novaVersao = "vaxtel versao nova")
    {
        const QByteArray ini = descritor(atual);
        const QString raiz = u'/' + prefixo + QStringLiteral("/suporte/");
        m_http->arquivo(raiz + QStringLiteral("caixa/UPDATE.INI"), ini);
        m_http->arquivo(raiz + QStringLiteral("caixa/UPDATE.INI.sig"), assina(QStringLiteral("UPDATE.INI"), atual, ini));
        m_http->arquivo(raiz + QStringLiteral("Atualizador"), m_atualizador);
        m_http->arquivo(raiz + QStringLiteral("Atualizador.sig"), assina(QStringLiteral("Atualizador"), QStringLiteral("1.0.0.0"), m_atualizador));
        m_http->arquivo(raiz + QStringLiteral("caixa/mesa_novo"), novaVersao);
        m_http->arquivo(raiz + QStringLiteral("caixa/mesa_novo.sig"), assina(QStringLiteral("mesa_novo"), atual, novaVersao));
    }

    // Leaves a new version and its signature where the start and close swaps look for one.
    void poeVersaoNova(const QByteArray& conteudo, const QByteArray& assinatura)
    {
        Grava(ArquivoVersaoNova(), conteudo);
        Grava(ArquivoAssinatura(ArquivoVersaoNova()), assinatura);
    }

    QString arquivo(const QString& nome) const { return QDir(m_pasta->path()).filePath(nome); }

    // Everything in the dated logs.
    QString logDatado() const
    {
        QString tudo;
        // Walks subfolders because the dated logs are not kept directly in "log"; a missing folder
        // yields an empty string.
        QDirIterator it(arquivo(QStringLiteral("log")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            tudo += QString::fromLatin1(LeArquivo(it.next()));   // the logs are in the ANSI code page
        return tudo;
    }

private slots:
    void initTestCase()
    {
        // A negative result means libsodium failed to initialise, and no key or signature may be
        // made after that.
        QVERIFY(sodium_init() >= 0);
        crypto_sign_keypair(m_pk, m_sk);
        // Installed once for the whole run; the "chave do fornecedor" case clears it and restores
        // it straight after the call under test.
        DefineChavePublicaAtualizacao(QByteArray(reinterpret_cast<const char*>(m_pk), sizeof m_pk));
        // CM_ATUALIZADOR is the built updater's path. Several tests run it for real, so an empty
        // read stops the run here.
        m_atualizador = LeArquivo(QStringLiteral(CM_ATUALIZADOR));
        QVERIFY2(!m_atualizador.isEmpty(), CM_ATUALIZADOR);
        // 600000 ms, ten minutes; timer() checks that a re-armed timer keeps this interval.
        m_timer.setInterval(600000);
    }

    void init()
    {
        // A new folder per test, so files written by one test never reach the next.
        m_pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pasta->isValid());
        DefinePastaPrograma(m_pasta->path());
        DefinePastaLogDatado(arquivo(QStringLiteral("log")));
        m_http = std::make_unique<ServidorHttpTeste>();
        QVERIFY(m_http->ativo());
        DefineEnderecosAtualizacao(prod(), dev());
        // The list starts with the program name, so the endpoint choice reads the entry after it.
        DefineArgumentosPrograma({QStringLiteral("vaxtel")});
        DefineVersaoPrograma(QStringLiteral("1.0.0.0"));
        m_inicios.clear();
        // Returning true tells the code the start succeeded, so it goes on as if the process were
        // running.
        DefineIniciaProcesso([this](const QString& p, const QStringList& a) {
            m_inicios.append({p, a});
            return true;
        });
        m_dialogos = std::make_unique<DialogosRoteirizados>();
        m_excecao = std::make_unique<TException>();
        m_excecao->defineFLogFile(arquivo(QStringLiteral("vaxtel.Log")));
        ExibeMensagens = true;
        // Known current bytes; comparing the executable with them later shows whether a swap
        // happened.
        Grava(ArquivoExecutavelPrograma(), "vaxtel versao atual");
        // Started so each test can see whether the check stopped it or left it running.
        m_timer.start();
    }

    void cleanup()
    {
        // Clears every global the test set, so a later test begins from empty settings. The
        // addresses are cleared before the server they point to is destroyed.
        m_timer.stop();
        ExibeMensagens = false;
        m_excecao.reset();
        m_dialogos.reset();
        DefineIniciaProcesso({});
        DefineVersaoPrograma({});
        DefineArgumentosPrograma({});
        DefineEnderecosAtualizacao({}, {});
        m_http.reset();
        DefinePastaLogDatado({});
        DefinePastaPrograma({});
        m_pasta.reset();
    }

    void numeroVersao_data()
    {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<bool>("valida");
        QTest::newRow("1.0.0.0") << "1.0.0.0" << qint64(1000) << true;
        QTest::newRow("1.0.0.5") << "1.0.0.5" << qint64(1005) << true;
        QTest::newRow("digitos juntos") << "1.0.10.0" << qint64(10100) << true;
        QTest::newRow("vazia") << "" << qint64(0) << false;
        QTest::newRow("letra") << "1.0.a.0" << qint64(0) << false;
    }
    void numeroVersao()
    {
        QFETCH(QString, versao);
        QFETCH(qint64, numero);
        QFETCH(bool, valida);
        // Valid strings must give the number; the others must throw std::runtime_error.
        if (valida)
            QCOMPARE(NumeroVersao(versao), numero);
        else
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, NumeroVersao(versao));
    }

    // Which versions bring the question, and what the check leaves behind either way.
    void pergunta_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("iguais") << "1.0.0.0" << "1.0.0.0" << false;
        QTest::newRow("mais nova") << "1.0.0.0" << "1.0.1.0" << true;
        QTest::newRow("1.0.10.0 depois de 1.1.0.0") << "1.1.0.0" << "1.0.10.0" << true;
        // Reversed: 1100 offered against a program at 10100 is not newer, so there is no question.
        QTest::newRow("1.1.0.0 antes de 1.0.10.0") << "1.0.10.0" << "1.1.0.0" << false;
        QTest::newRow("servidor mais antigo") << "1.0.0.5" << "1.0.0.4" << false;
    }
    void pergunta()
    {
        QFETCH(QString, programa);
        QFETCH(QString, atual);
        QFETCH(bool, pergunta);
        DefineVersaoPrograma(programa);
        publica(QStringLiteral("prod"), atual);
        Grava(ArquivoDescritor(), "[MESA]\r\nATUAL=9.9.9.9\r\n");   // a stale descriptor never counts
        // Cancel, so no row may start anything.
        m_dialogos->responde(RespostaDialogo::Cancelar);

        ProcuraAtualizacao(ModoVerificacao::Pedido, m_timer, nullptr);

        // In Pedido mode the timer ends up stopped whether or not a question came.
        QVERIFY(!m_timer.isActive());
        QVERIFY(m_inicios.isEmpty());
        QVERIFY(LeArquivo(ArquivoDescritor()).contains("ATUAL=" + atual.toLatin1()));
        if (!pergunta) {
            // On failure, prints every dialog text, joined by '|'.
            QVERIFY2(m_dialogos->registros().empty(), qPrintable(m_dialogos->textos().join(u'|')));
            return;
        }
        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        const auto& r = m_dialogos->registros().front();
        QCOMPARE(r.texto, Pergunta);
        QCOMPARE(r.botoes, BotoesDialogo::OkCancelar);
    }

    // Declining re-arms only the automatic check; no question leaves the timer off.
    void timer_data()
    {
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<bool>("ativoDepois");
        // Only this row re-arms: an automatic check whose question was declined.
        QTest::newRow("automatico recusado") << true << "1.0.1.0" << true;
        QTest::newRow("pedido recusado") << false << "1.0.1.0" << false;
        // With nothing newer, even the automatic mode leaves the timer stopped.
        QTest::newRow("automatico sem novidade") << true << "1.0.0.0" << false;
    }
    void timer()
    {
        QFETCH(bool, automatico);
        QFETCH(QString, atual);
        QFETCH(bool, ativoDepois);
        publica(QStringLiteral("prod"), atual);
        m_dialogos->responde(RespostaDialogo::Cancelar);
        ProcuraAtualizacao(automatico ? ModoVerificacao::Automatico : ModoVerificacao::Pedido, m_timer, nullptr);
        QCOMPARE(m_timer.isActive(), ativoDepois);
        if (ativoDepois)
            QCOMPARE(m_timer.interval(), 600000);
        QVERIFY(m_inicios.isEmpty());
    }

    // The first argument picks the endpoint for the descriptor, the updater and its third argument.
    void endpoint_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("prefixo");
        // Only the exact text "Desenvolvimento" as the first argument picks dev; case matters and
        // later positions are ignored.
        QTest::newRow("sem argumento") << QStringList{"vaxtel"} << "prod";
        QTest::newRow("Desenvolvimento") << QStringList{"vaxtel", "Desenvolvimento"} << "dev";
        QTest::newRow("minusculas nao valem") << QStringList{"vaxtel", "desenvolvimento"} << "prod";
        QTest::newRow("so o primeiro") << QStringList{"vaxtel", "x", "Desenvolvimento"} << "prod";
    }
    void endpoint()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, prefixo);
        DefineArgumentosPrograma(argumentos);
        // Both endpoints publish the same files, so a wrong choice still succeeds and only shows
        // up in the request paths.
        publica(QStringLiteral("prod"), QStringLiteral("1.0.1.0"));
        publica(QStringLiteral("dev"), QStringLiteral("1.0.1.0"));
        m_dialogos->responde(RespostaDialogo::Ok);

        ProcuraAtualizacao(ModoVerificacao::Pedido, m_timer, nullptr);

        const QString raiz = u'/' + prefixo + QStringLiteral("/suporte/");
        // The check fetches the descriptor and its signature, then the updater and its signature,
        // in this order; the new version itself is never requested here.
        QCOMPARE(m_http->pedidos(), (QStringList{QStringLiteral("GET ") + raiz + QStringLiteral("caixa/UPDATE.INI"),
                                                 QStringLiteral("GET ") + raiz + QStringLiteral("caixa/UPDATE.INI.sig"),
                                                 QStringLiteral("GET ") + raiz + QStringLiteral("Atualizador"),
                                                 QStringLiteral("GET ") + raiz + QStringLiteral("Atualizador.sig")}));
        QCOMPARE(m_inicios.size(), 1);
        QCOMPARE(m_inicios[0].programa, ArquivoAtualizador());
        // The updater receives the folder under suporte, the file to fetch, and the chosen
        // endpoint's base URL ending in "suporte/".
        QCOMPARE(m_inicios[0].argumentos,
                 (QStringList{QStringLiteral("caixa/"), QStringLiteral("mesa_novo"), m_http->base() + prefixo + QStringLiteral("/suporte/")}));
        // The updater landed whole and runnable, with its signature.
        QCOMPARE(LeArquivo(ArquivoAtualizador()), m_atualizador);
        QVERIFY(QFileInfo(ArquivoAtualizador()).isExecutable());
        QVERIFY(AssinaturaValida(ArquivoAtualizador()));
    }

    void atualizadorPresenteNaoBaixa()
    {
        publica(QStringLiteral("prod"), QStringLiteral("1.0.1.0"));
        // A correctly signed updater already on disk is reused: only the two descriptor requests
        // are made, and it is still started once.
        Grava(ArquivoAtualizador(), m_atualizador);
        Grava(ArquivoAssinatura(ArquivoAtualizador()), assina(QStringLiteral("Atualizador"), QStringLiteral("1.0.0.0"), m_atualizador));
        m_dialogos->responde(RespostaDialogo::Ok);

        ProcuraAtualizacao(ModoVerificacao::Pedido, m_timer, nullptr);

        QCOMPARE(m_http->pedidos(), (QStringList{QStringLiteral("GET /prod/suporte/caixa/UPDATE.INI"),
                                                 QStringLiteral("GET /prod/suporte/caixa/UPDATE.INI.sig")}));
        QCOMPARE(m_inicios.size(), 1);
    }

    // An updater whose signature does not match is deleted, not started; so is one without any.
    void atualizadorAdulterado_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("comAssinatura");
        QTest::newRow("alterado") << QByteArray("programa trocado no caminho") << true;
        // This row writes the genuine updater bytes with no signature file, so the missing
        // signature is the only difference.
        QTest::newRow("sem assinatura") << QByteArray() << false;
    }
    void atualizadorAdulterado()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, comAssinatura);
        publica(QStringLiteral("prod"), QStringLiteral("1.0.1.0"));
        // An empty content column selects the genuine updater bytes.
        Grava(ArquivoAtualizador(), conteudo.isEmpty() ? m_atualizador : conteudo);
        if (comAssinatura)
            Grava(ArquivoAssinatura(ArquivoAtualizador()), assina(QStringLiteral("Atualizador"), QStringLiteral("1.0.0.0"), m_atualizador));
        m_dialogos->responde(RespostaDialogo::Ok);

        ProcuraAtualizacao(ModoVerificacao::Pedido, m_timer, nullptr);

        QVERIFY(m_inicios.isEmpty());
        QVERIFY(!QFile::exists(ArquivoAtualizador()));
        QVERIFY(!QFile::exists(ArquivoAssinatura(ArquivoAtualizador())));
        // Two dialogs: the question answered Ok, then the warning shown when the updater is
        // refused.
        QCOMPARE(m_dialogos->registros().size(), size_t(2));
        QCOMPARE(m_dialogos->registros().back().icone, IconeDialogo::Aviso);
    }

    // Download and conversion failures go to the executable's log with the warning box, and
    // leave the automatic check off for the rest of the run.
    void falhas_data()
    {
        QTest::addColumn<bool>("semDescritor");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("noLog");
        // The descriptor is removed from the server, so the log must name the path that failed to
        // download.
        QTest::newRow("descritor ausente") << true << "" << "suporte/caixa/UPDATE.INI";
        QTest::newRow("ATUAL vazio") << false << "" << "'' não é um valor inteiro válido";
        // The dots are dropped before conversion, so "1.0.x" is reported as '10x'.
        QTest::newRow("ATUAL com letras") << false << "1.0.x" << "'10x' não é um valor inteiro válido";
    }
    void falhas()
    {
        QFETCH(bool, semDescritor);
        QFETCH(QString, atual);
        QFETCH(QString, noLog);
        publica(QStringLiteral("prod"), atual);
        if (semDescritor)
            m_http->remove(QStringLiteral("/prod/suporte/caixa/UPDATE.INI"));
        QObject origem;
        ProcuraAtualizacao(ModoVerificacao::Automatico, m_timer, &origem);

        // Even in automatic mode, a failure leaves the timer stopped.
        QVERIFY(!m_timer.isActive());
        QVERIFY(m_inicios.isEmpty());
        const QString log = QString::fromLatin1(LeArquivo(m_excecao->FLogFile()));
        QVERIFY2(log.contains(noLog), qPrintable(log));
        // One dialog only, the warning; a failure never reaches the question.
        QCOMPARE(m_dialogos->registros().size(), size_t(1));
        QCOMPARE(m_dialogos->registros().front().icone, IconeDialogo::Aviso);
    }

    // The whole way: the check starts the downloaded updater, which fetches the new version;
    // the next start puts it in place and restarts; the start after that clears the old one.
    void fimAFim()
    {
        // Bytes that differ from the current executable, so the swap can be seen in the file
        // contents.
        const QByteArray nova = "vaxtel 1.0.1.0";
        publica(QStringLiteral("prod"), QStringLiteral("1.0.1.0"), nova);
        m_dialogos->responde(RespostaDialogo::Ok);
        ProcuraAtualizacao(ModoVerificacao::Automatico, m_timer, nullptr);
        QCOMPARE(m_inicios.size(), 1);

        QProcess atualizador;
        // Runs the real updater with exactly the arguments the check asked for, against the same
        // loopback server.
        atualizador.start(m_inicios[0].programa, m_inicios[0].argumentos);
        QVERIFY(atualizador.waitForFinished(60000));
        QCOMPARE(atualizador.exitStatus(), QProcess::NormalExit);
        // On a nonzero exit, the updater's stderr becomes the failure message.
        QVERIFY2(atualizador.exitCode() == 0, atualizador.readAllStandardError().constData());
        QCOMPARE(LeArquivo(ArquivoVersaoNova()), nova);

        m_inicios.clear();
        // Cleared so that only the restart notice is counted next.
        m_dialogos->limpa();
        // Returns true after a swap: it shows the notice, starts the executable with no arguments,
        // keeps the old bytes as the previous version and deletes the new file and its signature.
        QVERIFY(VerificaNovaVersao());
        QCOMPARE(m_dialogos->textos(), QStringList{Reinicio});
        QCOMPARE(m_inicios.size(), 1);
        QCOMPARE(m_inicios[0].programa, ArquivoExecutavelPrograma());
        QVERIFY(m_inicios[0].argumentos.isEmpty());
        QCOMPARE(LeArquivo(ArquivoExecutavelPrograma()), nova);
        QVERIFY(QFileInfo(ArquivoExecutavelPrograma()).isExecutable());
        QCOMPARE(LeArquivo(ArquivoVersaoAnterior()), QByteArray("vaxtel versao atual"));
        QVERIFY(!QFile::exists(ArquivoVersaoNova()));
        QVERIFY(!QFile::exists(ArquivoAssinatura(ArquivoVersaoNova())));

        m_inicios.clear();
        // With nothing waiting it returns false, and this start also deletes the previous version
        // left by the swap.
        QVERIFY(!VerificaNovaVersao());
        QVERIFY(!QFile::exists(ArquivoVersaoAnterior()));
        QVERIFY(m_inicios.isEmpty());
        QCOMPARE(LeArquivo(ArquivoExecutavelPrograma()), nova);
    }

    // A waiting version that fails the check is deleted and the current one stays, at start and
    // at close; the reason is logged.
    void versaoNovaRecusada_data()
    {
        QTest::addColumn<bool>("aoFechar");
        QTest::addColumn<int>("defeito");
        QTest::addColumn<QString>("motivo");
        // Each entry pairs a row name with a fragment expected in the dated log; the entry's index
        // selects the case in the test's switch.
        const QList<std::pair<const char*, QString>> defeitos = {
            {"alterada", QStringLiteral("não é o do manifesto")},
            {"sem assinatura", QStringLiteral("falta ou está vazio")},
            {"outra chave", QStringLiteral("não confere com a chave")},
            {"chave do fornecedor", QStringLiteral("chave")},   // the build's key, or none in a test build
            {"versao anterior", QStringLiteral("não é mais nova")},
            {"mesma versao", QStringLiteral("não é mais nova")},
            {"atualizador no lugar", QStringLiteral("é do arquivo \"Atualizador\"")},
            {"assinatura sem manifesto", QStringLiteral("não tem manifesto assinado")},
        };
        // Every defect runs twice, once through the start swap and once through the close swap,
        // giving 16 rows.
        for (bool fechar : {false, true})
            for (int i = 0; i < defeitos.size(); ++i)
                QTest::addRow("%s %s", fechar ? "fechar" : "iniciar", defeitos[i].first) << fechar << i << defeitos[i].second;
    }
    void versaoNovaRecusada()
    {
        QFETCH(bool, aoFechar);
        QFETCH(int, defeito);
        QFETCH(QString, motivo);
        const QByteArray nova = "vaxtel nova";
        const QString versao = QStringLiteral("1.0.1.0");
        switch (defeito) {
        case 0:
            // The signed manifest covers nova, but the file holds one extra byte.
            poeVersaoNova(nova + "!", assina(QStringLiteral("mesa_novo"), versao, nova));
            break;
        case 1:
            // The new version with no signature file at all.
            Grava(ArquivoVersaoNova(), nova);
            break;
        case 2: {
            unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
            crypto_sign_keypair(pk, sk);
            // A fresh key pair unrelated to the installed public key.
            poeVersaoNova(nova, assinaCom(sk, QStringLiteral("mesa_novo"), versao, nova));
            break;
        }
        case 3:
            // Signed with the test's key, checked against the one the build carries.
            poeVersaoNova(nova, assina(QStringLiteral("mesa_novo"), versao, nova));
            // With the test key cleared, the check falls back to the build's own key, which the
            // test key pair does not match.
            DefineChavePublicaAtualizacao({});
            break;
        case 4:   // an older signed build brought back
            poeVersaoNova(nova, assina(QStringLiteral("mesa_novo"), QStringLiteral("0.9.9.9"), nova));
            break;
        case 5:
            poeVersaoNova(nova, assina(QStringLiteral("mesa_novo"), QStringLiteral("1.0.0.0"), nova));
            break;
        case 6:   // the signed updater served as the new version
            // The bytes and manifest are the updater's, so the manifest name "Atualizador" does
            // not match the new version's file.
            poeVersaoNova(m_atualizador, assina(QStringLiteral("Atualizador"), versao, m_atualizador));
            break;
        // Only the bytes are signed, with no manifest text in front of the signature.
        default: {   // a bare signature of the bytes, as older builds published
            QByteArray sig(crypto_sign_BYTES, '\0');
            crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                                 reinterpret_cast<const unsigned char*>(nova.constData()), nova.size(), m_sk);
            poeVersaoNova(nova, sig);
        }
        }
        Grava(ArquivoVersaoAnterior(), "antiga");

        const bool trocou = aoFechar ? TrocaVersaoAoFechar() : VerificaNovaVersao();
        // Restored before any QVERIFY, because a failing check returns from the test and would
        // leave the key cleared for later tests.
        DefineChavePublicaAtualizacao(QByteArray(reinterpret_cast<const char*>(m_pk), sizeof m_pk));
        QVERIFY(!trocou);

        QVERIFY(!QFile::exists(ArquivoVersaoNova()));
        QVERIFY(!QFile::exists(ArquivoAssinatura(ArquivoVersaoNova())));
        QVERIFY(!QFile::exists(ArquivoVersaoAnterior()));
        QCOMPARE(LeArquivo(ArquivoExecutavelPrograma()), QByteArray("vaxtel versao atual"));
        QVERIFY(m_inicios.isEmpty());
        // A refusal shows no dialog; the reason goes only to the dated log.
        QVERIFY(m_dialogos->registros().empty());
        const QString log = logDatado();
        QVERIFY2(log.contains(motivo), qPrintable(log));
    }

    void trocaAoFechar()
    {
        const QByteArray nova = "vaxtel nova";
        poeVersaoNova(nova, assina(QStringLiteral("mesa_novo"), QStringLiteral("1.0.1.0"), nova));
        // The previous version left by an earlier swap is replaced by the current executable.
        Grava(ArquivoVersaoAnterior(), "da troca anterior");

        // The close swap installs the new version without starting anything or showing a dialog.
        QVERIFY(TrocaVersaoAoFechar());

        QCOMPARE(LeArquivo(ArquivoExecutavelPrograma()), nova);
        QCOMPARE(LeArquivo(ArquivoVersaoAnterior()), QByteArray("vaxtel versao atual"));
        QVERIFY(!QFile::exists(ArquivoVersaoNova()));
        QVERIFY(m_inicios.isEmpty());
        QVERIFY(m_dialogos->registros().empty());
    }

    void nadaEsperando()
    {
        // With no waiting version, both swaps return false and leave the executable untouched.
        QVERIFY(!VerificaNovaVersao());
        QVERIFY(!TrocaVersaoAoFechar());
        QCOMPARE(LeArquivo(ArquivoExecutavelPrograma()), QByteArray("vaxtel versao atual"));
        QVERIFY(m_inicios.isEmpty());
        QVERIFY(m_dialogos->registros().empty());
    }

    // A descriptor that its signature does not vouch for is refused whole: no question, nothing
    // started, nothing stored, and the reason in the logs.
    void descritorRecusado_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sem assinatura") << 0 << "suporte/caixa/UPDATE.INI.sig";
        QTest::newRow("outra chave") << 1 << "não confere com a chave";
        QTest::newRow("manifesto de outro arquivo") << 2 << "é do arquivo \"mesa_novo\"";
        QTest::newRow("alterado depois de assinado") << 3 << "não é o do manifesto";
        QTest::newRow("maior que 64 KB") << 4 << "limite de 65536 bytes";
    }
    void descritorRecusado()
    {
        QFETCH(int, caso);
        QFETCH(QString, motivo);
        publica(QStringLiteral("prod"), QStringLiteral("1.0.1.0"));
        const QString ini = QStringLiteral("/prod/suporte/caixa/UPDATE.INI");
        const QString sig = ini + QStringLiteral(".sig");
        if (caso == 0) {
            // Without the signature, the download of UPDATE.INI.sig fails and its path appears in
            // the log.
            m_http->remove(sig);
        } else if (caso == 1) {
            unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
            crypto_sign_keypair(pk, sk);
            // A valid signature over the right descriptor, made with a key other than the
            // installed one.
            m_http->arquivo(sig, assinaCom(sk, QStringLiteral("UPDATE.INI"), QStringLiteral("1.0.1.0"), descritor("1.0.1.0")));
        } else if (caso == 2) {
            const QByteArray outro = "qualquer";
            m_http->arquivo(ini, outro);
            // Correctly signed, but as "mesa_novo", so the manifest names a different file.
            m_http->arquivo(sig, assina(QStringLiteral("mesa_novo"), QStringLiteral("1.0.1.0"), outro));
        } else if (caso == 3) {
            m_http->arquivo(ini, descritor("9.0.0.0"));
        } else {
            // 400 KiB of padding puts it far above the 65536-byte limit, even though it is
            // correctly signed.
            const QByteArray grande = descritor("1.0.1.0") + QByteArray(400 * 1024, ';');
            m_http->arquivo(ini, grande);
            m_http->arquivo(sig, assina(QStringLiteral("UPDATE.INI"), QStringLiteral("1.0.1.0"), grande));
        }
        QObject origem;
        ProcuraAtualizacao(ModoVerificacao::Automatico, m_timer, &origem);

        QVERIFY(m_inicios.isEmpty());
        QVERIFY(!m_timer.isActive());
        QVERIFY(!QFile::exists(ArquivoDescritor()));
        QVERIFY(!QFile::exists(ArquivoAtualizador()));
        QCOMPARE(m_dialogos->registros().size(), size_t(1));   // the error box, no question
        QCOMPARE(m_dialogos->registros().front().icone, IconeDialogo::Aviso);
        // The reason may land in either log, so both are searched.
        const QString log = QString::fromLatin1(LeArquivo(m_excecao->FLogFile())) + logDatado();
        QVERIFY2(log.contains(motivo), qPrintable(log));
    }

    // A server that sends a byte now and then never holds the check past its deadline, and
    // the user's input is taken meanwhile.
    void servidorGotejando()
    {
        // Read on the server thread inside the provider, hence atomic.
        std::atomic<bool> parar{false};
        httplib::Server gotejador;
        gotejador.Get(R"(/.*)", [&parar](const httplib::Request&, httplib::Response& res) {
            // Every path gets a body that never ends: one ';' every 100 ms until parar is set.
            res.set_chunked_content_provider("text/plain", [&parar](size_t, httplib::DataSink& sink) {
                if (parar)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write(";", 1);
            });
        });
        // Binds to a free loopback port; a result that is not positive means binding failed.
        const int porta = gotejador.bind_to_any_port("127.0.0.1");
        QVERIFY(porta > 0);
        // Listens on its own thread because ProcuraAtualizacao blocks this one until the deadline.
        std::thread linha([&] { gotejador.listen_after_bind(); });
        // Runs on any exit, including a failed check. parar goes first so the provider returns
        // false, then stop, then join.
        const auto fim = qScopeGuard([&] {
            parar = true;
            gotejador.stop();
            linha.join();
        });
        DefineEnderecosAtualizacao(QStringLiteral("http://127.0.0.1:%1/prod/").arg(porta), dev());
        // 1500 ms, which the log reports as "1.5 s"; it is set back to 0 right after the call.
        DefinePrazoAtualizacaoMs(1500);
        int eventosDuranteAVerificacao = 0;
        QTimer relogio;
        connect(&relogio, &QTimer::timeout, this, [&] { ++eventosDuranteAVerificacao; });
        // Ticks every 50 ms; a positive count shows that events were handled while the check was
        // blocked.
        relogio.start(50);

        QObject origem;
        ProcuraAtualizacao(ModoVerificacao::Automatico, m_timer, &origem);
        DefinePrazoAtualizacaoMs(0);

        QVERIFY(eventosDuranteAVerificacao > 0);   // the loop kept running
        QVERIFY(m_inicios.isEmpty());
        QVERIFY(!QFile::exists(ArquivoDescritor()));
        const QString log = QString::fromLatin1(LeArquivo(m_excecao->FLogFile()));
        QVERIFY2(log.contains(QStringLiteral("o prazo de 1.5 s terminou")), qPrintable(log));
    }

    // The updater fetches only the two files the terminal asks of it.
    void atualizadorRecusaOutroNome_data()
    {
        QTest::addColumn<QString>("nome");
        // Three rows: the program's own name, a relative path leading out of caixa/, and any other
        // name.
        QTest::newRow("o programa") << "vaxtel";
        QTest::newRow("caminho") << "../mesa_novo";
        QTest::newRow("outro") << "mesa_old";
    }
    void atualizadorRecusaOutroNome()
    {
        QFETCH(QString, nome);
        publica(QStringLiteral("prod"), QStringLiteral("1.0.1.0"));
        // Both files exist on the server, so a refusal cannot come from a missing download.
        m_http->arquivo(QStringLiteral("/prod/suporte/caixa/") + nome, "trocado");
        m_http->arquivo(QStringLiteral("/prod/suporte/caixa/") + nome + QStringLiteral(".sig"), "x");
        Grava(ArquivoAtualizador(), m_atualizador);
        // Grava does not set the executable bit, so owner read, write and execute are set here
        // before QProcess starts the file.
        QFile::setPermissions(ArquivoAtualizador(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess p;
        p.start(ArquivoAtualizador(), {QStringLiteral("caixa/"), nome, prod() + QStringLiteral("suporte/")});
        QVERIFY(p.waitForFinished(60000));
        // Exit code 2 and no request at all: the name is rejected before anything is downloaded.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("recusado"));
        QVERIFY(m_http->pedidos().isEmpty());
        QCOMPARE(LeArquivo(ArquivoExecutavelPrograma()), QByteArray("vaxtel versao atual"));
    }

    // The updater program on its own: a failed download leaves nothing behind.
    void atualizadorSemArquivoNoServidor()
    {
        Grava(ArquivoAtualizador(), m_atualizador);
        QFile::setPermissions(ArquivoAtualizador(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only the new version is served, with no .sig beside it.
        m_http->arquivo(QStringLiteral("/prod/suporte/caixa/mesa_novo"), "sem assinatura publicada");
        QProcess p;
        p.start(ArquivoAtualizador(), {QStringLiteral("caixa/"), QStringLiteral("mesa_novo"), prod() + QStringLiteral("suporte/")});
        QVERIFY(p.waitForFinished(60000));
        // Exit code 1 names the missing signature, and neither the new version nor a signature may
        // be left on disk.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("mesa_novo.sig"));
        QVERIFY(!QFile::exists(ArquivoVersaoNova()));
        QVERIFY(!QFile::exists(ArquivoAssinatura(ArquivoVersaoNova())));
    }
};

// QTEST_MAIN supplies main and runs the slots. The moc include is needed because a Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TesteAtualizacao)
#include "test_atualizacao.moc"
