// The on-screen keyboard launcher against a real program: a small shell script that records
// its start and its close request in the program folder.
#include "Ambiente.h"
#include "Dialogos.h"
#include "Instalacao.h"
#include "Processos.h"
#include "TecladoVirtual.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
const char* kTeclado = R"(#!/bin/sh
echo $$ >> iniciados
trap 'echo $$ >> fechados; exit 0' TERM
while :; do sleep 0.05; done
)";

bool Vivo(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }
} // namespace

class TestTecladoVirtual : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_pasta;

    QString arquivo(const QString& nome) const { return m_pasta->filePath(nome); }

    void criaTeclado(const QString& nome)
    {
        QFile f(arquivo(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTeclado);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QList<qint64> pids(const QString& nome) const
    {
        QList<qint64> r;
        QFile f(arquivo(nome));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.trimmed().isEmpty())
                    r << l.trimmed().toLongLong();
        return r;
    }

private slots:
    void init()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        DefinePastaPrograma(m_pasta->path());
    }
    void cleanup()
    {
        FechaTecladoVirtual();
        for (qint64 pid : pids(QStringLiteral("iniciados")))
            if (Vivo(pid))
                ::kill(pid_t(pid), SIGKILL);
        m_pasta.reset();
    }

    void abreIniciaEFechaPedeFechamento_data()
    {
        QTest::addColumn<QString>("configurado");   // TECLADO_VIRTUAL; empty: no settings file
        QTest::addColumn<QString>("programa");
        QTest::newRow("padrão") << QString() << "tecladovirtual";
        QTest::newRow("da instalação") << "teclado-touch" << "teclado-touch";
    }
    void abreIniciaEFechaPedeFechamento()
    {
        QFETCH(QString, configurado);
        QFETCH(QString, programa);
        if (!configurado.isEmpty()) {
            Instalacao inst;
            inst.tecladoVirtual = configurado;
            inst.Grava();
        }
        criaTeclado(programa);
        QCOMPARE(ProgramaTecladoVirtual(), arquivo(programa));

        AbreTecladoVirtual();
        QTRY_COMPARE(pids(QStringLiteral("iniciados")).size(), 1);
        const qint64 pid = pids(QStringLiteral("iniciados")).first();
        QVERIFY(Vivo(pid));
        QVERIFY(pids(QStringLiteral("fechados")).isEmpty());

        FechaTecladoVirtual();
        QTRY_COMPARE(pids(QStringLiteral("fechados")), QList<qint64>{pid});
        QTRY_VERIFY(!Vivo(pid));
    }

    // The launcher always starts from a closed keyboard: a second opening closes the first.
    void abrirDeNovoFechaOAnterior()
    {
        criaTeclado(QStringLiteral("tecladovirtual"));
        AbreTecladoVirtual();
        QTRY_COMPARE(pids(QStringLiteral("iniciados")).size(), 1);
        AbreTecladoVirtual();
        QTRY_COMPARE(pids(QStringLiteral("iniciados")).size(), 2);
        const QList<qint64> iniciados = pids(QStringLiteral("iniciados"));
        QVERIFY(iniciados[0] != iniciados[1]);
        QTRY_COMPARE(pids(QStringLiteral("fechados")), QList<qint64>{iniciados[0]});
        QVERIFY(Vivo(iniciados[1]));

        FechaTecladoVirtual();
        QTRY_COMPARE(pids(QStringLiteral("fechados")), iniciados);
        // Nothing left to close: a further request signals no one.
        FechaTecladoVirtual();
        QTest::qWait(200);
        QCOMPARE(pids(QStringLiteral("fechados")), iniciados);
    }

    void programaAusenteEIgnorado()
    {
        DialogosRoteirizados dialogos;
        AbreTecladoVirtual();
        FechaTecladoVirtual();
        QTest::qWait(100);
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("iniciados"))));
        QVERIFY(dialogos.registros().empty());
    }

    // A process id that now belongs to another program is never signalled.
    void naoSinalizaOutroPrograma()
    {
        criaTeclado(QStringLiteral("tecladovirtual"));
        QProcess outro;
        outro.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(outro.waitForStarted());
        ProcessosSistema().pedeFechamento(outro.processId(), ProgramaTecladoVirtual(), QStringLiteral("tecladovirtual"));
        QVERIFY(!outro.waitForFinished(300));
        QCOMPARE(outro.state(), QProcess::Running);
        outro.kill();
        outro.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestTecladoVirtual)
#include "test_teclado_virtual.moc"
