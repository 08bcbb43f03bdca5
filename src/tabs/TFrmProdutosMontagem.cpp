// Building the product search's widgets. Sized for a 1024 by 768 tablet used with fingers:
// large type, tall rows, keys and options big enough to hit.
#include "TFrmProdutos.h"

#include "ConjuntoDados.h"
#include "Globais.h"
#include "ModeloDados.h"
#include "TDmProduto.h"
#include "TecladoTela.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int FonteJanela = 16;    // pixels
constexpr int FonteGrade = 16;
constexpr int AlturaLinha = 36;    // a row a finger can pick
constexpr int AlturaBotao = 48;
// The keyboard has a fixed height, and the grid below the options takes the stretch. Showing the
// keyboard therefore shrinks the grid, not the other rows.
constexpr int AlturaTeclado = 280;

QFont fonte(int pixels, bool negrito = false)
{
    // Starts from the application font so the family is kept. Only the pixel size and the weight
    // change.
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// The result list: the description in full as a tooltip (the column may be narrower than
// ninety characters), titles bold.
class ModeloConsulta final : public ModeloDados {
public:
    using ModeloDados::ModeloDados;
    QVariant data(const QModelIndex& indice, int papel) const override
    {
        // colunas().value returns a default entry for an index outside the columns, so such cells
        // fall through to the normal data.
        if (papel == Qt::ToolTipRole && colunas().value(indice.column()).campo == QLatin1String("DESCRICAO"))
            return ModeloDados::data(indice, Qt::DisplayRole);
        return ModeloDados::data(indice, papel);
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        // Only the horizontal titles get the bold grid font. Every other header role goes to the
        // base model.
        if (orientacao == Qt::Horizontal && papel == Qt::FontRole)
            return fonte(FonteGrade, true);
        return ModeloDados::headerData(secao, orientacao, papel);
    }
};

// A small keyboard drawn for the button that shows the on-screen keyboard.
QIcon IconeTeclado()
{
    // The pixmap is 40 by 28, the same icon size that SpbTeclado is given.
    QPixmap p(40, 28);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 2));
    g.setBrush(QColor(245, 245, 245));
    g.drawRoundedRect(QRectF(1, 1, 38, 26), 4, 4);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(60, 60, 60));
    for (int linha = 0; linha < 2; ++linha)
        for (int c = 0; c < 6; ++c)
            g.drawRect(QRectF(5 + c * 5.3, 5 + linha * 6, 3.5, 3.5));
    // The space bar.
    g.drawRect(QRectF(10, 18, 20, 4));
    return QIcon(p);
}
} // namespace

// ---- GrupoOpcoes ---------------------------------------------------------------------------

GrupoOpcoes::GrupoOpcoes(const QString& titulo, const QStringList& itens, int colunas, QWidget* parent)
    : QGroupBox(titulo, parent), m_grupo(new QButtonGroup(this))
{
    // The button group is a child of the box, so it is destroyed with it. Each button's id is its
    // position in itens, which is what indice returns.
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(10, 6, 10, 8);
    grade->setHorizontalSpacing(18);
    grade->setVerticalSpacing(6);
    // Rows are the item count divided by colunas, rounded up. For example, 3 items in 2 columns
    // make 2 rows: item 0 goes to (0,0), item 1 to (1,0) and item 2 to (0,1).
    const int linhas = (int(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], this);
        b->setObjectName(QStringLiteral("Opcao%1").arg(i));
        m_grupo->addButton(b, i);
        // Filled column by column, as a radio group with columns lays them out.
        grade->addWidget(b, i % linhas, i / linhas);
    }
}

// Returns -1 while no option is checked.
int GrupoOpcoes::indice() const { return m_grupo->checkedId(); }

void GrupoOpcoes::defineIndice(int i)
{
    // An index with no button is ignored, and the current choice stays.
    if (QAbstractButton* b = m_grupo->button(i))
        b->setChecked(true);
}

// Returns null for an index with no button.
QRadioButton* GrupoOpcoes::opcao(int i) const { return qobject_cast<QRadioButton*>(m_grupo->button(i)); }

int GrupoOpcoes::quantidade() const { return int(m_grupo->buttons().size()); }

// ---- TFrmProdutos --------------------------------------------------------------------------

TFrmProdutos::TFrmProdutos(QWidget* parent)
    : TFrmPadrao(parent), CdsConsulta(new ConjuntoDados(gConexaoDados, this))
{
    // CdsConsulta is created in the initializer as a child of the window, before any widget that
    // refers to it.
    setObjectName(QStringLiteral("FrmProdutos"));
    setWindowTitle(QStringLiteral("Consultar Produtos"));
    setFont(fonte(FonteJanela));
    // Options and check boxes sized for fingers. Under a style sheet the font is the sheet's
    // business too, so it says the size.
    setStyleSheet(QStringLiteral("QRadioButton, QCheckBox { font-size: %1px; min-height: 32px; spacing: 8px; }"
                                 "QRadioButton::indicator, QCheckBox::indicator { width: 22px; height: 22px; }"
                                 "QComboBox { min-height: 40px; }")
                      .arg(FonteJanela));
    CdsConsulta->setObjectName(QStringLiteral("CdsConsulta"));
    CdsConsulta->defineTabela(QStringLiteral("PRODUTOS"));
    // The grid shows the first rows at once and reads the rest as it is scrolled.
    CdsConsulta->defineLote(LoteConsulta);
    // The actions must exist before montaInterface, because the buttons take their captions from
    // them and are connected to trigger them.
    criaAcoes();
    montaInterface();
    // The initial size only. The first showing resizes the window to fill the screen's work area.
    resize(1010, 680);
}

void TFrmProdutos::criaAcoes()
{
    // Each action is added to the window with a window-wide context, so F2 and F10 work whichever
    // child has focus. An empty key sequence, as for Selecionar, leaves the action without a
    // shortcut.
    auto acao = [this](const char* nome, const QString& legenda, const QKeySequence& tecla, void (TFrmProdutos::*executa)()) {
        auto* a = new QAction(legenda, this);
        a->setObjectName(QString::fromLatin1(nome));
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        // Every action, whether started by key or by button, runs through protegido.
        connect(a, &QAction::triggered, this, [this, executa] { protegido([this, executa] { (this->*executa)(); }); });
        return a;
    };
    ActLocalizar = acao("ActLocalizar", QStringLiteral("F2 - Localizar"), QKeySequence(Qt::Key_F2), &TFrmProdutos::ActLocalizarExecute);
    ActSelecionar = acao("ActSelecionar", QStringLiteral("Selecionar"), {}, &TFrmProdutos::ActSelecionarExecute);
    ActEncerrar = acao("ActEncerrar", QStringLiteral("F10 - Encerrar"), QKeySequence(Qt::Key_F10), &TFrmProdutos::ActEncerrarExecute);
}

void TFrmProdutos::montaInterface()
{
    // The layout runs top to bottom: options, search row, grid, hidden keyboard, then buttons.
    // Only the grid has stretch, so it takes the leftover height. montaLocalizar must run before
    // montaBotoes, which also touches BtnLocalizar.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 6, 8, 8);
    raiz->setSpacing(6);
    raiz->addWidget(montaOpcoes());
    raiz->addWidget(montaLocalizar());
    montaGrade();
    raiz->addWidget(GridProdutos, 1);

    TouchKeyboard1 = new TecladoTela(this);
    TouchKeyboard1->setObjectName(QStringLiteral("TouchKeyboard1"));
    TouchKeyboard1->setStyleSheet(QStringLiteral("QToolButton { font-size: 20px; font-weight: bold; }"));
    TouchKeyboard1->setFixedHeight(AlturaTeclado);
    TouchKeyboard1->hide();
    raiz->addWidget(TouchKeyboard1);
    raiz->addWidget(montaBotoes());
}

QWidget* TFrmProdutos::montaOpcoes()
{
    auto* painel = new QWidget(this);
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(8);

    RadioTipo = new GrupoOpcoes(QStringLiteral(" Tipo de Consulta "),
                                {QStringLiteral("0 - Código"), QStringLiteral("1 - Descrição"), QStringLiteral("2 - Referência")},
                                2, painel);
    RadioTipo->setObjectName(QStringLiteral("RadioTipo"));
    // The window opens searching by description, over both product types.
    RadioTipo->defineIndice(PorDescricao);
    RadioTipoProd = new GrupoOpcoes(QStringLiteral(" Tipo de Produto "),
                                    {QStringLiteral("0 - Normal"), QStringLiteral("1 - Composto"), QStringLiteral("2 - Ambos")},
                                    2, painel);
    RadioTipoProd->setObjectName(QStringLiteral("RadioTipoProd"));
    RadioTipoProd->defineIndice(Ambos);

    auto* filtros = new QWidget(painel);
    auto* coluna = new QVBoxLayout(filtros);
    coluna->setContentsMargins(8, 10, 4, 0);
    coluna->setSpacing(6);
    ChAtivos = new QCheckBox(QStringLiteral("Apenas Ativos"), filtros);
    ChAtivos->setObjectName(QStringLiteral("ChAtivos"));
    // Active products are ticked at start. The sale-enabled filter starts cleared.
    ChAtivos->setChecked(true);
    ChAtivoVenda = new QCheckBox(QStringLiteral("Apenas Ativos para venda"), filtros);
    ChAtivoVenda->setObjectName(QStringLiteral("ChAtivoVenda"));
    coluna->addWidget(ChAtivos);
    coluna->addWidget(ChAtivoVenda);
    coluna->addStretch(1);

    linha->addWidget(RadioTipo);
    linha->addWidget(RadioTipoProd);
    linha->addWidget(filtros);
    // The trailing stretch keeps the options packed on the left.
    linha->addStretch(1);
    return painel;
}

QWidget* TFrmProdutos::montaLocalizar()
{
    auto* painel = new QWidget(this);
    auto* linhaPainel = new QHBoxLayout(painel);
    linhaPainel->setContentsMargins(0, 0, 0, 0);
    linhaPainel->setSpacing(8);

    auto* caixa = new QGroupBox(QStringLiteral(" Localizar "), painel);
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(10, 6, 10, 8);
    linha->setSpacing(6);
    Edtlocalizar = new QLineEdit(caixa);
    Edtlocalizar->setObjectName(QStringLiteral("Edtlocalizar"));
    Edtlocalizar->setFont(fonte(20));
    Edtlocalizar->setMinimumHeight(44);
    SpbTeclado = new QToolButton(caixa);
    SpbTeclado->setObjectName(QStringLiteral("SpbTeclado"));
    SpbTeclado->setAutoRaise(true);   // flat
    // Neither the keyboard button nor Localizar takes focus, so tapping them leaves focus in
    // Edtlocalizar, where Enter searches.
    SpbTeclado->setFocusPolicy(Qt::NoFocus);
    SpbTeclado->setIcon(IconeTeclado());
    SpbTeclado->setIconSize(QSize(40, 28));
    SpbTeclado->setFixedSize(56, 44);
    SpbTeclado->setToolTip(QStringLiteral("Mostrar ou esconder o teclado"));
    connect(SpbTeclado, &QToolButton::clicked, this, &TFrmProdutos::SpbTecladoClick);
    BtnLocalizar = new QPushButton(ActLocalizar->text(), caixa);
    BtnLocalizar->setObjectName(QStringLiteral("BtnLocalizar"));
    BtnLocalizar->setMinimumSize(170, 44);
    BtnLocalizar->setFont(fonte(18, true));
    BtnLocalizar->setFocusPolicy(Qt::NoFocus);
    // The button triggers the action rather than calling the search, so errors go through
    // protegido.
    connect(BtnLocalizar, &QPushButton::clicked, ActLocalizar, &QAction::trigger);
    linha->addWidget(Edtlocalizar, 1);
    linha->addWidget(SpbTeclado);
    linha->addWidget(BtnLocalizar);

    auto* caixaGrupo = new QGroupBox(QStringLiteral(" Grupo "), painel);
    auto* l = new QVBoxLayout(caixaGrupo);
    l->setContentsMargins(10, 6, 10, 8);
    ComboGrupo = new QComboBox(caixaGrupo);
    ComboGrupo->setObjectName(QStringLiteral("ComboGrupo"));
    l->addWidget(ComboGrupo);
    caixaGrupo->setFixedWidth(280);

    linhaPainel->addWidget(caixa, 1);
    linhaPainel->addWidget(caixaGrupo);
    return painel;
}

void TFrmProdutos::montaGrade()
{
    GridProdutos = new QTableView(this);
    GridProdutos->setObjectName(QStringLiteral("GridProdutos"));
    GridProdutos->setFont(fonte(FonteGrade));
    // The grid is read only, with whole-row single selection.
    GridProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
    GridProdutos->setAlternatingRowColors(true);
    GridProdutos->setWordWrap(false);
    GridProdutos->setTabKeyNavigation(false);
    GridProdutos->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);   // smooth under a finger
    GridProdutos->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 26px; } QScrollBar:horizontal { height: 26px; }"));
    // Fixed row heights: nothing is measured row by row, whatever the list's length.
    QHeaderView* linhas = GridProdutos->verticalHeader();
    linhas->setSectionResizeMode(QHeaderView::Fixed);
    linhas->setDefaultSectionSize(AlturaLinha);
    linhas->hide();

    DataProdutos = new ModeloConsulta(CdsConsulta, this);
    DataProdutos->setObjectName(QStringLiteral("DataProdutos"));
    const auto direita = Qt::AlignRight;
    // Each entry gives the field, the title, the width in pixels and the alignment. The ID field
    // is shown under the title "Código".
    DataProdutos->defineColunas({
        {QStringLiteral("EAN13"), QStringLiteral("EAN13"), 146, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 366, {}},
        {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 100, {}},
        {QStringLiteral("UNIDADE"), QStringLiteral("Unid."), 56, Qt::AlignHCenter},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Estoque"), 96, direita},
        {QStringLiteral("PRECO_VENDA"), QStringLiteral("Preço Venda"), 116, direita},
        {QStringLiteral("CST_INTERNO"), QStringLiteral("CST"), 52, Qt::AlignHCenter},
        {QStringLiteral("CFOP_INTERNO"), QStringLiteral("CFOP"), 60, Qt::AlignHCenter},
        {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("ICMS"), 62, direita},
        {QStringLiteral("IPPT"), QStringLiteral("IPPT"), 52, Qt::AlignHCenter},
        {QStringLiteral("IAT"), QStringLiteral("IAT"), 44, Qt::AlignHCenter},
        {QStringLiteral("ID"), QStringLiteral("Código"), 80, direita},
    });
    GridProdutos->setModel(DataProdutos);

    QHeaderView* titulos = GridProdutos->horizontalHeader();
    titulos->setSectionsClickable(true);
    titulos->setHighlightSections(false);
    titulos->setMinimumHeight(AlturaLinha);
    titulos->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto& colunas = DataProdutos->colunas();
    // Widths are applied after setModel, because the header has sections only once the model is
    // set.
    for (int i = 0; i < colunas.size(); ++i) {
        titulos->setSectionResizeMode(i, QHeaderView::Interactive);
        titulos->resizeSection(i, colunas[i].largura);
    }
    // A title click reaches GridProdutosTitleClick through protegido.
    connect(titulos, &QHeaderView::sectionClicked, this, [this](int coluna) {
        protegido([this, coluna] { GridProdutosTitleClick(coluna); });
    });
    // The data set's cursor is the grid's current row: choosing reads it.
    connect(GridProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // The check skips moving when the cursor is already there. That happens when
                // sincronizaGrade sets the grid row from the cursor itself.
                if (atual.isValid() && CdsConsulta->ativo() && atual.row() != CdsConsulta->posicao())
                    CdsConsulta->movePara(atual.row());
            });
    // A double click chooses the row, as Selecionar does.
    connect(GridProdutos, &QTableView::doubleClicked, this, [this] { protegido([this] { ActSelecionarExecute(); }); });
}

QWidget* TFrmProdutos::montaBotoes()
{
    auto* painel = new QWidget(this);
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 2, 0, 0);
    linha->setSpacing(8);
    BtnSelecionar = new QPushButton(ActSelecionar->text(), painel);
    BtnSelecionar->setObjectName(QStringLiteral("BtnSelecionar"));
    BtnEncerrar = new QPushButton(ActEncerrar->text(), painel);
    BtnEncerrar->setObjectName(QStringLiteral("BtnEncerrar"));
    for (QPushButton* b : {BtnSelecionar, BtnEncerrar}) {
        b->setMinimumSize(200, AlturaBotao);
        b->setFont(fonte(18, true));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);   // Enter belongs to the field or the grid, never to a button
    }
    // BtnLocalizar was created in montaLocalizar, so this relies on montaInterface calling it
    // first.
    BtnLocalizar->setAutoDefault(false);
    connect(BtnSelecionar, &QPushButton::clicked, ActSelecionar, &QAction::trigger);
    connect(BtnEncerrar, &QPushButton::clicked, ActEncerrar, &QAction::trigger);
    linha->addWidget(BtnSelecionar);
    linha->addStretch(1);
    linha->addWidget(BtnEncerrar);
    return painel;
}

void TFrmProdutos::ligaGrupos()
{
    // FormShow calls this on every showing. Once the combo shows DataGrupo, no new model is made.
    if (ComboGrupo->model() && ComboGrupo->model() == DataGrupo)
        return;
    DataGrupo = nullptr;
    // Without the product module, DataGrupo stays null and the combo keeps whatever model it had.
    if (!DmProduto)
        return;
    DataGrupo = new ModeloDados(DmProduto->CdsGrupo, this);
    DataGrupo->setObjectName(QStringLiteral("DataGrupo"));
    // A single DESCRICAO column, and column 0 is what the combo displays.
    DataGrupo->defineColunas({{QStringLiteral("DESCRICAO"), QStringLiteral("Grupo"), 0, {}}});
    ComboGrupo->setModel(DataGrupo);
    ComboGrupo->setModelColumn(0);
}
