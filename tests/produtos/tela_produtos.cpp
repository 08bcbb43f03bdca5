// Draws the product search over the demo installation on a 1024 by 768 tablet and saves it as
// PNG files (default <build>/screenshots): the full list, and a search typed on the keyboard.
//
//   tela_produtos [pasta]
#include "ApoioProdutos.h"
#include "TFrmProdutos.h"
#include "TecladoTela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

// Sets up a scratch program folder, a copy of the demo installation, the global connection and
// company, two decimals and the product module, then opens the product search twice on the
// offscreen tablet screen and grabs each window as a PNG. The first capture presses F2 in the
// search field and clicks a grid cell. The second turns on the on-screen keyboard, taps S, U, C, O
// into the search field and presses F2. Each file is reported on standard output as saved or
// failed.
int main(int argc, char** argv)
{
    // The screen file reaches Qt through an environment variable that is read when the platform
    // plugin loads, so this must run before QApplication is built.
    apoioprod::telaDeTablet();
    QApplication app(argc, argv);
    const QString destino = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CM_BUILD_DIR "/screenshots");
    QDir().mkpath(destino);

    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    DefinePastaLogDatado(pasta.filePath(QStringLiteral("log")));
    const QString banco = BancoTeste::copiaDemo(pasta.path());
    auto dados = BancoTeste::conecta(banco);
    gConexaoDados = gConexaoRetaguarda = dados.get();
    IDEmpresaAtual = 1;
    TFuncoesPAF::CrieInstancia()->gDecimais = 2;
    TDmProduto produto;

    QTextStream saida(stdout);
    bool tudo = true;
    auto salva = [&](QWidget& w, const QString& nome) {
        const QString caminho = QDir(destino).filePath(nome + QStringLiteral(".png"));
        const bool ok = w.grab().save(caminho);
        saida << (ok ? "gravado " : "FALHOU ") << caminho << '\n';
        // One failed save is enough to make the program exit with 1.
        tudo &= ok;
    };
    {
        TFrmProdutos j;
        j.show();
        (void)QTest::qWaitForWindowExposed(&j);
        QTest::keyClick(j.Edtlocalizar, Qt::Key_F2);
        // Clicks the centre of the cell at row 3, column 1, so the capture shows a row selected.
        QTest::mouseClick(j.GridProdutos->viewport(), Qt::LeftButton, {},
                          j.GridProdutos->visualRect(j.GridProdutos->model()->index(3, 1)).center());
        QApplication::processEvents();
        salva(j, QStringLiteral("TFrmProdutos"));
    }
    {
        TFrmProdutos j;
        j.show();
        (void)QTest::qWaitForWindowExposed(&j);
        QTest::mouseClick(j.SpbTeclado, Qt::LeftButton);
        QTest::mouseClick(j.Edtlocalizar, Qt::LeftButton);
        for (const QString& k : {QStringLiteral("S"), QStringLiteral("U"), QStringLiteral("C"), QStringLiteral("O")})
            QTest::mouseClick(j.TouchKeyboard1->tecla(k), Qt::LeftButton);
        QTest::keyClick(j.Edtlocalizar, Qt::Key_F2);
        QApplication::processEvents();
        salva(j, QStringLiteral("TFrmProdutos-teclado"));
    }
    TFuncoesPAF::DestruaInstancia();
    gConexaoDados = gConexaoRetaguarda = nullptr;
    return tudo ? 0 : 1;
}
