/*
 * Runs Firebird backup and restore through the server's service manager and derives the file names
 * used around them. ServicoBackup attaches to service_mgr, packs each request as a parameter
 * buffer, starts it and reads the verbose output line by line, passing each line to a callback. It
 * then polls until the service stops running. RealizaBackupDados and RealizaRestoreDados wrap it
 * with the wait window and an error dialog. RealizarLimpesaCashDados chains them: suspend
 * connections, back up, move the database aside, restore, reopen. servidorModulo, set by
 * DefineServidorBackupModulo, overrides the host taken from the database path.
 */
#include "Backup.h"

#include "Ambiente.h"
#include "Conexao.h"
#include "TDmConexao.h"
#include "uLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <ibase.h>

#include <algorithm>

struct ServicoBackup::Sessao {
    // Zero means not attached; conectado, the destructor and executa all test it.
    isc_svc_handle handle = 0;
};

namespace {

QString servidorModulo;

// The client library's status vector as text, one message per line.
QString TextoStatus(const ISC_STATUS* status)
{
    QStringList partes;
    const ISC_STATUS* p = status;
    char buffer[1024];
    // fb_interpret advances p past each message and returns 0 after the last, so the loop reads
    // the whole vector.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        partes << QString::fromLocal8Bit(buffer).trimmed();
    return partes.join(u'\n');
}

// Names as the server's file system expects them.
QByteArray NomeArquivo(const QString& caminho) { return QFile::encodeName(QDir::toNativeSeparators(caminho)); }

void AnexaTexto(QByteArray& pedido, char marca, const QByteArray& valor)
{
    // Layout: marker byte, two-byte little-endian length, then the bytes. For example, a 300-byte
    // name is written as marker, 0x2C, 0x01 and the 300 bytes.
    pedido += marca;
    pedido += char(valor.size() & 0xFF);
    pedido += char((valor.size() >> 8) & 0xFF);
    pedido += valor;
}

void AnexaOpcoes(QByteArray& pedido, quint32 opcoes)
{
    pedido += char(isc_spb_options);
    // Four bytes, low byte first: 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        pedido += char((opcoes >> (8 * i)) & 0xFF);
}

const QString TituloErro = QStringLiteral("Erro");

// Lets the wait window repaint while a service runs; the user's input waits.
void Respira(const QString&) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Example: "srv:C:/dados/D.fdb" gives the folder "C:/dados" as the server sees it.
QString PastaDe(const QString& banco) { return QFileInfo(CaminhoNoServidor(banco)).absolutePath(); }

} // namespace

ServicoBackup::ServicoBackup() : m_sessao(std::make_unique<Sessao>()) {}

ServicoBackup::~ServicoBackup()
{
    if (m_sessao->handle) {
        ISC_STATUS_ARRAY status;
        isc_service_detach(status, &m_sessao->handle);
    }
}

bool ServicoBackup::conectado() const { return m_sessao->handle != 0; }

bool ServicoBackup::conecta(const QString& servidor, const QString& usuario, const QString& senha, QString* erro)
{
    // A blank server attaches to this station's service manager ("service_mgr"). Otherwise the
    // name is host-prefixed: "  srv " gives "srv:service_mgr".
    const QByteArray nome =
        (servidor.trimmed().isEmpty() ? QString() : servidor.trimmed() + u':').toLocal8Bit() + "service_mgr";
    // Cut to 255 bytes because each length below is a single byte.
    const QByteArray u = usuario.toUtf8().left(255);
    QByteArray s = senha.toUtf8().left(255);

    QByteArray spb;
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    spb += char(isc_spb_user_name);
    spb += char(u.size());
    spb += u;
    // With an empty password the buffer carries only the user name.
    if (!s.isEmpty()) {
        spb += char(isc_spb_password);
        spb += char(s.size());
        spb += s;
    }

    ISC_STATUS_ARRAY status;
    const bool falhou = isc_service_attach(status, 0, nome.constData(), &m_sessao->handle,
                                           static_cast<unsigned short>(spb.size()), spb.constData());
    // The password does not linger in memory longer than the attach needs it.
    std::fill(spb.begin(), spb.end(), '\0');
    std::fill(s.begin(), s.end(), '\0');
    if (falhou) {
        // Cleared so a failed attach reads as not connected and the destructor does not detach.
        m_sessao->handle = 0;
        if (erro)
            *erro = TextoStatus(status);
        return false;
    }
    return true;
}

void ServicoBackup::backup(const QString& banco, const QString& arquivo, bool naoTransportavel, const Linha& linha)
{
    QByteArray pedido;
    pedido += char(isc_action_svc_backup);
    AnexaTexto(pedido, isc_spb_dbname, NomeArquivo(banco));
    AnexaTexto(pedido, isc_spb_bkp_file, NomeArquivo(arquivo));
    // Verbose output is what gives executa lines to pass to the callback.
    pedido += char(isc_spb_verbose);
    if (naoTransportavel)
        AnexaOpcoes(pedido, isc_spb_bkp_non_transportable);
    executa(pedido, linha);
}

void ServicoBackup::restaura(const QString& arquivo, const QString& banco, bool substitui, bool usaTodoEspaco,
                             const Linha& linha)
{
    QByteArray pedido;
    pedido += char(isc_action_svc_restore);
    AnexaTexto(pedido, isc_spb_bkp_file, NomeArquivo(arquivo));
    AnexaTexto(pedido, isc_spb_dbname, NomeArquivo(banco));
    pedido += char(isc_spb_verbose);
    // substitui picks replace; otherwise the create option is used. Both calls below pass their
    // flags through the same options item.
    quint32 opcoes = substitui ? isc_spb_res_replace : isc_spb_res_create;
    if (usaTodoEspaco)
        opcoes |= isc_spb_res_use_all_space;
    AnexaOpcoes(pedido, opcoes);
    executa(pedido, linha);
}

void ServicoBackup::executa(const QByteArray& pedido, const Linha& linha)
{
    // Also reached after a failed conecta, because that clears the handle.
    if (!m_sessao->handle)
        throw ErroBanco(QStringLiteral("Não há conexão com o serviço de backup do servidor."));
    ISC_STATUS_ARRAY status;
    if (isc_service_start(status, &m_sessao->handle, nullptr, static_cast<unsigned short>(pedido.size()),
                          pedido.constData()))
        throw ErroBanco(TextoStatus(status));

    // One line per query until the service has nothing more to say; a failure of the service
    // itself arrives in the status of the query that would have read its next line.
    const char pergunta[] = {isc_info_svc_line};
    char resposta[8192];
    for (;;) {
        if (isc_service_query(status, &m_sessao->handle, nullptr, 0, nullptr, sizeof pergunta, pergunta,
                              sizeof resposta, resposta))
            throw ErroBanco(TextoStatus(status));
        // Any reply not tagged as a line, or a zero length, means the output is exhausted.
        if (resposta[0] != isc_info_svc_line)
            break;
        // The two length bytes are little-endian; for example 0x05 0x00 is a five-byte line.
        const int tamanho = static_cast<int>(isc_vax_integer(resposta + 1, 2));
        if (tamanho <= 0)
            break;
        // Clamped so a length larger than the reply buffer cannot read past it.
        const QString texto = QString::fromLocal8Bit(resposta + 3, std::min<int>(tamanho, sizeof resposta - 3));
        if (linha)
            linha(texto.trimmed());
    }

    // The output ends a moment before the service does (a restore still brings the database
    // online): the work is over only when the service says it no longer runs.
    const char rodando[] = {isc_info_svc_running};
    for (;;) {
        if (isc_service_query(status, &m_sessao->handle, nullptr, 0, nullptr, sizeof rodando, rodando,
                              sizeof resposta, resposta))
            throw ErroBanco(TextoStatus(status));
        // A four-byte zero flag ends the wait, and so does a reply without the running tag.
        // Otherwise the loop polls every 20 ms.
        if (resposta[0] != isc_info_svc_running || isc_vax_integer(resposta + 1, 4) == 0)
            break;
        QThread::msleep(20);
    }
}

QString CaminhoNoServidor(const QString& banco)
{
    const QString texto = banco.trimmed();
    // Only the first colon counts, so "srv:C:\d.fdb" splits after "srv".
    const int doisPontos = texto.indexOf(u':');
    // One character before the colon is a drive letter, not a host.
    if (doisPontos <= 1)
        return texto;
    return texto.mid(doisPontos + 1);
}

QString NomeBackupDialogo(const QString& banco, const QDateTime& momento)
{
    return QDir(PastaDe(banco))
        .filePath(QStringLiteral("Backup Dados") + momento.toString(QStringLiteral(" dd-MM-yyyy hh-mm-ss")) + QStringLiteral(".fbk"));
}

QString NomeBancoAfastadoDialogo(const QString& banco, const QDateTime& momento)
{
    return QDir(PastaDe(banco))
        .filePath(QStringLiteral("Dados_backup") + momento.toString(QStringLiteral(" dd-MM-yyyy hh-mm-ss")) + QStringLiteral(".fdb"));
}

QString NomeBackupModulo(const QDateTime& momento)
{
    // Lands under the program folder, not the database folder: "backup/bkp-DADOS-" plus
    // yyyyMMddhhmmss and ".fbk".
    const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("backup")) + u'/';
    return QStringLiteral("%1bkp-%2-%3.fbk").arg(pasta, QStringLiteral("DADOS"), momento.toString(QStringLiteral("yyyyMMddhhmmss")));
}

QString NomeBancoAfastadoRecriacao(const QString& banco, const QDateTime& momento)
{
    return QDir(PastaDe(banco)).filePath(QStringLiteral("Dados") + momento.toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".fdb"));
}

QString ServidorDoBanco(const QString& banco)
{
    const QString texto = banco.trimmed();
    const int doisPontos = texto.indexOf(u':');
    // An empty result means no host in the path, which ServicoPara turns into a local attach.
    if (doisPontos <= 1)
        return {};
    return texto.left(doisPontos);
}

QString ServidorBackupModulo() { return servidorModulo; }

void DefineServidorBackupModulo(const QString& servidor) { servidorModulo = servidor; }

namespace {
// The service that owns the database: its server, or this station's embedded engine.
QString ServicoPara(const QString& banco)
{
    // A nonempty module server wins over the host written in the database path.
    return servidorModulo.isEmpty() ? ServidorDoBanco(banco) : servidorModulo;
}
} // namespace

bool RealizaBackupDados(TDmConexao& conexao, QString& arquivo, QString& arqDados)
{
    MostraAguarde(true, QStringLiteral("Realizando backup da banco de dados."));
    try {
        conexao.LeConfigConexao();
        // Assigned before anything can fail, so the caller sees the intended name even when the
        // backup throws.
        arquivo = NomeBackupModulo(Agora());
        arqDados = conexao.sPathPAF;
        // Creates the backup folder under the program folder when it is missing.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());

        ServicoBackup servico;
        QString erro;
        if (!servico.conecta(ServicoPara(arqDados), conexao.sUserPAF, conexao.sPassPAF, &erro))
            throw ErroBanco(erro);
        // The service already runs on the database's host, so it is given the path without the
        // host prefix.
        servico.backup(CaminhoNoServidor(arqDados), arquivo, false, Respira);
        MostraAguarde(false);
        return true;
    } catch (const std::exception& e) {
        MostraAguarde(false);
        Erro(TituloErro, QStringLiteral("Erro ao realizar o backup: \n") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool RealizaRestoreDados(TDmConexao& conexao, const QString& arquivo)
{
    MostraAguarde(true, QStringLiteral("Restaurando o banco de dados."));
    try {
        conexao.LeConfigConexao();
        // A missing backup file skips the restore and still returns true.
        if (QFile::exists(arquivo)) {
            ServicoBackup servico;
            QString erro;
            if (!servico.conecta(ServicoPara(conexao.sPathPAF), conexao.sUserPAF, conexao.sPassPAF, &erro))
                throw ErroBanco(erro);
            servico.restaura(arquivo, CaminhoNoServidor(conexao.sPathPAF), true, false, Respira);
        }
        MostraAguarde(false);
        return true;
    } catch (const std::exception& e) {
        MostraAguarde(false);
        Erro(TituloErro, QStringLiteral("Erro ao realizar o backup: \n") + QString::fromUtf8(e.what()));
        return false;
    }
}

void RealizarLimpesaCashDados(TDmConexao& conexao)
{
    // Nothing may open the database while it is set aside and restored.
    conexao.ConexaoDBX.suspende();
    conexao.ConexaoRet.suspende();

    QString arquivo, banco;
    if (RealizaBackupDados(conexao, arquivo, banco)) {
        // The move is made through this station's file system with the server-side path, so it
        // happens only when that path exists here.
        const QString local = CaminhoNoServidor(banco);
        if (QFile::exists(local))
            QFile::rename(local, NomeBancoAfastadoRecriacao(local, Agora()));
        // The return values of the move and of the restore are not checked; the connections below
        // are reopened either way.
        RealizaRestoreDados(conexao, arquivo);
    }

    // Reopened whatever happened above; a database that stays unreachable shows up at its next use.
    conexao.ConexaoDBX.abre();
    conexao.ConexaoRet.abre();
}
