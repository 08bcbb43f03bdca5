/*
 * Reports two facts about the running station: a local IPv4 address, found by walking the network
 * interfaces, and the version text fixed at build time.
 */
#include "uLibrary.h"

#include <QHostAddress>
#include <QNetworkInterface>

#ifndef CM_VERSAO
#define CM_VERSAO "0.0.0.0"
#endif

QString RetornaIPLocal()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto f = i.flags();
        // Interfaces that are down, not running or loopback are skipped; the first IPv4 address of
        // the rest, in Qt's listing order, wins.
        if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning)
            || f.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString VersaoArquivo() { return QStringLiteral(CM_VERSAO); }
