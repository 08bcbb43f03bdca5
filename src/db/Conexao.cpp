/*
 * Wraps one named Qt SQL connection and reopens it when needed. Every access path starts at
 * garanteAberta, which refuses while the connection is suspended and otherwise opens again a
 * connection that is closed or that DriverFirebird reports as lost. Statements run by executa are
 * cached by their text in m_preparados, but they are kept only while m_emTransacao is set; the
 * cache is cleared at each transaction boundary and at fecha. After a lost connection, executa,
 * abreCursor and iniciaTransacao try once more on a new session, but only where the work cannot
 * have reached the server or only reads, outside an explicit transaction. Otherwise they throw
 * ErroBanco, whose flag says whether repeating the work is harmless. Column types are read from
 * the system tables once per table and kept in m_catalogo until fecha or limpaCache.
 */
#include "Conexao.h"

#include "DriverFirebird.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>

namespace {
// The server's own text is preferred; Qt's combined text is the fallback when the driver left
// databaseText empty.
QString textoErro(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// Another station holds the row past the wait: said plainly, the server's words kept below.
QString textoErro(const QSqlError& e, int esperaTrava)
{
    // These are compared as text because nativeErrorCode returns a QString, and the list is built
    // once. Any of the four lock-conflict codes gets the plain message; every other error passes
    // through unchanged.
    static const QStringList conflitos{QString::number(isc_deadlock), QString::number(isc_lock_conflict),
                                       QString::number(isc_update_conflict), QString::number(isc_lock_timeout)};
    const QString t = textoErro(e);
    if (!conflitos.contains(e.nativeErrorCode()))
        return t;
    // With a wait of 1 the message says "1 segundo", and with 5 it says "5 segundos". The wait
    // shown is this connection's own setting or, without one, the shared default.
    const QString espera = esperaTrava == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(esperaTrava);
    return QStringLiteral("O registro está em uso por outra estação e não foi liberado em %1. Tente novamente.\n").arg(espera)
        + t;
}

// One default for the whole process, read by every connection without its own setting. It is
// atomic so that a write and a read from different threads do not race.
std::atomic<int> esperaPadrao{DriverFirebird::EsperaTravaPadrao};

const QString NaoAtiva = QStringLiteral("Conexão com o banco de dados não está ativa.");

// A statement that only reads can run again after a reconnection without doing anything twice.
bool soLeitura(const QString& sql)
{
    // Anchored at the start with leading blanks allowed, and "with" covers common table
    // expressions. A statement that opens with a comment or any other keyword counts as a write.
    static const QRegularExpression leitura(QStringLiteral(R"(^\s*(select|with)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A select with "with lock" locks rows, so it is kept out of the reads that may be retried.
    static const QRegularExpression trava(QStringLiteral(R"(\bwith\s+lock\b)"), QRegularExpression::CaseInsensitiveOption);
    return leitura.match(sql).hasMatch() && !trava.match(sql).hasMatch();
}
} // namespace

void ConexaoBD::defineEsperaTravaPadrao(int segundos)
{
    // Zero or a negative value brings back the driver's default instead of being stored.
    esperaPadrao = segundos > 0 ? segundos : DriverFirebird::EsperaTravaPadrao;
}

int ConexaoBD::esperaTravaPadrao() { return esperaPadrao; }

// The connection's own value counts only when positive; 0 defers to the shared default.
int ConexaoBD::esperaTrava() const { return m_esperaTrava > 0 ? m_esperaTrava : esperaTravaPadrao(); }

ConexaoBD::ConexaoBD(const QString& nome, const QString& driver) : m_nome(nome), m_driver(driver)
{
    // Firebird goes through our own driver: it starts transactions the way the installation needs.
    if (driver == QLatin1String("QIBASE"))
        QSqlDatabase::addDatabase(new DriverFirebird(), nome);
    else
        QSqlDatabase::addDatabase(driver, nome);
}

ConexaoBD::~ConexaoBD()
{
    // The cached queries go first, since they hold statements of this connection and must not
    // outlive it.
    m_preparados.clear();
    {
        // The scope ends this QSqlDatabase copy before removeDatabase, which would otherwise find
        // the connection still referenced.
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

QSqlDatabase ConexaoBD::banco_() const { return QSqlDatabase::database(m_nome, false); }

// The values are only stored here; they take effect at the next abre, including the automatic one
// made by garanteAberta.
void ConexaoBD::configura(const QString& banco, const QString& usuario, const QString& senha,
                          const QString& host, int porta)
{
    m_banco = banco;
    m_usuario = usuario;
    m_senha = senha;
    m_host = host;
    m_porta = porta;
}

bool ConexaoBD::abre(QString* erro)
{
    // Closing first leaves no cached statement, catalogue entry or transaction flag from an
    // earlier session.
    fecha();
    QSqlDatabase db = banco_();
    db.setDatabaseName(m_banco);
    db.setUserName(m_usuario);
    db.setPassword(m_senha);
    db.setHostName(m_host);
    if (m_porta > 0)
        db.setPort(m_porta);
    // Opening by hand lifts a suspension.
    m_suspensa = false;
    // The lock wait is fixed here, at opening. With a wait of 10 the options read
    // "ISC_DPB_LC_CTYPE=UTF8;ESPERA_TRAVA=10".
    if (m_driver == QLatin1String("QIBASE"))
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ESPERA_TRAVA=%1").arg(esperaTrava()));
    else if (m_driver == QLatin1String("QPSQL"))
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    const bool ok = db.open();
    if (!ok && erro)
        *erro = textoErro(db.lastError());
    return ok;
}

void ConexaoBD::fecha()
{
    // Statements, catalogue and the transaction flag all belong to the session being closed; a
    // transaction still open is lost with it.
    m_preparados.clear();
    m_catalogo.clear();
    m_emTransacao = false;
    QSqlDatabase db = banco_();
    if (db.isOpen())
        db.close();
}

bool ConexaoBD::conectada() const { return banco_().isOpen(); }

void ConexaoBD::suspende()
{
    fecha();
    m_suspensa = true;
}

bool ConexaoBD::perdida() const
{
    // Only DriverFirebird reports a lost link. With any other driver this is always false, so no
    // retry ever happens there.
    const auto* fb = qobject_cast<const DriverFirebird*>(banco_().driver());
    return fb && fb->conexaoPerdida();
}

QString ConexaoBD::servidor() const
{
    if (!m_host.isEmpty())
        return m_host;
    const QString texto = m_banco.trimmed();
    // Examples: "C:\dados\base.fdb" has its colon at 1 and gives "local". A path with no colon
    // gives -1 and also "local". "srv/3050:/dados/base.fdb" gives "srv".
    const int doisPontos = texto.indexOf(u':');
    // One character before the colon is a drive letter: the database is on this station.
    if (doisPontos <= 1)
        return QStringLiteral("local");
    return texto.left(doisPontos).section(u'/', 0, 0);
}

QString ConexaoBD::mensagemSemConexao(const QString& erro) const
{
    return QStringLiteral("Sem conexão com o banco de dados \"%1\" (servidor %2). Verifique se o servidor está "
                          "ligado e acessível e tente novamente.\n%3")
        .arg(descricao(), servidor(), erro);
}

void ConexaoBD::garanteAberta()
{
    // Checked before anything else, so a statement during a backup never reopens the database
    // under the service.
    if (m_suspensa)
        throw ErroBanco(QStringLiteral("O banco de dados \"%1\" está fechado para manutenção (backup ou restauração).")
                            .arg(descricao()));
    if (conectada() && !perdida())
        return;
    // Closed by the program or broken under it: the next access opens it again.
    const bool estavaEmTransacao = m_emTransacao;
    // The transaction flag was read just above because fecha clears it.
    fecha();
    if (m_banco.isEmpty())
        throw ErroBanco(NaoAtiva);
    QString erro;
    if (!abre(&erro))
        throw ErroBanco(mensagemSemConexao(erro), true);
    // The new session has no trace of the interrupted transaction, so the caller must repeat the
    // whole write. The flag is set because nothing of it was committed.
    if (estavaEmTransacao)
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados \"%1\" (servidor %2) caiu no meio de uma "
                                       "gravação; nada dela foi gravado. Tente novamente.")
                            .arg(descricao(), servidor()),
                        true);
}

QSqlQuery& ConexaoBD::executa(const QString& sql, const QVariantMap& parametros)
{
    garanteAberta();
    // Stays true until executaUmaVez reaches exec, so a failure while preparing or binding is
    // known to have sent nothing.
    bool nadaExecutado = false;
    try {
        return executaUmaVez(sql, parametros, &nadaExecutado);
    } catch (const ErroBanco& e) {
        // Only a lost connection is handled here; an ordinary SQL error goes up unchanged.
        if (!perdida())
            throw;
        // After a loss there are three outcomes. Inside a transaction the call always fails. A
        // write that reached exec fails without a retry. A read, or a statement that never ran,
        // falls through to one more attempt.
        const bool emTransacao = m_emTransacao;
        fecha();
        if (emTransacao)
            throw ErroBanco(QStringLiteral("A conexão com o banco de dados \"%1\" (servidor %2) caiu no meio de uma "
                                           "gravação; nada dela foi gravado. Tente novamente.\n%3")
                                .arg(descricao(), servidor(), e.mensagem()),
                            true);
        // A write whose fate is unknown is not sent twice.
        if (!nadaExecutado && !soLeitura(sql))
            throw ErroBanco(mensagemSemConexao(e.mensagem()));
    }
    // Once more on a new connection.
    garanteAberta();
    try {
        return executaUmaVez(sql, parametros, &nadaExecutado);
    } catch (const ErroBanco& e) {
        if (!perdida())
            throw;
        fecha();
        // Repeating is marked harmless only when the second attempt never ran or the statement
        // only reads.
        throw ErroBanco(mensagemSemConexao(e.mensagem()), nadaExecutado || soLeitura(sql));
    }
}

QSqlQuery& ConexaoBD::executaUmaVez(const QString& sql, const QVariantMap& parametros, bool* nadaExecutado)
{
    *nadaExecutado = true;
    // A statement is reused inside one explicit transaction; on its own, each statement is
    // prepared afresh and runs in a transaction of its own, which ends with its last row.
    if (!m_emTransacao) {
        // Drop every finished one: a query left half-read keeps its transaction until it goes.
        for (auto it = m_preparados.begin(); it != m_preparados.end();) {
            // A query that is no longer active has finished or never ran. An active one still
            // holds rows and its transaction, so it stays.
            if (!it.value()->isActive())
                it = m_preparados.erase(it);
            else
                ++it;
        }
        // Outside a transaction the text is always prepared anew, so each call gets a fresh
        // statement.
        m_preparados.remove(sql);
    }
    // operator[] creates an empty slot on a miss. The failure paths below remove it, so no null
    // entry stays behind.
    auto& slot = m_preparados[sql];
    if (!slot) {
        auto q = std::make_shared<QSqlQuery>(banco_());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            const QString msg = textoErro(q->lastError());
            m_preparados.remove(sql);
            throw ErroBanco(msg);
        }
        slot = q;
    }
    QSqlQuery& q = *slot;
    // Releases the result of a reused statement before its parameters are bound again.
    q.finish();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
        // Example: the key "pID" binds ":pID", and the key ":pID" binds as it is.
        const QString nome = it.key().startsWith(u':') ? it.key() : u':' + it.key();
        q.bindValue(nome, it.value());
    }
    // Counted before exec, so failed executions count too.
    ++m_contador;
    *nadaExecutado = false;
    // From the line above on, the server may have run the statement, so a later loss no longer
    // counts as nothing done.
    if (!q.exec()) {
        const QString msg = textoErro(q.lastError(), esperaTrava());
        // A statement that failed may hold a broken handle: prepare it afresh next time.
        m_preparados.remove(sql);
        throw ErroBanco(msg);
    }
    // This is a reference into the entry in m_preparados. It stays valid until that entry is
    // removed by a failure, by another call with this text outside a transaction, by fecha or
    // limpaCache, or at a transaction boundary.
    return q;
}

// Each call builds its own query and never caches it, so later executa calls on this connection
// leave it open and readable.
std::unique_ptr<QSqlQuery> ConexaoBD::abreCursor(const QString& sql, const QVariantMap& parametros)
{
    auto tenta = [&]() -> std::unique_ptr<QSqlQuery> {
        auto q = std::make_unique<QSqlQuery>(banco_());
        q->setForwardOnly(true);
        // A query that only reads keeps a read-only transaction open while it is read.
        if (auto* fb = qobject_cast<DriverFirebird*>(banco_().driver()); fb && soLeitura(sql))
            fb->proximoSoLeitura();
        // The read-only mark was set just above only for DriverFirebird and only for statements
        // that soLeitura accepts; it is taken back whether prepare succeeded or not.
        const bool preparada = q->prepare(sql);
        if (auto* fb = qobject_cast<DriverFirebird*>(banco_().driver()))
            fb->tomaSoLeitura();   // never left over for the next statement
        if (!preparada)
            throw ErroBanco(textoErro(q->lastError()));
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            q->bindValue(it.key().startsWith(u':') ? it.key() : u':' + it.key(), it.value());
        ++m_contador;
        if (!q->exec())
            throw ErroBanco(textoErro(q->lastError(), esperaTrava()));
        return q;
    };
    // At most two rounds run. The second happens only after a lost connection, for a read outside
    // an explicit transaction; any other failure throws.
    for (int vez = 1;; ++vez) {
        garanteAberta();
        try {
            return tenta();
        } catch (const ErroBanco& e) {
            if (!perdida())
                throw;
            const bool emTransacao = m_emTransacao;
            fecha();
            // Once more on a new connection, for a query that only reads outside a transaction.
            if (vez > 1 || emTransacao || !soLeitura(sql))
                throw ErroBanco(mensagemSemConexao(e.mensagem()), true);
        }
    }
}

// No retry here. A failure on a lost link closes the connection and throws with the lost flag set;
// other failures throw the server's text.
void ConexaoBD::executaDireto(const QString& sql)
{
    garanteAberta();
    QSqlQuery q(banco_());
    ++m_contador;
    if (!q.exec(sql)) {
        const QString msg = textoErro(q.lastError(), esperaTrava());
        if (!perdida())
            throw ErroBanco(msg);
        fecha();
        throw ErroBanco(mensagemSemConexao(msg), true);
    }
}

// Only the first row is read. Outside a transaction the query is then dropped from the cache, so
// it keeps no transaction open.
QVariant ConexaoBD::valor(const QString& sql, const QVariantMap& parametros)
{
    QSqlQuery& q = executa(sql, parametros);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    if (!m_emTransacao)
        m_preparados.remove(sql);
    return v;
}

// Calling it again while a transaction is open does nothing.
void ConexaoBD::iniciaTransacao()
{
    if (m_emTransacao)
        return;
    garanteAberta();
    // Statements prepared for their own transactions are not carried into the explicit one.
    m_preparados.clear();
    if (banco_().transaction()) {
        m_emTransacao = true;
        return;
    }
    const QString msg = textoErro(banco_().lastError());
    if (!perdida())
        throw ErroBanco(msg);
    // Nothing has run yet: one more try on a new connection.
    fecha();
    // Nothing has run in the failed start, so the connection is reopened and the start is tried
    // once more.
    garanteAberta();
    if (!banco_().transaction()) {
        const QString msg2 = textoErro(banco_().lastError());
        const bool perdeu = perdida();
        if (perdeu)
            fecha();
        // The second failure carries the lost flag only when the link went down again.
        throw ErroBanco(perdeu ? mensagemSemConexao(msg2) : msg2, perdeu);
    }
    m_emTransacao = true;
}

void ConexaoBD::confirmaTransacao()
{
    if (!m_emTransacao)
        return;
    QSqlDatabase db = banco_();
    // The flag and the cache are cleared before commit, so even a failed commit leaves the
    // connection out of transaction mode.
    m_emTransacao = false;
    m_preparados.clear();
    if (!db.commit()) {
        const QString msg = textoErro(db.lastError());
        if (!perdida())
            throw ErroBanco(msg);
        fecha();
        // The server may have committed before the line went down: the caller must not assume either way.
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados \"%1\" (servidor %2) caiu ao confirmar a "
                                       "gravação; confira se ela foi gravada antes de repetir.\n%3")
                            .arg(descricao(), servidor(), msg));
    }
}

void ConexaoBD::desfazTransacao()
{
    if (!m_emTransacao)
        return;
    // Same order as confirmaTransacao. The rollback's result is not checked, and a lost link
    // closes the connection so the next statement reopens it.
    m_emTransacao = false;
    m_preparados.clear();
    banco_().rollback();
    if (perdida())
        fecha();
}

void ConexaoBD::carregaTabela(const QString& tabela)
{
    QHash<QString, InfoColuna> cols;
    // Only Firebird's system tables are read. For other drivers an empty map is stored, so lookups
    // answer nullptr without asking again.
    if (m_driver == QLatin1String("QIBASE")) {
        const QString sql = QStringLiteral(
            "select rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_scale, "
            "f.rdb$character_length, rf.rdb$null_flag, f.rdb$null_flag, rf.rdb$field_position "
            "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "where rf.rdb$relation_name = :pTabela order by rf.rdb$field_position");
        QSqlQuery& q = executa(sql, {{QStringLiteral("pTabela"), tabela.toUpper()}});
        while (q.next()) {
            InfoColuna c;
            // Names come padded from the system tables and are trimmed. The map key is upper case,
            // so lookups ignore case.
            c.nome = q.value(0).toString().trimmed();
            c.tipo = q.value(1).toInt();
            c.subTipo = q.value(2).toInt();
            c.escala = q.value(3).toInt();
            c.tamanho = q.value(4).toInt();
            // A column is required when either it or its domain carries a null flag of 1.
            c.obrigatorio = q.value(5).toInt() == 1 || q.value(6).toInt() == 1;
            c.posicao = q.value(7).toInt();
            cols.insert(c.nome.toUpper(), c);
        }
        q.finish();
    }
    m_catalogo.insert(tabela.toUpper(), cols);
}

// The pointer refers into m_catalogo and is valid until fecha or limpaCache clears it. An empty
// table name answers nullptr at once.
const InfoColuna* ConexaoBD::coluna(const QString& tabela, const QString& campo)
{
    if (tabela.isEmpty())
        return nullptr;
    const QString t = tabela.toUpper();
    if (!m_catalogo.contains(t))
        carregaTabela(t);
    const auto& cols = m_catalogo[t];
    auto it = cols.constFind(campo.toUpper());
    return it == cols.cend() ? nullptr : &it.value();
}

void ConexaoBD::limpaCache()
{
    // The catalogue is reloaded later, table by table, at the next coluna call.
    m_preparados.clear();
    m_catalogo.clear();
}
