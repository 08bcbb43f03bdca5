/*
 * Implements a Qt SQL driver and its result class directly on the Firebird client C API: the
 * driver attaches to the database, owns the one explicit transaction and hands out
 * ResultadoFirebird objects through createResult. Each result prepares a statement, binds
 * parameters by the form of their values and reads rows into QVariant lists. When no explicit
 * transaction is open, each result runs in a transaction of its own; that transaction commits at
 * the end of the rows, on execution of a non-select or when the result is dropped. The driver
 * keeps a list of its live results, filled by registra and emptied by esquece. It uses that list
 * so every cursor and statement is released before a transaction ends or the connection detaches.
 * A result whose cursor is cut short this way reports an error on its next read rather than a
 * clean end.
 */
#include "DriverFirebird.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <QVariant>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// SQL dialect passed to every prepare, describe, execute and fetch, and written into the attach
// parameters.
constexpr unsigned short Dialeto = 3;
// Character set ids given to text parameters: values of unknown type are sent as UTF-8 text, and
// QByteArray values as raw octets.
constexpr int CharsetUtf8 = 4;
constexpr int CharsetOctets = 1;

// ISC_DATE counts days from this date, so day 0 is this date and day 1 is the next one.
const QDate EpocaFirebird(1858, 11, 17);

// XSQLDA blocks come from calloc, so they must be released with free rather than delete.
struct LiberaSqlda {
    void operator()(XSQLDA* d) const { std::free(d); }
};
using Sqlda = std::unique_ptr<XSQLDA, LiberaSqlda>;

// Allocates a zeroed descriptor with room for n columns; the minimum of one slot lets prepare and
// describe_bind run before the real count is known.
Sqlda criaSqlda(int n)
{
    n = std::max(n, 1);
    auto* d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    d->version = SQLDA_VERSION1;
    d->sqln = static_cast<ISC_SHORT>(n);
    return Sqlda(d);
}

// Both fixed-length and variable-length character columns count as text for parameter binding.
bool ehTexto(int tipo) { return tipo == SQL_TEXT || tipo == SQL_VARYING; }

// Powers of ten for scaled integers (NUMERIC/DECIMAL kept as integers by the server).
double potencia10(int n) { return std::pow(10.0, n); }

// Maps a described column to the Qt type reported in QSqlField and used for typed nulls; the low
// bit of sqltype (the nullable flag) is masked off first. Scaled integers become Double, octet
// text and non-text blobs become QByteArray, and unknown types fall back to QString.
QMetaType tipoQt(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return QMetaType(v.sqlsubtype == CharsetOctets ? QMetaType::QByteArray : QMetaType::QString);
    case SQL_SHORT:
    case SQL_LONG: return QMetaType(v.sqlscale < 0 ? QMetaType::Double : QMetaType::Int);
    case SQL_INT64: return QMetaType(v.sqlscale < 0 ? QMetaType::Double : QMetaType::LongLong);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QMetaType(QMetaType::Double);
    case SQL_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
    case SQL_TYPE_DATE: return QMetaType(QMetaType::QDate);
    case SQL_TYPE_TIME: return QMetaType(QMetaType::QTime);
    case SQL_BLOB: return QMetaType(v.sqlsubtype == 1 ? QMetaType::QString : QMetaType::QByteArray);
    case SQL_BOOLEAN: return QMetaType(QMetaType::Bool);
    default: return QMetaType(QMetaType::QString);
    }
}

// ISC_TIME is in ten-thousandths of a second, so 36000000 becomes 3600000 ms, which is 01:00:00;
// paraHora multiplies back, and sub-millisecond digits are lost on the way in.
QDate dataDe(ISC_DATE d) { return EpocaFirebird.addDays(d); }
QTime horaDe(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_DATE paraData(const QDate& d) { return ISC_DATE(EpocaFirebird.daysTo(d)); }
ISC_TIME paraHora(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// Status codes that mean the connection itself is gone.
bool codigoDePerda(ISC_STATUS c)
{
    // Used by erro to decide whether the connection itself is gone; any of these codes in a status
    // vector sets the driver's lost-connection flag.
    return c == isc_network_error || c == isc_net_read_err || c == isc_net_write_err ||
           c == isc_lost_db_connection || c == isc_att_shutdown || c == isc_shutdown || c == isc_bad_db_handle;
}

} // namespace

// ---- result ---------------------------------------------------------------------------

class ResultadoFirebird : public QSqlResult {
public:
    // Registers with the driver so close and the transaction calls can reach this result later.
    explicit ResultadoFirebird(DriverFirebird* d) : QSqlResult(d), m_drv(d) { d->registra(this); }
    ~ResultadoFirebird() override
    {
        // A statement left unread ends as a finished one would.
        fechaCursor();
        // An own transaction still open here is committed, not rolled back, before the statement
        // is dropped.
        terminaPropria(true);
        libera();
        if (m_drv)
            m_drv->esquece(this);
    }

    // Before the connection ends or its transaction ends: nothing may point into it.
    void libera()
    {
        // A cursor still open at this point had rows left, so it is marked interrupted; a later
        // read then fails instead of looking finished.
        m_interrompido = m_interrompido || m_cursorAberto;
        fechaCursor();
        // The own transaction is rolled back here: this path runs when the statement or connection
        // is going away.
        terminaPropria(false);
        if (m_stmt && m_drv && m_drv->isOpen()) {
            // DSQL_drop frees the statement handle on the server; with the connection closed there
            // is nothing to free, so the handle is only cleared.
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        }
        m_stmt = 0;
    }

    // The explicit transaction is about to end: its cursors close.
    void fimDaExplicita()
    {
        // Only cursors running in the driver's explicit transaction are closed; a statement in its
        // own transaction is unaffected by the explicit commit or rollback.
        if (m_trUso && m_trUso != &m_trPropria) {
            m_interrompido = m_interrompido || m_cursorAberto;
            fechaCursor();
        }
    }

protected:
    // Indexes outside the current row give an invalid QVariant rather than failing.
    QVariant data(int i) override { return i >= 0 && i < m_linha.size() ? m_linha[i] : QVariant(); }
    bool isNull(int i) override { return data(i).isNull(); }
    // The row count is not known until the cursor is read to the end, so -1 is reported.
    int size() override { return -1; }
    int numRowsAffected() override { return m_afetadas; }
    // Column metadata is exposed only while an active select result exists.
    QSqlRecord record() const override { return isActive() && isSelect() ? m_registro : QSqlRecord(); }

    // Path for a direct exec of a full SQL text: prepares and executes at once without bound
    // values, so any placeholders in the text are sent as nulls.
    bool reset(const QString& sql) override
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        if (!prepara(sql))
            return false;
        return executa(false);
    }

    bool prepare(const QString& sql) override { return prepara(sql); }
    bool exec() override { return executa(true); }

    // Scrollable results serve rows already read from m_cache. Forward-only results can only move
    // ahead: from at() 2 with three rows read, fetch(5) reads three more rows, and the last one
    // stays in m_linha.
    bool fetch(int i) override
    {
        if (i < 0)
            return false;
        if (!isForwardOnly() && i < m_cache.size()) {
            m_linha = m_cache[i];
            setAt(i);
            return true;
        }
        // On a forward-only cursor only the current row can be asked for again; earlier rows are
        // not kept.
        if (i < m_lidas) {
            // A forward-only cursor cannot go back.
            if (i == at())
                return true;
            return false;
        }
        while (m_lidas <= i) {
            if (!buscaLinha())
                return false;
        }
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // Scrollable: reads every remaining row into the cache, then positions on the last.
    // Forward-only: reads to the end, leaving the last row read in m_linha.
    bool fetchLast() override
    {
        if (!isForwardOnly()) {
            while (buscaLinha()) {
            }
            if (m_cache.isEmpty())
                return false;
            return fetch(int(m_cache.size() - 1));
        }
        bool alguma = false;
        while (buscaLinha())
            alguma = true;
        // No new rows were read: success only if already on a row, which must then be the last
        // one.
        if (!alguma)
            return at() >= 0;
        setAt(m_lidas - 1);
        return true;
    }

    // Called when the caller is done with the rows but keeps the query: the cursor closes and the
    // own transaction commits, while the prepared statement stays.
    void detachFromResultSet() override
    {
        fechaCursor();
        terminaPropria(true);
    }

private:
    // Always returns false so callers can write return falha(...); the driver also records a lost
    // connection while building the error.
    bool falha(const QString& contexto, const ISC_STATUS* st, QSqlError::ErrorType tipo)
    {
        if (m_drv)
            setLastError(m_drv->erro(contexto, st, tipo));
        return false;
    }

    // The transaction this statement runs in: the explicit one, or one of its own.
    isc_tr_handle* transacao(ISC_STATUS* st)
    {
        // The driver's explicit transaction wins. Otherwise a private one is started once,
        // read-only or not as the driver says, and reused until terminaPropria clears it.
        if (isc_tr_handle* t = m_drv->transacaoExplicita())
            return t;
        if (!m_trPropria && !m_drv->iniciaTransacao(&m_trPropria, st, m_drv->tomaSoLeitura()))
            return nullptr;
        return &m_trPropria;
    }

    // Ends this statement's own transaction (commit when asked and nothing failed).
    bool terminaPropria(bool confirma)
    {
        // Nothing to do when the statement runs in the explicit transaction or has no open own
        // transaction.
        if (!m_trPropria)
            return true;
        ISC_STATUS_ARRAY st;
        bool ok = true;
        if (confirma && m_drv && m_drv->isOpen()) {
            // A successful commit zeroes the handle, so the rollback below only runs when commit
            // was not asked for or failed.
            if (isc_commit_transaction(st, &m_trPropria)) {
                setLastError(m_drv->erro(QStringLiteral("Falha ao confirmar a transação"), st,
                                         QSqlError::TransactionError));
                ok = false;
            }
        }
        if (m_trPropria) {
            ISC_STATUS_ARRAY st2;
            // With the connection gone the handle cannot be rolled back, only forgotten.
            if (m_drv && m_drv->isOpen())
                isc_rollback_transaction(st2, &m_trPropria);
            m_trPropria = 0;
        }
        // m_trUso must not be left pointing at a handle that has just ended.
        if (m_trUso == &m_trPropria)
            m_trUso = nullptr;
        return ok;
    }

    void fechaCursor()
    {
        // DSQL_close keeps the prepared statement and only ends the open cursor; a pending
        // procedure row is dropped too.
        if (m_cursorAberto && m_stmt && m_drv && m_drv->isOpen()) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &m_stmt, DSQL_close);
        }
        m_cursorAberto = false;
        m_unica.reset();
    }

    // Order matters: the old statement and transaction are released first, then a new statement is
    // allocated, a transaction is chosen and the text is prepared inside it.
    bool prepara(const QString& sql)
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        libera();
        m_registro.clear();
        m_saida.reset();
        m_entrada.reset();
        m_tiposEntrada.clear();
        m_afetadas = -1;
        if (!m_drv || !m_drv->isOpen()) {
            setLastError(QSqlError(QStringLiteral("Conexão fechada"), {}, QSqlError::ConnectionError));
            return false;
        }
        ISC_STATUS_ARRAY st;
        if (isc_dsql_allocate_statement(st, m_drv->handleBanco(), &m_stmt))
            return falha(QStringLiteral("Falha ao preparar o comando"), st, QSqlError::StatementError);
        isc_tr_handle* tr = transacao(st);
        if (!tr)
            return falha(QStringLiteral("Falha ao iniciar a transação"), st, QSqlError::TransactionError);
        m_trUso = tr;

        const QByteArray texto = sql.toUtf8();
        // Prepare is first given a one-slot descriptor; when the statement has more columns, sqld
        // reports the real count and the statement is described again into a descriptor of that
        // size.
        m_saida = criaSqlda(1);
        if (isc_dsql_prepare(st, tr, &m_stmt, 0, texto.constData(), Dialeto, m_saida.get())) {
            falha(QStringLiteral("Falha ao preparar o comando"), st, QSqlError::StatementError);
            libera();
            return false;
        }
        if (m_saida->sqld > m_saida->sqln) {
            m_saida = criaSqlda(m_saida->sqld);
            if (isc_dsql_describe(st, &m_stmt, Dialeto, m_saida.get()))
                return falha(QStringLiteral("Falha ao descrever o comando"), st, QSqlError::StatementError);
        }
        // Parameters are described the same way, one slot first and then the real count.
        m_entrada = criaSqlda(1);
        if (isc_dsql_describe_bind(st, &m_stmt, Dialeto, m_entrada.get()))
            return falha(QStringLiteral("Falha ao descrever os parâmetros"), st, QSqlError::StatementError);
        if (m_entrada->sqld > m_entrada->sqln) {
            m_entrada = criaSqlda(m_entrada->sqld);
            if (isc_dsql_describe_bind(st, &m_stmt, Dialeto, m_entrada.get()))
                return falha(QStringLiteral("Falha ao descrever os parâmetros"), st, QSqlError::StatementError);
        }
        // Keeps the parameter types as the server described them, because preencheParametros
        // overwrites the live descriptor on each execute.
        for (int i = 0; i < m_entrada->sqld; ++i)
            m_tiposEntrada.push_back(m_entrada->sqlvar[i]);
        m_tipoComando = tipoComando();
        preparaSaida();
        // A result counts as a select when it has output columns and is a SELECT, SELECT FOR
        // UPDATE or EXECUTE PROCEDURE; other statements report affected rows instead.
        setSelect(m_saida->sqld > 0 &&
                  (m_tipoComando == isc_info_sql_stmt_select || m_tipoComando == isc_info_sql_stmt_select_for_upd ||
                   m_tipoComando == isc_info_sql_stmt_exec_procedure));
        return true;
    }

    // Asks the server for the statement type. The reply holds the item code, a two-byte length and
    // then the value of that length; 0 stands for an unknown type.
    int tipoComando()
    {
        const char itens[] = {isc_info_sql_stmt_type};
        char buf[16];
        ISC_STATUS_ARRAY st;
        if (isc_dsql_sql_info(st, &m_stmt, sizeof itens, itens, sizeof buf, buf))
            return 0;
        if (buf[0] != isc_info_sql_stmt_type)
            return 0;
        const short n = short(isc_vax_integer(buf + 1, 2));
        return int(isc_vax_integer(buf + 3, n));
    }

    // Reads the insert, update and delete counters. The cluster starts three bytes in, after the
    // item code and its two-byte length; each entry is a tag, a two-byte length and the value. An
    // insert returns only its insert count, while other types return the sum of all three.
    int linhasAfetadas()
    {
        const char itens[] = {isc_info_sql_records};
        char buf[64];
        ISC_STATUS_ARRAY st;
        if (isc_dsql_sql_info(st, &m_stmt, sizeof itens, itens, sizeof buf, buf) || buf[0] != isc_info_sql_records)
            return -1;
        int insercoes = 0, alteracoes = 0, exclusoes = 0;
        const char* p = buf + 3;
        while (p < buf + sizeof buf && *p != isc_info_end) {
            const char item = *p++;
            const short n = short(isc_vax_integer(p, 2));
            p += 2;
            const int valor = int(isc_vax_integer(p, n));
            p += n;
            if (item == isc_info_req_insert_count)
                insercoes = valor;
            else if (item == isc_info_req_update_count)
                alteracoes = valor;
            else if (item == isc_info_req_delete_count)
                exclusoes = valor;
        }
        switch (m_tipoComando) {
        case isc_info_sql_stmt_insert: return insercoes;
        case isc_info_sql_stmt_update: return alteracoes;
        case isc_info_sql_stmt_delete: return exclusoes;
        default: return insercoes + alteracoes + exclusoes;
        }
    }

    // Gives each column a buffer of sqllen bytes, plus 2 for the length prefix of VARYING, plus 8
    // spare. Example: VARCHAR(10) in UTF8 has sqllen 40, so the buffer holds 50 bytes.
    void preparaSaida()
    {
        m_dadosSaida.assign(size_t(m_saida->sqld), {});
        m_nulosSaida.assign(size_t(m_saida->sqld), 0);
        for (int i = 0; i < m_saida->sqld; ++i) {
            XSQLVAR& v = m_saida->sqlvar[i];
            size_t tamanho = size_t(std::max<int>(v.sqllen, 1));
            if ((v.sqltype & ~1) == SQL_VARYING)
                tamanho += 2;
            m_dadosSaida[size_t(i)].assign(tamanho + 8, 0);
            v.sqldata = m_dadosSaida[size_t(i)].data();
            v.sqlind = &m_nulosSaida[size_t(i)];
            const QString nome = QString::fromUtf8(v.aliasname, v.aliasname_length);
            QSqlField f(nome, tipoQt(v), QString::fromUtf8(v.relname, v.relname_length).trimmed());
            f.setSqlType(v.sqltype);
            f.setLength(v.sqllen);
            f.setPrecision(v.sqlscale < 0 ? -v.sqlscale : 0);
            // Nullability is recorded from the described type before the nullable bit is forced on
            // below.
            f.setRequiredStatus((v.sqltype & 1) ? QSqlField::Optional : QSqlField::Required);
            m_registro.append(f);
            // With the bit set the server fills a null indicator for every column, which leValor
            // checks.
            v.sqltype |= 1;   // read every column with its null flag
        }
    }

    // Resets the row state, picks the transaction, binds parameters and executes. Only a select
    // leaves a cursor open; a procedure row or a non-select finishes its own transaction here.
    bool executa(bool comParametros)
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        fechaCursor();
        m_interrompido = false;
        m_linha.clear();
        m_cache.clear();
        m_lidas = 0;
        m_afetadas = -1;
        if (!m_stmt || !m_drv || !m_drv->isOpen()) {
            setLastError(QSqlError(QStringLiteral("Comando não preparado"), {}, QSqlError::StatementError));
            return false;
        }
        ISC_STATUS_ARRAY st;
        isc_tr_handle* tr = transacao(st);
        if (!tr)
            return falha(QStringLiteral("Falha ao iniciar a transação"), st, QSqlError::TransactionError);
        m_trUso = tr;
        if (!preencheParametros(comParametros))
            return false;

        // EXECUTE PROCEDURE with outputs returns its single row from execute2 directly, with no
        // cursor to fetch from.
        const bool comSaida = m_tipoComando == isc_info_sql_stmt_exec_procedure && m_saida->sqld > 0;
        const ISC_STATUS r = comSaida
                                 ? isc_dsql_execute2(st, tr, &m_stmt, Dialeto, m_entrada.get(), m_saida.get())
                                 : isc_dsql_execute(st, tr, &m_stmt, Dialeto, m_entrada.get());
        if (r) {
            falha(QStringLiteral("Falha ao executar o comando"), st, QSqlError::StatementError);
            // After a failed execute the own transaction is rolled back so nothing half-done is
            // committed.
            terminaPropria(false);
            return false;
        }
        if (comSaida) {
            // The row is kept in m_unica and handed out by the first buscaLinha.
            m_unica = std::make_unique<QVector<QVariant>>(leLinha());
            if (lastError().isValid()) {
                terminaPropria(false);
                return false;
            }
            // The row is in memory: what the procedure wrote is committed now, read or not.
            m_afetadas = linhasAfetadas();
            if (!terminaPropria(true))
                return false;
        }
        if (isSelect()) {
            // A procedure's row is already in memory, so only a real select keeps a cursor open.
            m_cursorAberto = !comSaida;
        } else {
            // For non-selects the counters must be read before the commit, while the statement
            // still holds them.
            m_afetadas = linhasAfetadas();
            if (!terminaPropria(true))
                return false;
        }
        setActive(true);
        return true;
    }

    // One more row from the server into m_linha; false at the end (the cursor closes and
    // the statement's own transaction is committed) or on failure (lastError set).
    bool buscaLinha()
    {
        // The single row of an EXECUTE PROCEDURE is served once, then the result behaves as
        // finished.
        if (m_unica) {
            m_linha = *m_unica;
            m_unica.reset();
            ++m_lidas;
            if (!isForwardOnly())
                m_cache.push_back(m_linha);
            return true;
        }
        if (!m_cursorAberto) {
            // Closed under a reader that had not reached the end (its transaction ended, the
            // connection closed): an error, never a result that looks complete.
            if (m_interrompido)
                setLastError(QSqlError(QStringLiteral("O resultado foi fechado antes da última linha (a transação ou a "
                                                      "conexão terminou)."),
                                       {}, QSqlError::StatementError));
            return false;
        }
        ISC_STATUS_ARRAY st;
        const ISC_STATUS r = isc_dsql_fetch(st, &m_stmt, Dialeto, m_saida.get());
        // A fetch result of 100 marks the end of the cursor: the rows were read in full, so the
        // own transaction commits.
        if (r == 100) {
            fechaCursor();
            terminaPropria(true);
            return false;
        }
        if (r) {
            falha(QStringLiteral("Falha ao ler o resultado"), st, QSqlError::StatementError);
            fechaCursor();
            terminaPropria(false);
            return false;
        }
        QVector<QVariant> linha = leLinha();
        // A row whose blob could not be read counts as a failed fetch, so the whole result stops
        // here.
        if (lastError().isValid()) {
            fechaCursor();
            terminaPropria(false);
            return false;
        }
        m_linha = std::move(linha);
        ++m_lidas;
        if (!isForwardOnly())
            m_cache.push_back(m_linha);
        return true;
    }

    // Converts the current output buffers into one QVariant per column, in column order.
    QVector<QVariant> leLinha()
    {
        QVector<QVariant> linha(m_saida->sqld);
        for (int i = 0; i < m_saida->sqld; ++i)
            linha[i] = leValor(m_saida->sqlvar[i]);
        return linha;
    }

    QVariant leValor(const XSQLVAR& v)
    {
        // Null columns give a null QVariant of the column's Qt type, so callers still see the
        // type.
        if ((v.sqltype & 1) && *v.sqlind < 0)
            return QVariant(tipoQt(v));
        const char* d = v.sqldata;
        switch (v.sqltype & ~1) {
        case SQL_TEXT:
            if (v.sqlsubtype == CharsetOctets)
                return QByteArray(d, v.sqllen);
            return QString::fromUtf8(d, v.sqllen);
        // VARYING data begins with a two-byte length; only that many bytes follow it.
        case SQL_VARYING: {
            short n;
            std::memcpy(&n, d, sizeof n);
            if (v.sqlsubtype == CharsetOctets)
                return QByteArray(d + 2, n);
            return QString::fromUtf8(d + 2, n);
        }
        case SQL_SHORT: {
            ISC_SHORT x;
            std::memcpy(&x, d, sizeof x);
            // Scaled integers are divided by a power of ten: a NUMERIC with sqlscale -2 holding
            // 12345 becomes 123.45.
            return v.sqlscale < 0 ? QVariant(double(x) / potencia10(-v.sqlscale)) : QVariant(int(x));
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, d, sizeof x);
            return v.sqlscale < 0 ? QVariant(double(x) / potencia10(-v.sqlscale)) : QVariant(int(x));
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, d, sizeof x);
            return v.sqlscale < 0 ? QVariant(double(x) / potencia10(-v.sqlscale)) : QVariant(qlonglong(x));
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, d, sizeof x);
            return double(x);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, d, sizeof x);
            return x;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP t;
            std::memcpy(&t, d, sizeof t);
            return QDateTime(dataDe(t.timestamp_date), horaDe(t.timestamp_time));
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, d, sizeof x);
            return dataDe(x);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, d, sizeof x);
            return horaDe(x);
        }
        case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN*>(d) != 0;
        // The column holds only the blob id; the contents are read in a separate step in the same
        // transaction. Blob subtype 1 is text and becomes QString, while other subtypes stay as
        // bytes.
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, d, sizeof id);
            QByteArray bytes;
            if (!leBlob(id, bytes))
                return {};
            if (v.sqlsubtype == 1)
                return QString::fromUtf8(bytes);
            return bytes;
        }
        default: return {};
        }
    }

    // Reads the blob into bytes segment by segment in the transaction the statement uses.
    bool leBlob(ISC_QUAD id, QByteArray& bytes)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle b = 0;
        if (isc_open_blob2(st, m_drv->handleBanco(), m_trUso, &b, &id, 0, nullptr))
            return falha(QStringLiteral("Falha ao ler um campo longo"), st, QSqlError::StatementError);
        char buf[32768];
        for (;;) {
            unsigned short lidos = 0;
            const ISC_STATUS r = isc_get_segment(st, &b, &lidos, sizeof buf, buf);
            // A zero return means a whole segment was read; isc_segment means the buffer filled
            // with part of a larger segment. Both append what was read, and isc_segstr_eof ends
            // the loop.
            if (r == 0 || st[1] == isc_segment) {
                bytes.append(buf, lidos);
                continue;
            }
            if (st[1] == isc_segstr_eof)
                break;
            falha(QStringLiteral("Falha ao ler um campo longo"), st, QSqlError::StatementError);
            isc_close_blob(st, &b);
            return false;
        }
        isc_close_blob(st, &b);
        return true;
    }

    // Creates a blob in the current transaction and writes it in chunks of at most 32768 bytes,
    // which fits the unsigned short length. Example: 70000 bytes go as 32768, 32768 and 4464. The
    // resulting id is then bound as the parameter.
    bool gravaBlob(const QByteArray& bytes, ISC_QUAD& id)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle b = 0;
        if (isc_create_blob2(st, m_drv->handleBanco(), m_trUso, &b, &id, 0, nullptr))
            return falha(QStringLiteral("Falha ao gravar um campo longo"), st, QSqlError::StatementError);
        for (qsizetype pos = 0; pos < bytes.size();) {
            const unsigned short n = static_cast<unsigned short>(std::min<qsizetype>(bytes.size() - pos, 32768));
            if (isc_put_segment(st, &b, n, bytes.constData() + pos)) {
                falha(QStringLiteral("Falha ao gravar um campo longo"), st, QSqlError::StatementError);
                // A blob that was only partly written is cancelled rather than closed, so its id
                // never refers to partial data.
                isc_cancel_blob(st, &b);
                return false;
            }
            pos += n;
        }
        if (isc_close_blob(st, &b))
            return falha(QStringLiteral("Falha ao gravar um campo longo"), st, QSqlError::StatementError);
        return true;
    }

    // Each parameter goes in the form its value has; the server converts it to the column's
    // type, as it does for literals. Text columns get the value as text.
    bool preencheParametros(bool comParametros)
    {
        // Buffers live in m_dadosEntrada and m_nulosEntrada until the next execute, because the
        // descriptor points into them.
        const int n = m_entrada->sqld;
        m_dadosEntrada.assign(size_t(n), {});
        m_nulosEntrada.assign(size_t(n), 0);
        const QVector<QVariant> valores = comParametros ? boundValues() : QVector<QVariant>();
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = m_entrada->sqlvar[i];
            const XSQLVAR& orig = m_tiposEntrada[size_t(i)];
            const int base = orig.sqltype & ~1;
            // Parameters beyond the bound values are sent as null.
            const QVariant valor = i < valores.size() ? valores[i] : QVariant();
            QByteArray& dados = m_dadosEntrada[size_t(i)];
            v.sqlind = &m_nulosEntrada[size_t(i)];
            v.sqlscale = 0;
            v.sqlsubtype = orig.sqlsubtype;

            auto comoTexto = [&](const QByteArray& bytes, int charset) {
                dados = bytes;
                v.sqltype = SQL_TEXT | 1;
                // The declared length is capped at 32765 bytes.
                v.sqllen = static_cast<ISC_SHORT>(std::min<qsizetype>(bytes.size(), 32765));
                v.sqlsubtype = static_cast<ISC_SHORT>(charset);
            };
            auto binario = [&](int tipo, const void* p, int tamanho) {
                dados = QByteArray(static_cast<const char*>(p), tamanho);
                v.sqltype = static_cast<ISC_SHORT>(tipo | 1);
                v.sqllen = static_cast<ISC_SHORT>(tamanho);
            };

            // Nulls keep the column's described type and length, with a zero-filled buffer and
            // indicator -1; a SQL_NULL parameter such as in "? IS NULL" stays SQL_NULL.
            if (valor.isNull() || !valor.isValid()) {
                v.sqltype = static_cast<ISC_SHORT>((base == SQL_NULL ? SQL_NULL : orig.sqltype) | 1);
                v.sqllen = orig.sqllen;
                v.sqlscale = orig.sqlscale;
                dados = QByteArray(std::max<int>(orig.sqllen, 0) + 8, '\0');
                m_nulosEntrada[size_t(i)] = -1;
            } else if (base == SQL_BLOB) {
                ISC_QUAD id{};
                const QByteArray bytes =
                    valor.typeId() == QMetaType::QByteArray ? valor.toByteArray() : valor.toString().toUtf8();
                if (!gravaBlob(bytes, id))
                    return false;
                binario(SQL_BLOB, &id, sizeof id);
                v.sqlsubtype = orig.sqlsubtype;
            } else if (ehTexto(base)) {
                // Text columns take the value as text in the column's own character set: dates in
                // ISO form, timestamps as "yyyy-MM-dd hh:mm:ss.zzz" and other values via toString.
                const int charset = orig.sqlsubtype;
                switch (valor.typeId()) {
                case QMetaType::QByteArray: comoTexto(valor.toByteArray(), charset); break;
                case QMetaType::QDate: comoTexto(valor.toDate().toString(Qt::ISODate).toUtf8(), charset); break;
                case QMetaType::QDateTime:
                    comoTexto(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8(), charset);
                    break;
                default: comoTexto(valor.toString().toUtf8(), charset); break;
                }
            } else {
                switch (valor.typeId()) {
                case QMetaType::Bool: {
                    // A boolean goes as BOOLEAN only to a BOOLEAN column; other columns receive 1
                    // or 0 as a 64-bit integer.
                    if (base == SQL_BOOLEAN) {
                        const FB_BOOLEAN b = valor.toBool() ? FB_TRUE : FB_FALSE;
                        binario(SQL_BOOLEAN, &b, sizeof b);
                    } else {
                        const ISC_INT64 x = valor.toBool() ? 1 : 0;
                        binario(SQL_INT64, &x, sizeof x);
                    }
                    break;
                }
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                case QMetaType::Char:
                case QMetaType::SChar:
                case QMetaType::UChar: {
                    // All integer kinds widen to INT64, and the server converts them to the
                    // column's type, including scaled ones.
                    const ISC_INT64 x = valor.toLongLong();
                    binario(SQL_INT64, &x, sizeof x);
                    break;
                }
                case QMetaType::Double:
                case QMetaType::Float: {
                    const double x = valor.toDouble();
                    binario(SQL_DOUBLE, &x, sizeof x);
                    break;
                }
                case QMetaType::QDate: {
                    const ISC_DATE x = paraData(valor.toDate());
                    binario(SQL_TYPE_DATE, &x, sizeof x);
                    break;
                }
                case QMetaType::QTime: {
                    const ISC_TIME x = paraHora(valor.toTime());
                    binario(SQL_TYPE_TIME, &x, sizeof x);
                    break;
                }
                case QMetaType::QDateTime: {
                    const QDateTime dt = valor.toDateTime();
                    ISC_TIMESTAMP x;
                    x.timestamp_date = paraData(dt.date());
                    x.timestamp_time = paraHora(dt.time());
                    binario(SQL_TIMESTAMP, &x, sizeof x);
                    break;
                }
                // Byte arrays bound to non-text columns go as octet text; any type not listed
                // above goes as UTF-8 text.
                case QMetaType::QByteArray: comoTexto(valor.toByteArray(), CharsetOctets); break;
                default: comoTexto(valor.toString().toUtf8(), CharsetUtf8); break;
                }
            }
            // Pointing sqldata at dados must come after dados is filled, since assigning the
            // QByteArray can move its storage.
            v.sqldata = dados.data();
        }
        return true;
    }

    // QPointer turns null if the driver is destroyed first, so the result never calls into a
    // deleted driver.
    QPointer<DriverFirebird> m_drv;
    isc_stmt_handle m_stmt = 0;
    isc_tr_handle m_trPropria = 0;
    // Points at the driver's explicit transaction or at m_trPropria; blob calls use it too.
    isc_tr_handle* m_trUso = nullptr;
    Sqlda m_saida, m_entrada;
    // Parameter types as described at prepare, before preencheParametros overwrites them.
    std::vector<XSQLVAR> m_tiposEntrada;
    // Backing storage for the output descriptor; sqldata and sqlind in m_saida point into these
    // vectors.
    std::vector<std::vector<char>> m_dadosSaida;
    std::vector<short> m_nulosSaida;
    std::vector<QByteArray> m_dadosEntrada;
    std::vector<short> m_nulosEntrada;
    int m_tipoComando = 0;
    bool m_cursorAberto = false;
    bool m_interrompido = false;   // the cursor was closed before its last row
    std::unique_ptr<QVector<QVariant>> m_unica;   // the row an EXECUTE PROCEDURE returns
    QVector<QVariant> m_linha;
    // Rows already read, kept only for scrollable results; fetch serves earlier positions from
    // here.
    QList<QVector<QVariant>> m_cache;
    // Rows delivered so far, counting a procedure's single row; fetch compares positions against
    // it.
    int m_lidas = 0;
    // -1 until a statement has executed and reported its counters.
    int m_afetadas = -1;
    QSqlRecord m_registro;
};

// ---- driver ---------------------------------------------------------------------------

DriverFirebird::DriverFirebird(QObject* parent) : QSqlDriver(parent) {}

// Closing releases every registered result and rolls back an explicit transaction still open.
DriverFirebird::~DriverFirebird() { close(); }

// Only positional placeholders are claimed, so Qt rewrites named bindings to "?" before prepare.
bool DriverFirebird::hasFeature(DriverFeature f) const
{
    switch (f) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

// Wraps a name in double quotes and doubles any quotes inside it, so a"b becomes "a""b"; a name
// that already starts with a quote is left as it is.
QString DriverFirebird::escapeIdentifier(const QString& identifier, IdentifierType) const
{
    QString r = identifier;
    if (!r.isEmpty() && !r.startsWith(u'"')) {
        r.replace(u'"', QStringLiteral("\"\""));
        r = u'"' + r + u'"';
    }
    return r;
}

// Walks the status vector: each cluster is a type and a value, but isc_arg_cstring also carries a
// length, so it takes three slots. A connection-loss code marks the connection lost; fb_interpret
// then collects each message line, and the first error code becomes the error number.
QSqlError DriverFirebird::erro(const QString& contexto, const ISC_STATUS* status, QSqlError::ErrorType tipo)
{
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        if (*p == isc_arg_gds && codigoDePerda(p[1]))
            m_perdida = true;
        p += (*p == isc_arg_cstring) ? 3 : 2;
    }
    QStringList partes;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        partes << QString::fromUtf8(buf).trimmed();
    return QSqlError(contexto, partes.join(u'\n'), tipo, QString::number(status[1]));
}

// Builds the transaction parameter block: version, read or write access, read committed with
// record versions, and waiting on locks. The lock timeout follows as a four-byte little-endian
// value, so m_esperaTrava 30 is written as 30,0,0,0.
bool DriverFirebird::iniciaTransacao(isc_tr_handle* handle, ISC_STATUS* status, bool soLeitura)
{
    // Read committed, newest committed version, wait on locks but not for ever.
    char tpb[16];
    int n = 0;
    tpb[n++] = isc_tpb_version3;
    tpb[n++] = soLeitura ? isc_tpb_read : isc_tpb_write;
    tpb[n++] = isc_tpb_read_committed;
    tpb[n++] = isc_tpb_rec_version;
    tpb[n++] = isc_tpb_wait;
    tpb[n++] = isc_tpb_lock_timeout;
    tpb[n++] = 4;
    for (int i = 0; i < 4; ++i)
        tpb[n++] = char((m_esperaTrava >> (8 * i)) & 0xFF);
    *handle = 0;
    // Starts a transaction on this connection's single database handle; the caller's handle is
    // zeroed first, as the API requires.
    return isc_start_transaction(status, handle, 1, &m_db, static_cast<unsigned short>(n), tpb) == 0;
}

// Options are separated by ";" and written as key=value, for example
// "ISC_DPB_LC_CTYPE=WIN1252;ESPERA_TRAVA=30". Keys are compared in upper case, and a wait of zero,
// a negative wait or a non-numeric wait keeps the default.
bool DriverFirebird::open(const QString& db, const QString& user, const QString& password, const QString& host,
                          int port, const QString& connOpts)
{
    if (isOpen())
        close();
    m_perdida = false;
    QByteArray charset = "UTF8";
    m_esperaTrava = EsperaTravaPadrao;
    for (const QString& opcao : connOpts.split(u';', Qt::SkipEmptyParts)) {
        const QString chave = opcao.section(u'=', 0, 0).trimmed().toUpper();
        const QString valor = opcao.section(u'=', 1).trimmed();
        if (chave == QLatin1String("ISC_DPB_LC_CTYPE") && !valor.isEmpty())
            charset = valor.toLatin1();
        else if (chave == QLatin1String("ESPERA_TRAVA")) {
            bool ok = false;
            const int s = valor.toInt(&ok);
            if (ok && s > 0)
                m_esperaTrava = s;
        }
    }

    // Builds the attach parameter block: each entry is a tag, a one-byte length and a value cut to
    // 255 bytes.
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    auto anexa = [&dpb](char marca, const QByteArray& valor) {
        dpb += marca;
        dpb += char(std::min<qsizetype>(valor.size(), 255));
        dpb += valor.left(255);
    };
    anexa(isc_dpb_lc_ctype, charset);
    if (!user.isEmpty())
        anexa(isc_dpb_user_name, user.toUtf8());
    // Always the station's own password, even empty: without one the client library would
    // quietly use ISC_PASSWORD from the environment instead.
    QByteArray senha = password.toUtf8();
    if (!user.isEmpty() || !senha.isEmpty())
        anexa(isc_dpb_password, senha);
    // The dialect goes as a four-byte little-endian value, here 3,0,0,0.
    dpb += char(isc_dpb_sql_dialect);
    dpb += char(4);
    dpb += char(Dialeto);
    dpb += char(0);
    dpb += char(0);
    dpb += char(0);

    // With a host the name becomes host[/port]:path, so host "srv", port 3050 and path "/d/x.fdb"
    // give "srv/3050:/d/x.fdb"; without a host the path is used alone.
    QString nome = db;
    if (!host.isEmpty())
        nome = host + (port > 0 ? u'/' + QString::number(port) : QString()) + u':' + db;
    const QByteArray nomeBytes = nome.toLocal8Bit();

    ISC_STATUS_ARRAY st;
    m_db = 0;
    const ISC_STATUS r = isc_attach_database(st, 0, nomeBytes.constData(), &m_db, static_cast<short>(dpb.size()),
                                             dpb.constData());
    // The password does not linger in memory longer than the attach needs it.
    std::fill(dpb.begin(), dpb.end(), '\0');
    std::fill(senha.begin(), senha.end(), '\0');
    if (r) {
        m_db = 0;
        setLastError(erro(QStringLiteral("Falha ao conectar"), st, QSqlError::ConnectionError));
        // A failed attach clears the loss flag that erro may just have set, since no connection
        // ever existed.
        m_perdida = false;
        setOpenError(true);
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

// Runs before the explicit transaction ends, because its cursors end with it.
void DriverFirebird::fechaCursores()
{
    for (ResultadoFirebird* r : std::as_const(m_resultados))
        r->fimDaExplicita();
}

// Every statement and cursor is released first, then the explicit transaction is rolled back and
// the database detached, in that order.
void DriverFirebird::close()
{
    if (!isOpen() && !m_db)
        return;
    for (ResultadoFirebird* r : std::as_const(m_resultados))
        r->libera();
    ISC_STATUS_ARRAY st;
    if (m_tr) {
        isc_rollback_transaction(st, &m_tr);
        m_tr = 0;
    }
    if (m_db) {
        if (isc_detach_database(st, &m_db))
            m_db = 0;   // gone with the server: nothing left to release
    }
    m_db = 0;
    m_perdida = false;
    setOpen(false);
    setOpenError(false);
}

QSqlResult* DriverFirebird::createResult() const
{
    // The new result registers itself with this driver in its constructor.
    return new ResultadoFirebird(const_cast<DriverFirebird*>(this));
}

bool DriverFirebird::beginTransaction()
{
    // Only one explicit transaction at a time; a second begin fails while the first is open.
    if (!isOpen() || m_tr)
        return false;
    ISC_STATUS_ARRAY st;
    if (!iniciaTransacao(&m_tr, st)) {
        m_tr = 0;
        setLastError(erro(QStringLiteral("Falha ao iniciar a transação"), st, QSqlError::TransactionError));
        return false;
    }
    return true;
}

bool DriverFirebird::commitTransaction()
{
    if (!m_tr)
        return false;
    // Cursors on the explicit transaction are marked as interrupted before the commit ends them.
    fechaCursores();
    ISC_STATUS_ARRAY st;
    if (isc_commit_transaction(st, &m_tr)) {
        setLastError(erro(QStringLiteral("Falha ao confirmar a transação"), st, QSqlError::TransactionError));
        // A transaction that could not be committed is undone, so the connection goes on.
        ISC_STATUS_ARRAY st2;
        isc_rollback_transaction(st2, &m_tr);
        m_tr = 0;
        return false;
    }
    m_tr = 0;
    return true;
}

bool DriverFirebird::rollbackTransaction()
{
    if (!m_tr)
        return false;
    fechaCursores();
    ISC_STATUS_ARRAY st;
    // The handle is cleared whether or not the rollback succeeded, so a new transaction can begin
    // afterwards.
    const bool ok = isc_rollback_transaction(st, &m_tr) == 0;
    if (!ok)
        setLastError(erro(QStringLiteral("Falha ao desfazer a transação"), st, QSqlError::TransactionError));
    m_tr = 0;
    return ok;
}
