/*
 * Wraps the current dialog service in one-call boxes. A yes/no confirmation returns true only for
 * Yes; the others are OK boxes with a warning, information or error icon.
 */
#include "Dialogos.h"
#include "uLibrary.h"

bool Confirma(const QString& mensagem, bool simPrimeiro)
{
    // `simPrimeiro` chooses which button Enter presses, which is also what the screenless and
    // unscripted services answer.
    return ServicoDialogos().mensagem(IconeDialogo::Pergunta, QStringLiteral("Confirmação"), mensagem,
                                      BotoesDialogo::SimNao,
                                      simPrimeiro ? RespostaDialogo::Sim : RespostaDialogo::Nao)
        == RespostaDialogo::Sim;
}

void Aviso(const QString& titulo, const QString& mensagem)
{
    ServicoDialogos().mensagem(IconeDialogo::Aviso, titulo, mensagem, BotoesDialogo::Ok, RespostaDialogo::Ok);
}

void Informacao(const QString& titulo, const QString& mensagem)
{
    ServicoDialogos().mensagem(IconeDialogo::Informacao, titulo, mensagem, BotoesDialogo::Ok,
                               RespostaDialogo::Ok);
}

void Erro(const QString& titulo, const QString& mensagem)
{
    ServicoDialogos().mensagem(IconeDialogo::Erro, titulo, mensagem, BotoesDialogo::Ok, RespostaDialogo::Ok);
}
