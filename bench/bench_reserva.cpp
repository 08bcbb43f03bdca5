// The document-number reserve: milliseconds and SQL statements on the main connection of a
// refill of 1000 own numbers (Sequencializa), of a start-up that has to build the reserve
// (DataModuleCreate without the SEQUENCIA table) and, when the PostgreSQL variables (CM_PG_*)
// are set, of a refill of 1000 numbers from the integration server's sequence. On the
// embedded engine and, when CM_FB_SERVIDOR and ISC_PASSWORD are set, on the Firebird server
// over TCP. Written as a table.
//
//   bench_reserva [repetições]
#include "Ambiente.h"
#include "ConfigConexao.h"
#include "Dialogos.h"
#include "Esquema.h"
#include "Globais.h"
#include "TDmConexao.h"
#include "uLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Times the document-number reserve of TDmConexao on brand-new stations. Every repetition builds
// an Estacao holding a fresh copy of a model database plus a connection file. A preparation step
// reshapes that copy over a separate connection, and then one operation is timed on the module's
// main connection. The model is created once from the installation schema. When PostgreSQL is
// configured, a per-process database is created for the sequence measurement and dropped at the
// end. Environment variables choose the credentials, the optional Firebird server and the
// PostgreSQL host.
QString env(const char* nome) { return qEnvironmentVariable(nome); }
QString usuario() { return qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")); }
QString senha() { return qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("bench")); }
bool temPostgres() { return qEnvironmentVariableIsSet("CM_PG_HOST") && qEnvironmentVariableIsSet("CM_PG_SENHA"); }

// Opens a connection under a unique name. QPSQL takes user, password, host and port from the
// CM_PG_* variables; any other driver uses the Firebird credentials. A failed open throws
// ErroBanco with the driver's message, which main catches.
std::unique_ptr<ConexaoBD> conecta(const QString& banco, const QString& driver = QStringLiteral("QIBASE"))
{
    auto c = std::make_unique<ConexaoBD>(QUuid::createUuid().toString(QUuid::Id128), driver);
    if (driver == QLatin1String("QPSQL"))
        c->configura(banco, env("CM_PG_USUARIO"), env("CM_PG_SENHA"), env("CM_PG_HOST"), env("CM_PG_PORTA").toInt());
    else
        c->configura(banco, usuario(), senha());
    QString erro;
    if (!c->abre(&erro))
        throw ErroBanco(erro);
    return c;
}

// Where the integration sequence is read from: a second Firebird file copied from the model, or
// the PostgreSQL database.
enum class Integracao { ArquivoFirebird, Postgres };

// One station: a program folder open to the server, a copy of the demo database (local path
// or "server:path") and the connection file pointing at it.
class Estacao {
public:
    // Sets the process-wide program and dated-log folders to this station's temporary folder. mede
    // keeps one station alive per repetition, and the destructor clears both folders.
    Estacao(const QString& modelo, const QString& servidorFb, Integracao integracao, const QString& bancoPg)
    {
        // Group and others get read and execute on the folder, so a server running as another user
        // can reach the files inside.
        QFile::setPermissions(m_pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        DefinePastaPrograma(m_pasta.path());
        DefinePastaLogDatado(m_pasta.filePath(QStringLiteral("log")));
        const QString arquivo = m_pasta.filePath(QStringLiteral("DADOS.FDB"));
        QFile::copy(modelo, arquivo);
        QFile(arquivo).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        // Without a server the path stays local. With server "srv" it becomes "srv:" followed by
        // the full local path of DADOS.FDB.
        banco = servidorFb.isEmpty() ? arquivo : servidorFb + u':' + arquivo;
        ConfigConexao cfg;
        // The data and back-office connections both point at the same copy.
        cfg.dadosPath = cfg.retaguardaPath = banco;
        cfg.dadosUsuario = cfg.retaguardaUsuario = usuario();
        cfg.dadosSenha = cfg.retaguardaSenha = senha();
        if (integracao == Integracao::Postgres) {
            cfg.servidorDriver = QStringLiteral("PostgreSql");
            cfg.servidorHost = env("CM_PG_HOST") + u':' + env("CM_PG_PORTA");
            cfg.servidorDatabase = bancoPg;
            cfg.servidorUsuario = env("CM_PG_USUARIO");
            cfg.servidorSenha = env("CM_PG_SENHA");
        } else {
            // The Firebird integration case gets a second copy of the model, SEQ.FDB, given as a
            // plain local path with owner-only permissions even when the data goes through a
            // server.
            const QString seq = m_pasta.filePath(QStringLiteral("SEQ.FDB"));
            QFile::copy(modelo, seq);
            QFile(seq).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            cfg.servidorDriver = QStringLiteral("Firebird");
            cfg.servidorDatabase = seq;
            cfg.servidorUsuario = usuario();
            cfg.servidorSenha = senha();
        }
        GravaArquivoConexao(ArquivoConexaoPadrao(), cfg);
    }
    // The folders are cleared in the body, which runs before m_pasta is destroyed, so no global is
    // left naming a removed folder.
    ~Estacao()
    {
        DefinePastaLogDatado({});
        DefinePastaPrograma({});
    }
    QString banco;

private:
    // Initialised before the constructor body runs, so m_pasta.path() is already valid there.
    QTemporaryDir m_pasta{QDir::tempPath() + QStringLiteral("/cm-bench-XXXXXX")};
};

// Sums over vezes repetitions; linha divides them and prints 0 when nothing ran.
struct Medida {
    double ms = 0;
    double comandos = 0;
    int vezes = 0;
};

void linha(const QString& motor, const char* operacao, const Medida& m)
{
    // Padded as text: the accented letters take two bytes each.
    std::printf("| %s | %s | %9.1f | %6.0f |\n", qPrintable(motor.leftJustified(9)),
                qPrintable(QString::fromUtf8(operacao).leftJustified(46)), m.vezes ? m.ms / m.vezes : 0.0,
                m.vezes ? m.comandos / m.vezes : 0.0);
    std::fflush(stdout);
}

// `prepara` shapes the fresh station's database; `operacao` is what is timed.
void mede(const QString& motor, const char* nome, int repeticoes, const QString& modelo, const QString& servidorFb,
          Integracao integracao, const QString& bancoPg, const std::function<void(ConexaoBD&)>& prepara,
          const std::function<void(TDmConexao&)>& operacao, bool abreAntes)
{
    // Each repetition builds a new station, so every run starts from an untouched copy of the
    // model and one run's reserve cannot carry into the next.
    Medida m;
    for (int i = 0; i < repeticoes; ++i) {
        Estacao estacao(modelo, servidorFb, integracao, bancoPg);
        {
            // The preparation runs on its own connection, closed before the module opens the
            // database, so its statements are not counted.
            auto c = conecta(estacao.banco);
            prepara(*c);
            c->fecha();
        }
        // Dialogs raised during the run are recorded here and printed as a warning after the
        // measurement.
        DialogosRoteirizados dialogos;
        TDmConexao dm;
        // With abreAntes the module's start-up runs untimed first. Without it, the timed operation
        // has to open the module itself, as inicia does.
        if (abreAntes && dm.DataModuleCreate() != TDmConexao::Resultado::Pronto)
            throw ErroBanco(QStringLiteral("o módulo de conexão não abriu"));
        // The counter is reset after start-up, so only the statements of operacao on the main
        // connection are counted.
        dm.ConexaoDBX.zeraContador();
        QElapsedTimer t;
        t.start();
        operacao(dm);
        m.ms += t.nsecsElapsed() / 1e6;
        m.comandos += double(dm.ConexaoDBX.comandosExecutados());
        ++m.vezes;
        if (!dialogos.registros().empty())
            std::fprintf(stderr, "aviso (%s): %s\n", nome, qPrintable(dialogos.textos().join(u'|')));
    }
    linha(motor, nome, m);
}

// Drops both reserve tables, so the start-up measured with it finds no reserve and has to build a
// new one.
void semReserva(ConexaoBD& c)
{
    c.executaDireto(QStringLiteral("DROP TABLE SEQUENCIA_LOG"));
    c.executaDireto(QStringLiteral("DROP TABLE SEQUENCIA"));
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing is shown: the module only needs the application object.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives 1 run; no argument gives 5.
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Holds only the model database, which each station copies into its own folder.
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("demo.fdb"));
    QString bancoPg;

    std::printf("Reserva de números de documento: ms e comandos SQL na conexão principal (média de %d).\n\n", repeticoes);
    std::printf("| motor     | operação                                       | ms        | cmds   |\n");
    std::printf("|-----------|------------------------------------------------|-----------|--------|\n");
    try {
        CriaBancoInstalacao(modelo, usuario(), senha(), true);
        if (temPostgres()) {
            // The name is made unique by the process id, for example bench_reserva_4321 for
            // process 4321.
            bancoPg = QStringLiteral("bench_reserva_%1").arg(QCoreApplication::applicationPid());
            auto pg = conecta(env("CM_PG_BANCO"), QStringLiteral("QPSQL"));
            // Working from the CM_PG_BANCO database, any leftover database with the same name is
            // dropped before this one is created.
            pg->executaDireto(QStringLiteral("DROP DATABASE IF EXISTS ") + bancoPg);
            pg->executaDireto(QStringLiteral("CREATE DATABASE ") + bancoPg);
        }
        const auto nada = [](ConexaoBD&) {};
        const auto recarrega = [](TDmConexao& dm) { dm.Sequencializa(); };
        const auto inicia = [](TDmConexao& dm) {
            if (dm.DataModuleCreate() != TDmConexao::Resultado::Pronto)
                throw ErroBanco(QStringLiteral("o início não terminou"));
        };
        // Changes CONFIG on the station's fresh copy, then recreates seq_nfce_sequencia_seq
        // starting at 1, so every repetition draws from a sequence in the same state.
        const auto sequenciaPg = [&](ConexaoBD& c) {
            c.executa(QStringLiteral("update config set gera_sequencia_propria = 'F', sequencia_inteligente = 'T'"));
            auto pg = conecta(bancoPg, QStringLiteral("QPSQL"));
            pg->executaDireto(QStringLiteral("DROP SEQUENCE IF EXISTS seq_nfce_sequencia_seq"));
            pg->executaDireto(QStringLiteral("CREATE SEQUENCE seq_nfce_sequencia_seq START WITH 1"));
        };
        // The embedded engine is always measured; the server is added only when both
        // CM_FB_SERVIDOR and ISC_PASSWORD are set.
        QList<QPair<QString, QString>> motores{{QStringLiteral("embutido"), QString()}};
        const QString servidor = env("CM_FB_SERVIDOR");
        if (!servidor.isEmpty() && qEnvironmentVariableIsSet("ISC_PASSWORD"))
            motores.append({QStringLiteral("TCP"), servidor});
        for (const auto& [motor, fb] : motores) {
            mede(motor, "recarga própria de 1000 números", repeticoes, modelo, fb, Integracao::ArquivoFirebird, bancoPg, nada,
                 recarrega, true);
            mede(motor, "início sem a tabela: reserva própria nova", repeticoes, modelo, fb, Integracao::ArquivoFirebird,
                 bancoPg, semReserva, inicia, false);
            // bancoPg stays empty when PostgreSQL is not configured, which skips this third
            // measurement.
            if (!bancoPg.isEmpty())
                mede(motor, "recarga de 1000 números do PostgreSQL", repeticoes, modelo, fb, Integracao::Postgres, bancoPg,
                     sequenciaPg, recarrega, true);
        }
        if (motores.size() == 1)
            std::printf("(sem CM_FB_SERVIDOR/ISC_PASSWORD: medição por TCP não feita)\n");
        // The per-process PostgreSQL database is dropped here only when every measurement
        // finished; an exception jumps straight to the catch.
        if (bancoPg.isEmpty())
            std::printf("(sem CM_PG_HOST/CM_PG_SENHA: recarga do PostgreSQL não medida)\n");
        else
            conecta(env("CM_PG_BANCO"), QStringLiteral("QPSQL"))->executaDireto(QStringLiteral("DROP DATABASE IF EXISTS ") + bancoPg);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha: %s\n", e.what());
        return 1;
    }
    return 0;
}
