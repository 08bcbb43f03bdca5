#pragma once
// How a data module reports a failure while it is being created: the program goes on.
#include <QString>

// "Houve uma falha ao inicializar modulo de comunicação com banco de dados. Informar ao
// suporte: " + `erro`: in a warning box once failures are shown (ExibeMensagens), otherwise
// to the dated log under "DataModulo".
void RelataFalhaCriacaoModulo(const QString& erro);
