#include "TransferenciaItem.h"

#include "DadosMesas.h"
#include "DialogosQuadro.h"
#include "Conexao.h"
#include "NovaSequencia.h"
#include "TFrmCancItensMesa.h"
#include "TFrmMovMesas.h"
#include "TransferenciaComanda.h"
#include "uLibrary.h"

#include <QComboBox>

namespace {

const QString kTitulo = QStringLiteral("Atenção");

DadosMesas& dados()
{
    if (!DmMesas)
        throw ErroBanco(QStringLiteral("Os dados das comandas não foram carregados."));
    return *DmMesas;
}

// The entry the transfer list shows becomes the destination, as if it had just been picked:
// other commands (a registration, a lookup in the cancellation dialog) move the register's
// cursor without the list showing it.
bool destinoMostrado(TFrmMovMesas& quadro, ConjuntoDados& mesas)
{
    const int linha = quadro.ComboMesas->currentIndex();
    if (!mesas.ativo() || linha < 0 || linha >= mesas.quantidade())
        return false;
    const QVariant descricao = mesas.valorNaPosicao(linha, mesas.indiceCampo(QStringLiteral("DESCRICAO")));
    return mesas.localiza(QStringLiteral("DESCRICAO"), descricao);
}

void voltaParaLista(TFrmMovMesas& quadro) { quadro.ComboMesas->setFocus(); }

// Hides the panel and refreshes the board: recompute pass, open tabs read again, buttons.
void encerra(TFrmMovMesas& quadro)
{
    quadro.escondePainelTransferencia();
    quadro.ActAtualizaMesasExecute();
}

} // namespace

void TransfereItem(TFrmMovMesas& quadro)
{
    DadosMesas& d = dados();
    ConjuntoDados& itens = *d.CdsMesasItens;
    ConjuntoDados& mesas = *d.CdsMesas;

    if (!itens.ativo() || itens.vazio()) {
        Aviso(kTitulo, QStringLiteral("Não há item na comanda para transferir."));
        voltaParaLista(quadro);
        return;
    }
    if (!destinoMostrado(quadro, mesas)) {
        Aviso(kTitulo, QStringLiteral("Selecione a comanda de destino na lista."));
        voltaParaLista(quadro);
        return;
    }
    ConexaoBD* con = itens.conexao();
    if (!con)
        throw ErroBanco(QStringLiteral("Os dados das comandas não têm conexão."));

    // The source is the tab that holds the item in the database, whatever the lists show.
    const PedidoTransferencia pedido{itens.inteiro(QStringLiteral("ID")), mesas.inteiro(QStringLiteral("ID")),
                                     quadro.leiaute() != TFrmMovMesas::Leiaute::Desktop};
    const auto recusa = [&](const ResultadoTransferencia& r) {
        if (TransferenciaRecusaInformativa(r))
            Informacao(kTitulo, MensagemTransferencia(r));
        else
            Aviso(kTitulo, MensagemTransferencia(r));
        voltaParaLista(quadro);
    };
    const ResultadoTransferencia verificacao = VerificaTransferencia(*con, pedido);
    if (verificacao.situacao != ResultadoTransferencia::Situacao::Possivel) {
        recusa(verificacao);
        return;
    }
    if (!Confirma(QStringLiteral("Confirma a transferencia do item selecinado?"), true)) {
        encerra(quadro);
        return;
    }

    const ResultadoTransferencia r = TransfereItemComanda(*con, pedido);
    if (r.situacao != ResultadoTransferencia::Situacao::Transferido) {
        // Nothing moved: the list shows the item where the database has it, still chosen,
        // and the panel stays open for another try.
        const int idItem = pedido.idItem;
        if (d.Dados_MesasItens(verificacao.idOrigem))
            itens.localiza(QStringLiteral("ID"), idItem);
        recusa(r);
        return;
    }
    DadosMesas::AdiaItens adia(d);   // the refresh reads the items shown, once
    encerra(quadro);
}

void InstalaDialogosCancelamentoTransferencia()
{
    DialogosQuadro& d = DialogosDoQuadro();
    d.cancelamento = [](TFrmMovMesas& quadro) { AbreCancelamentoItens(quadro); };
    d.transferencia = [](TFrmMovMesas& quadro) { TransfereItem(quadro); };
    d.novaSequencia = [](TFrmMovMesas&) { RegistraNovaSequencia(dados()); };
}
