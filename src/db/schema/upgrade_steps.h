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

// The 16 steps that bring a version-1 database to version 20, thresholds 5..20
// in ascending order. Each entry of `comandos` is one statement, without a
// terminator.
const std::vector<PassoAtualizacao>& PassosAtualizacao();
