// Stock moved by a sale. Each change is one relative statement inside the sale's transaction:
// two registers selling the same product at once both count.
#include "DadosPedidos.h"

#include "Conexao.h"
#include "Globais.h"
#include "GuardaTransacao.h"
#include "RotinasBanco.h"
#include "uLibrary.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

struct Movimento {
    int idProduto;
    double quantidade;   // signed: negative takes out
};

// Writes one movement: the product's stock is set to the value VariaEstoque returns for this
// product and signed quantity, stamped with the sale's date and time. A ledger row in
// movimento_est then records the same signed quantity and the current company. The product update
// runs before the ledger insert, both on connection c.
void move(ConexaoBD& c, const Movimento& m, const QDateTime& data, const QDateTime& hora)
{
    const double novo = VariaEstoque(m.idProduto, m.quantidade);
    QSqlQuery& p = c.executa(QStringLiteral("update produtos set\n"
                                            "produtos.estoque = :pEstoque,\n"
                                            "produtos.data_estoque = :pData,\n"
                                            "produtos.hora_estoque = :pHora\n"
                                            "where produtos.id = :pID"),
                             {{QStringLiteral("pEstoque"), novo},
                              {QStringLiteral("pData"), data},
                              {QStringLiteral("pHora"), hora},
                              {QStringLiteral("pID"), m.idProduto}});
    p.finish();
    // The ledger id comes from the movimento_est_id generator, stepped by one for each row.
    QSqlQuery& i = c.executa(QStringLiteral("insert into movimento_est (id, idproduto, quantidade, data, hora, idempresa)\n"
                                            "values (gen_id(movimento_est_id, 1), :pIDProduto, :pQuant, :pData, :pHora, :pEmpresa)"),
                             {{QStringLiteral("pIDProduto"), m.idProduto},
                              {QStringLiteral("pQuant"), m.quantidade},
                              {QStringLiteral("pData"), data},
                              {QStringLiteral("pHora"), hora},
                              {QStringLiteral("pEmpresa"), IDEmpresaAtual}});
    i.finish();
}

} // namespace

// tipoMov 0 takes stock out (sign −1), and any other value puts it back in. Returns false when
// there is no data connection, or when anything inside throws, after logging the error. Returns
// true once EmTransacao returns.
bool DadosPedidos::Movimenta_Estoque(int tipoMov, ConjuntoDados& itens)
{
    if (!gConexaoDados)
        return false;
    ConexaoBD& c = *gConexaoDados;
    const double sinal = tipoMov == 0 ? -1.0 : 1.0;
    try {
        // Date and time are read once, so every product row, ledger row and the dados_tecnicos
        // stamp of this sale carry the same moment.
        const QDateTime data = DataAtual();
        const QDateTime hora = HoraAtual();
        // Reads and writes in one transaction: a statement outside one is a transaction of its
        // own, and each costs a synchronous write on the server.
        EmTransacao(c, [&](GuardaTransacao& t) {
            // What moves is worked out first, then written.
            QVector<Movimento> movimentos;
            for (itens.primeiro(); !itens.fim(); itens.proximo()) {
                // Only items whose CANCELADO is exactly N after trimming move stock; a blank or
                // any other flag is skipped.
                if (itens.texto(QStringLiteral("CANCELADO")).trimmed() != QLatin1String("N"))
                    continue;
                const int idProduto = itens.inteiro(QStringLiteral("IDPRODUTO"));
                const double qtd = itens.real(QStringLiteral("QUANTIDADE"));
                QSqlQuery& q = c.executa(QStringLiteral("select produtos.controlar_estoque, produtos.tipoprod from produtos\n"
                                                        "where produtos.id = :pID"),
                                         {{QStringLiteral("pID"), idProduto}});
                const bool achou = q.next();
                // A product that is not found counts as not controlled, so its item moves nothing.
                // A tipoprod of 1 marks a composite.
                const bool controla = achou && q.value(0).toString().trimmed() == QLatin1String("S");
                const bool composto = achou && q.value(1).toInt() == 1;
                q.finish();
                if (!controla)
                    continue;
                // Each component moves by its quantity per unit times the item quantity. A
                // component used 2 per kit, with 3 kits sold and tipoMov 0, gives −6.
                if (composto && Dados_ProdComposto(idProduto)) {
                    for (CdsProdutoComposto->primeiro(); !CdsProdutoComposto->fim(); CdsProdutoComposto->proximo())
                        movimentos.push_back({CdsProdutoComposto->inteiro(QStringLiteral("ID_PRODUTO")),
                                              sinal * CdsProdutoComposto->real(QStringLiteral("QUANTIDADE")) * qtd});
                }
                // The composite itself moves unless controlarEstComp is N. With N and no component
                // data from Dados_ProdComposto, the item moves nothing.
                if (!composto || config.controlarEstComp != QLatin1String("N"))
                    movimentos.push_back({idProduto, sinal * qtd});
            }
            // Rows locked in one order on every station: two sales never wait for each other.
            std::stable_sort(movimentos.begin(), movimentos.end(),
                             [](const Movimento& a, const Movimento& b) { return a.idProduto < b.idProduto; });
            // Repeated products are not merged: two items of one product give two updates and two
            // ledger rows, kept in item order by the stable sort.
            for (const Movimento& m : movimentos)
                move(c, m, data, hora);
            // With no where clause, this stamps every row of dados_tecnicos.
            QSqlQuery& d = c.executa(QStringLiteral("update dados_tecnicos set\n"
                                                    "dados_tecnicos.data_estoque = :pData,\n"
                                                    "dados_tecnicos.hora_estoque = :pHora"),
                                     {{QStringLiteral("pData"), data}, {QStringLiteral("pHora"), hora}});
            d.finish();
            t.commit();
        }, 20);
        return true;
    } catch (const std::exception& e) {
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Movimenta_Estoque"), QString::fromStdString(e.what()));
        return false;
    }
}
