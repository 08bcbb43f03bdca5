// Delphi-style display masks in the Brazilian locale.
#include "Mascara.h"

#include <QtTest>

// Data-driven checks of FormataNumeroMascara and FormataDataMascara. Each slot named X is fed row
// by row by the slot named X_data.
class TestMascara : public QObject {
    Q_OBJECT
private slots:
    // A comma in the mask asks for digit grouping. The output uses the pt-BR separators: '.'
    // between thousands and ',' before decimals, so 1234.5 with two decimals gives "1.234,50".
    void numeros_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("dinheiro") << "###,###,###,##0.00" << 1234.5 << "1.234,50";
        QTest::newRow("milhoes") << "###,###,###,##0.00" << 1234567.891 << "1.234.567,89";
        QTest::newRow("zero") << "###,###,###,##0.00" << 0.0 << "0,00";
        QTest::newRow("centavos") << "###,###,###,##0.00" << 0.05 << "0,05";
        QTest::newRow("negativo") << "###,###,###,##0.00" << -12.5 << "-12,50";
        QTest::newRow("tres casas") << "###,###,###,###0.000" << 2.5 << "2,500";
        QTest::newRow("quantidade") << "###,###,###0.000" << 1000.0 << "1.000,000";
        // 3.14159265 kept to five decimals gives 3,14159, because the sixth digit is 2 and the
        // value rounds down.
        QTest::newRow("cinco casas") << "###,###,###,#####0.00000" << 3.14159265 << "3,14159";
        QTest::newRow("sem agrupar") << "0.00" << 1234.5 << "1234,50";
        // '#' after the point is an optional digit and is dropped when it would be a trailing
        // zero, so 2.5 shows as "2,5" rather than "2,50".
        QTest::newRow("opcionais") << "0.##" << 2.5 << "2,5";
        // With no decimal part, 41.6 rounds to the nearest integer, 42.
        QTest::newRow("inteiro") << "0" << 41.6 << "42";
        QTest::newRow("arredonda") << "0.00" << 2.675 << "2,67";   // binary 2.675 is below the half
    }
    void numeros()
    {
        QFETCH(QString, mascara);
        QFETCH(double, valor);
        QFETCH(QString, esperado);
        // The locale is passed explicitly, so the expected separators hold whatever the machine's
        // own locale is.
        QCOMPARE(FormataNumeroMascara(valor, mascara, QLocale(QLocale::Portuguese, QLocale::Brazil)), esperado);
    }

    void datas_data()
    {
        // "m" means minutes when it follows an hour ("hh:mm" gives 09:05) and means month
        // elsewhere. "nn" is always minutes.
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("data") << "dd/mm/yyyy" << "07/03/2026";
        QTest::newRow("hora") << "hh:mm" << "09:05";
        QTest::newRow("hora e minuto n") << "hh:nn:ss" << "09:05:04";
        QTest::newRow("completo") << "dd/mm/yyyy hh:mm:ss" << "07/03/2026 09:05:04";
        QTest::newRow("mes curto") << "d/m/yy" << "7/3/26";
    }
    void datas()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, esperado);
        // Every part of the date and time is a single digit or ends in one, so the masks show
        // where zero padding happens ("dd" gives 07) and where it does not ("d" gives 7).
        QCOMPARE(FormataDataMascara(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)), mascara), esperado);
    }
};

// No application object is created, since formatting needs no widgets.
QTEST_APPLESS_MAIN(TestMascara)
#include "test_mascara.moc"
