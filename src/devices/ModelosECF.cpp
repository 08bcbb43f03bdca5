/*
 * Answers the fiscal printer model names in stored-index order, built anew on each call. Position
 * 0 means none and 1 is the receipt printer that CriaImpressoraFiscal drives; the other sixteen
 * only name a model.
 */
#include "ModelosECF.h"

QStringList ModelosECF()
{
    return {
        QStringLiteral("Nenhum"),     QStringLiteral("Não Fiscal"), QStringLiteral("Bematech"),
        QStringLiteral("Sweda"),      QStringLiteral("Daruma"),     QStringLiteral("Schalter"),
        QStringLiteral("Mecaf"),      QStringLiteral("Yanco"),      QStringLiteral("DataRegis"),
        QStringLiteral("Urano"),      QStringLiteral("ICash"),      QStringLiteral("Quattro"),
        QStringLiteral("FiscNET"),    QStringLiteral("Epson"),      QStringLiteral("NCR"),
        QStringLiteral("Sweda STX"),  QStringLiteral("EscECF"),     QStringLiteral("ECF Virtual"),
    };
}
