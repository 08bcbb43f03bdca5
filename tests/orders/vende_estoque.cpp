// One register selling the same product again and again: each sale moves the stock of a
// one-item sale through the order module, on its own connection, as a station does.
//
//   vende_estoque <banco> <produto> <vendas> <pasta de log>
//
// User and password come from ISC_USER and ISC_PASSWORD. Connects, writes "pronto", waits for
// a line on its input (everyone starts together), then sells; writes "vendas <n> falhas <n>"
// and ends with 0 only when every sale moved the stock.
#include "Conexao.h"
#include "ConfigPedido.h"
#include "DadosPedidos.h"
#include "Globais.h"
#include "uLibrary.h"

#include <QCoreApplication>
#include <QUuid>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "uso: vende_estoque <banco> <produto> <vendas> <pasta de log>\n");
        return 2;
    }
    const QString banco = args[1];
    const int produto = args[2].toInt();
    const int vendas = args[3].toInt();
    DefinePastaLogDatado(args[4]);
    try {
        ConexaoBD con(QUuid::createUuid().toString(QUuid::Id128));
        con.configura(banco, qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")), qEnvironmentVariable("ISC_PASSWORD"));
        QString erro;
        if (!con.abre(&erro))
            throw ErroBanco(erro);
        gConexaoDados = &con;
        IDEmpresaAtual = 1;
        {
            DadosPedidos pedidos;
            pedidos.config = CarregaConfigPedido(con, 1, nullptr);

            // The sale: one live item, one unit of the product.
            ConjuntoDados itens;
            DefCampo id, quant, cancelado;
            id.nome = QStringLiteral("IDPRODUTO");
            id.tipo = TipoCampo::Inteiro32;
            quant.nome = QStringLiteral("QUANTIDADE");
            quant.tipo = TipoCampo::Real64;
            cancelado.nome = QStringLiteral("CANCELADO");
            cancelado.tipo = TipoCampo::TextoFixo;
            cancelado.tamanho = 1;
            itens.criaEmMemoria({id, quant, cancelado});
            itens.insere();
            itens.defineValor(QStringLiteral("IDPRODUTO"), produto);
            itens.defineValor(QStringLiteral("QUANTIDADE"), 1.0);
            itens.defineValor(QStringLiteral("CANCELADO"), QStringLiteral("N"));
            itens.grava();

            std::printf("pronto\n");
            std::fflush(stdout);
            char largada[8];
            if (!std::fgets(largada, sizeof largada, stdin))
                return 3;

            int falhas = 0;
            for (int i = 0; i < vendas; ++i)
                if (!pedidos.Movimenta_Estoque(0, itens))
                    ++falhas;
            std::printf("vendas %d falhas %d\n", vendas, falhas);
            std::fflush(stdout);
            gConexaoDados = nullptr;
            return falhas == 0 ? 0 : 1;
        }
    } catch (const std::exception& e) {
        gConexaoDados = nullptr;
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
