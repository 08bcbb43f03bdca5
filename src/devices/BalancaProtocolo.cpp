/*
 * Turns scale bytes into weight readings for two protocols. In the request protocol the terminal
 * sends ENQ and the scale answers with a body between STX and ETX. In the streaming protocol the
 * scale sends fixed 18-byte frames carrying status bits and a 7-bit checksum. InterpretaBalanca
 * picks the parser by protocol and always parses the whole buffer for the newest answer, so
 * callers can append bytes and call it again. QuadroContinuo builds frames with the same layout
 * and checksum that InterpretaQuadro checks.
 */
#include "BalancaProtocolo.h"

#include <QString>
#include <cmath>

namespace {
constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char CR = 0x0D;
constexpr int TamanhoQuadroContinuo = 18;   // STX, 3 status, 6 weight, 6 tare, CR, check

// Lines set up for 8 data bits still carry the parity of 7-bit scales in the top bit.
char SemParidade(char c) { return char(c & 0x7F); }

// Empty text does not count as digits, so an empty body, or an empty side of a decimal point, is
// rejected.
bool SoDigitos(const QByteArray& t)
{
    if (t.isEmpty())
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// True when t is non-empty and made only of c, as in "IIIIII".
bool Repete(const QByteArray& t, char c) { return !t.isEmpty() && t.count(c) == t.size(); }

LeituraPeso Com(LeituraPeso::Situacao s, double peso = 0.0) { return {s, peso}; }

LeituraPeso InterpretaPedido(const QByteArray& recebido)
{
    using S = LeituraPeso::Situacao;
    // Only the last STX is used. While the newest answer has not reached its ETX, the result is
    // Incompleta even if an older complete answer is in the buffer.
    const int inicio = recebido.lastIndexOf(STX);
    if (inicio < 0)
        return Com(S::Incompleta);
    const int fim = recebido.indexOf(ETX, inicio + 1);
    if (fim < 0)
        return Com(S::Incompleta);
    const QByteArray corpo = recebido.mid(inicio + 1, fim - inicio - 1).trimmed();
    // The all-same-letter answers are tested before any number parsing.
    if (Repete(corpo, 'I'))
        return Com(S::Instavel);
    if (Repete(corpo, 'N'))
        return Com(S::Negativo);
    if (Repete(corpo, 'S'))
        return Com(S::ForaDeFaixa);
    // Five or six digits are grams; a decimal point, when the scale sends one, says it all.
    if (SoDigitos(corpo) && (corpo.size() == 5 || corpo.size() == 6))
        return Com(S::Estavel, corpo.toLongLong() / 1000.0);
    QByteArray numero = corpo;
    // A comma is accepted as the decimal separator. The text needs exactly one point with digits
    // on both sides, so "12,500" gives 12.5, while ".5", "5." and "1.2.3" are Invalida.
    numero.replace(',', '.');
    const int ponto = numero.indexOf('.');
    if (ponto > 0 && ponto < numero.size() - 1 && numero.count('.') == 1
        && SoDigitos(numero.left(ponto)) && SoDigitos(numero.mid(ponto + 1))) {
        bool ok = false;
        const double v = numero.toDouble(&ok);
        if (ok)
            return Com(S::Estavel, v);
    }
    return Com(S::Invalida);
}

// One streaming frame starting at `i`; Invalida when its bytes break the layout or the check.
LeituraPeso InterpretaQuadro(const QByteArray& b, int i)
{
    using S = LeituraPeso::Situacao;
    // The low 7 bits of all 18 bytes, check byte included, must add up to a multiple of 128.
    int soma = 0;
    for (int k = 0; k < TamanhoQuadroContinuo; ++k)
        soma += SemParidade(b[i + k]);
    if ((soma & 0x7F) != 0)
        return Com(S::Invalida);
    const char a = SemParidade(b[i + 1]), st = SemParidade(b[i + 2]), c = SemParidade(b[i + 3]);
    // Each of the three status bytes must have bit 0x20 set.
    if (!(a & 0x20) || !(st & 0x20) || !(c & 0x20))
        return Com(S::Invalida);
    // Blanks in the weight and tare fields count as zeros. The tare is checked to be digits but
    // never used in the result.
    QByteArray digitos;
    for (int k = 4; k < 10; ++k) {
        const char d = SemParidade(b[i + k]);
        digitos += d == ' ' ? '0' : d;   // leading zeros may come blanked
    }
    QByteArray tara;
    for (int k = 10; k < 16; ++k) {
        const char d = SemParidade(b[i + k]);
        tara += d == ' ' ? '0' : d;
    }
    if (!SoDigitos(digitos) || !SoDigitos(tara))
        return Com(S::Invalida);
    // Decimal point code: 0 and 1 scale up (x100, x10), 2 is whole units, 3 to 7 give 1 to 5 places.
    const int codigo = a & 0x07;
    // Example: code 5 gives 10^-3, so the digits 001234 become 1.234, while code 0 gives a factor
    // of 100.
    const double fator = std::pow(10.0, 2 - codigo);
    double peso = digitos.toLongLong() * fator;
    // The sign is applied first, so out-of-range and moving readings also carry it.
    if (st & 0x02)
        peso = -peso;
    // Out of range wins over motion, and motion wins over the negative flag.
    if (st & 0x04)
        return Com(S::ForaDeFaixa, peso);
    if (st & 0x08)
        return Com(S::Instavel, peso);
    if (st & 0x02)
        return Com(S::Negativo, peso);
    return Com(S::Estavel, peso);
}

LeituraPeso InterpretaContinuo(const QByteArray& recebido)
{
    using S = LeituraPeso::Situacao;
    LeituraPeso achada = Com(S::Incompleta);
    // The newest frame that fits wins; a broken one is reported only when nothing fits.
    for (int i = recebido.size() - TamanhoQuadroContinuo; i >= 0; --i) {
        // A frame candidate needs STX at its first byte and CR at offset 16, both compared without
        // the parity bit.
        if (SemParidade(recebido[i]) != STX || SemParidade(recebido[i + 16]) != CR)
            continue;
        const LeituraPeso l = InterpretaQuadro(recebido, i);
        if (l.situacao != S::Invalida)
            return l;
        // Scanning goes on after a broken frame. Because the scan runs backward, the invalid frame
        // reported is the earliest one in the buffer.
        achada = l;
    }
    return achada;
}
} // namespace

QByteArray PedidoDePeso(ProtocoloBalanca protocolo)
{
    // The request protocol asks with a single ENQ byte; the streaming protocol asks with nothing.
    return protocolo == ProtocoloBalanca::Pedido ? QByteArray(1, ENQ) : QByteArray();
}

LeituraPeso InterpretaBalanca(ProtocoloBalanca protocolo, const QByteArray& recebido)
{
    switch (protocolo) {
    case ProtocoloBalanca::Pedido: return InterpretaPedido(recebido);
    case ProtocoloBalanca::Continuo: return InterpretaContinuo(recebido);
    case ProtocoloBalanca::Nenhum: break;
    }
    // Nenhum, or any value the switch does not cover, gives SemResposta.
    return Com(LeituraPeso::Situacao::SemResposta);
}

QByteArray QuadroContinuo(qint64 pesoEmUnidades, int decimais, bool movimento, bool negativo, bool foraDeFaixa)
{
    QByteArray q;
    q += STX;
    // The decimal code is decimais + 2, so 3 places gives code 5, which InterpretaQuadro turns
    // into the factor 10^-3.
    q += char(0x20 | 0x08 | ((decimais + 2) & 0x07));   // increment x1
    q += char(0x20 | 0x10 | (negativo ? 0x02 : 0) | (foraDeFaixa ? 0x04 : 0) | (movimento ? 0x08 : 0));
    q += char(0x20);
    // The absolute weight is cut to its last six digits and zero-padded, so 1234567 becomes 234567
    // and 42 becomes 000042. The sign travels only in the status flag.
    q += QByteArray::number(std::llabs(pesoEmUnidades) % 1000000).rightJustified(6, '0');
    q += QByteArray("000000");
    q += CR;
    int soma = 0;
    for (char c : q)
        soma += c;
    // This check byte makes the 7-bit sum zero. For a byte sum of 300, (-300) & 0x7F is 84, and
    // 300 + 84 = 384 = 3 × 128.
    q += char((-soma) & 0x7F);
    return q;
}

QString DescreveLeitura(const LeituraPeso& leitura)
{
    using S = LeituraPeso::Situacao;
    switch (leitura.situacao) {
    // Three decimals, e.g. "peso 1.250".
    case S::Estavel: return QStringLiteral("peso %1").arg(leitura.peso, 0, 'f', 3);
    case S::Instavel: return QStringLiteral("peso instável");
    case S::Negativo: return QStringLiteral("peso negativo");
    case S::ForaDeFaixa: return QStringLiteral("peso fora da faixa da balança");
    case S::Invalida: return QStringLiteral("resposta da balança fora do protocolo");
    // Incompleta and SemResposta share the no-response text.
    case S::Incompleta:
    case S::SemResposta: break;
    }
    return QStringLiteral("a balança não respondeu");
}
