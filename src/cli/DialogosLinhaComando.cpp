/*
 * Answers boxes when nobody is present: a message goes to standard error and gets the least
 * committing answer its buttons allow, and an input box takes the oldest value queued by
 * respondeEntrada, first in first out.
 */
#include "DialogosLinhaComando.h"

#include <QTextStream>

RespostaDialogo DialogosLinhaComando::mensagem(IconeDialogo, const QString& titulo, const QString& texto,
                                                BotoesDialogo botoes, RespostaDialogo)
{
    QTextStream erro(stderr);
    erro << titulo << ": " << texto << '\n';
    switch (botoes) {
    case BotoesDialogo::Ok: return RespostaDialogo::Ok;
    case BotoesDialogo::OkCancelar: return RespostaDialogo::Cancelar;
    case BotoesDialogo::SimNao: return RespostaDialogo::Nao;
    case BotoesDialogo::SimNaoCancelar: return RespostaDialogo::Cancelar;
    }
    return RespostaDialogo::Cancelar;
}

bool DialogosLinhaComando::entrada(const QString&, const QString&, QString& valor)
{
    // With an empty queue the box counts as cancelled and `valor` is left as it was.
    if (m_respostas.empty())
        return false;
    valor = m_respostas.front();
    m_respostas.pop_front();
    return true;
}
