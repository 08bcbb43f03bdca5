#pragma once
// One transaction on one connection for as long as the guard lives: begun when the guard is
// made, committed by commit(), rolled back when the guard goes without a commit (an exception,
// an early return). A guard made while its connection is already in a transaction joins it:
// the outer guard decides.
#include "Conexao.h"

#include <QString>
#include <utility>

class GuardaTransacao {
public:
    explicit GuardaTransacao(ConexaoBD& conexao);   // throws ErroBanco when it cannot begin
    ~GuardaTransacao();
    GuardaTransacao(const GuardaTransacao&) = delete;
    GuardaTransacao& operator=(const GuardaTransacao&) = delete;

    void commit();   // throws ErroBanco; the transaction is over either way
    ConexaoBD& conexao() const { return m_conexao; }

    // Connection of the innermost live guard, nullptr when none: what draws identifiers inside
    // a guarded write uses.
    static ConexaoBD* conexaoAtual();

private:
    ConexaoBD& m_conexao;
    GuardaTransacao* m_anterior;
    bool m_dono;
    bool m_encerrada = false;
};

// A failure caused by another station holding or having changed the same rows: doing the
// whole transaction again is the cure.
bool EhConflitoDeTrava(const QString& erro);

// Runs `trabalho(transacao)` in a guarded transaction on `conexao`; `trabalho` commits.
// On a lock conflict the whole is done again, up to `tentativas` times; any other failure,
// or the last conflict, is thrown on as ErroBanco.
template <class F>
auto EmTransacao(ConexaoBD& conexao, F&& trabalho, int tentativas = 5)
{
    for (int i = 1;; ++i) {
        try {
            GuardaTransacao t(conexao);
            return trabalho(t);
        } catch (const ErroBanco& e) {
            if (i >= tentativas || !EhConflitoDeTrava(e.mensagem()))
                throw;
        }
    }
}
