#pragma once
// The connection module: reads ConfigCx.ini, opens the main and back-office connections,
// makes sure the document-number reserve exists, and publishes the connections.
#include "Conexao.h"
#include "ConfigConexao.h"

#include <QObject>
#include <functional>
#include <memory>

class TDmConexao : public QObject {
    Q_OBJECT
public:
    explicit TDmConexao(QObject* parent = nullptr);
    ~TDmConexao() override;   // closes ConexaoDBX

    // How the creation ended.
    enum class Resultado {
        Pronto,          // go on (connections open, or closed after the second failure)
        EncerrarPrograma // the user answered No, the reserve could not be built, or publishing failed
    };
    // Opening at start. Never throws.
    Resultado DataModuleCreate();

    // Shows the configuration dialog modally (set by the application; unset = nothing shown).
    std::function<void()> abreConfiguracao;
    // Whether the dialog ended the program (its reconnection failed); unset = never.
    std::function<bool()> encerramentoPedido;

    void GravaConfigPadrao();
    void LeConfigConexao();
    // Prepares FDConexaoServer from section SERVIDOR; throws ErroBanco("Erro ao conectar dados\n...").
    void FDConexaoServerBeforeConnect();
    // Opens the integration server now (at start when SINCCOMANDA is on); failures are shown.
    void ConectaRetaguarda();
    // Reopens the main connection with the fields as they are; failures are ignored.
    void ReconectaBancoCaixa();
    // Closes every connection and keeps them closed: the process is about to hand the
    // database to another one (the new version after an update; the embedded engine lets
    // only one process hold the file).
    void LiberaConexoes();
    // "dd/mm/yyyy" (station short date) -> "yyyy-mm-dd"; empty when the text is not a date.
    static QString DataAmericana(const QString& sValor);

    // The document-number reserve (Numeracao.cpp). Sequencializa throws ErroBanco when the
    // integration server cannot be opened; other failures are shown as the messages say.
    void Sequencializa();
    // EncerrarPrograma when it failed outside the renumbering itself (the failure was shown).
    Resultado ReSequencializar();
    // Whether the table SEQUENCIA exists (the catalogue check; a failing check warns and answers false).
    bool ExisteTabelaSequencia();

    // Connections, owned for the whole run.
    ConexaoBD ConexaoDBX;
    ConexaoBD ConexaoRet;
    ConexaoBD ConexaoSeq;
    // The integration server. Its driver follows the kind in section SERVIDOR and a
    // connection's driver is fixed when it is made, so FDConexaoServerBeforeConnect replaces
    // the object when the kind changes: always reach it through here (or gConexaoServidor).
    ConexaoBD& FDConexaoServer() { return *m_servidor; }

    // What the last FDConexaoServerBeforeConnect set (the password is not repeated here).
    struct ParametrosServidor {
        QString driver;   // "QPSQL" or "QIBASE"
        QString host;
        int porta = 0;    // 0: the driver's default
        QString banco;    // for Firebird, the full "host/port:path" text handed to the driver
        QString usuario;
    };
    const ParametrosServidor& parametrosServidor() const { return m_parametrosServidor; }

    // Fields read by LeConfigConexao.
    QString sPathPAF, sUserPAF, sPassPAF;
    QString sPathRET, sUserRet, sPassRet;
    QString sDriveSer, sPathSer, sDBSer, sUserSer, sPassSer;
    int igReservado = 1000;
    int igMinimo = 100;
    // TEF/TIMER in milliseconds, the pause of the card-payment exchange.
    int igPausaTEF = 1000;
    // DADOS/ESPERA_TRAVA: seconds a statement waits for a row another station holds.
    int igEsperaTrava = 10;
    // Passwords of the file found protected that do not open on this station ("DADOS/SENHA").
    QStringList segredosIlegiveis;
    // CRIPTOGRAFIA/SSLLIB as last accepted; an unknown name leaves the previous choice.
    QString sDLL = QStringLiteral("libCapicom");

    static TDmConexao* instancia();

private:
    enum class Sessao { Dados, Retaguarda };
    // Steps 3 and 4 of the opening: false when the user chose to end the program.
    bool abreConexao(Sessao sessao);
    // Opens FDConexaoServer after its before-connect handler; false with the reason.
    bool abreServidor(QString* erro);
    void publica();
    // A connection file that exists but cannot be used: asked, the dialog, checked again.
    // False when the program must end.
    bool confereArquivoConexao();
    static QString descreveSegredos(const QStringList& nomes);

    // Refill of the reserve (Numeracao.cpp).
    void preencheProprias(int quantidade);
    void preencheServidor(int s);
    int proximoServidor();

    std::unique_ptr<ConexaoBD> m_servidor;
    ParametrosServidor m_parametrosServidor;
};

// The database-wait cursor while the guard lives (only when there is a screen to show it).
class CursorBanco {
public:
    CursorBanco();
    ~CursorBanco();
    void restaura();
    CursorBanco(const CursorBanco&) = delete;
    CursorBanco& operator=(const CursorBanco&) = delete;

private:
    bool m_ativo = false;
};

// The process-wide connection module (nullptr before it is created).
extern TDmConexao* DmConexao;
