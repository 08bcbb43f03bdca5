#pragma once
// The card-payment tests' station: a program folder with a client folder (Req/, Resp/), the
// station object pointed at it with no pauses, and the manager simulator as a real process.
#include "Ambiente.h"
#include "Dialogos.h"
#include "TFuncoesPAF.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace apoio_tef {

inline QByteArray Le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Grava(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A program folder with the dial-up client folder "tef/" and a station object set for it.
class EstacaoTef {
public:
    EstacaoTef()
    {
        DefinePastaPrograma(m_pasta.path());
        DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QDir(m_pasta.path()).mkpath(QStringLiteral("tef/Req"));
        QDir(m_pasta.path()).mkpath(QStringLiteral("tef/Resp"));
        p.gPathTEFDial = cliente() + QStringLiteral("/");
        p.ArqTemp = arquivo(QStringLiteral("INTPOS.001"));
        p.gPausaTEF = 0;
        p.gPausaLeituraTEF = 0;
        p.gEsperaRespostaTEF = 10;
        p.gEsperaStatusTEF = 10;
        p.gCartoes = 2;
        p.gNOME_APLICACAO = QStringLiteral("Controle");
        p.gNOME_EXECUTAVEL = QStringLiteral("caixa");
        p.gVERSAO = QStringLiteral("2.5.1");
        p.gRazao_social = QStringLiteral("Bar São João");
        p.gBandeira = 0;
        p.CarregarDadosPathTEF();
    }
    ~EstacaoTef() { DefinePastaPrograma({}); }

    QString pasta() const { return m_pasta.path(); }
    QString arquivo(const QString& nome) const { return m_pasta.filePath(nome); }
    QString cliente() const { return m_pasta.filePath(QStringLiteral("tef")); }
    QString req(const QString& nome) const { return m_pasta.filePath(QStringLiteral("tef/Req/") + nome); }
    QString resp(const QString& nome) const { return m_pasta.filePath(QStringLiteral("tef/Resp/") + nome); }
    QString registro() const { return m_pasta.filePath(QStringLiteral("registro")); }

    // The requests the simulator took, in order.
    QList<QByteArray> requisicoes() const
    {
        QList<QByteArray> r;
        const QDir d(registro());
        for (const QString& n : d.entryList(QDir::Files, QDir::Name))
            r << Le(d.filePath(n));
        return r;
    }
    // Operation (field 000) of each request taken.
    QStringList operacoes() const
    {
        QStringList ops;
        for (const QByteArray& b : requisicoes())
            ops << QString::fromLatin1(b.mid(10, 3));
        return ops;
    }

    TFuncoesPAF p;

private:
    QTemporaryDir m_pasta;
};

// tef-simulador watching the station's client folder until the object goes.
class Simulador {
public:
    Simulador(const EstacaoTef& e, const QStringList& opcoes)
    {
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        m_processo.start(QStringLiteral(CM_TEF_SIMULADOR),
                         QStringList{QStringLiteral("--pasta"), e.cliente(), QStringLiteral("--registro"), e.registro()} + opcoes);
        if (!m_processo.waitForStarted(10000))
            return;
        // Ready once it says so: the folders exist and it is watching.
        while (!m_saida.contains("pronto") && m_processo.waitForReadyRead(10000))
            m_saida += m_processo.readAll();
    }
    ~Simulador() { para(); }
    bool pronto() const { return m_saida.contains("pronto"); }
    void para()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished(10000);
        }
    }
    QByteArray saida()
    {
        m_saida += m_processo.readAll();
        return m_saida;
    }

private:
    QProcess m_processo;
    QByteArray m_saida;
};

} // namespace apoio_tef
