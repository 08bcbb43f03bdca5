// Start-up of the terminal on the demo database: process start to main window shown, the
// share of the schema upgrade (its 100 ms pause per statement belongs to the program), and
// the statements run on the main connection. Runs the real executable several times.
//   bench_inicio [runs] [path to vaxtel]
#include "Esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int execucoes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    const QString vaxtel = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(CM_VAXTEL);

    QTemporaryDir pasta;
    QDir().mkpath(pasta.filePath("Dados"));
    CriaBancoInstalacao(pasta.filePath("Dados/DADOS.FDB"), "SYSDBA", qEnvironmentVariable("ISC_PASSWORD"), true);
    QFile::copy(vaxtel, pasta.filePath("vaxtel"));
    QFile(pasta.filePath("vaxtel")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    out << "run  wall_ms  inside_ms  upgrade_ms  without_upgrade_ms  statements\n";
    QList<qint64> sem;
    for (int i = 0; i < execucoes; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CM_MEDE_INICIO", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(pasta.path());
        QElapsedTimer t;
        t.start();
        p.start(pasta.filePath("vaxtel"), {});
        p.waitForFinished(120000);
        const qint64 parede = t.elapsed();
        const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput());
        const auto m = QRegularExpression(R"(inicio ms=(\d+) atualizacao_ms=(\d+) comandos=(\d+))").match(saida);
        if (!m.hasMatch()) {
            out << "run " << i << ": no measurement; output:\n" << saida << QString::fromLocal8Bit(p.readAllStandardError()) << "\n";
            return 1;
        }
        const qint64 dentro = m.captured(1).toLongLong(), atual = m.captured(2).toLongLong();
        sem << dentro - atual;
        out << QString("%1  %2  %3  %4  %5  %6\n").arg(i + 1, 3).arg(parede, 7).arg(dentro, 9).arg(atual, 10)
                   .arg(dentro - atual, 18).arg(m.captured(3), 10);
    }
    std::sort(sem.begin(), sem.end());
    out << "median start-up without the upgrade pauses: " << sem[sem.size() / 2] << " ms\n";
    return 0;
}
