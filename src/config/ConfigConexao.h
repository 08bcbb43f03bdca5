#pragma once
// The connection file ConfigCx.ini: where the databases are, the integration server, the
// document-number reserve and the interface options.
//
// Section SERVIDOR is stored plain when DRIVERNAME is exactly "PostgreSql"; otherwise
// DRIVERNAME, DATABASE, USER_NAME and PASSWORD are scrambled with the installation's server
// key (HOSTNAME never is). Passwords are written in protected form; a password found
// unprotected (plain, or scrambled as its section says) is used as found.
#include <QString>
#include <QStringList>

struct ConfigConexao {
    // DADOS: main connection ("Caixa")
    QString dadosPath, dadosUsuario, dadosSenha;
    // RETAGUARDA: back-office connection
    QString retaguardaPath, retaguardaUsuario, retaguardaSenha;
    // SEQUENCIA: separate document-number database (kept, not used by this program)
    QString sequenciaPath, sequenciaUsuario, sequenciaSenha;
    // SERVIDOR: integration server, unscrambled
    QString servidorDriver, servidorHost, servidorDatabase, servidorUsuario, servidorSenha;
    // CONTROLE_SEQUENCIAL
    int reservado = 1000;
    int minimo = 100;
    bool falhaServidor = false;
    bool sequenciaLocal = false;
    bool sequenciaMenor = false;
    bool suporteOnline = false;
    bool selecionaVendedor = false;
    // TEF/TIMER, seconds between steps of the card-payment exchange
    int tefTimer = 1;
    // CRIPTOGRAFIA/SSLLIB
    QString sslLib = QStringLiteral("libCapicom");
    // INTERFACE
    int layout = 0;
    int corFonteIcon = 0;
    int fechamento = 0;

    // Passwords found protected that do not open on this station ("DADOS/SENHA", ...); the
    // value read is then empty. Names only, never values.
    QStringList segredosIlegiveis;

    int tefPausaMs() const { return tefTimer * 1000; }
};

// Which defaults a read gives for missing keys.
enum class PadroesConexao {
    // The connection module: default database and password, SYSDBA, the key names themselves
    // for SERVIDOR, "libCapicom".
    Conexao,
    // The configuration dialog: empty texts, 1000, 100, false and 0.
    Dialogo,
};

QString ArquivoConexaoPadrao();      // ConfigCx.ini of the program folder
QString CaminhoBancoPadrao();        // Dados/DADOS.FDB of the program folder
QString CaminhoSequenciaPadrao();    // Dados/SEQ_NFCE.FDB of the program folder

// The driver name that keeps section SERVIDOR plain (compared exactly, case included).
inline const QString DriverSemEmbaralhar = QStringLiteral("PostgreSql");

ConfigConexao LeArquivoConexao(const QString& arquivo = ArquivoConexaoPadrao(),
                               PadroesConexao padroes = PadroesConexao::Conexao);

// A connection file larger than this is not one (a few kilobytes is the rule).
constexpr qint64 TamanhoMaximoArquivoConexao = 1024 * 1024;

// Why an existing connection file cannot be used, in Portuguese and naming the file (a folder
// in its place, not text, too large, unreadable, no section DADOS); empty when it can be used
// or does not exist. Such a file must never be taken for a missing one: its defaults would
// send the station to its local database.
QString ProblemaArquivoConexao(const QString& arquivo = ArquivoConexaoPadrao());

// Names the protected passwords of `cfg` that did not open on this station, for messages and
// logs ("DADOS/SENHA"); empty when every one opened.
QString DescreveSegredosIlegiveis(const ConfigConexao& cfg, const QString& arquivo = ArquivoConexaoPadrao());

// The defaults file written at start when ConfigCx.ini is missing.
void GravaConfigPadrao(const QString& arquivo = ArquivoConexaoPadrao(),
                       const QString& bancoPadrao = CaminhoBancoPadrao());

// The writers below keep the file readable by its owner only (it holds passwords). A file
// that is not text or is too large is first set aside as "<name>.danificado" (kept for
// support) and a new one is written; the writers throw when that cannot be done.
//
// The dialog's save: SERVIDOR, DADOS, RETAGUARDA, CONTROLE_SEQUENCIAL, SSLLIB, INTERFACE.
// SEQUENCIA is not written, except that a password of it found unprotected is rewritten
// protected with its value unchanged.
void GravaArquivoConexao(const QString& arquivo, const ConfigConexao& cfg);

// The dialog's reset: DADOS, RETAGUARDA and SEQUENCIA with their defaults, SERVIDOR
// placeholders (DRIVERNAME untouched), CONTROLE_SEQUENCIAL with its defaults.
void ResetaArquivoConexao(const QString& arquivo = ArquivoConexaoPadrao(),
                          const QString& bancoPadrao = CaminhoBancoPadrao(),
                          const QString& sequenciaPadrao = CaminhoSequenciaPadrao());
