/*
 * Checks identifiers that users type: an EAN-13 barcode by its GS1 check digit, and an e-mail
 * address by a simplified form of the RFC 5322 rules that allows only an unquoted local part. Both
 * only inspect the text and return false at the first rule broken.
 */
#include "uLibrary.h"

#include <QStringList>

bool ValidaEAN13(const QString& codigo)
{
    if (codigo.size() != 13)
        return false;
    for (const QChar c : codigo)
        if (c < u'0' || c > u'9')
            return false;
    // GS1: from the left, odd positions weigh 1 and even positions 3.
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (codigo[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a sum ending in 0 into digit 0 instead of 10; the digits 789100010010
    // sum to 47, so the check digit must be 3.
    const int digito = (10 - soma % 10) % 10;
    return codigo[12].unicode() - u'0' == digito;
}

namespace {
bool LetraOuDigito(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Unquoted local part of RFC 5322: letters, digits, these symbols and single inner dots.
bool ParteLocalValida(const QString& local)
{
    static const QString simbolos = QStringLiteral("!#$%&'*+/=?^_`{|}~-");
    if (local.isEmpty() || local.size() > 64 || local.startsWith(u'.') || local.endsWith(u'.')
        || local.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : local)
        if (!LetraOuDigito(c) && c != u'.' && !simbolos.contains(c))
            return false;
    return true;
}

// Host name of at least two labels, ending in an alphabetic top-level domain.
bool DominioValido(const QString& dominio)
{
    if (dominio.isEmpty() || dominio.size() > 253)
        return false;
    const QStringList rotulos = dominio.split(u'.');
    if (rotulos.size() < 2)
        return false;
    for (const QString& r : rotulos) {
        if (r.isEmpty() || r.size() > 63 || r.startsWith(u'-') || r.endsWith(u'-'))
            return false;
        for (const QChar c : r)
            if (!LetraOuDigito(c) && c != u'-')
                return false;
    }
    const QString& tld = rotulos.last();
    if (tld.size() < 2)
        return false;
    for (const QChar c : tld)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}
} // namespace

bool ValidaEmail(const QString& endereco)
{
    if (endereco.size() > 254 || endereco.count(u'@') != 1)
        return false;
    const qsizetype arroba = endereco.indexOf(u'@');
    return ParteLocalValida(endereco.left(arroba)) && DominioValido(endereco.mid(arroba + 1));
}
