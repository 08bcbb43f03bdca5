#pragma once
// Boxes on the command line: nobody is there to answer, so every box is written to standard
// error and questions get "Não" (a connection failure ends the program instead of retrying
// or opening the configuration), input boxes are cancelled unless the command line gave their answer.
#include "Dialogos.h"

#include <deque>

class DialogosLinhaComando final : public Dialogos {
public:
    RespostaDialogo mensagem(IconeDialogo icone, const QString& titulo, const QString& texto, BotoesDialogo botoes,
                             RespostaDialogo padrao) override;
    bool entrada(const QString& titulo, const QString& rotulo, QString& valor) override;
    // What the next input box answers (a value given on the command line); used once.
    void respondeEntrada(const QString& valor) { m_respostas.push_back(valor); }

private:
    std::deque<QString> m_respostas;
};
