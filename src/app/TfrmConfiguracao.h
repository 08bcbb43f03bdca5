#pragma once
// "Configuração do Caixa": the station's connections (ConfigCx.ini), interface options and
// devices (ArqVerifica.ini through the station object), the connection tests, and the
// database's backup, restore and cloud copy.
//
// Split by concern: TfrmConfiguracaoTela.cpp builds the pages, TfrmConfiguracao.cpp holds the
// connection file and the reconnect, TfrmConfiguracaoEstacao.cpp the station file and the
// device lists, TfrmConfiguracaoBanco.cpp the backup, restore and cloud copy.
#include "ConfigConexao.h"
#include "FrmPadrao.h"

#include <exception>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class TFuncoesPAF;

class TfrmConfiguracao : public TFrmPadrao {
    Q_OBJECT
public:
    explicit TfrmConfiguracao(QWidget* parent = nullptr);
    ~TfrmConfiguracao() override;

    // Asks for a file to open (the "..." pickers and the restore); empty when cancelled.
    // Tests replace it.
    std::function<QString(const QString& titulo, const QString& filtro)> escolheArquivo;

    // ---- pages ----
    QTabWidget* pgcPaginas;
    QWidget* TabServidor;
    QWidget* TabCaixa;
    QWidget* TabRetaguarda;
    QWidget* TabInterface;
    QWidget* TabGeral;
    QWidget* TabSheet6;   // "Manutenção do Banco"
    QWidget* TabSheet7;   // "Nuvem"
    QWidget* TabEstacao;  // "Grava Inicialização"
    QTabWidget* pgcEstacao;

    // Servidor
    QComboBox* cmbDriverServer;
    QLineEdit* edtHostServer;
    QLineEdit* edtDatabaseServer;
    QToolButton* SpbPathDados;
    QLabel* lblExemploServer;
    QLineEdit* edtUserServer;
    QLineEdit* edtPasswordServer;
    QPushButton* spdTestaServidor;
    // Caixa
    QLineEdit* edtDatabaseCaixa;
    QToolButton* btnCx;
    QLineEdit* edtUserCaixa;
    QLineEdit* edtPasswordCaixa;
    QPushButton* spdTestaCaixa;
    // Retaguarda
    QLineEdit* edtDatabaseRetaguarda;
    QToolButton* btnRetaguarda;
    QLineEdit* edtUserRetaguarda;
    QLineEdit* edtPasswordRetaguarda;
    QPushButton* spdTestaRetaguarda;
    // Interface
    QComboBox* cmbLayout;
    QComboBox* cmbCorFonteIcon;
    QComboBox* cmbFechamento;
    // Geral
    QSpinBox* spnQuantReserva;
    QSpinBox* spnQuantMinima;
    QCheckBox* chkFalhaServidor;
    QCheckBox* chkSequenciaLocal;
    QCheckBox* chkSequenciaMenor;
    QCheckBox* chkSuporteOnline;
    QCheckBox* chkSelecionaVendedor;
    QComboBox* cmbCriptografia;
    // Manutenção do Banco
    QLineEdit* edtBancoBackup;
    QLineEdit* edtArquivoBackup;
    QPushButton* Button2;   // "Backup"
    QPushButton* Button1;   // "Restaurar"
    QPlainTextEdit* memLog;
    // Nuvem
    QLineEdit* edtBancoNuvem;
    QPushButton* Button3;   // "Nuvem"
    QTextBrowser* webNuvem;
    // Grava Inicialização / Dados ECF
    QComboBox* cmbModeloECF;
    QComboBox* cmbPortaECF;
    QComboBox* cmbBaudRateECF;
    QLineEdit* edtGTECF;
    QLineEdit* edtCaixaECF;
    QLineEdit* edtSerialECF;
    QLineEdit* edtDinheiro;
    QLineEdit* edtCartao;
    QLineEdit* edtCheque;
    QLineEdit* edtPromissoria;
    QLineEdit* edtCarnet;
    QLineEdit* edtBoleto;
    QLineEdit* edtOutros;
    // TEF
    QLineEdit* edtNumTerminal;
    QComboBox* cmbTipoTEF;
    QLineEdit* edtPathTEFDial;
    QLineEdit* edtPathTECBAN;
    QLineEdit* edtPathHiperTEF;
    QCheckBox* chkPossuiTEF;
    QCheckBox* chkViaUnica;
    QCheckBox* chkCartaoQuali;
    QCheckBox* chkVerEstadoECF;
    QComboBox* cmbUsarPOS;
    // Balança
    QComboBox* cmbModeloBal;
    QComboBox* cmbPortaBal;
    QComboBox* cmbBaudRateBal;
    QComboBox* cmbDataBits;
    QComboBox* cmbParity;
    QComboBox* cmbStopBits;
    QComboBox* cmbHandshake;
    QLineEdit* edtDigitoBal;
    QComboBox* cmbNumDigitos;
    // Geral (station)
    QComboBox* cmbImpressora;
    QComboBox* cmbModeloImpressora;
    QLineEdit* edtConexaoImpressora;
    QCheckBox* chkDAVPV;
    QCheckBox* chkPosto;
    QCheckBox* chkRestaurante;
    QComboBox* cmbDecimais;
    QCheckBox* chkMFDDLL;
    QLineEdit* edtCER;
    QLineEdit* edtRetirada;
    QLineEdit* edtMensagemPromo;
    QCheckBox* chkSincComanda;
    QCheckBox* chkVerECFItem;
    QCheckBox* chkCupomPromo;
    QLineEdit* edtMinPromo;
    QComboBox* cmbConsultaCli;
    QCheckBox* chkMensContingencia;
    QCheckBox* chkMotivoRetirada;
    QCheckBox* chkCancNFCe;
    QCheckBox* chkImprimirNFCe;
    // Commands
    QPushButton* spdSair;
    QPushButton* spdSalvar;
    QPushButton* SpeedButton4;   // "Gravar Arq. Verificação"

    // Values shown when the dialog opened.
    QString sDriveServer, sHostServer, sDatabaseServer, sUserServer, sPasswordServer;
    QString sDatabaseCaixa, sUserCaixa, sPasswordCaixa;
    QString sDatabaseRetaguarda, sUserRetaguarda, sPasswordRetaguarda;
    QString sCriptografia;
    int iQuantReserva = 1000, iQuantMinima = 100, iLayout = 0, iCorFonteIcon = 0, iFechamento = 0;
    bool bFalhaServidor = false, bSequenciaLocal = false, bSequenciaMenor = false, bSuporteOnline = false,
         bSelecionaVendedor = false;
    // Values read back from the file before reconnecting.
    QString sPathPAF, sUserPAF, sPassPAF, sPathRET, sUserRet, sPassRet, sPathSer, sDBSer, sUserSer, sPassSer;

    // The station object the pages edit: the shared one, or the dialog's own before it exists.
    TFuncoesPAF& estacao() const { return *m_paf; }
    // True while a backup, restore or cloud copy runs.
    bool ocupado() const { return m_ocupado; }
    // Refused while a backup, restore or cloud copy runs.
    void done(int resultado) override;

public slots:
    void spdSalvarClick();
    void spdSairClick();
    void SpeedButton4Click();
    void spdTestaServidorClick();
    void spdTestaCaixaClick();
    void spdTestaRetaguardaClick();
    void SpbPathDadosClick();
    void btnCxClick();
    void btnRetaguardaClick();
    void cmbDriverServerChange();
    void TabSheet6Show();
    void Button2Click();
    void Button1Click();
    void TabSheet7Show();
    void Button3Click();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void criaTela();
    QWidget* criaPaginaServidor();
    QWidget* criaPaginaBanco(bool caixa);
    QWidget* criaPaginaInterface();
    QWidget* criaPaginaGeral();
    QWidget* criaPaginaManutencao();
    QWidget* criaPaginaNuvem();
    QWidget* criaPaginaEstacao();
    QWidget* criaEstacaoECF();
    QWidget* criaEstacaoTEF();
    QWidget* criaEstacaoBalanca();
    QWidget* criaEstacaoGeral();

    void FormCreate();
    void FormShow();
    void CarregaConfiguracao();
    void GravaConfiguracao();
    void GravaConfiguracaoPadrao();
    void LeConfiguracao();
    void ReconectaBancos();
    void ListaImpressoras();
    void CarregaDadosEstacao();
    void GravaDadosEstacao();

    enum class Alvo { Servidor, Caixa, Retaguarda };
    void testaConexao(Alvo alvo);
    QString escolhe(const QString& titulo, const QString& filtro);
    // Holds the commands back while a long operation runs.
    void defineOcupado(bool ocupado);
    void registraLog(const QString& linha);
    void relataErro(const std::exception& e);

    TFuncoesPAF* m_paf = nullptr;
    std::unique_ptr<TFuncoesPAF> m_pafProprio;
    // Secrets of the file that did not open on this station: left as stored unless retyped.
    QStringList m_segredosIlegiveis;
    bool m_mostrado = false;
    bool m_ocupado = false;
    QNetworkAccessManager* m_rede = nullptr;
};
