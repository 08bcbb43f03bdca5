#pragma once
// A printer for the printing tests: a raw CUPS queue (on the scheduler of CUPS_SERVER) whose
// device is a socket printer, port 9100 style, that this object listens to on loopback. Each
// job the queue sends arrives as one connection; recebe() gives back the bytes of each.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QHostAddress>
#include <QString>
#include <memory>

class ImpressoraTeste {
public:
    ImpressoraTeste()
    {
        static int sequencia = 0;
        m_nome = QStringLiteral("cm-teste-%1-%2").arg(QCoreApplication::applicationPid()).arg(++sequencia);
        if (!m_escuta.listen(QHostAddress::LocalHost, 0)) {
            m_erro = m_escuta.errorString();
            return;
        }
        m_pronta = lpadmin({QStringLiteral("-p"), m_nome, QStringLiteral("-E"), QStringLiteral("-v"),
                            QStringLiteral("socket://127.0.0.1:%1").arg(m_escuta.serverPort()), QStringLiteral("-m"),
                            QStringLiteral("raw")});
    }
    ~ImpressoraTeste()
    {
        if (m_pronta)
            lpadmin({QStringLiteral("-x"), m_nome});
    }
    ImpressoraTeste(const ImpressoraTeste&) = delete;
    ImpressoraTeste& operator=(const ImpressoraTeste&) = delete;

    QString nome() const { return m_nome; }
    bool pronta() const { return m_pronta; }
    QString erro() const { return m_erro; }

    // Makes this queue the scheduler's default printer.
    bool tornaPadrao() { return lpadmin({QStringLiteral("-d"), m_nome}); }

    // The bytes of the next `trabalhos` jobs, one entry per job, in the order they came; fewer
    // entries when the queue sent nothing more for a long while (a generous guard, not a limit
    // the tests measure).
    QList<QByteArray> recebe(int trabalhos = 1)
    {
        QList<QByteArray> jobs;
        while (jobs.size() < trabalhos && m_escuta.waitForNewConnection(60000)) {
            std::unique_ptr<QTcpSocket> s(m_escuta.nextPendingConnection());
            QByteArray dados;
            while (s->state() == QAbstractSocket::ConnectedState) {
                if (!s->waitForReadyRead(60000) && s->state() == QAbstractSocket::ConnectedState)
                    break;
                dados += s->readAll();
            }
            dados += s->readAll();
            jobs << dados;
        }
        return jobs;
    }

private:
    bool lpadmin(const QStringList& argumentos)
    {
        QProcess p;
        p.start(QStringLiteral("lpadmin"), argumentos);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            m_erro = QStringLiteral("lpadmin %1: %2").arg(argumentos.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
            return false;
        }
        return true;
    }

    QTcpServer m_escuta;
    QString m_nome;
    QString m_erro;
    bool m_pronta = false;
};
