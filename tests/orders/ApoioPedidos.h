/*
 * Gives each order test a fresh copy of the demo database in a temporary folder, with the session
 * pointed at it for company 1, the clock fixed and message boxes scripted. The constructor
 * connects, installs the clock and boxes, and loads the company's order configuration, then sets
 * register 001 and two decimals. The destructor undoes the session and clock settings. Orders,
 * items and payments go through the order data sets, while test products are inserted with plain
 * SQL. Results are read back through the same connection.
 */
#pragma once
// A fresh demo installation with the order module on it, a fixed clock and scripted boxes.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "DadosPedidos.h"
#include "Dialogos.h"
#include "Globais.h"
#include "Gravacao.h"
#include "Sessao.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace apoio {

struct Instalacao {
    // Declared first, so it is destroyed last, after the connection and data sets that use the
    // copied database.
    QTemporaryDir pasta;
    std::unique_ptr<ConexaoBD> con;
    std::unique_ptr<DialogosRoteirizados> caixas;
    std::unique_ptr<DadosPedidos> pedidos;

    Instalacao()
    {
        con = BancoTeste::conecta(BancoTeste::copiaDemo(pasta.path()));
        SessaoAtual().dados = con.get();
        SessaoAtual().idEmpresa = 1;
        DefineAgora(QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
        caixas = std::make_unique<DialogosRoteirizados>();
        pedidos = std::make_unique<DadosPedidos>();
        pedidos->config = CarregaConfigPedido(*con, 1, nullptr);
        pedidos->config.caixa = QStringLiteral("001");
        pedidos->config.decimais = 2;
    }
    ~Instalacao()
    {
        // Order data is released first; the connection itself goes only after the body, with the
        // members.
        pedidos.reset();
        caixas.reset();
        // Cleared in the body, before the members are destroyed, so the session never holds a
        // closed connection.
        SessaoAtual().dados = nullptr;
        DefineAgora({});
    }
    DadosPedidos& p() { return *pedidos; }
    ConexaoBD& c() { return *con; }

    // A product made for the test, with stock 100 in company 1. `colunas` overrides the defaults.
    int produto(const QVariantMap& colunas = {})
    {
        // Static, so ids keep rising across every installation in the process: the first call
        // gives 9001, the next 9002, even on a fresh database copy.
        static int proximo = 9000;
        const int id = ++proximo;
        // With id 9001 the EAN becomes 789000 followed by 0009001, thirteen digits in all.
        QVariantMap v{{"ID", id},
                      {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(id)},
                      {"EAN13", QStringLiteral("789000%1").arg(id, 7, 10, QLatin1Char('0'))},
                      {"ATIVO", "T"},
                      {"CODIGO_NCM", "21069090"},
                      {"EDITA_DESC_PED", "F"},
                      {"BENS_CONSUMO", "N"},
                      {"PROD_COMPONENTE", "N"},
                      {"CLASIFICACAO_FISCAL", 1},
                      {"PRECO_COMPRA", 1.0},
                      {"PRECO_VENDA", 10.0},
                      {"MARGEM_LUCRO", 50.0},
                      {"ALIQUOTA_ICMS", 18.0},
                      {"CST_PIS", "49"},
                      {"CST_COFINS", "49"},
                      {"ESTOQUE", 100.0},
                      {"CONTROLAR_ESTOQUE", "S"},
                      {"TIPOPROD", 0}};
        // An override replaces a default of the same key or adds a column. Keys are
        // case-sensitive, so they must match these upper-case names.
        for (auto i = colunas.begin(); i != colunas.end(); ++i)
            v.insert(i.key(), i.value());
        QStringList nomes, marcas;
        QVariantMap params;
        // Each column is bound as a named parameter with a p prefix: DESCRICAO becomes
        // :pDESCRICAO. Names and markers come from one pass, so they stay aligned.
        for (auto i = v.begin(); i != v.end(); ++i) {
            nomes << i.key();
            marcas << QLatin1Char(':') + QStringLiteral("p") + i.key();
            params.insert(QStringLiteral("p") + i.key(), i.value());
        }
        c().executa(QStringLiteral("insert into produtos (%1) values (%2)").arg(nomes.join(u','), marcas.join(u',')), params).finish();
        // The company 1 stock row takes the same quantity as the ESTOQUE column, so overriding
        // ESTOQUE sets both.
        c().executa(QStringLiteral("insert into estoque (id, idempresa, idproduto, quantidade) values (gen_id(estoque_id, 1), 1, :p, :q)"),
                    {{"p", id}, {"q", v.value("ESTOQUE")}})
            .finish();
        return id;
    }

    // A saved order with the defaults of the company.
    int novoPedido()
    {
        p().Dados_Pedido(0);
        p().CdsPedidos->insere();
        // A failed save throws rather than returning, so callers only ever get the id of a stored
        // order.
        if (!GravaAlteracoes(*p().CdsPedidos))
            throw ErroBanco(QStringLiteral("pedido não gravado"));
        return p().CdsPedidos->inteiro(QStringLiteral("ID"));
    }
    // Changes header columns of the order through its data set (rules run).
    bool alteraPedido(int id, const QVariantMap& valores)
    {
        // Unlike novoPedido and pagamento, a failed save is returned as false, so tests can check
        // that a rule rejected the change.
        p().Dados_Pedido(id);
        p().CdsPedidos->edita();
        for (auto i = valores.begin(); i != valores.end(); ++i)
            p().CdsPedidos->defineValor(i.key(), i.value());
        return GravaAlteracoes(*p().CdsPedidos);
    }
    // An item of the product through InsereItemCupom.
    bool item(int idPedido, int idProduto, double quantidade, double preco = 0, double desconto = 0, double acrescimo = 0)
    {
        // The order, its items and the product are loaded first, so InsereItemCupom works on them.
        p().Dados_Pedido(idPedido);
        p().Dados_PedidoItens(idPedido);
        p().Dados_Produto(idProduto);
        return p().InsereItemCupom(preco, desconto, acrescimo, quantidade);
    }
    int pagamento(int idPedido, int tipo, double valor, double troco = 0)
    {
        p().Dados_Pedido(idPedido);
        p().Dados_PedidoFP(idPedido);
        p().CdsPedidoFP->insere();
        p().CdsPedidoFP->defineValor(QStringLiteral("TIPO_DOCUMENTO"), tipo);
        p().CdsPedidoFP->defineValor(QStringLiteral("VALOR"), valor);
        p().CdsPedidoFP->defineValor(QStringLiteral("TROCO"), troco);
        // Every payment is described as DINHEIRO, whatever its tipo.
        p().CdsPedidoFP->defineValor(QStringLiteral("DESCRICAO"), QStringLiteral("DINHEIRO"));
        if (!GravaAlteracoes(*p().CdsPedidoFP))
            throw ErroBanco(QStringLiteral("pagamento não gravado"));
        return p().CdsPedidoFP->inteiro(QStringLiteral("ID"));
    }

    QVariant valor(const QString& sql, const QVariantMap& params = {}) { return c().valor(sql, params); }
    QVariant campo(const QString& tabela, int id, const QString& coluna)
    {
        // Column and table are spliced in as text; only the id is bound.
        return valor(QStringLiteral("select %1 from %2 where id = :id").arg(coluna, tabela), {{"id", id}});
    }
    // The items of an order by NUM_ITEM: one column.
    QList<double> colunaItens(int idPedido, const QString& coluna)
    {
        QList<double> r;
        QSqlQuery& q = c().executa(QStringLiteral("select %1 from pedido_itens where idpedido = :id order by num_item").arg(coluna),
                                   {{"id", idPedido}});
        while (q.next())
            r << q.value(0).toDouble();
        // The query belongs to the connection, so it is finished before the values are returned.
        q.finish();
        return r;
    }
    // The text of the last scripted box, or an empty string when none was shown.
    QString ultimaCaixa() const { return caixas->ultimo() ? caixas->ultimo()->texto : QString(); }
};

} // namespace apoio
