/*
 * Connects orders to the stored promotions: the posting rule asks the database whether a bar code
 * is in a promotion and sets its type, and the discount callback posts the item again.
 */
#include "PromocoesPedido.h"

#include "Conexao.h"
#include "DadosPedidos.h"
#include "Globais.h"
#include "Gravacao.h"

void LigaPromocoes(DadosPedidos& pedidos)
{
    pedidos.promocaoItem = [](const QString& codigo, const QDate&, int& tipo) {
        // Without a database connection no item is in a promotion.
        if (!gConexaoDados)
            return false;
        try {
            const MarcaPromocao m = VerificaPromocaoItem(*gConexaoDados, codigo);
            tipo = m.tipo;
            return m.emPromocao;
        } catch (const CodigoBarrasInvalido&) {
            return false;   // not a whole number: in no promotion
        }
    };
}

AposDescontoItem RepostaItemPromocao(DadosPedidos& pedidos)
{
    return [&pedidos](ConexaoBD& c, int idItem) {
        const int idPedido = c.valor(QStringLiteral("select idpedido from pedido_itens where id = :pID"),
                                     {{QStringLiteral("pID"), idItem}})
                                 .toInt();
        // `pedidos` is captured by reference and must outlive the callback; an item not found
        // after loading its order is left alone.
        pedidos.Dados_Pedido(idPedido);
        pedidos.Dados_PedidoItens(idPedido);
        ConjuntoDados& itens = *pedidos.CdsPedidoItens;
        if (!itens.localiza(QStringLiteral("ID"), idItem))
            return;
        itens.edita();
        if (!GravaAlteracoes(itens)) {
            CancelaAlteracoes(itens);
            throw ErroBanco(QStringLiteral("O item %1 não aceitou o desconto da promoção.").arg(idItem));
        }
    };
}
