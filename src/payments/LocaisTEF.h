#pragma once
// Shared by the files of the station object's card-payment operations.
#include "TFuncoesPAF.h"

#include <QString>

namespace tef {

// Folder of the local copies and of "IMPRIME.000": the folder part of ArqTemp (the program
// folder when ArqTemp is not set yet).
QString PastaLocal(const TFuncoesPAF& p);
// "INTPOS" + control number + ".001", the local copy of an approved answer.
QString NomeCopiaLocal(int controle);
// A new request identifier: the time of day as "hhmmss".
QString NovoIdentificador();
// The whole file as text; false (with the reason) when it is missing, unreadable or larger than an
// answer can be (TamanhoMaximoResposta).
bool LeArquivo(const QString& caminho, QString& texto, QString* erro = nullptr);
// `valor` divided by 100 with two decimals and the workstation's decimal separator, no grouping.
QString Centavos(double valor);
// What the operator is told when the manager did not answer in time.
QString MensagemSemResposta(int segundos);

} // namespace tef
