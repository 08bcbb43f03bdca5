#pragma once
// What travels on a scale's serial line: the request the terminal sends and how the bytes the
// scale sends back become a weight. No port here, only bytes, so every frame can be checked.
#include "ModelosBalanca.h"

#include <QByteArray>

struct LeituraPeso {
    enum class Situacao {
        Incompleta,    // no whole answer yet
        Estavel,       // a weight to use
        Instavel,      // the plate is still moving
        Negativo,      // below zero
        ForaDeFaixa,   // overloaded or out of range
        Invalida,      // an answer, but not one the protocol allows
        SemResposta,   // nothing usable arrived in time
    };
    Situacao situacao = Situacao::Incompleta;
    double peso = 0.0;   // in the unit the scale reports (kg for the retail models)
};

// Bytes that ask for the weight; empty for a scale that sends it unasked.
QByteArray PedidoDePeso(ProtocoloBalanca protocolo);

// The newest whole answer in `recebido` (noise before it is skipped).
LeituraPeso InterpretaBalanca(ProtocoloBalanca protocolo, const QByteArray& recebido);

// A streaming frame for the given weight (used to feed a scale's peer in tests and tools):
// `decimais` 0 to 5 places, flags for motion, negative and out of range.
QByteArray QuadroContinuo(qint64 pesoEmUnidades, int decimais, bool movimento = false, bool negativo = false,
                          bool foraDeFaixa = false);

// Short Portuguese text for a reading that gave no weight (for logs).
QString DescreveLeitura(const LeituraPeso& leitura);
