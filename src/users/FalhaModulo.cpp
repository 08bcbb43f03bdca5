/*
 * TDmNorvel's constructor turns ExibeMensagens on partway through, so creation failures before
 * that point go to the log and later ones to a warning box.
 */
#include "FalhaModulo.h"

#include "uLibrary.h"

void RelataFalhaCriacaoModulo(const QString& erro)
{
    const QString mensagem =
        QStringLiteral("Houve uma falha ao inicializar modulo de comunicação com banco de dados. Informar ao suporte: ") + erro;
    if (ExibeMensagens)
        Aviso(QStringLiteral("Atenção"), mensagem);
    else
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Criação do datamodulo"), mensagem);
}
