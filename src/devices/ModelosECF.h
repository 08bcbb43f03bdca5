#pragma once
// Fiscal printer models known to the fiscal-printer layer. The station file stores the index
// in this list (PAFECF/Modelo), so entries are only ever added at the end.
#include <QStringList>

QStringList ModelosECF();
