/*
 * Loads and saves the installation settings kept in section INSTALACAO through IniArquivo. Le
 * starts from the struct's defaults, so each missing or unusable key keeps its default. The two
 * scrambler keys are narrowed to a byte, and secrets pass through AbreSegredo. Grava protects the
 * secrets with ProtegeSegredo and marks the file owner-only before any write.
 */
#include "Instalacao.h"

#include "Ambiente.h"
#include "IniArquivo.h"
#include "Segredo.h"
#include "uLibrary.h"

namespace {

const QString Secao = QStringLiteral("INSTALACAO");

quint8 LeChave(const IniArquivo& ini, const QString& chave, quint8 padrao)
{
    const int valor = ini.LeInteiro(Secao, chave, padrao);
    // LeInteiro already gives padrao for text that is not a number; a number outside a byte, such
    // as 300 or -1, also falls back to padrao instead of wrapping.
    return (valor >= 0 && valor <= 255) ? static_cast<quint8>(valor) : padrao;
}

QString LeSegredo(const IniArquivo& ini, const QString& chave, const QString& padrao, QStringList& ilegiveis)
{
    bool ok = true;
    // A plain value, including the built-in default, comes back unchanged with ok true; a
    // protected one that does not open here comes back empty.
    const QString valor = AbreSegredo(ini.LeTexto(Secao, chave, padrao), &ok);
    if (!ok)
        ilegiveis.append(Secao + u'/' + chave);
    return valor;
}

} // namespace

QString ArquivoInstalacao() { return ArquivoPrograma(QStringLiteral("Instalacao.ini")); }

Instalacao Instalacao::Le()
{
    const IniArquivo ini(ArquivoInstalacao());
    Instalacao r;
    r.chaveFiscal = LeChave(ini, QStringLiteral("CHAVE_FISCAL"), r.chaveFiscal);
    r.chaveServidor = LeChave(ini, QStringLiteral("CHAVE_SERVIDOR"), r.chaveServidor);
    r.senhaBancoPadrao = LeSegredo(ini, QStringLiteral("SENHA_BANCO_PADRAO"), r.senhaBancoPadrao, r.segredosIlegiveis);
    r.senhaMaster = LeSegredo(ini, QStringLiteral("SENHA_MASTER"), r.senhaMaster, r.segredosIlegiveis);
    r.senhaUsuarioPadrao = LeSegredo(ini, QStringLiteral("SENHA_USUARIO_PADRAO"), r.senhaUsuarioPadrao, r.segredosIlegiveis);
    r.pastaLog = ini.LeTexto(Secao, QStringLiteral("PASTA_LOG"), r.pastaLog);
    r.tecladoVirtual = ini.LeTexto(Secao, QStringLiteral("TECLADO_VIRTUAL"), r.tecladoVirtual);
    return r;
}

void Instalacao::Grava() const
{
    IniArquivo ini(ArquivoInstalacao());
    // This is set before the first write, which may create the file, so the file is owner-only
    // from the start.
    ini.defineArquivoPrivado();
    // Each write goes to disk at once, so a throw from a later key leaves the earlier keys already
    // written.
    ini.GravaInteiro(Secao, QStringLiteral("CHAVE_FISCAL"), chaveFiscal);
    ini.GravaInteiro(Secao, QStringLiteral("CHAVE_SERVIDOR"), chaveServidor);
    // This may throw when the installation key can neither be read nor created.
    ini.GravaTexto(Secao, QStringLiteral("SENHA_BANCO_PADRAO"), ProtegeSegredo(senhaBancoPadrao));
    ini.GravaTexto(Secao, QStringLiteral("SENHA_MASTER"), ProtegeSegredo(senhaMaster));
    ini.GravaTexto(Secao, QStringLiteral("SENHA_USUARIO_PADRAO"), ProtegeSegredo(senhaUsuarioPadrao));
    ini.GravaTexto(Secao, QStringLiteral("PASTA_LOG"), pastaLog);
    ini.GravaTexto(Secao, QStringLiteral("TECLADO_VIRTUAL"), tecladoVirtual);
}

QString Instalacao::EmbaralhaFiscal(const QString& texto) const { return EmbaralhaTexto(texto, chaveFiscal); }

QString Instalacao::EmbaralhaServidor(const QString& texto) const { return EmbaralhaTexto(texto, chaveServidor); }

bool Instalacao::ConfereSenhaMaster(const QString& digitada) const
{
    // An empty master password rejects everything, even an empty entry.
    return !senhaMaster.isEmpty() && digitada.toUpper() == senhaMaster.toUpper();
}

// Each call reads the file again, so a changed key takes effect on the next call.
QString EmbaralhaFiscal(const QString& texto) { return Instalacao::Le().EmbaralhaFiscal(texto); }

QString EmbaralhaServidor(const QString& texto) { return Instalacao::Le().EmbaralhaServidor(texto); }
