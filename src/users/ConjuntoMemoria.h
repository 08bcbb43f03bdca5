#pragma once
// Working tables that live only in memory (no provider, nothing written back).
#include <initializer_list>

class ConjuntoDados;

struct CampoMemoria {
    const char* nome;
    const char* tipoSql;   // e.g. "integer", "varchar(50)"
};

// Opens `dados` with these fields and no rows; an open one is emptied. The field types come
// from the database, through the data set's connection (throws ErroBanco without one).
void CriaEmMemoria(ConjuntoDados& dados, std::initializer_list<CampoMemoria> campos);
