#pragma once
// The configuration dialog lives above the modules that offer it (connection module, login
// window, main window); they open it through this hook, which the application sets.
#include <functional>

class QWidget;

void DefineAberturaConfiguracao(std::function<void(QWidget* dono)> abre);
// Shows the configuration dialog modally; does nothing while no dialog is installed.
void AbreTelaConfiguracao(QWidget* dono);
