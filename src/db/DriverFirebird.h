#pragma once
// Our own SQL driver over the Firebird client library. Qt's Firebird driver starts every
// transaction with the library's default (snapshot); the installation needs read committed
// (record version) with wait on locks and a lock timeout, for explicit transactions and for
// the transaction each statement run on its own gets.
//
// Connect options (semicolon separated): ISC_DPB_LC_CTYPE=<charset>, ESPERA_TRAVA=<seconds>.
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>

#include <ibase.h>
#include <utility>

class ResultadoFirebird;

class DriverFirebird : public QSqlDriver {
    Q_OBJECT
public:
    static constexpr int EsperaTravaPadrao = 10;   // seconds

    explicit DriverFirebird(QObject* parent = nullptr);
    ~DriverFirebird() override;

    bool hasFeature(DriverFeature f) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& connOpts) override;
    void close() override;
    QSqlResult* createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;

    int esperaTrava() const { return m_esperaTrava; }
    // True once a call failed because the server or the network went away; the connection
    // must be closed and opened again before it can be used.
    bool conexaoPerdida() const { return m_perdida; }

    // Internal to the driver and its results.
    isc_db_handle* handleBanco() { return &m_db; }
    isc_tr_handle* transacaoExplicita() { return m_tr ? &m_tr : nullptr; }
    // Starts a transaction with the installation's parameters (read only when asked).
    bool iniciaTransacao(isc_tr_handle* handle, ISC_STATUS* status, bool soLeitura = false);
    // The next statement prepared outside an explicit transaction gets a read-only one of its
    // own: a result left open for a while (a search on screen) then holds back no clean-up of
    // old record versions on the server.
    void proximoSoLeitura() { m_proximoSoLeitura = true; }
    bool tomaSoLeitura() { return std::exchange(m_proximoSoLeitura, false); }
    // The status vector as an error (every message, the first code); notes a lost connection.
    QSqlError erro(const QString& contexto, const ISC_STATUS* status, QSqlError::ErrorType tipo);
    void registra(ResultadoFirebird* r) const { m_resultados.insert(r); }
    void esquece(ResultadoFirebird* r) const { m_resultados.remove(r); }

private:
    void fechaCursores();

    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;   // the explicit transaction
    int m_esperaTrava = EsperaTravaPadrao;
    bool m_perdida = false;
    bool m_proximoSoLeitura = false;
    mutable QSet<ResultadoFirebird*> m_resultados;
};
