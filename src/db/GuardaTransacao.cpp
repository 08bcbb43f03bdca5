/*
 * Live guards form a stack through g_atual and each guard's m_anterior, which lets conexaoAtual
 * find the innermost one. The destructor restores the previous guard, so guards must end in
 * reverse order of creation, as scoped objects do.
 */
#include "GuardaTransacao.h"

namespace {
GuardaTransacao* g_atual = nullptr;
}

GuardaTransacao::GuardaTransacao(ConexaoBD& conexao)
    : m_conexao(conexao), m_anterior(g_atual), m_dono(!conexao.emTransacao())
{
    if (m_dono)
        m_conexao.iniciaTransacao();
    g_atual = this;
}

GuardaTransacao::~GuardaTransacao()
{
    g_atual = m_anterior;
    if (m_dono && !m_encerrada) {
        try {
            m_conexao.desfazTransacao();
        } catch (...) {
            // A connection that cannot roll back is gone; the server drops the transaction.
        }
    }
}

void GuardaTransacao::commit()
{
    if (!m_dono || m_encerrada)
        return;
    // Marked as ended before confirming, so a failed commit is rolled back here and the destructor
    // does not roll back again.
    m_encerrada = true;
    try {
        m_conexao.confirmaTransacao();
    } catch (...) {
        try {
            m_conexao.desfazTransacao();
        } catch (...) {
        }
        throw;
    }
}

ConexaoBD* GuardaTransacao::conexaoAtual() { return g_atual ? &g_atual->conexao() : nullptr; }

bool EhConflitoDeTrava(const QString& erro)
{
    const QString e = erro.toLower();
    return e.contains(QLatin1String("deadlock")) || e.contains(QLatin1String("conflict"))
        || e.contains(QLatin1String("lock time-out"));
}
