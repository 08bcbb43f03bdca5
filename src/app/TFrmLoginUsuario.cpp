#include "TFrmLoginUsuario.h"

#include "AberturaConfiguracao.h"
#include "Globais.h"
#include "RegrasLogin.h"
#include "Sessao.h"
#include "TDmCliente.h"
#include "TDmNorvel.h"
#include "TFrmSenhaMaster.h"
#include "TecladoVirtual.h"
#include "Janelas.h"
#include "uLibrary.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>

namespace {
const QString Atencao = QStringLiteral("Atenção");

// Tells when a control loses the focus. Its own object: the window base already filters every
// event of the application through the window, so the window itself would see each one twice.
class SaidaDoCampo : public QObject {
public:
    SaidaDoCampo(QWidget* campo, std::function<void(Qt::FocusReason)> aoSair)
        : QObject(campo), m_aoSair(std::move(aoSair))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusOut)
            m_aoSair(static_cast<QFocusEvent*>(evento)->reason());
        return false;
    }

private:
    std::function<void(Qt::FocusReason)> m_aoSair;
};

QPushButton* Botao(const QString& texto, const char* nome, QWidget* dono)
{
    auto* b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    return b;
}
} // namespace

TFrmLoginUsuario::TFrmLoginUsuario(QWidget* parent)
    : TFrmPadrao(parent),
      LblEmpresa(new QLabel(this)),
      EdtUsuario(new QLineEdit(this)),
      EdtSenha(new QLineEdit(this)),
      btnEntrar(Botao(QStringLiteral("&OK"), "btnEntrar", this)),
      btnSair(Botao(QStringLiteral("&Sair"), "btnSair", this)),
      BitBtn1(Botao(QStringLiteral("Teclado"), "BitBtn1", this)),
      btnConfig(Botao(QStringLiteral("Configurar"), "btnConfig", this))
{
    setWindowTitle(QStringLiteral("Login de Sistema - Emissor de NFCe"));

    auto* titulo = new QLabel(QStringLiteral("Login de Usuário"), this);
    QFont fonteTitulo = titulo->font();
    fonteTitulo.setPointSize(fonteTitulo.pointSize() + 6);
    fonteTitulo.setBold(true);
    titulo->setFont(fonteTitulo);
    LblEmpresa->setObjectName(QStringLiteral("LblEmpresa"));

    EdtUsuario->setObjectName(QStringLiteral("EdtUsuario"));
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));   // '#'
    for (QLineEdit* e : {EdtUsuario, EdtSenha})
        e->setMinimumHeight(36);
    connect(EdtUsuario, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        const int cursor = EdtUsuario->cursorPosition();
        EdtUsuario->setText(maiusculo);
        EdtUsuario->setCursorPosition(cursor);
    });
    // An attempt also runs when the password edit is left, but only when the user moves on:
    // not when a message box or another window takes the focus.
    new SaidaDoCampo(EdtSenha, [this](Qt::FocusReason motivo) {
        switch (motivo) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::OtherFocusReason:
            if (isVisible() && !m_tentouNoEnter)
                tentativa();
            break;
        default:
            break;
        }
    });

    // A click on OK or Sair must not first leave the password edit (that would be a second
    // attempt); the keyboard and configuration buttons never take the focus.
    btnEntrar->setFocusPolicy(Qt::TabFocus);
    btnSair->setFocusPolicy(Qt::TabFocus);
    // Enter on a focused button presses it (Enter in the edits is taken before the dialog sees it).
    btnEntrar->setAutoDefault(true);
    btnSair->setAutoDefault(true);
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    btnConfig->setFocusPolicy(Qt::NoFocus);
    BitBtn1->setToolTip(QStringLiteral("Teclado virtual"));
    btnConfig->setToolTip(QStringLiteral("Configuração do caixa"));
    connect(btnEntrar, &QPushButton::clicked, this, &TFrmLoginUsuario::btnEntrarClick);
    connect(btnSair, &QPushButton::clicked, this, &TFrmLoginUsuario::btnSairClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLoginUsuario::BitBtn1Click);
    connect(btnConfig, &QPushButton::clicked, this, &TFrmLoginUsuario::btnConfigClick);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    campos->addWidget(EdtUsuario, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
    campos->addWidget(EdtSenha, 1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(btnConfig);
    botoes->addStretch();
    botoes->addWidget(btnEntrar);
    botoes->addWidget(btnSair);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(LblEmpresa);
    layout->addLayout(campos);
    layout->addStretch();
    layout->addLayout(botoes);

    setTabOrder(EdtUsuario, EdtSenha);
    setTabOrder(EdtSenha, btnEntrar);
    setTabOrder(btnEntrar, btnSair);
    resize(460, 260);
}

void TFrmLoginUsuario::showEvent(QShowEvent* evento)
{
    TFrmPadrao::showEvent(evento);
    if (evento->spontaneous())
        return;
    // The company the program will work for: the last row of the register.
    if (DmNorvel && DmNorvel->Dados_Empresa())
        DmNorvel->CdsEmpresa->ultimo();
    LblEmpresa->setText(DmNorvel && DmNorvel->CdsEmpresa->ativo()
                            ? DmNorvel->CdsEmpresa->texto(QStringLiteral("RAZAO_SOCIAL"))
                            : QString());
    sOK = false;
    m_tentativas = 0;
    m_saindo = false;
    EdtUsuario->setFocus();
}

void TFrmLoginUsuario::tentativa()
{
    if (m_emTentativa || m_saindo)
        return;
    if (EdtUsuario->text().trimmed().isEmpty() || EdtSenha->text().trimmed().isEmpty())
        return;
    m_emTentativa = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_emTentativa};

    if (DmNorvel)
        DmNorvel->sIDFuncionario = 0;
    ++m_tentativas;

    const ResultadoLogin r = VerificaLogin(*gConexaoDados, EdtUsuario->text(), EdtSenha->text());
    if (r.situacao == ResultadoLogin::Situacao::Desativado) {
        // Counted, but never the attempt that closes the dialog.
        Aviso(Atencao, MensagemLogin(r));
        sOK = false;
        EdtUsuario->setFocus();
        return;
    }
    if (r.situacao == ResultadoLogin::Situacao::Aceito) {
        Sessao& sessao = SessaoAtual();
        sessao.idUsuario = r.idUsuario;
        sessao.usuario = EdtUsuario->text().toUpper();
        sessao.idFuncionario = r.idFuncionario;
        // The user's row stays current in the module: the main window shows its name.
        if (DmCliente)
            DmCliente->Dados_Usuarios(sessao.usuario);
        if (DmNorvel) {
            DmNorvel->sIDFuncionario = r.idFuncionario;
            ConjuntoDados& empresa = *DmNorvel->CdsEmpresa;
            IDEmpresaAtual = empresa.ativo() ? empresa.inteiro(QStringLiteral("ID")) : 0;
        }
        sOK = true;
        sai(true);
        return;
    }
    Aviso(Atencao, MensagemLogin(r));
    if (m_tentativas < 3) {
        EdtUsuario->setFocus();
        return;
    }
    sOK = false;
    sai(false);
}

void TFrmLoginUsuario::sai(bool aceito)
{
    m_saindo = true;
    FechaTecladoVirtual();
    if (aceito)
        accept();
    else
        reject();
}

void TFrmLoginUsuario::btnEntrarClick() { tentativa(); }

void TFrmLoginUsuario::btnSairClick()
{
    m_saindo = true;
    sOK = false;
    reject();
}

void TFrmLoginUsuario::BitBtn1Click()
{
    AbreTecladoVirtual();
    EdtUsuario->setFocus();
}

void TFrmLoginUsuario::btnConfigClick()
{
    if (PedeSenhaMaster(this))
        AbreTelaConfiguracao(this);
    else
        Aviso(Atencao, QStringLiteral("Senha inválida."));
}

bool TFrmLoginUsuario::teclaPressionada(QKeyEvent* evento)
{
    const int tecla = evento->key();
    if (tecla == Qt::Key_Escape) {
        sOK = false;
        sai(false);
        return true;
    }
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        && (focusWidget() == EdtUsuario || focusWidget() == EdtSenha)) {
        if (focusWidget() == EdtSenha) {
            // Enter in the password makes the attempt itself: leaving the edit is not seen on
            // a display that sends no focus events to the window.
            tentativa();
            if (!isVisible() || focusWidget() != EdtSenha)
                return true;
            m_tentouNoEnter = true;
        }
        int t = tecla;
        TeclaEnter(this, t);   // to the next control
        m_tentouNoEnter = false;
        return t == 0;
    }
    return false;
}
