// The product search's commands: the statement, the sort, choosing, the keys.
#include "TFrmProdutos.h"

#include "ConsultaProdutos.h"

#include "Aborto.h"
#include "ConjuntoDados.h"
#include "Globais.h"
#include "Gravacao.h"
#include "ModeloDados.h"
#include "TDmProduto.h"
#include "TecladoTela.h"
#include "TrataException.h"
#include "uLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>

namespace {
// Display format applied to both the PRECO_VENDA and QUANTIDADE fields each time abreConsulta
// opens the list.
const QString FormatoQuantidade = QStringLiteral("###,###,###0.000");

// Busy cursor for as long as a search or a sort runs.
struct CursorOcupado {
    // The constructor pushes a wait cursor and the destructor restores it, so the cursor comes
    // back even when a search or sort throws out to protegido.
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TFrmProdutos::~TFrmProdutos() = default;

// The window lives on the stack and exec blocks until it closes. sIDProd is reset first because
// only ActSelecionarExecute sets it, so Escape or F10 (reject) returns 0.
int TFrmProdutos::Consulta(QWidget* dono)
{
    TFrmProdutos janela(dono);
    janela.sIDProd = 0;
    janela.exec();
    return janela.sIDProd;
}

// Spontaneous show events come from the window system, for example when the window is restored.
// Only a show the program asks for resizes the window and runs FormShow.
void TFrmProdutos::showEvent(QShowEvent* evento)
{
    if (!evento->spontaneous())
        preencheTela();
    TFrmPadrao::showEvent(evento);   // fixes the size and centres
    if (!evento->spontaneous()) {
        // Maximised: once the frame is known, the frame rather than the client area fills
        // the work area.
        QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
        // The frame can be larger than the client area only once the window is on screen. For
        // example, with a work area of 1024x728 and frame margins 1, 30, 1, 1, the fixed size
        // becomes 1022x697 and the frame is moved to the work area's corner. Null margins keep the
        // size set by preencheTela.
        const QRect moldura = frameGeometry(), cliente = geometry();
        const QMargins margens(cliente.left() - moldura.left(), cliente.top() - moldura.top(),
                               moldura.right() - cliente.right(), moldura.bottom() - cliente.bottom());
        if (tela && !margens.isNull()) {
            const QRect area = tela->availableGeometry();
            setFixedSize(area.size().shrunkBy(margens));
            move(area.topLeft());
        }
        // FormShow runs through protegido, so an error while loading the groups shows a message
        // and the window stays open.
        protegido([this] { FormShow(); });
    }
}

void TFrmProdutos::preencheTela()
{
    QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    // Clears any size limit left by an earlier showing, because resize is clamped to the minimum
    // and maximum.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(tela->availableGeometry().size());
}

void TFrmProdutos::FormShow()
{
    // Each showing starts with an empty result list. ligaGrupos runs before the groups are loaded
    // so that the combo already has its model.
    CdsConsulta->fecha();
    Edtlocalizar->setFocus();
    ligaGrupos();
    if (DmProduto)
        DmProduto->Dados_Grupo();
    // Nothing chosen in the group list at start, as a lookup list without a value.
    ComboGrupo->setCurrentIndex(-1);
}

void TFrmProdutos::fechaDataSets() { FechaDataSets(this); }

void TFrmProdutos::ActLocalizarExecute()
{
    // The list is closed before the statement is built. If MontaConsultaProdutos throws, the list
    // stays closed and m_filtro keeps the previous search, because it is replaced only afterwards.
    CursorOcupado ocupado;
    CdsConsulta->fecha();
    CdsConsulta->limpaParametros();

    auto f = std::make_unique<FiltroProdutos>();
    const int modo = RadioTipo->indice();
    // Index 0 maps to code and 2 to reference. Anything else, including -1 when no option is
    // checked, searches by description.
    f->modo = modo == PorCodigo       ? FiltroProdutos::Modo::PorCodigo
            : modo == PorReferencia   ? FiltroProdutos::Modo::PorReferencia
                                      : FiltroProdutos::Modo::PorDescricao;
    f->texto = Edtlocalizar->text();
    f->ativos = ChAtivos->isChecked();
    f->ativoVenda = ChAtivoVenda->isChecked();
    f->tipo = RadioTipoProd->indice();
    f->idEmpresa = IDEmpresaAtual;
    // The statement built here is discarded. The call only validates the filter before it replaces
    // m_filtro. abreConsulta builds the statement again with m_ordem, which is kept from the last
    // title click across searches.
    MontaConsultaProdutos(*f);   // a code that is not a number stops here, the list closed
    m_filtro = std::move(f);
    abreConsulta();
    GridProdutos->setFocus();
}

void TFrmProdutos::abreConsulta()
{
    ConjuntoDados& d = *CdsConsulta;
    d.fecha();
    d.limpaParametros();
    // Works on a copy, so m_filtro itself never carries an order.
    FiltroProdutos f = *m_filtro;
    if (ordenaNoServidor) {
        f.ordem = m_ordem;
        f.decrescente = m_decrescente;
    }
    const ConsultaProdutos consulta = MontaConsultaProdutos(f);
    d.defineSql(consulta.sql);
    // Every parameter of the built statement is bound by name to the data set.
    for (auto p = consulta.parametros.cbegin(); p != consulta.parametros.cend(); ++p)
        d.defineParametro(p.key(), p.value());

    d.abre();
    d.defineFormato(QStringLiteral("PRECO_VENDA"), FormatoQuantidade);
    d.defineFormato(QStringLiteral("QUANTIDADE"), FormatoQuantidade);
    sincronizaGrade();
}

void TFrmProdutos::ActSelecionarExecute()
{
    if (!CdsConsulta->ativo())
        throw ErroBanco(QStringLiteral("Operação não permitida em conjunto de dados fechado."));
    // Throws when no search has opened the list; protegido reports it. An open but empty list
    // still closes the window, returning 0.
    sIDProd = CdsConsulta->vazio() ? 0 : CdsConsulta->inteiro(QStringLiteral("ID"));
    accept();
}

void TFrmProdutos::ActEncerrarExecute() { reject(); }

void TFrmProdutos::GridProdutosTitleClick(int coluna)
{
    const auto& colunas = DataProdutos->colunas();
    // Column indexes outside the model's columns, such as -1, are ignored.
    if (coluna < 0 || coluna >= colunas.size())
        return;
    CursorOcupado ocupado;
    const QString campo = colunas[coluna].campo.toUpper();
    if (!ordenaNoServidor) {
        OrdenaGrid(*CdsConsulta, campo, vOldOrder);
    } else {
        // The same alternation as the column-sort routine: a new column ascending, the same
        // one again descending, then ascending again.
        m_decrescente = campo == vOldOrder;
        // For example, with vOldOrder empty, clicking DESCRICAO sorts ascending and stores
        // DESCRICAO. Clicking it again matches, so the sort is descending and vOldOrder is
        // cleared. A third click sorts ascending again.
        vOldOrder = m_decrescente ? QString() : campo;
        m_ordem = campo;
        // Without an open list or a previous search, only the order is stored, and the next search
        // uses it.
        if (CdsConsulta->ativo() && m_filtro)
            abreConsulta();
    }
    GridProdutos->horizontalHeader()->setSortIndicator(coluna, vOldOrder.isEmpty() ? Qt::DescendingOrder : Qt::AscendingOrder);
    sincronizaGrade();
}

void TFrmProdutos::SpbTecladoClick() { TouchKeyboard1->setVisible(!TouchKeyboard1->isVisible()); }

void TFrmProdutos::sincronizaGrade()
{
    // There is no row to show when the list is closed or empty.
    if (!CdsConsulta->ativo() || CdsConsulta->vazio())
        return;
    // The grid row is the data set's cursor position, in column 0. scrollTo keeps that row visible
    // after a sort.
    const QModelIndex atual = DataProdutos->index(CdsConsulta->posicao(), 0);
    GridProdutos->setCurrentIndex(atual);
    GridProdutos->scrollTo(atual);
}

bool TFrmProdutos::teclaPressionada(QKeyEvent* evento)
{
    // Returning true marks the key as handled. Returning false leaves the key to the default
    // handling.
    switch (evento->key()) {
    case Qt::Key_Escape:
        ActEncerrarExecute();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* foco = focusWidget();
        // Enter in the text field or the group list toggles the on-screen keyboard and then
        // searches. Enter in the grid chooses the current row.
        if (foco == Edtlocalizar || foco == ComboGrupo) {
            SpbTecladoClick();
            protegido([this] { ActLocalizarExecute(); });
            return true;
        }
        if (foco == GridProdutos) {
            protegido([this] { ActSelecionarExecute(); });
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void TFrmProdutos::protegido(const std::function<void()>& comando)
{
    // AbortoSilencioso is swallowed with no message. Any other std::exception has its what() text
    // read as UTF-8. It is shown through the TException instance when one exists, and otherwise
    // written to the error log under the window title.
    try {
        comando();
    } catch (const AbortoSilencioso&) {
    } catch (const std::exception& e) {
        // As the application's handler does with an error that escapes an event handler.
        const QString mensagem = QString::fromUtf8(e.what());
        if (TException* t = TException::instancia())
            t->ExibeException(this, mensagem);
        else
            GravaLogErro(QStringLiteral("Produtos"), windowTitle(), mensagem);
    }
}
