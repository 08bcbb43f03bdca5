#pragma once
// Databases for the tab tests: the installation schema with the demo data (tab numbers 1 to
// 200, products), copied per case, and a few routines that open tabs the way another
// station would, straight in the tables.
#include "BancoTeste.h"
#include "Conexao.h"
#include "Esquema.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector>

namespace apoio {

struct Item {
    int produto = 0;
    double quant = 1;
    double preco = 0;
    QString cancelado = QStringLiteral("N");
    QString descricao;
};

struct Produto {
    int id;
    QString descricao;
    double preco;
};

inline QVector<Produto> produtos(ConexaoBD& c, int quantos = 10)
{
    QVector<Produto> lista;
    QSqlQuery& q = c.executa(QStringLiteral("select first %1 id, descricao, preco_venda from produtos order by id").arg(quantos));
    while (q.next())
        lista.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()});
    q.finish();
    return lista;
}

inline int idDoNumero(ConexaoBD& c, const QString& numero)
{
    return c.valor(QStringLiteral("select id from mesas where numero_mesa = :pN"), {{QStringLiteral("pN"), numero}}).toInt();
}

// Opens a tab under `numero` with `itens`, as a registration on another station leaves it
// (but with VALOR as given, so a pass has something to correct). Returns MESAS_ABERTAS.ID.
inline int abreMesa(ConexaoBD& c, const QString& numero, const QVector<Item>& itens, double valor = 0.0, int status = 0)
{
    const int id = c.valor(QStringLiteral("select gen_id(mesas_abertas_id, 1) from rdb$database")).toInt();
    c.executa(QStringLiteral("insert into mesas_abertas (id, id_mesa, data, hora, valor, status, numero_mesa, id_vendedor) "
                             "values (:id, :idMesa, :data, :hora, :valor, :status, :numero, 0)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("idMesa"), idDoNumero(c, numero)},
               {QStringLiteral("data"), QDateTime(QDate::currentDate(), QTime(0, 0))},
               {QStringLiteral("hora"), QDateTime(QDate(1899, 12, 30), QTime::currentTime())},
               {QStringLiteral("valor"), valor},
               {QStringLiteral("status"), status},
               {QStringLiteral("numero"), numero}});
    for (const Item& i : itens) {
        c.executa(QStringLiteral("insert into mesas_itens (id, id_mesa, id_produto, quant, preco_unit, preco_total, cancelado, descricao) "
                                 "values (gen_id(mesas_itens_id, 1), :idMesa, :produto, :quant, :preco, :total, :canc, :descricao)"),
                  {{QStringLiteral("idMesa"), id},
                   {QStringLiteral("produto"), i.produto},
                   {QStringLiteral("quant"), i.quant},
                   {QStringLiteral("preco"), i.preco},
                   {QStringLiteral("total"), i.quant * i.preco},
                   {QStringLiteral("canc"), i.cancelado},
                   {QStringLiteral("descricao"), i.descricao.isEmpty() ? QStringLiteral("ITEM %1").arg(i.produto) : i.descricao}});
    }
    return id;
}

inline QVariant campoMesa(ConexaoBD& c, int idMesaAberta, const QString& campo)
{
    return c.valor(QStringLiteral("select %1 from mesas_abertas where id = :pID").arg(campo), {{QStringLiteral("pID"), idMesaAberta}});
}

// The `ordem`-th item row (0 = first, by ID) of an open tab; 0 when there is none.
inline int itemDaMesa(ConexaoBD& c, int idMesaAberta, int ordem = 0)
{
    QSqlQuery& q = c.executa(QStringLiteral("select id from mesas_itens where id_mesa = :p order by id"),
                             {{QStringLiteral("p"), idMesaAberta}});
    int id = 0;
    for (int i = 0; i <= ordem && q.next(); ++i)
        id = q.value(0).toInt();
    q.finish();
    return id;
}

inline QVariant campoItem(ConexaoBD& c, int idItem, const QString& campo)
{
    return c.valor(QStringLiteral("select %1 from mesas_itens where id = :p").arg(campo), {{QStringLiteral("p"), idItem}});
}

inline void defineStatus(ConexaoBD& c, int idMesaAberta, int status)
{
    c.executa(QStringLiteral("update mesas_abertas set status = :s where id = :pID"),
              {{QStringLiteral("s"), status}, {QStringLiteral("pID"), idMesaAberta}});
}

// The offscreen screen as a 1024 by 768 tablet, so the boards have the room they are drawn
// for. Call before the application object exists.
inline void telaDeTablet()
{
    static QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("tela.json"));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(R"({"screens":[{"name":"tablet","x":0,"y":0,"width":1024,"height":768,)"
                R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        f.close();
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + arquivo.toLocal8Bit());
}

} // namespace apoio
