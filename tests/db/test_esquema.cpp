// The installation schema: base script, the start-up upgrade and the new-database tool.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "ConjuntoDados.h"
#include "Dialogos.h"
#include "upgrade_steps.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Tests the installation schema: the base script read from Qt resources, the numbered upgrade
// steps that bring a database to version 20, the repair of the product-search indexes and the
// command-line tool that creates a demo database. initTestCase builds two templates: m_base runs
// the base script, and m_antiga also drops the columns, domain and tables the steps add, standing
// for older installations. Each test works on its own copy of one of them. recurso reads a script
// from :/esquema/ and throws ErroBanco if it is missing, colunas lists a table's columns by
// position, and comandosDosPassos counts the statements the steps above a version would run.
QString recurso(const QString& nome)
{
    QFile f(QStringLiteral(":/esquema/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroBanco(QStringLiteral("sem recurso ") + nome);
    return QString::fromUtf8(f.readAll());
}

// Catalog names come back padded to a fixed width, hence trimmed; finish releases the query so the
// connection can run the next statement.
QStringList colunas(ConexaoBD& c, const QString& tabela)
{
    QStringList r;
    QSqlQuery& q = c.executa(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = :t order by rdb$field_position"),
                             {{"t", tabela}});
    while (q.next())
        r << q.value(0).toString().trimmed();
    q.finish();
    return r;
}

// Sums the statements of every step whose version is above acimaDe; with 12 it counts steps 13 to
// 20.
int comandosDosPassos(int acimaDe)
{
    int n = 0;
    for (const auto& p : PassosAtualizacao())
        if (p.versao > acimaDe)
            n += p.comandos.size();
    return n;
}

// The CONFIG columns the steps add, in the order they end up in the table; m_antiga drops them and
// the tests compare against this order.
const QStringList kColunasConfigDosPassos = {
    "PED_INC_OBSERVACAO", "PED_TRAZ_NOTA_PENDENTE", "PED_SEQ_SEGUNDA_VIA", "PED_SENHA_CANCELA_ITEM",
    "PED_SENHA_SANGRIA", "PED_SENHA_SUPRIMENTO", "PED_SANGRIA_1_VIA", "PED_VENDEDO_NOVA_VENDA", "NFE_SERIE",
    "PED_SENHA_SANGRIA_SUPRIMENTO", "PED_UMA_VIA_SANGRIA_SUPRIMENTO", "PED_ZERA_PIS_COFINS_SIMPLES",
    "PED_LIBERA_ENVIO_CONTIGENCIA"};
} // namespace

class TestEsquema : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;
    QString m_base;     // template: base script only, version 1 without VERSAO
    QString m_antiga;   // the same as installations made before the upgrade columns sat in the base

    // Each call copies a template anew, so no two tests share a database.
    std::unique_ptr<ConexaoBD> baseNova() { return BancoTeste::conecta(BancoTeste::copia(m_base, m_pasta.path())); }
    std::unique_ptr<ConexaoBD> baseAntiga() { return BancoTeste::conecta(BancoTeste::copia(m_antiga, m_pasta.path())); }

private slots:
    void initTestCase()
    {
        DefinePastaPrograma(m_pasta.path());
        m_base = BancoTeste::modelo(QStringLiteral("base"), [](ConexaoBD& c) { ExecutaScript(c, recurso("base.sql")); });
        // Removes from a base-script database what the steps add, so the steps can be replayed on
        // it as on an older installation.
        m_antiga = BancoTeste::modelo(QStringLiteral("antiga"), [](ConexaoBD& c) {
            ExecutaScript(c, recurso("base.sql"));
            for (const QString& col : kColunasConfigDosPassos)
                c.executaDireto(QStringLiteral("alter table config drop ") + col);
            for (const char* col : {"IDOPERADOR", "ID_CAIXA", "ID_CAIXA_MOV", "STATUS_CONTING_SRV"})
                c.executaDireto(QStringLiteral("alter table pedido drop ") + QLatin1String(col));
            c.executaDireto(QStringLiteral("alter table produtos drop produto_pai"));
            c.executaDireto(QStringLiteral("alter table produtos drop cod_produto_pai"));
            c.executaDireto(QStringLiteral("drop domain dstatuscontig"));
            c.executaDireto(QStringLiteral("drop table senha"));
            c.executaDireto(QStringLiteral("drop table pedido_item_observacao"));
        });
    }

    void passosComoATabela()
    {
        const auto& passos = PassosAtualizacao();
        // 16 steps with versions strictly increasing from 5 to 20 are consecutive, and each step
        // ends by writing its own number into VERSAO.
        QCOMPARE(int(passos.size()), 16);
        int anterior = 4;
        for (const auto& p : passos) {
            QVERIFY(p.versao > anterior);
            anterior = p.versao;
            QCOMPARE(p.comandos.last().simplified().toLower(), QStringLiteral("update versao set id = %1").arg(p.versao));
        }
        QCOMPARE(passos.front().versao, 5);
        QCOMPARE(passos.back().versao, 20);
        // passos[5] is the sixth step, version 10, since the versions run 5, 6, 7 and so on.
        QCOMPARE(passos[5].comandos.size(), 27);   // threshold 10
    }

    void divideScriptRespeitaSetTerm()
    {
        // SET TERM switches the terminator to ^, so the semicolons inside the procedure body stay
        // in one statement; the comment line and the SET TERM lines are dropped, leaving three
        // commands.
        const QStringList cmds = DivideScript(QStringLiteral(
            "-- comentário\ncreate table a (x integer);\nSET TERM ^ ;\ncreate procedure p as begin\n  x = 1;\nend^\nSET TERM ; ^\ninsert into a values (1);\n"));
        QCOMPARE(cmds.size(), 3);
        QVERIFY(cmds[1].startsWith("create procedure p"));
        QVERIFY(cmds[1].contains("x = 1;"));
        QCOMPARE(cmds[2], QStringLiteral("insert into a values (1)"));
    }

    // An empty database with the base schema and no VERSAO ends at 20 with every column.
    void baseVaziaChegaA20()
    {
        auto c = baseAntiga();
        // There is no VERSAO table here, so every step runs.
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        QCOMPARE(VersaoBanco(*c), 20);
        QCOMPARE(colunas(*c, "MESAS_ABERTAS").last(), QStringLiteral("ID_VENDEDOR"));
        QCOMPARE(colunas(*c, "MESAS").last(), QStringLiteral("ID_VENDEDOR"));
        const QStringList config = colunas(*c, "CONFIG");
        // The step columns close CONFIG in the listed order, since each step appends.
        QCOMPARE(config.mid(config.size() - kColunasConfigDosPassos.size()), kColunasConfigDosPassos);
        for (const char* t : {"SEQUENCIA", "SEQUENCIA_LOG", "BANDEIRAS_TEF", "LEVA_PAGA", "PROMOCAO", "SENHA", "LOG_OPERACAO"})
            QVERIFY2(!colunas(*c, t).isEmpty(), t);
        QCOMPARE(colunas(*c, "SEQUENCIA").last(), QStringLiteral("SERVIDOR"));
        QVERIFY(colunas(*c, "PEDIDO").contains("STATUS_CONTING_SRV"));
        // The tab tables keep the column types the cash registers read.
        ConjuntoDados d(c.get());
        d.defineSql(QStringLiteral("select * from mesas_itens"));
        d.abre();
        // Read through the data-set layer to check the catalog types it reports for the tab
        // tables.
        QCOMPARE(int(d.campo("QUANT").tipo), int(TipoCampo::Real64));
        QCOMPARE(int(d.campo("CANCELADO").tipo), int(TipoCampo::TextoFixo));
        QCOMPARE(d.campo("DESCRICAO").tamanho, 50);
        QCOMPARE(d.campo("NUMERO_MESA_ORIG").tamanho, 20);
    }

    // A new database has the upgrade's columns where the tables list them; the steps that add
    // them fail harmlessly and the version still reaches 20.
    void baseNovaComAsColunasNoLugar()
    {
        auto c = baseNova();
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        QCOMPARE(VersaoBanco(*c), 20);
        const QStringList config = colunas(*c, "CONFIG");
        const int inicio = config.indexOf("PED_TRAZ_NOTA_PENDENTE");
        // In a new database the step columns sit right after NFE_IDTOKEN and right before
        // PED_CPF_NOVA_VENDA, in the listed order.
        QCOMPARE(config.indexOf("NFE_IDTOKEN"), inicio - 1);
        QCOMPARE(config.indexOf("PED_CPF_NOVA_VENDA"), inicio + kColunasConfigDosPassos.size());
        // Present once: the step that adds it fails because the column already exists.
        QCOMPARE(config.count("PED_INC_OBSERVACAO"), 1);
        const QStringList pedido = colunas(*c, "PEDIDO");
        QCOMPARE(pedido.size(), 108);
        QCOMPARE(pedido.mid(pedido.indexOf("NOME_ARQXML"), 6),
                 (QStringList{"NOME_ARQXML", "IDOPERADOR", "ID_CAIXA", "ID_CAIXA_MOV", "STATUS_CONTING_SRV", "CHAVE_NFE_CONT"}));
        QCOMPARE(pedido.last(), QStringLiteral("ORIGEM"));
        QCOMPARE(colunas(*c, "SENHA"), (QStringList{"ID", "IDPEDIDO", "SENHA", "DATA"}));
        QCOMPARE(colunas(*c, "PEDIDO_ITEM_OBSERVACAO"), (QStringList{"ID", "IDPEDIDO", "IDPEDIDOITEM", "OBSERVACAO"}));
        // The flags are required with their default; the keys and triggers of the steps are there.
        QCOMPARE(c->valor(QStringLiteral("select rdb$null_flag from rdb$relation_fields where rdb$relation_name = 'CONFIG' "
                                         "and rdb$field_name = 'PED_ZERA_PIS_COFINS_SIMPLES'")).toInt(), 1);
        QCOMPARE(c->valor(QStringLiteral("select count(*) from rdb$relation_constraints where rdb$constraint_name = 'PK_SENHA'")).toInt(), 1);
        QCOMPARE(c->valor(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'SENHA_BI'")).toInt(), 1);
        // ID is left out, so the SENHA_BI trigger must fill it with a positive value.
        c->executa(QStringLiteral("insert into senha (idpedido, senha, data) values (1, 42, current_timestamp)")).finish();
        QVERIFY(c->valor(QStringLiteral("select id from senha where senha = 42")).toInt() > 0);
    }

    void versaoVaziaInsere1()
    {
        auto c = baseNova();
        // An empty VERSAO table: the upgrade inserts the row itself, so exactly one row ends at
        // 20.
        c->executa(QStringLiteral("create table versao (id integer)"));
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        QCOMPARE(c->valor(QStringLiteral("select count(*) from versao")).toInt(), 1);
        QCOMPARE(VersaoBanco(*c), 20);
    }

    void aPartirDe12SoOsPassosSeguintes()
    {
        auto c = baseAntiga();
        c->executa(QStringLiteral("create table versao (id integer)"));
        c->executa(QStringLiteral("insert into versao (id) values (12)"));
        // Counter snapshot taken after the set-up statements, so only the upgrade is counted.
        const qint64 antes = c->comandosExecutados();
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        const qint64 executados = c->comandosExecutados() - antes;
        QCOMPARE(VersaoBanco(*c), 20);
        const QStringList config = colunas(*c, "CONFIG");
        QVERIFY(config.contains("NFE_SERIE"));
        QVERIFY(config.contains("PED_LIBERA_ENVIO_CONTIGENCIA"));
        // PED_INC_OBSERVACAO is added by step 5, which must be skipped when the database already
        // reports version 12.
        QVERIFY(!config.contains("PED_INC_OBSERVACAO"));   // step 5 did not run
        // existence check + version read + the statements of steps 13..20
        QCOMPARE(executados, 2 + comandosDosPassos(12));
    }

    void em20NadaExecuta()
    {
        auto c = baseNova();
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        // Resets the statement count so only the second run is measured.
        c->zeraContador();
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        QCOMPARE(c->comandosExecutados(), 2);   // existence check and version read only
    }

    // The search's sort indexes: in a new database already; the ones missing from an older
    // one are created (and only they), the columns and the version untouched.
    void indicesDaBuscaDeProdutos()
    {
        auto indices = [](ConexaoBD& c) {
            QStringList r;
            QSqlQuery& q = c.executa(QStringLiteral(
                "select rdb$index_name from rdb$indices where rdb$relation_name = 'PRODUTOS' order by 1"));
            while (q.next())
                r << q.value(0).toString().trimmed();
            q.finish();
            return r;
        };
        auto c = baseNova();
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        const QStringList todos = indices(*c);
        for (const char* i : {"IDX_PRODUTOS_DESCRICAO_UP", "IDX_PRODUTOS_DESCRICAO_UP_D", "IDX_PRODUTOS_REFERENCIA_UP",
                              "IDX_PRODUTOS_REFERENCIA_UP_D", "IDX_PRODUTOS_EAN13_D", "IDX_PRODUTOS_PRECO_VENDA",
                              "IDX_PRODUTOS_PRECO_VENDA_D", "IDX_PRODUTOS_ID_D"})
            QVERIFY2(todos.contains(QLatin1String(i)), i);
        c->zeraContador();
        // With every index present it creates none, returns 0 and runs only the catalog look-up.
        QCOMPARE(GaranteIndicesBusca(*c), 0);
        QCOMPARE(c->comandosExecutados(), 1);   // the look-up only

        const QStringList colunasAntes = colunas(*c, "PRODUTOS");
        for (const char* i : {"IDX_PRODUTOS_DESCRICAO_UP_D", "IDX_PRODUTOS_PRECO_VENDA", "IDX_PRODUTOS_ID_D"})
            c->executaDireto(QStringLiteral("drop index ") + QLatin1String(i));
        // Called between the drops and the check, which then finds the three missing indexes and
        // recreates exactly those.
        c->limpaCache();
        QCOMPARE(GaranteIndicesBusca(*c), 3);
        QCOMPARE(indices(*c), todos);
        QCOMPARE(colunas(*c, "PRODUTOS"), colunasAntes);
        QCOMPARE(VersaoBanco(*c), 20);
        QCOMPARE(GaranteIndicesBusca(*c), 0);
    }

    void versaoNulaParaEmSilencio()
    {
        // Records the dialogs raised during the test so their number and content can be checked.
        DialogosRoteirizados dialogos;
        auto c = baseAntiga();
        c->executa(QStringLiteral("create table versao (id integer)"));
        c->executa(QStringLiteral("insert into versao (id) values (null)"));
        // A null version stops the upgrade with false, no dialog and no step run.
        QVERIFY(!AtualizaVersaoBanco(*c, 0));
        QVERIFY(dialogos.registros().empty());
        QVERIFY(!colunas(*c, "CONFIG").contains("PED_INC_OBSERVACAO"));
        QVERIFY(colunas(*c, "SEQUENCIA").isEmpty());
    }

    void colunaQueJaExiste()
    {
        auto c = baseAntiga();
        // CONFIG already has step 5's column; that step's ALTER fails and the later steps still
        // reach 20.
        c->executa(QStringLiteral("alter table config add PED_INC_OBSERVACAO DAtivo"));
        QVERIFY(AtualizaVersaoBanco(*c, 0));
        QCOMPARE(VersaoBanco(*c), 20);
        const QStringList config = colunas(*c, "CONFIG");
        QCOMPARE(config.count("PED_INC_OBSERVACAO"), 1);
        QVERIFY(config.contains("PED_SANGRIA_1_VIA"));
    }

    void consultaInicialFalhaAvisa()
    {
        DialogosRoteirizados dialogos;
        // Never configured or opened, so the first query fails and exactly one warning with this
        // title and text is raised.
        ConexaoBD fechada(QStringLiteral("fechada"));
        QVERIFY(!AtualizaVersaoBanco(fechada, 0));
        QCOMPARE(int(dialogos.registros().size()), 1);
        QCOMPARE(dialogos.registros()[0].titulo, QStringLiteral("Atenção"));
        QCOMPARE(dialogos.registros()[0].texto, QStringLiteral("Falha na consulta inicial ao banco de dados."));
        QCOMPARE(int(dialogos.registros()[0].icone), int(IconeDialogo::Aviso));
    }

    // The tool as a newcomer runs it, read back by isql-fb.
    void ferramentaCriaBancoDemoLegivelPeloIsql()
    {
        const QString arquivo = m_pasta.filePath("demo/DADOS.FDB");
        QDir().mkpath(m_pasta.filePath("demo"));
        QProcess tool;
        // CM_BUILD_DIR is a compile-time string joined to the tool's path; the tool gets up to two
        // minutes.
        tool.start(QStringLiteral(CM_BUILD_DIR "/src/db/novobanco"), {"--demo", arquivo});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        QProcess isql;
        // isql-fb reads the statements from standard input, and its output is searched for the
        // table count, the company name and the version.
        isql.start("isql-fb", {"-q", "-ch", "UTF8", "-user", "SYSDBA", arquivo});
        isql.write("select count(*) from mesas; select razao_social from empresa where id = 1; "
                   "select count(*) from produtos where preco_venda > 0; select id from versao;\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(60000));
        const QString saida = QString::fromUtf8(isql.readAllStandardOutput());
        QVERIFY2(saida.contains("200"), qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("Restaurante São João")), qPrintable(saida));
        QVERIFY(saida.contains("20"));

        auto c = BancoTeste::conecta(arquivo);
        QVERIFY(c->valor("select count(*) from produtos where preco_venda > 0").toInt() >= 40);
        QCOMPARE(c->valor("select count(*) from funcionario").toInt(), 3);
        QCOMPARE(c->valor("select count(*) from mesas").toInt(), 200);
        // The table with the lowest ID is numbered 1.
        QCOMPARE(c->valor("select numero_mesa from mesas where id = (select min(id) from mesas)").toString(), QStringLiteral("1"));
        // A second run refuses to overwrite the station's database.
        tool.start(QStringLiteral(CM_BUILD_DIR "/src/db/novobanco"), {"--demo", arquivo});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY(tool.exitCode() != 0);
    }
};

// A main without widgets: the schema tests need only a core application.
QTEST_GUILESS_MAIN(TestEsquema)
#include "test_esquema.moc"
