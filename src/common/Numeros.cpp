#include "uLibrary.h"

#include <algorithm>
#include <cmath>

namespace {
// The callers keep money and quantities in a fixed-point type with 4 decimals.
double QuatroDecimais(double valor)
{
    if (!std::isfinite(valor) || std::fabs(valor) >= 9e14)
        return valor;
    return static_cast<double>(std::llround(valor * 10000.0)) / 10000.0;
}
} // namespace

double Arredonda(int decimais, double valor)
{
    if (!std::isfinite(valor))
        return valor;
    // Differences this small come from the binary representation, not from the value:
    // 2.345 is stored as 2.34499999999999997..., and still counts as an exact half.
    constexpr double tolerancia = 0.00001;
    const double escala = std::pow(10.0, std::clamp(decimais, 0, 15));
    const double x = std::fabs(valor) * escala;
    double mantido = std::floor(x);
    const double resto = x - mantido;
    if (resto > 0.5 + tolerancia)
        mantido += 1.0;
    else if (resto >= 0.5 - tolerancia && std::fmod(mantido, 2.0) != 0.0)
        mantido += 1.0;   // exact half: the kept digit ends even
    const double r = mantido / escala;
    return QuatroDecimais(valor < 0 ? -r : r);
}

double ArredondaMoeda(int decimais, double valor)
{
    return QuatroDecimais(QString::number(valor, 'f', std::max(0, decimais)).toDouble());
}

double FatorPercentual(const QString& tipo, double percentual)
{
    if (tipo == u"P")
        return (100.0 + percentual) / 100.0;
    if (tipo == u"N")
        return (100.0 - percentual) / 100.0;
    return 0.0;
}
