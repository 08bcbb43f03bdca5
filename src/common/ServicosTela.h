#pragma once
// What the routines below the windows may ask of the screen: the wait window, the wait cursor
// and the red banner that stays until closed. The window layer fills these in at start; in a
// program without a screen they stay empty and nothing is shown.
#include <QString>
#include <functional>

struct ServicosTela {
    std::function<void(bool exibe, const QString& mensagem)> aguarde;
    std::function<void(bool ativo)> cursorEspera;
    std::function<void(const QString& mensagem)> faixaAviso;
};

ServicosTela& Tela();
