/*
 * Holds the single set of screen callbacks, and shows or hides the wait notice only when a
 * callback for it has been set.
 */
#include "ServicosTela.h"

#include "uLibrary.h"

ServicosTela& Tela()
{
    static ServicosTela servicos;
    return servicos;
}

void MostraAguarde(bool exibe, const QString& mensagem)
{
    if (Tela().aguarde)
        Tela().aguarde(exibe, mensagem);
}
