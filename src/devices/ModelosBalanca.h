#pragma once
// Scale models known to the scale layer. The station file stores the index in this list
// (BALANCA/MODELO); entry 0 means the station has no scale. Entries are only added at the end.
#include <QString>
#include <QStringList>

// How the terminal talks to a scale on its serial line.
enum class ProtocoloBalanca {
    Nenhum,          // no scale
    // The terminal sends ENQ (05h); the scale answers STX (02h), the weight and ETX (03h).
    // The weight is 5 or 6 digits in grams, or a number with its decimal point; a field of
    // I, N or S means unstable, negative or overloaded.
    Pedido,
    // The scale sends a frame of 18 bytes by itself, over and over: STX, three status bytes
    // (decimal point; sign, motion, range; flags), 6 weight digits, 6 tare digits, CR and a
    // check byte.
    Continuo,
};

struct ModeloBalanca {
    QString nome;
    ProtocoloBalanca protocolo;
};

// Every model in index order.
const QList<ModeloBalanca>& TabelaModelosBalanca();
// Names in index order, as the configuration dialog lists them.
QStringList ModelosBalanca();
// The protocol of a stored model index; Nenhum for 0, negative or unknown indexes.
ProtocoloBalanca ProtocoloDoModelo(int modelo);
