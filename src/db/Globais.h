#pragma once
// Process-wide references through which routines bind the statements they create. They are
// the fields of the process's session (Sessao.h); new code takes a Sessao instead.
class ConexaoBD;

extern ConexaoBD*& gConexaoDados;       // main database ("Caixa")
extern ConexaoBD*& gConexaoRetaguarda;  // back-office database ("Retaguarda")
extern ConexaoBD*& gConexaoSequencia;
extern ConexaoBD*& gConexaoServidor;    // integration server

// Current company, set after the login.
extern int& IDEmpresaAtual;
