/*
 * Copies the current rows of the company and settings data sets into the process-wide switches and
 * four per-area structures. A small reader wraps each data set and answers with empty text, 0 or
 * 0.0 when the set is closed or has no row, so LeConfigEmpresa can read every column without
 * checks. Only RAZAO_SOCIAL comes from the company set; every other value comes from CONFIG.
 * Whichever rows are current get read, so the caller must position both sets first.
 */
#include "DadosEmpresa.h"

#include "ConjuntoDados.h"

// The one instance behind the Cfg reference aliases in the header; it keeps its defaults until
// LeConfigEmpresa fills it.
ConfigEmpresa gConfigEmpresa;

namespace {
// Reads the current row of CONFIG; every read of an empty or closed data set is empty.
class Linha {
public:
    // Whether there is a row is decided once, here; later moving or closing the data set is not
    // seen, and the stored reference must not outlive the data set.
    explicit Linha(const ConjuntoDados& d) : m_d(d), m_temLinha(d.ativo() && !d.vazio()) {}
    bool temLinha() const { return m_temLinha; }
    QString texto(const char* c) const { return m_temLinha ? m_d.texto(QLatin1String(c)) : QString(); }
    int inteiro(const char* c) const { return m_temLinha ? m_d.inteiro(QLatin1String(c)) : 0; }
    double real(const char* c) const { return m_temLinha ? m_d.real(QLatin1String(c)) : 0.0; }
    // Weekday commission switches: on unless the column says 'F'.
    bool salvoF(const char* c) const { return m_temLinha && texto(c) != QLatin1String("F"); }

private:
    const ConjuntoDados& m_d;
    bool m_temLinha;
};
} // namespace

void LeConfigEmpresa(const ConjuntoDados& empresa, const ConjuntoDados& config, ConfigEmpresa& g,
                     ConfigPedidos& p, ConfigNFe& n, ConfigPagamentos& t, ConfigPromocoes& s)
{
    // Both readers are built up front so each field below is a plain read; a closed company set
    // blanks only the name, not the settings.
    const Linha e(empresa);
    const Linha c(config);

    g.EmpresaRazaoSocial = e.texto("RAZAO_SOCIAL");
    g.CfgTipoEmpresa = c.inteiro("TIPO_EMPRESA");
    g.CfgGrupoPadrao = c.inteiro("GRUPO_PADRAO");
    g.CfgIndiceTijolo = c.real("INDICE_TIJOLO");
    g.CfgIndiceIsopor = c.real("INDICE_ISOPOR");
    g.CfgIndiceOutros = c.real("INDICE_OUTROS");
    g.CfgTipoComissao = c.inteiro("TIPO_COMISSAO");
    g.CfgMargemLucro = c.real("MARGEM_LUCRO");
    g.CfgTipoCalcPerc = c.inteiro("TIPO_CALC_PERC");
    g.CfgDiasAgenda = c.inteiro("DIAS_AGENDA");
    g.CfgModeloPedido = c.inteiro("MODELO_PEDIDO");
    g.CfgAtualizarPreco = c.texto("ATUALIZAR_PRECO");
    g.CfgPedEditarCli = c.texto("PED_EDITAR_CLI");
    g.CfgRatearDescItens = c.texto("RATEAR_DESC_ITENS");
    g.CfgEstoqueNegativo = c.texto("ESTOQUE_NEGATICO");
    g.CfgConfLancCaixa = c.texto("CONF_LANC_CAIXA");
    g.CfgPermitirValorNegativo = c.texto("PERMITIRVALORNEGATIVO");
    g.CfgNumPedSeq = c.texto("NUMPED_SEQ");
    g.CfgControlarEstComp = c.texto("CONTROLAR_ESTCOMP");
    g.CfgTefCnpjOperadora = c.texto("TEF_CNPJ_OPERADORA");
    // Without a CONFIG row there is nothing to say 'F', yet the company gets no full commission.
    g.CfgComissaoIntegralSeg = c.salvoF("COMISSAO_INTEGRAL_SEG");
    // A NULL or empty column also reads as on, since only the exact text F turns a day off: F
    // gives false, while f or an empty value gives true.
    g.CfgComissaoIntegralTer = c.salvoF("COMISSAO_INTEGRAL_TER");
    g.CfgComissaoIntegralQua = c.salvoF("COMISSAO_INTEGRAL_QUA");
    g.CfgComissaoIntegralQui = c.salvoF("COMISSAO_INTEGRAL_QUI");
    g.CfgComissaoIntegralSex = c.salvoF("COMISSAO_INTEGRAL_SEX");
    g.CfgComissaoIntegralSab = c.salvoF("COMISSAO_INTEGRAL_SAB");
    g.CfgComissaoIntegralDom = c.salvoF("COMISSAO_INTEGRAL_DOM");

    // Order switches keep the raw CONFIG text, with no turning of values into booleans here; only
    // LIMITE_SANGRIA and TIPO_CUPOM_NFCE are converted to numbers.
    p.sPedIncObs = c.texto("PED_INC_OBSERVACAO");
    p.sPedTrazNotaPend = c.texto("PED_TRAZ_NOTA_PENDENTE");
    p.sPedSeqSegundaVia = c.texto("PED_SEQ_SEGUNDA_VIA");
    p.sPedSenhaCancItem = c.texto("PED_SENHA_CANCELA_ITEM");
    p.sPedVendedoNovaVenda = c.texto("PED_VENDEDO_NOVA_VENDA");
    p.sPedSenhaSangriaSuprimento = c.texto("PED_SENHA_SANGRIA_SUPRIMENTO");
    p.sPedUmaViaSangriaSuprimento = c.texto("PED_UMA_VIA_SANGRIA_SUPRIMENTO");
    p.sPedZeraPisCofinsSimples = c.texto("PED_ZERA_PIS_COFINS_SIMPLES");
    p.sPedLiberaEnvioContingenciaCaixa = c.texto("PED_LIBERA_ENVIO_CONTIGENCIA");
    p.sPedSenhaGerenteMultiplicado = c.texto("PED_SENHA_GERENTE_MULTIPLICADO");
    p.sPedCpfNovaVenda = c.texto("PED_CPF_NOVA_VENDA");
    p.sGeraSequenciaPropria = c.texto("GERA_SEQUENCIA_PROPRIA");
    p.sLimiteSangria = c.real("LIMITE_SANGRIA");
    p.sImpressoraPadrao = c.texto("IMPRESSORA_PADRAO");
    p.sTipoCupmNFCe = c.inteiro("TIPO_CUPOM_NFCE");
    p.vUsarReferencia = c.texto("USAR_REFERENCIA");
    p.vIMP_GERENCIAL_POS = c.texto("IMP_GERENCIAL_POS");
    p.vVERIFICA_LIM_CH = c.texto("VERIFICAR_LIMITECH");
    p.vCUPOMONLINE = c.texto("SINC_ONLINE");

    // Numeric codes are copied as integers without range checks, and a missing value becomes 0.
    n.sFormas = c.inteiro("NFE_FORMA_EMISS");
    n.sVersaoDF = c.inteiro("NFE_VERSAODF");
    n.sLogoMarca = c.texto("NFE_PATH_LOGOMARCA");
    n.sSalvaArq = c.texto("NFE_SALVAR_ARQ") == QLatin1String("T");   // 'S' is not yes here
    n.sPathArq = c.texto("NFE_PATH_ARQUIVO");
    n.sCertificado = c.texto("NFE_PATH_CERTF");
    n.sSenha = c.texto("NFE_SENHA_CERTF");
    n.sSerial = c.texto("NFE_SERIE_CERTF");
    n.sUFWS = c.texto("NFE_WS_UF");
    n.sAmbiente = c.inteiro("NFE_WS_AMBIENTE");
    n.sHost = c.texto("NFE_WS_HOST");
    // Ports stay text here (NFE_WS_PORTA, NFE_EMAIL_PORTA), while FTP_PORTA below is read as an
    // integer.
    n.sPorta = c.texto("NFE_WS_PORTA");
    n.sUsuario = c.texto("NFE_WS_USUARIO");
    n.sSenhaWS = c.texto("NFE_WS_SENHA");
    n.sSMPTHost = c.texto("NFE_EMAIL_HOST");
    n.sSMTPPort = c.texto("NFE_EMAIL_PORTA");
    n.sSMTPUsu = c.texto("NFE_EMAIL_USUARIO");
    n.sSMTPPass = c.texto("NFE_EMAIL_SENHA");
    n.sToken = c.texto("NFE_TOKEN");
    n.sIDToken = c.texto("NFE_IDTOKEN");
    n.sSerie = c.texto("NFE_SERIE");
    n.sSSLType = c.inteiro("SSLTYPE");
    n.vNFE_ADD_DADOS_TEC = c.texto("NFE_ADD_DADOS_TEC");
    n.vRESPTEC_CNPJ = c.texto("RESPTEC_CNPJ");
    n.vRESPTEC_CONTATO = c.texto("RESPTEC_CONTATO");
    n.vRESPTEC_EMAIL = c.texto("RESPTEC_EMAIL");
    n.vRESPTEC_FONE = c.texto("RESPTEC_FONE");
    n.vRESPTEC_HASHCSRT = c.texto("RESPTEC_HASHCSRT");
    n.vRESPTEC_IDCSRT = c.inteiro("RESPTEC_IDCSRT");
    n.vFORCARGERARTAGREJ38 = c.inteiro("FORCARGERARTAGREJ38");
    n.sEnviaEmailCliente = c.texto("ENVIA_NFCE_CLIENTE");
    n.sEnviaEmailContador = c.texto("ENVIA_NFCE_CONTADOR");
    n.sEmailConntador = c.texto("EMAIL_CONTADOR");
    n.vftp_host = c.texto("FTP_HOST");
    n.vftp_user = c.texto("FTP_USER");
    n.vftp_password = c.texto("FTP_PASSWORD");
    n.vftp_pasta = c.texto("FTP_PASTA");
    n.vftp_porta = c.inteiro("FTP_PORTA");

    // Most payment terminal switches stay as the column's text, so any comparison is left to
    // whoever reads them.
    t.sTEFViaDll = c.texto("TEF_DLL");
    t.sChavePinpad = c.texto("CHAVE_USER_PINPAD");
    t.sIdentPinpad = c.texto("IDENT_USER_PINPAD");
    t.sUsarPinpaCPF = c.texto("USA_PIANPAD_CPF");
    t.sPinpad_port = c.texto("PINPAD_PORT");
    t.sPinpad_paramsstring = c.texto("PINPAD_PARAMSSTRING");
    t.sPinpad_file = c.texto("PINPAD_FILE");
    t.sPinpad_level = c.inteiro("PINPAD_LEVEL");
    t.sPinpad_msgalign = c.inteiro("PINPAD_MSGALIGN");
    t.sPinpad_msgwordwrap = c.texto("PINPAD_MSGWORDWRAP");
    t.sPinPadLinha1 = c.texto("PINPAD_MSG_DISPLAY1");
    t.sPinPadLinha2 = c.texto("PINPAD_MSG_DISPLAY2");
    t.sPesq_satisfacao = c.texto("PESQ_SATISFACAO");
    t.sTipoPix = c.inteiro("TIPOPIX");
    t.sTokenPix = c.texto("TOKENPIX");
    t.sSecretPix = c.texto("SECRETPIX");
    t.vPIXONLINE = c.texto("USAR_PIX_ONLINE");

    // The promotions codes are kept as text; only SCA_INTERVALO is converted, to 0 when absent.
    s.sSCACodEmp = c.texto("SCA_COD_EMP");
    s.sSCACodLocal = c.texto("SCA_COD_LOCAL");
    s.sSCAUsuario = c.texto("SCA_USUARIO");
    s.sSCASenha = c.texto("SCA_SENHA");
    s.sSCAURL1 = c.texto("SCA_URL_1");
    s.sSCAURL2 = c.texto("SCA_URL_2");
    s.sSCAURL3 = c.texto("SCA_URL_3");
    s.sSCAIntervalo = c.inteiro("SCA_INTERVALO");
}
