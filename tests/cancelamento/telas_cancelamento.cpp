// Draws the cancellation dialog over the demo installation, a tab with a cancelled item
// chosen, and saves it as a PNG file (default <build>/screenshots) for a look by eye.
#include "ApoioMesas.h"
#include "Ambiente.h"
#include "DadosMesas.h"
#include "Globais.h"
#include "TFrmCancItensMesa.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextStream>

int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    const QString destino = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CM_BUILD_DIR "/screenshots");
    QDir().mkpath(destino);
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());

    const QString arquivo = BancoTeste::copiaDemo(pasta.path());
    auto dados = BancoTeste::conecta(arquivo);
    auto outra = BancoTeste::conecta(arquivo);
    gConexaoDados = gConexaoRetaguarda = dados.get();
    QObject dono;
    DadosMesas dm(dados.get(), dados.get(), &dono);
    dm.AplicaFormatos(QStringLiteral("###,###,###,##0.00"));
    DmMesas = &dm;

    // Tab 12 with six items of the demo catalogue, the second cancelled.
    const auto prod = apoio::produtos(*outra, 10);
    QVector<apoio::Item> itens;
    for (int i = 0; i < 6; ++i)
        itens.push_back({prod[i].id, double(1 + i % 3), prod[i].preco, i == 1 ? QStringLiteral("S") : QStringLiteral("N"),
                         prod[i].descricao});
    apoio::abreMesa(*outra, QStringLiteral("12"), itens);
    dm.Dados_Mesa();

    TFrmCancItensMesa janela;
    janela.EdtComanda->setText(QStringLiteral("12"));
    janela.EdtComandaExit();
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela))
        return 1;
    janela.DBGrid2->setFocus();
    janela.DBGrid2->selectRow(2);
    QApplication::processEvents();

    const QString caminho = QDir(destino).filePath(QStringLiteral("TFrmCancItensMesa.png"));
    const bool ok = janela.grab().save(caminho);
    QTextStream(stdout) << (ok ? "gravado " : "FALHOU ") << caminho << '\n';
    janela.close();
    DmMesas = nullptr;
    gConexaoDados = gConexaoRetaguarda = nullptr;
    return ok ? 0 : 1;
}
