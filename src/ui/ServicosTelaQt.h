#pragma once
// Puts the windows behind the services the rules use: Qt boxes for Aviso/Confirma, the wait
// window, the wait cursor and the red banner. Run once at start by a program with a screen;
// running it again does nothing.
void InstalaServicosTela();
