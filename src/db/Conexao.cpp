#include "Conexao.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace {
QString textoErro(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}
} // namespace

ConexaoBD::ConexaoBD(const QString& nome, const QString& driver) : m_nome(nome), m_driver(driver)
{
    QSqlDatabase::addDatabase(driver, nome);
}

ConexaoBD::~ConexaoBD()
{
    m_preparados.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

QSqlDatabase ConexaoBD::banco_() const { return QSqlDatabase::database(m_nome, false); }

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
    fecha();
    QSqlDatabase db = banco_();
    db.setDatabaseName(m_banco);
    db.setUserName(m_usuario);
    db.setPassword(m_senha);
    db.setHostName(m_host);
    if (m_porta > 0)
        db.setPort(m_porta);
    if (m_driver == QLatin1String("QIBASE"))
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    else if (m_driver == QLatin1String("QPSQL"))
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    const bool ok = db.open();
    if (!ok && erro)
        *erro = textoErro(db.lastError());
    return ok;
}

void ConexaoBD::fecha()
{
    m_preparados.clear();
    m_catalogo.clear();
    m_emTransacao = false;
    QSqlDatabase db = banco_();
    if (db.isOpen())
        db.close();
}

bool ConexaoBD::conectada() const { return banco_().isOpen(); }

QSqlQuery& ConexaoBD::executa(const QString& sql, const QVariantMap& parametros)
{
    if (!conectada())
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    // The SQL driver binds a prepared statement to the transaction it first ran in, so a
    // statement is reused only inside one explicit transaction; on its own, each statement
    // is prepared afresh and runs in a transaction of its own.
    if (!m_emTransacao) {
        // The driver commits a statement's own transaction only when the query object goes:
        // drop every finished one, so no idle transaction holds the server's garbage back.
        for (auto it = m_preparados.begin(); it != m_preparados.end();) {
            if (!it.value()->isActive())
                it = m_preparados.erase(it);
            else
                ++it;
        }
        m_preparados.remove(sql);
    }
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
    q.finish();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
        const QString nome = it.key().startsWith(u':') ? it.key() : u':' + it.key();
        q.bindValue(nome, it.value());
    }
    ++m_contador;
    if (!q.exec()) {
        const QString msg = textoErro(q.lastError());
        // A statement that failed may hold a broken handle: prepare it afresh next time.
        m_preparados.remove(sql);
        throw ErroBanco(msg);
    }
    return q;
}

void ConexaoBD::executaDireto(const QString& sql)
{
    if (!conectada())
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    QSqlQuery q(banco_());
    ++m_contador;
    if (!q.exec(sql))
        throw ErroBanco(textoErro(q.lastError()));
}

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

void ConexaoBD::iniciaTransacao()
{
    QSqlDatabase db = banco_();
    if (m_emTransacao)
        return;
    m_preparados.clear();
    if (!db.transaction())
        throw ErroBanco(textoErro(db.lastError()));
    m_emTransacao = true;
}

void ConexaoBD::confirmaTransacao()
{
    if (!m_emTransacao)
        return;
    QSqlDatabase db = banco_();
    m_emTransacao = false;
    m_preparados.clear();
    if (!db.commit())
        throw ErroBanco(textoErro(db.lastError()));
}

void ConexaoBD::desfazTransacao()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    m_preparados.clear();
    banco_().rollback();
}

void ConexaoBD::carregaTabela(const QString& tabela)
{
    QHash<QString, InfoColuna> cols;
    if (m_driver == QLatin1String("QIBASE")) {
        const QString sql = QStringLiteral(
            "select rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_scale, "
            "f.rdb$character_length, rf.rdb$null_flag, f.rdb$null_flag, rf.rdb$field_position "
            "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "where rf.rdb$relation_name = :pTabela order by rf.rdb$field_position");
        QSqlQuery& q = executa(sql, {{QStringLiteral("pTabela"), tabela.toUpper()}});
        while (q.next()) {
            InfoColuna c;
            c.nome = q.value(0).toString().trimmed();
            c.tipo = q.value(1).toInt();
            c.subTipo = q.value(2).toInt();
            c.escala = q.value(3).toInt();
            c.tamanho = q.value(4).toInt();
            c.obrigatorio = q.value(5).toInt() == 1 || q.value(6).toInt() == 1;
            c.posicao = q.value(7).toInt();
            cols.insert(c.nome.toUpper(), c);
        }
        q.finish();
    }
    m_catalogo.insert(tabela.toUpper(), cols);
}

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
    m_preparados.clear();
    m_catalogo.clear();
}
