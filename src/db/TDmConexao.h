#pragma once
// The connection module: reads ConfigCx.ini, opens the main and back-office connections,
// makes sure the document-number reserve exists, and publishes the connections.
#include "Conexao.h"
#include "ConfigConexao.h"

#include <QObject>
#include <functional>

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

    void GravaConfigPadrao();
    void LeConfigConexao();
    // Prepares FDConexaoServer from section SERVIDOR; throws ErroBanco("Erro ao conectar dados\n...").
    void FDConexaoServerBeforeConnect();
    // Opens the integration server now (at start when SINCCOMANDA is on); failures are shown.
    void ConectaRetaguarda();
    // Reopens the main connection with the fields as they are; failures are ignored.
    void ReconectaBancoCaixa();
    // "dd/mm/yyyy" (station short date) -> "yyyy-mm-dd".
    static QString DataAmericana(const QString& sValor);

    // The document-number reserve. Sequencializa throws ErroBanco when the integration
    // server cannot be opened; other failures are shown as the messages say.
    void Sequencializa();
    void ReSequencializar();
    // Whether the table SEQUENCIA exists (the catalogue check; a failing check warns and answers false).
    bool ExisteTabelaSequencia();

    // Connections, owned for the whole run.
    ConexaoBD ConexaoDBX;
    ConexaoBD ConexaoRet;
    ConexaoBD ConexaoSeq;
    ConexaoBD FDConexaoServer;   // driver chosen by FDConexaoServerBeforeConnect

    // Fields read by LeConfigConexao.
    QString sPathPAF, sUserPAF, sPassPAF;
    QString sPathRET, sUserRet, sPassRet;
    QString sDriveSer, sPathSer, sDBSer, sUserSer, sPassSer;
    int igReservado = 1000;
    int igMinimo = 100;

    static TDmConexao* instancia();

private:
    bool abreConexao(ConexaoBD& conexao, const QString& path, const QString& usuario,
                     const QString& senha, const QString& sessao);
};

// The process-wide connection module (nullptr before it is created).
extern TDmConexao* DmConexao;
