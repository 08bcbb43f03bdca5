// The tab-number and product-code rules on their own: the keys and amounts a code yields.
#include "CodigosComanda.h"

#include <QtTest>

// Registering the enum as a metatype lets CodigoProduto::Tipo serve as a QTest data column and be
// read back with QFETCH in codigo().
Q_DECLARE_METATYPE(CodigoProduto::Tipo)

class TestRegistroCodigos : public QObject {
    Q_OBJECT
private slots:
    // With semZeros set, only the digits are kept and leading zeros are dropped, but an all-zero
    // entry such as "0000" still yields "0" and stays valid. An entry with no digit is invalid and
    // gives empty text.
    void numero_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("semZeros");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("texto");
        QTest::newRow("007") << "007" << true << true << "7";
        QTest::newRow("0") << "0" << true << true << "0";
        QTest::newRow("0000") << "0000" << true << true << "0";
        QTest::newRow("letras no meio") << "1a2b" << true << true << "12";
        // Twenty nines exceed any 64-bit integer, so the expected text shows the number is kept as
        // a string and never parsed into an integer.
        QTest::newRow("maior que um inteiro") << "0099999999999999999999" << true << true << "99999999999999999999";
        QTest::newRow("sem algarismo") << "-.-" << true << false << "";
        QTest::newRow("vazio") << "" << true << false << "";
        // With semZeros cleared, the entry comes back untouched, spaces and letters included, and
        // still counts as valid.
        QTest::newRow("sem a caixa fica como está") << " 007a" << false << true << " 007a";
    }
    void numero()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, semZeros);
        QFETCH(bool, valido);
        QFETCH(QString, texto);
        const NumeroComanda n = NormalizaNumeroComanda(digitado, semZeros);
        QCOMPARE(n.valido, valido);
        QCOMPARE(n.texto, texto);
    }

    void codigo_data()
    {
        using T = CodigoProduto::Tipo;
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<int>("largura");
        QTest::addColumn<CodigoProduto::Tipo>("tipo");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<double>("valor");
        // prefix 2, product 00123, one more digit, amount 12507, check digit
        QTest::newRow("etiqueta, largura 5") << "2001239125073" << "2" << 5 << T::Pesado << "0000000000123" << 125.07;
        // The label is prefix, product, filler digits, a five-digit amount and a check digit, 13
        // characters in all. Width 5 reads 2|00123|9|12507|3, width 4 reads 2|0123|99|12507|3, and
        // width 6 reads 2|000123|12507|3. Each yields the key 123 padded to 13 and the amount
        // 12507/100 = 125.07.
        QTest::newRow("etiqueta, largura 4") << "2012399125073" << "2" << 4 << T::Pesado << "0000000000123" << 125.07;
        QTest::newRow("etiqueta, largura 6") << "2000123125073" << "2" << 6 << T::Pesado << "0000000000123" << 125.07;
        QTest::newRow("valor zero") << "2001239000003" << "2" << 5 << T::Pesado << "0000000000123" << 0.0;
        // A non-digit in the amount gives ValorInvalido, but the product key is still extracted.
        QTest::newRow("valor com letra") << "20012391250X3" << "2" << 5 << T::ValorInvalido << "0000000000123" << 0.0;
        QTest::newRow("valor com espaço") << "2001239 25073" << "2" << 5 << T::ValorInvalido << "0000000000123" << 0.0;
        // Only 13-character codes are read as labels. A 12-character code is zero-padded to 13 as
        // a plain code, and a 14-character code is kept as it is.
        QTest::newRow("12 caracteres") << "200123912507" << "2" << 5 << T::Comum << "0200123912507" << 0.0;
        QTest::newRow("14 caracteres") << "20012391250731" << "2" << 5 << T::Comum << "20012391250731" << 0.0;
        QTest::newRow("outro prefixo") << "7898357001015" << "2" << 5 << T::Comum << "7898357001015" << 0.0;
        QTest::newRow("sem prefixo configurado") << "2001239125073" << "" << 5 << T::Comum << "2001239125073" << 0.0;
        // A width of 3 is not taken as a label, so the code stays plain.
        QTest::newRow("largura 3") << "2001239125073" << "2" << 3 << T::Comum << "2001239125073" << 0.0;
        QTest::newRow("código curto") << "123" << "2" << 5 << T::Comum << "0000000000123" << 0.0;
        QTest::newRow("espaços em volta") << " 123 " << "2" << 5 << T::Comum << "0000000000123" << 0.0;
        // "0" and the empty code are both Ignorado and give no key.
        QTest::newRow("0") << "0" << "2" << 5 << T::Ignorado << "" << 0.0;
        QTest::newRow("vazio") << "" << "2" << 5 << T::Ignorado << "" << 0.0;
    }
    void codigo()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, prefixo);
        QFETCH(int, largura);
        QFETCH(CodigoProduto::Tipo, tipo);
        QFETCH(QString, chave);
        QFETCH(double, valor);
        const CodigoProduto c = InterpretaCodigoProduto(codigo, prefixo, largura);
        QCOMPARE(c.tipo, tipo);
        QCOMPARE(c.chave, chave);
        QCOMPARE(c.valor, valor);
    }

    void quantidadePesada_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("preco");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("quantidade");
        // The quantity is value divided by price, for example 125.07 / 25.014 = 5.0, and 10 / 3 is
        // rounded to 3.333. A price of zero or below returns false.
        QTest::newRow("125,07 a 25,014") << 125.07 << 25.014 << true << 5.0;
        QTest::newRow("34,95 a 69,90") << 34.95 << 69.90 << true << 0.5;
        QTest::newRow("arredonda a 3 casas") << 10.0 << 3.0 << true << 3.333;
        QTest::newRow("preço zero") << 10.0 << 0.0 << false << 0.0;
        QTest::newRow("preço negativo") << 10.0 << -1.0 << false << 0.0;
    }
    void quantidadePesada()
    {
        QFETCH(double, valor);
        QFETCH(double, preco);
        QFETCH(bool, ok);
        QFETCH(double, quantidade);
        // q starts at 0.0, so the rows that fail expect it to end at 0.0.
        double q = 0.0;
        QCOMPARE(QuantidadePesada(valor, preco, &q), ok);
        QCOMPARE(q, quantidade);
    }
};

// No QApplication is created, since these rules need no widgets.
QTEST_APPLESS_MAIN(TestRegistroCodigos)
#include "test_registro_codigos.moc"
