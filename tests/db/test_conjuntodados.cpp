// The data-set layer against real embedded Firebird databases.
#include "Aborto.h"
#include "Ambiente.h"
#include "BancoTeste.h"
#include "ConjuntoDados.h"
#include "Dialogos.h"
#include "Globais.h"
#include "Gravacao.h"
#include "uLibrary.h"

#include <QDirIterator>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Exercises the data-set class against a fresh copy of an embedded Firebird database built from
// this script, which has three rows in ITENS, one column per catalog type and a generator already
// at 3, so the next new record gets ID 4. init asks BancoTeste for a template built by the script,
// copies it into a temporary program folder and makes the copy the global data connection. cleanup
// clears that global before dropping the connection, so every test starts from the same three
// rows. abreItens opens the usual data set with a new-record hook, and contaLinhas counts through
// a second connection so it sees only committed rows. Most tests edit in memory, buffer with grava
// and then write with GravaAlteracoes.
const char* kScript = R"(
CREATE GENERATOR ITENS_ID;
CREATE TABLE ITENS (
  ID INTEGER NOT NULL PRIMARY KEY,
  NOME VARCHAR(10),
  FLAG CHAR(1),
  PEQUENO SMALLINT,
  GRANDE BIGINT,
  PRECO DOUBLE PRECISION,
  SIMPLES FLOAT,
  NUMERICO NUMERIC(15,2),
  DIA DATE,
  HORA TIME,
  MOMENTO TIMESTAMP,
  OBS BLOB SUB_TYPE TEXT,
  MD5REGISTRO VARCHAR(32)
);
INSERT INTO ITENS (ID, NOME, FLAG, PRECO) VALUES (1, 'banana', 'T', 2.5);
INSERT INTO ITENS (ID, NOME, FLAG, PRECO) VALUES (2, 'Abacate', 'F', 7.25);
INSERT INTO ITENS (ID, NOME, FLAG, PRECO) VALUES (3, 'caju', 'T', 1.0);
SET GENERATOR ITENS_ID TO 3;
)";
} // namespace

class TestConjuntoDados : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;
    // Path of this test's database copy; contaLinhas opens it again to read the committed state
    // from outside m_con.
    QString m_arquivo;
    // The connection every data set in a test uses; init also publishes it as gConexaoDados for
    // code that reads the global.
    std::unique_ptr<ConexaoBD> m_con;

    // Opens ITENS through m_con with the ordered query by default. defineTabela names the table
    // that writes go to. The hook fills ID from the generator and FLAG with T, so after the
    // script's SET GENERATOR the first insert gets ID 4.
    std::unique_ptr<ConjuntoDados> abreItens(const QString& sql = QStringLiteral("select * from itens order by id"))
    {
        auto d = std::make_unique<ConjuntoDados>(m_con.get());
        d->defineSql(sql);
        d->defineTabela(QStringLiteral("ITENS"));
        d->aoNovoRegistro = [this](ConjuntoDados& ds) {
            // gen_id advances the generator even when the row is later discarded, so an ID taken
            // by a rolled-back insert is not handed out again.
            ds.defineValor(QStringLiteral("ID"), m_con->valor(QStringLiteral("select gen_id(ITENS_ID, 1) from rdb$database")));
            ds.defineValor(QStringLiteral("FLAG"), QStringLiteral("T"));
        };
        d->abre();
        return d;
    }

    // Counts ITENS rows through a separate connection, so uncommitted work on m_con does not show;
    // where is appended after a space, e.g. "where nome = 'kiwi'".
    int contaLinhas(const QString& where = {})
    {
        auto outra = BancoTeste::conecta(m_arquivo);
        return outra->valor(QStringLiteral("select count(*) from itens ") + where).toInt();
    }

private slots:
    void init()
    {
        // The save routine writes its log under the program folder; pointing it at the temporary
        // folder keeps logs per test and lets a test check that no log folder was created.
        DefinePastaPrograma(m_pasta.path());
        const QString modelo = BancoTeste::modelo(QStringLiteral("itens"), [](ConexaoBD& c) {
            ExecutaScript(c, QString::fromUtf8(kScript));
        });
        m_arquivo = BancoTeste::copia(modelo, m_pasta.path());
        m_con = BancoTeste::conecta(m_arquivo);
        // Set only after m_con exists; cleanup clears it first so the global never points at a
        // destroyed connection.
        gConexaoDados = m_con.get();
    }
    void cleanup()
    {
        // Cleared before reset so nothing can reach the connection through the global while it is
        // being destroyed.
        gConexaoDados = nullptr;
        m_con.reset();
    }

    // One row per column type; tamanho 0 means the size is not checked, since only the text
    // columns declare a length.
    void tiposDoCatalogo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("tamanho");
        QTest::newRow("varchar") << "NOME" << int(TipoCampo::Texto) << 10;
        QTest::newRow("char") << "FLAG" << int(TipoCampo::TextoFixo) << 1;
        QTest::newRow("smallint") << "PEQUENO" << int(TipoCampo::Inteiro16) << 0;
        QTest::newRow("integer") << "ID" << int(TipoCampo::Inteiro32) << 0;
        QTest::newRow("bigint") << "GRANDE" << int(TipoCampo::Inteiro64) << 0;
        QTest::newRow("double") << "PRECO" << int(TipoCampo::Real64) << 0;
        QTest::newRow("float") << "SIMPLES" << int(TipoCampo::Real32) << 0;
        QTest::newRow("numeric") << "NUMERICO" << int(TipoCampo::Numerico) << 0;
        QTest::newRow("date") << "DIA" << int(TipoCampo::Data) << 0;
        QTest::newRow("time") << "HORA" << int(TipoCampo::Hora) << 0;
        QTest::newRow("timestamp") << "MOMENTO" << int(TipoCampo::DataHora) << 0;
        QTest::newRow("memo") << "OBS" << int(TipoCampo::Memo) << 0;
    }
    void tiposDoCatalogo()
    {
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        QFETCH(int, tamanho);
        auto d = abreItens();
        QCOMPARE(int(d->campo(campo).tipo), tipo);
        if (tamanho)
            QCOMPARE(d->campo(campo).tamanho, tamanho);
        // ID is NOT NULL PRIMARY KEY in the script, so every row of the table checks that it is
        // reported as required.
        QCOMPARE(d->campo(QStringLiteral("ID")).obrigatorio, true);
    }

    void leTodasAsLinhasECursor()
    {
        auto d = abreItens();
        QCOMPARE(d->quantidade(), 3);
        QCOMPARE(d->texto("FLAG"), QStringLiteral("T"));   // CHAR(1) comes back without the pad
        QStringList nomes;
        // The cursor loop: primeiro, then proximo until fim, in the query's ORDER BY ID order.
        for (d->primeiro(); !d->fim(); d->proximo())
            nomes << d->texto("NOME");
        QCOMPARE(nomes, QStringList({"banana", "Abacate", "caju"}));
        // The third argument decides case: CAJU finds caju (ID 3) when it is true and nothing when
        // it is false.
        QVERIFY(d->localiza("NOME", "CAJU", true));
        QCOMPARE(d->inteiro("ID"), 3);
        QVERIFY(!d->localiza("NOME", "CAJU", false));
    }

    void acentosETruncamentoSobrevivemAoBanco()
    {
        auto d = abreItens();
        d->insere();
        d->defineValor("NOME", QStringLiteral("Pão de queijo mineiro"));   // 21 characters into VARCHAR(10)
        // The value is cut on assignment to the column's 10 characters, and the ã counts as one of
        // them.
        QCOMPARE(d->texto("NOME"), QStringLiteral("Pão de que"));
        // GravaAlteracoes returns true on success; the new row took ID 4 from the generator.
        QVERIFY(GravaAlteracoes(*d));
        auto lido = abreItens(QStringLiteral("select * from itens where id = 4"));
        QCOMPARE(lido->quantidade(), 1);
        QCOMPARE(lido->texto("NOME"), QStringLiteral("Pão de que"));
        QCOMPARE(lido->texto("FLAG"), QStringLiteral("T"));   // set by the new-record event
    }

    void parametrosNomeados()
    {
        // Only banana has preco above 2 and flag T; Abacate costs 7.25 but has F.
        auto d = abreItens(QStringLiteral("select * from itens where preco > :pMin and flag = :pFlag"));
        // Closed before the parameters are set and reopened so the query runs with their values.
        d->fecha();
        QCOMPARE(d->nomesParametros().size(), 2);
        d->defineParametro("pMin", 2.0);
        d->defineParametro("pFlag", "T");
        d->abre();
        QCOMPARE(d->quantidade(), 1);
        QCOMPARE(d->texto("NOME"), QStringLiteral("banana"));
    }

    void estadosEAbortoSilencioso()
    {
        auto d = abreItens();
        bool recusa = true;
        // Throwing AbortoSilencioso from the before-save hook refuses the save whenever NOME is
        // still empty.
        d->antesDeGravar = [&](ConjuntoDados& ds) {
            if (recusa && ds.texto("NOME").isEmpty())
                throw AbortoSilencioso{};
        };
        d->insere();
        QCOMPARE(d->estado(), ConjuntoDados::Estado::Insercao);
        // grava lets the abort through, keeps the record in insertion and leaves nothing pending.
        QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, d->grava());
        QCOMPARE(d->estado(), ConjuntoDados::Estado::Insercao);   // left as it was
        QCOMPARE(d->alteracoesPendentes(), 0);
        // The save routine reports the refusal without logging it.
        QVERIFY(!GravaAlteracoes(*d));
        // No log folder under the program folder shows that the silent abort wrote no log.
        QVERIFY(!QDir(m_pasta.filePath("log")).exists());
        d->defineValor("NOME", "kiwi");
        QVERIFY(GravaAlteracoes(*d));
        QCOMPARE(d->estado(), ConjuntoDados::Estado::Navegacao);
        QCOMPARE(contaLinhas("where nome = 'kiwi'"), 1);

        d->edita();
        d->defineValor("NOME", "lima");
        // cancela drops the unsaved edit and restores the value saved above, with no pending
        // change left.
        d->cancela();
        QCOMPARE(d->texto("NOME"), QStringLiteral("kiwi"));
        QCOMPARE(d->alteracoesPendentes(), 0);
    }

    void aposRolagemECalculados()
    {
        auto d = std::make_unique<ConjuntoDados>(m_con.get());
        d->defineSql(QStringLiteral("select * from itens order by id"));
        // A 30-character calculated field that is not in the query; the hook fills it from NOME
        // and ID, e.g. caju with ID 3 gives CAJU #3.
        d->adicionaCampoCalculado("ROTULO", TipoCampo::Texto, 30);
        d->aoCalcularCampos = [](ConjuntoDados& ds) {
            ds.defineValor("ROTULO", ds.texto("NOME").toUpper() + QStringLiteral(" #") + QString::number(ds.inteiro("ID")));
        };
        QList<int> visitados;
        // Records the ID each time the current row changes; -1 would mark an empty set.
        d->aposRolagem = [&](ConjuntoDados& ds) { visitados << (ds.vazio() ? -1 : ds.inteiro("ID")); };
        d->abre();
        d->proximo();
        d->ultimo();
        // abre lands on ID 1, proximo on 2 and ultimo on 3, one call per move.
        QCOMPARE(visitados, QList<int>({1, 2, 3}));
        QCOMPARE(d->texto("ROTULO"), QStringLiteral("CAJU #3"));
        d->edita();
        d->defineValor("NOME", "pitanga");
        QCOMPARE(d->texto("ROTULO"), QStringLiteral("PITANGA #3"));   // recalculated while editing
    }

    // The provider writes only the changed columns and finds the row by its key alone,
    // so a column changed meanwhile by another station survives.
    void atualizaPorChaveApenas()
    {
        auto d = abreItens();
        QVERIFY(d->localiza("ID", 2));
        auto outra = BancoTeste::conecta(m_arquivo);
        // Another connection changes PRECO after d has read the row, so d still holds 7.25.
        outra->executa(QStringLiteral("update itens set preco = 99 where id = 2"));
        d->edita();
        d->defineValor("NOME", "Avocado");
        // Counter snapshot, so the save can be shown to issue exactly one statement.
        const qint64 antes = m_con->comandosExecutados();
        QVERIFY(GravaAlteracoes(*d));
        QCOMPARE(m_con->comandosExecutados() - antes, 1);   // one UPDATE, nothing else
        auto lido = abreItens(QStringLiteral("select * from itens where id = 2"));
        QCOMPARE(lido->texto("NOME"), QStringLiteral("Avocado"));
        // 99 from the other connection survives because the UPDATE left the unchanged columns
        // alone.
        QCOMPARE(lido->real("PRECO"), 99.0);

        QVERIFY(d->localiza("ID", 1));
        // exclui removes the row from memory at once (3 to 2 rows); the DELETE reaches the
        // database only in GravaAlteracoes.
        d->exclui();
        QCOMPARE(d->quantidade(), 2);
        QVERIFY(GravaAlteracoes(*d));
        QCOMPARE(contaLinhas(), 2);
        QCOMPARE(d->alteracoesPendentes(), 0);
    }

    // A database refusal rolls the whole save back, keeps the log and writes the dated log.
    void falhaDoBancoDesfazEFicaNoLog()
    {
        // A fixed clock makes the log file name predictable; DefineAgora({}) at the end restores
        // the real clock.
        DefineAgora(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        auto d = abreItens();
        d->insere();
        d->defineValor("NOME", "uva");
        // grava only buffers: uva (ID 4 from the generator) and then the duplicate are both
        // pending, neither written yet.
        d->grava();
        d->insere();
        // ID 1 already exists, so this INSERT fails on the primary key when the save runs.
        d->defineValor("ID", 1);   // duplicate key
        d->defineValor("NOME", "duplicado");
        d->grava();
        QCOMPARE(d->alteracoesPendentes(), 2);
        QVERIFY(!GravaAlteracoes(*d));
        QCOMPARE(contaLinhas(), 3);                 // the first insert was rolled back too
        QCOMPARE(d->alteracoesPendentes(), 2);      // nothing lost: it can be saved again
        // Searches the whole temporary tree, since the log is written in a subfolder of the
        // program folder.
        QDirIterator it(m_pasta.path(), {"*.log"}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        const QString log = it.next();
        QVERIFY(log.contains("DataModulo", Qt::CaseInsensitive));
        // The log file name carries the module name and the fixed clock's date in day_month_year
        // form.
        QVERIFY(log.endsWith("14_12_2026.log"));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString conteudo = QString::fromLatin1(f.readAll());
        QVERIFY(conteudo.contains(" - Rotina: "));
        QVERIFY(conteudo.contains(" - Falha : "));
        // Fix the offending row and the same log saves.
        d->edita();
        // The pending duplicate becomes ID 50 and both inserts stay pending; saving again writes
        // both, 3 + 2 = 5 rows.
        d->defineValor("ID", 50);
        QVERIFY(GravaAlteracoes(*d));
        QCOMPARE(contaLinhas(), 5);
        DefineAgora({});
    }

    void cancelaAlteracoesRestauraOLido()
    {
        auto d = abreItens();
        d->localiza("ID", 1);
        d->edita();
        d->defineValor("NOME", "x");
        d->grava();
        d->localiza("ID", 2);
        d->exclui();
        d->insere();
        d->defineValor("NOME", "y");
        // Undoes the buffered edit, the delete and the open insert together: three rows again,
        // with banana back at ID 1.
        CancelaAlteracoes(*d);
        QCOMPARE(d->alteracoesPendentes(), 0);
        QCOMPARE(d->quantidade(), 3);
        QVERIFY(d->localiza("ID", 1));
        QCOMPARE(d->texto("NOME"), QStringLiteral("banana"));
    }

    void ordenaGridAlternaSentido()
    {
        auto d = abreItens();
        // Holds the column sorted last, so a second call on the same column reverses the
        // direction.
        QString lembrado;
        auto nomes = [&] {
            QStringList r;
            for (d->primeiro(); !d->fim(); d->proximo())
                r << d->texto("NOME");
            return r;
        };
        OrdenaGrid(*d, "NOME", lembrado);   // A ascending, case-insensitive
        QCOMPARE(nomes(), QStringList({"Abacate", "banana", "caju"}));
        QCOMPARE(d->indiceAtual(), QStringLiteral("OrdenarCresNOMEdx"));
        // PRECO ascending: caju 1.0, banana 2.5, Abacate 7.25.
        OrdenaGrid(*d, "PRECO", lembrado);
        QCOMPARE(nomes(), QStringList({"caju", "banana", "Abacate"}));
        OrdenaGrid(*d, "PRECO", lembrado);  // same column again: descending
        QCOMPARE(nomes(), QStringList({"Abacate", "banana", "caju"}));
        QCOMPARE(d->indiceAtual(), QStringLiteral("OrdenarDecPRECOdx"));
        // Only one index after three sorts, so each call replaces the previous sort index instead
        // of adding one.
        QCOMPARE(d->nomesIndices().size(), 1);
    }

    // Rows on demand over 1,000 rows: a batch at opening, the rest as the cursor, a search or
    // a count needs them, in the server's order, none twice; other statements (and another
    // transaction's commit) on the same connection leave the open result alone.
    void linhasSobDemanda()
    {
        // Adds IDs 4 to 1000 in a single server-side block; NOME is zero-padded to four digits, so
        // text order follows ID order, and preco is id * 0.5.
        m_con->executaDireto(QStringLiteral(
            "execute block as declare i integer = 4; begin while (i <= 1000) do begin "
            "insert into itens (id, nome, preco) values (:i, 'item ' || lpad(:i, 4, '0'), :i * 0.5); "
            "i = i + 1; end end"));
        // A fresh data set that fetches 100 rows per batch.
        auto porLote = [this] {
            auto d = std::make_unique<ConjuntoDados>(m_con.get());
            d->defineSql(QStringLiteral("select id, nome, preco from itens order by id"));
            d->defineLote(100);
            d->abre();
            return d;
        };

        // While rows are left on the server, their query holds a read-only transaction (it
        // keeps no clean-up of old versions waiting); the last row read ends it.
        auto somenteLeitura = [this] {
            // Counts this connection's read-only transactions in the monitoring tables; an
            // unfinished result adds one.
            return m_con->valor(QStringLiteral("select count(*) from mon$transactions where "
                                               "mon$attachment_id = current_connection and mon$read_only = 1"))
                .toInt();
        };
        const int antes = somenteLeitura();

        // Walking with the cursor reads batch after batch and finds the last row.
        auto d = porLote();
        QCOMPARE(d->linhasLidas(), 100);
        QVERIFY(d->haMaisLinhas());
        QCOMPARE(somenteLeitura(), antes + 1);
        int chegando = 0;
        // Each batch reports its first and last row index; the first index equals the rows already
        // read, so batches are contiguous.
        connect(d.get(), &ConjuntoDados::linhasChegando, this, [&](int primeira, int ultima) {
            QCOMPARE(primeira, d->linhasLidas());
            chegando += ultima - primeira + 1;
        });
        QList<int> ids;
        for (d->primeiro(); !d->fim(); d->proximo()) {
            ids << d->inteiro("ID");
            // At row 150, inside the second batch, other statements and a commit on the same
            // connection run against the open result.
            if (ids.size() == 150) {
                // Meanwhile: a statement of its own and a committed transaction on this connection.
                QCOMPARE(m_con->valor(QStringLiteral("select count(*) from itens")).toInt(), 1000);
                m_con->iniciaTransacao();
                m_con->executa(QStringLiteral("update itens set preco = 9 where id = 1"));
                m_con->confirmaTransacao();
            }
        }
        QCOMPARE(ids.size(), 1000);
        QCOMPARE(ids.first(), 1);
        QCOMPARE(ids.last(), 1000);
        for (int i = 1; i < ids.size(); ++i)
            QVERIFY2(ids[i] == ids[i - 1] + 1, qPrintable(QString::number(ids[i])));
        // 900 = 1,000 rows minus the 100 read at opening.
        QCOMPARE(chegando, 900);
        QVERIFY(!d->haMaisLinhas());
        // Reading the last row ended the read-only transaction.
        QCOMPARE(somenteLeitura(), antes);
        QCOMPARE(d->texto("NOME"), QStringLiteral("item 1000"));

        // A search goes on past the rows in memory; a position fetches up to it; a count, all.
        d = porLote();
        QVERIFY(d->localiza("NOME", QStringLiteral("ITEM 0999"), true));
        QCOMPARE(d->inteiro("ID"), 999);
        // The search may stop fetching once it has found the match.
        QVERIFY(d->haMaisLinhas() || d->linhasLidas() == 1000);
        // A failed search has to read to the end, so no rows are left on the server.
        QVERIFY(!d->localiza("NOME", QStringLiteral("não existe")));
        QVERIFY(!d->haMaisLinhas());
        d = porLote();
        // Position 650 is the 651st row, ID 651, and only the batches up to it are read.
        d->movePara(650);
        QCOMPARE(d->inteiro("ID"), 651);
        QVERIFY(d->linhasLidas() < 1000);
        // Counting fetches every remaining row.
        QCOMPARE(d->quantidade(), 1000);
        d = porLote();
        d->ultimo();
        QCOMPARE(d->inteiro("ID"), 1000);

        // A sort in memory needs every row: both ways over all 1,000.
        d = porLote();
        d->adicionaIndice(QStringLiteral("nomeDesc"), QStringLiteral("NOME"), true, true);
        d->defineIndice(QStringLiteral("nomeDesc"));
        QCOMPARE(d->linhasLidas(), 1000);
        // After the sort the current row is still banana, the first row read.
        QCOMPARE(d->texto("NOME"), QStringLiteral("banana"));   // the current row stays current
        d->primeiro();
        // Descending and case-insensitive by NOME: item 1000 comes first and Abacate last, after
        // caju and banana.
        QCOMPARE(d->texto("NOME"), QStringLiteral("item 1000"));
        d->ultimo();
        QCOMPARE(d->texto("NOME"), QStringLiteral("Abacate"));
        d->adicionaIndice(QStringLiteral("precoCres"), QStringLiteral("PRECO"), false, true);
        d->defineIndice(QStringLiteral("precoCres"));
        d->primeiro();
        // caju (ID 3) at 1.0, then ID 4 at 2.0, then banana at 2.5.
        QCOMPARE(d->inteiro("ID"), 3);   // 1.0, then 2.0, 2.5, ... as numbers, not as text
        d->proximo();
        QCOMPARE(d->inteiro("ID"), 4);
        d->ultimo();
        QCOMPARE(d->inteiro("ID"), 1000);   // 500.0

        // Opened inside a transaction, every row is read (the commit would end the query).
        m_con->iniciaTransacao();
        d = porLote();
        // All 1,000 rows are read at once despite the 100-row batch.
        QCOMPARE(d->linhasLidas(), 1000);
        QVERIFY(!d->haMaisLinhas());
        m_con->confirmaTransacao();

        // A result closed under its reader is an error, never an end that looks complete.
        d = porLote();
        // Closes the connection under the unfinished result.
        m_con->fecha();
        QVERIFY_THROWS_EXCEPTION(ErroBanco, d->ultimo());
        QVERIFY(!d->haMaisLinhas());
        // The failure leaves haMaisLinhas false and keeps the 100 rows read before it.
        QCOMPARE(d->linhasLidas(), 100);
    }

    // Timestamps and memos are outside the signature; text and doubles are inside.
    void assinaturaSegueOsTipos()
    {
        auto d = abreItens();
        d->localiza("ID", 1);
        // A 32-character signature of the current row.
        const QString base = AssinaturaRegistro(*d);
        QCOMPARE(base.size(), 32);
        d->edita();
        d->defineValor("MOMENTO", QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        d->defineValor("OBS", "uma observação qualquer");
        d->defineValor("PEQUENO", 7);
        d->defineValor("MD5REGISTRO", "qualquer");
        // Timestamp, memo, SMALLINT and the MD5REGISTRO column itself leave the signature
        // unchanged.
        QCOMPARE(AssinaturaRegistro(*d), base);
        d->defineValor("PRECO", 2.75);
        QVERIFY(AssinaturaRegistro(*d) != base);
        // The signature text writes doubles with a comma as decimal separator: 2.75 as 2,75.
        QVERIFY(TextoAssinaturaRegistro(*d).contains(QStringLiteral("2,75")));
        d->defineValor("PRECO", 2.5);
        // PRECO is restored first, so only the date can change the signature; it appears as
        // day/month/year.
        d->defineValor("DIA", QDate(2026, 3, 4));
        QVERIFY(TextoAssinaturaRegistro(*d).contains(QStringLiteral("04/03/2026")));
        QVERIFY(AssinaturaRegistro(*d) != base);
    }

    // Working tables kept in memory: fields, truncation and sorting without any database.
    void conjuntoEmMemoria()
    {
        ConjuntoDados d;
        // The definitions use lower-case names, while the reads below use upper case.
        DefCampo id{"idproduto", TipoCampo::Inteiro32};
        // DESCRICAO holds 5 characters, so abacaxi is stored as abaca and banana as banan.
        DefCampo desc{"descricao", TipoCampo::Texto, 5};
        d.criaEmMemoria({id, desc});
        QVERIFY(d.ativo());
        QVERIFY(d.vazio());
        for (const auto& [n, t] : QList<QPair<int, QString>>{{2, "banana"}, {1, "abacaxi"}}) {
            d.insere();
            d.defineValor("IDPRODUTO", n);
            d.defineValor("DESCRICAO", t);
            d.grava();
        }
        QCOMPARE(d.quantidade(), 2);
        QString lembrado;
        // Sorting by DESCRICAO puts abaca (ID 1) before banan (ID 2).
        OrdenaGrid(d, "DESCRICAO", lembrado);
        d.primeiro();
        QCOMPARE(d.texto("DESCRICAO"), QStringLiteral("abaca"));
        QCOMPARE(d.inteiro("IDPRODUTO"), 1);
        // An in-memory set has no connection, so applying its changes throws ErroBanco.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, d.aplicaAlteracoes());   // nothing to write it to
    }

    void entradasRuinsNaoDerrubam()
    {
        ConexaoBD inexistente(QStringLiteral("inexistente"));
        inexistente.configura(m_pasta.filePath("nao/existe/DADOS.FDB"), "SYSDBA", "segredo-nao-mostrar");
        QString erro;
        // The folder does not exist, so abre returns false; the error text must not contain the
        // password.
        QVERIFY(!inexistente.abre(&erro));
        QVERIFY(!erro.isEmpty());
        QVERIFY(!erro.contains("segredo-nao-mostrar"));
        // executa on a connection that never opened throws instead of returning a query.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, inexistente.executa("select 1 from rdb$database"));

        QFile lixo(m_pasta.filePath("lixo.fdb"));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        // 64 KiB of filler, which is not a database file.
        lixo.write(QByteArray(64 * 1024, 'x'));
        lixo.close();
        ConexaoBD naoFirebird(QStringLiteral("lixo"));
        naoFirebird.configura(lixo.fileName(), "SYSDBA", "x");
        QVERIFY(!naoFirebird.abre(&erro));

        auto d = abreItens();
        // defineValor outside insert or edit throws, and so does reading a field that is not in
        // the query.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, d->defineValor("NOME", "fora de edição"));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, d->valor("NAO_EXISTE"));
    }
};

QTEST_MAIN(TestConjuntoDados)
#include "test_conjuntodados.moc"
