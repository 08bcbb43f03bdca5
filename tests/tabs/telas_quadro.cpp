// Draws the three boards over the demo installation with a few tabs open and saves them as
// PNG files (default <build>/screenshots), so their look can be checked by eye.
#include "ApoioMesas.h"
#include "Ambiente.h"
#include "BotaoMesa.h"
#include "DadosMesas.h"
#include "Globais.h"
#include "TFrmMovMesas.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Called before the QApplication is constructed.
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    // The first argument, when given, chooses the folder; otherwise the default path is built at
    // compile time from CM_BUILD_DIR. mkpath also creates any missing parent folders.
    const QString destino = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CM_BUILD_DIR "/screenshots");
    QDir().mkpath(destino);
    // Holds the copy of the demo database, and the folder is removed when the program ends.
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());

    const QString arquivo = BancoTeste::copiaDemo(pasta.path());
    auto dados = BancoTeste::conecta(arquivo);
    // A second connection opens the tabs, apart from the one the boards read through.
    auto outra = BancoTeste::conecta(arquivo);
    gConexaoDados = gConexaoRetaguarda = dados.get();
    QObject dono;
    DadosMesas dm(dados.get(), dados.get(), &dono);
    dm.AplicaFormatos(QStringLiteral("###,###,###,##0.00"));
    DmMesas = &dm;

    // Seventeen tabs of a busy evening, one with a cancelled item.
    const auto prod = apoio::produtos(*outra, 40);
    const int numeros[] = {3, 7, 12, 15, 21, 22, 30, 34, 41, 48, 52, 60, 77, 81, 95, 103, 150};
    int k = 0;
    for (int n : numeros) {
        QVector<apoio::Item> itens;
        // Each tab gets 2 + n % 5 items: tab 3 gets 5 items, tab 12 gets 4, and tab 150 gets 2. k
        // runs on across tabs, so products cycle through the list and quantities cycle 1, 2, 3.
        for (int i = 0; i < 2 + (n % 5); ++i, ++k) {
            const auto& p = prod[k % prod.size()];
            itens.push_back({p.id, double(1 + (k % 3)), p.preco, QStringLiteral("N"), p.descricao});
        }
        // Index 1 always exists, because every tab has at least two items.
        if (n == 12)
            itens[1].cancelado = QStringLiteral("S");
        apoio::abreMesa(*outra, QString::number(n), itens);
    }

    QTextStream saida(stdout);
    auto salva = [&](QWidget& w, const QString& nome) {
        const QString caminho = QDir(destino).filePath(nome + QStringLiteral(".png"));
        const bool ok = w.grab().save(caminho);
        saida << (ok ? "gravado " : "FALHOU ") << caminho << '\n';
        return ok;
    };
    bool tudo = true;
    auto fotografa = [&](TFrmMovMesas& q, const QString& nome) {
        q.show();
        QTest::qWaitForWindowExposed(&q);
        QTest::mouseClick(q.Mesa[2], Qt::LeftButton);   // tab 12, with its cancelled item
        QApplication::processEvents();
        tudo &= salva(q, nome);
        // Layouts other than Desktop also get a second picture, taken after the transfer action
        // runs.
        if (q.leiaute() != TFrmMovMesas::Leiaute::Desktop) {
            q.ActTransfereItemExecute();
            QApplication::processEvents();
            tudo &= salva(q, nome + QStringLiteral("-transferencia"));
        }
        q.close();
    };
    {
        TFrmMovMesas q;
        fotografa(q, QStringLiteral("TFrmMovMesas"));
    }
    {
        TFrmMovMesasTB q;
        fotografa(q, QStringLiteral("TFrmMovMesasTB"));
    }
    {
        TFrmMovMesasTB86 q;
        fotografa(q, QStringLiteral("TFrmMovMesasTB86"));
    }
    // The globals are cleared before dm and dados go out of scope.
    DmMesas = nullptr;
    gConexaoDados = gConexaoRetaguarda = nullptr;
    // The exit code is 1 if any picture failed to save.
    return tudo ? 0 : 1;
}
