// Pages "Manutenção do Banco" (backup and restore through the local server's services) and
// "Nuvem" (a copy of the database sent to the cloud-backup endpoint).
#include "TfrmConfiguracao.h"

#include "Ambiente.h"
#include "Atualizacao.h"
#include "Backup.h"
#include "ConfigConexao.h"
#include "TDmConexao.h"
#include "uLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include <memory>
#include <stdexcept>

namespace {

// Title of the message boxes on the maintenance and cloud pages.
const QString TituloPrograma = QStringLiteral("Controle de Mesas");

// While it lives the dialog is busy: one backup, restore or upload at a time.
class Ocupacao {
public:
    // The constructor sets the busy state and the destructor clears it. Any return or exception
    // out of the handler therefore re-enables the commands.
    explicit Ocupacao(std::function<void(bool)> define) : m_define(std::move(define)) { m_define(true); }
    ~Ocupacao() { m_define(false); }

private:
    std::function<void(bool)> m_define;
};

// While a backup or restore runs the connections stay closed (the wait window repaints, and
// a timer must not open the database meanwhile); afterwards the next access opens them.
class ConexoesEmManutencao {
public:
    // Suspension and resumption are paired in the constructor and destructor, so the connections
    // resume on every exit from the enclosing scope, including a thrown exception. Copying is
    // deleted so no copy can resume them a second time.
    ConexoesEmManutencao()
    {
        if (TDmConexao* dm = DmConexao) {
            dm->ConexaoDBX.suspende();
            dm->ConexaoRet.suspende();
        }
    }
    ~ConexoesEmManutencao()
    {
        if (TDmConexao* dm = DmConexao) {
            dm->ConexaoDBX.retoma();
            dm->ConexaoRet.retoma();
        }
    }
    ConexoesEmManutencao(const ConexoesEmManutencao&) = delete;
    ConexoesEmManutencao& operator=(const ConexoesEmManutencao&) = delete;
};

// The two connections open in order, and the first failure throws ErroBanco with that connection's
// message, leaving the second unopened. With no connection module, nothing happens.
void AbreConexoes()
{
    TDmConexao* dm = DmConexao;
    if (!dm)
        return;
    for (ConexaoBD* c : {&dm->ConexaoDBX, &dm->ConexaoRet}) {
        QString erro;
        if (!c->abre(&erro))
            throw ErroBanco(erro);
    }
}

// The database file opened for reading while others may still read it but not write it
// (Windows enforces that; elsewhere files carry no such lock).
std::unique_ptr<QFile> AbreParaCopia(const QString& arquivo)
{
    auto f = std::make_unique<QFile>();
#ifdef Q_OS_WIN
    const std::wstring nome = QDir::toNativeSeparators(arquivo).toStdWString();
    // Sharing only FILE_SHARE_READ makes the open fail while another process has the file open for
    // writing. It also keeps writers out while the copy reads.
    HANDLE h = CreateFileW(nome.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // This turns the Windows handle into a C runtime descriptor. QFile takes it with
    // AutoCloseHandle and closes it when the QFile is destroyed.
    const int fd = h == INVALID_HANDLE_VALUE ? -1 : _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0 || !f->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The raw handle is closed here only when no descriptor took ownership of it.
        if (h != INVALID_HANDLE_VALUE && fd < 0)
            CloseHandle(h);
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir o arquivo %1: está em uso ou não existe.").arg(arquivo).toStdString());
    }
#else
    f->setFileName(arquivo);
    if (!f->open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(arquivo, f->errorString()).toStdString());
#endif
    return f;
}

} // namespace

void TfrmConfiguracao::defineOcupado(bool ocupado)
{
    m_ocupado = ocupado;
    // Every command that could start another operation, close, save or test is disabled. The tab
    // bar is disabled as well, so the page cannot change mid-operation.
    for (QWidget* w : std::initializer_list<QWidget*>{spdSair, spdSalvar, SpeedButton4, Button1, Button2, Button3,
                                                       spdTestaServidor, spdTestaCaixa, spdTestaRetaguarda})
        w->setEnabled(!ocupado);
    pgcPaginas->tabBar()->setEnabled(!ocupado);
}

void TfrmConfiguracao::registraLog(const QString& linha)
{
    // Because processEvents can deliver queued clicks, each long handler checks m_ocupado before
    // anything else.
    memLog->appendPlainText(linha);
    // The log is drawn line by line; the commands are held back meanwhile (defineOcupado).
    QCoreApplication::processEvents();
}

// ---- Manutenção do Banco ---------------------------------------------------------------------

void TfrmConfiguracao::TabSheet6Show() { edtBancoBackup->setText(edtDatabaseCaixa->text()); }

// Re-entry guard: a click queued before the buttons were disabled can still arrive through
// registraLog's event pumping.
void TfrmConfiguracao::Button2Click()
{
    if (m_ocupado)
        return;
    Ocupacao ocupacao([this](bool o) { defineOcupado(o); });
    CursorBanco cursor;

    // The services log in with the main connection's user, as the connection file holds it.
    const ConfigConexao cfg = LeArquivoConexao(ArquivoConexaoPadrao(), PadroesConexao::Conexao);
    ServicoBackup servico;
    QString erro;
    if (!servico.conecta(QString(), cfg.dadosUsuario, cfg.dadosSenha, &erro)) {
        cursor.restaura();
        Erro(TituloPrograma, QStringLiteral("Erro ao executar backup.\nErro: ") + erro);
    }

    try {
        const QString banco = edtBancoBackup->text();
        ConexoesEmManutencao manutencao;
        // The name comes from the database path and the current time. It is shown in
        // edtArquivoBackup, so a later Restaurar uses it without asking for a file.
        const QString arquivo = QDir::toNativeSeparators(NomeBackupDialogo(banco, Agora()));
        edtArquivoBackup->setText(arquivo);
        memLog->clear();
        // The callback adds each line to the log as the service reports it.
        servico.backup(banco, arquivo, true, [this](const QString& l) { registraLog(l); });
        registraLog(QStringLiteral("Ultimo arquivo criado: ") + arquivo);
        // Both connections are reopened after the backup. An open failure lands in the catch like
        // a backup failure.
        AbreConexoes();
    } catch (const std::exception& e) {
        cursor.restaura();
        Erro(TituloPrograma, QStringLiteral("Erro ao tentar fazer backup\nErro: ") + QString::fromUtf8(e.what()));
    }
}

void TfrmConfiguracao::Button1Click()
{
    if (m_ocupado)
        return;
    // The file is asked for only when the field is empty. A cancelled choice leaves it empty and
    // returns before the dialog becomes busy.
    if (edtArquivoBackup->text().isEmpty())
        edtArquivoBackup->setText(QDir::toNativeSeparators(
            escolhe(QStringLiteral("Arquivo de backup"), QStringLiteral("Backup (*.fbk *.FBK);;Todos os arquivos (*)"))));
    if (edtArquivoBackup->text().isEmpty())
        return;

    Ocupacao ocupacao([this](bool o) { defineOcupado(o); });
    CursorBanco cursor;
    try {
        registraLog(QStringLiteral("Restaurando Base "));
        registraLog(QStringLiteral("Horário Inicial: ") + Agora().toString(QStringLiteral("hh:mm:ss")));
        ConexoesEmManutencao manutencao;

        const ConfigConexao cfg = LeArquivoConexao(ArquivoConexaoPadrao(), PadroesConexao::Conexao);
        ServicoBackup servico;
        QString erro;
        if (!servico.conecta(QString(), cfg.dadosUsuario, cfg.dadosSenha, &erro)) {
            cursor.restaura();
            Erro(TituloPrograma, QStringLiteral("Erro ao executar backup.\nErro: ") + erro);
        }

        const QString banco = edtBancoBackup->text();
        // An existing database is renamed aside, to a name built from its path and the current
        // time, before the restore writes a new file. With no file at that path, the restore
        // simply creates it.
        if (QFile::exists(banco)) {
            const QString afastado = NomeBancoAfastadoDialogo(banco, Agora());
            // Never restore over a database that could not be set aside.
            if (!QFile::rename(banco, afastado))
                throw std::runtime_error(
                    QStringLiteral("Não foi possível renomear %1 para %2.").arg(banco, QDir::toNativeSeparators(afastado)).toStdString());
        }
        servico.restaura(edtArquivoBackup->text(), banco, true, true, [this](const QString& l) { registraLog(l); });
        registraLog(QStringLiteral("Término da restauração da Base "));
        registraLog(QStringLiteral("Horário Final: ") + Agora().toString(QStringLiteral("hh:mm:ss")));
    } catch (const std::exception& e) {
        // Restore failures go only to the log, separated by a blank line, and no message box is
        // shown.
        registraLog(QString());
        registraLog(QStringLiteral("Erro na restauração da Base"));
        registraLog(QString::fromUtf8(e.what()));
    }
}

// ---- Nuvem -------------------------------------------------------------------------------------

void TfrmConfiguracao::TabSheet7Show()
{
    // Each showing of the page copies the Caixa path and starts a new request, with a 30-second
    // transfer timeout.
    edtBancoNuvem->setText(edtDatabaseCaixa->text());
    const QString url = EnderecoNuvem() + QStringLiteral("get2.php");
    webNuvem->setPlainText(QStringLiteral("Carregando ") + url + QStringLiteral(" ..."));
    QNetworkRequest pedido{QUrl(url)};
    pedido.setTransferTimeout(30000);
    QNetworkReply* resposta = m_rede->get(pedido);
    // `this` as the context drops the handler if the dialog is destroyed first. deleteLater frees
    // the reply after the handler returns.
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, url] {
        resposta->deleteLater();
        if (resposta->error() != QNetworkReply::NoError)
            webNuvem->setPlainText(QStringLiteral("Não foi possível abrir %1: %2").arg(url, resposta->errorString()));
        else
            webNuvem->setHtml(QString::fromUtf8(resposta->readAll()));
    });
}

void TfrmConfiguracao::Button3Click()
{
    if (m_ocupado)
        return;
    Ocupacao ocupacao([this](bool o) { defineOcupado(o); });
    try {
        // The unique_ptr closes the file when the scope ends, whether the send succeeds or throws.
        // The endpoint's response body is shown as the message.
        const std::unique_ptr<QFile> arquivo = AbreParaCopia(edtBancoNuvem->text());
        const QByteArray resposta = EnviaHttp(EnderecoNuvem() + QStringLiteral("get2.php"), arquivo.get());
        Informacao(TituloPrograma, QString::fromUtf8(resposta));
    } catch (const std::exception& e) {
        relataErro(e);
    }
}
