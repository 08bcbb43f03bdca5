// The bytes of the two scale protocols, turned into weights (no port involved).
#include "BalancaProtocolo.h"
#include "ModelosBalanca.h"

#include <QtTest>

// Registers the reading-status enum with the meta-type system so it can be a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(LeituraPeso::Situacao)
Q_DECLARE_METATYPE(ProtocoloBalanca)

namespace {
// Puts the body between an STX byte (0x02) and an ETX byte (0x03), so Pedido("01250") gives seven
// bytes. The request-protocol rows are built this way.
QByteArray Pedido(const QByteArray& corpo) { return QByteArray("\x02") + corpo + QByteArray("\x03"); }

// Sets bit 7 on each byte whose low seven bits hold an odd number of ones, so every byte ends with
// an even count. For example, '1' (0x31, three ones) becomes 0xB1, while '0' (0x30, two ones) is
// left alone. The argument is taken by value, so the caller's array is unchanged.
QByteArray ComParidade(QByteArray q)
{
    // A 7-bit even-parity line read as 8 bits: the top bit set on some bytes.
    for (int i = 0; i < q.size(); ++i)
        if (__builtin_parity(uchar(q[i]) & 0x7F))
            q[i] = char(q[i] | 0x80);
    return q;
}
} // namespace

// Tests the byte parser alone. Each row goes straight into InterpretaBalanca, with no device or
// event loop.
class TestBalancaProtocolo : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a protocol, the raw bytes and the expected status and weight.
    // Request-protocol rows that carry no number expect 0.0. Continuous-protocol rows keep the
    // frame's weight even when unstable, negative or out of range.
    void interpreta_data()
    {
        using S = LeituraPeso::Situacao;
        using P = ProtocoloBalanca;
        // The column names and types must match the QFETCH lines in interpreta, or the fetch fails
        // at run time.
        QTest::addColumn<ProtocoloBalanca>("protocolo");
        QTest::addColumn<QByteArray>("recebido");
        QTest::addColumn<LeituraPeso::Situacao>("situacao");
        QTest::addColumn<double>("peso");

        // Five digits with no separator are grams: "01250" is 1250 g, which is 1.25.
        QTest::newRow("pedido: 5 dígitos em gramas") << P::Pedido << Pedido("01250") << S::Estavel << 1.25;
        // Six digits also count as grams: 12345 g is 12.345.
        QTest::newRow("pedido: 6 dígitos em gramas") << P::Pedido << Pedido("012345") << S::Estavel << 12.345;
        // An explicit separator is taken as the decimal point, so no division by 1000 applies.
        QTest::newRow("pedido: com ponto") << P::Pedido << Pedido("1.250") << S::Estavel << 1.25;
        QTest::newRow("pedido: com vírgula") << P::Pedido << Pedido("12,5") << S::Estavel << 12.5;
        // Bytes ahead of the first STX are skipped before the frame is read.
        QTest::newRow("pedido: ruído antes do STX") << P::Pedido << (QByteArray("\xff\x10") + Pedido("00750")) << S::Estavel << 0.75;
        QTest::newRow("pedido: zero") << P::Pedido << Pedido("00000") << S::Estavel << 0.0;
        QTest::newRow("pedido: instável") << P::Pedido << Pedido("IIIII") << S::Instavel << 0.0;
        QTest::newRow("pedido: negativo") << P::Pedido << Pedido("NNNNN") << S::Negativo << 0.0;
        QTest::newRow("pedido: sobrecarga") << P::Pedido << Pedido("SSSSS") << S::ForaDeFaixa << 0.0;
        // An STX with no ETX yet means more bytes may still come, so the status is Incompleta
        // rather than Invalida.
        QTest::newRow("pedido: sem ETX ainda") << P::Pedido << QByteArray("\x02" "012") << S::Incompleta << 0.0;
        QTest::newRow("pedido: nada") << P::Pedido << QByteArray() << S::Incompleta << 0.0;
        // Text with no STX at all is also still Incompleta, not rejected.
        QTest::newRow("pedido: só ruído") << P::Pedido << QByteArray("abc\r\n") << S::Incompleta << 0.0;
        QTest::newRow("pedido: embaralhado") << P::Pedido << Pedido("1x2?5") << S::Invalida << 0.0;
        // Without a separator only five or six digits are accepted. Four digits are rejected.
        QTest::newRow("pedido: 4 dígitos") << P::Pedido << Pedido("1250") << S::Invalida << 0.0;
        QTest::newRow("pedido: dois pontos") << P::Pedido << Pedido("1.2.5") << S::Invalida << 0.0;
        // A complete but empty frame is Invalida, unlike the empty buffer in the row above, which
        // is Incompleta.
        QTest::newRow("pedido: vazio") << P::Pedido << Pedido("") << S::Invalida << 0.0;
        QTest::newRow("pedido: mistura de I e N") << P::Pedido << Pedido("IINNN") << S::Invalida << 0.0;

        // STX, '-' (point code 5 = 3 places, x1), '0' (kg), ' ', 001250, 000000, CR, check ','
        QTest::newRow("contínuo: quadro montado à mão") << P::Continuo << QByteArray("\x02-0 001250000000\r,")
                                                       << S::Estavel << 1.25;
        // The expected weight is the count divided by ten to the number of places: 1250 / 10^3 =
        // 1.25.
        QTest::newRow("contínuo: 3 casas") << P::Continuo << QuadroContinuo(1250, 3) << S::Estavel << 1.25;
        QTest::newRow("contínuo: 1 casa") << P::Continuo << QuadroContinuo(125, 1) << S::Estavel << 12.5;
        // With zero places the count is the weight: 125.
        QTest::newRow("contínuo: inteiro") << P::Continuo << QuadroContinuo(125, 0) << S::Estavel << 125.0;
        // With two whole frames in the buffer, the later one sets the reading: 2000 / 1000 = 2.0.
        QTest::newRow("contínuo: o mais novo vale")
            << P::Continuo << (QuadroContinuo(1000, 3) + QuadroContinuo(2000, 3)) << S::Estavel << 2.0;
        // The buffer starts seven bytes into a frame. That remnant cannot count, and the full
        // frame after it gives 3.5.
        QTest::newRow("contínuo: começa no meio de um quadro")
            << P::Continuo << (QuadroContinuo(1000, 3).mid(7) + QuadroContinuo(3500, 3)) << S::Estavel << 3.5;
        QTest::newRow("contínuo: quadro pela metade") << P::Continuo << QuadroContinuo(1000, 3).left(12) << S::Incompleta << 0.0;
        // A frame flagged in motion is Instavel but still reports its 1.0.
        QTest::newRow("contínuo: em movimento") << P::Continuo << QuadroContinuo(1000, 3, true) << S::Instavel << 1.0;
        QTest::newRow("contínuo: negativo") << P::Continuo << QuadroContinuo(1250, 3, false, true) << S::Negativo << -1.25;
        // An out-of-range frame is reported as ForaDeFaixa and keeps its digits as the weight.
        QTest::newRow("contínuo: fora da faixa") << P::Continuo << QuadroContinuo(999999, 3, false, false, true)
                                                << S::ForaDeFaixa << 999.999;
        // Parity bits on a line read as 8 bits must be masked off before the digits and checksum
        // are read.
        QTest::newRow("contínuo: paridade no bit 7") << P::Continuo << ComParidade(QuadroContinuo(4321, 3)) << S::Estavel << 4.321;
        QByteArray quebrado = QuadroContinuo(1250, 3);
        // Changing one byte without touching the check byte must make the frame fail its check.
        quebrado[6] = '9';
        QTest::newRow("contínuo: soma de verificação errada") << P::Continuo << quebrado << S::Invalida << 0.0;
        // A corrupt frame after a good one does not replace the good reading of 1.0.
        QTest::newRow("contínuo: quebrado depois de um bom")
            << P::Continuo << (QuadroContinuo(1000, 3) + quebrado) << S::Estavel << 1.0;
        QByteArray letras = QuadroContinuo(1250, 3);
        letras[5] = 'A';
        // Byte 5 goes from '0' up by 'A' - '0' = 17, and the check byte goes down by the same 17,
        // masked to seven bits. The frame therefore passes its check, and only the letter can make
        // it fail.
        letras[17] = char((letras[17] - ('A' - '0')) & 0x7F);   // the check still adds up
        QTest::newRow("contínuo: letra no peso") << P::Continuo << letras << S::Invalida << 0.0;
    }
    // Runs the parser once per data row and compares both the status and the weight with the row.
    void interpreta()
    {
        QFETCH(ProtocoloBalanca, protocolo);
        QFETCH(QByteArray, recebido);
        QFETCH(LeituraPeso::Situacao, situacao);
        QFETCH(double, peso);
        const LeituraPeso l = InterpretaBalanca(protocolo, recebido);
        QCOMPARE(l.situacao, situacao);
        QCOMPARE(l.peso, peso);
    }

    void pedidoPorProtocolo()
    {
        // The request protocol polls with the single byte 0x05. The continuous protocol gives an
        // empty request, since that scale is never asked.
        QCOMPARE(PedidoDePeso(ProtocoloBalanca::Pedido), QByteArray("\x05"));
        QVERIFY(PedidoDePeso(ProtocoloBalanca::Continuo).isEmpty());
    }

    // The stored index picks the protocol; 0 and what the list does not know mean no scale.
    void modelos()
    {
        // The list of names and the model table must have the same length, so a stored index picks
        // the same entry in both.
        const QStringList nomes = ModelosBalanca();
        QCOMPARE(nomes.size(), TabelaModelosBalanca().size());
        QCOMPARE(nomes.first(), QStringLiteral("Nenhuma"));
        QCOMPARE(ProtocoloDoModelo(0), ProtocoloBalanca::Nenhum);
        // Negative indexes and indexes one past the end both fall back to no scale.
        QCOMPARE(ProtocoloDoModelo(-3), ProtocoloBalanca::Nenhum);
        QCOMPARE(ProtocoloDoModelo(nomes.size()), ProtocoloBalanca::Nenhum);
        QCOMPARE(ProtocoloDoModelo(nomes.indexOf(QStringLiteral("Filizola"))), ProtocoloBalanca::Pedido);
        QCOMPARE(ProtocoloDoModelo(nomes.indexOf(QStringLiteral("Toledo 9091/8530/8540"))), ProtocoloBalanca::Continuo);
        // Every index after 0 must name a real protocol. The model's name is printed when one does
        // not.
        for (int i = 1; i < nomes.size(); ++i)
            QVERIFY2(ProtocoloDoModelo(i) != ProtocoloBalanca::Nenhum, qPrintable(nomes[i]));
    }
};

// No QApplication is created, since parsing needs no event loop.
QTEST_APPLESS_MAIN(TestBalancaProtocolo)
#include "test_balanca_protocolo.moc"
