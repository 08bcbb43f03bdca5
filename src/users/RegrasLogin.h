#pragma once
// Who may log in: an active user whose password, scrambled with the installation's fiscal key,
// is the one stored. The login window and the command line ask the same question here.
#include <QString>

class ConexaoBD;

struct ResultadoLogin {
    enum class Situacao { Aceito, Desativado, Invalido };
    Situacao situacao = Situacao::Invalido;
    int idUsuario = 0;
    int idFuncionario = 0;   // USUARIOS.ID_FUNCIONARIO of the accepted user
};

// `usuario` is compared in upper case; `senha` exactly as typed, spaces included. Database
// failures are thrown as ErroBanco.
ResultadoLogin VerificaLogin(ConexaoBD& conexao, const QString& usuario, const QString& senha);

// What a refusal shows; empty when accepted.
QString MensagemLogin(const ResultadoLogin& r);

// The company a login works for: the last row of the company register; 0 when there is none.
int EmpresaDoLogin(ConexaoBD& conexao);
