/*
 * Builds and sends one HTTP request described by a PedidoScantech, then blocks on a local event
 * loop until the reply finishes, the deadline timer fires or the download passes the size cap.
 * montaUrl checks the base address and joins it to the resource. ExecutaScantech sets the
 * authentication and version headers, starts the request and turns whichever of those three
 * endings happened into a RespostaScantech. Every error text passes through SemSenha before it is
 * returned, so the password appears neither plain nor percent-encoded.
 */
#include "ClienteScantech.h"

#include "uLibrary.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// Base address joined to the resource; user information in the address is dropped, as the
// credentials go only in the authentication header.
QUrl montaUrl(const PedidoScantech& p, QString* erro)
{
    QUrl base(p.base.trimmed(), QUrl::TolerantMode);
    const QString esquema = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        *erro = QStringLiteral("Endereço do Scantech inválido: %1").arg(base.toString(QUrl::RemoveUserInfo));
        return {};
    }
    base.setUserInfo(QString());
    QString texto = base.toString(QUrl::FullyEncoded);
    if (!texto.endsWith(u'/'))
        texto += u'/';
    QString recurso = p.recurso;
    while (recurso.startsWith(u'/'))
        recurso.remove(0, 1);
    return QUrl(texto + recurso, QUrl::StrictMode);
}

} // namespace

// Both the raw and the percent-encoded forms are masked, the second being how the password looks
// inside an encoded address. An empty password changes nothing.
QString SemSenha(QString texto, const QString& senha)
{
    if (!senha.isEmpty()) {
        texto.replace(senha, QStringLiteral("****"));
        texto.replace(QString::fromLatin1(QUrl::toPercentEncoding(senha)), QStringLiteral("****"));
    }
    return texto;
}

RespostaScantech ExecutaScantech(const PedidoScantech& p)
{
    RespostaScantech r;
    // Status 0 with an empty error, so respondeu() is false but nothing is reported.
    if (p.base.trimmed().isEmpty())
        return r;
    QString erroUrl;
    const QUrl url = montaUrl(p, &erroUrl);
    if (!url.isValid()) {
        // erroUrl is empty when the base passed its checks but the joined address did not.
        r.erro = erroUrl.isEmpty() ? QStringLiteral("Endereço do Scantech inválido.") : erroUrl;
        r.erro = SemSenha(r.erro, p.senha);
        return r;
    }

    QNetworkRequest req(url);
    // Basic authentication: base64 of "usuario:senha" in UTF-8.
    req.setRawHeader("Authorization",
                     "Basic " + (p.usuario.toUtf8() + ':' + p.senha.toUtf8()).toBase64());
    req.setRawHeader("backend-version", "1.0.0.0");
    req.setRawHeader("pdv-version", VersaoArquivo().toLatin1());
    if (!p.accept.isEmpty())
        req.setRawHeader("Accept", p.accept);
    if (!p.acceptCharset.isEmpty())
        req.setRawHeader("Accept-Charset", p.acceptCharset);
    if (p.temCorpo)
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkAccessManager rede;
    // The unique_ptr owns the reply. It is declared after rede, so it is destroyed before the
    // manager.
    rede.setAutoDeleteReplies(false);
    std::unique_ptr<QNetworkReply> resposta(
        p.temCorpo ? rede.sendCustomRequest(req, p.metodo, p.corpo) : rede.sendCustomRequest(req, p.metodo));

    QEventLoop laco;
    QTimer prazo;
    prazo.setSingleShot(true);
    bool esgotado = false, grandeDemais = false;
    // abort() ends the reply with finished, which quits the loop.
    QObject::connect(&prazo, &QTimer::timeout, &laco, [&] {
        esgotado = true;
        resposta->abort();
    });
    // total is -1 when the size is unknown. Either count above the cap aborts the reply, so a 20
    // MiB Content-Length against the 16 MiB default stops at the first progress signal.
    QObject::connect(resposta.get(), &QNetworkReply::downloadProgress, &laco, [&](qint64 recebidos, qint64 total) {
        if (recebidos > p.limiteBytes || total > p.limiteBytes) {
            grandeDemais = true;
            resposta->abort();
        }
    });
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // A deadline of 0 or below becomes 1 ms.
    prazo.start(std::max(1, p.tempoLimiteMs));
    // A reply that is already finished would otherwise leave the loop waiting for a signal that
    // came before the connect, until the deadline fires.
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    prazo.stop();

    // The two flags are checked before the status, because an aborted reply carries an error of
    // its own.
    if (esgotado) {
        r.erro = QStringLiteral("Tempo esgotado aguardando o Scantech (%1 s) em %2")
                     .arg(p.tempoLimiteMs / 1000.0, 0, 'f', 1)
                     .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    } else if (grandeDemais) {
        r.erro = QStringLiteral("Resposta do Scantech maior que o limite de %1 bytes.").arg(p.limiteBytes);
    } else {
        const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Any status, 4xx and 5xx included, counts as an answer. Only a missing status is a
        // transport failure.
        if (status.isValid() && status.toInt() > 0) {
            r.status = status.toInt();
            r.corpo = resposta->readAll();
            // The cap is checked again on the body as read.
            if (r.corpo.size() > p.limiteBytes) {
                r.corpo.clear();
                r.status = 0;
                r.erro = QStringLiteral("Resposta do Scantech maior que o limite de %1 bytes.").arg(p.limiteBytes);
            }
        } else {
            r.erro = resposta->errorString();
            if (r.erro.isEmpty())
                r.erro = QStringLiteral("Falha de comunicação com o Scantech.");
        }
    }
    r.erro = SemSenha(r.erro, p.senha);
    return r;
}
