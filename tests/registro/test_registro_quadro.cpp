// "Registrar Movimento" on the boards with the registration dialog plugged in: which dialog
// each layout opens, with which number, and the board's refresh after it closes.
#include "ApoioRegistro.h"
#include "BotaoMesa.h"
#include "DialogosQuadro.h"
#include "TFrmMovMesas.h"

#include <QPushButton>
#include <QToolButton>

using namespace registro;

class TestRegistroQuadro : public QObject {
    Q_OBJECT
    std::unique_ptr<Estacao> m_e;

private slots:
    void init()
    {
        m_e = std::make_unique<Estacao>();
        m_e->abre();
        DialogosDoQuadro() = {};
        InstalaDialogoRegistro();
    }
    void cleanup()
    {
        DialogosDoQuadro() = {};
        m_e->fecha();
        m_e.reset();
    }

    void registrarPeloQuadro_data()
    {
        QTest::addColumn<QString>("leiaute");
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<QString>("numeroInicial");
        QTest::newRow("desktop: o número escolhido") << "desktop" << "FrmAbreRegistra" << "3";
        QTest::newRow("tablet: vazio") << "tablet" << "FrmAbreRegistra" << "";
        QTest::newRow("tablet 800x600: o outro leiaute, vazio") << "tablet86" << "FrmAbreRegistra86" << "";
    }
    void registrarPeloQuadro()
    {
        QFETCH(QString, leiaute);
        QFETCH(QString, dialogo);
        QFETCH(QString, numeroInicial);
        const int tres = apoio::abreMesa(*m_e->outra, QStringLiteral("3"), {{123, 1, 10.0, QStringLiteral("N"), {}}}, 10.0);
        std::unique_ptr<TFrmMovMesas> quadro;
        if (leiaute == QLatin1String("tablet"))
            quadro = std::make_unique<TFrmMovMesasTB>();
        else if (leiaute == QLatin1String("tablet86"))
            quadro = std::make_unique<TFrmMovMesasTB86>();
        else
            quadro = std::make_unique<TFrmMovMesas>();
        quadro->show();
        QVERIFY(QTest::qWaitForWindowExposed(quadro.get()));
        QVERIFY(QTest::qWaitForWindowActive(quadro.get()));
        QTest::mouseClick(quadro->Mesa[0], Qt::LeftButton);   // tab 3

        QString visto, numero;
        bool fechou = false;
        quandoAbrir<TFrmAbreRegistra>([&](TFrmAbreRegistra* dlg) {
            visto = dlg->objectName();
            numero = dlg->EdtComanda->text();
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            QTRY_COMPARE(foco(), dlg->EdtComanda);
            if (numero.isEmpty())
                digita(QStringLiteral("3"));
            tecla(Qt::Key_Return);
            QCOMPARE(dlg->sIDMesa, tres);
            digita(QStringLiteral("130"));
            tecla(Qt::Key_Return);
            digita(QStringLiteral("2"));
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            // and a new tab on the same visit, after "Cancelar", through a real box: the
            // dialog gets the keyboard back on the code by itself
            QTest::mouseClick(dlg->BtnCancelar, Qt::LeftButton);
            digita(QStringLiteral("44"));
            tecla(Qt::Key_Return);
            m_e->caixas->mostraCaixas(true);
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
            m_e->caixas->mostraCaixas(false);
            temOTeclado(*dlg, dlg->EdtCodPro);
            digita(QStringLiteral("123"));
            tecla(Qt::Key_Return);
            digita(QStringLiteral("1"));
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
            fechou = true;
        });
        QTest::keyClick(quadro.get(), Qt::Key_D);
        QVERIFY(fechou);
        QCOMPARE(visto, dialogo);
        QCOMPARE(numero, numeroInicial);
        QCOMPARE(m_e->caixas->textos(), QStringList{QStringLiteral("Produto não localizado!")});
        // The board is the active window again once the dialog closed (its one-key commands
        // are window shortcuts: they need it).
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(quadro.get()));

        // The board read the tables again: both tabs are on it with their totals.
        QCOMPARE(quadro->Mesa[0]->text(), QStringLiteral("3"));
        QCOMPARE(quadro->Mesa[1]->text(), QStringLiteral("44"));
        QCOMPARE(quadro->Mesa[2]->text(), QStringLiteral("FECHADA"));
        QCOMPARE(m_e->comandas(QStringLiteral("3")).at(0).valor, 10.0 + 2 * m_e->preco(130));
        QCOMPARE(m_e->comandas(QStringLiteral("44")).at(0).valor, m_e->preco(123));
        quadro->close();
    }
};

int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    TestRegistroQuadro teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_registro_quadro.moc"
