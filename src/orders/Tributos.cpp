/*
 * Works out an item's ICMS, ICMS substitution, PIS, COFINS and FCP from the product's rates and
 * the company regime, writing only into the TributosItem passed in. The base starts from the
 * item's amounts with the base reduction applied. PIS and COFINS follow the class of their code
 * through contribuicao, ICMS follows the situation digits of the CST, and the Simples rules
 * override last.
 */
#include "Tributos.h"

#include "uLibrary.h"

namespace {

double centavos(double v) { return Arredonda(2, v); }

enum class Contribuicao { Tributada, Isenta, Desconhecida };

// Codes outside both lists are Desconhecida; a three-digit 049 or 001 matches neither list.
Contribuicao situacao(const QString& cst)
{
    static const QStringList tributadas{"1", "01", "2", "02", "3", "03"};
    static const QStringList isentas{"4", "04", "5", "05", "49", "6", "06"};
    const QString c = cst.trimmed();
    if (tributadas.contains(c))
        return Contribuicao::Tributada;
    if (isentas.contains(c))
        return Contribuicao::Isenta;
    return Contribuicao::Desconhecida;
}

void contribuicao(const QString& cstProduto, double aliquota, double base, QString& cst, double& baseItem,
                  double& aliqItem, double& valorItem)
{
    switch (situacao(cstProduto)) {
    case Contribuicao::Tributada:
        cst = cstProduto.trimmed();
        baseItem = base;
        aliqItem = aliquota;
        valorItem = centavos(aliquota * base / 100.0);
        break;
    case Contribuicao::Isenta:
        cst = cstProduto.trimmed();
        baseItem = aliqItem = valorItem = 0.0;
        break;
    case Contribuicao::Desconhecida:
        break;
    }
}

} // namespace

void CalculaTributosItem(TributosItem& item, const TributosProduto& p, const RegimeEmpresa& regime)
{
    item.cst = p.cstInterno.trimmed();
    item.cfop = p.cfopInterno.trimmed();
    item.reducaoBase = p.reducaoBase;
    item.mva = p.mva;

    // Base from the item's amounts, cut by reducaoBase percent: 100.00 with a 20 % reduction gives
    // 80.00.
    double base = centavos(item.valor * item.quantidade - item.desconto + item.acrescimo);
    if (p.reducaoBase > 0)
        base = centavos((100.0 - p.reducaoBase) / 100.0 * base);

    const bool simples = regime.crt == 0;
    if (simples && regime.zeraPisCofinsSimples.trimmed() == QLatin1String("T")) {
        item.cstPis = item.cstCofins = QStringLiteral("00");
        item.basePis = item.aliqPis = item.valorPis = 0.0;
        item.baseCofins = item.aliqCofins = item.valorCofins = 0.0;
    } else {
        contribuicao(p.cstPis, p.aliquotaPis, base, item.cstPis, item.basePis, item.aliqPis, item.valorPis);
        contribuicao(p.cstCofins, p.aliquotaCofins, base, item.cstCofins, item.baseCofins, item.aliqCofins,
                     item.valorCofins);
    }

    item.baseIcms = item.aliqIcms = item.valorIcms = 0.0;
    item.baseIcmsSt = item.aliqIcmsSt = item.valorIcmsSt = 0.0;
    // The characters after the origin digit: 010 gives 10, which takes both own ICMS and
    // substitution, while 060 and 070 take only substitution.
    const QString s = item.cst.mid(1, 2);
    if (s == QLatin1String("00") || s == QLatin1String("10") || s == QLatin1String("20")) {
        item.baseIcms = base;
        item.aliqIcms = p.aliquotaIcms;
        item.valorIcms = centavos(item.aliqIcms * base / 100.0);
    }
    // A substitution base of 80.00 with an mva of 40 gives 112.00, charged at the ICMS rate.
    if (s == QLatin1String("10") || s == QLatin1String("60") || s == QLatin1String("70")) {
        base = base + p.mva * base / 100.0;   // the substitution base is not rounded
        item.baseIcmsSt = base;
        item.aliqIcmsSt = p.aliquotaIcms;
        item.valorIcmsSt = centavos(item.aliqIcmsSt * base / 100.0);
    }
    // A Simples company's 00 item becomes 041 with CFOP 5102 and no ICMS; other situations keep
    // what was computed.
    if (simples && s == QLatin1String("00")) {
        item.cst = QStringLiteral("041");
        item.cfop = QStringLiteral("5102");
        item.baseIcms = item.aliqIcms = item.valorIcms = 0.0;
        item.baseIcmsSt = item.aliqIcmsSt = item.valorIcmsSt = 0.0;
    }

    if (p.percFcp <= 0) {
        item.percFcp = item.valorFcp = 0.0;
    } else {
        item.percFcp = p.percFcp;
        // FCP uses base as it stands, which for situations 10, 60 and 70 is the substitution base.
        item.valorFcp = centavos(item.percFcp * base / 100.0);
    }
}
