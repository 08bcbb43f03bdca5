#pragma once
// One HTTP request to the promotions service: basic authentication sent with the request, the
// service's version headers, a deadline for the whole exchange and a cap on the answer's size.
// A status of any value is an answer; only a transport failure (no connection, unknown host,
// deadline, answer too large) fills `erro`. Messages never carry the password.
#include <QByteArray>
#include <QString>

struct RespostaScantech {
    int status = 0;        // HTTP status; 0 when no answer came
    QByteArray corpo;
    QString erro;          // transport failure; empty when the service answered
    bool respondeu() const { return erro.isEmpty() && status > 0; }
};

struct PedidoScantech {
    QByteArray metodo = "POST";
    QString base;          // base address (http or https)
    QString recurso;       // path below it, segments already filled in
    QByteArray accept;
    QByteArray acceptCharset;
    QString usuario;
    QString senha;
    QByteArray corpo;
    bool temCorpo = false;
    int tempoLimiteMs = 15000;
    qint64 limiteBytes = 16 * 1024 * 1024;
};

// Default deadline of a request, in milliseconds.
constexpr int TempoLimitePadraoScantech = 15000;

// Runs the request on a local event loop. An empty base address is never sent: status 0 and
// no error, as an address the station does not use.
RespostaScantech ExecutaScantech(const PedidoScantech& pedido);

// `texto` with the password (and the user:password pair of an address) masked.
QString SemSenha(QString texto, const QString& senha);
