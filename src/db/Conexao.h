#pragma once
// One database connection: statements prepared once per text and reused, named parameters,
// a count of the statements executed, and the catalogue's exact column types.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <stdexcept>

class ErroBanco : public std::runtime_error {
public:
    explicit ErroBanco(const QString& mensagem, bool conexaoPerdida = false)
        : std::runtime_error(mensagem.toStdString()), m_conexaoPerdida(conexaoPerdida) {}
    QString mensagem() const { return QString::fromStdString(what()); }
    // The connection was gone (server stopped, network down) and nothing of the work was
    // written: trying it again cannot do it twice.
    bool conexaoPerdida() const { return m_conexaoPerdida; }

private:
    bool m_conexaoPerdida = false;
};

// A column as the catalogue declares it (field type codes of RDB$FIELDS).
struct InfoColuna {
    QString nome;
    int tipo = 0;          // RDB$FIELD_TYPE: 7 smallint, 8 integer, 16 int64, 10 float, 27 double, 35 timestamp, 12 date, 13 time, 14 char, 37 varchar, 261 blob
    int subTipo = 0;       // blob 1 = text; int64 1/2 = numeric/decimal
    int escala = 0;        // negative for numeric
    int tamanho = 0;       // characters, for text
    bool obrigatorio = false;
    int posicao = 0;
};

class ConexaoBD {
public:
    // `driver` is "QIBASE" (Firebird, embedded or server) or "QPSQL".
    explicit ConexaoBD(const QString& nome, const QString& driver = QStringLiteral("QIBASE"));
    ~ConexaoBD();
    ConexaoBD(const ConexaoBD&) = delete;
    ConexaoBD& operator=(const ConexaoBD&) = delete;

    // Firebird: `banco` is a path (embedded engine) or "host:path"/"host/port:path" (server).
    void configura(const QString& banco, const QString& usuario, const QString& senha,
                   const QString& host = {}, int porta = 0);
    // How the user knows this connection ("Caixa", "Retaguarda"); the name when not set.
    void defineDescricao(const QString& descricao) { m_descricao = descricao; }
    QString descricao() const { return m_descricao.isEmpty() ? m_nome : m_descricao; }
    // Seconds a statement waits for a row another station holds before it gives up
    // (Firebird; applied from the next opening). 0 or less: the default.
    void defineEsperaTrava(int segundos) { m_esperaTrava = segundos; }
    int esperaTrava() const;
    // The default of every connection made without its own setting.
    static void defineEsperaTravaPadrao(int segundos);
    static int esperaTravaPadrao();
    QString banco() const { return m_banco; }
    QString usuario() const { return m_usuario; }
    QString nome() const { return m_nome; }
    QString driver() const { return m_driver; }

    // Opens the connection; on failure returns false with the driver's message (never the password).
    bool abre(QString* erro = nullptr);
    // Closes it; the next statement opens it again with the settings of that moment.
    void fecha();
    bool conectada() const;
    // Closes it and keeps it closed (backup, restore) until abre() or retoma().
    void suspende();
    void retoma() { m_suspensa = false; }
    bool suspensa() const { return m_suspensa; }

    // Runs one statement with named parameters (":pID" bound from "pID" or ":pID").
    // Inside a transaction, a statement is prepared the first time its text is seen and
    // reused until the transaction ends; outside one, it runs in a transaction of its own.
    // Throws ErroBanco on failure. The returned query stays valid until the next call with the same text.
    QSqlQuery& executa(const QString& sql, const QVariantMap& parametros = {});
    // Runs a query for a result read a little at a time: a statement of its own, outside the
    // prepared ones, so this connection runs others while it is open. Outside an explicit
    // transaction it keeps a transaction of its own (read committed) until its last row is
    // read or the query is destroyed; inside one, it ends with that transaction. A query
    // that only reads is tried once more after a lost connection. Throws ErroBanco.
    std::unique_ptr<QSqlQuery> abreCursor(const QString& sql, const QVariantMap& parametros = {});
    // Runs a statement as written: no parameters, not prepared for reuse (DDL, procedure
    // bodies whose ":variables" are not parameters). Counted like any other. Throws ErroBanco.
    void executaDireto(const QString& sql);
    // First column of the first row, or an invalid QVariant without rows.
    QVariant valor(const QString& sql, const QVariantMap& parametros = {});

    // Explicit transaction on this connection.
    void iniciaTransacao();
    void confirmaTransacao();
    void desfazTransacao();
    bool emTransacao() const { return m_emTransacao; }

    qint64 comandosExecutados() const { return m_contador; }
    void zeraContador() { m_contador = 0; }

    // Catalogue lookup for a table's column (cached); nullptr when unknown.
    const InfoColuna* coluna(const QString& tabela, const QString& campo);
    // Forget prepared statements and catalogue (after schema changes).
    void limpaCache();

    QSqlDatabase banco_() const;

private:
    void carregaTabela(const QString& tabela);
    // Opens a connection that is closed or broken, when it has settings; throws ErroBanco otherwise.
    void garanteAberta();
    bool perdida() const;
    QString mensagemSemConexao(const QString& erro) const;
    QString servidor() const;
    QSqlQuery& executaUmaVez(const QString& sql, const QVariantMap& parametros, bool* nadaExecutado);

    QString m_nome, m_driver, m_banco, m_usuario, m_senha, m_host;
    QString m_descricao;
    int m_porta = 0;
    int m_esperaTrava = 0;
    bool m_emTransacao = false;
    bool m_suspensa = false;
    qint64 m_contador = 0;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_preparados;
    QHash<QString, QHash<QString, InfoColuna>> m_catalogo;
};
