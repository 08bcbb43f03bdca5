#pragma once
// The on-screen keyboard: a separate program of the installation, kept in the program folder.
#include <QString>

// Full path of the keyboard program: the name set in the installation settings
// ("tecladovirtual" by default), with ".exe" on Windows, in the program folder.
QString ProgramaTecladoVirtual();

// Closes a keyboard that is open, then starts the program again. A missing program, or one
// that does not start, is ignored without a message.
void AbreTecladoVirtual();

// Asks the keyboard's window to close; nothing happens when none is open.
void FechaTecladoVirtual();
