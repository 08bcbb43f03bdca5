/*
 * Computes the record signature: an MD5 compression run over a byte selection taken from the
 * UTF-16LE form of the text, plus the texts that dates and reals are turned into before signing.
 * `AssinaturaTexto` builds the message, feeds whole 64-byte blocks to `EstadoMd5::bloco`, and pads
 * the tail by hand. `hex` then prints the state. The formatting functions depend on
 * `LocalRegional`, so the locale must match across programs for signatures to match.
 */
#include "Assinatura.h"

#include "Ambiente.h"
#include "uLibrary.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// ---- MD5 compression (RFC 1321) ----

constexpr std::array<uint32_t, 64> K = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::array<int, 64> S = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                   5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                   4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                   6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// `n` is always between 4 and 23 here, from `S`, so neither shift reaches 32 bits.
uint32_t Rotaciona(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

struct EstadoMd5 {
    // The state carries across `bloco` calls; each call adds its round result into `h`, so blocks
    // must be fed in message order.
    std::array<uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

    void bloco(const uint8_t* p)
    {
        uint32_t m[16];
        // Reads the 64 bytes as sixteen little-endian 32-bit words.
        for (int i = 0; i < 16; ++i)
            m[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16
                | uint32_t(p[4 * i + 3]) << 24;
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        // The four groups of 16 rounds differ in their mixing function and in the order they pick
        // message words, `g`.
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t t = d;
            d = c;
            c = b;
            b = b + Rotaciona(a + f + K[i] + m[g], S[i]);
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }

    QString hex() const
    {
        static const char digitos[] = "0123456789abcdef";
        QString r;
        r.reserve(32);
        // Prints each state word low byte first, two digits per byte, for 32 characters in all.
        for (const uint32_t v : h)
            for (int i = 0; i < 4; ++i) {
                const uint8_t byte = uint8_t(v >> (8 * i));
                r += QLatin1Char(digitos[byte >> 4]);
                r += QLatin1Char(digitos[byte & 0x0F]);
            }
        return r;
    }
};

// Writes the bit count as eight little-endian bytes, the last eight bytes of a padding block.
void GravaComprimento(uint8_t* destino, uint64_t bits)
{
    for (int i = 0; i < 8; ++i)
        destino[i] = uint8_t(bits >> (8 * i));
}

// What the installation's padding step reads when it runs past the 64-byte padding constant:
// the constant (0x80 and zeros) followed by the hex digit table in UTF-16LE.
std::array<uint8_t, 96> MemoriaDoEnchimento()
{
    // Bytes 1 to 63 stay zero; bytes 64 to 95 hold each digit followed by a zero byte.
    std::array<uint8_t, 96> m{};
    m[0] = 0x80;
    const char* digitos = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
        m[64 + 2 * i] = uint8_t(digitos[i]);
    return m;
}

} // namespace

QString AssinaturaTexto(const QString& texto)
{
    const qsizetype n = texto.size();
    QByteArray utf16;
    utf16.reserve(2 * n);
    // Low byte then high byte of each UTF-16 code unit.
    for (const QChar c : texto) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }

    // n characters count as n bytes; after the first block, each block starts at twice its offset.
    QByteArray mensagem;
    mensagem.reserve(n);
    // Example with n = 130: the first 64 utf16 bytes are taken, then bytes 128 to 191 with k = 64,
    // then with k = 128 the last 2 bytes are 256 and 257, giving 130 bytes in total.
    if (n < 64) {
        mensagem.append(utf16.constData(), n);
    } else {
        mensagem.append(utf16.constData(), 64);
        qsizetype k = 64;
        for (; k + 63 < n; k += 64)
            mensagem.append(utf16.constData() + 2 * k, 64);
        mensagem.append(utf16.constData() + 2 * k, n - k);
    }

    EstadoMd5 md5;
    const auto* m = reinterpret_cast<const uint8_t*>(mensagem.constData());
    const qsizetype completos = n / 64;
    for (qsizetype i = 0; i < completos; ++i)
        md5.bloco(m + 64 * i);

    // `r` is the tail length. The 0x80 byte goes right after it, and the length goes into bytes 56
    // to 63 only if the tail leaves room, that is when `r < 56`.
    const int r = int(n % 64);
    const uint64_t bits = uint64_t(n) * 8;
    uint8_t ultimo[64] = {};
    std::memcpy(ultimo, m + 64 * completos, size_t(r));
    ultimo[r] = 0x80;
    if (r < 56) {
        GravaComprimento(ultimo + 56, bits);
        md5.bloco(ultimo);
    } else {
        md5.bloco(ultimo);
        static const std::array<uint8_t, 96> memoria = MemoriaDoEnchimento();
        uint8_t proximo[64] = {};
        // The copy starts at byte 2 × (64 − r). For r = 60 that is byte 8, and all 56 bytes copied
        // are zero. For r = 56 it is byte 16, so bytes 64 to 71 land at positions 48 to 55.
        std::memcpy(proximo, memoria.data() + 2 * (64 - r), 56);
        GravaComprimento(proximo + 56, bits);
        md5.bloco(proximo);
    }
    return md5.hex();
}

QString TextoAssinaturaData(const QDateTime& valor)
{
    // An invalid value is printed as day zero at midnight, so it yields only the short date.
    const QDateTime v = valor.isValid() ? valor : QDateTime(DiaZero(), QTime(0, 0));
    const QLocale local = LocalRegional();
    QString t = local.toString(v.date(), FormatoDataCurta());
    // Any time other than exactly midnight, milliseconds included, adds the long time.
    if (v.time().msecsSinceStartOfDay() != 0)
        t += u' ' + local.toString(v.time(), FormatoHoraLonga());
    return t;
}

QString TextoAssinaturaReal(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    // 15 significant digits: d.dddddddddddddde±x
    const QString e = QString::number(std::fabs(valor), 'e', 14);
    const qsizetype posE = e.indexOf(u'e');
    QString digitos = e.left(posE).remove(u'.');
    while (digitos.endsWith(u'0'))
        digitos.chop(1);
    if (digitos.isEmpty())
        return QStringLiteral("0");
    // Position of the decimal point relative to the first digit: value = 0.digits x 10^ponto.
    const int ponto = e.mid(posE + 1).toInt() + 1;
    const QString separador = LocalRegional().decimalPoint();
    const qsizetype quantos = digitos.size();

    QString t;
    // Example: 1e20 gives `ponto` = 21 and prints "1E20". 0.00015 gives `ponto` = −3, which is not
    // below −3, so it prints "0,00015".
    if (ponto > 15 || ponto < -3) {
        t = digitos.left(1);
        if (quantos > 1)
            t += separador + digitos.mid(1);
        t += u'E' + QString::number(ponto - 1);
    } else if (ponto <= 0) {
        t = u'0' + separador + QString(-ponto, u'0') + digitos;
    } else if (ponto >= quantos) {
        t = digitos + QString(ponto - quantos, u'0');
    } else {
        t = digitos.left(ponto) + separador + digitos.mid(ponto);
    }
    // The sign is added last because the digits came from the absolute value.
    return valor < 0 ? u'-' + t : t;
}
