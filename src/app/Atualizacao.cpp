/*
 * Keeps the program current from a vendor update server: ProcuraAtualizacao downloads a descriptor
 * (and the updater when it is absent), accepts each file only after ConfereAssinado checks its
 * Ed25519-signed manifest, asks the user, and starts the updater. The updater later leaves a new
 * executable waiting, which VerificaNovaVersao (at start) or TrocaVersaoAoFechar (at close)
 * verifies and renames into place. Every transfer goes through BaixaHttp or EnviaHttp and then
 * Conclui, which waits in a local event loop. Endpoints, key, version, deadline, the process
 * starter and the running-check flag share one lazily built Estado, which tests can override
 * through the Define functions.
 */
#include "Atualizacao.h"

#include "TDmConexao.h"

#include "Ambiente.h"
#include "Dialogos.h"
#include "IniArquivo.h"
#include "TrataException.h"
#include "uLibrary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QHash>

#include <sodium.h>

#include <memory>
#include <stdexcept>

// Build settings (src/updater/CMakeLists.txt); these fallbacks keep a bare compile working and
// never resolve, so an unconfigured build cannot fetch anything.
#ifndef CM_URL_ATUALIZACAO
#define CM_URL_ATUALIZACAO "https://atualizacao.invalid/"
#endif
#ifndef CM_URL_DESENVOLVIMENTO
#define CM_URL_DESENVOLVIMENTO "https://desenvolvimento.invalid/"
#endif
#ifndef CM_URL_NUVEM
#define CM_URL_NUVEM "https://nuvem.invalid/"
#endif
#ifndef CM_CHAVE_ATUALIZACAO
#define CM_CHAVE_ATUALIZACAO ""
#endif

namespace {

// Shared settings: an empty text or key means the build's value. argumentosDefinidos tells a
// test's command line apart from the real one; verificando is true while a check runs.
struct Estado {
    QString producao, desenvolvimento, nuvem;
    QStringList argumentos;
    bool argumentosDefinidos = false;
    QByteArray chave;
    QString versao;
    IniciaProcesso inicia;
    int prazoMs = 120000;
    bool verificando = false;
};

Estado& estado()
{
    // A function-local static, built on first use, so every function here reads and writes the
    // same instance.
    static Estado e;
    return e;
}

QString ComBarra(const QString& endereco) { return endereco.endsWith(u'/') ? endereco : endereco + u'/'; }

const QString TituloPrograma = QStringLiteral("Controle de Mesas");

// Executables downloaded here must run for every account of the station.
void TornaExecutavel(const QString& arquivo)
{
    // Owner read, write and execute; group and others read and execute only.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

void GravaArquivo(const QString& arquivo, const QByteArray& conteudo)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // or short write leaves any previous file untouched.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(arquivo, f.errorString())
                                     .toStdString());
}

void ApagaComAssinatura(const QString& executavel)
{
    QFile::remove(executavel);
    QFile::remove(ArquivoAssinatura(executavel));
}

// The waiting version becomes the program's executable; the running one is only renamed,
// which every platform allows. Failed renames are not reported: the caller ends or restarts anyway.
void PoeVersaoNova()
{
    const QString programa = ArquivoExecutavelPrograma();
    // If this rename fails, the target name stays taken, and the next rename fails as well because
    // QFile::rename does not overwrite.
    QFile::rename(programa, ArquivoVersaoAnterior());
    if (QFile::rename(ArquivoVersaoNova(), programa))
        TornaExecutavel(programa);
    // The waiting version's signature is removed whether or not the swap succeeded.
    QFile::remove(ArquivoAssinatura(ArquivoVersaoNova()));
}

struct Transferencia {
    qint64 limite = -1;        // bytes; -1: no limit
    int prazoMs = 0;           // the whole transfer; 0: none
    bool seguraEntrada = false;
};

// Waits for `resposta`. Downloads keep taking the user's input and are cut at their size limit
// and their deadline; the upload of the configuration dialog holds input back as before.
QByteArray Conclui(QNetworkReply* resposta, const QString& url, const Transferencia& t)
{
    // Stays empty unless the deadline, the size limit or the end of the loop cut the transfer; the
    // first reason set wins.
    QString motivo;
    if (!resposta->isFinished()) {
        QEventLoop laco;
        // abort() also emits finished, so a cut made by either lambda below ends this loop too.
        QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
        QTimer prazo;
        prazo.setSingleShot(true);
        if (t.prazoMs > 0) {
            QObject::connect(&prazo, &QTimer::timeout, &laco, [&] {
                motivo = QStringLiteral("o prazo de %1 s terminou antes do fim da transferência").arg(t.prazoMs / 1000.0);
                resposta->abort();
            });
            prazo.start(t.prazoMs);
        }
        if (t.limite >= 0)
            QObject::connect(resposta, &QNetworkReply::downloadProgress, &laco, [&](qint64 recebido, qint64 total) {
                // total is the announced length and is -1 when unknown; then only the bytes
                // received so far count against the limit.
                if (motivo.isEmpty() && (recebido > t.limite || total > t.limite)) {
                    motivo = QStringLiteral("o arquivo passa do limite de %1 bytes").arg(t.limite);
                    resposta->abort();
                }
            });
        // The deadline timer and both connections live only while this loop runs.
        laco.exec(t.seguraEntrada ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    }
    // Reached when the loop returned without the reply finishing and without a reason of its own.
    if (motivo.isEmpty() && !resposta->isFinished())
        motivo = QStringLiteral("o programa está sendo encerrado");   // every loop was told to end
    if (!motivo.isEmpty()) {
        // Aborting here stops the reply before the caller's unique_ptr deletes it.
        resposta->abort();
        throw std::runtime_error(QStringLiteral("Falha na comunicação com %1: %2").arg(url, motivo).toStdString());
    }
    if (resposta->error() != QNetworkReply::NoError)
        throw std::runtime_error(
            QStringLiteral("Falha na comunicação com %1: %2").arg(url, resposta->errorString()).toStdString());
    const QByteArray corpo = resposta->readAll();
    // Needed when the reply was already finished on entry: the loop and its progress check never
    // ran then.
    if (t.limite >= 0 && corpo.size() > t.limite)
        throw std::runtime_error(QStringLiteral("Falha na comunicação com %1: o arquivo passa do limite de %2 bytes")
                                     .arg(url)
                                     .arg(t.limite)
                                     .toStdString());
    return corpo;
}

QNetworkRequest Pedido(const QString& url, int semBytesMs)
{
    QNetworkRequest pedido{QUrl(url)};
    // A value of 0 sets no idle timeout; the whole-transfer deadline in Conclui is the only limit
    // then.
    pedido.setTransferTimeout(semBytesMs);
    return pedido;
}

QString SemExe(QString nome)
{
    // Case-insensitive: "Atualizador.EXE" and "Atualizador.exe" both give "Atualizador"; other
    // names are returned unchanged.
    if (nome.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        nome.chop(4);
    return nome;
}

QByteArray Sha256Hex(const QByteArray& conteudo)
{
    return QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex();
}

// A refused file: the reason goes to the dated log (the caller tells the user what it must).
void RegistraRecusa(const QString& rotina, const QString& motivo)
{
    GravaLogErro(QStringLiteral("Atualizacao"), rotina, motivo);
}

// A waiting version passes its signed manifest and is newer than the running program; empty
// when so, else why not.
QString ConfereVersaoNova(const QString& nova)
{
    // The manifest must name "mesa_novo" and match the file. Its version must also be strictly
    // greater: when both give 10100, the file is refused.
    Manifesto m;
    const QString motivo = ConfereArquivoAssinado(nova, QStringLiteral("mesa_novo"), &m);
    if (!motivo.isEmpty())
        return motivo;
    try {
        if (NumeroVersao(m.versao) <= NumeroVersao(VersaoPrograma()))
            return QStringLiteral("a versão %1 não é mais nova que a versão em uso %2").arg(m.versao, VersaoPrograma());
    } catch (const std::exception& e) {
        return QStringLiteral("versão inválida no manifesto: ") + QString::fromUtf8(e.what());
    }
    return {};
}

void Relata(QObject* origem, const QString& mensagem)
{
    // Goes to the error handler when one exists, otherwise only to the dated log.
    if (TException* t = TException::instancia())
        t->ExibeException(origem, mensagem);
    else
        GravaLogErro(QStringLiteral("Atualizacao"), QStringLiteral("ProcuraAtualizacao"), mensagem);
}

} // namespace

// ---- Files ---------------------------------------------------------------------------------

QString NomeExecutavel(const QString& base)
{
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

QString ArquivoExecutavelPrograma() { return ArquivoPrograma(NomeExecutavel(QStringLiteral("vaxtel"))); }
QString ArquivoVersaoNova() { return ArquivoPrograma(NomeExecutavel(QStringLiteral("mesa_novo"))); }
QString ArquivoVersaoAnterior() { return ArquivoPrograma(NomeExecutavel(QStringLiteral("mesa_old"))); }
QString ArquivoAtualizador() { return ArquivoPrograma(NomeExecutavel(QStringLiteral("Atualizador"))); }
QString ArquivoDescritor() { return ArquivoPrograma(QStringLiteral("update.ini")); }
QString ArquivoAssinatura(const QString& executavel) { return executavel + QStringLiteral(".sig"); }

// ---- Endpoints -----------------------------------------------------------------------------

QString EnderecoProducao()
{
    // A test's address wins over the build setting; either one gets a trailing slash.
    const QString& e = estado().producao;
    return ComBarra(e.isEmpty() ? QStringLiteral(CM_URL_ATUALIZACAO) : e);
}

QString EnderecoDesenvolvimento()
{
    const QString& e = estado().desenvolvimento;
    return ComBarra(e.isEmpty() ? QStringLiteral(CM_URL_DESENVOLVIMENTO) : e);
}

QString EnderecoNuvem()
{
    const QString& e = estado().nuvem;
    return ComBarra(e.isEmpty() ? QStringLiteral(CM_URL_NUVEM) : e);
}

QString EnderecoAtualizacao()
{
    const QStringList argumentos =
        estado().argumentosDefinidos ? estado().argumentos : QCoreApplication::arguments();
    // Index 1 is the first argument after the program name; value() gives an empty text when it is
    // absent, so production is used.
    return argumentos.value(1) == QLatin1String("Desenvolvimento") ? EnderecoDesenvolvimento() : EnderecoProducao();
}

void DefineEnderecosAtualizacao(const QString& producao, const QString& desenvolvimento)
{
    estado().producao = producao;
    estado().desenvolvimento = desenvolvimento;
}

void DefineEnderecoNuvem(const QString& endereco) { estado().nuvem = endereco; }

void DefineArgumentosPrograma(const QStringList& argumentos)
{
    estado().argumentos = argumentos;
    // An empty list clears the flag, so the real command line is read again.
    estado().argumentosDefinidos = !argumentos.isEmpty();
}

// ---- Signatures ----------------------------------------------------------------------------

QByteArray TextoManifesto(const QString& arquivo, const QString& versao, const QByteArray& conteudo)
{
    return QStringLiteral("ARQUIVO=%1\r\nVERSAO=%2\r\nTAMANHO=%3\r\nSHA256=%4\r\n")
        .arg(arquivo, versao)
        .arg(conteudo.size())
        .arg(QString::fromLatin1(Sha256Hex(conteudo)))
        .toUtf8();
}

QString ConfereAssinado(const QByteArray& conteudo, const QByteArray& assinatura, const QString& nome, Manifesto* manifesto)
{
    // A key that is not exactly crypto_sign_PUBLICKEYBYTES long makes every check fail with the
    // first message.
    const QByteArray chave = estado().chave.isEmpty() ? QByteArray::fromHex(CM_CHAVE_ATUALIZACAO) : estado().chave;
    if (chave.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        return QStringLiteral("esta versão do programa não tem a chave de assinatura do fornecedor");
    if (assinatura.isEmpty())
        return QStringLiteral("o arquivo de assinatura de %1 falta ou está vazio").arg(nome);
    if (assinatura.size() > LimiteAssinatura)
        return QStringLiteral("o arquivo de assinatura de %1 é grande demais").arg(nome);
    // The signed text ends just before the ASSIGNATURA line. A marker found inside the file points
    // at its preceding newline, so inicio moves one past it. The text then keeps the "\r\n" that
    // ends the SHA256 line, as TextoManifesto produces it.
    const qsizetype marca = assinatura.startsWith("ASSINATURA=") ? 0 : assinatura.indexOf("\nASSINATURA=");
    if (marca < 0)
        return QStringLiteral("o arquivo de assinatura de %1 não tem manifesto assinado").arg(nome);
    const qsizetype inicio = marca == 0 ? 0 : marca + 1;
    const QByteArray texto = assinatura.left(inicio);
    // 11 is the length of "ASSINATURA="; trimmed() drops the "\r\n" after the base64.
    const QByteArray sig = QByteArray::fromBase64(assinatura.mid(inicio + 11).trimmed());
    if (sig.size() != crypto_sign_BYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(texto.constData()),
                                       static_cast<unsigned long long>(texto.size()),
                                       reinterpret_cast<const unsigned char*>(chave.constData()))
            != 0)
        return QStringLiteral("a assinatura do manifesto de %1 não confere com a chave do fornecedor").arg(nome);

    // Lines are split on '\n' and their '\r' is removed by trimmed(). Keys are upper-cased; a
    // repeated key keeps its last value; a line starting with '=' is skipped.
    QHash<QString, QString> campos;
    for (const QByteArray& linha : texto.split('\n')) {
        const qsizetype igual = linha.indexOf('=');
        if (igual > 0)
            campos.insert(QString::fromUtf8(linha.left(igual)).trimmed().toUpper(), QString::fromUtf8(linha.mid(igual + 1)).trimmed());
    }
    const QString arquivo = campos.value(QStringLiteral("ARQUIVO"));
    // The names are compared without ".exe" and without regard to case, so a manifest for
    // "Atualizador" accepts "Atualizador.exe".
    if (SemExe(arquivo).compare(SemExe(nome), Qt::CaseInsensitive) != 0)
        return QStringLiteral("o manifesto assinado é do arquivo \"%1\", não de \"%2\"").arg(arquivo, nome);
    // The size is compared as decimal text, and the hash after lower-casing the manifest's hex.
    if (campos.value(QStringLiteral("TAMANHO")) != QString::number(conteudo.size())
        || campos.value(QStringLiteral("SHA256")).toLower() != QString::fromLatin1(Sha256Hex(conteudo)))
        return QStringLiteral("o conteúdo de %1 não é o do manifesto assinado").arg(nome);
    if (manifesto)
        *manifesto = Manifesto{arquivo, campos.value(QStringLiteral("VERSAO"))};
    return {};
}

QString ConfereArquivoAssinado(const QString& arquivo, const QString& nome, Manifesto* manifesto)
{
    QFile executavel(arquivo);
    QFile assinatura(ArquivoAssinatura(arquivo));
    if (!executavel.open(QIODevice::ReadOnly))
        return QStringLiteral("o arquivo %1 não pode ser lido").arg(arquivo);
    if (executavel.size() > LimiteExecutavel)
        return QStringLiteral("o arquivo %1 passa do limite de %2 bytes").arg(arquivo).arg(LimiteExecutavel);
    // One byte past the limit is read so that an oversized signature file reaches
    // ConfereAssinado's size check. A missing file gives an empty array, which is refused as
    // absent.
    const QByteArray sig = assinatura.open(QIODevice::ReadOnly) ? assinatura.read(LimiteAssinatura + 1) : QByteArray();
    return ConfereAssinado(executavel.readAll(), sig, nome, manifesto);
}

bool AssinaturaValida(const QString& arquivo)
{
    // The expected name is the file's own name without ".exe", for example "Atualizador" for
    // ".../Atualizador.exe".
    return ConfereArquivoAssinado(arquivo, SemExe(QFileInfo(arquivo).fileName())).isEmpty();
}

int PrazoAtualizacaoMs() { return estado().prazoMs; }
// Zero or a negative value restores the two-minute default.
void DefinePrazoAtualizacaoMs(int ms) { estado().prazoMs = ms > 0 ? ms : 120000; }

void DefineChavePublicaAtualizacao(const QByteArray& chave) { estado().chave = chave; }

// ---- Versions ------------------------------------------------------------------------------

qint64 NumeroVersao(const QString& versao)
{
    const QString digitos = QString(versao).remove(u'.');
    bool ok = false;
    const qint64 numero = digitos.toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(digitos).toStdString());
    return numero;
}

// Falls back to VersaoArquivo() when no test version is set.
QString VersaoPrograma() { return estado().versao.isEmpty() ? VersaoArquivo() : estado().versao; }

void DefineVersaoPrograma(const QString& versao) { estado().versao = versao; }

// ---- Starting programs ---------------------------------------------------------------------

void DefineIniciaProcesso(IniciaProcesso inicia) { estado().inicia = std::move(inicia); }

static bool Inicia(const QString& programa, const QStringList& argumentos)
{
    if (estado().inicia)
        return estado().inicia(programa, argumentos);
    // The working folder is the program folder; the test starter, when set, replaces this
    // completely.
    return QProcess::startDetached(programa, argumentos, PastaPrograma());
}

// ---- HTTP ----------------------------------------------------------------------------------

QByteArray BaixaHttp(const QString& url, qint64 limite, int prazoMs)
{
    QNetworkAccessManager rede;
    // The reply is declared after the manager, so it is destroyed first.
    std::unique_ptr<QNetworkReply> resposta(rede.get(Pedido(url, 0)));
    return Conclui(resposta.get(), url, Transferencia{limite, prazoMs, false});
}

QByteArray EnviaHttp(const QString& url, QIODevice* corpo)
{
    QNetworkAccessManager rede;
    // No total deadline here; only 30 s without a byte ends the upload.
    QNetworkRequest pedido = Pedido(url, 30000);   // no byte for this long: the server is gone
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    // The length comes from the device's size(), so the whole device is sent.
    pedido.setHeader(QNetworkRequest::ContentLengthHeader, corpo->size());
    std::unique_ptr<QNetworkReply> resposta(rede.post(pedido, corpo));
    return Conclui(resposta.get(), url, Transferencia{-1, 0, true});
}

// ---- The update ----------------------------------------------------------------------------

void ProcuraAtualizacao(ModoVerificacao modo, QTimer& timer, QObject* origem)
{
    // Stopped before the guard, so a call made while a check is running still stops the timer.
    timer.stop();
    // The window stays usable during the check: a second one asked for meanwhile is not started.
    if (estado().verificando)
        return;
    estado().verificando = true;
    struct Fim {
        // Resets the flag on every return and on any exception, so a failed check never blocks the
        // next one.
        ~Fim() { estado().verificando = false; }
    } fim;
    try {
        // Removes the descriptor left by an earlier check, so a failure below leaves none for the
        // version comparison to read.
        const QString descritor = IniArquivo(ArquivoDescritor()).caminho();
        if (QFile::exists(descritor))
            QFile::remove(descritor);

        // One deadline covers all downloads. After it passes, remainingTime() is 0, which Conclui
        // would read as no deadline; forcing 1 ms makes the next transfer fail almost at once.
        const QDeadlineTimer prazo(PrazoAtualizacaoMs());
        const auto resta = [&prazo] { return int(qMax<qint64>(1, prazo.remainingTime())); };
        const QString endereco = EnderecoAtualizacao();
        const QString urlDescritor = endereco + QStringLiteral("suporte/caixa/UPDATE.INI");
        const QByteArray conteudo = BaixaHttp(urlDescritor, LimiteDescritor, resta());
        const QByteArray assinado = BaixaHttp(ArquivoAssinatura(urlDescritor), LimiteAssinatura, resta());
        const QString motivo = ConfereAssinado(conteudo, assinado, QStringLiteral("UPDATE.INI"));
        if (!motivo.isEmpty()) {
            RegistraRecusa(QStringLiteral("ProcuraAtualizacao"), QStringLiteral("Descritor recusado: ") + motivo);
            throw std::runtime_error(QStringLiteral("O descritor de atualização foi recusado: %1.").arg(motivo).toStdString());
        }
        // Written only after the signature check passed.
        GravaArquivo(ArquivoDescritor(), conteudo);

        const QString atualizador = ArquivoAtualizador();
        if (!QFile::exists(atualizador)) {
            const QString url = endereco + QStringLiteral("suporte/") + NomeExecutavel(QStringLiteral("Atualizador"));
            // Both fetched and checked before either is written.
            const QByteArray programa = BaixaHttp(url, LimiteExecutavel, resta());
            const QByteArray assinatura = BaixaHttp(ArquivoAssinatura(url), LimiteAssinatura, resta());
            const QString recusa = ConfereAssinado(programa, assinatura, QStringLiteral("Atualizador"));
            if (!recusa.isEmpty()) {
                RegistraRecusa(QStringLiteral("ProcuraAtualizacao"), QStringLiteral("Atualizador recusado: ") + recusa);
                throw std::runtime_error(QStringLiteral("O atualizador baixado foi recusado: %1.").arg(recusa).toStdString());
            }
            // Written only after both files were fetched and checked; the executable bit is set
            // last.
            GravaArquivo(ArquivoAssinatura(atualizador), assinatura);
            GravaArquivo(atualizador, programa);
            TornaExecutavel(atualizador);
        }

        // Read back from the file just written.
        const IniArquivo ini(ArquivoDescritor());
        if (!ini.existe())
            return;
        const QString atual = ini.LeTexto(QStringLiteral("MESA"), QStringLiteral("ATUAL"));
        const QString data = ini.LeTexto(QStringLiteral("MESA"), QStringLiteral("DATA"));
        const QString correcao = ini.LeTexto(QStringLiteral("MESA"), QStringLiteral("CORRECAO"));

        // A non-numeric version on either side throws and goes to Relata.
        if (NumeroVersao(VersaoPrograma()) >= NumeroVersao(atual))
            return;

        const QString pergunta = QStringLiteral("Existe uma nova versão disponivel.\nDo dia: ") + data
            + QStringLiteral(" Alterações: ") + correcao;
        const RespostaDialogo resposta = ServicoDialogos().mensagem(
            IconeDialogo::Pergunta, QStringLiteral("Confirmação"), pergunta, BotoesDialogo::OkCancelar, RespostaDialogo::Ok);
        if (resposta != RespostaDialogo::Ok) {
            // Only a declined automatic check re-arms the timer; on every other path it stays
            // stopped.
            if (modo == ModoVerificacao::Automatico)
                timer.start();
            return;
        }

        // Checked again on disk, because an updater already present was not downloaded or verified
        // in this check.
        const QString recusa = ConfereArquivoAssinado(atualizador, QStringLiteral("Atualizador"));
        if (!recusa.isEmpty()) {
            ApagaComAssinatura(atualizador);
            RegistraRecusa(QStringLiteral("ProcuraAtualizacao"), QStringLiteral("Atualizador recusado e apagado: ") + recusa);
            Aviso(QStringLiteral("Atenção"),
                  QStringLiteral("O atualizador baixado não pôde ser verificado e foi descartado. Tente novamente mais tarde."));
            return;
        }
        // The updater is given the server folder, the name of the executable to fetch, and the
        // base address.
        Inicia(atualizador, {QStringLiteral("caixa/"), NomeExecutavel(QStringLiteral("mesa_novo")),
                             endereco + QStringLiteral("suporte/")});
    } catch (const std::exception& e) {
        Relata(origem, QString::fromUtf8(e.what()));
    }
}

bool VerificaNovaVersao()
{
    // The executable replaced last time is no longer running, so it can be deleted now.
    if (QFile::exists(ArquivoVersaoAnterior()))
        QFile::remove(ArquivoVersaoAnterior());
    const QString nova = ArquivoVersaoNova();
    if (!QFile::exists(nova))
        return false;
    // A refused waiting version is deleted together with its signature, so it is not offered again
    // at the next start.
    if (const QString motivo = ConfereVersaoNova(nova); !motivo.isEmpty()) {
        ApagaComAssinatura(nova);
        RegistraRecusa(QStringLiteral("VerificaNovaVersao"), QStringLiteral("Nova versão recusada e apagada: ") + motivo);
        return false;
    }
    Informacao(TituloPrograma,
               QStringLiteral("Existe uma nova versão da comanda, esse sistema irá reiniciar para iniciar sua nova versão."));
    // After the user is told, the swap is made and the new executable started, and true is
    // returned so this run ends.
    PoeVersaoNova();
    // The new version must find the database free (the embedded engine gives it to one process).
    if (TDmConexao* dm = DmConexao)
        dm->LiberaConexoes();
    Inicia(ArquivoExecutavelPrograma(), {});
    return true;
}

bool TrocaVersaoAoFechar()
{
    // Same steps as VerificaNovaVersao, with no message, connection release or restart, and a
    // different routine name in the log.
    if (QFile::exists(ArquivoVersaoAnterior()))
        QFile::remove(ArquivoVersaoAnterior());
    const QString nova = ArquivoVersaoNova();
    if (!QFile::exists(nova))
        return false;
    if (const QString motivo = ConfereVersaoNova(nova); !motivo.isEmpty()) {
        ApagaComAssinatura(nova);
        RegistraRecusa(QStringLiteral("FormCloseQuery"), QStringLiteral("Nova versão recusada e apagada: ") + motivo);
        return false;
    }
    PoeVersaoNova();
    return true;
}
