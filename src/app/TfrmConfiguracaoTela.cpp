// The dialog's pages and controls; the behaviour lives in the other TfrmConfiguracao files.
#include "TfrmConfiguracao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// One shared text, shown through Dica on the Servidor, Caixa and Retaguarda pages, so editing it
// changes all three.
const QString DicaConexao = QStringLiteral(
    "Ao efetuar a configuração, utilizar o botão gravar e depois testar conexão para confirmar que a conexão será feita.");
// Shown at the foot of the Geral page, below the two quantity spin boxes it describes.
const QString DicaSequencial = QStringLiteral(
    "Controle de Sequencial é usado para armazenar uma quantidade X de sequencias que será usada pelo caixa. Quando o "
    "sistema verificar que a quantidade de sequencial esta abaixo do minimo, será feita uma nova recarga automáticamente "
    "pelo caixa.");

// Sets objectName from a Latin-1 literal and returns the same pointer with its own type T. This
// lets one expression create a widget, name it and assign it to a typed member. fromLatin1 maps
// each byte to one character, so names must be plain Latin-1.
template <class T>
T* Nomeado(T* w, const char* nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// The line edit is parented to pai, so it is destroyed with its page.
QLineEdit* Texto(QWidget* pai, const char* nome) { return Nomeado(new QLineEdit(pai), nome); }

// Built on Texto, so it carries the name too. With no context menu there is no right-click Copy,
// Paste or Select All on the field.
QLineEdit* Senha(QWidget* pai, const char* nome)
{
    auto* e = Texto(pai, nome);
    e->setEchoMode(QLineEdit::Password);   // Qt also refuses to copy it out
    e->setContextMenuPolicy(Qt::NoContextMenu);
    return e;
}

// Items are added in the given order. With editavel set, the user can type a value that is not in
// the list; the ports, baud rates, digit counts and decimals use this. An empty list gives an
// empty combo box, as with cmbModeloECF.
QComboBox* Lista(QWidget* pai, const char* nome, const QStringList& itens, bool editavel = false)
{
    auto* c = Nomeado(new QComboBox(pai), nome);
    c->setEditable(editavel);
    c->addItems(itens);
    return c;
}

// Pages add these with the single-widget addRow, so each check box spans the whole form row.
QCheckBox* Caixa(QWidget* pai, const char* nome, const QString& texto)
{
    return Nomeado(new QCheckBox(texto, pai), nome);
}

// Caption only; the page builder places the button with ComBotao and connects its click.
QToolButton* Reticencias(QWidget* pai, const char* nome)
{
    auto* b = Nomeado(new QToolButton(pai), nome);
    b->setText(QStringLiteral("..."));
    return b;
}

// QFormLayout takes one widget per field column, so the field and its button are wrapped in an
// unnamed container to share a row. Zero margins keep the field aligned with the other rows.
// Stretch factor 1 gives the field all the spare width while the button keeps its size hint.
QWidget* ComBotao(QWidget* pai, QWidget* campo, QWidget* botao)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(campo, 1);
    l->addWidget(botao);
    return w;
}

// Word wrap lets a long hint fit the page width instead of widening the dialog. The style sheet
// gives the hint a fixed text colour.
QLabel* Dica(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #1f4e79;"));
    return l;
}

// Converts integers to their decimal texts in the same order, e.g. {5, 6, 7, 8} gives "5", "6",
// "7", "8".
QStringList Numeros(std::initializer_list<int> valores)
{
    QStringList r;
    for (int v : valores)
        r << QString::number(v);
    return r;
}

} // namespace

// The order of the addTab calls fixes the tab indexes: Servidor 0, Caixa 1, Retaguarda 2,
// Interface 3, Geral 4, Manutenção do Banco 5, Nuvem 6, Grava Inicialização 7. Each page is
// created and stored in its member first, because the tab-change handler compares against those
// members.
void TfrmConfiguracao::criaTela()
{
    // Created with this as parent, the column becomes the dialog's layout, and widgets added to it
    // are parented to the dialog.
    auto* coluna = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Configuração do Acesso ao Banco de Dados"), this);
    // The title font is derived from the current font: 1.4 times its point size, bold. For
    // example, 9 pt becomes 12.6 pt.
    QFont f = titulo->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    titulo->setFont(f);
    coluna->addWidget(titulo);

    // Added with stretch 1 below, so the tabs take all extra height and the title and button row
    // keep their natural height.
    pgcPaginas = Nomeado(new QTabWidget(this), "pgcPaginas");
    TabServidor = criaPaginaServidor();
    TabCaixa = criaPaginaBanco(true);
    TabRetaguarda = criaPaginaBanco(false);
    TabInterface = criaPaginaInterface();
    TabGeral = criaPaginaGeral();
    TabSheet6 = criaPaginaManutencao();
    TabSheet7 = criaPaginaNuvem();
    TabEstacao = criaPaginaEstacao();
    pgcPaginas->addTab(TabServidor, QStringLiteral("Servidor"));
    pgcPaginas->addTab(TabCaixa, QStringLiteral("Caixa"));
    pgcPaginas->addTab(TabRetaguarda, QStringLiteral("Retaguarda"));
    pgcPaginas->addTab(TabInterface, QStringLiteral("Interface"));
    pgcPaginas->addTab(TabGeral, QStringLiteral("Geral"));
    pgcPaginas->addTab(TabSheet6, QStringLiteral("Manutenção do Banco"));
    pgcPaginas->addTab(TabSheet7, QStringLiteral("Nuvem"));
    pgcPaginas->addTab(TabEstacao, QStringLiteral("Grava Inicialização"));
    coluna->addWidget(pgcPaginas, 1);

    // Created without a parent; addLayout on the column adopts it.
    auto* comandos = new QHBoxLayout;
    // Sair sits on the left; the stretch pushes the two save buttons to the right edge.
    spdSair = Nomeado(new QPushButton(QStringLiteral("Sair"), this), "spdSair");
    spdSalvar = Nomeado(new QPushButton(QStringLiteral("Salvar Conexão"), this), "spdSalvar");
    SpeedButton4 = Nomeado(new QPushButton(QStringLiteral("Gravar Arq. Verificação"), this), "SpeedButton4");
    // Inside a dialog, Qt makes push buttons auto-default, so Enter pressed in a line edit could
    // click one of them. Turning this off keeps typing from triggering Sair or a save.
    for (QPushButton* b : {spdSair, spdSalvar, SpeedButton4})
        b->setAutoDefault(false);
    comandos->addWidget(spdSair);
    comandos->addStretch();
    comandos->addWidget(spdSalvar);
    comandos->addWidget(SpeedButton4);
    coluna->addLayout(comandos);

    connect(spdSair, &QPushButton::clicked, this, &TfrmConfiguracao::spdSairClick);
    connect(spdSalvar, &QPushButton::clicked, this, &TfrmConfiguracao::spdSalvarClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TfrmConfiguracao::SpeedButton4Click);
    // The index argument is ignored; the handler compares the current widget with the stored
    // pages, so it does not depend on tab order. Only the Manutenção and Nuvem pages have a show
    // handler. The connection is made after all addTab calls, so the switch from no tab to tab 0
    // during construction does not reach it.
    connect(pgcPaginas, &QTabWidget::currentChanged, this, [this](int) {
        if (pgcPaginas->currentWidget() == TabSheet6)
            TabSheet6Show();
        else if (pgcPaginas->currentWidget() == TabSheet7)
            TabSheet7Show();
    });
    // Sets only the starting size; the layouts can still enlarge the dialog to their minimum size.
    resize(760, 600);
}

// The driver combo is editable, so a driver not among the two items can be typed. Its
// currentTextChanged reaches cmbDriverServerChange on every keystroke as well as on a selection.
QWidget* TfrmConfiguracao::criaPaginaServidor()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    cmbDriverServer = Lista(p, "cmbDriverServer", {QStringLiteral("PostgreSql"), QStringLiteral("Firebird")}, true);
    edtHostServer = Texto(p, "edtHostServer");
    edtDatabaseServer = Texto(p, "edtDatabaseServer");
    SpbPathDados = Reticencias(p, "SpbPathDados");
    lblExemploServer = Nomeado(new QLabel(QStringLiteral("Ex.: nome do banco no servidor PostgreSQL"), p), "lblExemploServer");
    edtUserServer = Texto(p, "edtUserServer");
    edtPasswordServer = Senha(p, "edtPasswordServer");
    spdTestaServidor = Nomeado(new QPushButton(QStringLiteral("Testar Conexão"), p), "spdTestaServidor");
    form->addRow(QStringLiteral("Tipo de Banco:"), cmbDriverServer);
    form->addRow(QStringLiteral("Endereço IP:"), edtHostServer);
    form->addRow(QStringLiteral("Database:"), ComBotao(p, edtDatabaseServer, SpbPathDados));
    // An empty label puts the example text in the field column, directly under the Database field.
    form->addRow(QString(), lblExemploServer);
    form->addRow(QStringLiteral("User:"), edtUserServer);
    form->addRow(QStringLiteral("Password:"), edtPasswordServer);
    // A single-widget row spans both columns, so the hint and the test button run full width.
    form->addRow(Dica(p, DicaConexao));
    form->addRow(spdTestaServidor);
    connect(cmbDriverServer, &QComboBox::currentTextChanged, this, &TfrmConfiguracao::cmbDriverServerChange);
    connect(SpbPathDados, &QToolButton::clicked, this, &TfrmConfiguracao::SpbPathDadosClick);
    connect(spdTestaServidor, &QPushButton::clicked, this, &TfrmConfiguracao::spdTestaServidorClick);
    return p;
}

// One builder serves both the Caixa page (caixa true) and the Retaguarda page (false). The flag
// picks the object names, the members filled and the slots connected. Widgets go into locals
// first, so both branches share one layout sequence. A second call with the same flag would
// overwrite that branch's five members.
QWidget* TfrmConfiguracao::criaPaginaBanco(bool caixa)
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    auto* banco = Texto(p, caixa ? "edtDatabaseCaixa" : "edtDatabaseRetaguarda");
    auto* botao = Reticencias(p, caixa ? "btnCx" : "btnRetaguarda");
    auto* usuario = Texto(p, caixa ? "edtUserCaixa" : "edtUserRetaguarda");
    auto* senha = Senha(p, caixa ? "edtPasswordCaixa" : "edtPasswordRetaguarda");
    auto* testa = Nomeado(new QPushButton(QStringLiteral("Testar Conexão"), p), caixa ? "spdTestaCaixa" : "spdTestaRetaguarda");
    form->addRow(QStringLiteral("Database:"), ComBotao(p, banco, botao));
    form->addRow(QStringLiteral("User:"), usuario);
    form->addRow(QStringLiteral("Password:"), senha);
    form->addRow(Dica(p, DicaConexao));
    form->addRow(testa);
    // The connect calls read the members just assigned, so they must come after the assignments.
    if (caixa) {
        edtDatabaseCaixa = banco;
        btnCx = botao;
        edtUserCaixa = usuario;
        edtPasswordCaixa = senha;
        spdTestaCaixa = testa;
        connect(btnCx, &QToolButton::clicked, this, &TfrmConfiguracao::btnCxClick);
        connect(spdTestaCaixa, &QPushButton::clicked, this, &TfrmConfiguracao::spdTestaCaixaClick);
    } else {
        edtDatabaseRetaguarda = banco;
        btnRetaguarda = botao;
        edtUserRetaguarda = usuario;
        edtPasswordRetaguarda = senha;
        spdTestaRetaguarda = testa;
        connect(btnRetaguarda, &QToolButton::clicked, this, &TfrmConfiguracao::btnRetaguardaClick);
        connect(spdTestaRetaguarda, &QPushButton::clicked, this, &TfrmConfiguracao::spdTestaRetaguardaClick);
    }
    return p;
}

// All three combo boxes are non-editable, so the user can only pick one of the listed texts.
QWidget* TfrmConfiguracao::criaPaginaInterface()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    cmbLayout = Lista(p, "cmbLayout",
                      {QStringLiteral("Padrão Azul Escuro"), QStringLiteral("Padrão 800 x 600"), QStringLiteral("Listagem Com Logo"),
                       QStringLiteral("Padrão 800 x 600 Touch"), QStringLiteral("Padrão 1024 x 768"),
                       QStringLiteral("Padrão 1024 x 768 Touch"), QStringLiteral("Azul Piscina")});
    cmbCorFonteIcon = Lista(p, "cmbCorFonteIcon",
                            {QStringLiteral("Preta"), QStringLiteral("Amarela"), QStringLiteral("Branca"), QStringLiteral("Vermelha")});
    cmbFechamento = Lista(p, "cmbFechamento", {QStringLiteral("Horizontal (Touch)"), QStringLiteral("Vertical")});
    form->addRow(QStringLiteral("Layout    "), cmbLayout);
    form->addRow(QStringLiteral("Cor da Fonte do icone"), cmbCorFonteIcon);
    form->addRow(QStringLiteral("Fechamento Caixa:  "), cmbFechamento);
    return p;
}

QWidget* TfrmConfiguracao::criaPaginaGeral()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    spnQuantReserva = Nomeado(new QSpinBox(p), "spnQuantReserva");
    spnQuantMinima = Nomeado(new QSpinBox(p), "spnQuantMinima");
    // Raises QSpinBox's default range of 0 to 99, so a quantity such as 500 can be entered;
    // negative values are still refused.
    for (QSpinBox* s : {spnQuantReserva, spnQuantMinima})
        s->setRange(0, std::numeric_limits<int>::max());
    chkFalhaServidor = Caixa(p, "chkFalhaServidor", QStringLiteral("Aviso de falha o tentar gera quantidade Reserva."));
    chkSequenciaLocal = Caixa(p, "chkSequenciaLocal", QStringLiteral("Utilizar apenas sequência local."));
    chkSequenciaMenor = Caixa(p, "chkSequenciaMenor", QStringLiteral("Avisar quando sequencia do servidor for menor."));
    chkSuporteOnline = Caixa(p, "chkSuporteOnline", QStringLiteral("Emitir alerta para suporte - OnLine."));
    chkSelecionaVendedor = Caixa(p, "chkSelecionaVendedor", QStringLiteral("Selecionar Vendedor (Comanda)"));
    // Non-editable, so only these four library choices can be picked.
    cmbCriptografia = Lista(p, "cmbCriptografia",
                            {QStringLiteral("libCapicom"), QStringLiteral("libCapicomDelphiSoap"), QStringLiteral("libNone"),
                             QStringLiteral("libOpenSSL")});
    form->addRow(QStringLiteral("Quant. Reservadas:"), spnQuantReserva);
    form->addRow(QStringLiteral("Quant. Minima:"), spnQuantMinima);
    // Each check box gets its own full-width row, in the order listed.
    for (QCheckBox* c : {chkFalhaServidor, chkSequenciaLocal, chkSequenciaMenor, chkSuporteOnline, chkSelecionaVendedor})
        form->addRow(c);
    form->addRow(QStringLiteral("Tipo Criptografia "), cmbCriptografia);
    form->addRow(Dica(p, DicaSequencial));
    return p;
}

// Button2 is Backup and Button1 is Restaurar, and Backup is placed first. The log is read-only to
// the user, but the program can still write to it.
QWidget* TfrmConfiguracao::criaPaginaManutencao()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    edtBancoBackup = Texto(p, "edtBancoBackup");
    edtArquivoBackup = Texto(p, "edtArquivoBackup");
    Button2 = Nomeado(new QPushButton(QStringLiteral("Backup"), p), "Button2");
    Button1 = Nomeado(new QPushButton(QStringLiteral("Restaurar"), p), "Button1");
    memLog = Nomeado(new QPlainTextEdit(p), "memLog");
    memLog->setReadOnly(true);
    // The trailing stretch keeps both buttons at the left.
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Button2);
    botoes->addWidget(Button1);
    botoes->addStretch();
    form->addRow(QStringLiteral("Banco de Dados:"), edtBancoBackup);
    form->addRow(QStringLiteral("Arquivo Backup:"), edtArquivoBackup);
    form->addRow(botoes);
    form->addRow(new QLabel(QStringLiteral("Log:"), p));
    form->addRow(memLog);
    connect(Button2, &QPushButton::clicked, this, &TfrmConfiguracao::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmConfiguracao::Button1Click);
    return p;
}

QWidget* TfrmConfiguracao::criaPaginaNuvem()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    edtBancoNuvem = Texto(p, "edtBancoNuvem");
    Button3 = Nomeado(new QPushButton(QStringLiteral("Nuvem"), p), "Button3");
    // Clicking a link only emits anchorClicked; the shown document stays as it is.
    webNuvem = Nomeado(new QTextBrowser(p), "webNuvem");
    webNuvem->setOpenLinks(false);   // a page shown, not a browser
    form->addRow(QStringLiteral("Banco de Dados:"), ComBotao(p, edtBancoNuvem, Button3));
    form->addRow(webNuvem);
    connect(Button3, &QPushButton::clicked, this, &TfrmConfiguracao::Button3Click);
    return p;
}

// Holds a second tab widget whose four pages are each built by a criaEstacao* method and wrapped
// in a scroll area.
QWidget* TfrmConfiguracao::criaPaginaEstacao()
{
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    pgcEstacao = Nomeado(new QTabWidget(p), "pgcEstacao");
    // The station pages are long; on an 800 x 600 screen they scroll.
    const auto rolavel = [](QWidget* pagina) {
        // widgetResizable lets the page stretch to the area's width and only scroll when it is
        // taller than the area. The area has no parent until addTab reparents it, and it takes
        // ownership of pagina.
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(pagina);
        return area;
    };
    pgcEstacao->addTab(rolavel(criaEstacaoECF()), QStringLiteral("Dados ECF"));
    pgcEstacao->addTab(rolavel(criaEstacaoTEF()), QStringLiteral("TEF"));
    pgcEstacao->addTab(rolavel(criaEstacaoBalanca()), QStringLiteral("Balança"));
    pgcEstacao->addTab(rolavel(criaEstacaoGeral()), QStringLiteral("Geral"));
    l->addWidget(pgcEstacao);
    return p;
}

// The model list is empty and non-editable. The port list is empty but editable, so a port can
// only be typed. Baud rates run from 110 up to 115200.
QWidget* TfrmConfiguracao::criaEstacaoECF()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    cmbModeloECF = Lista(p, "cmbModeloECF", {});
    cmbPortaECF = Lista(p, "cmbPortaECF", {}, true);
    cmbBaudRateECF = Lista(p, "cmbBaudRateECF",
                           Numeros({110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200}), true);
    edtGTECF = Texto(p, "edtGTECF");
    edtCaixaECF = Texto(p, "edtCaixaECF");
    edtSerialECF = Texto(p, "edtSerialECF");
    edtDinheiro = Texto(p, "edtDinheiro");
    edtCartao = Texto(p, "edtCartao");
    edtCheque = Texto(p, "edtCheque");
    edtPromissoria = Texto(p, "edtPromissoria");
    edtCarnet = Texto(p, "edtCarnet");
    edtBoleto = Texto(p, "edtBoleto");
    edtOutros = Texto(p, "edtOutros");
    form->addRow(QStringLiteral("Modelo"), cmbModeloECF);
    form->addRow(QStringLiteral("Porta"), cmbPortaECF);
    form->addRow(QStringLiteral("BaudRate"), cmbBaudRateECF);
    form->addRow(QStringLiteral("Totalizador Geral"), edtGTECF);
    form->addRow(QStringLiteral("Caixa Nº"), edtCaixaECF);
    form->addRow(QStringLiteral("Serial do ECF"), edtSerialECF);
    form->addRow(QStringLiteral("Dinheiro"), edtDinheiro);
    form->addRow(QStringLiteral("Cartão"), edtCartao);
    form->addRow(QStringLiteral("Cheque"), edtCheque);
    form->addRow(QStringLiteral("Promissória"), edtPromissoria);
    form->addRow(QStringLiteral("Carnet"), edtCarnet);
    form->addRow(QStringLiteral("Boleto"), edtBoleto);
    form->addRow(QStringLiteral("Outros"), edtOutros);
    return p;
}

QWidget* TfrmConfiguracao::criaEstacaoTEF()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    edtNumTerminal = Texto(p, "edtNumTerminal");
    // Each item text begins with its code, as in "0 - TEF Discado".
    cmbTipoTEF = Lista(p, "cmbTipoTEF", {QStringLiteral("0 - TEF Discado"), QStringLiteral("1 - TEF Dedicado")});
    edtPathTEFDial = Texto(p, "edtPathTEFDial");
    edtPathTECBAN = Texto(p, "edtPathTECBAN");
    edtPathHiperTEF = Texto(p, "edtPathHiperTEF");
    chkPossuiTEF = Caixa(p, "chkPossuiTEF", QStringLiteral("Possui TEF"));
    chkViaUnica = Caixa(p, "chkViaUnica", QStringLiteral("Cupom em via única"));
    chkCartaoQuali = Caixa(p, "chkCartaoQuali", QStringLiteral("Cartão Qualidade"));
    chkVerEstadoECF = Caixa(p, "chkVerEstadoECF", QStringLiteral("Verificar estado atual no fechamento do cupom"));
    cmbUsarPOS = Lista(p, "cmbUsarPOS", {QStringLiteral("Usar TEF"), QStringLiteral("Usar POS"), QStringLiteral("Usar TEF/POS")});
    form->addRow(QStringLiteral("Numero do Terminal"), edtNumTerminal);
    form->addRow(QStringLiteral("Tipo TEF"), cmbTipoTEF);
    form->addRow(QStringLiteral("Path de comunicação TEF (Cielo, Redecard, Amex)"), edtPathTEFDial);
    form->addRow(QStringLiteral("Path de comunicação TECBAN"), edtPathTECBAN);
    form->addRow(QStringLiteral("Path de comunicação HiperTEF"), edtPathHiperTEF);
    for (QCheckBox* c : {chkPossuiTEF, chkViaUnica, chkCartaoQuali, chkVerEstadoECF})
        form->addRow(c);
    form->addRow(QStringLiteral("Tipo de Operação"), cmbUsarPOS);
    return p;
}

QWidget* TfrmConfiguracao::criaEstacaoBalanca()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    cmbModeloBal = Lista(p, "cmbModeloBal", {});
    // The loop gives COM1 to COM8. The combo is editable, so any other port name can be typed.
    QStringList portas;
    for (int i = 1; i <= 8; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    cmbPortaBal = Lista(p, "cmbPortaBal", portas, true);
    // This list stops at 57600; the ECF list also offers 115200.
    cmbBaudRateBal = Lista(p, "cmbBaudRateBal", Numeros({110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600}), true);
    cmbDataBits = Lista(p, "cmbDataBits", Numeros({5, 6, 7, 8}), true);
    cmbParity = Lista(p, "cmbParity", {QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even"), QStringLiteral("mark"),
                                       QStringLiteral("space")});
    // Non-editable, so the stop bits value is always one of these three texts.
    cmbStopBits = Lista(p, "cmbStopBits", {QStringLiteral("s1"), QStringLiteral("s1,5"), QStringLiteral("s2")});
    cmbHandshake = Lista(p, "cmbHandshake", {QStringLiteral("Nenhum"), QStringLiteral("XON/XOFF"), QStringLiteral("RTS/CTS"),
                                             QStringLiteral("DTR/DSR")});
    edtDigitoBal = Texto(p, "edtDigitoBal");
    cmbNumDigitos = Lista(p, "cmbNumDigitos", Numeros({4, 5, 6}), true);
    form->addRow(QStringLiteral("Balanca"), cmbModeloBal);
    form->addRow(QStringLiteral("Porta Serial"), cmbPortaBal);
    form->addRow(QStringLiteral("Baud rate"), cmbBaudRateBal);
    form->addRow(QStringLiteral("Data Bits"), cmbDataBits);
    form->addRow(QStringLiteral("Parity"), cmbParity);
    form->addRow(QStringLiteral("Stop Bits"), cmbStopBits);
    form->addRow(QStringLiteral("Handshaking"), cmbHandshake);
    form->addRow(QStringLiteral("Ident. de Cod. de Balança"), edtDigitoBal);
    form->addRow(QStringLiteral("Nº digitos no cod. prod."), cmbNumDigitos);
    return p;
}

// Rows mix labelled fields with groups of full-width check boxes, in the order of the addRow calls
// below.
QWidget* TfrmConfiguracao::criaEstacaoGeral()
{
    auto* p = new QWidget;
    auto* form = new QFormLayout(p);
    cmbImpressora = Lista(p, "cmbImpressora", {});
    cmbModeloImpressora = Lista(p, "cmbModeloImpressora", {QStringLiteral("Elgin VOX"), QStringLiteral("Dascom DT-230")});
    edtConexaoImpressora = Texto(p, "edtConexaoImpressora");
    chkDAVPV = Caixa(p, "chkDAVPV", QStringLiteral("Usa DAV e Pre-Venda"));
    chkPosto = Caixa(p, "chkPosto", QStringLiteral("Usa posto de combustível"));
    chkRestaurante = Caixa(p, "chkRestaurante", QStringLiteral("Usa Bar e Restaurante"));
    // Offers 2 to 5 decimal places; editable, so another count can be typed.
    cmbDecimais = Lista(p, "cmbDecimais", Numeros({2, 3, 4, 5}), true);
    chkMFDDLL = Caixa(p, "chkMFDDLL", QStringLiteral("Comando MFD AcBr DLL"));
    edtCER = Texto(p, "edtCER");
    edtRetirada = Texto(p, "edtRetirada");
    edtMensagemPromo = Texto(p, "edtMensagemPromo");
    chkSincComanda = Caixa(p, "chkSincComanda", QStringLiteral("Sincronizar Comandas"));
    chkVerECFItem = Caixa(p, "chkVerECFItem", QStringLiteral("Verifica ECF antes de incluir item"));
    chkCupomPromo = Caixa(p, "chkCupomPromo", QStringLiteral("Emitir cupom promocional"));
    edtMinPromo = Texto(p, "edtMinPromo");
    // Each item text begins with its code, from 0 to 2.
    cmbConsultaCli = Lista(p, "cmbConsultaCli",
                           {QStringLiteral("0 - Padrão por codigo"), QStringLiteral("1 - Padrão por nome"),
                            QStringLiteral("2 - Padrão por cpf/cnpj")});
    chkMensContingencia = Caixa(p, "chkMensContingencia", QStringLiteral("Mensagem Conting. Fechamento"));
    chkMotivoRetirada = Caixa(p, "chkMotivoRetirada", QStringLiteral("Informar motivo da retirada"));
    chkCancNFCe = Caixa(p, "chkCancNFCe", QStringLiteral("Canc. NFCe apenas apos emitida"));
    chkImprimirNFCe = Caixa(p, "chkImprimirNFCe", QStringLiteral("Imprimir NFCe automatica"));
    form->addRow(QStringLiteral("Impressora:"), cmbImpressora);
    form->addRow(QStringLiteral("Modelo"), cmbModeloImpressora);
    form->addRow(QStringLiteral("Conexao"), edtConexaoImpressora);
    for (QCheckBox* c : {chkDAVPV, chkPosto, chkRestaurante})
        form->addRow(c);
    form->addRow(QStringLiteral("Decimais"), cmbDecimais);
    form->addRow(chkMFDDLL);
    form->addRow(QStringLiteral("CER"), edtCER);
    form->addRow(QStringLiteral("Retirada programada"), edtRetirada);
    form->addRow(QStringLiteral("Mensagem promocional"), edtMensagemPromo);
    for (QCheckBox* c : {chkSincComanda, chkVerECFItem, chkCupomPromo})
        form->addRow(c);
    form->addRow(QStringLiteral("Min.Promocional"), edtMinPromo);
    form->addRow(QStringLiteral("Consulta de Cliente"), cmbConsultaCli);
    for (QCheckBox* c : {chkMensContingencia, chkMotivoRetirada, chkCancNFCe, chkImprimirNFCe})
        form->addRow(c);
    return p;
}
