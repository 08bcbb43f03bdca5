// Settings files that grew large: the station file read into the station object and written
// back, with a station file of a few keys padded to a given size (10 MB by default). Prints
// milliseconds per operation.
//
//   bench_config [megabytes] [repetições]
#include "Ambiente.h"
#include "Segredo.h"
#include "TFuncoesPAF.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int megas = argc > 1 ? std::atoi(argv[1]) : 10;
    const int repeticoes = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    DefineArquivoChaveInstalacao(QString());

    QByteArray conteudo = "[PAFECF]\r\nCAIXA=001\r\nBaudRate=9600\r\n[GERAL]\r\nDECIMAIS=2\r\nTELAPADRAO=0\r\n[HISTORICO]\r\n";
    for (int i = 0; conteudo.size() < qint64(megas) * 1024 * 1024; ++i)
        conteudo += "ENTRADA" + QByteArray::number(i) + "=registro antigo deixado por outro programa da estação\r\n";
    conteudo += "[TEF]\r\nTEF=1\r\n";
    QFile f(TFuncoesPAF::ArquivoEstacao());
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        return 1;
    f.close();

    TFuncoesPAF paf;
    QElapsedTimer relogio;
    std::printf("arquivo_bytes=%lld\n", static_cast<long long>(conteudo.size()));
    for (int i = 0; i < repeticoes; ++i) {
        relogio.start();
        paf.LeArquivoINI();
        const qint64 leitura = relogio.elapsed();
        relogio.start();
        paf.GravaArqINI(QStringLiteral("SERIE%1").arg(i), QStringLiteral("0.00"), 0, {});
        const qint64 gravacao = relogio.elapsed();
        std::printf("rodada=%d le_ms=%lld grava_ms=%lld decimais=%d tef=%d\n", i, static_cast<long long>(leitura),
                    static_cast<long long>(gravacao), paf.gDecimais, int(paf.gTEF));
    }
    return 0;
}
