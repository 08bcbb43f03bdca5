#pragma once
// The taxes of one order item as its posting fills them: ICMS with its base reduction and
// tax substitution, PIS, COFINS and FCP. Pure arithmetic over the values handed in, so each
// case can be checked on its own.
#include <QString>

// What the product and its tax classification say.
struct TributosProduto {
    QString cstInterno;        // classification's CST_INTERNO: origin digit + situation
    QString cfopInterno;
    double reducaoBase = 0.0;  // percent
    double mva = 0.0;          // added-value margin, percent
    double aliquotaIcms = 0.0;
    QString cstPis;
    double aliquotaPis = 0.0;
    QString cstCofins;
    double aliquotaCofins = 0.0;
    double percFcp = 0.0;
};

// The company's regime: CRT 0 is Simples Nacional; `zeraPisCofinsSimples` "T" zeroes PIS and
// COFINS for such a company.
struct RegimeEmpresa {
    int crt = 0;
    QString zeraPisCofinsSimples;
};

// An item's tax columns. The amounts in come from the item; the rest are what the item holds
// now (a contribution whose code the rule does not know keeps them).
struct TributosItem {
    double valor = 0.0, quantidade = 0.0, desconto = 0.0, acrescimo = 0.0;
    QString cst, cfop;
    double reducaoBase = 0.0, mva = 0.0;
    double baseIcms = 0.0, aliqIcms = 0.0, valorIcms = 0.0;
    double baseIcmsSt = 0.0, aliqIcmsSt = 0.0, valorIcmsSt = 0.0;
    QString cstPis;
    double basePis = 0.0, aliqPis = 0.0, valorPis = 0.0;
    QString cstCofins;
    double baseCofins = 0.0, aliqCofins = 0.0, valorCofins = 0.0;
    double percFcp = 0.0, valorFcp = 0.0;
};

// Fills the item's tax columns from the product, its classification and the company regime.
void CalculaTributosItem(TributosItem& item, const TributosProduto& produto, const RegimeEmpresa& regime);
