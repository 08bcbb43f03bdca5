// The connection module at start: the connection file, the main and back-office connections,
// the reserve check, the integration server, and what the user sees when something fails.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "ConfigConexao.h"
#include "Dialogos.h"
#include "Globais.h"
#include "Gravacao.h"
#include "IniArquivo.h"
#include "Instalacao.h"
#include "PostgresTeste.h"
#include "Segredo.h"
#include "TDmConexao.h"
#include "uLibrary.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QGuiApplication>
#include "ServicosTelaQt.h"
#include <QtTest>

namespace {

using Resultado = TDmConexao::Resultado;

// Expected texts are compared exactly (QCOMPARE) or as prefixes (startsWith) against what the
// dialogs record, so they must match the module's wording character for character.
const QString PerguntaDados = QStringLiteral("Houve uma falha ao conectar ao Banco de Dados (Sessão Dados). Deseja configurar a conexão?");
const QString PerguntaRetaguarda = QStringLiteral("Houve uma falha ao conectar ao Banco de Dados (Sessão Retaguarda). Deseja configurar a conexão?");
const QString Contate = QStringLiteral("Contate o suporte para verificar os motivos de não conseguir conectar ao banco de dados.");
const QString FalhaConsulta = QStringLiteral("Falha ao tentar consultar sequencia no banco de dados. O sistema irá criar uma tabela sequencia para gerenciamento.");
const QString FalhaGera = QStringLiteral("Falha ao tentar gera Sequencia. Favor informar a suporte verifique sessão [SERVIDOR]: ");
const QString FalhaIntegracao = QStringLiteral("Erro ao conectar servidor para integração. Entre em contato com o supoer tecnico:\n");
// Nothing listens there: the connection is refused at once.
const QString HostFechado = QStringLiteral("127.0.0.1:1");

// An unset variable gives an empty string, which the Firebird case of conectaRetaguarda would then
// write into the file as it is.
QString env(const char* nome) { return qEnvironmentVariable(nome); }

// A station folder (readable by the Firebird server) that is the program folder while it lives.
class Estacao {
public:
    // Mode 0755 on the temporary folder lets a server process running as another user reach
    // databases copied into it. The program folder and the dated log folder are then pointed here,
    // and Dados is created because the default database path lives under it.
    Estacao()
    {
        QFile::setPermissions(m_pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        DefinePastaPrograma(m_pasta.path());
        DefinePastaLogDatado(m_pasta.filePath(QStringLiteral("log")));
        QDir().mkpath(m_pasta.filePath(QStringLiteral("Dados")));
    }
    // Both folders are reset to empty before m_pasta is destroyed, which happens after this body,
    // so the globals never point into a deleted directory.
    ~Estacao()
    {
        DefinePastaLogDatado({});
        DefinePastaPrograma({});
    }
    QString pasta() const { return m_pasta.path(); }
    // A fresh copy of the demo database at Dados/DADOS.FDB.
    QString bancoPadrao()
    {
        // QFile::copy does not overwrite an existing file, so the old copy is removed first. The
        // fresh copy then gets owner and group read/write (0660), so a server in the file's group
        // can open it.
        const QString destino = CaminhoBancoPadrao();
        QFile::remove(destino);
        QFile::copy(BancoTeste::demo(), destino);
        QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return destino;
    }
    // A second copy of the demo database under Dados, used where a test must tell which database a
    // connection opened.
    QString outroBanco() { return BancoTeste::copiaDemo(m_pasta.filePath(QStringLiteral("Dados"))); }
    // Everything written under the dated log folder.
    QString logs() const
    {
        // Concatenates every file found recursively under log, in iteration order. Files that
        // cannot be opened are skipped, and an absent folder gives an empty string.
        QString tudo;
        QDirIterator it(m_pasta.filePath(QStringLiteral("log")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                tudo += QString::fromLatin1(f.readAll());
        }
        return tudo;
    }

private:
    // QTemporaryDir removes the folder, and every database copied into it, when the station goes
    // out of scope.
    QTemporaryDir m_pasta;
};

// Both session paths are the given ones, with the test database credentials. The integration
// server points at HostFechado, so any attempt to reach it is refused rather than left waiting.
ConfigConexao configuracao(const QString& dados, const QString& retaguarda)
{
    ConfigConexao c;
    c.dadosPath = dados;
    c.dadosUsuario = BancoTeste::usuario();
    c.dadosSenha = BancoTeste::senha();
    c.retaguardaPath = retaguarda;
    c.retaguardaUsuario = BancoTeste::usuario();
    c.retaguardaSenha = BancoTeste::senha();
    c.servidorDriver = QStringLiteral("PostgreSql");
    c.servidorHost = HostFechado;
    c.servidorDatabase = QStringLiteral("integracao");
    c.servidorUsuario = QStringLiteral("cm");
    c.servidorSenha = QStringLiteral("x");
    return c;
}

// This program's database on the test PostgreSQL cluster as the integration server.
void usaPostgres(ConfigConexao& c)
{
    c.servidorDriver = QStringLiteral("PostgreSql");
    // Host and port are joined as "host:port", the form the connection file uses for the server's
    // port (see servidorPorTipo).
    c.servidorHost = PostgresTeste::host() + u':' + QString::number(PostgresTeste::porta());
    c.servidorDatabase = PostgresTeste::banco();
    c.servidorUsuario = PostgresTeste::usuario();
    c.servidorSenha = PostgresTeste::senha();
}

// Writes the same file the module reads at start, in the current station's program folder.
void grava(const ConfigConexao& c) { GravaArquivoConexao(ArquivoConexaoPadrao(), c); }

void removeReserva(const QString& banco)
{
    // Drops the reserve tables through a separate connection, so start-up finds no SEQUENCIA; the
    // log table is dropped first, then SEQUENCIA.
    auto c = BancoTeste::conecta(banco);
    c->executaDireto(QStringLiteral("DROP TABLE SEQUENCIA_LOG"));
    c->executaDireto(QStringLiteral("DROP TABLE SEQUENCIA"));
    c->fecha();
}

bool existeTabela(const QString& banco, const QString& tabela)
{
    auto c = BancoTeste::conecta(banco);
    // Counts rows in the Firebird catalogue rdb$relations. Firebird stores unquoted names in upper
    // case, so callers pass the name that way, as in SEQUENCIA.
    return c->valor(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :t"), {{"t", tabela}}).toInt() == 1;
}

} // namespace

// Each slot builds its own Estacao, writes a connection file when it needs one, scripts the dialog
// answers with DialogosRoteirizados and runs one local TDmConexao. Rows come from the matching
// _data slot.
class TestConexao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstalaServicosTela();   // the wait cursor is the screen's
        // Called once up front; every station later copies from the path it returns.
        BancoTeste::demo();
    }

    void cleanupTestCase()
    {
        // Drops the test PostgreSQL database only when that service was available for this run.
        if (servicos::postgres())
            PostgresTeste::remove();
    }

    // Whatever the path taken, the database-wait cursor is gone afterwards.
    void cleanup()
    {
        // Runs after every test function, including rows that return early. Each TDmConexao is
        // local to its test, so a null gConexaoDados here shows that destroying the module cleared
        // what it had published.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(gConexaoDados, nullptr);   // the module took its references with it
    }

    void semArquivoGravaPadraoEAbreOEmbarcado()
    {
        // No connection file is written, so the module has to create one from the defaults and
        // open the local database under Dados.
        Estacao estacao;
        estacao.bancoPadrao();
        DialogosRoteirizados dialogos;
        QVERIFY(!QFile::exists(ArquivoConexaoPadrao()));

        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);

        QVERIFY(dialogos.registros().empty());
        // The defaults are checked through the file rather than through dm's fields, which shows
        // they were written and not only used.
        const ConfigConexao lido = LeArquivoConexao();
        QCOMPARE(lido.dadosPath, CaminhoBancoPadrao());
        QCOMPARE(lido.retaguardaPath, CaminhoBancoPadrao());
        QCOMPARE(lido.dadosUsuario, QStringLiteral("SYSDBA"));
        QCOMPARE(lido.dadosSenha, Instalacao::Le().senhaBancoPadrao);
        QCOMPARE(lido.servidorDriver, QStringLiteral("PostgreSql"));
        QCOMPARE(lido.servidorHost, QString());
        QCOMPARE(lido.reservado, 1000);
        QCOMPARE(lido.minimo, 100);
        QCOMPARE(dm.sPathPAF, CaminhoBancoPadrao());

        QVERIFY(dm.ConexaoDBX.conectada());
        QVERIFY(dm.ConexaoRet.conectada());
        QCOMPARE(gConexaoDados, &dm.ConexaoDBX);
        QCOMPARE(gConexaoRetaguarda, &dm.ConexaoRet);
        // The table exists: the catalogue check is the only statement, the reserve is left
        // alone and the integration server is not contacted.
        QCOMPARE(dm.ConexaoDBX.comandosExecutados(), 1);
        // Zero rows shows that the existing table was not filled.
        QCOMPARE(dm.ConexaoDBX.valor(QStringLiteral("select count(*) from sequencia")).toInt(), 0);
        QVERIFY(!dm.FDConexaoServer().conectada());
        QCOMPARE(gConexaoSequencia, nullptr);
    }

    // The defaults file cannot be written (the installation key is unusable): said, and the end.
    void falhaInesperadaEncerra()
    {
        Estacao estacao;
        estacao.bancoPadrao();
        // A directory with the key file's name makes the installation key unusable and the
        // defaults unwritable. That is the unexpected failure this test needs.
        QVERIFY(QDir(estacao.pasta()).mkdir(QStringLiteral("Instalacao.chave")));
        DialogosRoteirizados dialogos;

        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::EncerrarPrograma);

        QCOMPARE(int(dialogos.registros().size()), 1);
        QCOMPARE(dialogos.registros()[0].titulo, QStringLiteral("Atenção"));
        // The message is the generic prefix followed by the underlying reason. The next check
        // makes sure the installation's database password is not part of it.
        QVERIFY2(dialogos.registros()[0].texto.startsWith(QStringLiteral("Houve uma falha desconhecida. Favor informar a suporte: Não foi possível")),
                 qPrintable(dialogos.registros()[0].texto));
        QVERIFY(!dialogos.registros()[0].texto.contains(Instalacao::Le().senhaBancoPadrao));
        QVERIFY(!dm.ConexaoDBX.conectada());
    }

    void recusaConfigurarEncerra_data()
    {
        // In the Dados row the main path is bad. In the Retaguarda row the main database opens and
        // only the back-office path is bad, so the back-office question is asked.
        QTest::addColumn<bool>("dadosAcessivel");
        QTest::addColumn<QString>("pergunta");
        QTest::newRow("Dados") << false << PerguntaDados;
        QTest::newRow("Retaguarda") << true << PerguntaRetaguarda;
    }

    // "No" ends the start-up there: nothing after the question runs, nothing is published.
    void recusaConfigurarEncerra()
    {
        QFETCH(bool, dadosAcessivel);
        QFETCH(QString, pergunta);
        Estacao estacao;
        const QString bom = estacao.bancoPadrao();
        const QString ruim = estacao.pasta() + QStringLiteral("/Dados/NAO_EXISTE.FDB");
        // Both rows give the back-office session the missing file; the row only decides whether
        // the main one is reachable.
        grava(configuracao(dadosAcessivel ? bom : ruim, ruim));
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Nao);
        int configuracoes = 0;

        TDmConexao dm;
        // abreConfiguracao is what the module calls to configure the connection. Counting the
        // calls shows whether the module went on to it after the answer.
        dm.abreConfiguracao = [&] { ++configuracoes; };
        QCOMPARE(dm.DataModuleCreate(), Resultado::EncerrarPrograma);

        QCOMPARE(int(dialogos.registros().size()), 1);
        const auto& r = dialogos.registros()[0];
        QCOMPARE(r.texto, pergunta);
        QCOMPARE(r.titulo, QStringLiteral("Confirmação"));
        QCOMPARE(int(r.botoes), int(BotoesDialogo::SimNao));
        // The question offers Yes and No with Yes as the default button, yet "No" must leave the
        // count at zero.
        QCOMPARE(int(r.padrao), int(RespostaDialogo::Sim));
        QCOMPARE(configuracoes, 0);
        QVERIFY(!dm.ConexaoRet.conectada());
        // In the Retaguarda row the main connection opened before the back-office failure and
        // stays open. In both rows nothing is published in the globals.
        QCOMPARE(dm.ConexaoDBX.conectada(), dadosAcessivel);
        QCOMPARE(gConexaoDados, nullptr);
        QCOMPARE(gConexaoRetaguarda, nullptr);
    }

    // Yes opens the dialog, reads the file again and tries once more.
    void configuracaoCorrigidaAbreNaSegundaTentativa()
    {
        Estacao estacao;
        const QString bom = estacao.bancoPadrao();
        grava(configuracao(estacao.pasta() + QStringLiteral("/Dados/NAO_EXISTE.FDB"), bom));
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Sim);
        // A non-null marker: if abreConfiguracao were never called, the comparison with nullptr
        // below would fail instead of passing by chance.
        const QCursor* cursorNoDialogo = reinterpret_cast<const QCursor*>(1);

        TDmConexao dm;
        // Records the cursor while the configuration step runs, then rewrites the file with good
        // paths for the module to read again on its retry.
        dm.abreConfiguracao = [&] {
            cursorNoDialogo = QGuiApplication::overrideCursor();
            grava(configuracao(bom, bom));   // what the user fixes in the dialog
        };
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);

        // A single question: the retry succeeded, so no second-failure warning follows it.
        QCOMPARE(dialogos.textos(), QStringList{PerguntaDados});
        QCOMPARE(cursorNoDialogo, nullptr);   // the dialog is used with the normal cursor
        QVERIFY(dm.ConexaoDBX.conectada());
        QCOMPARE(dm.ConexaoDBX.banco(), bom);
        QCOMPARE(gConexaoDados, &dm.ConexaoDBX);
    }

    // Yes and a second failure: the warning, then start-up goes on with the main connection
    // closed (the back-office one opens; the reserve check cannot read the closed connection).
    void segundaFalhaAvisaESegue()
    {
        Estacao estacao;
        const QString bom = estacao.bancoPadrao();
        grava(configuracao(estacao.pasta() + QStringLiteral("/Dados/NAO_EXISTE.FDB"), bom));
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Sim);
        int configuracoes = 0;

        TDmConexao dm;
        dm.abreConfiguracao = [&] { ++configuracoes; };
        // The records explain the result, in this order: the question, the Contate warning, the
        // reserve-read failure, and finally the generation failure that ends start-up.
        const Resultado resultado = dm.DataModuleCreate();

        QCOMPARE(configuracoes, 1);
        const auto& r = dialogos.registros();
        // At least three records are required; what lies between FalhaConsulta and the final
        // FalhaGera is not pinned down.
        QVERIFY(r.size() >= 3);
        QCOMPARE(r[0].texto, PerguntaDados);
        QCOMPARE(r[1].titulo, QStringLiteral("Atenção"));
        QCOMPARE(r[1].texto, Contate);
        QCOMPARE(int(r[1].icone), int(IconeDialogo::Aviso));
        QCOMPARE(r[2].texto, FalhaConsulta);
        QVERIFY(!dm.ConexaoDBX.conectada());
        QVERIFY(dm.ConexaoRet.conectada());
        // The reserve cannot be built without the integration server (closed here).
        QVERIFY(r.back().texto.startsWith(FalhaGera));
        QCOMPARE(resultado, Resultado::EncerrarPrograma);
    }

    void arquivoDeConexaoDanificado_data()
    {
        QTest::addColumn<QString>("caso");
        // A non-empty motivo must appear in both the question and the log. An empty one means the
        // file must open the database it names.
        QTest::addColumn<QString>("motivo");   // empty: the file is read and used
        QTest::newRow("lixo binário") << "binario" << "não é um arquivo de texto";
        QTest::newRow("vazio") << "vazio" << "está vazio";
        QTest::newRow("só CR") << "soCR" << "";
        QTest::newRow("UTF-16 com BOM") << "utf16" << "";
        QTest::newRow("maior que 1 MB") << "grande" << "mais que o limite de 1 MB";
        QTest::newRow("pasta") << "pasta" << "pasta com o nome do arquivo";
        QTest::newRow("sem [DADOS]") << "semDados" << "falta a seção [DADOS]";
    }

    // A connection file that exists but cannot be used is said so, naming the file and what is
    // wrong, and the station never falls back to its local database; files Windows reads
    // (lone CRs, UTF-16) open the database they name.
    void arquivoDeConexaoDanificado()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        Estacao estacao;
        estacao.bancoPadrao();   // what the defaults would open
        const QString outro = estacao.outroBanco();
        const QString arquivo = ArquivoConexaoPadrao();
        // A valid file with CRLF line endings that names outro for both sessions. Each case below
        // damages it or re-encodes it.
        const QByteArray linhas = "[DADOS]\r\nPATH=" + outro.toUtf8() + "\r\nUSUARIO=SYSDBA\r\nSENHA=" + BancoTeste::senha().toUtf8()
            + "\r\n[RETAGUARDA]\r\nPATH=" + outro.toUtf8() + "\r\n";
        QByteArray bytes;
        if (caso == "binario") {
            bytes = linhas;
            // Five raw bytes, a NUL among them, go in at offset 10. That is inside the first PATH
            // key: "[DADOS]\r\n" is 9 bytes, plus one more character.
            bytes.insert(10, QByteArray("\x00\x01\x02\xff\xfe", 5));
        } else if (caso == "soCR") {
            // Every CRLF becomes a lone CR, and the reader has to accept that as a line ending.
            bytes = QByteArray(linhas).replace("\r\n", "\r");
        } else if (caso == "utf16") {
            const QString texto = QString::fromUtf8(linhas);
            // The BOM bytes FF FE are followed by the string's UTF-16 code units in host byte
            // order, which on a little-endian host gives a UTF-16LE file.
            bytes = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
        } else if (caso == "grande") {
            // 1100 × 1024 = 1,126,400 padding bytes push the file past 1 MB (1,048,576 bytes),
            // even though it begins with valid content.
            bytes = linhas + QByteArray(1100 * 1024, ';');
        } else if (caso == "semDados") {
            // A file with only the back-office section. The "vazio" case falls through every
            // branch and writes zero bytes.
            bytes = "[RETAGUARDA]\r\nPATH=" + outro.toUtf8() + "\r\n";
        }
        if (caso == "pasta") {
            // A directory takes the place of the file at the path ArquivoConexaoPadrao returns, as
            // the isDir check further down confirms.
            QVERIFY(QDir(estacao.pasta()).mkdir(QStringLiteral("ConfigCx.ini")));
        } else {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        DialogosRoteirizados dialogos;
        // "No" to the question, so a damaged file must end start-up without the configuration step
        // ever running.
        dialogos.responde(RespostaDialogo::Nao);
        int configuracoes = 0;

        TDmConexao dm;
        dm.abreConfiguracao = [&] { ++configuracoes; };
        const Resultado resultado = dm.DataModuleCreate();

        if (motivo.isEmpty()) {
            // In the readable rows there is no dialog, and both sessions are on outro rather than
            // on the default database that bancoPadrao put in place.
            QCOMPARE(resultado, Resultado::Pronto);
            QVERIFY2(dialogos.registros().empty(), qPrintable(dialogos.textos().join('|')));
            QCOMPARE(dm.ConexaoDBX.banco(), outro);
            QVERIFY(dm.ConexaoDBX.conectada());
            QCOMPARE(dm.ConexaoRet.banco(), outro);
            return;
        }
        QCOMPARE(resultado, Resultado::EncerrarPrograma);
        QCOMPARE(int(dialogos.registros().size()), 1);
        const auto& r = dialogos.registros()[0];
        QCOMPARE(r.titulo, QStringLiteral("Confirmação"));
        // The path is shown with native separators, which on Windows means backslashes.
        QVERIFY2(r.texto.contains(QDir::toNativeSeparators(arquivo)), qPrintable(r.texto));
        QVERIFY2(r.texto.contains(motivo), qPrintable(r.texto));
        QVERIFY(r.texto.endsWith(QStringLiteral("Deseja configurar a conexão?")));
        QCOMPARE(configuracoes, 0);
        QVERIFY(!dm.ConexaoDBX.conectada());
        QVERIFY(!dm.ConexaoRet.conectada());
        // The local default database must not have been tried as a fallback.
        QVERIFY(dm.ConexaoDBX.banco() != CaminhoBancoPadrao());
        QCOMPARE(gConexaoDados, nullptr);
        // Left as found, for support to look at.
        if (caso == "pasta") {
            QVERIFY(QFileInfo(arquivo).isDir());
        } else {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The bytes are compared exactly: after a "No" the module must not rewrite, repair or
            // remove the damaged file.
            QCOMPARE(f.readAll(), bytes);
        }
        // The reason must also reach the dated log, where support looks for it.
        QVERIFY2(estacao.logs().contains(motivo), qPrintable(estacao.logs()));
    }

    // Yes: the dialog's save sets the damaged file aside and writes a new one, which opens.
    // Left as it was: the reason again, and the end.
    void arquivoDanificadoCorrigidoNoDialogo_data()
    {
        QTest::addColumn<bool>("corrige");
        QTest::newRow("corrigido") << true;
        QTest::newRow("não corrigido") << false;
    }

    void arquivoDanificadoCorrigidoNoDialogo()
    {
        QFETCH(bool, corrige);
        Estacao estacao;
        const QString outro = estacao.outroBanco();
        // Twenty bytes including NULs and non-text bytes. The explicit length keeps the embedded
        // zero bytes that a plain C string would cut off.
        const QByteArray lixo("\x7f" "ELF\x02\x01\x01\x00\x00\x00garbage", 20);
        {
            QFile f(ArquivoConexaoPadrao());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(lixo);
        }
        DialogosRoteirizados dialogos;
        // Yes opens the configuration step, which rewrites the file only in the "corrigido" row.
        dialogos.responde(RespostaDialogo::Sim);

        TDmConexao dm;
        dm.abreConfiguracao = [&] {
            if (corrige)
                grava(configuracao(outro, outro));
        };
        const Resultado resultado = dm.DataModuleCreate();

        // Without a fix the file is still damaged on the retry. The second record is a warning
        // that repeats the reason, and start-up ends.
        if (!corrige) {
            QCOMPARE(resultado, Resultado::EncerrarPrograma);
            QCOMPARE(int(dialogos.registros().size()), 2);
            QCOMPARE(dialogos.registros()[1].titulo, QStringLiteral("Atenção"));
            QVERIFY(dialogos.registros()[1].texto.contains(QStringLiteral("não é um arquivo de texto")));
            QVERIFY(!dm.ConexaoDBX.conectada());
            return;
        }
        QCOMPARE(resultado, Resultado::Pronto);
        QCOMPARE(dialogos.registros().size(), size_t(1));
        QCOMPARE(dm.ConexaoDBX.banco(), outro);
        QVERIFY(dm.ConexaoDBX.conectada());
        // After the fix, the damaged bytes are kept byte for byte beside the new file, with the
        // suffix .danificado.
        QFile guardado(ArquivoConexaoPadrao() + QStringLiteral(".danificado"));
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QCOMPARE(guardado.readAll(), lixo);
    }

    // A password sealed on another station: the message and the log say that it could not be
    // decrypted here, rather than leave support to guess.
    void senhaDeOutraEstacao()
    {
        Estacao estacao;
        // Whether a Firebird server is available for this run.
        const bool servidor = servicos::firebird();
        // The embedded engine takes any password: without the server, a missing file fails instead.
        const QString banco = servidor ? BancoTeste::noServidor(BancoTeste::copiaDemo(estacao.pasta())) : estacao.pasta() + QStringLiteral("/Dados/NAO_EXISTE.FDB");
        const QString segredo = QStringLiteral("Zq7-outra-estacao");
        ConfigConexao cfg = configuracao(banco, banco);
        // The same value for all three passwords, so the test can check that each is reported and
        // that none leaks.
        cfg.dadosSenha = cfg.retaguardaSenha = cfg.servidorSenha = segredo;
        grava(cfg);
        // The installation key of the station that wrote the file is not this one.
        QFile::remove(ArquivoChaveInstalacao());
        {
            QFile chave(ArquivoChaveInstalacao());
            QVERIFY(chave.open(QIODevice::WriteOnly));
            // 32 bytes overwrite the key file after the file was written, so the passwords sealed
            // with the previous key cannot be opened.
            chave.write(QByteArray(32, '\x42'));
        }
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Nao);

        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::EncerrarPrograma);
        // The unreadable entries are listed as section/key in file order: Dados, then back-office,
        // then the server password.
        QCOMPARE(dm.segredosIlegiveis, (QStringList{QStringLiteral("DADOS/SENHA"), QStringLiteral("RETAGUARDA/SENHA"),
                                                    QStringLiteral("SERVIDOR/PASSWORD")}));
        QVERIFY(dialogos.registros().size() >= 2);
        // The first record is the decryption warning naming "[DADOS] SENHA"; the connection
        // question only comes after it.
        const QString aviso = dialogos.registros()[0].texto;
        QVERIFY2(aviso.contains(QStringLiteral("[DADOS] SENHA")) && aviso.contains(QStringLiteral("não pôde ser decifrada nesta estação")),
                 qPrintable(aviso));
        QCOMPARE(dialogos.registros()[1].texto, PerguntaDados);
        QVERIFY2(estacao.logs().contains(QStringLiteral("não pôde ser decifrada nesta estação")), qPrintable(estacao.logs()));
        // The log names the problem but never carries the password itself.
        QVERIFY(!estacao.logs().contains(segredo));
    }

    void semReservaEServidorInacessivelEncerra_data()
    {
        QTest::addColumn<QString>("tipo");
        // Both kinds keep the host at HostFechado. The database is a path under Dados, so the
        // Firebird row has a file to name.
        QTest::newRow("PostgreSql") << QStringLiteral("PostgreSql");
        QTest::newRow("Firebird embaralhado") << QStringLiteral("Firebird");
    }

    void semReservaEServidorInacessivelEncerra()
    {
        QFETCH(QString, tipo);
        Estacao estacao;
        const QString banco = estacao.bancoPadrao();
        removeReserva(banco);
        ConfigConexao cfg = configuracao(banco, banco);
        cfg.servidorDriver = tipo;
        cfg.servidorDatabase = estacao.pasta() + QStringLiteral("/Dados/SEQ.FDB");
        grava(cfg);
        DialogosRoteirizados dialogos;

        {
            TDmConexao dm;
            // With no reserve and no server there is a single warning. It begins with FalhaGera
            // and is followed by more than five characters of the driver's own reason.
            QCOMPARE(dm.DataModuleCreate(), Resultado::EncerrarPrograma);
            QCOMPARE(int(dialogos.registros().size()), 1);
            const auto& r = dialogos.registros()[0];
            QCOMPARE(r.titulo, QStringLiteral("Atenção"));
            QVERIFY2(r.texto.startsWith(FalhaGera), qPrintable(r.texto));
            QVERIFY2(r.texto.size() > FalhaGera.size() + 5, qPrintable(r.texto));   // the driver's reason follows
            QCOMPARE(gConexaoDados, nullptr);
            // The port parsed from HostFechado is 1, which shows the server parameters were read
            // from the file before the attempt.
            QCOMPARE(dm.parametrosServidor().porta, 1);
        }
        // Checked after dm is destroyed: the failed attempt must not leave a SEQUENCIA table
        // behind.
        QVERIFY(!existeTabela(banco, QStringLiteral("SEQUENCIA")));
    }

    void semReservaComServidorMontaAReserva_data()
    {
        QTest::addColumn<QString>("geraPropria");
        QTest::newRow("números próprios") << "T";
        QTest::newRow("números do servidor") << "F";
    }

    // Without the table and with the integration server up, start-up creates the table and
    // fills it the way the company says.
    void semReservaComServidorMontaAReserva()
    {
        QFETCH(QString, geraPropria);
        CM_EXIGE_POSTGRES();
        Estacao estacao;
        const QString banco = estacao.bancoPadrao();
        removeReserva(banco);
        // The flag in config decides where the numbers come from: T means the station's own, F
        // means the server's sequence.
        BancoTeste::conecta(banco)->executa(QStringLiteral("update config set gera_sequencia_propria = :g"), {{"g", geraPropria}});
        ConfigConexao cfg = configuracao(banco, banco);
        usaPostgres(cfg);
        grava(cfg);
        const bool doServidor = geraPropria == QLatin1String("F");
        if (doServidor) {
            auto pg = PostgresTeste::conecta();
            pg->executaDireto(QStringLiteral("DROP SEQUENCE IF EXISTS seq_nfce_sequencia_seq"));
            // Starting at 7000 makes the server's numbers recognisable: 1000 reserved rows must
            // then fall in 7000..7999.
            pg->executaDireto(QStringLiteral("CREATE SEQUENCE seq_nfce_sequencia_seq START WITH 7000"));
        }
        DialogosRoteirizados dialogos;

        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);

        QVERIFY(dialogos.registros().empty());
        // With the station's own numbers, each row's sequencia equals sequencia_temp and servidor
        // is 1. With server numbers, sequencia_temp is 0 and sequencia comes from the sequence.
        const QString linhas = doServidor ? QStringLiteral("sequencia_temp = 0 and sequencia between 7000 and 7999")
                                          : QStringLiteral("sequencia = sequencia_temp and servidor = 1");
        QCOMPARE(dm.ConexaoDBX.valor(QStringLiteral("select count(*) from sequencia where ") + linhas).toInt(), 1000);
        QCOMPARE(gConexaoDados, &dm.ConexaoDBX);
        QCOMPARE(gConexaoSequencia, &dm.ConexaoSeq);
        QCOMPARE(gConexaoServidor, &dm.FDConexaoServer());
        QVERIFY(dm.FDConexaoServer().conectada());
        // Removes the sequence through the module's own server connection once the checks are
        // done.
        if (doServidor)
            dm.FDConexaoServer().executaDireto(QStringLiteral("DROP SEQUENCE seq_nfce_sequencia_seq"));
    }

    void inicioNoServidorFirebird_data()
    {
        QTest::addColumn<bool>("comReserva");
        QTest::newRow("com SEQUENCIA") << true;
        QTest::newRow("sem SEQUENCIA: reserva pelo TCP") << false;
    }

    void inicioNoServidorFirebird()
    {
        QFETCH(bool, comReserva);
        CM_EXIGE_FIREBIRD();
        CM_EXIGE_POSTGRES();
        Estacao estacao;
        // The demo copy is opened through the Firebird server rather than the embedded engine.
        const QString banco = BancoTeste::noServidor(BancoTeste::copiaDemo(estacao.pasta()));
        if (!comReserva)
            removeReserva(banco);
        ConfigConexao cfg = configuracao(banco, banco);
        usaPostgres(cfg);
        grava(cfg);
        DialogosRoteirizados dialogos;

        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);

        QCOMPARE(dialogos.textos(), QStringList());
        QVERIFY(dm.ConexaoDBX.conectada());
        QVERIFY(dm.ConexaoRet.conectada());
        QCOMPARE(dm.ConexaoDBX.banco(), banco);
        QCOMPARE(gConexaoDados, &dm.ConexaoDBX);
        if (comReserva)
            QCOMPARE(dm.ConexaoDBX.comandosExecutados(), 1);   // the catalogue check alone
        // Without the table, the reserve was built over the server connection, so it must hold
        // 1000 rows.
        QCOMPARE(dm.ConexaoDBX.valor(QStringLiteral("select count(*) from sequencia")).toInt(), comReserva ? 0 : 1000);
    }

    void servidorPorTipo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("hostUsado");
        QTest::addColumn<int>("porta");
        QTest::addColumn<QString>("banco");
        const QString arq = QStringLiteral("/dados/seq.fdb");
        // Each row gives the expected driver, host, port and database for one kind. QPSQL defaults
        // to 5432 and QIBASE to 3050, and the kind is matched ignoring case and surrounding
        // spaces.
        QTest::newRow("PostgreSql") << "PostgreSql" << "10.0.0.5" << "QPSQL" << "10.0.0.5" << 5432 << "integracao";
        QTest::newRow("PostgreSql, porta no endereço") << "PostgreSql" << "10.0.0.5:5433" << "QPSQL" << "10.0.0.5" << 5433 << "integracao";
        QTest::newRow("postgresql embaralhado") << "postgresql" << "10.0.0.5" << "QPSQL" << "10.0.0.5" << 5432 << "integracao";
        // For Firebird the port may be written "host:port" or "host/port", and the database
        // becomes "host/port:path". An empty host leaves only the path.
        QTest::newRow("Firebird embaralhado") << "Firebird" << "10.0.0.5" << "QIBASE" << "10.0.0.5" << 3050 << "10.0.0.5/3050:" + arq;
        QTest::newRow("Firebird, porta no endereço") << " firebird " << "10.0.0.5:3051" << "QIBASE" << "10.0.0.5" << 3051 << "10.0.0.5/3051:" + arq;
        QTest::newRow("Firebird, porta à moda do Firebird") << "Firebird" << "10.0.0.5/3052" << "QIBASE" << "10.0.0.5" << 3052 << "10.0.0.5/3052:" + arq;
        QTest::newRow("Firebird local") << "Firebird" << "" << "QIBASE" << "" << 3050 << arq;
        // An unknown kind still gets QIBASE, but with port 0 and the database as "host:path".
        QTest::newRow("outro tipo") << "MySQL" << "10.0.0.5" << "QIBASE" << "10.0.0.5" << 0 << "10.0.0.5:" + arq;
    }

    // The kind chooses the driver and port; the values come from the file as the dialog wrote them.
    void servidorPorTipo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, host);
        QFETCH(QString, driver);
        QFETCH(QString, hostUsado);
        QFETCH(int, porta);
        QFETCH(QString, banco);
        Estacao estacao;
        ConfigConexao cfg = configuracao({}, {});
        cfg.servidorDriver = tipo;
        cfg.servidorHost = host;
        cfg.servidorDatabase = driver == QLatin1String("QPSQL") ? QStringLiteral("integracao") : QStringLiteral("/dados/seq.fdb");
        cfg.servidorUsuario = QStringLiteral("integrador");
        grava(cfg);

        TDmConexao dm;
        // Only the before-connect step runs, so the parameters are computed without any connection
        // attempt.
        dm.FDConexaoServerBeforeConnect();

        const auto& p = dm.parametrosServidor();
        QCOMPARE(p.driver, driver);
        QCOMPARE(p.host, hostUsado);
        QCOMPARE(p.porta, porta);
        QCOMPARE(p.banco, banco);
        QCOMPARE(p.usuario, QStringLiteral("integrador"));
        QCOMPARE(dm.FDConexaoServer().driver(), driver);
        // sDriveSer keeps the kind exactly as written in the file, spaces and case included.
        QCOMPARE(dm.sDriveSer, tipo);
        QCOMPARE(gConexaoServidor, &dm.FDConexaoServer());
    }

    // A file without section SERVIDOR: the key names, unscrambled, match no kind.
    void servidorSemSecao()
    {
        Estacao estacao;
        IniArquivo(ArquivoConexaoPadrao()).GravaTexto(QStringLiteral("DADOS"), QStringLiteral("PATH"), QStringLiteral("x"));
        TDmConexao dm;
        dm.FDConexaoServerBeforeConnect();
        // With no section, the driver name read back matches no kind, giving QIBASE and port 0 as
        // in the "outro tipo" row.
        QCOMPARE(dm.parametrosServidor().driver, QStringLiteral("QIBASE"));
        QCOMPARE(dm.parametrosServidor().porta, 0);
        // sDriveSer equals the installation's scrambling of DRIVERNAME, while sPathSer is the
        // plain text HOSTNAME.
        QCOMPARE(dm.sDriveSer, Instalacao::Le().EmbaralhaServidor(QStringLiteral("DRIVERNAME")));
        QCOMPARE(dm.sPathSer, QStringLiteral("HOSTNAME"));
    }

    void conectaRetaguarda_data()
    {
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<bool>("conecta");
        QTest::newRow("inacessível") << "fechado" << false;
        QTest::newRow("PostgreSQL") << "postgres" << true;
        QTest::newRow("Firebird no servidor") << "firebird" << true;
    }

    void conectaRetaguarda()
    {
        QFETCH(QString, alvo);
        QFETCH(bool, conecta);
        if (alvo == QLatin1String("postgres"))
            CM_EXIGE_POSTGRES();
        if (alvo == QLatin1String("firebird"))
            CM_EXIGE_FIREBIRD();
        Estacao estacao;
        ConfigConexao cfg = configuracao({}, {});
        if (alvo == QLatin1String("postgres")) {
            usaPostgres(cfg);
        } else if (alvo == QLatin1String("firebird")) {
            cfg.servidorDriver = QStringLiteral("Firebird");
            // The connection file gives the server's port as "host:port"; the variable has "host/port".
            cfg.servidorHost = env("CM_FB_SERVIDOR").replace(u'/', u':');
            cfg.servidorDatabase = BancoTeste::copiaDemo(estacao.pasta());
            // ISC_USER and ISC_PASSWORD are Firebird's usual environment variables for the default
            // user and password.
            cfg.servidorUsuario = env("ISC_USER");
            cfg.servidorSenha = env("ISC_PASSWORD");
        }
        grava(cfg);
        DialogosRoteirizados dialogos;

        TDmConexao dm;
        // ConectaRetaguarda is called on its own, without DataModuleCreate; it connects the
        // integration server from the file.
        dm.ConectaRetaguarda();

        QCOMPARE(dm.FDConexaoServer().conectada(), conecta);
        if (conecta) {
            QVERIFY(dialogos.registros().empty());
            // A trivial select in each dialect shows the connection answers; rdb$database is
            // Firebird's one-row system table.
            QCOMPARE(dm.FDConexaoServer().valor(alvo == QLatin1String("postgres") ? QStringLiteral("select 7")
                                                                                  : QStringLiteral("select 7 from rdb$database"))
                         .toInt(),
                     7);
        } else {
            QCOMPARE(int(dialogos.registros().size()), 1);
            // The refused connection gives one message, FalhaIntegracao followed by the reason, so
            // it is longer than the prefix.
            QVERIFY(dialogos.registros()[0].texto.startsWith(FalhaIntegracao));
            QVERIFY(dialogos.registros()[0].texto.size() > FalhaIntegracao.size());
        }
        QCOMPARE(gConexaoServidor, &dm.FDConexaoServer());
    }

    void segredosNuncaAparecem_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("banco principal inexistente") << "principal";
        QTest::newRow("senha errada no servidor Firebird") << "senhaFirebird";
        QTest::newRow("integração inacessível na reserva") << "integracao";
        QTest::newRow("senha errada no PostgreSQL, reserva") << "senhaPostgres";
        QTest::newRow("senha errada no PostgreSQL, ConectaRetaguarda") << "senhaPostgresRetaguarda";
    }

    // A failing connection with a known password: neither what the user is shown nor the
    // dated log carries it.
    void segredosNuncaAparecem()
    {
        QFETCH(QString, caso);
        // These flags decide which services a row needs. The other rows run on the embedded
        // engine, with the server at HostFechado.
        const bool servidorFb = caso == QLatin1String("senhaFirebird");
        const bool postgres = caso.startsWith(QLatin1String("senhaPostgres"));
        if (servidorFb)
            CM_EXIGE_FIREBIRD();
        if (postgres)
            CM_EXIGE_POSTGRES();
        const QString segredo = QStringLiteral("Zq7-sEgReDo-4411");
        Estacao estacao;
        QString banco = servidorFb ? BancoTeste::noServidor(BancoTeste::copiaDemo(estacao.pasta())) : estacao.bancoPadrao();
        ConfigConexao cfg = configuracao(banco, banco);
        if (caso == QLatin1String("principal")) {
            // The main file is missing, and both the Dados password and the server password are
            // the secret.
            cfg.dadosPath = estacao.pasta() + QStringLiteral("/Dados/NAO_EXISTE.FDB");
            cfg.dadosSenha = segredo;
            cfg.servidorSenha = segredo;
        } else if (servidorFb) {
            // A real database reached through the server, with a wrong Dados password.
            cfg.dadosSenha = segredo;
        } else {
            // The remaining rows remove the reserve, so start-up has to reach the integration
            // server. That fails at HostFechado or on the PostgreSQL password.
            removeReserva(banco);
            if (postgres)
                usaPostgres(cfg);
            cfg.servidorSenha = segredo;
        }
        grava(cfg);
        DialogosRoteirizados dialogos;
        // Yes to every question, so start-up goes as far as it can before stopping.
        dialogos.responde(RespostaDialogo::Sim);

        {
            TDmConexao dm;
            if (caso == QLatin1String("senhaPostgresRetaguarda"))
                dm.ConectaRetaguarda();
            else
                dm.DataModuleCreate();
            // In every row the integration server ends unconnected.
            QVERIFY(!dm.FDConexaoServer().conectada());
        }

        // At least one message must have been shown, and every title and text is searched for the
        // secret.
        QVERIFY(!dialogos.registros().empty());
        for (const auto& r : dialogos.registros()) {
            QVERIFY2(!r.texto.contains(segredo), qPrintable(r.texto));
            QVERIFY(!r.titulo.contains(segredo));
        }
        const QString logs = estacao.logs();
        QVERIFY(!logs.contains(segredo));
        // In the two rows where the main connection fails, the log must still hold the reason, so
        // keeping the secret out cannot be done by logging nothing.
        if (caso == QLatin1String("principal") || servidorFb)
            QVERIFY2(logs.contains(QStringLiteral("Conexão Dados")), qPrintable(logs));   // the reason was logged
    }

    void reconectaBancoCaixa_data()
    {
        QTest::addColumn<bool>("acessivel");
        QTest::newRow("outro banco") << true;
        QTest::newRow("banco inacessível") << false;
    }

    // Reopens with the fields as they are; a failure is silent.
    void reconectaBancoCaixa()
    {
        QFETCH(bool, acessivel);
        Estacao estacao;
        const QString banco = estacao.bancoPadrao();
        grava(configuracao(banco, banco));
        DialogosRoteirizados dialogos;
        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);

        const QString novo = acessivel ? estacao.outroBanco() : estacao.pasta() + QStringLiteral("/Dados/NAO_EXISTE.FDB");
        // Only sPathPAF changes; the connection file is not rewritten.
        dm.sPathPAF = novo;
        // Clearing the globals shows that ReconectaBancoCaixa publishes both connections again,
        // even when the open fails.
        gConexaoDados = nullptr;
        gConexaoRetaguarda = nullptr;
        dm.ReconectaBancoCaixa();

        QVERIFY(dialogos.registros().empty());
        QCOMPARE(dm.ConexaoDBX.banco(), novo);
        QCOMPARE(dm.ConexaoDBX.conectada(), acessivel);
        QCOMPARE(gConexaoDados, &dm.ConexaoDBX);
        QCOMPARE(gConexaoRetaguarda, &dm.ConexaoRet);
    }

    // The back-office check used before an item is registered answers false, quietly, once
    // the back-office database is gone.
    void verificacaoDaRetaguarda()
    {
        Estacao estacao;
        const QString banco = estacao.bancoPadrao();
        const QString retaguarda = estacao.outroBanco();
        grava(configuracao(banco, retaguarda));
        DialogosRoteirizados dialogos;
        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);

        QVERIFY(TestaConexaoRetaguarda());
        // The rename takes the back-office file away while the main connection stays open and
        // untouched.
        QVERIFY(QFile::rename(retaguarda, retaguarda + QStringLiteral(".movido")));
        QVERIFY(!TestaConexaoRetaguarda());
        QVERIFY(dialogos.registros().empty());
        QVERIFY(dm.ConexaoDBX.conectada());
    }

    void leConfigConexao()
    {
        Estacao estacao;
        ConfigConexao cfg = configuracao(QStringLiteral("/a.fdb"), QStringLiteral("/b.fdb"));
        cfg.reservado = 250;
        cfg.minimo = 20;
        cfg.sslLib = QStringLiteral("libOpenSSL");
        grava(cfg);
        // Written after grava, so a key outside ConfigConexao is read from the same file.
        IniArquivo(ArquivoConexaoPadrao()).GravaInteiro(QStringLiteral("TEF"), QStringLiteral("TIMER"), 3);

        TDmConexao dm;
        dm.LeConfigConexao();
        QCOMPARE(dm.sPathPAF, QStringLiteral("/a.fdb"));
        QCOMPARE(dm.sPathRET, QStringLiteral("/b.fdb"));
        QCOMPARE(dm.sPassPAF, BancoTeste::senha());
        QCOMPARE(dm.sPathSer, HostFechado);
        QCOMPARE(dm.igReservado, 250);
        QCOMPARE(dm.igMinimo, 20);
        // TIMER 3 becomes 3000 in igPausaTEF, a factor of 1000.
        QCOMPARE(dm.igPausaTEF, 3000);
        QCOMPARE(dm.sDLL, QStringLiteral("libOpenSSL"));

        // A name the component does not know leaves its choice as it was.
        IniArquivo(ArquivoConexaoPadrao()).GravaTexto(QStringLiteral("CRIPTOGRAFIA"), QStringLiteral("SSLLIB"), QStringLiteral("libQualquer"));
        // Reading again with an unknown library name must keep the previous sDLL.
        dm.LeConfigConexao();
        QCOMPARE(dm.sDLL, QStringLiteral("libOpenSSL"));
    }

    void esperaTravaDoArquivo_data()
    {
        QTest::addColumn<QString>("valor");   // DADOS/ESPERA_TRAVA as written; empty: no key
        QTest::addColumn<int>("esperada");
        // A missing, zero or non-numeric value falls back to ConexaoBD::esperaTravaPadrao(); only
        // a positive number is taken as it is.
        QTest::newRow("sem chave") << QString() << ConexaoBD::esperaTravaPadrao();
        QTest::newRow("4 segundos") << QStringLiteral("4") << 4;
        QTest::newRow("zero") << QStringLiteral("0") << ConexaoBD::esperaTravaPadrao();
        QTest::newRow("texto") << QStringLiteral("abc") << ConexaoBD::esperaTravaPadrao();
    }

    // The lock timeout every transaction of the station's connections gets.
    void esperaTravaDoArquivo()
    {
        QFETCH(QString, valor);
        QFETCH(int, esperada);
        Estacao estacao;
        const QString banco = estacao.bancoPadrao();
        grava(configuracao(banco, banco));
        if (!valor.isEmpty())
            IniArquivo(ArquivoConexaoPadrao()).GravaTexto(QStringLiteral("DADOS"), QStringLiteral("ESPERA_TRAVA"), valor);
        DialogosRoteirizados dialogos;
        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);
        QCOMPARE(dm.igEsperaTrava, esperada);
        // Filtering mon$transactions by current_transaction reads the lock timeout of the very
        // transaction running the query, on each of the two connections.
        for (ConexaoBD* c : {&dm.ConexaoDBX, &dm.ConexaoRet})
            QCOMPARE(c->valor(QStringLiteral("select mon$lock_timeout from mon$transactions "
                                             "where mon$transaction_id = current_transaction")).toInt(),
                     esperada);
    }

    // Start-up went on after a second failure of the back-office connection; once its
    // database is there, the next access opens it, without a restart.
    void segundaFalhaEPoisOProximoAcessoAbre()
    {
        Estacao estacao;
        const QString bom = estacao.bancoPadrao();
        const QString retaguarda = estacao.pasta() + QStringLiteral("/Dados/RETAGUARDA.FDB");
        grava(configuracao(bom, retaguarda));
        DialogosRoteirizados dialogos;
        dialogos.responde(RespostaDialogo::Sim);
        TDmConexao dm;
        // The configuration step does nothing, so the file still names the missing back-office
        // database, the retry fails and start-up continues.
        dm.abreConfiguracao = [] {};
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);
        QVERIFY(dialogos.textos().contains(Contate));
        QVERIFY(!dm.ConexaoRet.conectada());

        // The database appears only after start-up; the next query on ConexaoRet must open it on
        // its own.
        QVERIFY(QFile::copy(BancoTeste::demo(), retaguarda));
        QFile(retaguarda).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        // Both files are copies of the same demo database, so the counts must match once the
        // back-office connection opens.
        QCOMPARE(dm.ConexaoRet.valor(QStringLiteral("select count(*) from produtos")).toInt(),
                 dm.ConexaoDBX.valor(QStringLiteral("select count(*) from produtos")).toInt());
        QVERIFY(dm.ConexaoRet.conectada());
    }

    // Before the program starts its new version it lets go of the database: another process
    // opens the embedded file, and nothing in the old one takes it back.
    void liberaConexoesParaOutroProcesso()
    {
        // isql-fb is Firebird's command-line client; without it the test is skipped with the
        // reason given.
        const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (isql.isEmpty())
            CM_SEM_SERVICO("isql-fb (firebird3.0-utils) não encontrado");
        Estacao estacao;
        const QString banco = estacao.bancoPadrao();
        grava(configuracao(banco, banco));
        DialogosRoteirizados dialogos;
        TDmConexao dm;
        QCOMPARE(dm.DataModuleCreate(), Resultado::Pronto);

        const auto abreEmOutroProcesso = [&] {
            QProcess p;
            // -q runs isql quietly and -user gives the test user. The statement goes in on
            // standard input, and closing that channel lets isql finish.
            p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), BancoTeste::usuario(), banco});
            p.write("select 'aberto' from rdb$database;\n");
            p.closeWriteChannel();
            // Waits at most 60 s; a timeout counts as not opened.
            if (!p.waitForFinished(60000))
                return false;
            return p.exitCode() == 0 && p.readAllStandardOutput().contains("aberto");
        };
        // Before the release the other process must fail, which shows the check really detects the
        // held file.
        QVERIFY(!abreEmOutroProcesso());   // the engine gives the file to one process at a time

        dm.LiberaConexoes();
        QVERIFY(abreEmOutroProcesso());
        // After LiberaConexoes the old process must not reconnect on use: a query throws ErroBanco
        // and both connections stay closed.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, dm.ConexaoDBX.valor(QStringLiteral("select 1 from rdb$database")));
        QVERIFY(!dm.ConexaoDBX.conectada());
        QVERIFY(!dm.ConexaoRet.conectada());
    }

    void dataAmericana_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("saida");
        // Day/month/year, with or without leading zeros, becomes ISO yyyy-MM-dd; surrounding
        // spaces are ignored.
        QTest::newRow("dd/mm/aaaa") << "05/03/2024" << "2024-03-05";
        QTest::newRow("sem zeros") << "5/3/2024" << "2024-03-05";
        QTest::newRow("bissexto") << "29/02/2024" << "2024-02-29";
        QTest::newRow("espaços") << " 31/12/1999 " << "1999-12-31";
        // An impossible day, a date already in ISO form and empty input all give an empty string.
        QTest::newRow("dia impossível") << "30/02/2023" << "";
        QTest::newRow("já americana") << "2024-03-05" << "";
        QTest::newRow("vazia") << "" << "";
    }

    void dataAmericana()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, saida);
        // DataAmericana is static, so no module and no station are needed.
        QCOMPARE(TDmConexao::DataAmericana(entrada), saida);
    }
};

QTEST_MAIN(TestConexao)
#include "test_conexao.moc"
