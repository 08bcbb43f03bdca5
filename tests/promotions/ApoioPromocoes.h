/*
 * Builds database fixtures and a live simulator for the promotions tests. `insere` turns a column
 * map into a parameterized INSERT and draws the ID from the table's generator when none is given.
 * `pedido`, `item` and `promocao` lay default columns over it, so a test states only what it
 * varies. `Simulador` starts the simulator, learns its port from the first line the process
 * prints, and reads back the JSON-lines file the process writes for each request.
 * `enderecoFechado` and `logs` serve the failure tests.
 */
#pragma once
// Shared by the promotions tests: orders and promotions written straight into a test
// database, and the promotions-service simulator run as a real process on loopback.
#include "BancoTeste.h"
#include "Conexao.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace promo {

// Draws the next value of the named generator: gen_id with step 1 increments it and returns the
// new value, read through Firebird's single-row rdb$database table.
inline int proximo(ConexaoBD& c, const char* gerador)
{
    return c.valor(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(gerador))).toInt();
}

// INSERT of `campos` into `tabela`; returns the ID it drew from the table's generator.
inline int insere(ConexaoBD& c, const QString& tabela, QVariantMap campos)
{
    // Only when the caller gave no ID; the generator is named after the table, e.g. PEDIDO uses
    // PEDIDO_ID.
    if (!campos.contains(QStringLiteral("ID")))
        campos.insert(QStringLiteral("ID"), proximo(c, (tabela + QStringLiteral("_ID")).toLatin1().constData()));
    QStringList nomes, parametros;
    QVariantMap valores;
    // Each column becomes a named parameter, e.g. IDPEDIDO goes into the column list, `:pIDPEDIDO`
    // into the values list, and is bound under the key pIDPEDIDO. The two lists come from the same
    // pass over the map, so they stay in the same order.
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
        nomes << it.key();
        parametros << QStringLiteral(":p") + it.key();
        valores.insert(QStringLiteral("p") + it.key(), it.value());
    }
    c.executa(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, nomes.join(u','), parametros.join(u',')), valores);
    // Returns the ID that was inserted, whether the caller supplied it or the generator drew it.
    return campos.value(QStringLiteral("ID")).toInt();
}

// An order of today with the required references filled; `campos` adds or replaces columns.
inline int pedido(ConexaoBD& c, const QVariantMap& campos = {})
{
    // Reference columns point at record 1, and both dates are today at midnight.
    QVariantMap v{{QStringLiteral("IDCLIENTE"), 1},
                  {QStringLiteral("ID_VENDEDOR"), 1},
                  {QStringLiteral("ID_CLASSIFICACAO"), 1},
                  {QStringLiteral("IDEMPRESA"), 1},
                  {QStringLiteral("NUMERO_DOC"), QStringLiteral("1")},
                  {QStringLiteral("CONFIRMADA"), QStringLiteral("S")},
                  {QStringLiteral("CANCELADO"), QStringLiteral("N")},
                  {QStringLiteral("NFE_TIPOEMISS"), 1},
                  {QStringLiteral("DATA_PEDIDO"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                  {QStringLiteral("DATA_ENTREGA"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                  {QStringLiteral("VALOR_TOTAL"), 0.0}};
    // insert replaces an existing key, so a caller's value for a defaulted column wins over the
    // default.
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        v.insert(it.key(), it.value());
    return insere(c, QStringLiteral("PEDIDO"), v);
}

// Tests fill this positionally, e.g. {ean, quantidade, valor, descPromo, tipo}, so reordering the
// fields changes what those initializers set. The defaults are one unmarked, uncancelled unit at 1
// with type -1.
struct Item {
    QString ean;
    double quantidade = 1;
    double valor = 1;
    QString descPromo = QStringLiteral("N");
    int tipoDesconto = -1;
    QString cancelado = QStringLiteral("N");
    QString descricao = QStringLiteral("PRODUTO");
    double desconto = 0;
    int produto = 345;   // a demo product the order rules accept at these prices
};

// VALOR_TOTAL is derived rather than taken from the caller, e.g. 2 × 3.35 − 0 = 6.70.
// DESC_APLICADO always starts as "N".
inline int item(ConexaoBD& c, int idPedido, const Item& i)
{
    return insere(c, QStringLiteral("PEDIDO_ITENS"),
                  {{QStringLiteral("IDPEDIDO"), idPedido},
                   {QStringLiteral("IDPRODUTO"), i.produto},
                   {QStringLiteral("EAN13"), i.ean},
                   {QStringLiteral("DESCRICAO"), i.descricao},
                   {QStringLiteral("QUANTIDADE"), i.quantidade},
                   {QStringLiteral("VALOR"), i.valor},
                   {QStringLiteral("DESCONTO"), i.desconto},
                   {QStringLiteral("ACRESCIMO"), 0.0},
                   {QStringLiteral("VALOR_TOTAL"), i.quantidade * i.valor - i.desconto},
                   {QStringLiteral("CANCELADO"), i.cancelado},
                   {QStringLiteral("DESC_PROMO"), i.descPromo},
                   {QStringLiteral("TIPO_DESCONTO"), i.tipoDesconto},
                   {QStringLiteral("DESC_APLICADO"), QStringLiteral("N")}});
}

// A bar code and the number of units of it that the promotion requires, filled positionally as
// {code, quantity}.
struct Condicao {
    QString codBarra;
    int quantidade;
};

// A stored promotion valid from yesterday to tomorrow unless told otherwise.
struct Promocao {
    // Tests also build this positionally, in the order tipo, condicoes, paga, preco, desconto,
    // limite, situacao, desde, ate, codigo. The defaults are an accepted promotion (situacao 1)
    // with code 0.
    int tipo = 0;
    QList<Condicao> condicoes;
    int paga = 0;
    double preco = 0;
    double desconto = 0;
    int limite = 0;
    int situacao = 1;
    QDate desde = QDate::currentDate().addDays(-1);
    QDate ate = QDate::currentDate().addDays(1);
    int codigo = 0;
};

// Inserts the header row, then one SCA_DET_COND_ITENS row per condition, linked by the header's
// generated ID. It returns that ID, not COD_PROMOCAO.
inline int promocao(ConexaoBD& c, const Promocao& p)
{
    const int id = insere(c, QStringLiteral("SCA_PROMOCOES"),
                          {{QStringLiteral("COD_PROMOCAO"), p.codigo},
                           {QStringLiteral("TITULO"), QStringLiteral("PROMO")},
                           {QStringLiteral("TIPO"), p.tipo},
                           {QStringLiteral("VIGENCIA_DESDE"), p.desde},
                           {QStringLiteral("VIGENCIA_ATE"), p.ate},
                           {QStringLiteral("LIMITE_PROMO"), p.limite},
                           {QStringLiteral("PRECO"), p.preco},
                           {QStringLiteral("DESCONTO"), p.desconto},
                           {QStringLiteral("PAGA"), p.paga},
                           {QStringLiteral("SITUACAO"), p.situacao}});
    for (const Condicao& k : p.condicoes)
        insere(c, QStringLiteral("SCA_DET_COND_ITENS"),
               {{QStringLiteral("ID_SCA_PROMOCOES"), id},
                {QStringLiteral("COD_BARRA"), k.codBarra},
                {QStringLiteral("DESCRICAO"), QStringLiteral("ITEM")},
                {QStringLiteral("QUANTIDADE"), k.quantidade}});
    return id;
}

// The simulator of the promotions service, as its own process on a free loopback port.
class Simulador {
public:
    // The request log lives in a temporary folder, and stderr of the child is forwarded to this
    // process. If the process does not start, or its first line does not begin with "porta ",
    // m_porta stays 0. For example, "porta 54321" gives mid(6) = 54321.
    explicit Simulador(const QStringList& argumentos)
    {
        m_registro = m_pasta.filePath(QStringLiteral("registro.jsonl"));
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start(QStringLiteral(CM_SIMSCANTECH), argumentos + QStringList{QStringLiteral("--registro"), m_registro});
        if (m_processo.waitForStarted(10000)) {
            // waitForReadyRead can return with only part of a line. The loop therefore waits until
            // a whole line is buffered, or until a 10 s wait brings nothing.
            while (!m_processo.canReadLine() && m_processo.waitForReadyRead(10000)) {
            }
            const QString linha = QString::fromUtf8(m_processo.readLine()).trimmed();
            if (linha.startsWith(QLatin1String("porta ")))
                m_porta = linha.mid(6).toInt();
        }
    }
    // Kills the process and waits up to 5 s for it to end, before the temporary folder with its
    // log is removed.
    ~Simulador()
    {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
    // True only after the port line was read and parsed to a positive number.
    bool ativo() const { return m_porta > 0; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_porta); }
    // Every request received, oldest first.
    QList<QJsonObject> pedidos() const
    {
        QList<QJsonObject> r;
        QFile f(m_registro);
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd()) {
                const QByteArray l = f.readLine().trimmed();
                if (!l.isEmpty())
                    r << QJsonDocument::fromJson(l).object();
            }
        return r;
    }

private:
    // Declared first, so the folder exists when the constructor body builds the log path. Members
    // are destroyed in reverse order, so the folder goes after the process member.
    QTemporaryDir m_pasta;
    QString m_registro;
    QProcess m_processo;
    // 0 means no port was learned.
    int m_porta = 0;
};

// An address where nothing listens: the connection is refused.
inline QString enderecoFechado()
{
    // Port 0 asks the system for a free port. Closing the server before returning leaves nothing
    // listening on it.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 porta = s.serverPort();
    s.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(porta);
}

// Every dated log of the station folder, joined.
inline QString logs(const QString& pasta)
{
    QString t;
    // Walks every file under the folder, subfolders included, and joins the contents in the
    // iterator's order.
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            t += QString::fromLatin1(f.readAll());   // the dated logs are written in the ANSI code page
    }
    return t;
}

} // namespace promo
