/*
 * Keeps one process-wide opener, which DefineAberturaConfiguracao replaces and
 * AbreTelaConfiguracao calls only while it is set.
 */
#include "AberturaConfiguracao.h"

namespace {
std::function<void(QWidget*)>& abridor()
{
    static std::function<void(QWidget*)> f;
    return f;
}
} // namespace

void DefineAberturaConfiguracao(std::function<void(QWidget*)> abre) { abridor() = std::move(abre); }

void AbreTelaConfiguracao(QWidget* dono)
{
    if (abridor())
        abridor()(dono);
}
