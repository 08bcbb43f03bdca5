#include "Atualizacao.h"

#include "TDmConexao.h"

#include "Ambiente.h"
#include "Dialogos.h"
#include "IniArquivo.h"
#include "TrataException.h"
#include "uLibrary.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>

#include <sodium.h>

#include <memory>
#include <stdexcept>

// Build settings (src/updater/CMakeLists.txt); these fallbacks keep a bare compile working and
// never resolve, so an unconfigured build cannot fetch anything.
#ifndef CM_URL_ATUALIZACAO
#define CM_URL_ATUALIZACAO "http://atualizacao.invalid/"
#endif
#ifndef CM_URL_DESENVOLVIMENTO
#define CM_URL_DESENVOLVIMENTO "http://desenvolvimento.invalid/"
#endif
#ifndef CM_URL_NUVEM
#define CM_URL_NUVEM "http://nuvem.invalid/"
#endif
#ifndef CM_CHAVE_ATUALIZACAO
#define CM_CHAVE_ATUALIZACAO ""
#endif

namespace {

struct Estado {
    QString producao, desenvolvimento, nuvem;
    QStringList argumentos;
    bool argumentosDefinidos = false;
    QByteArray chave;
    QString versao;
    IniciaProcesso inicia;
};

Estado& estado()
{
    static Estado e;
    return e;
}

QString ComBarra(const QString& endereco) { return endereco.endsWith(u'/') ? endereco : endereco + u'/'; }

const QString TituloPrograma = QStringLiteral("Controle de Mesas");

// Executables downloaded here must run for every account of the station.
void TornaExecutavel(const QString& arquivo)
{
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

void GravaArquivo(const QString& arquivo, const QByteArray& conteudo)
{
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
    QFile::rename(programa, ArquivoVersaoAnterior());
    if (QFile::rename(ArquivoVersaoNova(), programa))
        TornaExecutavel(programa);
    QFile::remove(ArquivoAssinatura(ArquivoVersaoNova()));
}

// Waits for `resposta` with the window painting but the user's input held back.
QByteArray Conclui(QNetworkReply* resposta, const QString& url)
{
    if (!resposta->isFinished()) {
        QEventLoop laco;
        QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (resposta->error() != QNetworkReply::NoError)
        throw std::runtime_error(
            QStringLiteral("Falha na comunicação com %1: %2").arg(url, resposta->errorString()).toStdString());
    return resposta->readAll();
}

QNetworkRequest Pedido(const QString& url)
{
    QNetworkRequest pedido{QUrl(url)};
    pedido.setTransferTimeout(30000);   // no byte for this long: the server is gone
    return pedido;
}

void Relata(QObject* origem, const QString& mensagem)
{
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
    estado().argumentosDefinidos = !argumentos.isEmpty();
}

// ---- Signatures ----------------------------------------------------------------------------

bool AssinaturaValida(const QString& arquivo)
{
    const QByteArray chave = estado().chave.isEmpty() ? QByteArray::fromHex(CM_CHAVE_ATUALIZACAO) : estado().chave;
    if (chave.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        return false;
    QFile executavel(arquivo);
    QFile assinatura(ArquivoAssinatura(arquivo));
    if (!executavel.open(QIODevice::ReadOnly) || !assinatura.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sig = assinatura.readAll();
    if (sig.size() != crypto_sign_BYTES)
        return false;
    const QByteArray conteudo = executavel.readAll();
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(conteudo.constData()),
                                       static_cast<unsigned long long>(conteudo.size()),
                                       reinterpret_cast<const unsigned char*>(chave.constData()))
        == 0;
}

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

QString VersaoPrograma() { return estado().versao.isEmpty() ? VersaoArquivo() : estado().versao; }

void DefineVersaoPrograma(const QString& versao) { estado().versao = versao; }

// ---- Starting programs ---------------------------------------------------------------------

void DefineIniciaProcesso(IniciaProcesso inicia) { estado().inicia = std::move(inicia); }

static bool Inicia(const QString& programa, const QStringList& argumentos)
{
    if (estado().inicia)
        return estado().inicia(programa, argumentos);
    return QProcess::startDetached(programa, argumentos, PastaPrograma());
}

// ---- HTTP ----------------------------------------------------------------------------------

QByteArray BaixaHttp(const QString& url)
{
    QNetworkAccessManager rede;
    std::unique_ptr<QNetworkReply> resposta(rede.get(Pedido(url)));
    return Conclui(resposta.get(), url);
}

QByteArray EnviaHttp(const QString& url, QIODevice* corpo)
{
    QNetworkAccessManager rede;
    QNetworkRequest pedido = Pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    pedido.setHeader(QNetworkRequest::ContentLengthHeader, corpo->size());
    std::unique_ptr<QNetworkReply> resposta(rede.post(pedido, corpo));
    return Conclui(resposta.get(), url);
}

// ---- The update ----------------------------------------------------------------------------

void ProcuraAtualizacao(ModoVerificacao modo, QTimer& timer, QObject* origem)
{
    timer.stop();
    try {
        const QString descritor = IniArquivo(ArquivoDescritor()).caminho();
        if (QFile::exists(descritor))
            QFile::remove(descritor);

        const QString endereco = EnderecoAtualizacao();
        GravaArquivo(ArquivoDescritor(), BaixaHttp(endereco + QStringLiteral("suporte/caixa/UPDATE.INI")));

        const QString atualizador = ArquivoAtualizador();
        if (!QFile::exists(atualizador)) {
            const QString url = endereco + QStringLiteral("suporte/") + NomeExecutavel(QStringLiteral("Atualizador"));
            // Both fetched before either is written: an updater never lands without its signature.
            const QByteArray programa = BaixaHttp(url);
            const QByteArray assinatura = BaixaHttp(ArquivoAssinatura(url));
            GravaArquivo(ArquivoAssinatura(atualizador), assinatura);
            GravaArquivo(atualizador, programa);
            TornaExecutavel(atualizador);
        }

        const IniArquivo ini(ArquivoDescritor());
        if (!ini.existe())
            return;
        const QString atual = ini.LeTexto(QStringLiteral("MESA"), QStringLiteral("ATUAL"));
        const QString data = ini.LeTexto(QStringLiteral("MESA"), QStringLiteral("DATA"));
        const QString correcao = ini.LeTexto(QStringLiteral("MESA"), QStringLiteral("CORRECAO"));

        if (NumeroVersao(VersaoPrograma()) >= NumeroVersao(atual))
            return;

        const QString pergunta = QStringLiteral("Existe uma nova versão disponivel.\nDo dia: ") + data
            + QStringLiteral(" Alterações: ") + correcao;
        const RespostaDialogo resposta = ServicoDialogos().mensagem(
            IconeDialogo::Pergunta, QStringLiteral("Confirmação"), pergunta, BotoesDialogo::OkCancelar, RespostaDialogo::Ok);
        if (resposta != RespostaDialogo::Ok) {
            if (modo == ModoVerificacao::Automatico)
                timer.start();
            return;
        }

        if (!AssinaturaValida(atualizador)) {
            ApagaComAssinatura(atualizador);
            GravaLogErro(QStringLiteral("Atualizacao"), QStringLiteral("ProcuraAtualizacao"),
                         QStringLiteral("Assinatura do atualizador inválida; arquivo apagado."));
            Aviso(QStringLiteral("Atenção"),
                  QStringLiteral("O atualizador baixado não pôde ser verificado e foi descartado. Tente novamente mais tarde."));
            return;
        }
        Inicia(atualizador, {QStringLiteral("caixa/"), NomeExecutavel(QStringLiteral("mesa_novo")),
                             endereco + QStringLiteral("suporte/")});
    } catch (const std::exception& e) {
        Relata(origem, QString::fromUtf8(e.what()));
    }
}

bool VerificaNovaVersao()
{
    if (QFile::exists(ArquivoVersaoAnterior()))
        QFile::remove(ArquivoVersaoAnterior());
    const QString nova = ArquivoVersaoNova();
    if (!QFile::exists(nova))
        return false;
    if (!AssinaturaValida(nova)) {
        ApagaComAssinatura(nova);
        GravaLogErro(QStringLiteral("Atualizacao"), QStringLiteral("VerificaNovaVersao"),
                     QStringLiteral("Assinatura da nova versão inválida; arquivo apagado."));
        return false;
    }
    Informacao(TituloPrograma,
               QStringLiteral("Existe uma nova versão da comanda, esse sistema irá reiniciar para iniciar sua nova versão."));
    PoeVersaoNova();
    // The new version must find the database free (the embedded engine gives it to one process).
    if (TDmConexao* dm = DmConexao)
        dm->LiberaConexoes();
    Inicia(ArquivoExecutavelPrograma(), {});
    return true;
}

bool TrocaVersaoAoFechar()
{
    if (QFile::exists(ArquivoVersaoAnterior()))
        QFile::remove(ArquivoVersaoAnterior());
    const QString nova = ArquivoVersaoNova();
    if (!QFile::exists(nova))
        return false;
    if (!AssinaturaValida(nova)) {
        ApagaComAssinatura(nova);
        GravaLogErro(QStringLiteral("Atualizacao"), QStringLiteral("FormCloseQuery"),
                     QStringLiteral("Assinatura da nova versão inválida; arquivo apagado."));
        return false;
    }
    PoeVersaoNova();
    return true;
}
