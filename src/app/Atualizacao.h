#pragma once
// Self-update: the check against the vendor's update server, the signed executables, and the
// swap of a downloaded version into place at start or at close. Also the HTTP transfers and
// build-time endpoints shared with the configuration dialog's cloud copy.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
class QObject;
class QTimer;

// ---- Files of the program folder -----------------------------------------------------

// `base` with ".exe" on Windows, as it is elsewhere.
QString NomeExecutavel(const QString& base);
QString ArquivoExecutavelPrograma();   // vaxtel
QString ArquivoVersaoNova();           // mesa_novo: a downloaded version waiting
QString ArquivoVersaoAnterior();       // mesa_old: the executable replaced last
QString ArquivoAtualizador();          // Atualizador
QString ArquivoDescritor();            // update.ini
// The detached signature that travels with an executable: its name plus ".sig".
QString ArquivoAssinatura(const QString& executavel);

// ---- Endpoints (build settings; tests point them at their own server) -----------------

QString EnderecoProducao();
QString EnderecoDesenvolvimento();
QString EnderecoNuvem();
// The update endpoint of this run: development when the first argument is "Desenvolvimento".
QString EnderecoAtualizacao();
// Empty texts restore the build's values. Every endpoint is kept with a trailing "/".
void DefineEnderecosAtualizacao(const QString& producao, const QString& desenvolvimento);
void DefineEnderecoNuvem(const QString& endereco);
// The program's command line as the update check reads it (tests); empty restores the real one.
void DefineArgumentosPrograma(const QStringList& argumentos);

// ---- Signatures ------------------------------------------------------------------------

// What the vendor publishes beside every file of an update (the descriptor, the updater, a new
// version): its signature file, a manifest signed as a whole with Ed25519 by the vendor's key,
// so that a signed file cannot be served in another's place nor an older one in a newer's:
//   ARQUIVO=<name the program gives it, without ".exe">\r\n
//   VERSAO=<version, four numbers>\r\n
//   TAMANHO=<bytes>\r\n
//   SHA256=<hex>\r\n
//   ASSINATURA=<base64 signature of every byte above>\r\n
struct Manifesto {
    QString arquivo;
    QString versao;
};
// The lines before ASSINATURA, for the vendor's signing tool (and the tests).
QByteArray TextoManifesto(const QString& arquivo, const QString& versao, const QByteArray& conteudo);

// Checks `conteudo` against its signature file `assinatura`: signed by the vendor's key, for the
// file `nome`, the same length and hash. Empty when it holds; otherwise why not (Portuguese).
QString ConfereAssinado(const QByteArray& conteudo, const QByteArray& assinatura, const QString& nome,
                        Manifesto* manifesto = nullptr);
// The same for a file on disk and ArquivoAssinatura(arquivo), for the name `nome`.
QString ConfereArquivoAssinado(const QString& arquivo, const QString& nome, Manifesto* manifesto = nullptr);
// True when the file passes ConfereArquivoAssinado under its own name (without ".exe").
bool AssinaturaValida(const QString& arquivo);
// Replaces the vendor's public key (32 bytes) for tests; empty restores the build's key.
void DefineChavePublicaAtualizacao(const QByteArray& chave);

// Limits of the transfers: the descriptor and signature files are small; an executable is held
// in memory while it is checked. The whole check has one deadline, not one per byte.
constexpr qint64 LimiteDescritor = 64 * 1024;
constexpr qint64 LimiteAssinatura = 4 * 1024;
constexpr qint64 LimiteExecutavel = 256 * 1024 * 1024;
// The deadline of one update check, downloads included (2 minutes; tests shorten it).
int PrazoAtualizacaoMs();
void DefinePrazoAtualizacaoMs(int ms);

// ---- Versions --------------------------------------------------------------------------

// The version with its dots removed, read as a whole number: "1.0.10.0" -> 10100. Throws
// std::runtime_error when what is left is not a whole number.
qint64 NumeroVersao(const QString& versao);
// The running program's version, or what a test set (empty restores it).
QString VersaoPrograma();
void DefineVersaoPrograma(const QString& versao);

// ---- Starting programs -------------------------------------------------------------------

// Starts `programa` detached, in the program folder, with `argumentos`; false when it did not start.
using IniciaProcesso = std::function<bool(const QString& programa, const QStringList& argumentos)>;
// Replaces the starter (tests); an empty function restores the real one.
void DefineIniciaProcesso(IniciaProcesso inicia);

// ---- HTTP --------------------------------------------------------------------------------

// GET of `url`; the body, or std::runtime_error naming the address and the failure (also when
// the body passes `limite` bytes or the transfer is not over by `prazoMs`). The window keeps
// taking the user's input meanwhile.
QByteArray BaixaHttp(const QString& url, qint64 limite = LimiteExecutavel, int prazoMs = PrazoAtualizacaoMs());
// POST of the whole `corpo` (open for reading) to `url`; the reply's body, or std::runtime_error.
QByteArray EnviaHttp(const QString& url, QIODevice* corpo);

// ---- The update ----------------------------------------------------------------------------

enum class ModoVerificacao {
    Pedido,      // "Procurar Atualização": never re-arms the timer
    Automatico,  // the update timer: declining the offered version re-arms it
};

// The check: downloads the descriptor and its signature (and the updater when missing), compares
// versions, asks, and starts the verified updater. The timer is stopped first; only a declined
// automatic check starts it again. Failures go to the error handler, reported as coming from
// `origem`; a file refused by its signature is logged with the reason. The board stays usable
// while it runs; a check asked for while one runs is not started.
void ProcuraAtualizacao(ModoVerificacao modo, QTimer& timer, QObject* origem);

// At start: removes the previous executable, and puts a verified waiting version in place
// (a failed one is deleted, and so is one not newer than the running program). True when the program was restarted on the new version: this run
// must end at once.
bool VerificaNovaVersao();

// At close: removes the previous executable and puts a verified waiting version in place, with
// no message and no restart. True when a version was put in place.
bool TrocaVersaoAoFechar();
