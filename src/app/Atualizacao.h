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

// True only when ArquivoAssinatura(arquivo) holds an Ed25519 signature of the whole file by
// the vendor's key. A missing key, file or signature is a failed check.
bool AssinaturaValida(const QString& arquivo);
// Replaces the vendor's public key (32 bytes) for tests; empty restores the build's key.
void DefineChavePublicaAtualizacao(const QByteArray& chave);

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

// GET of `url`; the body, or std::runtime_error naming the address and the failure.
QByteArray BaixaHttp(const QString& url);
// POST of the whole `corpo` (open for reading) to `url`; the reply's body, or std::runtime_error.
QByteArray EnviaHttp(const QString& url, QIODevice* corpo);

// ---- The update ----------------------------------------------------------------------------

enum class ModoVerificacao {
    Pedido,      // "Procurar Atualização": never re-arms the timer
    Automatico,  // the update timer: declining the offered version re-arms it
};

// The check: downloads the descriptor (and the updater when missing), compares versions, asks,
// and starts the verified updater. The timer is stopped first; only a declined automatic check
// starts it again. Failures go to the error handler, reported as coming from `origem`.
void ProcuraAtualizacao(ModoVerificacao modo, QTimer& timer, QObject* origem);

// At start: removes the previous executable, and puts a verified waiting version in place
// (a failed one is deleted). True when the program was restarted on the new version: this run
// must end at once.
bool VerificaNovaVersao();

// At close: removes the previous executable and puts a verified waiting version in place, with
// no message and no restart. True when a version was put in place.
bool TrocaVersaoAoFechar();
