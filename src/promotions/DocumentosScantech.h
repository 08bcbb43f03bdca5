#pragma once
// Pieces of the documents sent to the promotions service.
#include <QString>

// Payment code of the service for a payment row: 10 credit card, 13 other card, 11 cash,
// 12 for kind 4, 9 anything else.
int CodigoTipoPago(int tipoDocumento, const QString& tipoTef);
// A number with two (or three) decimals and a full stop, whatever the station's locale.
QString NumeroScantech(double valor, int decimais = 2);
// The text as the inside of a JSON string: quotes, backslashes and control characters escaped.
QString EscapaJson(const QString& texto);
