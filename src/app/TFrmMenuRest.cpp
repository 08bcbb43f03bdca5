/*
 * Builds the main window, brings the database schema up to date while it is being created, and
 * runs the one-time login after it is first shown. The constructor calls FormCreate. FormCreate
 * may put a downloaded version in place and set the flag the caller reads to end the run.
 * Otherwise it runs the schema upgrade and the index check, and only then starts Timer1. The first
 * showEvent runs FormShow, which fills the status panels. Timer1Timer then makes sure a user and a
 * company exist, runs the login dialog and opens one board. The board buttons do nothing until a
 * successful login sets m_logado.
 */
#include "TFrmMenuRest.h"

#include "Ambiente.h"
#include "Atualizacao.h"
#include "Esquema.h"
#include "Globais.h"
#include "Janelas.h"
#include "Programa.h"
#include "TDmCliente.h"
#include "TDmConexao.h"
#include "TDmNorvel.h"
#include "TFrmLoginUsuario.h"
#include "TFrmMovMesas.h"
#include "TFrmSenhaMaster.h"
#include "TFuncoesPAF.h"
#include "TrataException.h"
#include "AberturaConfiguracao.h"
#include "uLibrary.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTextStream>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Controle de Mesas");

// The logo fills the client area, stretched.
class Logo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints a vertical gradient with the title and a subtitle centred over it. Font sizes scale
    // with the height but never go below 18 and 10 points: at height 700 the title is 50 points
    // and the subtitle 17.5. The title's rectangle is cut by height/8 at the bottom, which lifts
    // it, and the subtitle's rectangle starts height/6 down, which puts it below.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x12, 0x2b, 0x4a));
        g.setColorAt(1, QColor(0x1f, 0x4e, 0x79));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255, 230));
        QFont f = font();
        f.setPointSizeF(std::max(18.0, height() / 14.0));
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect().adjusted(0, 0, 0, -height() / 8), Qt::AlignCenter, kTitulo);
        f.setPointSizeF(std::max(10.0, height() / 40.0));
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 170));
        p.drawText(rect().adjusted(0, height() / 6, 0, 0), Qt::AlignCenter, QStringLiteral("Comandas do bar e restaurante"));
    }
};

// Each launcher button shows a standard style icon above its text; autoRaise keeps it flat until
// the pointer is over it.
QToolButton* botao(QWidget* pai, const QString& nome, const QString& texto, QStyle::StandardPixmap icone)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setIcon(pai->style()->standardIcon(icone));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(120, 76);
    b->setAutoRaise(true);
    return b;
}
} // namespace

// The connection is kept by reference, so it must outlive the window. FormCreate runs last because
// it needs the panels built and Timer1's interval already set.
TFrmMenuRest::TFrmMenuRest(TDmConexao& conexao, QWidget* parent) : QMainWindow(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FrmMenuRest"));
    setWindowTitle(kTitulo);
    criaInterface();

    // The timer is repeating, but Timer1Timer stops it on the first timeout, so the login sequence
    // runs once. The update check starts at once and fires every 600000 ms.
    Timer1.setInterval(1000);
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, &TFrmMenuRest::Timer1Timer);
    timeAtualizacao.setInterval(600000);
    connect(&timeAtualizacao, &QTimer::timeout, this, &TFrmMenuRest::timeAtualizacaoTimer);
    timeAtualizacao.start();

    FormCreate();
}

TFrmMenuRest::~TFrmMenuRest() = default;

// The layout is a top row of launcher buttons, then the logo taking all remaining height (stretch
// 1), the menus, and five fixed-width status panels.
void TFrmMenuRest::criaInterface()
{
    auto* central = new QWidget(this);
    auto* coluna = new QVBoxLayout(central);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    auto* topo = new QWidget(central);
    topo->setObjectName(QStringLiteral("PnTopo"));
    topo->setAutoFillBackground(true);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(8, 4, 8, 4);
    SpbMovMesa = botao(topo, QStringLiteral("SpbMovMesa"), QStringLiteral("Mesas"), QStyle::SP_FileDialogDetailedView);
    SpbMovMesaTB = botao(topo, QStringLiteral("SpbMovMesaTB"), QStringLiteral("Mesas (Tablet)"), QStyle::SP_FileDialogListView);
    SpbMovMesaTB86 = botao(topo, QStringLiteral("SpbMovMesaTB86"), QStringLiteral("Mesas 800x600"), QStyle::SP_FileDialogContentsView);
    SpbFechar = botao(topo, QStringLiteral("SpbFechar"), QStringLiteral("Fechar"), QStyle::SP_DialogCloseButton);
    for (QToolButton* b : {SpbMovMesa, SpbMovMesaTB, SpbMovMesaTB86, SpbFechar})
        linha->addWidget(b);
    linha->addStretch();
    connect(SpbMovMesa, &QToolButton::clicked, this, &TFrmMenuRest::SpbMovMesaClick);
    connect(SpbMovMesaTB, &QToolButton::clicked, this, &TFrmMenuRest::SpbMovMesaTBClick);
    connect(SpbMovMesaTB86, &QToolButton::clicked, this, &TFrmMenuRest::SpbMovMesaTB86Click);
    connect(SpbFechar, &QToolButton::clicked, this, &TFrmMenuRest::SpbFecharClick);

    auto* logo = new Logo(central);
    logo->setObjectName(QStringLiteral("ImgLogo"));
    // The stretch in the logo's own layout pushes the support block down to the bottom-right
    // corner.
    auto* sobreLogo = new QVBoxLayout(logo);
    sobreLogo->addStretch();
    auto* telefone = new QWidget(logo);
    telefone->setObjectName(QStringLiteral("PnTelefone"));
    auto* colunaTel = new QVBoxLayout(telefone);
    auto* fornecedor = new QLabel(QStringLiteral("Controle de Mesas - Automação Comercial"), telefone);
    auto* suporte = new QLabel(QStringLiteral("Suporte: (41) 3000-0000"), telefone);
    for (QLabel* l : {fornecedor, suporte}) {
        l->setAlignment(Qt::AlignRight);
        l->setStyleSheet(QStringLiteral("color: white; font-size: 12pt;"));
        colunaTel->addWidget(l);
    }
    auto* canto = new QHBoxLayout;
    canto->addStretch();
    canto->addWidget(telefone);
    sobreLogo->addLayout(canto);

    coluna->addWidget(topo);
    coluna->addWidget(logo, 1);
    setCentralWidget(central);

    auto* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    arquivo->addAction(QStringLiteral("Movimentação de Mesas"), this, &TFrmMenuRest::SpbMovMesaClick);
    arquivo->addAction(QStringLiteral("Movimentação de Mesas (Tablet)"), this, &TFrmMenuRest::SpbMovMesaTBClick);
    auto* ajuda = menuBar()->addMenu(QStringLiteral("Ajuda"));
    ajuda->addAction(QStringLiteral("Procurar Atualização"), this, &TFrmMenuRest::ProcurarAtualizao1Click);
    ajuda->addAction(QStringLiteral("Configuração Conexão"), this, &TFrmMenuRest::ConfiguraodoBanco1Click);
    menuBar()->addAction(QStringLiteral("&Sair"), this, &TFrmMenuRest::SpbFecharClick);

    // Panels 0 to 2 are centred and 3 and 4 left-aligned. FormShow fills panels 0, 1 and 4; the
    // login sequence fills 2 and 3.
    const int larguras[5] = {80, 80, 100, 200, 400};
    for (int i = 0; i < 5; ++i) {
        auto* p = new QLabel(statusBar());
        p->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        p->setFixedWidth(larguras[i]);
        p->setAlignment((i <= 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        p->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(p);
        m_paineis[i] = p;
    }
    resize(1024, 768);
}

// An index outside 0..4 returns an empty string instead of reading past the array.
QString TFrmMenuRest::painel(int i) const { return i >= 0 && i < 5 ? m_paineis[i]->text() : QString(); }

void TFrmMenuRest::FormCreate()
{
    // A new version downloaded earlier is put in place now; the program then restarts.
    if (VerificaNovaVersao()) {
        // The caller reads encerrarJa and ends the run; Timer1 is never started, so no login
        // appears.
        m_encerrarJa = true;
        return;
    }
    // Timer1 stays stopped through the upgrade and starts only if it succeeds, so a failed upgrade
    // leaves the window up with no login.
    Timer1.stop();
    QElapsedTimer relogio;
    relogio.start();
    // The time is recorded even when the upgrade fails, for the CM_MEDE_INICIO report.
    const bool atualizado = AtualizaVersaoBanco(m_conexao.ConexaoDBX, PausaAtualizacaoMs());
    RegistraTempoAtualizacao(relogio.elapsed());
    if (!atualizado)
        return;   // version unreadable: the window is shown, no login follows
    // The search's sort indexes, for a database made before they existed. A failure (no
    // right to create them, table in use) costs only speed: the next start tries again.
    try {
        GaranteIndicesBusca(m_conexao.ConexaoDBX);
    } catch (const std::exception& e) {
        qWarning("Índices da consulta de produtos não criados: %s", e.what());
    }
    Timer1.start();
}

void TFrmMenuRest::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events repeat, for example after a restore from minimised; the flag limits FormShow to
    // the first one.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmMenuRest::FormShow()
{
    // When there is no PAF instance its INI file is not read, and Timer1Timer later opens the
    // tablet board.
    if (TFuncoesPAF* paf = TFuncoesPAF::Instancia()) {
        paf->LeArquivoINI();
        paf->ArqTemp = ArquivoPrograma(QStringLiteral("INTPOS.001"));
    }
    m_paineis[0]->setText(DataAtual().toString(FormatoDataCurta()));
    m_paineis[1]->setText(QStringLiteral("IP: ") + RetornaIPLocal());
    m_paineis[4]->setText(kTitulo);
    // Maximised is added to the current state flags instead of replacing them.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (qEnvironmentVariableIsSet("CM_MEDE_INICIO")) {
        // Stopping Timer1 keeps the modal login from blocking the measurement run. The zero-delay
        // single shot ends the program on the next loop turn, after the show has finished.
        Timer1.stop();
        QTextStream(stdout) << "inicio ms=" << MsDesdeInicioProcesso() << " atualizacao_ms=" << TempoAtualizacaoMs()
                            << " comandos=" << m_conexao.ConexaoDBX.comandosExecutados() << Qt::endl;
        QTimer::singleShot(0, this, [] { EncerraPrograma(); });
    }
}

void TFrmMenuRest::Timer1Timer()
{
    // The stop must come first: login.exec() runs a nested event loop, and a repeating timer would
    // fire again inside it and start a second login.
    Timer1.stop();   // the sequence runs once per run
    try {
        if (!DmCliente->Dados_Usuarios())
            DmCliente->Adciona_UsuarioPadrao();
    } catch (const std::exception& e) {
        TException::instancia()->ExibeException(this, QString::fromStdString(e.what()));
        // After an exception the program stays open with no login, and m_logado stays false, so
        // the boards cannot be opened.
        return;
    }
    // Company 1 is only a preset; a successful login overwrites IDEmpresaAtual with the ID of the
    // current company row, or 0.
    IDEmpresaAtual = 1;
    if (!DmNorvel->Dados_Empresa()) {
        Aviso(QStringLiteral("Aviso"), QStringLiteral("É necessário configurar o sistema!!!"));
        EncerraPrograma();
        return;
    }
    bool ok = false;
    {
        // The dialog lives in this block, so it is destroyed before the board opens. On success
        // the user name comes from the row the login made current in DmCliente.
        TFrmLoginUsuario login(this);
        login.sOK = false;
        login.exec();
        ok = login.sOK;
        if (ok)
            m_paineis[2]->setText(DmCliente->CdsUsuarios->texto(QStringLiteral("USUARIO")));
    }
    if (!ok) {
        EncerraPrograma();
        return;
    }
    m_logado = true;
    // The company chosen by the login is reloaded by its ID before its name and data are used.
    DmNorvel->Dados_Empresa(IDEmpresaAtual);
    m_paineis[3]->setText(DmNorvel->CdsEmpresa->texto(QStringLiteral("RAZAO_SOCIAL")));
    DmNorvel->CarregaDadosEmpresa();
    const TFuncoesPAF* paf = TFuncoesPAF::Instancia();
    // With no PAF instance, or gTelaPadrao equal to 0, the tablet board opens; any other value
    // opens the 800x600 board.
    if (!paf || paf->gTelaPadrao == 0)
        abreQuadro<TFrmMovMesasTB>();
    else
        abreQuadro<TFrmMovMesasTB86>();
}

template <class Quadro>
void TFrmMenuRest::abreQuadro()
{
    // Every board opening passes through here, so menus and buttons are refused until the login
    // succeeds.
    if (!m_logado)
        return;
    // A fresh board each time; it is destroyed when it closes, also when it fails.
    ExibeFormModal<Quadro>(this);
}

void TFrmMenuRest::SpbMovMesaClick() { abreQuadro<TFrmMovMesas>(); }
void TFrmMenuRest::SpbMovMesaTBClick() { abreQuadro<TFrmMovMesasTB>(); }
void TFrmMenuRest::SpbMovMesaTB86Click() { abreQuadro<TFrmMovMesasTB86>(); }
// Fechar ends the whole program, not only this window.
void TFrmMenuRest::SpbFecharClick() { EncerraPrograma(); }

// Manual and periodic checks pass the same timer and differ only in the mode.
void TFrmMenuRest::ProcurarAtualizao1Click() { ProcuraAtualizacao(ModoVerificacao::Pedido, timeAtualizacao, this); }

void TFrmMenuRest::timeAtualizacaoTimer() { ProcuraAtualizacao(ModoVerificacao::Automatico, timeAtualizacao, this); }

void TFrmMenuRest::ConfiguraodoBanco1Click()
{
    // Unlike the login dialog, a refused or cancelled master password adds no message here.
    if (PedeSenhaMaster(this))
        AbreTelaConfiguracao(this);
}

void TFrmMenuRest::closeEvent(QCloseEvent* e)
{
    // Always allowed; a downloaded new version is put in place on the way out.
    if (TrocaVersaoAoFechar())
        EncerraPrograma();
    e->accept();
}
