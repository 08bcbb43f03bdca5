/*
 * Lets the waiter cancel items of one tab. The lookup finds a typed number in the register of tabs
 * (CdsMesas), loads the items of that number's open tab into the shared item data set
 * (CdsMesasItens) shown in the list, and puts that tab's total in the red label. Cancelling asks
 * for confirmation, calls CancelaItemComanda on the item data set's connection, reloads the items
 * with the same item current, and refreshes the total only after a successful cancel. The flags
 * m_fechando and m_consultouNoEnter stop the focus-leave hook from running an unwanted or second
 * lookup. AbreCancelamentoItens runs the first lookup with the board's remembered number before
 * showing the dialog modally.
 */
#include "TFrmCancItensMesa.h"

#include "Ambiente.h"
#include "CancelamentoItem.h"
#include "DadosMesas.h"
#include "IconesQuadro.h"
#include "Mascara.h"
#include "ModeloDados.h"
#include "TFrmMovMesas.h"
#include "TransferenciaItem.h"
#include "Janelas.h"
#include "uLibrary.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

const QString kTitulo = QStringLiteral("Atenção");

// Every use of the shared tab data goes through here, so a missing DmMesas throws ErroBanco
// instead of being dereferenced.
DadosMesas& dados()
{
    if (!DmMesas)
        throw ErroBanco(QStringLiteral("Os dados das comandas não foram carregados."));
    return *DmMesas;
}

// Starts from the application font, so family and other attributes are kept; only the pixel size
// and the weight change.
QFont fonte(int pixels, bool negrito)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// Item columns with maroon titles.
class ModeloItensCancelamento final : public ModeloDados {
public:
    using ModeloDados::ModeloDados;
    // Only the foreground of the horizontal titles is changed; every other role, and the vertical
    // header, come from ModeloDados.
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::ForegroundRole)
            return QColor(128, 0, 0);
        return ModeloDados::headerData(secao, orientacao, papel);
    }
};

// The number field tells when the focus leaves it, after its own handling of the event
// (which drops the selection), so the lookup can put the focus back with the text selected.
class CampoComanda final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Set once in montaInterface; while it is empty, leaving the field does nothing beyond the
    // base handling.
    std::function<void(Qt::FocusReason)> aoSair;

protected:
    void focusOutEvent(QFocusEvent* evento) override
    {
        QLineEdit::focusOutEvent(evento);
        if (aoSair)
            aoSair(evento->reason());
    }
};

// True only when the data set has a CANCELADO field and that row's value is exactly "S"; a missing
// field or any other value counts as not cancelled. The field index is looked up on every call, so
// the result does not depend on column order.
bool cancelado(const ConjuntoDados& itens, int posicao)
{
    const int c = itens.indiceCampo(QStringLiteral("CANCELADO"));
    return c >= 0 && itens.valorNaPosicao(posicao, c).toString() == QLatin1String("S");
}

} // namespace

TFrmCancItensMesa::TFrmCancItensMesa(QWidget* parent) : TFrmPadrao(parent)
{
    setObjectName(QStringLiteral("FrmCancItensMesa"));
    setWindowTitle(QStringLiteral("Cancelamento de itens da Comanda"));
    // The widgets must exist before ligaDados, which attaches the model to DBGrid2; if DmMesas is
    // not loaded yet, binding waits for FormShow.
    montaInterface();
    resize(660, 347);
    ligaDados();
}

TFrmCancItensMesa::~TFrmCancItensMesa() = default;

void TFrmCancItensMesa::montaInterface()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(10, 8, 10, 10);
    raiz->setSpacing(8);

    auto* topo = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Comanda"), this);
    rotulo->setFont(fonte(16, true));
    auto* campo = new CampoComanda(this);
    // Leaving the field for another control of this window looks the number up; losing the
    // focus to a message box or another window, or closing, does not.
    campo->aoSair = [this](Qt::FocusReason motivo) {
        // m_consultouNoEnter skips the lookup when Enter has already run it and is now moving the
        // focus on; isVisible excludes focus changes while the window is hidden.
        if (!m_fechando && !m_consultouNoEnter && isVisible() && motivo != Qt::ActiveWindowFocusReason
            && motivo != Qt::PopupFocusReason)
            EdtComandaExit();
    };
    EdtComanda = campo;
    EdtComanda->setObjectName(QStringLiteral("EdtComanda"));
    EdtComanda->setFont(fonte(20, true));
    EdtComanda->setFixedWidth(130);
    EdtComanda->setMaxLength(20);
    rotulo->setBuddy(EdtComanda);
    LbValor = new QLabel(QStringLiteral("R$0,00"), this);
    LbValor->setObjectName(QStringLiteral("LbValor"));
    LbValor->setFont(fonte(26, true));
    LbValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = LbValor->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LbValor->setPalette(p);
    topo->addWidget(rotulo);
    topo->addWidget(EdtComanda);
    topo->addStretch(1);
    topo->addWidget(LbValor);
    raiz->addLayout(topo);

    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->verticalHeader()->setVisible(false);
    DBGrid2->verticalHeader()->setDefaultSectionSize(24);
    DBGrid2->setAlternatingRowColors(true);
    DBGrid2->setWordWrap(false);
    DBGrid2->setFont(fonte(13, false));
    DBGrid2->horizontalHeader()->setFont(fonte(13, true));
    raiz->addWidget(DBGrid2, 1);

    auto* base = new QHBoxLayout;
    base->addStretch(1);
    BtnCancelar = new QPushButton(IconeDoQuadro(IconeQuadro::Cancelar), QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnFechar = new QPushButton(IconeDoQuadro(IconeQuadro::Encerrar), QStringLiteral("Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    for (QPushButton* b : {BtnCancelar, BtnFechar}) {
        b->setAutoDefault(false);   // Enter belongs to the number field and the list
        b->setFixedSize(120, 34);
        b->setIconSize(QSize(20, 20));
        b->setFont(fonte(13, false));
        base->addWidget(b);
    }
    raiz->addLayout(base);

    setTabOrder(EdtComanda, DBGrid2);
    setTabOrder(DBGrid2, BtnCancelar);
    setTabOrder(BtnCancelar, BtnFechar);

    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmCancItensMesa::CancelaItem);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmCancItensMesa::BtnFecharClick);
    // Only a valid index triggers the cancel, which acts on the item data set's current row.
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            CancelaItem();
    });
}

// Runs from the constructor and from every FormShow. It does nothing while DmMesas is missing or
// while the model already wraps the current CdsMesasItens; otherwise it builds a new model, so a
// replaced item data set is picked up the next time the dialog is shown.
void TFrmCancItensMesa::ligaDados()
{
    if (!DmMesas)
        return;
    ConjuntoDados* itens = DmMesas->CdsMesasItens;
    if (m_modelo && m_modelo->dados() == itens)
        return;
    delete m_modelo;
    m_modelo = new ModeloItensCancelamento(itens, this);
    m_modelo->defineColunas({
        {QStringLiteral("ID_PRODUTO"), QStringLiteral("Produto"), 80, Qt::AlignRight},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 0, Qt::AlignLeft},
        {QStringLiteral("QUANT"), QStringLiteral("Quant."), 90, Qt::AlignRight},
        {QStringLiteral("PRECO_TOTAL"), QStringLiteral("Total"), 100, Qt::AlignRight},
    });
    // Rows whose CANCELADO is "S" get red text; the invalid QColor leaves the default colour. The
    // lambda captures the data-set pointer, so it always reads the set this model was built for.
    m_modelo->corTexto = [itens](int pos) { return cancelado(*itens, pos) ? QColor(255, 0, 0) : QColor(); };
    DBGrid2->setModel(m_modelo);
    QHeaderView* cab = DBGrid2->horizontalHeader();
    const QVector<ModeloDados::Coluna>& colunas = m_modelo->colunas();
    // A column with a width gets exactly that fixed width; width 0 (Descrição) stretches. For
    // example, 80 + 90 + 100 fixed pixels leave the rest of the view's width to the description.
    for (int i = 0; i < colunas.size(); ++i) {
        if (colunas[i].largura > 0) {
            cab->setSectionResizeMode(i, QHeaderView::Fixed);
            cab->resizeSection(i, colunas[i].largura);
        } else {
            cab->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }

    // The list's current row is the item data set's current row, both ways.
    LigaCursorGrade(DBGrid2, itens, true);
}

// ---- showing and keys ----------------------------------------------------------------------

void TFrmCancItensMesa::showEvent(QShowEvent* evento)
{
    TFrmPadrao::showEvent(evento);
    // Spontaneous shows come from the window system, for example when the window is restored. Only
    // a show requested by the program resets m_fechando, which done() set at the last close, and
    // reloads the data.
    if (!evento->spontaneous()) {
        m_fechando = false;
        FormShow();
    }
}

void TFrmCancItensMesa::FormShow()
{
    // The model is bound before the register is reloaded, so the list is attached when the data
    // arrives.
    ligaDados();
    dados().Dados_Mesa();
    // Selecting the text lets a newly typed number replace the previous one.
    EdtComanda->selectAll();
    EdtComanda->setFocus();
}

void TFrmCancItensMesa::done(int resultado)
{
    m_fechando = true;   // leaving the number field by closing is no lookup
    TFrmPadrao::done(resultado);
}

void TFrmCancItensMesa::BtnFecharClick() { close(); }

// Returns true when the key was handled here. Keys on other widgets, and keys other than Esc and
// Enter, go to the base handling. Esc closes the dialog from the number field or from the list.
bool TFrmCancItensMesa::teclaPressionada(QKeyEvent* evento)
{
    const int tecla = evento->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    QWidget* foco = focusWidget();
    if (foco == EdtComanda) {
        if (tecla == Qt::Key_Escape) {
            close();
            return true;
        }
        if (enter) {
            // Enter looks the number up itself, before moving on: leaving the field is not seen
            // on a display that sends no focus events to the window, and the list must show
            // the number typed last.
            if (!EdtComandaExit())
                return true;
            // The flag is raised only while TeclaEnter runs, so the focus-leave hook it triggers
            // skips its lookup. It is lowered afterwards, so a later leave by mouse or Tab still
            // looks the number up.
            m_consultouNoEnter = true;
            int t = tecla;
            TeclaEnter(this, t);
            m_consultouNoEnter = false;
            return true;
        }
    } else if (foco == DBGrid2) {
        if (tecla == Qt::Key_Escape) {
            close();
            return true;
        }
        // On the list, Enter cancels the current item instead of moving on.
        if (enter) {
            CancelaItem();
            return true;
        }
    }
    return false;
}

// ---- looking the tab up ----------------------------------------------------------------------

bool TFrmCancItensMesa::EdtComandaExit()
{
    const QString numero = EdtComanda->text();
    // An empty field is not an error: nothing is looked up and the caller may move on.
    if (numero.isEmpty())
        return true;
    DadosMesas& d = dados();
    ConjuntoDados& mesas = *d.CdsMesas;
    // An inactive register counts as an unknown number. A found number leaves the register's
    // current row on it, and MostraTotalMesa reads that row.
    if (!mesas.ativo() || !mesas.localiza(QStringLiteral("NUMERO_MESA"), numero)) {
        Aviso(kTitulo, QStringLiteral("Não foi localizdo a comando para o numero informado"));
        EdtComanda->selectAll();
        EdtComanda->setFocus();
        return false;
    }
    int idAberta = 0;
    // The register row's ID leads to the open tab. A registered number with no open tab still
    // returns true, and the list and the total keep what they showed before.
    if (d.LocalizaMesaAberta(mesas.inteiro(QStringLiteral("ID")), &idAberta)) {
        d.Dados_MesasItens(idAberta);
        MostraTotalMesa();
    }
    return true;
}

void TFrmCancItensMesa::MostraTotalMesa()
{
    // Reads the register's current row rather than taking an id, so it shows the total of the tab
    // last found by EdtComandaExit. An inactive or empty register, or a number with no open tab,
    // leaves the label unchanged.
    DadosMesas& d = dados();
    const ConjuntoDados& mesas = *d.CdsMesas;
    if (!mesas.ativo() || mesas.vazio())
        return;
    int idAberta = 0;
    if (!d.LocalizaMesaAberta(mesas.inteiro(QStringLiteral("ID")), &idAberta))
        return;
    // Formatted with the mask "0.00" under the regional settings.
    LbValor->setText(FormataNumeroMascara(d.TotalItensMesa(idAberta), QStringLiteral("0.00"), LocalRegional()));
}

// ---- cancelling --------------------------------------------------------------------------------

void TFrmCancItensMesa::CancelaItem()
{
    DadosMesas& d = dados();
    ConjuntoDados& itens = *d.CdsMesasItens;
    // Nothing is cancelled without an active, non-empty item list.
    if (!itens.ativo() || itens.vazio())
        return;
    // Checking the loaded row avoids a needless confirmation. The database call still reports
    // JaCancelado if the item was cancelled meanwhile.
    if (itens.texto(QStringLiteral("CANCELADO")) == QLatin1String("S")) {
        Informacao(kTitulo, QStringLiteral("O item selecionado já esta cancelado!"));
        return;
    }
    if (!Confirma(QStringLiteral("Confirma o cancelamendo do item selecionado?"), true))
        return;

    // Both ids are read before the call, because reloading the items afterwards moves the cursor.
    const int idItem = itens.inteiro(QStringLiteral("ID"));
    const int idMesa = itens.inteiro(QStringLiteral("ID_MESA"));
    ConexaoBD* con = itens.conexao();
    // Without a connection, a default-constructed ResultadoCancelamento takes the place of the
    // call's result and is reported below like any other.
    const ResultadoCancelamento r = con ? CancelaItemComanda(*con, idItem) : ResultadoCancelamento{};
    // The list shows the item as the database has it now, still chosen.
    recarregaItens(r.idMesaAberta ? r.idMesaAberta : idMesa, idItem);
    // JaCancelado is shown as information and any other failure as a warning; Cancelado shows no
    // message.
    if (r.situacao == ResultadoCancelamento::Situacao::JaCancelado)
        Informacao(kTitulo, MensagemCancelamento(r));
    else if (r.situacao != ResultadoCancelamento::Situacao::Cancelado)
        Aviso(kTitulo, MensagemCancelamento(r));
    // On anything but success the total is left alone, and the focus returns to the list for
    // another choice.
    if (r.situacao != ResultadoCancelamento::Situacao::Cancelado) {
        DBGrid2->setFocus();
        return;
    }
    // The total follows the register's current row, which is the tab last looked up.
    MostraTotalMesa();
}

void TFrmCancItensMesa::recarregaItens(int idMesaAberta, int idItem)
{
    DadosMesas& d = dados();
    // The item is searched for only when the reload reports success.
    if (d.Dados_MesasItens(idMesaAberta))
        d.CdsMesasItens->localiza(QStringLiteral("ID"), idItem);
}

// ---- opening from the board --------------------------------------------------------------------

void AbreCancelamentoItens(TFrmMovMesas& quadro)
{
    // The dialog is parented to the board but held by the unique_ptr. WA_DeleteOnClose is turned
    // off so closing does not delete it; the unique_ptr destroys it when this function returns.
    auto janela = std::make_unique<TFrmCancItensMesa>(&quadro);
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    janela->EdtComanda->setText(quadro.sMesaSelecionada);
    // The lookup runs before exec, so the dialog opens with the items already listed. An unknown
    // number shows its warning before the dialog appears.
    janela->EdtComandaExit();
    janela->exec();
}
