/*
 * The data module owns four connections (main, back office, reserve and integration server), loads
 * the connection file into its fields, and publishes the connections through global pointers.
 * DataModuleCreate runs the start-up order: the file is written or checked, read, the main and
 * back-office connections are opened with one retry through the configuration dialog, the reserve
 * table is built when absent, and the globals are published. Each opening of the server connection
 * first rebuilds its settings from the file and replaces the connection when the driver changes.
 * CursorBanco wraps database work in a wait cursor whenever a screen hook exists. The destructor
 * clears every global that still points into the module.
 */
#include "TDmConexao.h"

#include "Ambiente.h"
#include "Globais.h"
#include "IniArquivo.h"
#include "ServicosTela.h"
#include "uLibrary.h"

#include <QSqlQuery>
#include <atomic>

// Set by the most recent constructor and cleared by the destructor only if it still points at that
// module.
TDmConexao* DmConexao = nullptr;

namespace {

// Connection names are process-wide in the SQL layer; a test may build several modules.
QString nomeUnico(const char* base)
{
    // Each call gives a new suffix ("ConexaoDBX#1", then "ConexaoDBX#2"), so two modules never
    // share a connection name.
    static std::atomic<int> contador{0};
    return QString::fromLatin1(base) + u'#' + QString::number(++contador);
}

QString textoDe(const std::exception& e) { return QString::fromStdString(e.what()); }

const QString Atencao = QStringLiteral("Atenção");

// The names the electronic-document component accepts for its cryptographic library.
const QStringList BibliotecasSSL = {QStringLiteral("libCapicom"), QStringLiteral("libCapicomDelphiSoap"),
                                    QStringLiteral("libOpenSSL"), QStringLiteral("libNone")};

// "host:porta" (or Firebird's own "host/porta") -> host and port; a plain host keeps `porta`.
void separaPorta(const QString& endereco, QString& host, int& porta)
{
    host = endereco.trimmed();
    const QChar separador = host.count(u'/') == 1 && !host.contains(u':') ? u'/' : u':';
    const int doisPontos = host.lastIndexOf(separador);
    // A separator at the start, or more than one of them (as in "::1"), leaves the host text and
    // the default port untouched.
    if (doisPontos <= 0 || host.count(separador) != 1)
        return;
    bool ok = false;
    const int lida = host.mid(doisPontos + 1).toInt(&ok);
    // A port that is not a number or is outside 1–65535 keeps the whole text as the host and keeps
    // the default port.
    if (ok && lida > 0 && lida < 65536) {
        porta = lida;
        host.truncate(doisPontos);
    }
}

} // namespace

// ---- wait cursor ----------------------------------------------------------------------

CursorBanco::CursorBanco()
{
    // Without a screen (command-line tools) there is no cursor to change.
    m_ativo = static_cast<bool>(Tela().cursorEspera);
    // m_ativo records that this object set the cursor, so only that object turns it off again.
    if (m_ativo)
        Tela().cursorEspera(true);
}

CursorBanco::~CursorBanco() { restaura(); }

// Calling this twice does nothing the second time, because m_ativo is already false; the
// destructor relies on this after an explicit restore.
void CursorBanco::restaura()
{
    // The hook is checked again because it may have been removed since construction.
    if (m_ativo && Tela().cursorEspera)
        Tela().cursorEspera(false);
    m_ativo = false;
}

// ---- module ---------------------------------------------------------------------------

TDmConexao::TDmConexao(QObject* parent)
    : QObject(parent),
      ConexaoDBX(nomeUnico("ConexaoDBX")),
      ConexaoRet(nomeUnico("ConexaoRet")),
      ConexaoSeq(nomeUnico("ConexaoSeq")),
      m_servidor(std::make_unique<ConexaoBD>(nomeUnico("FDConexaoServer")))
{
    ConexaoDBX.defineDescricao(QStringLiteral("Caixa"));
    ConexaoRet.defineDescricao(QStringLiteral("Retaguarda"));
    ConexaoSeq.defineDescricao(QStringLiteral("Sequência"));
    m_servidor->defineDescricao(QStringLiteral("Servidor"));
    DmConexao = this;
}

TDmConexao::~TDmConexao()
{
    ConexaoDBX.fecha();
    // Nothing may keep pointing at connections that are about to go.
    if (gConexaoDados == &ConexaoDBX)
        gConexaoDados = nullptr;
    if (gConexaoRetaguarda == &ConexaoRet)
        gConexaoRetaguarda = nullptr;
    if (gConexaoSequencia == &ConexaoSeq)
        gConexaoSequencia = nullptr;
    if (gConexaoServidor == m_servidor.get())
        gConexaoServidor = nullptr;
    if (DmConexao == this)
        DmConexao = nullptr;
}

TDmConexao* TDmConexao::instancia() { return DmConexao; }

TDmConexao::Resultado TDmConexao::DataModuleCreate()
{
    try {
        // A missing file gets the defaults; a file that exists is checked, and a refusal in the
        // dialog ends the program.
        if (!IniArquivo(ArquivoConexaoPadrao()).existe())
            GravaConfigPadrao();
        else if (!confereArquivoConexao())
            return Resultado::EncerrarPrograma;
        LeConfigConexao();
        // Unreadable secrets are only logged here; start-up goes on and abreConexao explains them
        // if a connection then fails.
        if (!segredosIlegiveis.isEmpty())
            GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("ConfigCx.ini"), descreveSegredos(segredosIlegiveis));

        // Either connection failing ends the program, and the back office is tried only after the
        // main one opens.
        if (!abreConexao(Sessao::Dados))
            return Resultado::EncerrarPrograma;
        if (!abreConexao(Sessao::Retaguarda))
            return Resultado::EncerrarPrograma;

        // The reserve is built only when its table is absent; an existing reserve is not refilled
        // on this path.
        if (!ExisteTabelaSequencia()) {
            try {
                Sequencializa();
            } catch (const std::exception& e) {
                Aviso(Atencao, QStringLiteral("Falha ao tentar gera Sequencia. Favor informar a suporte verifique sessão [SERVIDOR]: ")
                          + textoDe(e));
                return Resultado::EncerrarPrograma;
            }
        }

        // Also needed when Sequencializa was skipped, since it is the only place that publishes
        // otherwise.
        publica();
        return Resultado::Pronto;
    } catch (const std::exception& e) {
        Aviso(Atencao, QStringLiteral("Houve uma falha desconhecida. Favor informar a suporte: ") + textoDe(e));
        return Resultado::EncerrarPrograma;
    }
}

bool TDmConexao::abreConexao(Sessao sessao)
{
    const bool dados = sessao == Sessao::Dados;
    ConexaoBD& conexao = dados ? ConexaoDBX : ConexaoRet;
    const QString nome = dados ? QStringLiteral("Dados") : QStringLiteral("Retaguarda");

    // Each try closes the connection first, so new settings from the file are applied to a closed
    // connection.
    const auto tenta = [&] {
        CursorBanco cursor;
        conexao.fecha();
        if (dados)
            conexao.configura(sPathPAF, sUserPAF, sPassPAF);
        else
            conexao.configura(sPathRET, sUserRet, sPassRet);
        QString erro;
        if (conexao.abre(&erro))
            return true;
        // The question shows no reason; support finds it here (the driver's text, never the password).
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Conexão ") + nome, erro);
        return false;
    };

    if (tenta())
        return true;
    // A password that does not open here is the reason, not a wrong password: say so.
    const QString senha = (dados ? QStringLiteral("DADOS") : QStringLiteral("RETAGUARDA")) + QStringLiteral("/SENHA");
    // The key names the password entry, e.g. "DADOS/SENHA", matching how segredosIlegiveis lists
    // them.
    if (segredosIlegiveis.contains(senha)) {
        const QString texto = descreveSegredos({senha});
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Conexão ") + nome, texto);
        Aviso(Atencao, texto);
    }
    if (!Confirma(QStringLiteral("Houve uma falha ao conectar ao Banco de Dados (Sessão %1). Deseja configurar a conexão?").arg(nome),
                  true))
        return false;
    if (abreConfiguracao)
        abreConfiguracao();
    // The dialog's own reconnection failed and said so: the program ends there.
    if (encerramentoPedido && encerramentoPedido())
        return false;
    LeConfigConexao();
    // The second try decides only whether the warning is shown; the method returns true either
    // way.
    if (!tenta())
        Aviso(Atencao, QStringLiteral("Contate o suporte para verificar os motivos de não conseguir conectar ao banco de dados."));
    return true;
}

bool TDmConexao::confereArquivoConexao()
{
    // A file that exists but cannot be used is never taken for a missing one: its defaults
    // would send the station to its local database. It is fixed in the dialog, or the end.
    QString problema = ProblemaArquivoConexao();
    if (problema.isEmpty())
        return true;
    GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("ConfigCx.ini"), problema);
    if (!Confirma(problema + QStringLiteral("\nDeseja configurar a conexão?"), true))
        return false;
    if (abreConfiguracao)
        abreConfiguracao();
    // The file is checked once more after the dialog; a second failure ends the program, with no
    // further dialog.
    problema = ProblemaArquivoConexao();
    if (problema.isEmpty())
        return true;
    GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("ConfigCx.ini"), problema);
    Aviso(Atencao, problema + QStringLiteral("\nContate o suporte para verificar os motivos de não conseguir conectar ao banco de dados."));
    return false;
}

QString TDmConexao::descreveSegredos(const QStringList& nomes)
{
    // A throwaway configuration carrying only the given names, so the wording comes from
    // DescreveSegredosIlegiveis.
    ConfigConexao c;
    c.segredosIlegiveis = nomes;
    return DescreveSegredosIlegiveis(c);
}

void TDmConexao::publica()
{
    // Only the main and back-office globals are set here; Sequencializa sets the reserve pointer
    // and FDConexaoServerBeforeConnect sets the server pointer.
    gConexaoDados = &ConexaoDBX;
    gConexaoRetaguarda = &ConexaoRet;
}

void TDmConexao::GravaConfigPadrao() { ::GravaConfigPadrao(ArquivoConexaoPadrao(), CaminhoBancoPadrao()); }

void TDmConexao::LeConfigConexao()
{
    const ConfigConexao c = LeArquivoConexao(ArquivoConexaoPadrao(), PadroesConexao::Conexao);
    sPathPAF = c.dadosPath;
    sUserPAF = c.dadosUsuario;
    sPassPAF = c.dadosSenha;
    sPathRET = c.retaguardaPath;
    sUserRet = c.retaguardaUsuario;
    sPassRet = c.retaguardaSenha;
    sDriveSer = c.servidorDriver;
    sPathSer = c.servidorHost;
    sDBSer = c.servidorDatabase;
    sUserSer = c.servidorUsuario;
    sPassSer = c.servidorSenha;
    igReservado = c.reservado;
    igMinimo = c.minimo;
    igPausaTEF = c.tefPausaMs();
    segredosIlegiveis = c.segredosIlegiveis;
    // sDLL changes only when the file names one of the four libraries, in any case, and takes the
    // canonical spelling: "libopenssl" becomes "libOpenSSL". Any other name keeps the previous
    // value.
    for (const QString& nome : BibliotecasSSL)
        if (nome.compare(c.sslLib.trimmed(), Qt::CaseInsensitive) == 0)
            sDLL = nome;
    // How long a station waits for a row another one holds, in seconds (from the next opening).
    igEsperaTrava = IniArquivo(ArquivoConexaoPadrao()).LeInteiro(QStringLiteral("DADOS"), QStringLiteral("ESPERA_TRAVA"),
                                                                 ConexaoBD::esperaTravaPadrao());
    // Zero or a negative value falls back to the connection's default.
    if (igEsperaTrava <= 0)
        igEsperaTrava = ConexaoBD::esperaTravaPadrao();
    // The server connection is not given this wait.
    for (ConexaoBD* c : {&ConexaoDBX, &ConexaoRet, &ConexaoSeq})
        c->defineEsperaTrava(igEsperaTrava);
}

void TDmConexao::FDConexaoServerBeforeConnect()
{
    try {
        const ConfigConexao c = LeArquivoConexao(ArquivoConexaoPadrao(), PadroesConexao::Conexao);
        sDriveSer = c.servidorDriver;
        sPathSer = c.servidorHost;
        sDBSer = c.servidorDatabase;
        sUserSer = c.servidorUsuario;
        sPassSer = c.servidorSenha;

        ParametrosServidor p;
        // The default stays QIBASE for Firebird and for any unrecognised driver name.
        p.driver = QStringLiteral("QIBASE");   // built-in driver for any other kind
        const QString tipo = sDriveSer.trimmed().toUpper();
        if (tipo == QLatin1String("POSTGRESQL")) {
            p.driver = QStringLiteral("QPSQL");
            p.porta = 5432;
        } else if (tipo == QLatin1String("FIREBIRD")) {
            p.porta = 3050;
        }
        // Sites that run the server on another port write it in HOSTNAME ("10.0.0.5:5433").
        separaPorta(sPathSer, p.host, p.porta);
        p.usuario = sUserSer;

        // The driver is passed only to the constructor, so a change of driver needs a new object;
        // the global is cleared before the old one is destroyed so it never points at freed
        // memory.
        if (m_servidor->driver() != p.driver) {
            if (gConexaoServidor == m_servidor.get())
                gConexaoServidor = nullptr;
            m_servidor.reset();
            m_servidor = std::make_unique<ConexaoBD>(nomeUnico("FDConexaoServer"), p.driver);
            m_servidor->defineDescricao(QStringLiteral("Servidor"));
        } else {
            m_servidor->fecha();
        }

        if (p.driver == QLatin1String("QIBASE")) {
            // Firebird takes the server inside the database name: "host/port:path".
            p.banco = sDBSer;
            if (!p.host.isEmpty())
                p.banco = p.host + (p.porta > 0 ? u'/' + QString::number(p.porta) : QString()) + u':' + sDBSer;
            m_servidor->configura(p.banco, sUserSer, sPassSer);
        } else {
            p.banco = sDBSer;
            m_servidor->configura(sDBSer, sUserSer, sPassSer, p.host, p.porta);
        }
        m_parametrosServidor = p;
        // Published once configured, before any opening is attempted.
        gConexaoServidor = m_servidor.get();
    } catch (const std::exception& e) {
        // Any failure while reading or configuring reaches the caller as ErroBanco, which
        // abreServidor turns into its error text.
        throw ErroBanco(QStringLiteral("Erro ao conectar dados\n") + textoDe(e));
    }
}

bool TDmConexao::abreServidor(QString* erro)
{
    try {
        // Settings are always reloaded from the file before the server connection is opened.
        FDConexaoServerBeforeConnect();
    } catch (const ErroBanco& e) {
        if (erro)
            *erro = e.mensagem();
        return false;
    }
    CursorBanco cursor;
    // abre fills `erro` on failure, so callers get either the configuration message or the
    // driver's message.
    return m_servidor->abre(erro);
}

void TDmConexao::ConectaRetaguarda()
{
    m_servidor->fecha();
    // The before-connect handler sets everything again from the file.
    QString erro;
    if (!abreServidor(&erro))
        Aviso(Atencao, QStringLiteral("Erro ao conectar servidor para integração. Entre em contato com o supoer tecnico:\n") + erro);
}

void TDmConexao::ReconectaBancoCaixa()
{
    try {
        CursorBanco cursor;
        // Any failure during the reconnection is swallowed; the globals are published again either
        // way.
        ConexaoDBX.fecha();
        ConexaoDBX.configura(sPathPAF, sUserPAF, sPassPAF);
        ConexaoDBX.abre();
    } catch (...) {
    }
    publica();
}

void TDmConexao::LiberaConexoes()
{
    // All four connections are suspended, the server one included.
    for (ConexaoBD* c : {&ConexaoDBX, &ConexaoRet, &ConexaoSeq, m_servidor.get()})
        c->suspende();
}

QString TDmConexao::DataAmericana(const QString& sValor)
{
    const QString texto = sValor.trimmed();
    const QString formato = FormatoDataCurta();
    // With a dd/MM/yyyy format, input without leading zeros fails this first parse.
    QDate data = LocalRegional().toDate(texto, formato);
    if (!data.isValid()) {
        // Typed dates often drop the leading zeros ("5/3/2024").
        QString curto = formato;
        // The retry uses d/M/yyyy. The result is always yyyy-MM-dd, and an empty string when both
        // parses fail.
        curto.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
        data = LocalRegional().toDate(texto, curto);
    }
    return data.isValid() ? data.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

bool TDmConexao::ExisteTabelaSequencia()
{
    try {
        QSqlQuery& q = ConexaoDBX.executa(QStringLiteral(
            "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND (RDB$SYSTEM_FLAG IS NULL OR "
            "RDB$SYSTEM_FLAG = 0) AND RDB$RELATION_NAME = 'SEQUENCIA' "));
        // Firebird pads relation names to a fixed width, hence the trim before comparing.
        const bool existe = q.next() && q.value(0).toString().toUpper().trimmed() == QLatin1String("SEQUENCIA");
        q.finish();
        return existe;
    } catch (const std::exception&) {
        // A failed query counts as "no table", so callers go on to create it.
        Aviso(Atencao, QStringLiteral("Falha ao tentar consultar sequencia no banco de dados. O sistema irá criar uma tabela "
                                      "sequencia para gerenciamento."));
        return false;
    }
}
