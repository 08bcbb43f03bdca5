// One approved card sale round trip against the manager simulator: request, acknowledgement,
// answer read, receipt built, confirmation (manager check and CNF). The exchange pause is 0;
// the pause before the answer is read is the smallest that lets the simulator acknowledge.
// Prints per round the wall time and this process's CPU time (its own work, without the
// waits and the simulator's time).
//
//   bench_tef [rodadas]
#include "Ambiente.h"
#include "Dialogos.h"
#include "TFuncoesPAF.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    DialogosRoteirizados caixas;
    const QString cliente = pasta.filePath(QStringLiteral("tef"));

    QProcess simulador;
    simulador.start(QStringLiteral(CM_TEF_SIMULADOR), {QStringLiteral("--pasta"), cliente});
    QByteArray saida;
    while (!saida.contains("pronto") && simulador.waitForReadyRead(10000))
        saida += simulador.readAllStandardOutput();
    if (!saida.contains("pronto")) {
        std::fprintf(stderr, "o simulador não iniciou\n");
        return 1;
    }

    TFuncoesPAF p;
    p.gPathTEFDial = cliente + QStringLiteral("/");
    p.ArqTemp = pasta.filePath(QStringLiteral("INTPOS.001"));
    p.gPausaTEF = 0;
    p.gPausaLeituraTEF = 100;
    p.gCartoes = 1;
    p.gNOME_APLICACAO = QStringLiteral("Controle de Mesas");
    p.gVERSAO = QStringLiteral("1.0.0.0");
    p.CarregarDadosPathTEF();
    QByteArray recibo;
    p.ImpressoraAtual = [&recibo](const QByteArray& b) {
        recibo = b;
        return true;
    };
    for (int i = 0; i < rodadas; ++i) {
        QElapsedTimer parede;
        parede.start();
        const std::clock_t cpu = std::clock();
        p.gNumeroCupom = QString::number(100 + i);
        p.gValor = QStringLiteral("1550");
        p.FuncaoVendaTEF(2);
        bool aprovado = false;
        QString mensagem;
        const bool lida = p.AnalizaArquivoRetorno(aprovado, mensagem, 1);
        const bool impresso = p.ImprimeTransacaoTEFNFCe(0, 2, 15.5, p.gNumeroCupom, QStringLiteral("CARTAO"), 1);
        const bool confirmado = p.ConfirmaTransacao(1, {});
        p.ApagaArquivosTEF(1);
        p.gBandeira = 0;   // the clean-up leaves the last client selected
        p.CarregarDadosPathTEF();
        const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
        std::printf("rodada=%d aprovada=%d impresso=%d confirmada=%d recibo_bytes=%lld parede_ms=%lld cpu_ms=%.1f\n", i,
                    int(lida && aprovado), int(impresso), int(confirmado), static_cast<long long>(recibo.size()),
                    static_cast<long long>(parede.elapsed()), cpuMs);
    }
    simulador.kill();
    simulador.waitForFinished();
    return 0;
}
