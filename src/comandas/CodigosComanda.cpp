/*
 * Turns typed or scanned text into lookup keys. Tab numbers can lose their non-digits and leading
 * zeros, and product codes are told apart as plain codes or scale labels carrying an amount.
 */
#include "CodigosComanda.h"

#include "uLibrary.h"

namespace {
constexpr int TamanhoCodigo = 13;

bool SoDigitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

NumeroComanda NormalizaNumeroComanda(const QString& digitado, bool desconsiderarZeros)
{
    if (!desconsiderarZeros)
        return {true, digitado};
    QString digitos = SomenteNumeros(digitado);
    if (digitos.isEmpty())
        return {false, {}};
    // The same as reading the digits as a number and writing it back, at any length.
    int i = 0;
    // Stops one short of the end so an all-zero entry keeps one digit: "000" gives "0" and "0070"
    // gives "70".
    while (i < digitos.size() - 1 && digitos[i] == u'0')
        ++i;
    return {true, digitos.mid(i)};
}

CodigoProduto InterpretaCodigoProduto(const QString& codigo, const QString& prefixo, int largura)
{
    using T = CodigoProduto::Tipo;
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        return {};
    // Example with width 5, prefix "2" and code "2012345012349": the key is "01234" padded to 13
    // characters, and the amount is characters 7 to 11, "01234", which gives 12.34.
    const bool etiqueta = (largura >= 4 && largura <= 6) && codigo.size() == TamanhoCodigo && !prefixo.isEmpty()
        && codigo.left(1) == prefixo;
    if (!etiqueta)
        return {T::Comum, ZerosEsquerda(codigo, TamanhoCodigo), 0.0};
    const QString chave = ZerosEsquerda(codigo.mid(1, largura), TamanhoCodigo);
    const QString valor = codigo.mid(7, 5);
    if (!SoDigitos(valor))
        return {T::ValorInvalido, chave, 0.0};
    return {T::Pesado, chave, valor.toInt() / 100.0};
}

bool QuantidadePesada(double valor, double preco, double* quantidade)
{
    // Written as a negated comparison so that a NaN price is refused along with zero and negative
    // prices.
    if (!(preco > 0.0))
        return false;
    *quantidade = Arredonda(3, valor / preco);
    return true;
}
