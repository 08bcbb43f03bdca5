#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One schema upgrade step: its statements run, in order, on a database whose
// stored version is below `versao`; the last one records `versao` in VERSAO.
struct PassoAtualizacao {
    int versao;
    QStringList comandos;
};

// The steps that bring a version-1 database to the current version: 16 with
// thresholds 5..20, then 21 (indexes for the product search), in ascending order. Each entry of `comandos` is one statement, without a
// terminator.
const std::vector<PassoAtualizacao>& PassosAtualizacao();
