#include "TransferenciaItem.h"

#include "DadosMesas.h"
#include "DialogosQuadro.h"
#include "Gravacao.h"
#include "NovaSequencia.h"
#include "TFrmCancItensMesa.h"
#include "TFrmMovMesas.h"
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

// The open-tab list on the tab that holds the current item, the item still current. The item
// list can show a tab other than the list's current row (one looked up in the cancellation
// dialog); the origin written on the item must be the tab it really leaves.
bool posicionaNaOrigem(DadosMesas& d)
{
    ConjuntoDados& abertas = *d.CdsMesasAbertas;
    ConjuntoDados& itens = *d.CdsMesasItens;
    const int idItem = itens.inteiro(QStringLiteral("ID"));
    const int idOrigem = itens.inteiro(QStringLiteral("ID_MESA"));
    if (!abertas.ativo() || abertas.vazio())
        return false;
    if (abertas.inteiro(QStringLiteral("ID")) == idOrigem)
        return true;
    return abertas.localiza(QStringLiteral("ID"), idOrigem) && itens.localiza(QStringLiteral("ID"), idItem);
}

void voltaParaLista(TFrmMovMesas& quadro) { quadro.ComboMesas->setFocus(); }

// Hides the panel and refreshes the board: recompute pass, open tabs read again, buttons.
void encerra(TFrmMovMesas& quadro)
{
    quadro.escondePainelTransferencia();
    quadro.ActAtualizaMesasExecute();
}

} // namespace

bool GravaComNovaTentativa(ConjuntoDados& dados) { return GravaAlteracoes(dados) || GravaAlteracoes(dados); }

void TransfereItem(TFrmMovMesas& quadro)
{
    DadosMesas& d = dados();
    ConjuntoDados& itens = *d.CdsMesasItens;
    ConjuntoDados& abertas = *d.CdsMesasAbertas;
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
    if (!posicionaNaOrigem(d)) {
        Aviso(kTitulo, QStringLiteral("A comanda deste item não está mais na lista. Atualize as comandas e tente novamente."));
        voltaParaLista(quadro);
        return;
    }

    const int idOrigem = abertas.inteiro(QStringLiteral("ID"));
    int idDestino = 0;
    if (mesas.inteiro(QStringLiteral("ID")) == abertas.inteiro(QStringLiteral("ID_MESA"))) {
        Informacao(kTitulo, QStringLiteral("Selecione uma mesa diferente!!!"));
        voltaParaLista(quadro);
        return;
    }
    // Looked up in the database now: a tab opened elsewhere since the last refresh counts.
    if (!d.LocalizaMesaAberta(mesas.inteiro(QStringLiteral("ID")), &idDestino)) {
        Aviso(kTitulo, QStringLiteral("A mesa selecionada não esta aberta ou esta cancelada!!!"));
        voltaParaLista(quadro);
        return;
    }
    if (idDestino == idOrigem) {
        Informacao(kTitulo, QStringLiteral("Selecione uma mesa diferente!!!"));
        voltaParaLista(quadro);
        return;
    }
    if (quadro.leiaute() != TFrmMovMesas::Leiaute::Desktop
        && itens.texto(QStringLiteral("CANCELADO")) == QLatin1String("S")) {
        Aviso(kTitulo, QStringLiteral("O item selecionado esta cancelado!!!"));
        voltaParaLista(quadro);
        return;
    }
    if (!Confirma(QStringLiteral("Confirma a transferencia do item selecinado?"), true)) {
        encerra(quadro);
        return;
    }

    const QDateTime dataOrigem = abertas.dataHora(QStringLiteral("DATA"));
    const QString numeroOrigem = abertas.texto(QStringLiteral("NUMERO_MESA"));
    const int idItem = itens.inteiro(QStringLiteral("ID"));

    itens.edita();
    itens.defineValor(QStringLiteral("ID_MESA_ORIGEM"), idOrigem);
    itens.defineValor(QStringLiteral("NUMERO_MESA_ORIG"), numeroOrigem);
    itens.defineValor(QStringLiteral("ID_MESA"), idDestino);
    if (!GravaComNovaTentativa(itens)) {
        // Nothing moved: the list shows the item where the database has it, still chosen,
        // and the panel stays open for another try.
        CancelaAlteracoes(itens);
        if (d.Dados_MesasItens(idOrigem))
            itens.localiza(QStringLiteral("ID"), idItem);
        Aviso(kTitulo, QStringLiteral("A transferência do item não foi gravada no banco de dados. "
                                      "Nada foi alterado; tente novamente."));
        voltaParaLista(quadro);
        return;
    }

    // The source's total; should it be refused, the recompute pass below stores it.
    abertas.edita();
    abertas.defineValor(QStringLiteral("VALOR"), d.TotalItensMesa(idOrigem));
    if (!GravaComNovaTentativa(abertas))
        CancelaAlteracoes(abertas);

    bool dataGravada = true;
    QString numeroDestino;
    {
        DadosMesas::AdiaItens adia(d);   // the refresh at the end reads the items shown
        quadro.AtualizaValoresMesas();   // the destination's total; a tab left empty retires
        if (abertas.localiza(QStringLiteral("ID"), idDestino)) {
            numeroDestino = abertas.texto(QStringLiteral("NUMERO_MESA"));
            const QDateTime dataDestino = abertas.dataHora(QStringLiteral("DATA"));
            // The tab keeps the opening date of the oldest of its items' tabs.
            if (dataOrigem.isValid() && dataDestino.isValid() && dataDestino > dataOrigem) {
                abertas.edita();
                abertas.defineValor(QStringLiteral("DATA"), dataOrigem);
                dataGravada = GravaComNovaTentativa(abertas);
                if (!dataGravada)
                    CancelaAlteracoes(abertas);
            }
        }
        encerra(quadro);
    }
    if (!dataGravada)
        Aviso(kTitulo, QStringLiteral("O item foi transferido para a comanda %1, mas a data de abertura "
                                      "dela não foi gravada.").arg(numeroDestino));
}

void InstalaDialogosCancelamentoTransferencia()
{
    DialogosQuadro& d = DialogosDoQuadro();
    d.cancelamento = [](TFrmMovMesas& quadro) { AbreCancelamentoItens(quadro); };
    d.transferencia = [](TFrmMovMesas& quadro) { TransfereItem(quadro); };
    d.novaSequencia = [](TFrmMovMesas&) { RegistraNovaSequencia(dados()); };
}
