// The taxes an item's posting fills in, case by case: ICMS with reduction and substitution,
// the Simples Nacional switch, PIS and COFINS by situation code, and FCP.
#include "Tributos.h"

#include <QtTest>

// Q_DECLARE_METATYPE lets the QTest data columns and QFETCH carry these three structs by value.
Q_DECLARE_METATYPE(TributosProduto)
Q_DECLARE_METATYPE(RegimeEmpresa)
Q_DECLARE_METATYPE(TributosItem)

namespace {
// Builds a product with its in-state CST and CFOP 5102. PIS and COFINS start as "49", which
// pisCofins shows zeroes both contributions, so ICMS rows leave them at zero unless a test sets
// its own codes.
TributosProduto produto(const QString& cst, double aliquota, double reducao = 0, double mva = 0, double fcp = 0)
{
    TributosProduto p;
    p.cstInterno = cst;
    p.cfopInterno = QStringLiteral("5102");
    p.aliquotaIcms = aliquota;
    p.reducaoBase = reducao;
    p.mva = mva;
    p.percFcp = fcp;
    p.cstPis = p.cstCofins = QStringLiteral("49");
    return p;
}
// Gross value is quantity times unit value, then discount off and surcharge on; for example 2 x
// 10,00 = 20,00.
TributosItem item(double quantidade, double valor, double desconto = 0, double acrescimo = 0)
{
    TributosItem i;
    i.quantidade = quantidade;
    i.valor = valor;
    i.desconto = desconto;
    i.acrescimo = acrescimo;
    return i;
}
// Regime used by every row that is not Simples Nacional; the Simples rows pass 0 as the first
// value instead of 3.
const RegimeEmpresa normal{3, QStringLiteral("F")};
} // namespace

class TestTributos : public QObject {
    Q_OBJECT
private slots:
    // Each row gives product, regime and item, plus the CST and CFOP the item must end with.
    // Worked row: a 40% reduction turns 20,00 into a base of 12,00, and 18% of that is 2,16.
    void icms_data()
    {
        QTest::addColumn<TributosProduto>("produto");
        QTest::addColumn<RegimeEmpresa>("regime");
        QTest::addColumn<TributosItem>("entrada");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QList<double>>("esperado");   // base, valor ICMS, base ST, valor ST, FCP

        QTest::newRow("000 18% 2 x 10,00") << produto("000", 18) << normal << item(2, 10) << "000" << "5102"
                                          << QList<double>{20.00, 3.60, 0, 0, 0};
        QTest::newRow("000 com redução de 40%") << produto("000", 18, 40) << normal << item(2, 10) << "000" << "5102"
                                               << QList<double>{12.00, 2.16, 0, 0, 0};
        // MVA 40 raises 100,00 to an ST base of 140,00, and 18% of that gives the 25,20 listed.
        // The item's own ICMS of 18,00 still appears.
        QTest::newRow("010 MVA 40 sobre 100,00") << produto("010", 18, 0, 40) << normal << item(1, 100) << "010" << "5102"
                                                << QList<double>{100.00, 18.00, 140.00, 25.20, 0};
        // CST 060 fills only the ST side; the 2% FCP is taken on 140,00, giving 2,80, not on
        // 100,00.
        QTest::newRow("060: só ST, FCP sobre a base elevada") << produto("060", 18, 0, 40, 2) << normal << item(1, 100)
                                                              << "060" << "5102" << QList<double>{0, 0, 140.00, 25.20, 2.80};
        // Trace: 16,90 less 20% is 13,52, and times 1,35 that is 18,252, which stays unrounded.
        // 18% of it is 3,28536, which is expected rounded to 3,29.
        QTest::newRow("070 com redução e ST") << produto("070", 18, 20, 35) << normal << item(1, 16.90) << "070" << "5102"
                                             << QList<double>{0, 0, 18.252, 3.29, 0};
        // 3 x 10 = 30, less 5 plus 2 = 27, reduced by 40% to 16,20; 18% gives 2,916, expected as
        // 2,92.
        QTest::newRow("020: desconto e acréscimo na base") << produto("020", 18, 40) << normal << item(3, 10, 5, 2) << "020"
                                                          << "5102" << QList<double>{16.20, 2.92, 0, 0, 0};
        QTest::newRow("040 isento") << produto("040", 18) << normal << item(1, 50) << "040" << "5102"
                                    << QList<double>{0, 0, 0, 0, 0};
        // Under Simples, CST 000 is rewritten to 041 and no ICMS is charged, yet FCP is still 2%
        // of 20,00 = 0,40.
        QTest::newRow("Simples: 00 vira 041 / 5102") << produto("000", 18, 0, 0, 2) << RegimeEmpresa{0, "F"} << item(2, 10)
                                                    << "041" << "5102" << QList<double>{0, 0, 0, 0, 0.40};
        QTest::newRow("Simples: 060 segue com ST") << produto("060", 18, 0, 40) << RegimeEmpresa{0, "F"} << item(1, 100)
                                                  << "060" << "5102" << QList<double>{0, 0, 140.00, 25.20, 0};
    }
    // QCOMPARE on doubles is a fuzzy compare, so each value rounded to cents must land on the
    // listed figure.
    void icms()
    {
        QFETCH(TributosProduto, produto);
        QFETCH(RegimeEmpresa, regime);
        QFETCH(TributosItem, entrada);
        QFETCH(QString, cst);
        QFETCH(QString, cfop);
        QFETCH(QList<double>, esperado);
        CalculaTributosItem(entrada, produto, regime);
        QCOMPARE(entrada.cst, cst);
        QCOMPARE(entrada.cfop, cfop);
        QCOMPARE(entrada.baseIcms, esperado[0]);
        QCOMPARE(entrada.valorIcms, esperado[1]);
        QCOMPARE(entrada.baseIcmsSt, esperado[2]);
        QCOMPARE(entrada.valorIcmsSt, esperado[3]);
        QCOMPARE(entrada.valorFcp, esperado[4]);
        // Both rates are expected only when their own base came out above zero. For 060 the ICMS
        // rate is 0 while the ST rate is the product's 18.
        QCOMPARE(entrada.aliqIcms, esperado[0] > 0 ? produto.aliquotaIcms : 0.0);
        QCOMPARE(entrada.aliqIcmsSt, esperado[2] > 0 ? produto.aliquotaIcms : 0.0);
    }

    // Codes 01 and 2 tax at the product rate; 06 and 49 copy the code and zero base, rate and
    // value. Under Simples, the "T" flag turns the code into 00 and zeroes everything, while "F"
    // taxes as normal.
    void pisCofins_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<RegimeEmpresa>("regime");
        QTest::addColumn<QString>("codigoItem");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("aliquota");
        QTest::addColumn<double>("valor");

        QTest::newRow("01 a 1,65% sobre 100,00") << "01" << normal << "01" << 100.0 << 1.65 << 1.65;
        QTest::newRow("2 (sem zero) tributa") << "2" << normal << "2" << 100.0 << 1.65 << 1.65;
        QTest::newRow("06 zera com o código") << "06" << normal << "06" << 0.0 << 0.0 << 0.0;
        QTest::newRow("49 zera com o código") << "49" << normal << "49" << 0.0 << 0.0 << 0.0;
        // A code the rule does not know leaves what the item had.
        QTest::newRow("99 não mexe") << "99" << normal << "XX" << 7.0 << 8.0 << 9.0;
        QTest::newRow("Simples com zeragem") << "01" << RegimeEmpresa{0, "T"} << "00" << 0.0 << 0.0 << 0.0;
        QTest::newRow("Simples sem zeragem tributa") << "01" << RegimeEmpresa{0, "F"} << "01" << 100.0 << 1.65 << 1.65;
    }
    // The item is prefilled with code XX and 7/8/9, so a row can tell "left alone" from "set to
    // zero".
    void pisCofins()
    {
        QFETCH(QString, codigo);
        QFETCH(RegimeEmpresa, regime);
        QFETCH(QString, codigoItem);
        QFETCH(double, base);
        QFETCH(double, aliquota);
        QFETCH(double, valor);
        // ICMS 000 at 18% with no reduction, so the PIS and COFINS base is the whole 100,00 of the
        // item.
        TributosProduto p = produto("000", 18);
        p.cstPis = p.cstCofins = codigo;
        p.aliquotaPis = p.aliquotaCofins = 1.65;
        TributosItem i = item(1, 100);
        i.cstPis = i.cstCofins = QStringLiteral("XX");
        i.basePis = i.baseCofins = 7;
        i.aliqPis = i.aliqCofins = 8;
        i.valorPis = i.valorCofins = 9;
        CalculaTributosItem(i, p, regime);
        QCOMPARE(i.cstPis, codigoItem);
        QCOMPARE(i.basePis, base);
        QCOMPARE(i.aliqPis, aliquota);
        QCOMPARE(i.valorPis, valor);
        QCOMPARE(i.cstCofins, codigoItem);
        QCOMPARE(i.baseCofins, base);
        QCOMPARE(i.valorCofins, valor);
    }

    // PIS and COFINS take the reduced base, as ICMS does.
    void contribuicoesNaBaseReduzida()
    {
        // 2 x 10,00 reduced by 40% gives 12,00 for both bases. PIS is 1,65% of 12,00 = 0,198,
        // expected as 0,20; COFINS is 7,6% = 0,912, expected as 0,91.
        TributosProduto p = produto("000", 18, 40);
        p.cstPis = QStringLiteral("01");
        p.aliquotaPis = 1.65;
        p.cstCofins = QStringLiteral("01");
        p.aliquotaCofins = 7.6;
        TributosItem i = item(2, 10);
        CalculaTributosItem(i, p, normal);
        QCOMPARE(i.basePis, 12.00);
        QCOMPARE(i.baseCofins, 12.00);
        QCOMPARE(i.valorPis, 0.20);
        QCOMPARE(i.valorCofins, 0.91);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTributos)
#include "test_tributos.moc"
