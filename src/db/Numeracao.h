#pragma once
// Record identifiers, drawn on the main connection (gConexaoDados) from the generator named
// after the key plus "_ID". A number once drawn is spent, even if its row is never posted.
//
// Keys and table names are the program's own constants; anything that is not a plain SQL
// name is refused with ErroBanco before it reaches the database, as is a missing connection.
#include <QString>

// GEN_ID(<chave>_ID, 1).
int ProximoID(const QString& chave);
// max(id) + 1 of the table; 0 for an empty table (the sum is null there).
int ProximoIDMaximo(const QString& tabela);
// The next ProximoID(chave) gives 1.
void ReiniciaGerador(const QString& chave);
