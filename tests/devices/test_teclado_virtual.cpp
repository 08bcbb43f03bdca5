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
// The trap is set before the start is recorded: a request sent as soon as the start shows is
// never met by the shell's default action.
const char* kTeclado = R"(#!/bin/sh
trap 'echo $$ >> fechados; exit 0' TERM
echo $$ >> iniciados
while :; do sleep 0.05; done
)";

// Another program: records a termination request, and the window-change signal the test sends
// after it as a marker (a shell runs pending traps in signal order, TERM before WINCH).
const char* kOutro = R"(#!/bin/sh
trap 'echo $$ >> fechados; exit 0' TERM
trap 'echo $$ >> marcas' WINCH
echo $$ >> outros
while :; do sleep 0.05; done
)";

bool Vivo(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// The real service, with every start and close request it is given written down.
class ProcessosAnotados final : public Processos {
public:
    ProcessosAnotados() { DefineServicoProcessos(this); }
    ~ProcessosAnotados() override { DefineServicoProcessos(nullptr); }
    bool iniciaDesacoplado(const QString& programa, const QString& pasta, qint64* pid) override
    {
        const bool ok = m_sistema.iniciaDesacoplado(programa, pasta, pid);
        if (ok)
            iniciados << programa;
        return ok;
    }
    void pedeFechamento(qint64 pid, const QString& programa, const QString& titulo) override
    {
        fechamentos << pid;
        m_sistema.pedeFechamento(pid, programa, titulo);
    }
    QStringList iniciados;
    QList<qint64> fechamentos;

private:
    ProcessosSistema m_sistema;
};
} // namespace

class TestTecladoVirtual : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_pasta;

    QString arquivo(const QString& nome) const { return m_pasta->filePath(nome); }

    void criaTeclado(const QString& nome, const char* script = kTeclado)
    {
        QFile f(arquivo(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script);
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
        for (const char* lista : {"iniciados", "outros"})
            for (qint64 pid : pids(QString::fromLatin1(lista)))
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
        // Nothing left to close: a further request names no process.
        ProcessosAnotados anotados;
        FechaTecladoVirtual();
        QCOMPARE(anotados.fechamentos, QList<qint64>{0});
        QCOMPARE(pids(QStringLiteral("fechados")), iniciados);
    }

    void programaAusenteEIgnorado()
    {
        DialogosRoteirizados dialogos;
        ProcessosAnotados anotados;
        AbreTecladoVirtual();
        FechaTecladoVirtual();
        QCOMPARE(anotados.iniciados, QStringList());   // nothing runs that could show up later
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("iniciados"))));
        QVERIFY(dialogos.registros().empty());
    }

    // A process id that now belongs to another program is never signalled.
    void naoSinalizaOutroPrograma()
    {
        criaTeclado(QStringLiteral("tecladovirtual"));
        criaTeclado(QStringLiteral("outro"), kOutro);
        QProcess outro;
        outro.setWorkingDirectory(m_pasta->path());
        outro.start(arquivo(QStringLiteral("outro")), {});
        QVERIFY(outro.waitForStarted());
        QTRY_COMPARE(pids(QStringLiteral("outros")), QList<qint64>{outro.processId()});   // its traps are set
        ProcessosSistema().pedeFechamento(outro.processId(), ProgramaTecladoVirtual(), QStringLiteral("tecladovirtual"));
        // A termination request sent above would be handled before this marker.
        ::kill(pid_t(outro.processId()), SIGWINCH);
        QTRY_COMPARE(pids(QStringLiteral("marcas")), QList<qint64>{outro.processId()});
        QVERIFY(pids(QStringLiteral("fechados")).isEmpty());
        QCOMPARE(outro.state(), QProcess::Running);
        outro.kill();
        outro.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestTecladoVirtual)
#include "test_teclado_virtual.moc"
