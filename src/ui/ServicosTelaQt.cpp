/*
 * Wires the Qt implementations into the Tela() services: dialogs, wait window, wait cursor and red
 * banner.
 */
#include "ServicosTelaQt.h"

#include "Aguarde.h"
#include "DialogosQt.h"
#include "FrmMensagemProd.h"
#include "ServicosTela.h"

#include <QCursor>
#include <QGuiApplication>

void InstalaServicosTela()
{
    static bool instalados = false;
    if (instalados)
        return;
    instalados = true;
    InstalaDialogosQt();
    ServicosTela& t = Tela();
    t.aguarde = MostraJanelaAguarde;
    t.cursorEspera = [](bool ativo) {
        // Each true pushes a wait cursor and each false pops one, so calls must pair.
        if (ativo)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    };
    t.faixaAviso = [](const QString& mensagem) { TFrmMensageemProd::Exibe(mensagem); };
}
