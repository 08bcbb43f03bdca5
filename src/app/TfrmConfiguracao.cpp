// The dialog's life, the connection file, the reconnect after a save and the connection tests.
#include "TfrmConfiguracao.h"

#include "Ambiente.h"
#include "Globais.h"
#include "IniArquivo.h"
#include "Modulos.h"
#include "Programa.h"
#include "TDmConexao.h"
#include "TFuncoesPAF.h"
#include "TrataException.h"
#include "uLibrary.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Title of the connection-test messages. The other source files of this dialog declare their own
// copies inside anonymous namespaces, so the names never clash.
const QString TituloPrograma = QStringLiteral("Controle de Mesas");
const QString Atencao = QStringLiteral("Atenção");
} // namespace

TfrmConfiguracao::TfrmConfiguracao(QWidget* parent) : TFrmPadrao(parent)
{
    setObjectName(QStringLiteral("frmConfiguracao"));
    setWindowTitle(QStringLiteral("Configuração do Caixa"));
    // The default picker opens a native file dialog over this one. Because the member is a public
    // std::function, a test can swap it before any picker or restore button is pressed. If it is
    // cleared, escolhe returns an empty string.
    escolheArquivo = [this](const QString& titulo, const QString& filtro) {
        return QFileDialog::getOpenFileName(this, titulo, QString(), filtro);
    };
    // Parented to the dialog, so Qt deletes it with the dialog. TabSheet7Show sends each
    // cloud-page request through this one manager.
    m_rede = new QNetworkAccessManager(this);

    // Opened at start-up the shared module (and its station object) may not exist yet: the
    // station pages then edit an object of the dialog's own, read from the same file.
    m_paf = TFuncoesPAF::Instancia();
    // With no shared instance, m_pafProprio owns a private one and m_paf points into it. m_paf is
    // therefore never null after construction, which estacao(), CarregaDadosEstacao and
    // GravaDadosEstacao all dereference without checking.
    if (!m_paf) {
        m_pafProprio = std::make_unique<TFuncoesPAF>();
        m_paf = m_pafProprio.get();
    }

    // criaTela must come first: FormCreate fills the model, port and printer combo boxes that
    // criaTela creates.
    criaTela();
    FormCreate();
}

TfrmConfiguracao::~TfrmConfiguracao() = default;

void TfrmConfiguracao::showEvent(QShowEvent* evento)
{
    TFrmPadrao::showEvent(evento);
    // Qt sends a show event every time the dialog is shown again. The flag limits loading the
    // files into the widgets to the first showing, so a re-show cannot overwrite the user's
    // unsaved edits.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmConfiguracao::closeEvent(QCloseEvent* evento)
{
    // A backup, restore or upload runs on this thread and pumps events through registraLog.
    // Without this refusal, the window could be closed in the middle of that work.
    if (m_ocupado) {
        evento->ignore();
        return;
    }
    TFrmPadrao::closeEvent(evento);
}

// Escape, accept and reject all end here, so they are refused too while busy. ReconectaBancos
// calls TFrmPadrao::done directly and so is not held by this check.
void TfrmConfiguracao::done(int resultado)
{
    if (m_ocupado)
        return;
    TFrmPadrao::done(resultado);
}

void TfrmConfiguracao::FormShow()
{
    // The order matters. The connection file fills its pages, then the driver's widget visibility
    // follows the loaded driver, then the station file is read into the station object before its
    // pages are filled from it.
    CarregaConfiguracao();
    cmbDriverServerChange();
    pgcPaginas->setCurrentWidget(TabServidor);
    try {
        m_paf->LeArquivoINI();
    } catch (const std::exception& e) {
        // A failed read is only reported. The station pages are still filled from whatever the
        // object already holds.
        relataErro(e);
    }
    // An index outside the list clears the selection. For example, with 10 models a stored 12
    // shows nothing selected (-1).
    cmbModeloECF->setCurrentIndex(m_paf->gModeloECF >= 0 && m_paf->gModeloECF < cmbModeloECF->count() ? m_paf->gModeloECF : -1);
    CarregaDadosEstacao();
}

void TfrmConfiguracao::spdSairClick() { close(); }

// ---- connection file -------------------------------------------------------------------

void TfrmConfiguracao::CarregaConfiguracao()
{
    const ConfigConexao c = LeArquivoConexao(ArquivoConexaoPadrao(), PadroesConexao::Dialogo);
    // Names of secrets that could not be read on this station. They are kept so GravaConfiguracao
    // can hand the same list back to the writer.
    m_segredosIlegiveis = c.segredosIlegiveis;

    sDriveServer = c.servidorDriver;
    sHostServer = c.servidorHost;
    sDatabaseServer = c.servidorDatabase;
    sUserServer = c.servidorUsuario;
    sPasswordServer = c.servidorSenha;
    sDatabaseCaixa = c.dadosPath;
    sUserCaixa = c.dadosUsuario;
    sPasswordCaixa = c.dadosSenha;
    sDatabaseRetaguarda = c.retaguardaPath;
    sUserRetaguarda = c.retaguardaUsuario;
    sPasswordRetaguarda = c.retaguardaSenha;
    sCriptografia = c.sslLib;
    iQuantReserva = c.reservado;
    iQuantMinima = c.minimo;
    iLayout = c.layout;
    iCorFonteIcon = c.corFonteIcon;
    iFechamento = c.fechamento;
    bFalhaServidor = c.falhaServidor;
    bSequenciaLocal = c.sequenciaLocal;
    bSequenciaMenor = c.sequenciaMenor;
    bSuporteOnline = c.suporteOnline;
    bSelecionaVendedor = c.selecionaVendedor;

    cmbDriverServer->setCurrentText(sDriveServer);
    edtHostServer->setText(sHostServer);
    edtDatabaseServer->setText(sDatabaseServer);
    edtUserServer->setText(sUserServer);
    edtPasswordServer->setText(sPasswordServer);
    edtDatabaseCaixa->setText(sDatabaseCaixa);
    edtUserCaixa->setText(sUserCaixa);
    edtPasswordCaixa->setText(sPasswordCaixa);
    edtDatabaseRetaguarda->setText(sDatabaseRetaguarda);
    edtUserRetaguarda->setText(sUserRetaguarda);
    edtPasswordRetaguarda->setText(sPasswordRetaguarda);
    spnQuantReserva->setValue(iQuantReserva);
    spnQuantMinima->setValue(iQuantMinima);
    chkFalhaServidor->setChecked(bFalhaServidor);
    chkSequenciaLocal->setChecked(bSequenciaLocal);
    chkSequenciaMenor->setChecked(bSequenciaMenor);
    chkSuporteOnline->setChecked(bSuporteOnline);
    chkSelecionaVendedor->setChecked(bSelecionaVendedor);
    cmbCriptografia->setCurrentIndex(cmbCriptografia->findText(sCriptografia));
    // An out-of-range stored index clears the selection. For example, layout 7 in a five-entry
    // list gives -1, and a later save writes that -1 back, because GravaConfiguracao stores
    // currentIndex().
    const auto indice = [](QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1); };
    indice(cmbLayout, iLayout);
    indice(cmbCorFonteIcon, iCorFonteIcon);
    indice(cmbFechamento, iFechamento);
}

void TfrmConfiguracao::GravaConfiguracao()
{
    // Built from the widgets only, never from the s/i/b members, so every field is written exactly
    // as it is displayed.
    ConfigConexao c;
    c.servidorDriver = cmbDriverServer->currentText();
    c.servidorHost = edtHostServer->text();
    c.servidorDatabase = edtDatabaseServer->text();
    c.servidorUsuario = edtUserServer->text();
    c.servidorSenha = edtPasswordServer->text();
    c.dadosPath = edtDatabaseCaixa->text();
    c.dadosUsuario = edtUserCaixa->text();
    c.dadosSenha = edtPasswordCaixa->text();
    c.retaguardaPath = edtDatabaseRetaguarda->text();
    c.retaguardaUsuario = edtUserRetaguarda->text();
    c.retaguardaSenha = edtPasswordRetaguarda->text();
    c.reservado = spnQuantReserva->value();
    c.minimo = spnQuantMinima->value();
    c.falhaServidor = chkFalhaServidor->isChecked();
    c.sequenciaLocal = chkSequenciaLocal->isChecked();
    c.sequenciaMenor = chkSequenciaMenor->isChecked();
    c.suporteOnline = chkSuporteOnline->isChecked();
    c.selecionaVendedor = chkSelecionaVendedor->isChecked();
    c.sslLib = cmbCriptografia->currentText();
    c.layout = cmbLayout->currentIndex();
    c.corFonteIcon = cmbCorFonteIcon->currentIndex();
    c.fechamento = cmbFechamento->currentIndex();
    c.segredosIlegiveis = m_segredosIlegiveis;
    GravaArquivoConexao(ArquivoConexaoPadrao(), c);
    // An empty library choice leaves DmAcBr->sDLL as it was. A non-empty one is applied
    // immediately when DmAcBr exists.
    if (!c.sslLib.isEmpty() && DmAcBr)
        DmAcBr->sDLL = c.sslLib;
}

// ReconectaBancos calls this only when the connection file is missing, so a reset never replaces
// an existing file there.
void TfrmConfiguracao::GravaConfiguracaoPadrao() { ResetaArquivoConexao(); }

void TfrmConfiguracao::LeConfiguracao()
{
    // Needs DmConexao to be non-null; ReconectaBancos checks that before calling. The values come
    // from the module's own reading of the file, not from the dialog's widgets.
    TDmConexao* dm = DmConexao;
    dm->LeConfigConexao();
    if (DmAcBr)
        DmAcBr->sDLL = dm->sDLL;
    sPathPAF = dm->sPathPAF;
    sUserPAF = dm->sUserPAF;
    sPassPAF = dm->sPassPAF;
    sPathRET = dm->sPathRET;
    sUserRet = dm->sUserRet;
    sPassRet = dm->sPassRet;
    sPathSer = dm->sPathSer;
    sDBSer = dm->sDBSer;
    sUserSer = dm->sUserSer;
    sPassSer = dm->sPassSer;
}

void TfrmConfiguracao::ReconectaBancos()
{
    TDmConexao* dm = DmConexao;
    if (!dm)
        return;
    // encerra restores the cursor before its message box, so the warning is not shown under the
    // busy cursor.
    CursorBanco cursor;
    // The program cannot go on without its databases: every way out of here but success ends it.
    const auto encerra = [&](const QString& mensagem) {
        cursor.restaura();
        Aviso(Atencao, mensagem);
        EncerraPrograma();
        TFrmPadrao::done(QDialog::Rejected);
    };
    // The connection is closed before it is reconfigured, so the new path and credentials apply to
    // a fresh open. On failure it has already called encerra, and the caller only needs to return.
    const auto reabre = [&](ConexaoBD& conexao, const QString& banco, const QString& usuario, const QString& senha,
                            const QString& secao) {
        conexao.fecha();
        conexao.configura(banco, usuario, senha);
        QString erro;
        if (conexao.abre(&erro))
            return true;
        encerra(QStringLiteral("Falha ao conectar a base de dados. Favor informar a suporte verifique sessão [%1]: ").arg(secao)
                + erro);
        return false;
    };
    try {
        // A missing file is first written by GravaConfiguracaoPadrao, so LeConfiguracao always has
        // a file to read.
        if (!IniArquivo(ArquivoConexaoPadrao()).existe())
            GravaConfiguracaoPadrao();
        LeConfiguracao();
        // DADOS is opened first. If it fails, RETAGUARDA is never attempted and the global
        // pointers are left untouched.
        if (!reabre(dm->ConexaoDBX, sPathPAF, sUserPAF, sPassPAF, QStringLiteral("DADOS")))
            return;
        if (!reabre(dm->ConexaoRet, sPathRET, sUserRet, sPassRet, QStringLiteral("RETAGUARDA")))
            return;
        // The globals are repointed only after both connections opened.
        gConexaoDados = &dm->ConexaoDBX;
        gConexaoRetaguarda = &dm->ConexaoRet;
    } catch (const std::exception& e) {
        encerra(QStringLiteral("Houve uma falha desconhecida. Favor informar a suporte: ") + QString::fromUtf8(e.what()));
    }
}

void TfrmConfiguracao::spdSalvarClick()
{
    try {
        GravaConfiguracao();
        // The file is already saved at this point. With, say, Caixa "C:\a.fdb" and Retaguarda
        // "C:\b.fdb", the warning appears and no reconnect happens, so the open connections keep
        // their previous settings.
        if (edtDatabaseCaixa->text() != edtDatabaseRetaguarda->text()) {
            Aviso(Atencao, QStringLiteral("A configuração do banco de dados Retaguarda esta diferente do Caixa."));
            return;
        }
        ReconectaBancos();
    } catch (const std::exception& e) {
        relataErro(e);
    }
}

// ---- connection tests: what is saved, never what is typed --------------------------------

void TfrmConfiguracao::testaConexao(Alvo alvo)
{
    const QString nome = alvo == Alvo::Servidor ? QStringLiteral("SERVIDOR")
                         : alvo == Alvo::Caixa  ? QStringLiteral("CAIXA")
                                                : QStringLiteral("RETAGUARDA");
    TDmConexao* dm = DmConexao;
    QString erro;
    bool ok = false;
    // With no connection module, ok stays false and the failure message carries this text.
    if (!dm) {
        erro = QStringLiteral("O módulo de conexão não está disponível.");
    } else {
        CursorBanco cursor;
        if (alvo == Alvo::Servidor) {
            // Closed first, so the module's before-connect step and the open work on a closed
            // connection.
            dm->FDConexaoServer().fecha();
            try {
                dm->FDConexaoServerBeforeConnect();
                ok = dm->FDConexaoServer().abre(&erro);
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
        } else {
            // The live Caixa or Retaguarda connection itself is tested. It is closed and reopened
            // from the file, so after a failed test that connection stays closed.
            ConexaoBD& conexao = alvo == Alvo::Caixa ? dm->ConexaoDBX : dm->ConexaoRet;
            conexao.fecha();
            try {
                // Read with the same defaults (PadroesConexao::Dialogo) that CarregaConfiguracao
                // uses.
                const ConfigConexao c = LeArquivoConexao(ArquivoConexaoPadrao(), PadroesConexao::Dialogo);
                if (alvo == Alvo::Caixa)
                    conexao.configura(c.dadosPath, c.dadosUsuario, c.dadosSenha);
                else
                    conexao.configura(c.retaguardaPath, c.retaguardaUsuario, c.retaguardaSenha);
                ok = conexao.abre(&erro);
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
        }
    }
    if (ok)
        Informacao(TituloPrograma, QStringLiteral("Conexão com o banco de dados do \"%1\" estabelecida com sucesso.").arg(nome));
    else
        Aviso(TituloPrograma, QStringLiteral("Falha ao tentar conectar com banco de dados do \"%1\". Falha: ").arg(nome) + erro);
}

void TfrmConfiguracao::spdTestaServidorClick() { testaConexao(Alvo::Servidor); }
void TfrmConfiguracao::spdTestaCaixaClick() { testaConexao(Alvo::Caixa); }
void TfrmConfiguracao::spdTestaRetaguardaClick() { testaConexao(Alvo::Retaguarda); }

// ---- server kind and file pickers --------------------------------------------------------

void TfrmConfiguracao::cmbDriverServerChange()
{
    // Case and surrounding spaces are ignored, so " firebird " matches FIREBIRD. Any other driver
    // leaves both widgets as they were.
    const QString tipo = cmbDriverServer->currentText().trimmed().toUpper();
    if (tipo == QLatin1String("POSTGRESQL")) {
        lblExemploServer->setVisible(true);
        SpbPathDados->setVisible(false);
    } else if (tipo == QLatin1String("FIREBIRD")) {
        lblExemploServer->setVisible(false);
        SpbPathDados->setVisible(true);
    }
}

QString TfrmConfiguracao::escolhe(const QString& titulo, const QString& filtro)
{
    // A cleared picker gives the same empty result as a cancelled dialog, so callers treat both as
    // nothing chosen.
    return escolheArquivo ? escolheArquivo(titulo, filtro) : QString();
}

namespace {
// Both cases of each extension are listed, so the filter also matches on case-sensitive file
// systems.
const QString FiltroBanco = QStringLiteral("Banco de dados (*.fdb *.FDB *.gdb *.GDB);;Todos os arquivos (*)");
}

void TfrmConfiguracao::SpbPathDadosClick()
{
    const QString arquivo = escolhe(QStringLiteral("Banco de dados do servidor"), FiltroBanco);
    // Only a non-empty choice replaces the path, so cancelling keeps it. Separators become the
    // platform's own, for example "/" becomes "\" on Windows.
    if (!arquivo.isEmpty())
        edtDatabaseServer->setText(QDir::toNativeSeparators(arquivo));
}

void TfrmConfiguracao::btnCxClick()
{
    const QString arquivo = escolhe(QStringLiteral("Banco de dados do Caixa"), FiltroBanco);
    if (!arquivo.isEmpty())
        edtDatabaseCaixa->setText(QDir::toNativeSeparators(arquivo));
}

void TfrmConfiguracao::btnRetaguardaClick()
{
    const QString arquivo = escolhe(QStringLiteral("Banco de dados da Retaguarda"), FiltroBanco);
    if (!arquivo.isEmpty())
        edtDatabaseRetaguarda->setText(QDir::toNativeSeparators(arquivo));
}

// ---- failures --------------------------------------------------------------------------------

void TfrmConfiguracao::relataErro(const std::exception& e)
{
    // What the application's handler does with an error that escapes an event handler.
    const QString mensagem = QString::fromUtf8(e.what());
    // With no exception handler instance, the user sees nothing: the message is only written to
    // the error log, under "Configuracao" and the window title.
    if (TException* t = TException::instancia())
        t->ExibeException(this, mensagem);
    else
        GravaLogErro(QStringLiteral("Configuracao"), windowTitle(), mensagem);
}
