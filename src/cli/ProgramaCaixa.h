#pragma once
// The whole run of `caixa`: options, the station folder, the connections, the login, the
// command. Returns the exit status (see Saida).
#include <QStringList>

int ExecutaCaixa(const QStringList& argumentos);
