// What the tab board does: filling the buttons, choosing a tab, the recompute pass, the
// refresh and the commands. The widgets are built in TFrmMovMesasMontagem.cpp.
#include "TFrmMovMesas.h"

#include "BotaoMesa.h"
#include "DadosMesas.h"
#include "DialogosQuadro.h"
#include "Gravacao.h"
#include "MedidasQuadro.h"
#include "uLibrary.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// PintaBotoesMesa applies these colours to each button's ButtonText palette role.
const QColor TFrmMovMesas::CorAberta(255, 0, 0);
const QColor TFrmMovMesas::CorFechada(0, 128, 0);

using namespace quadro;

namespace {

const QString kTitulo = QStringLiteral("Atenção");
const QString kFechada = QStringLiteral("FECHADA");
const QString kSelecionada = QStringLiteral("Selecionada a mesa número: ");
const QString kNenhumaAberta = QStringLiteral("Nenhuma mesa aberta no momento.");

// Throws ErroBanco when the shared tab data is not loaded, so no board operation runs on a null
// DmMesas.
DadosMesas& dados()
{
    if (!DmMesas)
        throw ErroBanco(QStringLiteral("Os dados das comandas não foram carregados."));
    return *DmMesas;
}

} // namespace

// ---- showing -----------------------------------------------------------------------------

void TFrmMovMesas::showEvent(QShowEvent* evento)
{
    const Medidas& m = medidasDe(m_leiaute);
    // On a show requested by the program, for layouts that fill the screen, the size limits are
    // lifted and the window takes the work area before the base class fixes its size.
    if (!evento->spontaneous() && m.preencheTela) {
        QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
        if (tela) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            resize(tela->availableGeometry().size());
        }
    }
    TFrmPadrao::showEvent(evento);   // fixes the size and centres
    // The frame margins are known only after the base show. For example, 8-pixel sides and a
    // 30-pixel title give a client of the work area less 16 by 38, placed at the area's top left.
    // Null margins keep the base class's placement.
    if (!evento->spontaneous() && m.preencheTela) {
        // Once the frame is known, the frame rather than the client area fills the work area.
        QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect moldura = frameGeometry(), cliente = geometry();
        const QMargins margens(cliente.left() - moldura.left(), cliente.top() - moldura.top(),
                               moldura.right() - cliente.right(), moldura.bottom() - cliente.bottom());
        if (tela && !margens.isNull()) {
            const QRect area = tela->availableGeometry();
            setFixedSize(area.size().shrunkBy(margens));
            move(area.topLeft());
        }
    }
    if (!evento->spontaneous())
        FormShow();
}

void TFrmMovMesas::FormShow()
{
    DadosMesas& d = dados();
    ligaDados();
    // The guard is held across both reloads and the repaint; ExibeComandasAbertas leaves the first
    // open tab current for the items.
    DadosMesas::AdiaItens adia(d);
    d.Dados_Mesa();
    d.Dados_MesasAbertas();
    ExibeComandasAbertas();
}

bool TFrmMovMesas::eventFilter(QObject* alvo, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    // A resize of the button panel re-lays the 42 buttons. A resize or move of the covered widget
    // re-places the transfer panel, which is a child of the window and not of that widget.
    if (tipo == QEvent::Resize || tipo == QEvent::Move) {
        if (alvo == m_painelBotoes && tipo == QEvent::Resize)
            posicionaBotoes();
        if (alvo == m_sobreposto)
            posicionaPainelTransferencia();
    }
    return TFrmPadrao::eventFilter(alvo, evento);
}

void TFrmMovMesas::posicionaBotoes()
{
    const QSize b = medidasDe(m_leiaute).botaoMesa;
    // Button i goes to row i / 7 and column i % 7.
    const int colunas = 7, linhas = 6;
    const int w = m_painelBotoes->width(), h = m_painelBotoes->height();
    // Centred when they fit; when they do not (800 pixels hold 7 keys of 115 only just), the
    // keys overlap by the missing pixels, which their inset drawing hides.
    auto posicoes = [](int espaco, int tamanho, int quantos, int i) {
        // When they fit, for example 7 keys of 100 in 800, the offset is (800 - 700) / 2 = 50 and
        // key i sits at 50 + 100 i. When they do not, for example 7 keys of 115 in 790, the step
        // is (790 - 115) / 6 = 112.5, so key 1 is at 113 and key 6 at 675, ending at 790.
        const int total = tamanho * quantos;
        if (total <= espaco)
            return (espaco - total) / 2 + i * tamanho;
        return int(std::lround(double(i) * (espaco - tamanho) / (quantos - 1)));
    };
    for (int i = 0; i < QuantidadeBotoes; ++i) {
        const int linha = i / colunas, coluna = i % colunas;
        Mesa[i]->move(posicoes(w, b.width(), colunas, coluna), posicoes(h, b.height(), linhas, linha));
    }
}

void TFrmMovMesas::posicionaPainelTransferencia()
{
    if (!m_sobreposto || !PnMesas)
        return;
    // mapTo gives the covered widget's top left in window coordinates, so the panel lies exactly
    // over it.
    PnMesas->setGeometry(QRect(m_sobreposto->mapTo(this, QPoint(0, 0)), m_sobreposto->size()));
}

// Indexes other than 0 and 1 give an empty string.
QString TFrmMovMesas::painel(int i) const { return i >= 0 && i < 2 ? m_paineis[i]->text() : QString(); }

void TFrmMovMesas::defineTextoPainel(int i, const QString& texto) { m_paineis[i]->setText(texto); }

// ---- keys and menu -----------------------------------------------------------------------

bool TFrmMovMesas::teclaPressionada(QKeyEvent* evento)
{
    // Keys are taken here only while the transfer panel is shown; otherwise everything goes to the
    // base handling.
    if (!PnMesas->isVisible())
        return false;
    const int tecla = evento->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    QWidget* foco = focusWidget();   // this window's, whether or not the display calls it active
    if (foco == ComboMesas) {
        if (tecla == Qt::Key_Escape) {
            escondePainelTransferencia();
            return true;
        }
        if (enter) {
            // Enter runs the registered transfer dialog when one is set; the key is consumed
            // either way.
            if (const auto& transfere = DialogosDoQuadro().transferencia)
                transfere(*this);
            return true;
        }
    } else if (m_leiaute != Leiaute::Desktop && foco == DBGrid2) {
        if (tecla == Qt::Key_Escape) {
            escondePainelTransferencia();
            return true;
        }
        if (enter) {
            ComboMesas->setFocus();
            return true;
        }
    }
    return false;
}

void TFrmMovMesas::keyPressEvent(QKeyEvent* evento)
{
    // The board closes only through "Encerrar" or the close box, never on Esc.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    TFrmPadrao::keyPressEvent(evento);
}

void TFrmMovMesas::contextMenuEvent(QContextMenuEvent* evento)
{
    // The desktop board offers the menu on its item list only.
    if (m_leiaute == Leiaute::Desktop) {
        evento->ignore();
        return;
    }
    exibePopup(evento->globalPos());
}

void TFrmMovMesas::exibePopup(const QPoint& global) { PopupMenu1->popup(global); }

// ---- the buttons -------------------------------------------------------------------------

void TFrmMovMesas::PintaBotoesMesa(const QColor& cor, int primeiro)
{
    // Numbers run from 1. A primeiro below 1 is raised to 1, and a primeiro past 42 paints
    // nothing. Each button's palette is copied, so its other roles are kept.
    for (int n = std::max(1, primeiro); n <= QuantidadeBotoes; ++n) {
        QPalette p = Mesa[n - 1]->palette();
        p.setColor(QPalette::ButtonText, cor);
        Mesa[n - 1]->setPalette(p);
    }
}

void TFrmMovMesas::ExibeComandasAbertas()
{
    DadosMesas& d = dados();
    ConjuntoDados& abertas = *d.CdsMesasAbertas;
    DadosMesas::AdiaItens adia(d);

    // Every button is first painted as open; the closed ones are repainted green once the rows are
    // counted.
    PintaBotoesMesa(CorAberta, 1);
    // From the current row on: every caller has just reopened the list, except the
    // recompute pass, which leaves the cursor past the end and so changes no caption here.
    while (abertas.ativo() && !abertas.fim()) {
        // Button n takes the row at position n - 1, so the first open tab lands on Mesa1.
        const int n = abertas.posicao() + 1;
        if (n > QuantidadeBotoes)
            break;   // the rest get no button
        Mesa[n - 1]->setText(abertas.texto(QStringLiteral("NUMERO_MESA")));
        abertas.proximo();
    }

    // quantos counts all rows. With 5 open tabs, buttons 6 to 42 become green FECHADA; with 50
    // open tabs, only 42 get captions and none turn green.
    const int quantos = abertas.quantidade();
    PintaBotoesMesa(CorFechada, quantos + 1);
    for (int n = quantos + 1; n <= QuantidadeBotoes; ++n)
        Mesa[n - 1]->setText(kFechada);

    if (abertas.vazio()) {
        defineTextoPainel(0, kNenhumaAberta);
        d.Dados_MesasItens(0);
    } else {
        // Mesa[0] already holds this first row's number from the loop above.
        abertas.primeiro();
        d.Dados_MesasItens(abertas.inteiro(QStringLiteral("ID")));
        defineTextoPainel(0, kSelecionada + Mesa[0]->text());
    }
}

void TFrmMovMesas::SelecionaMesa(const QString& numero)
{
    // Closed buttons carry the FECHADA caption, so clicking one only warns.
    if (numero == kFechada) {
        Aviso(kTitulo, QStringLiteral("Mesa fechada. Selecione outra!"));
        return;
    }
    DadosMesas& d = dados();
    // The choice is remembered before the lookup, even when the number then turns out not to be an
    // open tab.
    sMesaSelecionada = numero;
    sIDMesa = d.LocalizaIDMesa(numero);
    bool achou;
    {
        // The guard ends with this block, before any warning box is shown.
        DadosMesas::AdiaItens adia(d);
        ConjuntoDados& abertas = *d.CdsMesasAbertas;
        achou = abertas.ativo() && abertas.localiza(QStringLiteral("ID"), sIDMesa);
        if (achou) {
            defineTextoPainel(0, kSelecionada + numero);
            defineTextoPainel(1, QString::number(sIDMesa));
            d.Dados_MesasItens(abertas.inteiro(QStringLiteral("ID")));
        }
    }
    if (!achou)
        Aviso(kTitulo, QStringLiteral("Número da mesa não encontrado no cadastro!"));
}

// ---- recompute pass and refresh ----------------------------------------------------------

void TFrmMovMesas::AtualizaValoresMesas()
{
    DadosMesas& d = dados();
    DadosMesas::AdiaItens adia(d);
    // When the recompute fails, the items are emptied with id 0 and the buttons stay as they were.
    if (!d.RecalculaMesasAbertas()) {
        d.Dados_MesasItens(0);
        return;
    }
    // The pass leaves the list's cursor at its end, so this call only recolours the buttons and
    // reloads the first tab's items.
    ExibeComandasAbertas();
    ConjuntoDados& abertas = *d.CdsMesasAbertas;
    // If the remembered tab is no longer open, the items of the first open tab stay loaded.
    if (abertas.localiza(QStringLiteral("ID"), sIDMesa))
        d.Dados_MesasItens(sIDMesa);
}

void TFrmMovMesas::ActAtualizaMesasExecute()
{
    DadosMesas& d = dados();
    // Only the items of the tab left current at the end are read.
    DadosMesas::AdiaItens adia(d);
    // The recompute runs first; the open-tab list is then reopened, so the second
    // ExibeComandasAbertas call writes the new captions.
    AtualizaValoresMesas();
    d.Dados_MesasAbertas();
    ExibeComandasAbertas();
}

// ---- commands ----------------------------------------------------------------------------

QString TFrmMovMesas::numeroParaRegistro() const
{
    return m_leiaute == Leiaute::Desktop ? sMesaSelecionada : QString();
}

void TFrmMovMesas::ActAbreMesaExecute()
{
    // Without the network connection nothing is registered or refreshed.
    if (!TestaConexaoRetaguarda()) {
        Aviso(kTitulo, QStringLiteral("Não há conexão com o banco de dados da rede, Verifique!"));
        return;
    }
    const auto& registra = DialogosDoQuadro().registro;
    // With no registration dialog set, the board is not refreshed either.
    if (!registra)
        return;
    registra(*this, numeroParaRegistro());

    DadosMesas& d = dados();
    DadosMesas::AdiaItens adia(d);
    AtualizaValoresMesas();
    // Only an active register is moved to its last row before the open tabs are reread.
    if (d.CdsMesas->ativo())
        d.CdsMesas->ultimo();
    d.Dados_MesasAbertas();
    ExibeComandasAbertas();
}

void TFrmMovMesas::ActCancelaItemExecute()
{
    DadosMesas& d = dados();
    ConjuntoDados& abertas = *d.CdsMesasAbertas;
    // With no open tabs the dialog is not opened at all.
    if (!abertas.ativo() || abertas.vazio()) {
        defineTextoPainel(0, kNenhumaAberta);
        d.Dados_MesasItens(0);
        return;
    }
    {
        // The first open tab becomes current and its items are loaded, matching Mesa1's caption,
        // before the dialog reads the shared data.
        DadosMesas::AdiaItens adia(d);
        abertas.primeiro();
        d.Dados_MesasItens(abertas.inteiro(QStringLiteral("ID")));
    }
    if (const auto& cancela = DialogosDoQuadro().cancelamento)
        cancela(*this);
}

void TFrmMovMesas::ActTransfereItemExecute()
{
    // The panel is placed before it is shown, since the event filter re-places it only on later
    // moves and resizes; raise keeps it above its siblings.
    posicionaPainelTransferencia();
    PnMesas->show();
    PnMesas->raise();
    ComboMesas->setFocus();
}

void TFrmMovMesas::escondePainelTransferencia() { PnMesas->hide(); }

void TFrmMovMesas::ActEncerrarExecute() { close(); }

void TFrmMovMesas::Registrarnovasequenciadecomandas1Click()
{
    if (const auto& registra = DialogosDoQuadro().novaSequencia)
        registra(*this);
}
