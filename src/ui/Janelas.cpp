#include "Janelas.h"

#include <QAbstractItemView>
#include <QApplication>

namespace {
// Grids keep Enter for themselves (and so do the cell editors inside them).
bool EmGrade(QWidget* controle, const QWidget* janela)
{
    for (QWidget* w = controle; w && w != janela; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w))
            return true;
    return false;
}

QWidget* ProximoNaOrdem(QWidget* janela, QWidget* atual)
{
    QWidget* inicio = atual ? atual : janela;
    for (QWidget* w = inicio->nextInFocusChain(); w && w != inicio; w = w->nextInFocusChain()) {
        if (w == janela || w->window() != janela)
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(janela))
            return w;
    }
    return nullptr;
}
} // namespace

void TeclaEnter(QWidget* janela, int& tecla)
{
    if (!janela || (tecla != Qt::Key_Return && tecla != Qt::Key_Enter))
        return;
    QWidget* ativo = janela->focusWidget();
    if (ativo && EmGrade(ativo, janela))
        return;
    tecla = 0;
    if (QWidget* proximo = ProximoNaOrdem(janela, ativo))
        proximo->setFocus(Qt::TabFocusReason);
}

QWidget* JanelaEmUso()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void DevolveTeclado(QWidget* janela)
{
    if (!janela)
        return;
    janela = janela->window();
    // A modal window still up above it keeps the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != janela)
        janela = modal;
    if (!janela->isVisible())
        return;
    // Activation hands the focus to the window's own focus widget (whatever the window moved
    // it to while the box was up); a window without one focuses its first control.
    janela->activateWindow();
}
