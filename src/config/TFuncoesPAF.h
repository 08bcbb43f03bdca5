#pragma once
// The station object: the values of the station file ArqVerifica.ini (devices and habits of
// this station) and of the card-payment library settings in config.ini. One instance lives in
// the process while the shared back-office module exists (PAFECF).
#include <QByteArray>
#include <QString>
#include <functional>

class IniArquivo;

class TFuncoesPAF {
public:
    // Default address of the tax-information server when the station file names none.
    static const QString IPSrvTribPadrao;

    // PAFECF
    QString gSerial;
    QString gGT;
    QString gPortaECF;
    int gBaudRateECF = 0;
    QString gCaixa;
    QString gPathArqMenu;
    int gModeloECF = 0;
    // BALANCA
    int gModeloBal = 0;
    int gHandShake = 0;
    int gParity = 0;
    int gStopBits = 0;
    int gDataBits = 0;
    int gBaudRate = 0;
    QString gPortaBal;
    QString gDigito;
    int gNumDigito = 0;
    // FORMAPAGTO
    QString gDINHEIRO, gCARTAO, gCHEQUE, gNP, gCARNE, gBOLETO, gOUTROS;
    // TEF
    bool gTEF = false;
    QString gPathTEFDial;
    QString gPathTECBAN;
    QString gPathHiperTEF;
    int gCartoes = 0;
    int sContaCER = 0;
    bool sTEFViaUnica = false;
    bool sCartaoQuali = false;
    int gUsarPOS = 0;
    int sTipoTef = 0;
    bool gVerEstadoECF = false;
    QString gTEFNumTerm;
    // Bounds of the waits for the card-payment manager (TEF/ESPERARESPOSTA, TEF/ESPERASTATUS,
    // seconds): a manager that died must not freeze the register.
    int gEsperaRespostaTEF = 120;
    int gEsperaStatusTEF = 15;
    // card-payment library (TEF, overridden by config.ini)
    QString vArqLOG;
    int vModeloTEF = 0;
    int vExibicaoQRCode = 0;
    int vNumeroMaximoCartoes = 0;
    int vTrocoMaximo = 0;
    bool vImprimirViaClienteReduzida = false;
    bool vMultiplosCartoes = false;
    bool vSuportaDesconto = false;
    bool vSuportaNSUEstendido = false;
    bool vSuportaReajusteValor = false;
    bool vSuportaSaque = false;
    bool vSuportaViasDiferenciadas = false;
    // RSA
    QString gChavePub;
    QString gChavePriv;
    // GERAL
    bool gDAVPV = false;
    bool gPosto = false;
    bool gRestaurante = false;
    int gDecimais = 0;
    bool gMFDDLL = false;
    double Retirada = 0.0;
    bool gSincComanda = false;
    bool gVerECFItem = false;
    bool gCupomPromo = false;
    QString gMensPromocional;
    double gMinPromocional = 0.0;
    int gConsultaCli = 0;
    QString gImpressora;
    int gModelImpTer = 0;
    bool gMensContigencia = false;
    QString gConexaoImp;
    bool gMotRetirada = false;
    bool gCancNFCeEmitida = false;
    bool gImprimirNFCe = false;
    int gTelaPadrao = 0;
    // GERAL/IPSRV_TRIB: read and written back unchanged
    QString gIPSrvTrib = IPSrvTribPadrao;
    // Temporary file of the card-payment exchange, set by the main window when it is shown.
    QString ArqTemp;

    // ---- Card-payment exchange with the manager program ----
    // The operations below are defined in the payments library (cm_payments); link it to call them.
    int gPausaTEF = 1000;            // pause between steps, ms: TEF/TIMER of the connection file × 1000
    int gPausaLeituraTEF = 2000;     // pause before an answer is looked at, ms
    int gBandeira = 0;               // client: 0 dial-up folder, 1 TECBAN, 2 HiperTEF
    QString gPathReqTEF;
    QString gPathRespTEF;
    QString gPathGT;
    // Set by the front end before a request.
    QString gNumeroCupom;
    QString gValor;                  // cents, digits only
    QString gNOME_APLICACAO;
    QString gNOME_EXECUTAVEL;
    QString gVERSAO;
    QString gRazao_social;
    bool xQualidade = false;         // dedicated card request sent as ICI
    std::function<void(const QString&)> Painel;   // where progress texts are shown
    // Set by the operations and the answers.
    QString gIdentifica;
    QString gOperacao, gNomeRede, gBinCartao, gCodTrans, gNSU, gData, gHora, gTransacao, gFinalizacao;
    int gQuantLinhas = 0;
    int gLinhaCorte = 0;
    bool gImprimeCampo29 = false;
    double gVrOriginalTEF = 0.0;
    double gVrSaqueTEF = 0.0;
    double gVrDescontoTEF = 0.0;
    bool gAprovado = false;
    QString gMensagemOperador;       // field 030 of the last answer read
    // The last bounded wait for the manager ran out (the transaction was left pending).
    bool gTEFSemResposta = false;
    // Brings the program's main window to the front; set by the window layer.
    std::function<bool()> TrazJanelaAFrente;
    // The program's current printer: takes one whole print job; false when it failed.
    std::function<bool(const QByteArray&)> ImpressoraAtual;

    bool VerificaGerenciadorPadrao();
    bool FuncaoVendaTEF(int tipo);   // 1 cheque, 2 card
    bool FuncaoAdministrativaTEF();
    bool FuncaoVendaRecarga(const QString& ddd, const QString& telefone, const QString& cep);
    bool CancelarTransacaoTEF();
    bool AnalizaArquivoRetorno(bool& aprovado, QString& mensagem, int controle);
    bool ConfirmaTransacao(int controle, const QString& arquivo);
    bool NaoConfirmaTransacao(int controle, const QString& arquivo, bool exibeMensagem);
    void VerificaResolvePendenciaTEF();
    // The receipt of the local copy `controle` as one print job for the current printer.
    bool ImprimeTransacaoTEFNFCe(int tipo, int copias, double valor, const QString& documento,
                                 const QString& formaPagamento, int controle);
    int RetornaNumeroBandeiraTEF(const QString& arquivo);
    void CarregarDadosPathTEF();
    void ApagaArquivosTEF(int controle);
    void ApagaArquivosTemporariosTEF();
    void Verifica_Campo9();
    bool AbreGerenciadorPadrao();
    void ExibeMensagem(int segundos, const QString& texto);
    bool RestauraAplicativo();
    // Whether the day's last fiscal receipt is confirmed; its order's ID in `idPedido` (0 first).
    bool VerificaCupomFiscalFechado(int& idPedido);

    // Derived from DECIMAIS: "0.00" for 2; the display mask of money and quantity fields.
    QString gFormatoDec;
    QString gMascaraDec;

    // CHAVEPRIV was found protected and does not open on this station: gChavePriv is empty,
    // and a write leaves the stored key as it is rather than replace it with nothing.
    bool chavePrivIlegivel = false;

    // Reads ArqVerifica.ini (when it exists) and then config.ini (when it exists).
    void LeArquivoINI();
    // Writes ArqVerifica.ini: serial and grand total scrambled from the arguments, the model
    // from the argument, the rest from the fields; not the library settings, not TELAPADRAO.
    // `pMD5` is accepted and not written. Throws std::runtime_error when the file cannot be written.
    void GravaArqINI(const QString& pSerial, const QString& pTotalizador, int pModeloECF, const QString& pMD5);
    // The managerial-report counter, written to TEF/CER at once.
    void IncrementaContadorCER();
    void ZeraContadorCER();

    static QString ArquivoEstacao();      // ArqVerifica.ini of the program folder
    static QString ArquivoBibliotecaTEF(); // config.ini of the program folder

    // The process-wide station object PAFECF.
    static TFuncoesPAF* CrieInstancia();   // creates it when missing; returns it
    static void DestruaInstancia();
    static TFuncoesPAF* Instancia();       // nullptr before CrieInstancia

private:
    void LeBibliotecaTEF(const IniArquivo& ini, const QString& secao);
    void CalculaFormatos();
};
