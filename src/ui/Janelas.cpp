#include "Janelas.h"

#include <QAbstractItemView>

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
