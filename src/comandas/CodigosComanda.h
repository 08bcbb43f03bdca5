#pragma once
// What the registration dialog makes of what a waiter types or scans: the tab number as it is
// looked up, and a product code (plain, bar code or a scale-printed label).
#include <QString>

// The tab number to look up. With `desconsiderarZeros` only the digits count and leading
// zeros go ("007" and "n7" are "7"); without it the text is used exactly as typed. `valido`
// is false when the box is ticked and there is no digit at all.
struct NumeroComanda {
    bool valido = false;
    QString texto;
};
NumeroComanda NormalizaNumeroComanda(const QString& digitado, bool desconsiderarZeros);

// A product code typed or scanned.
struct CodigoProduto {
    enum class Tipo {
        Ignorado,        // empty or "0": nothing to look up
        Comum,           // look `chave` up
        Pesado,          // a scale label: look `chave` up; `valor` is the amount printed on it
        ValorInvalido,   // a scale label whose amount is not a number
    };
    Tipo tipo = Tipo::Ignorado;
    QString chave;       // 13 characters (longer codes stay as they are)
    double valor = 0.0;  // in currency units
};
// `prefixo` is the station's scale-label prefix (BALANCA/DIGITOVERIFICADOR) and `largura` the
// number of product digits in a label (BALANCA/NUMDIGITOSCODIGO): a label is a 13-character
// code starting with the prefix, with the product in characters 2 to largura + 1 and the
// amount in cents in characters 8 to 12. Only widths 4, 5 and 6 make labels.
CodigoProduto InterpretaCodigoProduto(const QString& codigo, const QString& prefixo, int largura);

// Quantity of a weighed item: the label's amount over the unit price, to 3 decimals.
// False when the price is not above 0 (no quantity can come of it).
bool QuantidadePesada(double valor, double preco, double* quantidade);
