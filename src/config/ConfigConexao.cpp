/*
 * Maps ConfigCx.ini to and from ConfigConexao through IniArquivo, one key at a time.
 * LeArquivoConexao picks defaults by PadroesConexao, opens protected passwords and unscrambles
 * SERVIDOR values when the stored driver calls for it, and records passwords that fail to open in
 * segredosIlegiveis. Each writer first seals every password it will write. The save and the reset
 * then set a damaged file aside, and after that the keys are written in order. GravaArquivoConexao
 * relies on segredosIlegiveis from the earlier read to know which passwords to leave as stored.
 */
#include "ConfigConexao.h"

#include "Ambiente.h"
#include "IniArquivo.h"
#include "Instalacao.h"
#include "Segredo.h"

#include "uLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <stdexcept>

namespace {

// Section names as this code writes them; IniArquivo matches names case-insensitively, so
// "[Dados]" in a file is read the same.
const QString Dados = QStringLiteral("DADOS");
const QString Retaguarda = QStringLiteral("RETAGUARDA");
const QString Sequencia = QStringLiteral("SEQUENCIA");
const QString Servidor = QStringLiteral("SERVIDOR");
const QString Controle = QStringLiteral("CONTROLE_SEQUENCIAL");

const QString Path = QStringLiteral("PATH");
const QString Usuario = QStringLiteral("USUARIO");
const QString Senha = QStringLiteral("SENHA");
const QString DriverName = QStringLiteral("DRIVERNAME");
const QString HostName = QStringLiteral("HOSTNAME");
const QString Database = QStringLiteral("DATABASE");
const QString UserName = QStringLiteral("USER_NAME");
const QString Password = QStringLiteral("PASSWORD");

const QString UsuarioPadrao = QStringLiteral("SYSDBA");

// A protected password is opened (never also unscrambled); an older one is used as found.
QString LeSenha(const IniArquivo& ini, const QString& secao, const QString& chave, const QString& padrao,
                ConfigConexao& cfg, const std::function<QString(const QString&)>& legado = {})
{
    // A missing key yields padrao, which then takes the same path as a stored value. On failure
    // the name is recorded as "SECAO/CHAVE", the exact form GravaArquivoConexao looks up and
    // DescreveSegredosIlegiveis splits at the slash.
    const QString bruto = ini.LeTexto(secao, chave, padrao);
    if (!EstaProtegido(bruto))
        return legado ? legado(bruto) : bruto;
    bool ok = false;
    const QString valor = AbreSegredo(bruto, &ok);
    if (!ok)
        cfg.segredosIlegiveis.append(secao + u'/' + chave);
    return valor;
}

// Writes the three keys of one database section. The password must already be in stored form;
// GravaArquivoConexao passes a null one to keep an unreadable stored password.
void GravaBanco(IniArquivo& ini, const QString& secao, const QString& path, const QString& usuario,
                const QString& senhaProtegida)
{
    ini.GravaTexto(secao, Path, path);
    ini.GravaTexto(secao, Usuario, usuario);
    if (!senhaProtegida.isNull())   // null: keep what is stored
        ini.GravaTexto(secao, Senha, senhaProtegida);
}

// A damaged file is moved out of the way (never deleted) so the dialog's save starts afresh.
void PoeDeLadoSeDanificado(const QString& arquivo)
{
    // The file is opened through IniArquivo so that its name is resolved and it is classified as a
    // write would see it. A folder or a missing file returns here. An unreadable file is left in
    // place, and the writer's next GravaTexto throws on it.
    const IniArquivo ini(arquivo);
    const QFileInfo fi(ini.caminho());
    if (!fi.isFile())
        return;
    // Without this step a NaoTexto file would be edited in place, because IniArquivo writes it
    // like any read file; the size test applies the connection limit on top of IniArquivo's own
    // Grande.
    const bool danificado = ini.problema() == IniArquivo::Problema::NaoTexto
        || ini.problema() == IniArquivo::Problema::Grande || fi.size() > TamanhoMaximoArquivoConexao;
    if (!danificado)
        return;
    QString destino = fi.filePath() + QStringLiteral(".danificado");
    // Earlier copies are never overwritten: with "ConfigCx.ini.danificado" present, the next name
    // is "ConfigCx.ini.danificado2", then "...3", and so on.
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = fi.filePath() + QStringLiteral(".danificado") + QString::number(n);
    // A failed rename throws before anything is written, so the caller's save or reset stops with
    // the damaged file still in place.
    if (!QFile::rename(fi.filePath(), destino))
        throw std::runtime_error(QStringLiteral("O arquivo %1 está danificado e não pôde ser renomeado para %2.")
                                     .arg(QDir::toNativeSeparators(fi.filePath()), QDir::toNativeSeparators(destino))
                                     .toStdString());
    GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("ConfigCx.ini"),
                 QStringLiteral("Arquivo danificado guardado como %1; um novo foi gravado.").arg(QDir::toNativeSeparators(destino)));
}

QString CaminhoEmDados(const QString& arquivo)
{
    return QDir::toNativeSeparators(QDir(PastaPrograma()).filePath(QStringLiteral("Dados/") + arquivo));
}

} // namespace

QString ArquivoConexaoPadrao() { return ArquivoPrograma(QStringLiteral("ConfigCx.ini")); }

QString CaminhoBancoPadrao() { return CaminhoEmDados(QStringLiteral("DADOS.FDB")); }

QString CaminhoSequenciaPadrao() { return CaminhoEmDados(QStringLiteral("SEQ_NFCE.FDB")); }

// The checks run in order: IniArquivo's own problem, then the connection size limit, then section
// DADOS, and the first found is reported. An absent file gives empty text, which callers take as
// missing rather than damaged.
QString ProblemaArquivoConexao(const QString& arquivo)
{
    const IniArquivo ini(arquivo);
    if (!ini.existe())
        return {};
    QString problema = ini.descricaoProblema();
    if (problema.isEmpty() && ini.tamanho() > TamanhoMaximoArquivoConexao)
        problema = QStringLiteral("o arquivo tem %1 bytes, mais que o limite de 1 MB").arg(ini.tamanho());
    if (problema.isEmpty() && !ini.ExisteSecao(Dados))
        problema = ini.tamanho() == 0 ? QStringLiteral("o arquivo está vazio") : QStringLiteral("falta a seção [DADOS]");
    if (problema.isEmpty())
        return {};
    return QStringLiteral("O arquivo de configuração da conexão %1 não pode ser usado: %2.")
        .arg(QDir::toNativeSeparators(ini.caminho()), problema);
}

QString DescreveSegredosIlegiveis(const ConfigConexao& cfg, const QString& arquivo)
{
    if (cfg.segredosIlegiveis.isEmpty())
        return {};
    QStringList nomes;
    for (const QString& nome : cfg.segredosIlegiveis)
        nomes << QStringLiteral("[%1] %2").arg(nome.section(u'/', 0, 0), nome.section(u'/', 1));
    return QStringLiteral("A senha %1 do arquivo %2 está protegida, mas não pôde ser decifrada nesta estação "
                          "(o arquivo veio de outro computador ou a chave da instalação %3 mudou). "
                          "Informe a senha de novo na configuração da conexão.")
        .arg(nomes.join(QStringLiteral(", ")), QDir::toNativeSeparators(IniArquivo(arquivo).caminho()),
             QDir::toNativeSeparators(ArquivoChaveInstalacao()));
}

ConfigConexao LeArquivoConexao(const QString& arquivo, PadroesConexao padroes)
{
    const bool dialogo = padroes == PadroesConexao::Dialogo;
    const Instalacao inst = Instalacao::Le();
    const IniArquivo ini(arquivo);
    // The dialog shows empty fields for whatever is missing.
    const auto padrao = [dialogo](const QString& valor) { return dialogo ? QString() : valor; };

    ConfigConexao c;
    c.dadosPath = ini.LeTexto(Dados, Path, padrao(CaminhoBancoPadrao()));
    c.dadosUsuario = ini.LeTexto(Dados, Usuario, padrao(UsuarioPadrao));
    // LeSenha appends to c.segredosIlegiveis, so c must exist before the first password is read;
    // in the Dialogo mode a missing password reads as empty.
    c.dadosSenha = LeSenha(ini, Dados, Senha, padrao(inst.senhaBancoPadrao), c);
    c.retaguardaPath = ini.LeTexto(Retaguarda, Path, padrao(CaminhoBancoPadrao()));
    c.retaguardaUsuario = ini.LeTexto(Retaguarda, Usuario, padrao(UsuarioPadrao));
    c.retaguardaSenha = LeSenha(ini, Retaguarda, Senha, padrao(inst.senhaBancoPadrao), c);
    c.sequenciaPath = ini.LeTexto(Sequencia, Path, padrao(CaminhoSequenciaPadrao()));
    c.sequenciaUsuario = ini.LeTexto(Sequencia, Usuario, padrao(UsuarioPadrao));
    c.sequenciaSenha = LeSenha(ini, Sequencia, Senha, padrao(inst.senhaBancoPadrao), c);

    // Five raw values first; the kind as stored decides whether four of them are unscrambled.
    // A missing section gives the key names, which are then unscrambled like stored values.
    const QString driver = ini.LeTexto(Servidor, DriverName, padrao(DriverName));
    // The stored DRIVERNAME decides the form: only the exact text "PostgreSql" means plain, so a
    // scrambled driver name turns unscrambling on for the driver itself and for DATABASE,
    // USER_NAME and PASSWORD.
    const bool embaralhado = driver != DriverSemEmbaralhar;
    const auto claro = [&](const QString& bruto) { return embaralhado ? inst.EmbaralhaServidor(bruto) : bruto; };
    c.servidorDriver = claro(driver);
    // HOSTNAME bypasses claro and is returned as stored in both forms.
    c.servidorHost = ini.LeTexto(Servidor, HostName, padrao(HostName));
    c.servidorDatabase = claro(ini.LeTexto(Servidor, Database, padrao(Database)));
    c.servidorUsuario = claro(ini.LeTexto(Servidor, UserName, padrao(UserName)));
    // claro is passed as the legacy transform, so an unprotected password is unscrambled like the
    // other SERVIDOR values.
    c.servidorSenha = LeSenha(ini, Servidor, Password, padrao(Password), c, claro);

    // Numbers and flags get the same defaults in both modes; only texts go through padrao.
    c.reservado = ini.LeInteiro(Controle, QStringLiteral("RESERVADO"), 1000);
    c.minimo = ini.LeInteiro(Controle, QStringLiteral("MINIMO"), 100);
    c.falhaServidor = ini.LeBooleano(Controle, QStringLiteral("FALHASERVIDOR"), false);
    c.sequenciaLocal = ini.LeBooleano(Controle, QStringLiteral("SEQUENCIALOCAL"), false);
    c.sequenciaMenor = ini.LeBooleano(Controle, QStringLiteral("SEQUENCIAMENOR"), false);
    c.suporteOnline = ini.LeBooleano(Controle, QStringLiteral("SUPORTEONLINE"), false);
    c.selecionaVendedor = ini.LeBooleano(Controle, QStringLiteral("SELECIONAVENDEDOR"), false);
    // TEF/TIMER is read here, but no writer in this file writes it, so a save keeps whatever value
    // is stored.
    c.tefTimer = ini.LeInteiro(QStringLiteral("TEF"), QStringLiteral("TIMER"), 1);
    c.sslLib = ini.LeTexto(QStringLiteral("CRIPTOGRAFIA"), QStringLiteral("SSLLIB"), padrao(QStringLiteral("libCapicom")));
    c.layout = ini.LeInteiro(QStringLiteral("INTERFACE"), QStringLiteral("LAYOUT"), 0);
    c.corFonteIcon = ini.LeInteiro(QStringLiteral("INTERFACE"), QStringLiteral("CORFONTEICON"), 0);
    c.fechamento = ini.LeInteiro(QStringLiteral("INTERFACE"), QStringLiteral("FECHAMENTO"), 0);
    return c;
}

// Writes only DADOS, RETAGUARDA, a plain SERVIDOR with empty values and the two reserve numbers.
// It does not set a damaged file aside; SEQUENCIA and the flags are left to their read defaults.
void GravaConfigPadrao(const QString& arquivo, const QString& bancoPadrao)
{
    const Instalacao inst = Instalacao::Le();
    // Sealed before the first write, so a missing installation key leaves no half file.
    const QString senhaBanco = ProtegeSegredo(inst.senhaBancoPadrao);
    const QString senhaServidor = ProtegeSegredo(QString());

    IniArquivo ini(arquivo);
    // Called before the first GravaTexto, so owner-only permissions are in force from the first
    // write.
    ini.defineArquivoPrivado();
    GravaBanco(ini, Dados, bancoPadrao, UsuarioPadrao, senhaBanco);
    GravaBanco(ini, Retaguarda, bancoPadrao, UsuarioPadrao, senhaBanco);
    // DRIVERNAME is written as DriverSemEmbaralhar, so the empty values after it are read back
    // plain.
    ini.GravaTexto(Servidor, DriverName, DriverSemEmbaralhar);
    ini.GravaTexto(Servidor, HostName, QString());
    ini.GravaTexto(Servidor, Database, QString());
    ini.GravaTexto(Servidor, UserName, QString());
    ini.GravaTexto(Servidor, Password, senhaServidor);
    ini.GravaInteiro(Controle, QStringLiteral("RESERVADO"), 1000);
    ini.GravaInteiro(Controle, QStringLiteral("MINIMO"), 100);
}

void GravaArquivoConexao(const QString& arquivo, const ConfigConexao& cfg)
{
    // All three passwords are sealed before PoeDeLadoSeDanificado and the first write, so any
    // exception from sealing comes before the file is touched.
    const Instalacao inst = Instalacao::Le();
    // A password that did not open here and was left empty stays as stored, rather than be
    // replaced by nothing.
    const auto guardaSenha = [&cfg](const QString& nome, const QString& valor) {
        // Suppose DADOS/SENHA failed to open on read and the field was left empty: null comes
        // back, and GravaBanco keeps the stored SENHA. A typed password, or an empty one that had
        // opened, is sealed and written.
        return valor.isEmpty() && cfg.segredosIlegiveis.contains(nome) ? QString() : ProtegeSegredo(valor);
    };
    const QString senhaServidor = guardaSenha(Servidor + u'/' + Password, cfg.servidorSenha);
    const QString senhaDados = guardaSenha(Dados + u'/' + Senha, cfg.dadosSenha);
    const QString senhaRetaguarda = guardaSenha(Retaguarda + u'/' + Senha, cfg.retaguardaSenha);

    PoeDeLadoSeDanificado(arquivo);
    IniArquivo ini(arquivo);
    ini.defineArquivoPrivado();
    // Each value goes straight to its final form: the same file as writing the five plain and
    // then the scrambled ones over them. The password is protected, never scrambled.
    const bool embaralha = cfg.servidorDriver != DriverSemEmbaralhar;
    const auto guarda = [&](const QString& claro) { return embaralha ? inst.EmbaralhaServidor(claro) : claro; };
    ini.GravaTexto(Servidor, DriverName, guarda(cfg.servidorDriver));
    ini.GravaTexto(Servidor, HostName, cfg.servidorHost);
    ini.GravaTexto(Servidor, Database, guarda(cfg.servidorDatabase));
    ini.GravaTexto(Servidor, UserName, guarda(cfg.servidorUsuario));
    if (!senhaServidor.isNull())
        ini.GravaTexto(Servidor, Password, senhaServidor);

    GravaBanco(ini, Dados, cfg.dadosPath, cfg.dadosUsuario, senhaDados);
    GravaBanco(ini, Retaguarda, cfg.retaguardaPath, cfg.retaguardaUsuario, senhaRetaguarda);

    ini.GravaInteiro(Controle, QStringLiteral("RESERVADO"), cfg.reservado);
    ini.GravaInteiro(Controle, QStringLiteral("MINIMO"), cfg.minimo);
    ini.GravaBooleano(Controle, QStringLiteral("FALHASERVIDOR"), cfg.falhaServidor);
    ini.GravaBooleano(Controle, QStringLiteral("SEQUENCIALOCAL"), cfg.sequenciaLocal);
    ini.GravaBooleano(Controle, QStringLiteral("SEQUENCIAMENOR"), cfg.sequenciaMenor);
    ini.GravaBooleano(Controle, QStringLiteral("SUPORTEONLINE"), cfg.suporteOnline);
    ini.GravaBooleano(Controle, QStringLiteral("SELECIONAVENDEDOR"), cfg.selecionaVendedor);
    ini.GravaTexto(QStringLiteral("CRIPTOGRAFIA"), QStringLiteral("SSLLIB"), cfg.sslLib);
    ini.GravaInteiro(QStringLiteral("INTERFACE"), QStringLiteral("LAYOUT"), cfg.layout);
    ini.GravaInteiro(QStringLiteral("INTERFACE"), QStringLiteral("CORFONTEICON"), cfg.corFonteIcon);
    ini.GravaInteiro(QStringLiteral("INTERFACE"), QStringLiteral("FECHAMENTO"), cfg.fechamento);

    // SEQUENCIA is not edited here, but an older plain password of it is not left behind.
    if (ini.ExisteChave(Sequencia, Senha)) {
        // This reads the memory copy that this object just updated; GravaTexto refreshed its
        // fingerprint, so no reload happens. The sealed value keeps the raw text unchanged.
        const QString bruto = ini.LeTexto(Sequencia, Senha);
        if (!EstaProtegido(bruto))
            ini.GravaTexto(Sequencia, Senha, ProtegeSegredo(bruto));
    }
}

// Unlike GravaConfigPadrao, this also writes SEQUENCIA, all five flags as false and placeholder
// SERVIDOR texts; TEF, CRIPTOGRAFIA and INTERFACE keep their stored values.
void ResetaArquivoConexao(const QString& arquivo, const QString& bancoPadrao, const QString& sequenciaPadrao)
{
    const Instalacao inst = Instalacao::Le();
    const QString senhaBanco = ProtegeSegredo(inst.senhaBancoPadrao);
    const QString senhaServidor = ProtegeSegredo(QStringLiteral("Senha do banco"));

    PoeDeLadoSeDanificado(arquivo);
    IniArquivo ini(arquivo);
    ini.defineArquivoPrivado();
    GravaBanco(ini, Dados, bancoPadrao, UsuarioPadrao, senhaBanco);
    GravaBanco(ini, Retaguarda, bancoPadrao, UsuarioPadrao, senhaBanco);
    GravaBanco(ini, Sequencia, sequenciaPadrao, UsuarioPadrao, senhaBanco);
    ini.GravaTexto(Servidor, HostName, QStringLiteral("IP aqui"));
    ini.GravaTexto(Servidor, Database, QStringLiteral("Nome Banco de Dados aqui"));
    ini.GravaTexto(Servidor, UserName, QStringLiteral("Usuario do banco"));
    ini.GravaTexto(Servidor, Password, senhaServidor);
    ini.GravaInteiro(Controle, QStringLiteral("RESERVADO"), 1000);
    ini.GravaInteiro(Controle, QStringLiteral("MINIMO"), 100);
    for (const char* chave : {"FALHASERVIDOR", "SEQUENCIALOCAL", "SEQUENCIAMENOR", "SUPORTEONLINE", "SELECIONAVENDEDOR"})
        ini.GravaBooleano(Controle, QString::fromLatin1(chave), false);
}
