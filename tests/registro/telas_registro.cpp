// Draws both registration layouts (an open tab with a cancelled and a transferred item, and
// a product being entered) and the seller window over the demo installation, as PNG files
// (default <build>/screenshots), so their look can be checked by eye.
#include "ApoioRegistro.h"
#include "TfrmIncluiVendedor.h"

#include <QDir>
#include <QTextStream>

using namespace registro;

int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    const QString destino = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CM_BUILD_DIR "/screenshots");
    QDir().mkpath(destino);
    Estacao e;
    e.abre();
    e.caixas.reset();

    // Tab 12: three live items, one cancelled, one brought over from tab 7.
    const int doze = apoio::abreMesa(*e.outra, QStringLiteral("12"),
                                     {{109, 1, e.preco(109), QStringLiteral("N"), e.descricao(109)},
                                      {352, 3, e.preco(352), QStringLiteral("N"), e.descricao(352)},
                                      {284, 1, e.preco(284), QStringLiteral("S"), e.descricao(284)},
                                      {475, 2, e.preco(475), QStringLiteral("N"), e.descricao(475)}});
    e.outra->executa(QStringLiteral("update mesas_itens set id_mesa_origem = 1, numero_mesa_orig = '7' "
                                    "where id_mesa = :p and id_produto = 475"),
                     {{QStringLiteral("p"), doze}});

    QTextStream saida(stdout);
    bool tudo = true;
    auto salva = [&](QWidget& w, const QString& nome) {
        const QString caminho = QDir(destino).filePath(nome + QStringLiteral(".png"));
        const bool ok = w.grab().save(caminho);
        saida << (ok ? "gravado " : "FALHOU ") << caminho << '\n';
        tudo &= ok;
    };
    auto fotografa = [&](TFrmAbreRegistra& dlg, const QString& nome) {
        dlg.sIDMesa = 0;
        dlg.EdtComanda->setText(QStringLiteral("12"));
        dlg.show();
        (void)QTest::qWaitForWindowExposed(&dlg);
        (void)QTest::qWaitForWindowActive(&dlg);
        QTest::keyClick(dlg.EdtComanda, Qt::Key_Return);
        QTest::keyClicks(dlg.EdtCodPro, QStringLiteral("2007030034950"));   // a scale label for 703
        QTest::keyClick(dlg.EdtCodPro, Qt::Key_Return);
        QApplication::processEvents();
        salva(dlg, nome);
        dlg.close();
    };
    {
        TFrmAbreRegistra dlg;
        fotografa(dlg, QStringLiteral("TFrmAbreRegistra"));
    }
    {
        TFrmAbreRegistra86 dlg;
        fotografa(dlg, QStringLiteral("TFrmAbreRegistra86"));
    }
    {
        TfrmIncluiVendedor v;
        v.show();
        (void)QTest::qWaitForWindowExposed(&v);
        QApplication::processEvents();
        salva(v, QStringLiteral("TfrmIncluiVendedor"));
        v.close();
    }
    e.fecha();
    return tudo ? 0 : 1;
}
