#pragma once
// Showing windows modally: every window is created when opened and destroyed when closed.
#include <QWidget>

#include <memory>
#include <utility>

// Enter on any control but a grid: `tecla` becomes 0 and focus goes to the next control.
void TeclaEnter(QWidget* janela, int& tecla);

// The window a box or child window about to open belongs to: the modal window on top, else
// the active window (none on a display where nothing has the keyboard).
QWidget* JanelaEmUso();

// Gives `janela` the keyboard again after a box or child window over it closed, with the
// focus on its own focus widget. A window manager would do it; a bare X display (the VNC
// mode) and the offscreen platform have none, and the window would stay deaf to keys.
void DevolveTeclado(QWidget* janela);

// Creates a T with `argumentos`, points `variavel` at it while it runs modally and destroys it
// on every way out, exceptions included; `variavel` is nullptr again afterwards.
// Returns the dialog's result code.
template <class T, class... Argumentos>
int ExibeFormModal(T*& variavel, Argumentos&&... argumentos)
{
    auto janela = std::make_unique<T>(std::forward<Argumentos>(argumentos)...);
    janela->setAttribute(Qt::WA_DeleteOnClose, false);   // owned here, not by its close event
    variavel = janela.get();
    struct Solta {
        T*& v;
        ~Solta() { v = nullptr; }
    } solta{variavel};
    return janela->exec();
}

// As above, for callers that keep no variable of their own.
template <class T, class... Argumentos>
int ExibeFormModal(Argumentos&&... argumentos)
{
    T* janela = nullptr;
    return ExibeFormModal<T>(janela, std::forward<Argumentos>(argumentos)...);
}
