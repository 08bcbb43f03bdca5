#pragma once
// Promotions reaching a sale: the mark an order item gets when its bar code is a condition
// item of a promotion in force, and the discounts of the accepted promotions in force written
// to the items of a finished order.
#include <QString>
#include <functional>
#include <stdexcept>

class ConexaoBD;

// What the item posting rule writes to DESC_PROMO and TIPO_DESCONTO.
struct MarcaPromocao {
    bool emPromocao = false;   // DESC_PROMO "S"
    int tipo = -1;             // TIPO_DESCONTO: the promotion's kind, -1 when none
    QString descPromo() const { return emPromocao ? QStringLiteral("S") : QStringLiteral("N"); }
};

class CodigoBarrasInvalido : public std::runtime_error {
public:
    explicit CodigoBarrasInvalido(const QString& m) : std::runtime_error(m.toStdString()) {}
};

// Looks the bar code up among the condition items of the promotions in force today (the
// database server's date), leading zeros ignored. A bar code that is not a whole number throws
// CodigoBarrasInvalido; a failing query is shown or logged and gives no promotion.
MarcaPromocao VerificaPromocaoItem(ConexaoBD& dados, const QString& codBarra);

struct ResultadoPromocoes {
    int descontos = 0;        // item discounts written
    bool sScanTech = false;   // a promotion of kind 0, 3 or 4 started to be applied
};

// Run after an item's discount is written, inside the same transaction (the order module's
// item posting rule recomputes taxes there). The item's total is already recomputed.
using AposDescontoItem = std::function<void(ConexaoBD&, int idItem)>;

// Applies the accepted promotions in force to the order's marked items, in one transaction.
// A discount the database refuses is not counted and the walk goes on. Throws ErroBanco when a
// query fails (nothing of the order is then changed).
ResultadoPromocoes AplicaDescontoScantech(ConexaoBD& dados, int idPedido, const AposDescontoItem& aposDesconto = {});
