#pragma once
// The printers installed on the station, as the print system lists them: CUPS destinations
// on Linux and macOS, the spooler's local and connected printers on Windows.
#include <QStringList>
#include <functional>

// Names in the order the print system gives them; empty when it has none or cannot be reached.
QStringList ImpressorasInstaladas();

// Replaces the source of the list (tests); an empty function restores the print system.
void DefineFonteImpressoras(std::function<QStringList()> fonte);
