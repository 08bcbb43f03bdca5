// Record identifiers and the document-number reserve, against real databases: the embedded
// engine, and when scripts/test provides them the Firebird server and PostgreSQL as the
// integration server.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "ConfigConexao.h"
#include "ConjuntoDados.h"
#include "Dialogos.h"
#include "FrmMensagemProd.h"
#include "Globais.h"
#include "Numeracao.h"
#include "PostgresTeste.h"
#include "ServicosTelaQt.h"
#include "TDmConexao.h"
#include "uLibrary.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

namespace {

using Resultado = TDmConexao::Resultado;

// Start of the dialog text shown when a refill of the station's own numbers fails. The database
// error text follows after "Falha: ".
const QString FalhaPropria = QStringLiteral(
    "Houve uma falha ao processar geração dos novos sequências junto ao servidor. Contate o suporte e informe.\nFalha: ");
// Start of the banner text for a failed server refill. The number of free server numbers still
// left is appended.
const QString FalhaServidor = QStringLiteral("Falha sequencial, informe ao suporte. Seq. restantes: ");
// Fixed clock installed through DefineAgora. Reserve rows are expected to carry this date at
// midnight.
const QDateTime Agora_ = QDateTime(QDate(2026, 12, 14), QTime(15, 30, 12));

QString env(const char* nome) { return qEnvironmentVariable(nome); }

// The server sequence, in this program's own database on the test cluster, made so that its
// next value is `proximo` (0: no sequence at all).
void sequenciaServidor(int proximo)
{
    // A fresh connection is made on each call, so these helpers can run before or after the
    // station opens its own.
    auto pg = PostgresTeste::conecta();
    // Dropped first, so each test starts from a known state. With proximo 0 the sequence stays
    // absent, which makes the server refill fail.
    pg->executaDireto(QStringLiteral("DROP SEQUENCE IF EXISTS seq_nfce_sequencia_seq"));
    if (proximo > 0) {
        pg->executaDireto(QStringLiteral("CREATE SEQUENCE seq_nfce_sequencia_seq"));
        // With is_called false the next nextval returns proximo itself: setval(..., 480, false)
        // makes the next draw 480.
        pg->executaDireto(QStringLiteral("SELECT setval('seq_nfce_sequencia_seq', %1, false)").arg(proximo));
    }
}

int proximoNoServidor()
{
    auto pg = PostgresTeste::conecta();
    // nextval spends a value. Tests call this only once, after the code under test is done, to
    // read where the sequence stands.
    return pg->valor(QStringLiteral("SELECT nextval('seq_nfce_sequencia_seq')")).toInt();
}

// A station whose main database is a fresh demo copy (own numbers, smart withdrawal off),
// opened by a connection module; the integration server is a local Firebird file unless the
// test switches to PostgreSQL.
class Estacao {
public:
    // postgres points the integration server at the PostgreSQL test cluster. servidorFirebird
    // opens the main database through the Firebird server, using the "host:file" form built from
    // CM_FB_SERVIDOR.
    explicit Estacao(bool postgres = false, bool servidorFirebird = false)
    {
        // Widens the temporary folder's owner-only permissions with read and traverse rights for
        // group and others.
        QFile::setPermissions(m_pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // Program folder, dated log folder and clock are process-wide settings. The destructor
        // clears all three after the connections are gone.
        DefinePastaPrograma(m_pasta.path());
        DefinePastaLogDatado(m_pasta.filePath(QStringLiteral("log")));
        DefineAgora(Agora_);
        // The main database copy serves as both the data and the back-office path.
        const QString arquivo = BancoTeste::copiaDemo(m_pasta.path());
        banco = servidorFirebird ? env("CM_FB_SERVIDOR") + u':' + arquivo : arquivo;
        cfg.dadosPath = cfg.retaguardaPath = banco;
        cfg.dadosUsuario = cfg.retaguardaUsuario = BancoTeste::usuario();
        cfg.dadosSenha = cfg.retaguardaSenha = BancoTeste::senha();
        if (postgres) {
            cfg.servidorDriver = QStringLiteral("PostgreSql");
            cfg.servidorHost = PostgresTeste::host() + u':' + QString::number(PostgresTeste::porta());
            cfg.servidorDatabase = PostgresTeste::banco();
            cfg.servidorUsuario = PostgresTeste::usuario();
            cfg.servidorSenha = PostgresTeste::senha();
        } else {
            cfg.servidorDriver = QStringLiteral("Firebird");
            cfg.servidorHost.clear();
            // The Firebird integration server is a second, separate demo copy in the same folder.
            cfg.servidorDatabase = BancoTeste::copiaDemo(m_pasta.path());
            cfg.servidorUsuario = BancoTeste::usuario();
            cfg.servidorSenha = BancoTeste::senha();
        }
        // Written before abre so the module reads it. Tests that change cfg afterwards must call
        // gravaConfig again before abre.
        gravaConfig();
        db = BancoTeste::conecta(banco);
    }
    ~Estacao()
    {
        // The module goes first, then the test's own connection, then the globals, so nothing
        // still open refers to a cleared setting.
        dm.reset();
        db.reset();
        DefineAgora({});
        DefinePastaLogDatado({});
        DefinePastaPrograma({});
    }
    void gravaConfig() { GravaArquivoConexao(ArquivoConexaoPadrao(), cfg); }

    // The module with its connections open; the reserve table exists, so nothing else runs.
    TDmConexao& abre()
    {
        // Any earlier module is replaced and destroyed.
        dm = std::make_unique<TDmConexao>();
        // Any result other than Pronto is turned into an ErroBanco, so the test fails right at
        // setup.
        if (dm->DataModuleCreate() != Resultado::Pronto)
            throw ErroBanco(QStringLiteral("módulo não abriu"));
        return *dm;
    }

    // `quantas` rows after the highest CODIGO: SEQUENCIA from `sequencia`, own numbers
    // (SEQUENCIA_TEMP equal) or server numbers (0), free or used by `pedido`.
    void linhas(int quantas, int sequencia, bool proprias, const QVariant& pedido = {})
    {
        // New CODIGO values continue after the highest existing one, or start at 1 on an empty
        // table.
        int codigo = db->valor(QStringLiteral("select coalesce(max(codigo), 0) from sequencia")).toInt();
        // One transaction for the whole batch, so the rows appear together.
        db->iniciaTransacao();
        // Example: linhas(3, 600, false) on an empty table inserts CODIGO 1..3 with SEQUENCIA
        // 600..602, SEQUENCIA_TEMP 0 and SERVIDOR 400. Own rows get SERVIDOR 1.
        for (int i = 0; i < quantas; ++i, ++sequencia)
            db->executa(QStringLiteral("insert into sequencia (codigo, codigo_pedido, sequencia, sequencia_temp, data, servidor) "
                                       "values (:c, :p, :s, :t, '2026-01-02', :v)"),
                        {{"c", ++codigo}, {"p", pedido}, {"s", sequencia}, {"t", proprias ? sequencia : 0}, {"v", proprias ? 1 : 400}});
        db->confirmaTransacao();
    }

    void pedido(int id, const QString& numeroDoc)
    {
        // Client, seller, classification and company are all 1. NUMERO_DOC is stored as text, so
        // callers pass plain or zero-padded digits.
        db->executa(QStringLiteral("insert into pedido (id, idcliente, id_vendedor, id_classificacao, idempresa, numero_doc) "
                                   "values (:id, 1, 1, 1, 1, :doc)"),
                    {{"id", id}, {"doc", numeroDoc}});
    }

    void switches(const QString& geraPropria, const QString& inteligente)
    {
        // No where clause, so every CONFIG row gets both switches.
        db->executa(QStringLiteral("update config set gera_sequencia_propria = :g, sequencia_inteligente = :i"),
                    {{"g", geraPropria}, {"i", inteligente}});
    }

    int conta(const QString& condicao)
    {
        // condicao is raw SQL appended after "where", for example "codigo_pedido = 1".
        return db->valor(QStringLiteral("select count(*) from sequencia where ") + condicao).toInt();
    }

    QTemporaryDir m_pasta;
    QString banco;
    ConfigConexao cfg;
    std::unique_ptr<ConexaoBD> db;   // the test's own look at the main database
    std::unique_ptr<TDmConexao> dm;
};

// Only visible top-level banners count. Closed ones waiting for deletion are left out.
QList<TFrmMensageemProd*> banners()
{
    QList<TFrmMensageemProd*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TFrmMensageemProd*>(w); b && b->isVisible())
            r << b;
    return r;
}

void descartaBanners()
{
    // Closing a banner leads to its deletion, as the Esc test shows. Sending the deferred deletes
    // right away removes them before the next test.
    for (TFrmMensageemProd* b : banners())
        b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestNumeracao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstalaServicosTela();   // the banner is the terminal's window
        BancoTeste::demo();
    }

    void cleanupTestCase()
    {
        // The PostgreSQL test database is removed only when that service is in use.
        if (servicos::postgres())
            PostgresTeste::remove();
    }

    void cleanup()
    {
        // Every test must end with no banner up and no override cursor left behind.
        descartaBanners();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // ---- record identifiers ----

    void novaLinhaCanceladaGastaUmValor_data()
    {
        // Each row runs the test once on the embedded engine and once through the Firebird server.
        QTest::addColumn<bool>("servidor");
        QTest::newRow("embarcado") << false;
        QTest::newRow("servidor Firebird") << true;
    }

    // The number is drawn when the row starts; cancelling it does not give it back.
    void novaLinhaCanceladaGastaUmValor()
    {
        QFETCH(bool, servidor);
        // The server row depends on CM_EXIGE_FIREBIRD.
        if (servidor)
            CM_EXIGE_FIREBIRD();
        Estacao estacao(false, servidor);
        TDmConexao& dm = estacao.abre();
        // GEN_ID with step 0 reads the generator without advancing it.
        const int antes = dm.ConexaoDBX.valor(QStringLiteral("SELECT GEN_ID(MESAS_ABERTAS_ID, 0) FROM RDB$DATABASE")).toInt();

        ConjuntoDados mesas(gConexaoDados);
        mesas.defineSql(QStringLiteral("select * from mesas_abertas where id = -1"));
        mesas.defineTabela(QStringLiteral("MESAS_ABERTAS"));
        // The ID is drawn from the generator as soon as a new row starts, before anything is
        // posted.
        mesas.aoNovoRegistro = [](ConjuntoDados& d) { d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("MESAS_ABERTAS"))); };
        mesas.abre();
        mesas.insere();
        const int primeiro = mesas.inteiro(QStringLiteral("ID"));
        // Cancelling throws the row away, but the generator has already moved on.
        mesas.cancela();
        mesas.insere();
        const int segundo = mesas.inteiro(QStringLiteral("ID"));
        mesas.cancela();

        // Example: if the generator stood at 10, the two inserts got 11 and 12, the generator ends
        // at 12, and the table still has no rows.
        QCOMPARE(primeiro, antes + 1);
        QCOMPARE(segundo, primeiro + 1);
        QCOMPARE(dm.ConexaoDBX.valor(QStringLiteral("SELECT GEN_ID(MESAS_ABERTAS_ID, 0) FROM RDB$DATABASE")).toInt(), segundo);
        QCOMPARE(dm.ConexaoDBX.valor(QStringLiteral("select count(*) from mesas_abertas")).toInt(), 0);
    }

    void proximoIDMaximo()
    {
        Estacao estacao;
        estacao.abre();
        const int maior = estacao.db->valor(QStringLiteral("select max(id) from contato")).toInt();
        QVERIFY(maior >= 1);
        // The highest ID plus one, taken from the table itself rather than from a generator.
        QCOMPARE(ProximoIDMaximo(QStringLiteral("CONTATO")), maior + 1);
        QCOMPARE(ProximoIDMaximo(QStringLiteral("CONTATO")), maior + 1);   // reading spends nothing
        estacao.db->executa(QStringLiteral("delete from contato"));
        // An empty table gives 0, not 1.
        QCOMPARE(ProximoIDMaximo(QStringLiteral("CONTATO")), 0);
    }

    void reiniciaGerador()
    {
        Estacao estacao;
        estacao.abre();
        // Three draws first, so the generator is known to be past its start.
        for (int i = 0; i < 3; ++i)
            ProximoID(QStringLiteral("PEDIDO_SENHA"));
        QVERIFY(ProximoID(QStringLiteral("PEDIDO_SENHA")) >= 4);
        ReiniciaGerador(QStringLiteral("PEDIDO_SENHA"));
        // After the reset, numbering starts again at 1.
        QCOMPARE(ProximoID(QStringLiteral("PEDIDO_SENHA")), 1);
        QCOMPARE(ProximoID(QStringLiteral("PEDIDO_SENHA")), 2);
    }

    void nomesRecusados_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("vazio") << "";
        // A name carrying a whole extra statement after the generator name.
        QTest::newRow("comando junto") << "MESAS_ID,1) FROM RDB$DATABASE; --";
        QTest::newRow("quebra de linha no fim") << "MESAS\n";
        QTest::newRow("espaço") << "MESAS ABERTAS";
        QTest::newRow("começa com dígito") << "1MESAS";
        QTest::newRow("aspas") << "\"MESAS\"";
    }

    // The database never sees a name that is not a plain SQL name.
    void nomesRecusados()
    {
        QFETCH(QString, nome);
        Estacao estacao;
        TDmConexao& dm = estacao.abre();
        // The command counter must not move, which shows each name is refused before any SQL is
        // sent.
        const qint64 antes = dm.ConexaoDBX.comandosExecutados();
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoID(nome));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoIDMaximo(nome));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ReiniciaGerador(nome));
        QCOMPARE(dm.ConexaoDBX.comandosExecutados(), antes);
    }

    void falhasVoltamAoChamador()
    {
        Estacao estacao;
        {
            TDmConexao& dm = estacao.abre();
            QVERIFY(dm.ConexaoDBX.conectada());
            // An unknown generator throws, but the connection stays open for the next call.
            QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoID(QStringLiteral("NAO_EXISTE")));
            const int um = ProximoID(QStringLiteral("MESAS"));   // still usable
            QCOMPARE(ProximoID(QStringLiteral("MESAS")), um + 1);
        }
        // Destroying the module clears the global data connection. After that, ProximoID must
        // throw instead of using a dangling connection.
        estacao.dm.reset();
        QCOMPARE(gConexaoDados, nullptr);
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ProximoID(QStringLiteral("MESAS")));
    }

    // ---- the reserve, own numbers ----

    void reservaVaziaRecebeUmAMil_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::newRow("embarcado") << false;
        QTest::newRow("servidor Firebird") << true;
    }

    void reservaVaziaRecebeUmAMil()
    {
        QFETCH(bool, servidor);
        if (servidor)
            CM_EXIGE_FIREBIRD();
        Estacao estacao(false, servidor);
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        // The demo reserve table starts empty, so this is a first fill.
        dm.Sequencializa();

        QVERIFY(dialogos.registros().empty());
        // A single query sums up the table. The sum counts rows where CODIGO, SEQUENCIA and
        // SEQUENCIA_TEMP agree, SERVIDOR is 1 and no order uses the row.
        QSqlQuery& q = estacao.db->executa(QStringLiteral(
            "select count(*), min(codigo), max(codigo), min(sequencia), max(sequencia), "
            "sum(case when codigo = sequencia and sequencia = sequencia_temp and servidor = 1 and codigo_pedido is null then 1 else 0 end), "
            "min(data), max(data) from sequencia"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1000);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 1000);
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toInt(), 1000);
        QCOMPARE(q.value(5).toInt(), 1000);
        // Rows are dated with the clock's date at midnight, not with its time of day.
        QCOMPARE(q.value(6).toDateTime(), QDateTime(Agora_.date(), QTime(0, 0)));
        QCOMPARE(q.value(7).toDateTime(), QDateTime(Agora_.date(), QTime(0, 0)));
        // Releases the query's result before more work is done on the connection.
        q.finish();
        // Sequencializa leaves the global connections pointing at this module's connections.
        QCOMPARE(gConexaoSequencia, &dm.ConexaoSeq);
        QCOMPARE(gConexaoDados, &dm.ConexaoDBX);
    }

    void reservaPropria_data()
    {
        QTest::addColumn<QString>("inteligente");
        QTest::addColumn<int>("livres");          // own free numbers 1..livres
        QTest::addColumn<int>("usadas");          // own numbers used by an order, after them
        QTest::addColumn<int>("livresServidor");  // free server numbers from 5001
        QTest::addColumn<int>("ultimoDocumento"); // highest NUMERO_DOC issued; 0 none
        QTest::addColumn<int>("reservado");
        QTest::addColumn<int>("inseridas");
        QTest::addColumn<int>("primeira");        // first new SEQUENCIA
        QTest::addColumn<int>("retiradas");       // numbers marked used by step 5 (CODIGO_PEDIDO 1)

        // Free numbers of 100 or fewer trigger a refill of RESERVADO rows, and 101 do not. The
        // first new number, 101, follows the highest SEQUENCIA.
        QTest::newRow("100 livres: recarrega") << "T" << 100 << 0 << 0 << 0 << 1000 << 1000 << 101 << 0;
        QTest::newRow("101 livres: nada") << "T" << 101 << 0 << 0 << 0 << 1000 << 0 << 0 << 0;
        // The 50 used rows don't count as free, yet the new rows still follow them: 100 + 50 gives
        // a first new number of 151.
        QTest::newRow("usadas não contam") << "T" << 100 << 50 << 0 << 0 << 1000 << 1000 << 151 << 0;
        QTest::newRow("do servidor acima do mínimo: nada") << "T" << 0 << 0 << 101 << 0 << 1000 << 0 << 0 << 0;
        // Free server numbers count toward the minimum too. The refill continues after the highest
        // SEQUENCIA, 5100.
        QTest::newRow("do servidor no mínimo: segue o maior") << "T" << 0 << 0 << 100 << 0 << 1000 << 1000 << 5101 << 0;
        // With the switch "F", own free numbers below the last document (1..59) are marked used
        // with CODIGO_PEDIDO 1. That leaves 91 free, so 1000 rows follow from 151.
        QTest::newRow("inteligente F retira abaixo do último") << "F" << 150 << 0 << 0 << 60 << 1000 << 1000 << 151 << 59;
        // 200 free minus 59 withdrawn leaves 141, which is above the minimum, so nothing is added.
        QTest::newRow("inteligente F, sem recarga") << "F" << 200 << 0 << 0 << 60 << 1000 << 0 << 0 << 59;
        QTest::newRow("inteligente T não retira") << "T" << 150 << 0 << 0 << 60 << 1000 << 0 << 0 << 0;
        // With RESERVADO 0 the withdrawal still happens, but nothing is inserted.
        QTest::newRow("RESERVADO 0") << "F" << 100 << 0 << 0 << 60 << 0 << 0 << 0 << 59;
    }

    void reservaPropria()
    {
        QFETCH(QString, inteligente);
        QFETCH(int, livres);
        QFETCH(int, usadas);
        QFETCH(int, livresServidor);
        QFETCH(int, ultimoDocumento);
        QFETCH(int, reservado);
        QFETCH(int, inseridas);
        QFETCH(int, primeira);
        QFETCH(int, retiradas);
        Estacao estacao;
        // RESERVADO lives in the connection file, not in the database.
        estacao.cfg.reservado = reservado;
        estacao.gravaConfig();
        estacao.switches(QStringLiteral("T"), inteligente);
        // Own free numbers from 1, then own numbers used by order 77 right after them, then free
        // server numbers from 5001.
        estacao.linhas(livres, 1, true);
        estacao.linhas(usadas, livres + 1, true, 77);
        estacao.linhas(livresServidor, 5001, false);
        if (ultimoDocumento > 0)
            estacao.pedido(77, QString::number(ultimoDocumento));
        // The reserve table starts empty, so this count is also the highest CODIGO before the run.
        const int antes = livres + usadas + livresServidor;
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        dm.Sequencializa();

        QVERIFY(dialogos.registros().empty());
        QCOMPARE(estacao.conta(QStringLiteral("1 = 1")), antes + inseridas);
        QCOMPARE(estacao.conta(QStringLiteral("codigo_pedido = 1")), retiradas);
        if (inseridas > 0) {
            // Rows follow the highest CODIGO and the highest SEQUENCIA, one by one.
            const QString novas = QStringLiteral("codigo > %1").arg(antes);
            QCOMPARE(estacao.conta(novas), inseridas);
            // The first new row, CODIGO antes+1, carries primeira, and each later row adds one.
            // Example: antes 150 and primeira 151 give CODIGO 151 with SEQUENCIA 151.
            QCOMPARE(estacao.conta(novas + QStringLiteral(" and sequencia = codigo - %1 + %2 and sequencia_temp = sequencia and servidor = 1 "
                                                          "and codigo_pedido is null")
                                               .arg(antes + 1)
                                               .arg(primeira)),
                     inseridas);
        }
    }

    // Without the two switches the station makes its own numbers and nothing is withdrawn.
    void configSemAsColunasDosSwitches()
    {
        Estacao estacao;
        estacao.linhas(100, 1, true);
        estacao.pedido(77, QStringLiteral("60"));
        // Without both columns, the code must take the defaults and not fail on the missing
        // fields.
        estacao.db->executaDireto(QStringLiteral("alter table config drop gera_sequencia_propria"));
        estacao.db->executaDireto(QStringLiteral("alter table config drop sequencia_inteligente"));
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        dm.Sequencializa();

        QVERIFY(dialogos.registros().empty());
        QCOMPARE(estacao.conta(QStringLiteral("codigo_pedido is not null")), 0);
        // 100 existing rows plus a refill of 1000, all own numbers. The document 60 withdraws
        // nothing.
        QCOMPARE(estacao.conta(QStringLiteral("sequencia = sequencia_temp and servidor = 1")), 1100);
        QCOMPARE(estacao.db->valor(QStringLiteral("select max(sequencia) from sequencia")).toInt(), 1100);
    }

    // A refill that fails half-way keeps the rows it got in, and says so.
    void falhaNaRecargaPropriaMantemAsLinhas()
    {
        Estacao estacao;
        // The check rejects SEQUENCIA 50 and above, so a refill from 1 stops at the fiftieth
        // insert.
        estacao.db->executaDireto(QStringLiteral("alter table sequencia add constraint ck_teste check (sequencia < 50)"));
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        dm.Sequencializa();

        QCOMPARE(int(dialogos.registros().size()), 1);
        const auto& r = dialogos.registros()[0];
        QCOMPARE(r.titulo, QStringLiteral("Atenção"));
        QVERIFY2(r.texto.startsWith(FalhaPropria), qPrintable(r.texto));
        QVERIFY2(r.texto.contains(QStringLiteral("CK_TESTE"), Qt::CaseInsensitive), qPrintable(r.texto));
        // Numbers 1..49 went in before the failure and stay. The refill is not rolled back as a
        // whole.
        QCOMPARE(estacao.conta(QStringLiteral("1 = 1")), 49);
        QCOMPARE(estacao.db->valor(QStringLiteral("select max(sequencia) from sequencia")).toInt(), 49);
        // A failure with own numbers is reported by dialog only, without a banner, and leaves no
        // transaction open.
        QVERIFY(banners().isEmpty());
        QVERIFY(!dm.ConexaoDBX.emTransacao());
        QCOMPARE(gConexaoDados, &dm.ConexaoDBX);
    }

    // The refill needs the integration server even for own numbers.
    void servidorInacessivelSobeOErro()
    {
        Estacao estacao;
        // An integration server address that is expected to refuse the connection.
        estacao.cfg.servidorDriver = QStringLiteral("PostgreSql");
        estacao.cfg.servidorHost = QStringLiteral("127.0.0.1:1");
        estacao.gravaConfig();
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        // The error reaches the caller as an exception, with no dialog and no rows inserted.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, dm.Sequencializa());
        QVERIFY(dialogos.registros().empty());
        QCOMPARE(estacao.conta(QStringLiteral("1 = 1")), 0);
    }

    // ---- the reserve, server numbers ----

    void reservaDoServidor_data()
    {
        QTest::addColumn<int>("servidorDa");      // next value of the server sequence
        QTest::addColumn<int>("ultimoDocumento");
        QTest::addColumn<int>("livresProprias");  // own free numbers 1..n (dropped on a refill)
        QTest::addColumn<int>("livresServidor");  // free server numbers from 400
        QTest::addColumn<int>("reservado");
        QTest::addColumn<bool>("configVazio");
        QTest::addColumn<int>("inseridas");
        QTest::addColumn<int>("primeira");
        QTest::addColumn<int>("servidor1");       // SERVIDOR of the first two new rows
        QTest::addColumn<int>("servidor2");
        QTest::addColumn<int>("proximo");         // the server's next value afterwards
        QTest::addColumn<int>("retiradas");       // CODIGO_PEDIDO 0

        // Server next at 480, last document 500, own free 1..10 and server free 400..404. The
        // refill writes 1000 rows from 501, SERVIDOR 480 and 481 on the first two, the server's
        // next value ends at 1501, and the 5 server numbers are marked with CODIGO_PEDIDO 0.
        QTest::newRow("servidor 480, último documento 500") << 480 << 500 << 10 << 5 << 1000 << false << 1000 << 501 << 480 << 481 << 1501 << 5;
        // When the server's next value, 2000, is already above the last document, numbering starts
        // from it.
        QTest::newRow("servidor à frente") << 2000 << 500 << 0 << 0 << 1000 << false << 1000 << 2000 << 2000 << 2001 << 3001 << 0;
        // With RESERVADO 0 nothing is inserted, but the server's next value moves from 480 to 481
        // and the 5 server numbers are still withdrawn.
        QTest::newRow("RESERVADO 0") << 480 << 500 << 10 << 5 << 0 << false << 0 << 0 << 0 << 0 << 481 << 5;
        // With no CONFIG row the station behaves as with server numbers.
        QTest::newRow("CONFIG sem linha: servidor") << 480 << 500 << 0 << 5 << 1000 << true << 1000 << 501 << 480 << 481 << 1501 << 5;
        // 101 free server numbers are above the minimum, so neither the server nor the table
        // changes.
        QTest::newRow("livres acima do mínimo: nada") << 480 << 500 << 10 << 101 << 1000 << false << 0 << 0 << 0 << 0 << 480 << 0;
    }

    void reservaDoServidor()
    {
        QFETCH(int, servidorDa);
        QFETCH(int, ultimoDocumento);
        QFETCH(int, livresProprias);
        QFETCH(int, livresServidor);
        QFETCH(int, reservado);
        QFETCH(bool, configVazio);
        QFETCH(int, inseridas);
        QFETCH(int, primeira);
        QFETCH(int, servidor1);
        QFETCH(int, servidor2);
        QFETCH(int, proximo);
        QFETCH(int, retiradas);
        CM_EXIGE_POSTGRES();
        Estacao estacao(true);
        estacao.cfg.reservado = reservado;
        estacao.gravaConfig();
        if (configVazio)
            estacao.db->executa(QStringLiteral("delete from config"));
        else
            estacao.switches(QStringLiteral("F"), QStringLiteral("T"));
        estacao.linhas(livresProprias, 1, true);
        estacao.linhas(livresServidor, 400, false);
        estacao.pedido(77, QString::number(ultimoDocumento));
        // A second order with a lower, zero-padded number. The expected rows still follow order
        // 77.
        estacao.pedido(78, QStringLiteral("0000000120"));
        const int antes = livresProprias + livresServidor;
        // The sequence is set after the rows exist and before the module opens.
        sequenciaServidor(servidorDa);
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        dm.Sequencializa();

        QVERIFY(dialogos.registros().empty());
        QVERIFY(banners().isEmpty());
        // Read last, because reading spends a value.
        QCOMPARE(proximoNoServidor(), proximo);
        QCOMPARE(estacao.conta(QStringLiteral("codigo_pedido = 0")), retiradas);
        // Own free numbers go when the station refills from the server.
        QCOMPARE(estacao.conta(QStringLiteral("sequencia = sequencia_temp")), inseridas > 0 || reservado == 0 ? 0 : livresProprias);
        QCOMPARE(estacao.conta(QStringLiteral("codigo > %1").arg(antes)), inseridas);
        if (inseridas > 0) {
            const QString novas = QStringLiteral("codigo > %1").arg(antes);
            QCOMPARE(estacao.conta(novas + QStringLiteral(" and sequencia = codigo - %1 + %2 and sequencia_temp = 0 and codigo_pedido is null")
                                               .arg(antes + 1)
                                               .arg(primeira)),
                     inseridas);
            QCOMPARE(estacao.db->valor(QStringLiteral("select servidor from sequencia where codigo = %1").arg(antes + 1)).toInt(), servidor1);
            QCOMPARE(estacao.db->valor(QStringLiteral("select servidor from sequencia where codigo = %1").arg(antes + 2)).toInt(), servidor2);
            QCOMPARE(estacao.db->valor(QStringLiteral("select max(data) from sequencia")).toDateTime(), QDateTime(Agora_.date(), QTime(0, 0)));
        }
    }

    void falhaNaRecargaDoServidorMostraOBanner_data()
    {
        QTest::addColumn<bool>("semSequencia");
        QTest::addColumn<int>("ficam");        // new rows that stay
        QTest::addColumn<QString>("restantes");
        // No server sequence: nothing is added, and the banner reports the 7 free server numbers
        // still in the table.
        QTest::newRow("sem a sequência no servidor") << true << 0 << "7";
        // Server at 480 and last document 500. The check allows SEQUENCIA below 520, so 501..519
        // go in (19 rows) before the failure, and the banner shows 0 left.
        QTest::newRow("falha no meio do bloco") << false << 19 << "0";
    }

    void falhaNaRecargaDoServidorMostraOBanner()
    {
        QFETCH(bool, semSequencia);
        QFETCH(int, ficam);
        QFETCH(QString, restantes);
        CM_EXIGE_POSTGRES();
        Estacao estacao(true);
        estacao.switches(QStringLiteral("F"), QStringLiteral("T"));
        if (semSequencia) {
            estacao.linhas(7, 600, false);
            sequenciaServidor(0);
        } else {
            estacao.pedido(77, QStringLiteral("500"));
            estacao.db->executaDireto(QStringLiteral("alter table sequencia add constraint ck_teste check (sequencia < 520)"));
            sequenciaServidor(480);
        }
        const int antes = estacao.conta(QStringLiteral("1 = 1"));
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        dm.Sequencializa();

        // A failure with server numbers is reported by the banner, not by a dialog.
        QVERIFY(dialogos.registros().empty());
        QCOMPARE(estacao.conta(QStringLiteral("1 = 1")), antes + ficam);
        const auto lista = banners();
        QCOMPARE(lista.size(), 1);
        QPointer<TFrmMensageemProd> banner = lista.first();
        QCOMPARE(banner->lblMensagem()->text(), FalhaServidor + restantes);
        // Esc hides the banner. The pointer is null once the deferred deletion has run.
        QTest::keyClick(banner, Qt::Key_Escape);
        QVERIFY(!banner || !banner->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(banner.isNull());   // deleted once closed
    }

    void banner()
    {
        // Exibe shows the banner at once and returns it.
        QPointer<TFrmMensageemProd> b = TFrmMensageemProd::Exibe(QStringLiteral("Falha sequencial, informe ao suporte. Seq. restantes: 3"));
        QVERIFY(b);
        QVERIFY(b->isVisible());
        QVERIFY(!b->isModal());
        // Fixed 800 by 60, frameless, white text on red, centred on the available screen area to
        // within one pixel.
        QCOMPARE(b->size(), QSize(800, 60));
        QVERIFY(b->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(b->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(b->lblMensagem()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(b->btnFechar()->text(), QStringLiteral("X"));
        const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(b->frameGeometry().center().x() - tela.center().x()) <= 1);
        QVERIFY(qAbs(b->frameGeometry().center().y() - tela.center().y()) <= 1);

        // Only Esc or the close button takes it down.
        QTest::keyClick(b, Qt::Key_A);   // other keys leave it up
        QVERIFY(b->isVisible());
        QTest::mouseClick(b->btnFechar(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(b.isNull());
    }

    // The banner takes the keyboard; Esc closes it and the window that had the keyboard
    // gets it back (no window manager would hand it back on a bare display).
    void bannerDevolveOTeclado()
    {
        QLineEdit janela;   // stands for the window at work when the banner comes up
        janela.show();
        // The line edit must be the active window first, so there is something to hand the
        // keyboard back to.
        QApplication::setActiveWindow(&janela);
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QPointer<TFrmMensageemProd> b = TFrmMensageemProd::Exibe(QStringLiteral("Falha sequencial, informe ao suporte. Seq. restantes: 3"));
        QVERIFY(b);
        // Showing the banner moves activation to it.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(b.data()));
        QTest::keyClick(b, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&janela));
        // Focus returns to the same widget, not just to the same window.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&janela));
    }

    // ---- renumbering with server numbers ----

    void reSequencializarRenumera()
    {
        CM_EXIGE_POSTGRES();
        Estacao estacao(true);
        // Orders 11..13 with documents "0000000001".."0000000003", each using own number i.
        for (int i = 1; i <= 3; ++i) {
            estacao.pedido(10 + i, QString::number(i).rightJustified(10, u'0'));
            estacao.linhas(1, i, true, 10 + i);
        }
        estacao.linhas(2, 4, true);   // free: untouched
        // Renumbering draws from the server starting at 700.
        sequenciaServidor(700);
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;

        QCOMPARE(dm.ReSequencializar(), Resultado::Pronto);

        QVERIFY(dialogos.registros().empty());
        for (int i = 1; i <= 3; ++i) {
            // Order i gets 699+i (700..702), SEQUENCIA_TEMP keeps the old own number, and the
            // order's document is rewritten padded to ten digits.
            QCOMPARE(estacao.db->valor(QStringLiteral("select sequencia from sequencia where codigo_pedido = %1").arg(10 + i)).toInt(), 699 + i);
            QCOMPARE(estacao.db->valor(QStringLiteral("select sequencia_temp from sequencia where codigo_pedido = %1").arg(10 + i)).toInt(), i);
            QCOMPARE(estacao.db->valor(QStringLiteral("select numero_doc from pedido where id = %1").arg(10 + i)).toString(),
                     QString::number(699 + i).rightJustified(10, u'0'));
        }
        // The free rows 4 and 5 keep their own numbers.
        QCOMPARE(estacao.conta(QStringLiteral("codigo_pedido is null and sequencia = sequencia_temp")), 2);
        QCOMPARE(proximoNoServidor(), 704);   // one value drawn after the last order
    }

    void reSequencializarSemServidor_data()
    {
        QTest::addColumn<bool>("comUsadas");
        QTest::newRow("nada usado") << false;
        QTest::newRow("servidor inacessível") << true;
    }

    // Nothing to renumber, or no server to renumber with: quietly nothing.
    void reSequencializarSemServidor()
    {
        QFETCH(bool, comUsadas);
        Estacao estacao;
        estacao.cfg.servidorDriver = QStringLiteral("PostgreSql");
        estacao.cfg.servidorHost = QStringLiteral("127.0.0.1:1");
        estacao.gravaConfig();
        // The three rows either belong to order 11 or are free.
        estacao.linhas(3, 1, true, comUsadas ? QVariant(11) : QVariant());
        if (comUsadas)
            estacao.pedido(11, QStringLiteral("0000000001"));
        TDmConexao& dm = estacao.abre();
        DialogosRoteirizados dialogos;
        // The counter starts from zero, so only the commands of ReSequencializar are counted.
        dm.ConexaoDBX.zeraContador();

        QCOMPARE(dm.ReSequencializar(), Resultado::Pronto);

        QVERIFY(dialogos.registros().empty());
        QCOMPARE(estacao.conta(QStringLiteral("sequencia = sequencia_temp")), 3);
        // One command when nothing is used. When used rows exist, a second command runs before the
        // unreachable server stops the work.
        QCOMPARE(dm.ConexaoDBX.comandosExecutados(), comUsadas ? 2 : 1);
        // The server connection is left closed after the attempt.
        QVERIFY(!dm.FDConexaoServer().conectada());
    }

    void reSequencializarFalhaNoBancoEncerra()
    {
        Estacao estacao;
        TDmConexao& dm = estacao.abre();
        BancoTeste::perdeBanco(dm.ConexaoDBX);
        DialogosRoteirizados dialogos;

        // A database failure here asks the caller to close the program, after one dialog.
        QCOMPARE(dm.ReSequencializar(), Resultado::EncerrarPrograma);

        QCOMPARE(int(dialogos.registros().size()), 1);
        QCOMPARE(dialogos.registros()[0].titulo, QStringLiteral("Atenção"));
        QVERIFY(dialogos.registros()[0].texto.startsWith(QStringLiteral("Houve ao Resequencializar o Caixa. Favor informar a suporte: ")));
        // The error text is appended without a trailing space.
        QVERIFY(!dialogos.registros()[0].texto.endsWith(u' '));
    }
};

// Creates a QApplication, which the banner and focus tests need.
QTEST_MAIN(TestNumeracao)
#include "test_numeracao.moc"
