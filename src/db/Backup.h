#pragma once
// Backup and restore of the main database through the Firebird services manager, and the
// rebuild of the database through a backup and restore cycle.
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class TDmConexao;

// One session with a server's services manager. Work runs on the calling thread; each line of
// the service's output is handed to `linha` as it arrives, so a window can show it and repaint.
class ServicoBackup {
public:
    using Linha = std::function<void(const QString&)>;

    ServicoBackup();
    ~ServicoBackup();   // detaches
    ServicoBackup(const ServicoBackup&) = delete;
    ServicoBackup& operator=(const ServicoBackup&) = delete;

    // `servidor` empty: the service of this station's own engine (local protocol). Otherwise
    // "host" or "host/port", over TCP. False with the server's reason when it cannot attach;
    // the reason never carries the password.
    bool conecta(const QString& servidor, const QString& usuario, const QString& senha, QString* erro = nullptr);
    bool conectado() const;

    // Throw ErroBanco with the server's text on failure (also when not attached).
    void backup(const QString& banco, const QString& arquivo, bool naoTransportavel, const Linha& linha);
    void restaura(const QString& arquivo, const QString& banco, bool substitui, bool usaTodoEspaco, const Linha& linha);

private:
    struct Sessao;   // the client library's handle, kept out of this header
    void executa(const QByteArray& pedido, const Linha& linha);
    std::unique_ptr<Sessao> m_sessao;
};

// The database part of a connection text: "host:path" and "host/port:path" give the path; a
// local path (with or without a drive letter) comes back as it is.
QString CaminhoNoServidor(const QString& banco);

// File names, all in the clock's moment given.
// "Backup Dados dd-MM-yyyy hh-mm-ss.fbk" in the folder of `banco`.
QString NomeBackupDialogo(const QString& banco, const QDateTime& momento);
// "Dados_backup dd-MM-yyyy hh-mm-ss.fdb" in the folder of `banco`.
QString NomeBancoAfastadoDialogo(const QString& banco, const QDateTime& momento);
// "<program folder>/backup/bkp-DADOS-yyyyMMddhhmmss.fbk".
QString NomeBackupModulo(const QDateTime& momento);
// "Dadosddmmyyyyhhmmss.fdb" in the folder of `banco`.
QString NomeBancoAfastadoRecriacao(const QString& banco, const QDateTime& momento);

// The host part of a connection text ("host" or "host/port"); empty for a local path.
QString ServidorDoBanco(const QString& banco);
// The server the module routines use. Empty (the default): the one that owns the database —
// its server for "host:path", this station's embedded engine for a local path. A test may
// name one ("127.0.0.1/3058").
QString ServidorBackupModulo();
void DefineServidorBackupModulo(const QString& servidor);

// Backs the main database up through its service, into the "backup" folder of the program.
// `arquivo` receives the backup file, `arqDados` the database backed up. A failure is shown
// and answers false.
bool RealizaBackupDados(TDmConexao& conexao, QString& arquivo, QString& arqDados);
// Restores `arquivo` over the main database, when the file exists. True unless the restore failed
// (the failure is shown).
bool RealizaRestoreDados(TDmConexao& conexao, const QString& arquivo);
// Rebuilds the main database: backup, the database set aside, restore. The main and
// back-office connections are closed meanwhile and opened again on every path out.
void RealizarLimpesaCashDados(TDmConexao& conexao);
