#pragma once
// Who works, for which company, on which station and through which connections. Made up by the
// start-up and the login (or by the command line's login) and read by the rules and modules.
// The process-wide names the older code reads (IDEmpresaAtual, gConexaoDados...) are
// references into the process's session.
#include <QString>

class ConexaoBD;
class TFuncoesPAF;

struct Sessao {
    int idEmpresa = 0;
    int idUsuario = 0;
    int idFuncionario = 0;
    QString usuario;
    TFuncoesPAF* estacao = nullptr;      // the station file's values
    ConexaoBD* dados = nullptr;          // main database ("Caixa")
    ConexaoBD* retaguarda = nullptr;     // back office ("Retaguarda")
    ConexaoBD* sequencia = nullptr;
    ConexaoBD* servidor = nullptr;       // integration server

    bool logada() const { return idUsuario > 0; }
};

// The session of this process.
Sessao& SessaoAtual();
