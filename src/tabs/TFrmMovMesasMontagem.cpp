// Building the board's widgets for its layout, and binding them to the shared data sets.
#include "TFrmMovMesas.h"

#include "BotaoMesa.h"
#include "DadosMesas.h"
#include "DialogosQuadro.h"
#include "IconesQuadro.h"
#include "MedidasQuadro.h"
#include "ModeloDados.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quadro;

namespace {

// Item columns with bold maroon titles.
class ModeloItensMesa final : public ModeloDados {
public:
    // The title font is built once: bold, at the item font's pixel size.
    ModeloItensMesa(ConjuntoDados* dados, int pixels, QObject* parent)
        : ModeloDados(dados, parent), m_titulo(fontePixels(pixels, true)) {}
    // Horizontal titles get maroon text and the bold font; vertical titles and every other role
    // come from ModeloDados.
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::ForegroundRole)
            return QColor(128, 0, 0);
        if (orientacao == Qt::Horizontal && papel == Qt::FontRole)
            return m_titulo;
        return ModeloDados::headerData(secao, orientacao, papel);
    }

private:
    QFont m_titulo;
};

DadosMesas& dados()
{
    // Throws ErroBanco when the shared tab data is not loaded.
    if (!DmMesas)
        throw ErroBanco(QStringLiteral("Os dados das comandas não foram carregados."));
    return *DmMesas;
}

} // namespace

// ---- construction ------------------------------------------------------------------------

TFrmMovMesas::TFrmMovMesas(QWidget* parent) : TFrmMovMesas(Leiaute::Desktop, parent) {}

// Every layout goes through here, with its sizes taken from medidasDe(m_leiaute). The actions are
// created before the interface, because montaBarra reads their text and ties its buttons to them;
// the window is sized last.
TFrmMovMesas::TFrmMovMesas(Leiaute leiaute, QWidget* parent) : TFrmPadrao(parent), m_leiaute(leiaute)
{
    setObjectName(QStringLiteral("FrmMovMesas"));
    setWindowTitle(QStringLiteral("frmab"));
    const Medidas& m = medidasDe(m_leiaute);
    setFont(fontePixels(m.fonteJanela, false));
    criaAcoes();
    montaInterface();
    resize(m.janela);
}

TFrmMovMesas::~TFrmMovMesas() = default;

TFrmMovMesasTB::TFrmMovMesasTB(QWidget* parent) : TFrmMovMesas(Leiaute::Tablet, parent)
{
    setObjectName(QStringLiteral("FrmMovMesasTB"));
}

TFrmMovMesasTB86::TFrmMovMesasTB86(QWidget* parent) : TFrmMovMesas(Leiaute::Tablet86, parent)
{
    setObjectName(QStringLiteral("FrmMovMesasTB86"));
}

void TFrmMovMesas::criaAcoes()
{
    // Each action's shortcut works anywhere in this window. The action is added to the window, so
    // the shortcut is live without a visible menu. Triggering it runs the given member.
    auto acao = [this](const char* nome, const QString& legenda, const QKeySequence& tecla, void (TFrmMovMesas::*executa)()) {
        auto* a = new QAction(legenda, this);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, executa);
        return a;
    };
    ActAbreMesa = acao("ActAbreMesa", QStringLiteral("Registrar Movimento"), QKeySequence(Qt::Key_D), &TFrmMovMesas::ActAbreMesaExecute);
    ActCancelaItem = acao("ActCancelaItem", QStringLiteral("Cancelar Item"), QKeySequence(Qt::Key_C), &TFrmMovMesas::ActCancelaItemExecute);
    ActTransfereItem = acao("ActTransfereItem", QStringLiteral("Tranferir Item"), QKeySequence(Qt::Key_T), &TFrmMovMesas::ActTransfereItemExecute);
    ActAtualizaMesas = acao("ActAtualizaMesas", QStringLiteral("Atualiza Mesas"), QKeySequence(Qt::Key_A), &TFrmMovMesas::ActAtualizaMesasExecute);
    ActEncerrar = acao("ActEncerrar", QStringLiteral("Encerrar"), QKeySequence(Qt::ALT | Qt::Key_S), &TFrmMovMesas::ActEncerrarExecute);

    // The popup holds one entry. On tablets contextMenuEvent shows it; on the desktop only the
    // grid's custom menu does.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Registrarnovasequenciadecomandas1 = PopupMenu1->addAction(QStringLiteral("Registrar nova sequencia de comandas"));
    Registrarnovasequenciadecomandas1->setObjectName(QStringLiteral("Registrarnovasequenciadecomandas1"));
    connect(Registrarnovasequenciadecomandas1, &QAction::triggered, this, &TFrmMovMesas::Registrarnovasequenciadecomandas1Click);
}

void TFrmMovMesas::montaInterface()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(montaBarra());
    // The button panel takes stretch 1. On tablets DBGrid2 is not placed here;
    // montaPainelTransferencia puts it into the transfer panel.
    raiz->addWidget(montaPainelBotoes(), 1);
    montaGradeItens();
    if (m_leiaute == Leiaute::Desktop) {
        GrpItens = new QGroupBox(QStringLiteral(" Itens da Comanda "), this);
        GrpItens->setObjectName(QStringLiteral("GrpItens"));
        auto* l = new QVBoxLayout(GrpItens);
        l->setContentsMargins(6, 4, 6, 6);
        l->addWidget(DBGrid2);
        auto* margem = new QVBoxLayout;
        margem->setContentsMargins(6, 4, 6, 4);
        margem->addWidget(GrpItens);
        raiz->addLayout(margem, 1);
        // The buttons keep their designed height; the item list takes the rest.
        const Medidas& m = medidasDe(m_leiaute);
        // Six rows of buttons plus 12 pixels; buttons 60 high, for example, give a panel 372 high.
        m_painelBotoes->setFixedHeight(6 * m.botaoMesa.height() + 12);
        // On the desktop the transfer panel covers the item group; on tablets it covers the button
        // panel.
        montaPainelTransferencia(GrpItens);
    } else {
        montaPainelTransferencia(m_painelBotoes);
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_paineis[i] = new QLabel(StatusBar1);
        m_paineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        m_paineis[i]->setContentsMargins(6, 2, 6, 2);
        m_paineis[i]->setFont(fontePixels(medidasDe(m_leiaute).fonteJanela, false));
    }
    // Panel 0 gets a minimum width so the selected-tab text keeps its room; panel 1 takes the rest
    // through stretch 1.
    m_paineis[0]->setMinimumWidth(m_leiaute == Leiaute::Tablet86 ? 420 : 520);
    StatusBar1->addWidget(m_paineis[0]);
    StatusBar1->addWidget(m_paineis[1], 1);
    raiz->addWidget(StatusBar1);
}

QWidget* TFrmMovMesas::montaBarra()
{
    const Medidas& m = medidasDe(m_leiaute);
    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("Barra"));
    barra->setFixedHeight(m.alturaBarra);
    barra->setAutoFillBackground(true);
    QPalette p = barra->palette();
    p.setColor(QPalette::Window, QColor(232, 236, 241));
    barra->setPalette(p);
    barra->setFrameShape(QFrame::StyledPanel);

    auto* l = new QHBoxLayout(barra);
    // The vertical margin centres the buttons in the bar and is at least 1 pixel. A bar 64 high
    // with buttons 56 high, for example, leaves 4 pixels above and below.
    const int folga = std::max(1, (m.alturaBarra - m.botaoBarra.height()) / 2);
    l->setContentsMargins(4, folga, 4, folga);
    l->setSpacing(2);

    struct Item {
        QAction* acao;
        QString legenda;
        IconeQuadro icone;
        const char* nome;
        QString tecla;
    };
    // This order fixes the order in BarraFerramentas; index 4 (Encerrar) gets its own width below.
    const Item itens[5] = {
        {ActAbreMesa, m.legendaRegistrar, IconeQuadro::Registrar, "BtnRegistrar", QStringLiteral("D")},
        {ActCancelaItem, QStringLiteral("Cancelar Item"), IconeQuadro::Cancelar, "BtnCancelar", QStringLiteral("C")},
        {ActTransfereItem, QStringLiteral("Tranferir Item"), IconeQuadro::Transferir, "BtnTransferir", QStringLiteral("T")},
        {ActAtualizaMesas, m.legendaAtualiza, IconeQuadro::Atualizar, "BtnAtualizar", QStringLiteral("A")},
        {ActEncerrar, QStringLiteral("Encerrar"), IconeQuadro::Encerrar, "BtnEncerrar", QStringLiteral("Alt+S")},
    };
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(itens[i].nome));
        b->setText(itens[i].legenda);
        // The tool tip joins the action's caption with the shortcut written in the table, for
        // example "Cancelar Item (C)".
        b->setToolTip(QStringLiteral("%1 (%2)").arg(itens[i].acao->text(), itens[i].tecla));
        b->setIcon(IconeDoQuadro(itens[i].icone));
        b->setIconSize(QSize(m.icone, m.icone));
        b->setToolButtonStyle(m.imagemAcima ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        // The buttons take no focus, so clicking one leaves the focus where it was, for example in
        // the transfer list.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(fontePixels(m.fonteBarra, m.imagemAcima));
        const int largura = i == 4 ? m.larguraEncerrar : m.botaoBarra.width();
        b->setFixedSize(largura, m.botaoBarra.height());
        QAction* a = itens[i].acao;
        // A click triggers the action, so buttons and shortcuts run the same member.
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        BarraFerramentas[i] = b;
        l->addWidget(b);
    }
    l->addStretch(1);
    return barra;
}

QWidget* TFrmMovMesas::montaPainelBotoes()
{
    const Medidas& m = medidasDe(m_leiaute);
    m_painelBotoes = new QWidget(this);
    m_painelBotoes->setObjectName(QStringLiteral("PnBotoes"));
    m_painelBotoes->setAutoFillBackground(true);
    QPalette p = m_painelBotoes->palette();
    p.setColor(QPalette::Window, Qt::black);
    m_painelBotoes->setPalette(p);
    // The panel has no layout; the filter passes its resizes to eventFilter, which places the
    // buttons by hand.
    m_painelBotoes->installEventFilter(this);

    const QFont fonte = fontePixels(m.fonteMesa, true);
    for (int i = 0; i < QuantidadeBotoes; ++i) {
        auto* b = new BotaoMesa(m_painelBotoes);
        b->setObjectName(QStringLiteral("Mesa%1").arg(i + 1));
        b->setFixedSize(m.botaoMesa);
        b->setFont(fonte);
        QPalette pb = b->palette();
        pb.setColor(QPalette::ButtonText, Qt::white);
        b->setPalette(pb);
        // A click passes the button's current caption, which is either a tab number or FECHADA.
        connect(b, &QAbstractButton::clicked, this, [this, b] { SelecionaMesa(b->text()); });
        Mesa[i] = b;
    }
    return m_painelBotoes;
}

void TFrmMovMesas::montaGradeItens()
{
    const Medidas& m = medidasDe(m_leiaute);
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->verticalHeader()->setVisible(false);
    // Row and title heights follow the item font plus 14 pixels; a 16-pixel font, for example,
    // gives 30.
    DBGrid2->verticalHeader()->setDefaultSectionSize(m.fonteItens + 14);
    DBGrid2->horizontalHeader()->setMinimumHeight(m.fonteItens + 14);
    DBGrid2->setAlternatingRowColors(true);
    DBGrid2->setFont(fontePixels(m.fonteItens, false));
    DBGrid2->setWordWrap(false);
    // Only the desktop grid opens the popup on right-click, since contextMenuEvent ignores the
    // desktop layout.
    if (m_leiaute == Leiaute::Desktop) {
        DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DBGrid2, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { exibePopup(DBGrid2->viewport()->mapToGlobal(p)); });
    }
}

void TFrmMovMesas::montaPainelTransferencia(QWidget* sobre)
{
    const Medidas& m = medidasDe(m_leiaute);
    // The panel is a child of the window, not of the covered widget, so it can lie over that
    // widget outside its layout; the filter keeps it aligned.
    m_sobreposto = sobre;
    sobre->installEventFilter(this);
    PnMesas = new QFrame(this);
    PnMesas->setObjectName(QStringLiteral("PnMesas"));
    PnMesas->setFrameShape(QFrame::Panel);
    PnMesas->setFrameShadow(QFrame::Raised);
    PnMesas->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(PnMesas);
    l->setContentsMargins(10, 8, 10, 10);
    l->setSpacing(6);
    // On tablets the item list moves into the panel, above the destination list.
    if (m_leiaute != Leiaute::Desktop)
        l->addWidget(DBGrid2, 1);

    auto* rotulo = new QLabel(QStringLiteral("Transferir o item para a comanda:"), PnMesas);
    rotulo->setFont(fontePixels(m.fonteLista - 4, true));
    l->addWidget(rotulo);

    ComboMesas = new QComboBox(PnMesas);
    ComboMesas->setObjectName(QStringLiteral("ComboMesas"));
    ComboMesas->setFont(fontePixels(m.fonteLista, false));
    ComboMesas->setMinimumHeight(m.fonteLista * 2);
    ComboMesas->setMaxVisibleItems(m_leiaute == Leiaute::Desktop ? 12 : 8);
    l->addWidget(ComboMesas);
    if (m_leiaute == Leiaute::Desktop)
        l->addStretch(1);
    // Stays hidden until ActTransfereItemExecute shows it.
    PnMesas->hide();
}

// ---- data binding ------------------------------------------------------------------------

void TFrmMovMesas::ligaDados()
{
    DadosMesas& d = dados();
    // Binding happens once per board; later FormShow calls return here. dados() is still called
    // first, so a missing DmMesas throws.
    if (m_modeloItens)
        return;

    m_modeloItens = new ModeloItensMesa(d.CdsMesasItens, medidasDe(m_leiaute).fonteItens, this);
    QVector<ModeloDados::Coluna> colunas{
        {QStringLiteral("ID_PRODUTO"), QStringLiteral("Produto"), 90, Qt::AlignRight},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 0, Qt::AlignLeft},
        {QStringLiteral("QUANT"), QStringLiteral("Quant."), 110, Qt::AlignRight},
        {QStringLiteral("PRECO_TOTAL"), QStringLiteral("Total"), 130, Qt::AlignRight},
    };
    // The desktop marks cancelled items with red text; the tablets add a CANCELADO column instead.
    if (m_leiaute == Leiaute::Desktop) {
        ConjuntoDados* itens = d.CdsMesasItens;
        m_modeloItens->corTexto = [itens](int pos) {
            // The field index is looked up for every row, so a data set without CANCELADO simply
            // paints nothing red.
            const int c = itens->indiceCampo(QStringLiteral("CANCELADO"));
            return c >= 0 && itens->valorNaPosicao(pos, c).toString() == QLatin1String("S") ? QColor(255, 0, 0) : QColor();
        };
    } else {
        colunas.push_back({QStringLiteral("CANCELADO"), QStringLiteral("Canc."), 70, Qt::AlignHCenter});
    }
    m_modeloItens->defineColunas(colunas);
    DBGrid2->setModel(m_modeloItens);
    QHeaderView* cab = DBGrid2->horizontalHeader();
    // Fixed columns get their width; the width-0 description stretches over the rest.
    for (int i = 0; i < colunas.size(); ++i) {
        if (colunas[i].largura > 0) {
            cab->setSectionResizeMode(i, QHeaderView::Fixed);
            cab->resizeSection(i, colunas[i].largura);
        } else {
            cab->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }

    // The grid's current row is the item data set's current row, both ways.
    LigaCursorGrade(DBGrid2, d.CdsMesasItens, false);

    // The transfer list: every registered number with its description.
    ConjuntoDados* mesas = d.CdsMesas;
    // The transfer list is a one-column model over the whole register, not just the open tabs.
    m_modeloMesas = new ModeloDados(mesas, this);
    m_modeloMesas->defineColunas({{QStringLiteral("NUMERO_MESA"), QStringLiteral("Comanda"), 0, Qt::AlignLeft}});
    // Each entry is the number, followed by "  -  " and the description when there is one; for
    // example, number 12 with description X reads "12  -  X".
    m_modeloMesas->textoCelula = [mesas](int pos, const QString&) -> QVariant {
        const QString numero = mesas->valorNaPosicao(pos, mesas->indiceCampo(QStringLiteral("NUMERO_MESA"))).toString();
        const QString descricao = mesas->valorNaPosicao(pos, mesas->indiceCampo(QStringLiteral("DESCRICAO"))).toString();
        return descricao.isEmpty() ? numero : numero + QStringLiteral("  -  ") + descricao;
    };
    ComboMesas->setModel(m_modeloMesas);
    // Picking an entry makes the first number with that description the destination.
    connect(ComboMesas, &QComboBox::activated, this, [mesas](int linha) {
        // Picks are ignored while the register is closed.
        if (!mesas->ativo() || linha < 0)
            return;
        const QVariant descricao = mesas->valorNaPosicao(linha, mesas->indiceCampo(QStringLiteral("DESCRICAO")));
        // The search goes by description, not by row. If rows 3 and 7 share a description, picking
        // row 7 makes row 3 current.
        mesas->localiza(QStringLiteral("DESCRICAO"), descricao);
    });
}

