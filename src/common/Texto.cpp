/*
 * Text helpers for fixed-width and fiscal output: keeping digits, dropping punctuation, padding to
 * a width, formatting numbers with the regional decimal separator, a byte-wise XOR scramble and a
 * state-code lookup. Every routine builds and returns a new string and leaves its const argument
 * as it was.
 */
#include "Ambiente.h"
#include "uLibrary.h"

#include <QHash>

QString SomenteNumeros(const QString& texto)
{
    // Only ASCII 0-9 are kept and other Unicode digits are dropped, so "12.345-6" gives "123456".
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

QString RemoveCaracteres(const QString& texto)
{
    // The punctuation that documents sent to the tax authority do not accept.
    static const QString removidos = QStringLiteral("&.,-/\\()\u00B4`^~\"\u00AA\u00BA\u00B9\u00B2{}[]?;");
    // Each character is tested against the table, so accented letters pass unchanged; "Rua A,
    // 10-B" gives "Rua A 10B".
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (!removidos.contains(c))
            r += c;
    return r;
}

QString ZerosEsquerda(const QString& texto, int largura)
{
    // The text is trimmed first, so " 42 " with largura 5 gives "00042"; a width of 2 or less,
    // zero or negative included, returns the trimmed "42".
    const QString t = texto.trimmed();
    return t.size() >= largura ? t : QString(largura - t.size(), u'0') + t;
}

namespace {
QString Preenche(const QString& texto, int lado, int largura, QChar enchimento)
{
    // Text already at or past the width is returned as is and never cut; "7" with largura 3 gives
    // "  7" for lado 0 and "7  " for lado 1.
    if (texto.size() >= largura)
        return texto;
    const QString falta(largura - texto.size(), enchimento);
    switch (lado) {
    case 0: return falta + texto;
    case 1: return texto + falta;
    default: return texto;
    }
}
} // namespace

QString PreencheEspacos(const QString& texto, int lado, int largura)
{
    return Preenche(texto, lado, largura, u' ');
}

QString PreencheSublinhado(const QString& texto, int lado, int largura)
{
    return Preenche(texto, lado, largura, u'_');
}

QString SubstituiCaractere(const QString& texto, QChar caractere, const QString& substituto)
{
    QString r = texto;
    return r.replace(caractere, substituto);
}

QString TrocaVirgulaPorPonto(const QString& texto) { return SubstituiCaractere(texto, u',', QStringLiteral(".")); }

// A negative decimais counts as 0, and the width only pads, so a longer number is returned whole.
QString FormataValor(int largura, int decimais, double valor)
{
    // QString::number rounds ties away from zero, as the "0.00" masks of the reports do.
    QString t = QString::number(valor, 'f', qMax(0, decimais));
    // A negative value that rounds to zero is shown as zero, not "-0,00".
    if (t.startsWith(u'-') && SomenteNumeros(t).count(u'0') == SomenteNumeros(t).size())
        t.remove(0, 1);
    // The regional separator replaces the dot only after the sign check. For example, -0.004 with
    // 2 decimals gives "-0.00"; all its digits are zero, so it becomes "0.00", and then "0,00"
    // under a comma locale.
    t.replace(u'.', LocalRegional().decimalPoint());
    return PreencheEspacos(t, 0, largura);
}

QString EmbaralhaTexto(const QString& texto, quint8 chave)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        r += QChar(static_cast<char16_t>((c.unicode() & 0xFF) ^ chave));
    return r;
}

QString NomeEstado(const QString& uf)
{
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("AM"), QStringLiteral("AMAZONAS")},
        {QStringLiteral("AC"), QStringLiteral("ACRE")},
        {QStringLiteral("RR"), QStringLiteral("RORAIMA")},
        {QStringLiteral("RO"), QStringLiteral("RONDONIA")},
        {QStringLiteral("RN"), QStringLiteral("RIO GRANDE DO NORTE")},
        {QStringLiteral("RS"), QStringLiteral("RIO GRANDE DO SUL")},
        {QStringLiteral("GO"), QStringLiteral("GOIAS")},
        {QStringLiteral("MG"), QStringLiteral("MINAS GERAIS")},
        {QStringLiteral("RJ"), QStringLiteral("RIO DE JANEIRO")},
        {QStringLiteral("SP"), QStringLiteral("SAO PAULO")},
        {QStringLiteral("ES"), QStringLiteral("ESPIRITO SANTO")},
        {QStringLiteral("BA"), QStringLiteral("BAHIA")},
        {QStringLiteral("CE"), QStringLiteral("CEARA")},
        {QStringLiteral("MT"), QStringLiteral("MATO GROSSO")},
        {QStringLiteral("AP"), QStringLiteral("AMAPA")},
        {QStringLiteral("MS"), QStringLiteral("MATO GROSSO DO SUL")},
        // Spelled as the other programs of the installation store it.
        {QStringLiteral("TO"), QStringLiteral("TOCANTIS")},
        {QStringLiteral("SE"), QStringLiteral("SERGIPE")},
        {QStringLiteral("PE"), QStringLiteral("PERNAMBUCO")},
        {QStringLiteral("MA"), QStringLiteral("MARANHAO")},
        {QStringLiteral("PI"), QStringLiteral("PIAUI")},
        {QStringLiteral("PR"), QStringLiteral("PARANA")},
        {QStringLiteral("PA"), QStringLiteral("PARA")},
        {QStringLiteral("DF"), QStringLiteral("DISTRITO FEDERAL")},
        {QStringLiteral("AL"), QStringLiteral("ALAGOAS")},
        {QStringLiteral("PB"), QStringLiteral("PARAIBA")},
        {QStringLiteral("SC"), QStringLiteral("SANTA CATARINA")},
    };
    // QHash::value gives an empty QString for an unknown key, and the lookup is case-sensitive, so
    // "sp" is not found.
    return nomes.value(uf);
}
