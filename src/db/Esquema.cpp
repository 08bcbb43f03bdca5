/*
 * Builds and upgrades the installation's Firebird schema. Scripts are split into statements by
 * DivideScript and run one at a time by ExecutaScript. The id stored in VERSAO decides which
 * upgrade steps run, and missing product search indexes are created on demand. A new database is
 * created by the client library itself, then opened through a ConexaoBD under a fresh UUID-based
 * identifier and filled by the base script, the upgrade steps and, when asked, the demo script.
 * Whenever statements may have changed the schema, the connection's limpaCache is called
 * afterwards.
 */
#include "Esquema.h"

#include "Conexao.h"
#include "Dialogos.h"
#include "upgrade_steps.h"
#include "uLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <ibase.h>

// Gathers lines until the trimmed buffer ends with the current terminator. A SET TERM statement
// changes the terminator instead of being emitted. Example: after "SET TERM ^ ;" a procedure body,
// with its inner semicolons, gathers until a line ending in "^", and "SET TERM ; ^" switches back
// to ";". Blank and "--" lines are dropped only while no statement is in progress, so comments
// inside a body are kept.
QStringList DivideScript(const QString& script)
{
    QStringList comandos;
    QString termo = QStringLiteral(";");
    QString atual;
    static const QRegularExpression setTerm(QStringLiteral(R"(^\s*SET\s+TERM\s+(\S+)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList linhas = script.split(u'\n');
    for (QString linha : linhas) {
        linha.remove(u'\r');
        const QString limpa = linha.trimmed();
        if (atual.trimmed().isEmpty() && (limpa.isEmpty() || limpa.startsWith(QLatin1String("--"))))
            continue;
        atual += linha + u'\n';
        const QString t = atual.trimmed();
        // The check looks at the end of the accumulated text, so a terminator in the middle of a
        // line does not split a statement.
        if (t.endsWith(termo)) {
            QString cmd = t.left(t.size() - termo.size()).trimmed();
            const auto m = setTerm.match(cmd);
            if (m.hasMatch())
                termo = m.captured(1);
            else if (!cmd.isEmpty())
                comandos << cmd;
            atual.clear();
        }
    }
    // Text left at the end without a terminator still becomes a last statement.
    if (!atual.trimmed().isEmpty())
        comandos << atual.trimmed();
    return comandos;
}


void ExecutaScript(ConexaoBD& conexao, const QString& script)
{
    for (const QString& cmd : DivideScript(script)) {
        try {
            conexao.executaDireto(cmd);
        } catch (const ErroBanco& e) {
            // The first failure stops the loop. The error is rethrown with the first 300
            // characters of the failing statement appended.
            throw ErroBanco(e.mensagem() + QStringLiteral("\nComando: ") + cmd.left(300));
        }
    }
    conexao.limpaCache();
}

// Any ErroBanco, or a value that does not parse as an integer, gives -1; a stored "7" gives 7.
int VersaoBanco(ConexaoBD& conexao)
{
    try {
        const QVariant v = conexao.valor(QStringLiteral("select id from versao"));
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        return ok ? n : -1;
    } catch (const ErroBanco&) {
        return -1;
    }
}

// Reads the index names already on PRODUTOS and runs only the DDL whose name is absent, so a
// second call creates none and returns 0.
int GaranteIndicesBusca(ConexaoBD& conexao)
{
    struct Def { const char* nome; const char* ddl; };
    static const Def indices[] = {
        {"IDX_PRODUTOS_DESCRICAO_UP", "CREATE ASCENDING INDEX IDX_PRODUTOS_DESCRICAO_UP ON PRODUTOS COMPUTED BY (UPPER(DESCRICAO))"},
        {"IDX_PRODUTOS_DESCRICAO_UP_D", "CREATE DESCENDING INDEX IDX_PRODUTOS_DESCRICAO_UP_D ON PRODUTOS COMPUTED BY (UPPER(DESCRICAO))"},
        {"IDX_PRODUTOS_REFERENCIA_UP", "CREATE ASCENDING INDEX IDX_PRODUTOS_REFERENCIA_UP ON PRODUTOS COMPUTED BY (UPPER(REFERENCIA))"},
        {"IDX_PRODUTOS_REFERENCIA_UP_D", "CREATE DESCENDING INDEX IDX_PRODUTOS_REFERENCIA_UP_D ON PRODUTOS COMPUTED BY (UPPER(REFERENCIA))"},
        {"IDX_PRODUTOS_EAN13_D", "CREATE DESCENDING INDEX IDX_PRODUTOS_EAN13_D ON PRODUTOS (EAN13)"},
        {"IDX_PRODUTOS_PRECO_VENDA", "CREATE ASCENDING INDEX IDX_PRODUTOS_PRECO_VENDA ON PRODUTOS (PRECO_VENDA)"},
        {"IDX_PRODUTOS_PRECO_VENDA_D", "CREATE DESCENDING INDEX IDX_PRODUTOS_PRECO_VENDA_D ON PRODUTOS (PRECO_VENDA)"},
        {"IDX_PRODUTOS_ID_D", "CREATE DESCENDING INDEX IDX_PRODUTOS_ID_D ON PRODUTOS (ID)"},
    };
    QSet<QString> existentes;
    QSqlQuery& q = conexao.executa(QStringLiteral(
        "select rdb$index_name from rdb$indices where rdb$relation_name = 'PRODUTOS'"));
    while (q.next())
        existentes.insert(q.value(0).toString().trimmed().toUpper());
    // The query is a reference handed out by the connection, and it is finished before any DDL
    // runs on that connection.
    q.finish();
    int criados = 0;
    for (const Def& d : indices) {
        if (existentes.contains(QLatin1String(d.nome)))
            continue;
        // An ErroBanco here leaves the function; indexes created before it remain, and limpaCache
        // is not called.
        conexao.executaDireto(QLatin1String(d.ddl));
        ++criados;
    }
    if (criados)
        conexao.limpaCache();
    return criados;
}

// Each step carries a target version and its statements. A statement runs only when the version
// read at the start is below the step's version, so a database at 5 skips every step up to 5 and
// runs the later ones. Failures of single statements are caught and the loop goes on.
// processEvents runs before every statement, and pausaMs is slept after every statement whether or
// not it ran.
bool AtualizaVersaoBanco(ConexaoBD& conexao, int pausaMs)
{
    // 1. Does VERSAO exist?
    bool existe = false;
    try {
        const QVariant v = conexao.valor(QStringLiteral(
            "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND "
            "(RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0) AND RDB$RELATION_NAME = 'VERSAO' "));
        // The relation name comes back padded, hence the trim.
        existe = v.toString().trimmed().toUpper() == QLatin1String("VERSAO");
    } catch (const std::exception&) {
        Aviso(QStringLiteral("Atenção"), QStringLiteral("Falha na consulta inicial ao banco de dados."));
    }
    // 2. Create it.
    if (!existe) {
        try {
            conexao.executaDireto(QStringLiteral(" Create Table versao (ID Integer);"));
        } catch (const std::exception&) {
        }
    }
    // 3. Read (and initialise) the version.
    QString versao;
    try {
        QSqlQuery& q = conexao.executa(QStringLiteral("select id from versao"));
        // With no row, a row with id 1 is inserted and read back. A row whose id is NULL leaves
        // versao empty, and the function returns false.
        const bool temLinha = q.next();
        if (temLinha && !q.value(0).isNull())
            versao = q.value(0).toString();
        q.finish();
        if (!temLinha) {
            conexao.executaDireto(QStringLiteral("insert into versao (id) values (1);"));
            QSqlQuery& q2 = conexao.executa(QStringLiteral("select id from versao"));
            if (q2.next() && !q2.value(0).isNull())
                versao = q2.value(0).toString();
            q2.finish();
        }
    } catch (const std::exception&) {
    }
    // 4. Unreadable version: stop quietly.
    if (versao.isEmpty())
        return false;
    // 5. The steps, statement by statement; the version text is not read again.
    for (const PassoAtualizacao& passo : PassosAtualizacao()) {
        for (const QString& cmd : passo.comandos) {
            try {
                QCoreApplication::processEvents();
                bool ok = false;
                // The text read once is parsed for each statement. Non-numeric text makes ok
                // false, so nothing runs, yet true is still returned.
                const int atual = versao.toInt(&ok);
                if (ok && atual < passo.versao) {
                    conexao.limpaCache();
                    conexao.executaDireto(cmd);
                }
            } catch (const std::exception&) {
            }
            if (pausaMs > 0)
                QThread::msleep(pausaMs);
        }
    }
    conexao.limpaCache();
    return true;
}

namespace {
// Doubles each single quote and wraps the result in quotes: a'b becomes 'a''b'.
QString literal(const QString& s)
{
    QString r = s;
    r.replace(u'\'', QLatin1String("''"));
    return u'\'' + r + u'\'';
}

// fb_interpret moves p forward by one message on each call and returns 0 once the vector is
// exhausted. The messages are joined with single spaces.
QString textoStatus(const ISC_STATUS* status)
{
    QString msg;
    char buf[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!msg.isEmpty())
            msg += u' ';
        msg += QString::fromLocal8Bit(buf);
    }
    return msg;
}
} // namespace

// CREATE DATABASE goes through isc_dsql_execute_immediate with empty database and transaction
// handles. On success db holds an attachment to the new database, which is detached at once.
void CriaBancoVazio(const QString& banco, const QString& usuario, const QString& senha)
{
    // CREATE DATABASE is not a statement the SQL driver runs: the client library does it.
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET %4")
                            .arg(literal(banco), literal(usuario), literal(senha), QLatin1String(CharsetInstalacao));
    const QByteArray texto = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, texto.constData(), 3, nullptr)) {
        // The message names the file, never the password.
        throw ErroBanco(QStringLiteral("Falha ao criar o banco de dados: ") + textoStatus(status));
    }
    isc_detach_database(status, &db);
}

// Throws ErroBanco at the first failing stage; the demo script runs only after the version check
// passes.
void CriaBancoInstalacao(const QString& banco, const QString& usuario, const QString& senha, bool demo)
{
    CriaBancoVazio(banco, usuario, senha);
    ConexaoBD c(QStringLiteral("novo-banco-") + QUuid::createUuid().toString(QUuid::Id128));
    c.configura(banco, usuario, senha);
    QString erro;
    if (!c.abre(&erro))
        throw ErroBanco(erro);
    auto recurso = [](const QString& nome) {
        QFile f(QStringLiteral(":/esquema/") + nome);
        if (!f.open(QIODevice::ReadOnly))
            throw ErroBanco(QStringLiteral("Script %1 não encontrado.").arg(nome));
        return QString::fromUtf8(f.readAll());
    };
    ExecutaScript(c, recurso(QStringLiteral("base.sql")));
    if (!AtualizaVersaoBanco(c, 0))
        throw ErroBanco(QStringLiteral("Não foi possível ler a versão do banco criado."));
    // AtualizaVersaoBanco swallows statement failures, so reading the stored version back is what
    // shows whether the steps took effect.
    if (VersaoBanco(c) != 20)
        throw ErroBanco(QStringLiteral("O banco criado não chegou à versão 20."));
    if (demo)
        ExecutaScript(c, recurso(QStringLiteral("demo.sql")));
    c.fecha();
}
