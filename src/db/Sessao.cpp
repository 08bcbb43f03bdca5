/*
 * Holds the process's single session in a function-local static and binds the legacy global names
 * to its fields.
 */
#include "Sessao.h"

#include "Globais.h"

Sessao& SessaoAtual()
{
    static Sessao sessao;
    return sessao;
}

ConexaoBD*& gConexaoDados = SessaoAtual().dados;
ConexaoBD*& gConexaoRetaguarda = SessaoAtual().retaguarda;
ConexaoBD*& gConexaoSequencia = SessaoAtual().sequencia;
ConexaoBD*& gConexaoServidor = SessaoAtual().servidor;
int& IDEmpresaAtual = SessaoAtual().idEmpresa;
