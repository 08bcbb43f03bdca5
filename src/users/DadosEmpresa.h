#pragma once
// The company and its settings as loaded after the login: the order, tax and fiscal routines
// read these instead of going back to CONFIG. A change to CONFIG takes effect at the next start.
#include <QString>

class ConjuntoDados;

// Company-wide switches, one instance for the process (gConfigEmpresa). The names are the
// ones every module uses; each is also reachable on its own below (EmpresaRazaoSocial, ...).
struct ConfigEmpresa {
    QString EmpresaRazaoSocial;
    int CfgTipoEmpresa = 0;
    int CfgGrupoPadrao = 0;
    double CfgIndiceTijolo = 0.0;
    double CfgIndiceIsopor = 0.0;
    double CfgIndiceOutros = 0.0;
    int CfgTipoComissao = 0;
    double CfgMargemLucro = 0.0;      // default margin of new products
    int CfgTipoCalcPerc = 0;          // sale-price calculation type
    int CfgDiasAgenda = 0;
    int CfgModeloPedido = 0;
    QString CfgAtualizarPreco;
    QString CfgPedEditarCli;
    QString CfgRatearDescItens;
    QString CfgEstoqueNegativo;       // negative stock allowed
    QString CfgConfLancCaixa;
    QString CfgPermitirValorNegativo;
    QString CfgNumPedSeq;             // order numbering mode
    QString CfgControlarEstComp;      // stock control of composite products
    QString CfgTefCnpjOperadora;
    // Full commission on each weekday, Monday to Sunday.
    bool CfgComissaoIntegralSeg = false;
    bool CfgComissaoIntegralTer = false;
    bool CfgComissaoIntegralQua = false;
    bool CfgComissaoIntegralQui = false;
    bool CfgComissaoIntegralSex = false;
    bool CfgComissaoIntegralSab = false;
    bool CfgComissaoIntegralDom = false;
};

// Order behaviour.
struct ConfigPedidos {
    QString sPedIncObs;
    QString sPedTrazNotaPend;
    QString sPedSeqSegundaVia;
    QString sPedSenhaCancItem;
    QString sPedVendedoNovaVenda;
    QString sPedSenhaSangriaSuprimento;
    QString sPedUmaViaSangriaSuprimento;
    QString sPedZeraPisCofinsSimples;
    QString sPedLiberaEnvioContingenciaCaixa;
    QString sPedSenhaGerenteMultiplicado;
    QString sPedCpfNovaVenda;
    QString sGeraSequenciaPropria;
    double sLimiteSangria = 0.0;
    QString sImpressoraPadrao;
    int sTipoCupmNFCe = 0;
    QString vUsarReferencia;
    QString vIMP_GERENCIAL_POS;
    QString vVERIFICA_LIM_CH;
    QString vCUPOMONLINE;
};

// Electronic invoices. Holds secrets (certificate, web service, e-mail and FTP passwords):
// never write these to a log or a message.
struct ConfigNFe {
    int sFormas = 0;
    int sVersaoDF = 0;
    QString sLogoMarca;
    bool sSalvaArq = false;
    QString sPathArq;
    QString sCertificado;
    QString sSenha;
    QString sSerial;
    QString sUFWS;
    int sAmbiente = 0;
    QString sHost;
    QString sPorta;
    QString sUsuario;
    QString sSenhaWS;
    QString sSMPTHost;
    QString sSMTPPort;
    QString sSMTPUsu;
    QString sSMTPPass;
    QString sToken;
    QString sIDToken;
    QString sSerie;
    int sSSLType = 0;
    QString vNFE_ADD_DADOS_TEC;
    QString vRESPTEC_CNPJ;
    QString vRESPTEC_CONTATO;
    QString vRESPTEC_EMAIL;
    QString vRESPTEC_FONE;
    QString vRESPTEC_HASHCSRT;
    int vRESPTEC_IDCSRT = 0;
    int vFORCARGERARTAGREJ38 = 0;
    QString sEnviaEmailCliente;
    QString sEnviaEmailContador;
    QString sEmailConntador;
    QString vftp_host;
    QString vftp_user;
    QString vftp_password;
    QString vftp_pasta;
    int vftp_porta = 0;
};

// Card terminal and payments (the Pix secret and token are secrets).
struct ConfigPagamentos {
    QString sTEFViaDll;
    QString sChavePinpad;
    QString sIdentPinpad;
    QString sUsarPinpaCPF;
    QString sPinpad_port;
    QString sPinpad_paramsstring;
    QString sPinpad_file;
    int sPinpad_level = 0;
    int sPinpad_msgalign = 0;
    QString sPinpad_msgwordwrap;
    QString sPinPadLinha1;
    QString sPinPadLinha2;
    QString sPesq_satisfacao;
    int sTipoPix = 0;
    QString sTokenPix;
    QString sSecretPix;
    QString vPIXONLINE;
};

// Promotions service (the password is a secret).
struct ConfigPromocoes {
    QString sSCACodEmp;     // integers kept as text
    QString sSCACodLocal;
    QString sSCAUsuario;
    QString sSCASenha;
    QString sSCAURL1;
    QString sSCAURL2;
    QString sSCAURL3;
    int sSCAIntervalo = 0;
};

extern ConfigEmpresa gConfigEmpresa;

// Copies the current rows of the company (EMPRESA) and settings (CONFIG) data sets. A
// company without a CONFIG row, or closed data sets, give empty texts, 0 and false.
void LeConfigEmpresa(const ConjuntoDados& empresa, const ConjuntoDados& config, ConfigEmpresa& globais,
                     ConfigPedidos& pedidos, ConfigNFe& nfe, ConfigPagamentos& pagamentos,
                     ConfigPromocoes& promocoes);

// The company-wide switches by the names the other modules use.
inline QString& EmpresaRazaoSocial = gConfigEmpresa.EmpresaRazaoSocial;
inline int& CfgTipoEmpresa = gConfigEmpresa.CfgTipoEmpresa;
inline int& CfgGrupoPadrao = gConfigEmpresa.CfgGrupoPadrao;
inline double& CfgIndiceTijolo = gConfigEmpresa.CfgIndiceTijolo;
inline double& CfgIndiceIsopor = gConfigEmpresa.CfgIndiceIsopor;
inline double& CfgIndiceOutros = gConfigEmpresa.CfgIndiceOutros;
inline int& CfgTipoComissao = gConfigEmpresa.CfgTipoComissao;
inline double& CfgMargemLucro = gConfigEmpresa.CfgMargemLucro;
inline int& CfgTipoCalcPerc = gConfigEmpresa.CfgTipoCalcPerc;
inline int& CfgDiasAgenda = gConfigEmpresa.CfgDiasAgenda;
inline int& CfgModeloPedido = gConfigEmpresa.CfgModeloPedido;
inline QString& CfgAtualizarPreco = gConfigEmpresa.CfgAtualizarPreco;
inline QString& CfgPedEditarCli = gConfigEmpresa.CfgPedEditarCli;
inline QString& CfgRatearDescItens = gConfigEmpresa.CfgRatearDescItens;
inline QString& CfgEstoqueNegativo = gConfigEmpresa.CfgEstoqueNegativo;
inline QString& CfgConfLancCaixa = gConfigEmpresa.CfgConfLancCaixa;
inline QString& CfgPermitirValorNegativo = gConfigEmpresa.CfgPermitirValorNegativo;
inline QString& CfgNumPedSeq = gConfigEmpresa.CfgNumPedSeq;
inline QString& CfgControlarEstComp = gConfigEmpresa.CfgControlarEstComp;
inline QString& CfgTefCnpjOperadora = gConfigEmpresa.CfgTefCnpjOperadora;
inline bool& CfgComissaoIntegralSeg = gConfigEmpresa.CfgComissaoIntegralSeg;
inline bool& CfgComissaoIntegralTer = gConfigEmpresa.CfgComissaoIntegralTer;
inline bool& CfgComissaoIntegralQua = gConfigEmpresa.CfgComissaoIntegralQua;
inline bool& CfgComissaoIntegralQui = gConfigEmpresa.CfgComissaoIntegralQui;
inline bool& CfgComissaoIntegralSex = gConfigEmpresa.CfgComissaoIntegralSex;
inline bool& CfgComissaoIntegralSab = gConfigEmpresa.CfgComissaoIntegralSab;
inline bool& CfgComissaoIntegralDom = gConfigEmpresa.CfgComissaoIntegralDom;
