// The window that shows a document exchanged with the promotions service.
#include "TFrmJsonScantech.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestJsonScantech : public QObject {
    Q_OBJECT
private slots:
    void mostraEFecha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("documento") << QStringLiteral("{\n    \"numero\": \"-123\",\n    \"cancelacion\": true\n}");
        QTest::newRow("vazio") << QString();
    }
    void mostraEFecha()
    {
        QFETCH(QString, texto);
        QPointer<TFrmJsonScantech> vista;
        QString mostrado, titulo;
        bool soLeitura = false;
        // Once the modal window is up, read it and press its button as the user would.
        QTimer::singleShot(0, [&] {
            vista = qobject_cast<TFrmJsonScantech*>(QApplication::activeModalWidget());
            if (!vista)
                return;
            titulo = vista->windowTitle();
            mostrado = vista->MemoDados->toPlainText();
            soLeitura = vista->MemoDados->isReadOnly();
            QCOMPARE(vista->BtnFechar->text(), QStringLiteral("Fechar"));
            QTest::mouseClick(vista->BtnFechar, Qt::LeftButton);
        });
        MostraJsonScantech(texto);
        QCOMPARE(titulo, QStringLiteral("Json integração Scantech"));
        QCOMPARE(mostrado, texto);
        QVERIFY(soLeitura);
        QVERIFY(vista.isNull());   // made for one showing, gone after it
    }
};

QTEST_MAIN(TestJsonScantech)
#include "test_json_scantech.moc"
