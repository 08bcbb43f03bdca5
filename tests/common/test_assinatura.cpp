// The record signature digest and the way values are written into the signed text.
#include "Ambiente.h"
#include "Assinatura.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
QByteArray Utf16LE(const QString& t)
{
    // Every character of the texts used here is within the first UTF-16 plane, so character i
    // starts at byte 2i.
    QStringEncoder codificador(QStringConverter::Utf16LE);
    return codificador(t);
}

// The bytes the signature hashes for n characters, built straight from the rule: the first n
// bytes below 64 characters; otherwise the first 64 bytes, then 64-byte blocks at twice their
// offset, then the n - k bytes at 2k.
QByteArray BytesDaMensagem(const QString& t)
{
    const QByteArray b = Utf16LE(t);
    const qsizetype n = t.size();
    if (n < 64)
        return b.left(n);
    QByteArray m = b.left(64);
    qsizetype k = 64;
    // For n = 130: the first 64 bytes are kept, then 64 bytes from byte 128 with k = 64. k then
    // becomes 128 and ends the loop, and the last 2 bytes come from byte 256, 130 bytes in all.
    while (k + 63 < n) {
        m += b.mid(2 * k, 64);
        k += 64;
    }
    return m + b.mid(2 * k, n - k);
}

QString Md5Comum(const QByteArray& bytes)
{
    // Plain MD5 of the given bytes as 32 lowercase hex digits, the reference the signature is
    // compared with.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Varied characters, so that high bytes of UTF-16 are not all zero.
QString Texto(int n)
{
    const QString base = QString::fromUtf8("Mesa 12 – Açaí €5,90; Ωmega ");
    QString t;
    // The base is repeated and then cut, so every length asked for gets exactly n characters.
    while (t.size() < n)
        t += base;
    return t.left(n);
}
} // namespace

class TestAssinatura : public QObject {
    Q_OBJECT
private slots:
    // textoData and textoReal change the regional settings, so the Brazilian Portuguese locale is
    // restored after every test.
    void cleanup() { DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void resultadosConhecidos_data();
    void resultadosConhecidos();
    void igualAoMd5DosBytesSelecionados_data();
    void igualAoMd5DosBytesSelecionados();
    void enchimentoQueLeAlemDaConstante_data();
    void enchimentoQueLeAlemDaConstante();

    void textoData_data();
    void textoData();
    void textoReal_data();
    void textoReal();
};

void TestAssinatura::resultadosConhecidos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("assinatura");
    // Fixed digests for texts of 3, 56 and 130 characters pin the exact output without relying on
    // BytesDaMensagem.
    QTest::newRow("abc") << "abc" << "70350f6027bce3713f6b76473084309b";
    QTest::newRow("56 y") << QString(56, u'y') << "737a1e54f7f3b6b88e416ad5303651bb";
    QTest::newRow("0123456789 x 13") << QStringLiteral("0123456789").repeated(13)
                                     << "c59d9fc5228c0f5fd7a3fc1901ab0e7d";
}

void TestAssinatura::resultadosConhecidos()
{
    QFETCH(QString, texto);
    QFETCH(QString, assinatura);
    QCOMPARE(AssinaturaTexto(texto), assinatura);
}

void TestAssinatura::igualAoMd5DosBytesSelecionados_data()
{
    // Lengths whose last block is padded the ordinary way: n mod 64 below 56, or 60 to 63
    // (where the second padding block reads only zeros).
    QTest::addColumn<int>("n");
    for (int n : {0, 1, 2, 3, 10, 55, 60, 61, 62, 63, 64, 65, 100, 119, 124, 127, 128, 129, 130, 191,
                  192, 200, 255, 256, 300, 1000})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestAssinatura::igualAoMd5DosBytesSelecionados()
{
    QFETCH(int, n);
    const QString t = Texto(n);
    // For these lengths the signature must equal MD5 of the selected bytes. This ties
    // AssinaturaTexto to the rule written in BytesDaMensagem.
    QCOMPARE(AssinaturaTexto(t), Md5Comum(BytesDaMensagem(t)));
}

void TestAssinatura::enchimentoQueLeAlemDaConstante_data()
{
    // n mod 64 from 56 to 59: the second padding block ends with bytes of "0123".
    QTest::addColumn<int>("n");
    for (int n : {56, 57, 58, 59, 120, 121, 122, 123, 184, 251})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestAssinatura::enchimentoQueLeAlemDaConstante()
{
    QFETCH(int, n);
    const QString t = Texto(n);
    const QString a = AssinaturaTexto(t);
    // For these lengths the result is still 32 lowercase hex digits and repeatable. It differs
    // from the plain MD5 of the selected bytes.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a).hasMatch());
    QCOMPARE(AssinaturaTexto(t), a);
    QVERIFY(a != Md5Comum(BytesDaMensagem(t)));
    // Every character counts.
    QString outro = t;
    outro[0] = u'#';
    QVERIFY(AssinaturaTexto(outro) != a);
}

void TestAssinatura::textoData_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<QDateTime>("valor");
    QTest::addColumn<QString>("esperado");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Midnight writes the date alone. Any other time adds hh:mm:ss, and milliseconds are dropped,
    // so half a second past midnight still shows the time form.
    QTest::newRow("meia-noite só a data") << br << QDateTime(QDate(2026, 12, 14), QTime(0, 0)) << "14/12/2026";
    QTest::newRow("data e hora") << br << QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30))
                                 << "14/12/2026 10:20:30";
    QTest::newRow("meio segundo depois da meia-noite") << br << QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0, 500))
                                                       << "14/12/2026 00:00:00";
    QTest::newRow("hora no dia zero") << br << QDateTime(QDate(1899, 12, 30), QTime(9, 5, 7))
                                      << "30/12/1899 09:05:07";
    // A null QDateTime is written as the day zero with no time.
    QTest::newRow("nulo é o dia zero") << br << QDateTime() << "30/12/1899";
    // Separator and field order come from the regional locale: the Dutch locale gives dd-MM-yyyy
    // with hyphens.
    QTest::newRow("formato com hífen") << QLocale(QLocale::Dutch, QLocale::Netherlands)
                                       << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << "02-01-2026 03:04:05";
}

void TestAssinatura::textoData()
{
    QFETCH(QLocale, local);
    QFETCH(QDateTime, valor);
    QFETCH(QString, esperado);
    DefineLocalRegional(local);
    QCOMPARE(TextoAssinaturaData(valor), esperado);
}

void TestAssinatura::textoReal_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    // At most 15 significant digits are written: 1/3 keeps fifteen threes, 2/3 rounds its last
    // digit, and 0,1 + 0,2 becomes 0,3. Sixteen integer digits, or values below 0,0001, switch to
    // E notation with a bare exponent.
    QTest::newRow("1,5") << 1.5 << "1,5";
    QTest::newRow("10") << 10.0 << "10";
    QTest::newRow("0,1") << 0.1 << "0,1";
    QTest::newRow("1E20") << 1e20 << "1E20";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negativo") << -2.5 << "-2,5";
    QTest::newRow("um terço") << 1.0 / 3.0 << "0,333333333333333";
    QTest::newRow("dois terços arredonda") << 2.0 / 3.0 << "0,666666666666667";
    QTest::newRow("0,1 + 0,2") << 0.1 + 0.2 << "0,3";
    QTest::newRow("sem milhar") << 1234567.25 << "1234567,25";
    QTest::newRow("15 dígitos inteiros") << 123456789012345.0 << "123456789012345";
    QTest::newRow("16 dígitos inteiros") << 1e15 << "1E15";
    QTest::newRow("mantissa longa") << 1234567890123456789.0 << "1,23456789012346E18";
    QTest::newRow("0,0001 fixo") << 0.0001 << "0,0001";
    QTest::newRow("0,00001 científico") << 0.00001 << "1E-5";
    QTest::newRow("1,5E-7") << 1.5e-7 << "1,5E-7";
    QTest::newRow("negativo minúsculo") << -1e-10 << "-1E-10";
    QTest::newRow("1E100") << 1e100 << "1E100";
    QTest::newRow("centavos") << 99999.99 << "99999,99";
    QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << "INF";
}

void TestAssinatura::textoReal()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(TextoAssinaturaReal(valor), esperado);
    // The separator follows the workstation's regional settings.
    DefineLocalRegional(QLocale(QLocale::English, QLocale::UnitedStates));
    QString comPonto = esperado;
    // Only the decimal separator changes with the US locale. Texts without a comma, such as INF,
    // are expected unchanged.
    QCOMPARE(TextoAssinaturaReal(valor), comPonto.replace(u',', u'.'));
}

// Builds a QCoreApplication, with no GUI, and runs every private slot in turn.
QTEST_GUILESS_MAIN(TestAssinatura)
#include "test_assinatura.moc"
