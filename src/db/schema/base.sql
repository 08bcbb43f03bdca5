-- Installation schema at version 1.
-- Everything the upgrade steps add (VERSAO, SEQUENCIA, the promotion and
-- log tables, the columns and generators of the steps) is left to them.
-- Conventions: ID INTEGER NOT NULL is the key and is drawn from the
-- generator <TABLE>_ID, money and quantities are DOUBLE PRECISION, flags are
-- CHAR(1), dates and times live in separate TIMESTAMP columns.
-- No foreign keys: several programs write these tables and some references
-- hold 0 for none.

-- ---------------------------------------------------------------- domains

CREATE DOMAIN DATIVO AS CHAR(1) DEFAULT 'F';
CREATE DOMAIN DCODIGOLIVRE AS INTEGER DEFAULT 0;
-- contingency state of an order towards the server; the upgrade step that
-- also makes it finds it here on a new database and goes on
CREATE DOMAIN DSTATUSCONTIG AS CHAR(1) CHARACTER SET ISO8859_1 NOT NULL
    CHECK (VALUE IN ('P', 'E', 'F')) COLLATE ISO8859_1;
COMMENT ON DOMAIN DSTATUSCONTIG IS 'P = Pendente (Caixa) E = Enviado (servidor) F = Finalizado (Receita)';

-- ------------------------------------------------------------- generators

-- tab tables
CREATE GENERATOR MESAS_ID;
CREATE GENERATOR MESAS_ABERTAS_ID;
CREATE GENERATOR MESAS_ITENS_ID;
-- users, employees, contacts
CREATE GENERATOR USUARIOS_ID;
CREATE GENERATOR FUNCIONARIO_ID;
CREATE GENERATOR ENDERECO_ID;
CREATE GENERATOR CONTATO_ADC_ID;
-- products
CREATE GENERATOR PRODUTOS_ID;
CREATE GENERATOR GRUPO_ID;
CREATE GENERATOR SUBGRUPO_ID;
CREATE GENERATOR ESTOQUE_ID;
CREATE GENERATOR PRODUTOS_CLASSIFICACAO_ID;
CREATE GENERATOR PRODUTO_FORNECEDOR_ID;
CREATE GENERATOR PRODUTO_ALIQUOTA_ID;
-- back office
CREATE GENERATOR AGENDA_ID;
CREATE GENERATOR PEDIDO_CLASSIFICACAO_ID;
CREATE GENERATOR CONTAS_ID;
CREATE GENERATOR FORMA_PAGTO_ID;
CREATE GENERATOR CHEQUES_ID;
CREATE GENERATOR PEDIDO_ID;
CREATE GENERATOR PEDIDO_ITENS_ID;
CREATE GENERATOR EMPRESA_ID;
CREATE GENERATOR COMPRAS_ID;
CREATE GENERATOR COMPRAS_ITENS_ID;
CREATE GENERATOR MOVIMENTO_EST_ID;
CREATE GENERATOR PEDIDO_COMPOSICAO_ITEM_ID;
CREATE GENERATOR TABELA_COMISSAO_ID;
CREATE GENERATOR CAIXA_ID;
CREATE GENERATOR CAIXA_MOV_ID;
CREATE GENERATOR FECHAMENTO_EST_ID;
CREATE GENERATOR REGISTRO61_ID;
CREATE GENERATOR REGISTRO60M_ID;
CREATE GENERATOR REGISTRO60A_ID;
CREATE GENERATOR CONTADOR_ID;
CREATE GENERATOR ORD_SERVICO_ID;
CREATE GENERATOR OS_HORAS_ID;
CREATE GENERATOR CONTROLEDOCECF_ID;
CREATE GENERATOR PEDIDO_FORMAPAG_ID;
CREATE GENERATOR DADOS_TECNICOS_ID;
CREATE GENERATOR BICOS_ABASTEC_ID;
CREATE GENERATOR BOMBAS_ABASTEC_ID;
CREATE GENERATOR TANQUES_ABASTEC_ID;
CREATE GENERATOR CONFIG_POSTO_ID;
CREATE GENERATOR PLACAS_ABASTEC_ID;
CREATE GENERATOR SCA_PROMOCOES_ID;
CREATE GENERATOR SCA_DET_COND_ITENS_ID;
CREATE GENERATOR SCA_DET_BENE_ITENS_ID;
CREATE GENERATOR RECARGAS_ID;
-- pre-sale number of an order (drawn as NUMPV)
CREATE GENERATOR NUMPV_ID;
-- pre-sale items: callers name this key with and without its _ID suffix,
-- so the generator exists under both names
CREATE GENERATOR GEN_PREVENDA_ITENS_ID;
CREATE GENERATOR GEN_PREVENDA_ITENS_ID_ID;

-- -------------------------------------------------------------- tab tables

CREATE TABLE MESAS (
    ID                 INTEGER NOT NULL,
    NUMERO_MESA        VARCHAR(20),
    DESCRICAO          VARCHAR(50),
    CONSTRAINT PK_MESAS PRIMARY KEY (ID)
);

CREATE TABLE MESAS_ABERTAS (
    ID                 INTEGER NOT NULL,
    ID_MESA            INTEGER NOT NULL,
    DATA               TIMESTAMP,
    HORA               TIMESTAMP,
    VALOR              DOUBLE PRECISION,
    CER_CONFERENCIA    INTEGER,
    STATUS             INTEGER NOT NULL,
    ID_MESA_ORIGEM     INTEGER,
    NUMERO_MESA        VARCHAR(20),
    CONSTRAINT PK_MESAS_ABERTAS PRIMARY KEY (ID)
);

CREATE TABLE MESAS_ITENS (
    ID                 INTEGER NOT NULL,
    ID_MESA            INTEGER NOT NULL,
    ID_PRODUTO         INTEGER NOT NULL,
    QUANT              DOUBLE PRECISION,
    PRECO_UNIT         DOUBLE PRECISION,
    PRECO_TOTAL        DOUBLE PRECISION,
    CANCELADO          CHAR(1),
    ID_MESA_ORIGEM     INTEGER,
    DESCRICAO          VARCHAR(50),
    NUMERO_MESA_ORIG   VARCHAR(20),
    CONSTRAINT PK_MESAS_ITENS PRIMARY KEY (ID)
);

-- ------------------------------------------------ products, groups, stock

CREATE TABLE PRODUTOS (
    ID                 INTEGER NOT NULL,
    DESCRICAO          VARCHAR(90) NOT NULL,
    REFERENCIA         VARCHAR(20),
    EAN13              VARCHAR(13),
    DUN14              VARCHAR(14),
    GRUPO              INTEGER,
    SUBGRUPO           INTEGER,
    UNIDADE            VARCHAR(3),
    QUANT_CAIXA        DOUBLE PRECISION,
    ALIQUOTA_ICMS      DOUBLE PRECISION,
    ALIQUOTA_IPI       DOUBLE PRECISION,
    CLASIFICACAO_FISCAL INTEGER,
    ESTOQUE            DOUBLE PRECISION,
    PRECO_COMPRA       DOUBLE PRECISION,
    PRECO_VENDA        DOUBLE PRECISION,
    TIPOPROD           INTEGER,
    PERC_DESC          DOUBLE PRECISION,
    PERC_COM           DOUBLE PRECISION,
    ATIVO              CHAR(1) NOT NULL,
    TIPO_PRODUTO       INTEGER,
    MARGEM_LUCRO       DOUBLE PRECISION,
    CONTROLAR_ESTOQUE  CHAR(1),
    TRIBUTACAO         INTEGER,
    FRACIONADO         CHAR(1),
    CODIGO_NCM         VARCHAR(8) NOT NULL,
    REDUCAO_BASE       DOUBLE PRECISION,
    BASE_ST            DOUBLE PRECISION,
    EDITA_DESC_PED     CHAR(1) NOT NULL,
    MD5REGISTRO        VARCHAR(32),
    GARANTIA           CHAR(1),
    GARANTIA_MESES     INTEGER,
    DATA_ESTOQUE       TIMESTAMP,
    HORA_ESTOQUE       TIMESTAMP,
    COMBUSTIVEL        CHAR(1),
    IPPT               CHAR(1),
    IAT                CHAR(1),
    MVA                DOUBLE PRECISION,
    ALIQUOTA_PIS       DOUBLE PRECISION,
    ALIQUOTA_COFINS    DOUBLE PRECISION,
    SUBSTANCIA         VARCHAR(255),
    SINCRONIZADO       CHAR(1),
    EXCECAO_NCM        INTEGER,
    INDICEA            VARCHAR(4),
    CST_INTERNO        VARCHAR(3),
    CFOP_INTERNO       VARCHAR(4),
    BENS_CONSUMO       CHAR(1) NOT NULL,
    PROD_COMPONENTE    CHAR(1) NOT NULL,
    IDPRODPRINCIPAL    INTEGER,
    PROD_FINALIDADE    VARCHAR(250),
    VIDAUTIL_MESES     INTEGER,
    COD_CEST           VARCHAR(7),
    CST_PIS            CHAR(2),
    CST_COFINS         CHAR(2),
    PRODUTO_PAI        DATIVO DEFAULT 'F' NOT NULL,
    COD_PRODUTO_PAI    INTEGER,
    PRECO_ATACADO      DOUBLE PRECISION,
    COD_BENEF          VARCHAR(20),
    PERC_FCP           FLOAT,
    LE_BALANCA         CHAR(1),
    CONSTRAINT PK_PRODUTOS PRIMARY KEY (ID)
);

CREATE TABLE GRUPO (
    ID                 INTEGER NOT NULL,
    DESCRICAO          VARCHAR(20),
    ATIVO              CHAR(1) NOT NULL,
    ATIVO_VENDA        CHAR(1) NOT NULL,
    CONSTRAINT PK_GRUPO PRIMARY KEY (ID)
);

CREATE TABLE SUBGRUPO (
    ID                 INTEGER NOT NULL,
    IDGRUPO            INTEGER NOT NULL,
    DESCRICAO          VARCHAR(20),
    ATIVO              CHAR(1) NOT NULL,
    TIPO               INTEGER,
    CONSTRAINT PK_SUBGRUPO PRIMARY KEY (ID)
);

CREATE TABLE ESTOQUE (
    ID                 INTEGER NOT NULL,
    IDEMPRESA          INTEGER NOT NULL,
    IDPRODUTO          INTEGER NOT NULL,
    QUANTIDADE         DOUBLE PRECISION,
    MD5REGISTRO        VARCHAR(32),
    CONSTRAINT PK_ESTOQUE PRIMARY KEY (ID)
);

CREATE TABLE PRODUTOS_CLASSIFICACAO (
    ID                 INTEGER NOT NULL,
    DESCRICAO          VARCHAR(20),
    ALIQUOTA           DOUBLE PRECISION,
    REDUCAO            DOUBLE PRECISION,
    ALIQUOTA_EFETIVA   DOUBLE PRECISION,
    TIPO_TRIBUTACAO    INTEGER,
    INDICEA            VARCHAR(4),
    INDICEB            VARCHAR(4),
    CST_INTERNO        VARCHAR(3),
    CFOP_INTERNO       VARCHAR(4),
    CST_EXTERNO        VARCHAR(3),
    CFOP_EXTERNO       VARCHAR(4),
    CONSTRAINT PK_PRODUTOS_CLASSIFICACAO PRIMARY KEY (ID)
);

CREATE TABLE NCM (
    CODIGO             VARCHAR(10) NOT NULL,
    EXCECAO            INTEGER NOT NULL,
    TABELA             INTEGER,
    DESCRICAO          VARCHAR(512),
    ALIQ_NACIONAL      DOUBLE PRECISION,
    ALIQ_IMPORTACAO    DOUBLE PRECISION,
    ALIQ_ESTADUAL      DOUBLE PRECISION,
    ALIQ_MUNICIPAL     DOUBLE PRECISION,
    CONSTRAINT PK_NCM PRIMARY KEY (CODIGO, EXCECAO)
);

-- components of a composite product (TIPOPROD 1): one row per component
CREATE TABLE PRODUTO_COMPOSTO (
    ID                 INTEGER NOT NULL,
    IDPRODPRINCIPAL    INTEGER NOT NULL,
    ID_PRODUTO         INTEGER NOT NULL,
    QUANTIDADE         DOUBLE PRECISION,
    CONSTRAINT PK_PRODUTO_COMPOSTO PRIMARY KEY (ID)
);

CREATE TABLE PRODUTO_FORNECEDOR (
    ID                 INTEGER NOT NULL,
    IDPRODUTO          INTEGER NOT NULL,
    IDFORNECEDOR       INTEGER NOT NULL,
    REFERENCIA         VARCHAR(20),
    VALOR_COMPRA       DOUBLE PRECISION,
    DATA_ULTCOMPRA     TIMESTAMP,
    CONSTRAINT PK_PRODUTO_FORNECEDOR PRIMARY KEY (ID)
);

-- rates of a product per destination state
CREATE TABLE PRODUTO_ALIQUOTA (
    ID                 INTEGER NOT NULL,
    IDPRODUTO          INTEGER NOT NULL,
    UF                 CHAR(2),
    CST                VARCHAR(3),
    CFOP               VARCHAR(4),
    ALIQUOTA           DOUBLE PRECISION,
    REDUCAO_BASE       DOUBLE PRECISION,
    CONSTRAINT PK_PRODUTO_ALIQUOTA PRIMARY KEY (ID)
);

CREATE TABLE CST (
    ID                 INTEGER NOT NULL,
    CODIGO             VARCHAR(3),
    DESCRICAO          VARCHAR(250),
    CONSTRAINT PK_CST PRIMARY KEY (ID)
);

CREATE TABLE CFOP (
    ID                 INTEGER NOT NULL,
    CODIGO             VARCHAR(4),
    DESCRICAO          VARCHAR(250),
    CONSTRAINT PK_CFOP PRIMARY KEY (ID)
);

CREATE TABLE CST_PIS_COFINS (
    ID                 INTEGER NOT NULL,
    CODIGO             CHAR(2),
    DESCRICAO          VARCHAR(250),
    CONSTRAINT PK_CST_PIS_COFINS PRIMARY KEY (ID)
);

CREATE TABLE TAB_CEST (
    ID                 INTEGER NOT NULL,
    COD_CEST           VARCHAR(7),
    CODIGO_NCM         VARCHAR(8),
    DESCRICAO          VARCHAR(512),
    CONSTRAINT PK_TAB_CEST PRIMARY KEY (ID)
);

-- ------------------------------------------- users, employees, company

CREATE TABLE USUARIOS (
    ID                 INTEGER NOT NULL,
    USUARIO            VARCHAR(20) NOT NULL,
    SENHA              VARCHAR(20),
    ATIVO              CHAR(1) NOT NULL,
    TIPO_USUARIO       INTEGER NOT NULL,
    NOME_USUARIO       VARCHAR(30),
    ID_FUNCIONARIO     INTEGER NOT NULL,
    CONSTRAINT PK_USUARIOS PRIMARY KEY (ID)
);

CREATE TABLE FUNCIONARIO (
    ID                 INTEGER NOT NULL,
    NOME               VARCHAR(50),
    ENDERECO           VARCHAR(30),
    NUMERO             VARCHAR(10),
    BAIRRO             VARCHAR(20),
    CIDADE             VARCHAR(20),
    CEP                VARCHAR(10),
    UF                 CHAR(2),
    TELEFONE           VARCHAR(12),
    TELEFAX            VARCHAR(12),
    CELULAR            VARCHAR(12),
    CNPJ_CPF           VARCHAR(20),
    INSC_RG            VARCHAR(20),
    FILIACAO_PAI       VARCHAR(50),
    FILIACAO_MAE       VARCHAR(50),
    DATA_NASC          TIMESTAMP,
    DATA_ADMISSAO      TIMESTAMP,
    DATA_DEMISSAO      TIMESTAMP,
    SALARIO            DOUBLE PRECISION,
    COMISSAO           CHAR(1),
    PERC_COMISSAO      DOUBLE PRECISION,
    ATIVO              CHAR(1) NOT NULL,
    OBSERVACOES        BLOB SUB_TYPE TEXT,
    EMAIL              VARCHAR(200),
    TIPO               INTEGER,
    TIPO_COM           INTEGER,
    SINCRONIZADO       CHAR(1),
    CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (ID)
);

CREATE TABLE EMPRESA (
    ID                 INTEGER NOT NULL,
    RAZAO_SOCIAL       VARCHAR(50),
    ENDERECO           VARCHAR(30),
    NUMERO             VARCHAR(10),
    COMPLEMENTO        VARCHAR(20),
    BAIRRO             VARCHAR(20),
    CIDADE             VARCHAR(20),
    UF                 CHAR(2),
    CEP                VARCHAR(10),
    CNPJ_CPF           VARCHAR(20),
    INSCRICAO_RG       VARCHAR(20),
    TELEFONE           VARCHAR(12),
    TELEFAX            VARCHAR(12),
    CONTATO            VARCHAR(50),
    EMAIL              VARCHAR(200),
    SITE               VARCHAR(200),
    INSC_MUNIC         VARCHAR(20),
    FANTASIA           VARCHAR(50),
    COD_MUNICIPIO      VARCHAR(8),
    IDCONTADOR         INTEGER,
    CRT                INTEGER NOT NULL,
    COD_SUFRAMA        VARCHAR(9),
    CNAE               CHAR(9),
    NIRE               VARCHAR(20),
    NOME_RESP          VARCHAR(40),
    COD_ASSIN          INTEGER NOT NULL,
    CPF_RESP           VARCHAR(18),
    CEP_RESP           VARCHAR(10),
    END_RESP           VARCHAR(40),
    NUM_RESP           VARCHAR(10),
    COMPL_RESP         VARCHAR(20),
    BAIRRO_RESP        VARCHAR(20),
    FONE_RESP          VARCHAR(14),
    FAX_RESP           VARCHAR(14),
    EMAIL_RESP         VARCHAR(100),
    CONSTRAINT PK_EMPRESA PRIMARY KEY (ID)
);

-- one row of settings per company, keyed by the company. The PED_... flags
-- and NFE_SERIE sit where the table has them; on a new database the upgrade
-- steps that add them fail harmlessly and go on.
CREATE TABLE CONFIG (
    ID_EMPRESA                     INTEGER NOT NULL,
    TIPO_EMPRESA                   INTEGER,
    TIPO_BUSCA_CLIENTE             INTEGER,
    CONF_LANC_CAIXA                CHAR(1),
    TIPODOC_PADRAO                 INTEGER,
    EXIBIR                         INTEGER,
    CADASTRAR_CHEQUES              CHAR(1) NOT NULL,
    PATHLOGOMARCA                  VARCHAR(200),
    TELAVENDAPADRAO                INTEGER,
    CLIENTE_PADRAO                 INTEGER,
    VENDEDOR_PADRAO                INTEGER,
    CLASSIFICA_PADRAO              INTEGER,
    FORMAPAG_PADRAO                INTEGER,
    INDICE_TIJOLO                  DOUBLE PRECISION,
    INDICE_ISOPOR                  DOUBLE PRECISION,
    GRUPO_PADRAO                   INTEGER,
    TIPO_COMISSAO                  INTEGER,
    INDICE_OUTROS                  DOUBLE PRECISION,
    MARGEM_LUCRO                   DOUBLE PRECISION,
    TIPO_CALC_PERC                 INTEGER,
    ESTOQUE_NEGATICO               CHAR(1),
    PERMITIRVALORNEGATIVO          CHAR(1),
    NUMPED_SEQ                     CHAR(1),
    COMISSAO_INTEGRAL_SEG          CHAR(1) NOT NULL,
    COMISSAO_INTEGRAL_TER          CHAR(1) NOT NULL,
    COMISSAO_INTEGRAL_QUA          CHAR(1) NOT NULL,
    COMISSAO_INTEGRAL_QUI          CHAR(1) NOT NULL,
    COMISSAO_INTEGRAL_SEX          CHAR(1) NOT NULL,
    COMISSAO_INTEGRAL_SAB          CHAR(1) NOT NULL,
    COMISSAO_INTEGRAL_DOM          CHAR(1) NOT NULL,
    ATUALIZAR_PRECO                CHAR(1),
    CONTROLAR_ESTCOMP              CHAR(1) NOT NULL,
    VERSAO_LAYOUT                  VARCHAR(3),
    COD_SUFRAMA                    VARCHAR(9),
    PERFIL_APRESENTA               VARCHAR(1),
    INDICADOR_ATV                  INTEGER,
    COD_PAIS                       VARCHAR(5),
    DIAS_AGENDA                    INTEGER,
    MODELO_PEDIDO                  INTEGER,
    PED_EDITAR_CLI                 CHAR(1) NOT NULL,
    NFE_FORMA_EMISS                INTEGER,
    NFE_PATH_LOGOMARCA             VARCHAR(256),
    NFE_SALVAR_ARQ                 CHAR(1),
    NFE_PATH_ARQUIVO               VARCHAR(256),
    NFE_PATH_CERTF                 VARCHAR(256),
    NFE_SERIE_CERTF                VARCHAR(50),
    NFE_SENHA_CERTF                VARCHAR(50),
    NFE_WS_UF                      CHAR(2),
    NFE_WS_AMBIENTE                INTEGER,
    NFE_WS_HOST                    VARCHAR(50),
    NFE_WS_PORTA                   VARCHAR(20),
    NFE_WS_USUARIO                 VARCHAR(30),
    NFE_WS_SENHA                   VARCHAR(30),
    NFE_EMAIL_HOST                 VARCHAR(50),
    NFE_EMAIL_PORTA                VARCHAR(20),
    NFE_EMAIL_USUARIO              VARCHAR(30),
    NFE_EMAIL_SENHA                VARCHAR(30),
    NFE_VERSAODF                   INTEGER NOT NULL,
    NFE_TOKEN                      VARCHAR(100),
    RATEAR_DESC_ITENS              CHAR(1),
    TEF_CNPJ_OPERADORA             VARCHAR(14),
    NFE_IDTOKEN                    VARCHAR(10),
    PED_TRAZ_NOTA_PENDENTE         DATIVO DEFAULT 'F' NOT NULL,
    PED_INC_OBSERVACAO             DATIVO DEFAULT 'F' NOT NULL,
    PED_SEQ_SEGUNDA_VIA            DATIVO DEFAULT 'F' NOT NULL,
    PED_SENHA_CANCELA_ITEM         DATIVO DEFAULT 'F' NOT NULL,
    PED_SENHA_SANGRIA              DATIVO DEFAULT 'F' NOT NULL,
    PED_SENHA_SUPRIMENTO           DATIVO DEFAULT 'F' NOT NULL,
    PED_SANGRIA_1_VIA              DATIVO DEFAULT 'F' NOT NULL,
    PED_VENDEDO_NOVA_VENDA         DATIVO DEFAULT 'F' NOT NULL,
    NFE_SERIE                      INTEGER,
    PED_SENHA_SANGRIA_SUPRIMENTO   DATIVO DEFAULT 'F' NOT NULL,
    PED_UMA_VIA_SANGRIA_SUPRIMENTO DATIVO DEFAULT 'F' NOT NULL,
    PED_ZERA_PIS_COFINS_SIMPLES    DATIVO DEFAULT 'F' NOT NULL,
    PED_LIBERA_ENVIO_CONTIGENCIA   DATIVO DEFAULT 'F' NOT NULL,
    PED_CPF_NOVA_VENDA             CHAR(1) NOT NULL,
    PED_SENHA_GERENTE_MULTIPLICADO CHAR(1) NOT NULL,
    GERA_SEQUENCIA_PROPRIA         CHAR(1) NOT NULL,
    SEQUENCIA_INTELIGENTE          CHAR(1) NOT NULL,
    NFE_SSL                        INTEGER,
    TIPO_IMPRESSAO                 INTEGER,
    LIMITE_SANGRIA                 DOUBLE PRECISION,
    IMP_GERENCIAL_POS              CHAR(1),
    NFE_ADD_DADOS_TEC              CHAR(1),
    RESPTEC_CNPJ                   VARCHAR(14),
    RESPTEC_CONTATO                VARCHAR(45),
    RESPTEC_EMAIL                  VARCHAR(80),
    RESPTEC_FONE                   VARCHAR(15),
    RESPTEC_IDCSRT                 INTEGER,
    RESPTEC_HASHCSRT               VARCHAR(50),
    FORCARGERARTAGREJ38            INTEGER,
    VERIFICAR_LIMITECH             CHAR(1),
    CUPOM_DUAS_VIAS                CHAR(1),
    USA_PIANPAD_CPF                CHAR(1),
    IDENT_USER_PINPAD              VARCHAR(20),
    CHAVE_USER_PINPAD              VARCHAR(20),
    SCA_COD_EMP                    INTEGER,
    SCA_COD_LOCAL                  INTEGER,
    SCA_USUARIO                    VARCHAR(100),
    SCA_SENHA                      VARCHAR(100),
    SCA_URL_1                      VARCHAR(200),
    SCA_URL_2                      VARCHAR(200),
    SCA_URL_3                      VARCHAR(200),
    SCA_INTERVALO                  INTEGER,
    SCA_DATA_INICIO                DATE,
    IMPRESSORA_PADRAO              VARCHAR(100),
    TIPO_CUPOM_NFCE                INTEGER,
    SSLTYPE                        INTEGER,
    AGENDA_COM_VALOR               CHAR(1),
    FTP_HOST                       VARCHAR(256),
    FTP_PORTA                      INTEGER,
    FTP_USER                       VARCHAR(50),
    FTP_PASSWORD                   VARCHAR(50),
    FTP_PASTA                      VARCHAR(256),
    TEF_DLL                        CHAR(1),
    TIPOPIX                        INTEGER,
    TOKENPIX                       VARCHAR(256),
    SECRETPIX                      VARCHAR(256),
    USAR_PIX_ONLINE                CHAR(1),
    ENVIA_NFCE_CLIENTE             CHAR(1),
    ENVIA_NFCE_CONTADOR            CHAR(1),
    EMAIL_CONTADOR                 VARCHAR(200),
    SINC_ONLINE                    CHAR(1),
    PINPAD_PORT                    VARCHAR(50),
    PINPAD_PARAMSSTRING            VARCHAR(512),
    PINPAD_FILE                    VARCHAR(256),
    PINPAD_LEVEL                   INTEGER,
    PINPAD_MSGALIGN                INTEGER,
    PINPAD_MSGWORDWRAP             CHAR(1),
    PESQ_SATISFACAO                CHAR(1),
    PINPAD_MSG_DISPLAY1            VARCHAR(25),
    PINPAD_MSG_DISPLAY2            VARCHAR(25),
    USAR_REFERENCIA                CHAR(1),
    CONSTRAINT PK_CONFIG PRIMARY KEY (ID_EMPRESA)
);

-- registration data of the fiscal-printer program (one row)
CREATE TABLE DADOS_TECNICOS (
    ID                 INTEGER NOT NULL,
    EMPRESA            VARCHAR(100) NOT NULL,
    NR_LAUDO_TECNICO   VARCHAR(50) NOT NULL,
    CNPJ               VARCHAR(36) NOT NULL,
    INSCEST            VARCHAR(40) NOT NULL,
    INSCMUN            VARCHAR(40) NOT NULL,
    DENOMINACAO        VARCHAR(100) NOT NULL,
    PAFECF             VARCHAR(40) NOT NULL,
    VERSAO             VARCHAR(10) NOT NULL,
    MD5                VARCHAR(64) NOT NULL,
    VERSAO_ERPAFECF    VARCHAR(10) NOT NULL,
    CONTATO            VARCHAR(40) NOT NULL,
    ENDERECO           VARCHAR(200) NOT NULL,
    TELEFONE           VARCHAR(30) NOT NULL,
    MD5REGISTRO        VARCHAR(32),
    NUMSERFAB          VARCHAR(20),
    DATA_ESTOQUE       TIMESTAMP,
    HORA_ESTOQUE       TIMESTAMP,
    CIDADE             VARCHAR(20),
    UF                 CHAR(2),
    CEP                VARCHAR(10),
    CONSTRAINT PK_DADOS_TECNICOS PRIMARY KEY (ID)
);

-- fiscal-printer document counters per station
CREATE TABLE CONTROLEDOCECF (
    ID                 INTEGER NOT NULL,
    COO                INTEGER,
    GNF                INTEGER,
    GRG                INTEGER,
    CDC                INTEGER,
    SIGLA              VARCHAR(2),
    DATA               TIMESTAMP,
    HORA               TIMESTAMP,
    CAIXA              VARCHAR(4),
    IDEMPRESA          INTEGER NOT NULL,
    MD5REGISTRO        VARCHAR(32),
    CONSTRAINT PK_CONTROLEDOCECF PRIMARY KEY (ID)
);

-- station registry of the installation
CREATE TABLE DADOS_PDV (
    ID                 INTEGER NOT NULL,
    CAIXA              VARCHAR(3),
    DESCRICAO          VARCHAR(50),
    NUMSERIEECF        VARCHAR(30),
    MODELO_ECF         VARCHAR(20),
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_DADOS_PDV PRIMARY KEY (ID)
);

-- ------------------------------------------------------------------ contacts

-- customers and suppliers: a new contact takes MAX(ID) + 1 (no generator)
CREATE TABLE CONTATO (
    ID                 INTEGER NOT NULL,
    TIPO               INTEGER,
    NOME               VARCHAR(50),
    FANTASIA           VARCHAR(50),
    ENDERECO           VARCHAR(30),
    NUM_END            VARCHAR(10),
    COMPLEMENTO        VARCHAR(20),
    BAIRRO_END         VARCHAR(20),
    CIDADE_END         VARCHAR(20),
    UF_END             CHAR(2),
    CEP_END            VARCHAR(10),
    COD_MUNICIPIO      VARCHAR(8),
    CNPJ_CPF           VARCHAR(18),
    INSC_RG            VARCHAR(18),
    TELEFONE           VARCHAR(12),
    CELULAR            VARCHAR(12),
    EMAIL              VARCHAR(200),
    LIMITE_CREDITO     DOUBLE PRECISION,
    DATA_CADASTRO      TIMESTAMP,
    ATIVO              CHAR(1),
    OBSERVACOES        BLOB SUB_TYPE TEXT,
    SINCRONIZADO       CHAR(1),
    CONSTRAINT PK_CONTATO PRIMARY KEY (ID)
);

CREATE TABLE CONTATO_ADC (
    ID                 INTEGER NOT NULL,
    IDCONTATO          INTEGER NOT NULL,
    NOME               VARCHAR(50),
    TELEFONE           VARCHAR(12),
    CELULAR            VARCHAR(12),
    EMAIL              VARCHAR(200),
    CONSTRAINT PK_CONTATO_ADC PRIMARY KEY (ID)
);

CREATE TABLE TIPOENDERECO (
    ID                 INTEGER NOT NULL,
    DESCRICAO          VARCHAR(20),
    CONSTRAINT PK_TIPOENDERECO PRIMARY KEY (ID)
);

CREATE TABLE ENDERECO (
    ID                 INTEGER NOT NULL,
    IDCONTATO          INTEGER NOT NULL,
    IDTIPOENDERECO     INTEGER,
    ENDERECO           VARCHAR(30),
    NUMERO             VARCHAR(10),
    COMPLEMENTO        VARCHAR(20),
    BAIRRO             VARCHAR(20),
    CIDADE             VARCHAR(20),
    UF                 CHAR(2),
    CEP                VARCHAR(10),
    COD_MUNICIPIO      VARCHAR(8),
    CONSTRAINT PK_ENDERECO PRIMARY KEY (ID)
);

CREATE TABLE UF (
    ID                 INTEGER NOT NULL,
    SIGLA              CHAR(2),
    NOME               VARCHAR(30),
    COD_IBGE           INTEGER,
    CONSTRAINT PK_UF PRIMARY KEY (ID)
);

CREATE TABLE COD_MUN_IBGE (
    ID                 INTEGER NOT NULL,
    COD_MUNICIPIO      VARCHAR(8),
    MUNICIPIO          VARCHAR(60),
    UF                 CHAR(2),
    CONSTRAINT PK_COD_MUN_IBGE PRIMARY KEY (ID)
);

CREATE TABLE CONTADOR (
    ID                 INTEGER NOT NULL,
    NOME               VARCHAR(50),
    CPF                VARCHAR(14),
    CNPJ               VARCHAR(18),
    CRC                VARCHAR(15),
    ENDERECO           VARCHAR(30),
    NUMERO             VARCHAR(10),
    COMPLEMENTO        VARCHAR(20),
    BAIRRO             VARCHAR(20),
    CEP                VARCHAR(10),
    COD_MUNICIPIO      VARCHAR(8),
    TELEFONE           VARCHAR(14),
    TELEFAX            VARCHAR(14),
    EMAIL              VARCHAR(100),
    CONSTRAINT PK_CONTADOR PRIMARY KEY (ID)
);

CREATE TABLE AGENDA (
    ID                 INTEGER NOT NULL,
    DATA               TIMESTAMP,
    HORA               TIMESTAMP,
    IDCONTATO          INTEGER,
    IDFUNCIONARIO      INTEGER,
    DESCRICAO          VARCHAR(200),
    VALOR              DOUBLE PRECISION,
    STATUS             INTEGER,
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_AGENDA PRIMARY KEY (ID)
);

-- -------------------------------------------------------------- sales orders

CREATE TABLE PEDIDO_CLASSIFICACAO (
    ID                 INTEGER NOT NULL,
    DESCRICAO          VARCHAR(50),
    TIPO               INTEGER,
    TIPO_MOVIMENTO     INTEGER,
    BAIXAR_ESTOQUE     CHAR(1),
    GERAR_MOVIMENTO    CHAR(1),
    MODELO             VARCHAR(2),
    SERIE              CHAR(1),
    DEVOLUCAO          CHAR(1),
    CFOP               VARCHAR(4),
    CST                VARCHAR(3),
    CONSTRAINT PK_PEDIDO_CLASSIFICACAO PRIMARY KEY (ID)
);

CREATE TABLE FORMA_PAGTO (
    ID                 INTEGER NOT NULL,
    DESCRICAO          VARCHAR(20),
    TIPO_DOCUMENTO     INTEGER,
    PARCELAS           INTEGER,
    INTERVALO_DIAS     INTEGER,
    ATIVO              CHAR(1),
    CONSTRAINT PK_FORMA_PAGTO PRIMARY KEY (ID)
);

-- IDOPERADOR, ID_CAIXA, ID_CAIXA_MOV and STATUS_CONTING_SRV sit where the
-- record signature expects them; the upgrade steps that append them to older
-- databases fail harmlessly here.
CREATE TABLE PEDIDO (
    ID                 INTEGER NOT NULL,
    PEDIDO_NUM         VARCHAR(10),
    IDCLIENTE          INTEGER NOT NULL,
    ID_VENDEDOR        INTEGER NOT NULL,
    DATA_PEDIDO        TIMESTAMP,
    HORA_PEDIDO        TIMESTAMP,
    DATA_ENTREGA       TIMESTAMP,
    HORA_ENTREGA       TIMESTAMP,
    ID_CLASSIFICACAO   INTEGER NOT NULL,
    CONFIRMADA         CHAR(1),
    ENTREGUE           CHAR(1),
    VALOR              DOUBLE PRECISION,
    DESCONTO           DOUBLE PRECISION,
    ACRESCIMO          DOUBLE PRECISION,
    OUTRAS_DESPESAS    DOUBLE PRECISION,
    VALOR_TOTAL        DOUBLE PRECISION,
    CANCELADO          CHAR(1),
    ID_FORMAPAG        INTEGER,
    END_ENTREGA        VARCHAR(30),
    NUM_END_ENTREGA    VARCHAR(10),
    COMPL_END_ENTREGA  VARCHAR(20),
    BAIRRO_END_ENTREGA VARCHAR(20),
    CID_END_ENTREGA    VARCHAR(20),
    UF_END_ENTREGA     CHAR(2),
    CEP_END_ENTREGA    VARCHAR(10),
    CLIENTE            VARCHAR(50),
    TIPODOC            INTEGER,
    TIPO_PEDIDO        INTEGER,
    VALOR_REAL         DOUBLE PRECISION,
    MARGEM_VENDA       DOUBLE PRECISION,
    VALOR_COMISSAO     DOUBLE PRECISION,
    TOTAL_GERAL        DOUBLE PRECISION,
    COO                INTEGER,
    CCF                INTEGER,
    GNF                INTEGER,
    DAV                VARCHAR(1),
    CNPJCPF            VARCHAR(18),
    INSCEST            VARCHAR(18),
    VALOR_TROCO        DOUBLE PRECISION,
    CAIXA              VARCHAR(3),
    IDEMPRESA          INTEGER NOT NULL,
    DAV_IMPRESSO       INTEGER,
    CST                VARCHAR(3),
    CFOP               VARCHAR(4),
    ALIQ_ICMS          DOUBLE PRECISION,
    BASE_ICMS          DOUBLE PRECISION,
    VALOR_ICMS         DOUBLE PRECISION,
    ALIQ_ICMS_ST       DOUBLE PRECISION,
    BASE_ICMS_ST       DOUBLE PRECISION,
    VALOR_ICMS_ST      DOUBLE PRECISION,
    VALOR_PIS          DOUBLE PRECISION,
    VALOR_COFINS       DOUBLE PRECISION,
    VALOR_IPI          DOUBLE PRECISION,
    MD5REGISTRO        VARCHAR(32),
    NUMPV              VARCHAR(10),
    CER                INTEGER,
    ID_MESA            INTEGER,
    ABASTECIMENTO      CHAR(1),
    STATUS_ABASTEC     INTEGER,
    NUMSERIEECF        VARCHAR(30),
    PLACA_VEIC         VARCHAR(10),
    ODOMETRO           VARCHAR(10),
    CHAVE_NFE          VARCHAR(100),
    STATUS_NFE         CHAR(3),
    PROTOCOLO_NFE      VARCHAR(100),
    RECIBO_NFE         VARCHAR(100),
    DEVOLUCAO          CHAR(1),
    NUMERO_DOC         VARCHAR(10),
    SINCRONIZADO       CHAR(1),
    IDUSUARIOCANC      INTEGER,
    MODELO_ECF         VARCHAR(20),
    VALOR_CARGA_TRIB   DOUBLE PRECISION,
    NUMDAV             VARCHAR(10),
    TIPO_FRETE         INTEGER,
    VALOR_FRETE        DOUBLE PRECISION,
    VALOR_SEGURO       DOUBLE PRECISION,
    VALOR_OUTROS       DOUBLE PRECISION,
    BASE_ISS           DOUBLE PRECISION,
    VALOR_ISS          DOUBLE PRECISION,
    BASE_PIS           DOUBLE PRECISION,
    BASE_COFINS        DOUBLE PRECISION,
    BASE_IPI           DOUBLE PRECISION,
    IDPLANOCONTAS      INTEGER,
    IDCENTROCUSTO      INTEGER,
    NFE_TIPOEMISS      INTEGER,
    NAUTORIZA_VIDALINK VARCHAR(20),
    NUM_LOTE           VARCHAR(20),
    NATOP              VARCHAR(250),
    VAL_CARGA_FED      DOUBLE PRECISION,
    VAL_CARGA_EST      DOUBLE PRECISION,
    VAL_CARGA_MUN      DOUBLE PRECISION,
    DIGESTVALUE        VARCHAR(40),
    VER_APLICACAO      VARCHAR(15),
    DH_RECBTO          TIMESTAMP,
    RET_SEFAZ          VARCHAR(512),
    DESCONTO_PROD      DOUBLE PRECISION,
    NOME_ARQXML        VARCHAR(80),
    IDOPERADOR         INTEGER,
    ID_CAIXA           INTEGER,
    ID_CAIXA_MOV       INTEGER,
    STATUS_CONTING_SRV DSTATUSCONTIG DEFAULT 'P',
    CHAVE_NFE_CONT     VARCHAR(47),
    VALOR_FCP          DOUBLE PRECISION,
    ACRESCIMO_PROD     DOUBLE PRECISION,
    ID_PROMOCAO        BIGINT,
    CONT_SINC          CHAR(1),
    SINC_SCANTECH      CHAR(1),
    ORIGEM             VARCHAR(10),
    CONSTRAINT PK_PEDIDO PRIMARY KEY (ID)
);

CREATE TABLE PEDIDO_ITENS (
    ID                 INTEGER NOT NULL,
    IDPEDIDO           INTEGER NOT NULL,
    IDPRODUTO          INTEGER NOT NULL,
    DESCRICAO          VARCHAR(50),
    QUANTIDADE         DOUBLE PRECISION,
    VALOR              DOUBLE PRECISION,
    DESCONTO           DOUBLE PRECISION,
    ACRESCIMO          DOUBLE PRECISION,
    VALOR_TOTAL        DOUBLE PRECISION,
    MARGEM             DOUBLE PRECISION,
    VALOR_REAL         DOUBLE PRECISION,
    TIPOPROD           INTEGER,
    CANCELADO          CHAR(1),
    NUM_ITEM           INTEGER,
    EAN13              VARCHAR(14),
    CST                VARCHAR(3),
    CFOP               VARCHAR(4),
    ALIQ_ICMS          DOUBLE PRECISION,
    BASE_ICMS          DOUBLE PRECISION,
    VALOR_ICMS         DOUBLE PRECISION,
    REDUCAO_BASE       DOUBLE PRECISION,
    ALIQ_ICMS_ST       DOUBLE PRECISION,
    BASE_ICMS_ST       DOUBLE PRECISION,
    VALOR_ICMS_ST      DOUBLE PRECISION,
    VALOR_PIS          DOUBLE PRECISION,
    VALOR_COFINS       DOUBLE PRECISION,
    VALOR_IPI          DOUBLE PRECISION,
    MD5REGISTRO        VARCHAR(32),
    ID_BICO            INTEGER,
    ID_TANQUE          INTEGER,
    ID_BOMBA           INTEGER,
    EI                 DOUBLE PRECISION,
    EF                 DOUBLE PRECISION,
    MVA                DOUBLE PRECISION,
    ID_VENDEDOR        INTEGER,
    COO                INTEGER,
    CCF                INTEGER,
    GNF                INTEGER,
    NUMSERIEECF        VARCHAR(30),
    SINCRONIZADO       CHAR(1),
    DESCONTO_TOTAL     DOUBLE PRECISION,
    CST_PIS            CHAR(2),
    BASE_PIS           DOUBLE PRECISION,
    ALIQ_PIS           DOUBLE PRECISION,
    CST_COFINS         CHAR(2),
    BASE_COFINS        DOUBLE PRECISION,
    ALIQ_COFINS        DOUBLE PRECISION,
    ID_USUARIO_CANC    INTEGER,
    PERC_FCP           DOUBLE PRECISION,
    VALOR_FCP          DOUBLE PRECISION,
    DESC_PROMO         CHAR(1),
    TIPO_DESCONTO      INTEGER,
    DESC_APLICADO      CHAR(1),
    CONSTRAINT PK_PEDIDO_ITENS PRIMARY KEY (ID)
);

CREATE TABLE PEDIDO_FORMAPAG (
    ID                 INTEGER NOT NULL,
    IDPEDIDO           INTEGER NOT NULL,
    VALOR              DOUBLE PRECISION,
    TROCO              DOUBLE PRECISION,
    TIPO_DOCUMENTO     INTEGER,
    DESCRICAO          VARCHAR(20),
    CONFIRMADO         CHAR(1),
    MD5REGISTRO        VARCHAR(32),
    DESCONTO           DOUBLE PRECISION,
    COO                INTEGER,
    CCF                INTEGER,
    GNF                INTEGER,
    NUMSERIEECF        VARCHAR(30),
    VINCULAR           CHAR(1) NOT NULL,
    TIPO_TEF           VARCHAR(10),
    NOME_REDE          VARCHAR(20),
    NSU_DOC            VARCHAR(10),
    CONSTRAINT PK_PEDIDO_FORMAPAG PRIMARY KEY (ID)
);

-- notes of an item and ticket numbers called out for an order (the upgrade
-- steps add their keys, generators and triggers)
CREATE TABLE PEDIDO_ITEM_OBSERVACAO (
    ID                 INTEGER NOT NULL,
    IDPEDIDO           INTEGER,
    IDPEDIDOITEM       INTEGER NOT NULL,
    OBSERVACAO         VARCHAR(255)
);

CREATE TABLE SENHA (
    ID                 INTEGER NOT NULL,
    IDPEDIDO           INTEGER NOT NULL,
    SENHA              INTEGER NOT NULL,
    DATA               TIMESTAMP NOT NULL
);

-- components moved out of stock by an item of a composite product
CREATE TABLE PEDIDO_COMPOSICAO_ITEM (
    ID                 INTEGER NOT NULL,
    IDPEDIDO           INTEGER NOT NULL,
    IDPEDIDOITEM       INTEGER NOT NULL,
    IDPRODUTO          INTEGER NOT NULL,
    QUANTIDADE         DOUBLE PRECISION,
    CONSTRAINT PK_PEDIDO_COMPOSICAO_ITEM PRIMARY KEY (ID)
);

CREATE TABLE MOVIMENTO_EST (
    ID                 INTEGER NOT NULL,
    IDPRODUTO          INTEGER NOT NULL,
    QUANTIDADE         DOUBLE PRECISION,
    DATA               TIMESTAMP,
    HORA               TIMESTAMP,
    IDEMPRESA          INTEGER NOT NULL,
    CONSTRAINT PK_MOVIMENTO_EST PRIMARY KEY (ID)
);

CREATE TABLE FECHAMENTO_EST (
    ID                 INTEGER NOT NULL,
    MES                VARCHAR(2),
    ANO                VARCHAR(4),
    ID_PRODUTO         INTEGER NOT NULL,
    QUANTIDADE         DOUBLE PRECISION,
    IDEMPRESA          INTEGER NOT NULL,
    CONSTRAINT PK_FECHAMENTO_EST PRIMARY KEY (ID)
);

CREATE TABLE TABELA_COMISSAO (
    ID                 INTEGER NOT NULL,
    DESCRICAO          VARCHAR(50),
    IDFUNCIONARIO      INTEGER,
    IDGRUPO            INTEGER,
    PERC_COMISSAO      DOUBLE PRECISION,
    CONSTRAINT PK_TABELA_COMISSAO PRIMARY KEY (ID)
);

-- ---------------------------------------------- cash, accounts, cheques

CREATE TABLE CAIXA (
    ID                 INTEGER NOT NULL,
    DATA_ABERTURA      TIMESTAMP,
    HORA_ABERTURA      TIMESTAMP,
    VALOR_ABERTURA     DOUBLE PRECISION,
    IDFUNC             INTEGER NOT NULL,
    DATA_FECHAMENTO    TIMESTAMP,
    HORA_FECHAMENTO    TIMESTAMP,
    VALOR_FECHAMENTO   DOUBLE PRECISION,
    FECHADO            VARCHAR(1),
    IDEMPRESA          INTEGER NOT NULL,
    CAIXA              VARCHAR(3),
    NUMSERIEFAB        VARCHAR(20),
    IDOPERADOR         INTEGER NOT NULL,
    CONSTRAINT PK_CAIXA PRIMARY KEY (ID)
);

CREATE TABLE CAIXA_MOV (
    ID                 INTEGER NOT NULL,
    ID_CAIXA           INTEGER NOT NULL,
    DATA_MOV           TIMESTAMP,
    HISTORICO          VARCHAR(50),
    ORIGEM             VARCHAR(20),
    DC                 VARCHAR(1),
    VALOR              DOUBLE PRECISION,
    IDFUNC             INTEGER NOT NULL,
    IDPEDIDO           INTEGER,
    SINCRONIZADO       VARCHAR(1),
    MOTIVO_SANGRIA     VARCHAR(200),
    CONSTRAINT PK_CAIXA_MOV PRIMARY KEY (ID)
);

CREATE TABLE CONTAS (
    ID                 INTEGER NOT NULL,
    IDCONTATO          INTEGER NOT NULL,
    DATA_LANC          TIMESTAMP,
    ORIGEM             INTEGER,
    IDPEDIDO           INTEGER,
    TIPO               INTEGER,
    NUMCONTA           VARCHAR(10),
    SERIE              INTEGER,
    DATA_VENC          TIMESTAMP,
    DATA_QUIT          TIMESTAMP,
    VALOR_CONTA        DOUBLE PRECISION,
    VALOR_DESCONTO     DOUBLE PRECISION,
    VALOR_ACRESCIMO    DOUBLE PRECISION,
    JUROS              DOUBLE PRECISION,
    MULTA              DOUBLE PRECISION,
    VALOR_QUITATO      DOUBLE PRECISION,
    STATUS             INTEGER,
    CONTATO            VARCHAR(50),
    DOC_CONTATO        VARCHAR(20),
    IDOS               INTEGER,
    IDEMPRESA          INTEGER NOT NULL,
    CONSTRAINT PK_CONTAS PRIMARY KEY (ID)
);

CREATE TABLE CHEQUES (
    ID                 INTEGER NOT NULL,
    IDCONTATO          INTEGER,
    IDPEDIDO           INTEGER,
    BANCO              VARCHAR(3),
    AGENCIA            VARCHAR(10),
    CONTA              VARCHAR(20),
    NUMERO             VARCHAR(20),
    EMITENTE           VARCHAR(50),
    VALOR              DOUBLE PRECISION,
    DATA_EMISSAO       TIMESTAMP,
    DATA_VENC          TIMESTAMP,
    STATUS             INTEGER,
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_CHEQUES PRIMARY KEY (ID)
);

-- prepaid mobile top-ups sold at a station
CREATE TABLE RECARGAS (
    ID                 INTEGER NOT NULL,
    DATA               TIMESTAMP,
    HORA               TIMESTAMP,
    CAIXA              VARCHAR(3),
    OPERADORA          VARCHAR(20),
    DDD                VARCHAR(3),
    TELEFONE           VARCHAR(12),
    VALOR              DOUBLE PRECISION,
    TIPO_DOCUMENTO     INTEGER,
    NSU                VARCHAR(20),
    IDPEDIDO           INTEGER,
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_RECARGAS PRIMARY KEY (ID)
);

-- ------------------------------------------------------------------ purchases

CREATE TABLE COMPRAS (
    ID                 INTEGER NOT NULL,
    IDFORNECEDOR       INTEGER NOT NULL,
    NUM_NOTA           VARCHAR(20),
    SERIE              VARCHAR(3),
    DATA_EMISSAO       TIMESTAMP,
    DATA_ENTRADA       TIMESTAMP,
    VALOR              DOUBLE PRECISION,
    DESCONTO           DOUBLE PRECISION,
    VALOR_TOTAL        DOUBLE PRECISION,
    IDEMPRESA          INTEGER NOT NULL,
    CONSTRAINT PK_COMPRAS PRIMARY KEY (ID)
);

CREATE TABLE COMPRAS_ITENS (
    ID                 INTEGER NOT NULL,
    IDCOMPRA           INTEGER NOT NULL,
    IDPRODUTO          INTEGER NOT NULL,
    QUANTIDADE         DOUBLE PRECISION,
    VALOR              DOUBLE PRECISION,
    DESCONTO           DOUBLE PRECISION,
    VALOR_TOTAL        DOUBLE PRECISION,
    CONSTRAINT PK_COMPRAS_ITENS PRIMARY KEY (ID)
);

-- ------------------------------------------------------------ service orders

CREATE TABLE ORD_SERVICO (
    ID                 INTEGER NOT NULL,
    NUMERO_OS          VARCHAR(10),
    IDCLIENTE          INTEGER,
    IDFUNCIONARIO      INTEGER,
    DATA_ABERTURA      TIMESTAMP,
    HORA_ABERTURA      TIMESTAMP,
    DATA_ENTREGA       TIMESTAMP,
    HORA_ENTREGA       TIMESTAMP,
    CLIENTE            VARCHAR(50),
    ENDERECO           VARCHAR(30),
    NUM_END            VARCHAR(10),
    COMPLEMENTO        VARCHAR(20),
    BAIRRO             VARCHAR(20),
    CIDADE             VARCHAR(20),
    UF                 CHAR(2),
    CEP                VARCHAR(10),
    CNPJCPF            VARCHAR(18),
    INSCEST            VARCHAR(18),
    EQUIPAMENTO        VARCHAR(100),
    DEFEITO            VARCHAR(255),
    VALOR              DOUBLE PRECISION,
    DESCONTO           DOUBLE PRECISION,
    VALOR_TOTAL        DOUBLE PRECISION,
    STATUS             INTEGER,
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_ORD_SERVICO PRIMARY KEY (ID)
);

-- hours worked on a service order. TEMPO_GASTO is a time of day (day zero)
CREATE TABLE OS_HORAS (
    ID                 INTEGER NOT NULL,
    ID_OS              INTEGER NOT NULL,
    IDFUNCIONARIO      INTEGER,
    DATA               TIMESTAMP,
    HORA_INICIO        TIMESTAMP,
    HORA_FIM           TIMESTAMP,
    TEMPO_GASTO        TIMESTAMP,
    REALIZADO          VARCHAR(255),
    CONSTRAINT PK_OS_HORAS PRIMARY KEY (ID)
);

-- -------------------------------------------------------- fiscal registers

CREATE TABLE REGISTRO60M (
    ID                 INTEGER NOT NULL,
    DATA_EMISSAO       TIMESTAMP,
    NUMSERIEFAB        VARCHAR(20),
    NUM_ORDEM          INTEGER,
    MODELO             VARCHAR(2),
    COO_INICIAL        INTEGER,
    COO_FINAL          INTEGER,
    CRZ                INTEGER,
    CRO                INTEGER,
    VENDA_BRUTA        DOUBLE PRECISION,
    GT                 DOUBLE PRECISION,
    IDEMPRESA          INTEGER,
    MD5REGISTRO        VARCHAR(32),
    CONSTRAINT PK_REGISTRO60M PRIMARY KEY (ID)
);

CREATE TABLE REGISTRO60A (
    ID                 INTEGER NOT NULL,
    ID_REG60M          INTEGER NOT NULL,
    SIT_TRIBUTARIA     VARCHAR(4),
    VALOR              DOUBLE PRECISION,
    MD5REGISTRO        VARCHAR(32),
    CONSTRAINT PK_REGISTRO60A PRIMARY KEY (ID)
);

CREATE TABLE REGISTRO61 (
    ID                 INTEGER NOT NULL,
    DATA_EMISSAO       TIMESTAMP,
    MODELO             VARCHAR(2),
    SERIE              VARCHAR(3),
    SUBSERIE           VARCHAR(2),
    NUM_INICIAL        INTEGER,
    NUM_FINAL          INTEGER,
    VALOR_TOTAL        DOUBLE PRECISION,
    BASE_ICMS          DOUBLE PRECISION,
    VALOR_ICMS         DOUBLE PRECISION,
    ISENTAS            DOUBLE PRECISION,
    OUTRAS             DOUBLE PRECISION,
    ALIQUOTA           DOUBLE PRECISION,
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_REGISTRO61 PRIMARY KEY (ID)
);

-- ------------------------------------------------------------- fuel station

CREATE TABLE TANQUES_ABASTEC (
    ID                 INTEGER NOT NULL,
    NUMERO             VARCHAR(3),
    DESCRICAO          VARCHAR(30),
    IDPRODUTO          INTEGER,
    CAPACIDADE         DOUBLE PRECISION,
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_TANQUES_ABASTEC PRIMARY KEY (ID)
);

CREATE TABLE BOMBAS_ABASTEC (
    ID                 INTEGER NOT NULL,
    NUMERO             VARCHAR(3),
    DESCRICAO          VARCHAR(30),
    NUMSERIE           VARCHAR(20),
    FABRICANTE         VARCHAR(30),
    MODELO             VARCHAR(20),
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_BOMBAS_ABASTEC PRIMARY KEY (ID)
);

CREATE TABLE BICOS_ABASTEC (
    ID                 INTEGER NOT NULL,
    CODIGO             VARCHAR(3),
    ID_BOMBA           INTEGER,
    ID_TANQUE          INTEGER,
    IDPRODUTO          INTEGER,
    ENCERRANTE         DOUBLE PRECISION,
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_BICOS_ABASTEC PRIMARY KEY (ID)
);

-- plates and volumes recorded per nozzle and day
CREATE TABLE PLACAS_ABASTEC (
    ID                 INTEGER NOT NULL,
    DATA               TIMESTAMP,
    ID_BICO            INTEGER,
    PLACA              VARCHAR(10),
    VESPEB             DOUBLE PRECISION,
    ODOMETRO           VARCHAR(10),
    IDEMPRESA          INTEGER,
    CONSTRAINT PK_PLACAS_ABASTEC PRIMARY KEY (ID)
);

CREATE TABLE CONFIG_POSTO (
    ID                 INTEGER NOT NULL,
    IDEMPRESA          INTEGER,
    MODELO_CONCENTRADOR INTEGER,
    PORTA_SERIAL       VARCHAR(20),
    INTERVALO_LEITURA  INTEGER,
    ATIVO              CHAR(1),
    CONSTRAINT PK_CONFIG_POSTO PRIMARY KEY (ID)
);

-- -------------------------------------------------------- promotions service

CREATE TABLE SCA_PROMOCOES (
    ID                 INTEGER NOT NULL,
    COD_PROMOCAO       INTEGER,
    TITULO             VARCHAR(50),
    DESCRICAO          VARCHAR(150),
    TIPO               INTEGER,
    AUTOR              VARCHAR(100),
    VIGENCIA_DESDE     DATE,
    VIGENCIA_ATE       DATE,
    LIMITE_PROMO       INTEGER,
    PRECO              NUMERIC(18,2),
    DESCONTO           NUMERIC(18,2),
    PAGA               INTEGER,
    SITUACAO           INTEGER,
    CONSTRAINT PK_SCA_PROMOCOES PRIMARY KEY (ID)
);

CREATE TABLE SCA_DET_COND_ITENS (
    ID                 INTEGER NOT NULL,
    ID_SCA_PROMOCOES   INTEGER NOT NULL,
    COD_BARRA          VARCHAR(14) NOT NULL,
    DESCRICAO          VARCHAR(50),
    QUANTIDADE         INTEGER NOT NULL,
    CONSTRAINT PK_SCA_DET_COND_ITENS PRIMARY KEY (ID)
);

CREATE TABLE SCA_DET_BENE_ITENS (
    ID                 INTEGER NOT NULL,
    ID_SCA_PROMOCOES   INTEGER NOT NULL,
    COD_BARRA          VARCHAR(14) NOT NULL,
    DESCRICAO          VARCHAR(50),
    CONSTRAINT PK_SCA_DET_BENE_ITENS PRIMARY KEY (ID)
);

-- daily closings reported to the promotions service. ID is written as 0 on
-- every row, so the table has no primary key
CREATE TABLE SCA_FECHAMENTO (
    ID                 INTEGER,
    DATA_CAIXA         TIMESTAMP,
    DATA_ENVIADO       TIMESTAMP,
    HORA_ENVIADO       TIMESTAMP,
    RETORNO            VARCHAR(1000)
);

-- ------------------------------------------------------------------ indexes

CREATE INDEX IDX_MESAS_NUMERO_MESA ON MESAS (NUMERO_MESA);
CREATE INDEX IDX_MESAS_ABERTAS_ID_MESA ON MESAS_ABERTAS (ID_MESA);
CREATE INDEX IDX_MESAS_ABERTAS_STATUS ON MESAS_ABERTAS (STATUS);
CREATE INDEX IDX_MESAS_ITENS_ID_MESA ON MESAS_ITENS (ID_MESA);
CREATE INDEX IDX_PRODUTOS_EAN13 ON PRODUTOS (EAN13);
CREATE INDEX IDX_PRODUTOS_REFERENCIA ON PRODUTOS (REFERENCIA);
-- the product search's sorts, both ways (older databases get them at start-up)
CREATE ASCENDING INDEX IDX_PRODUTOS_DESCRICAO_UP ON PRODUTOS COMPUTED BY (UPPER(DESCRICAO));
CREATE DESCENDING INDEX IDX_PRODUTOS_DESCRICAO_UP_D ON PRODUTOS COMPUTED BY (UPPER(DESCRICAO));
CREATE ASCENDING INDEX IDX_PRODUTOS_REFERENCIA_UP ON PRODUTOS COMPUTED BY (UPPER(REFERENCIA));
CREATE DESCENDING INDEX IDX_PRODUTOS_REFERENCIA_UP_D ON PRODUTOS COMPUTED BY (UPPER(REFERENCIA));
CREATE DESCENDING INDEX IDX_PRODUTOS_EAN13_D ON PRODUTOS (EAN13);
CREATE ASCENDING INDEX IDX_PRODUTOS_PRECO_VENDA ON PRODUTOS (PRECO_VENDA);
CREATE DESCENDING INDEX IDX_PRODUTOS_PRECO_VENDA_D ON PRODUTOS (PRECO_VENDA);
CREATE DESCENDING INDEX IDX_PRODUTOS_ID_D ON PRODUTOS (ID);
CREATE INDEX IDX_ESTOQUE_PRODUTO_EMPRESA ON ESTOQUE (IDPRODUTO, IDEMPRESA);
CREATE INDEX IDX_SUBGRUPO_IDGRUPO ON SUBGRUPO (IDGRUPO);
CREATE INDEX IDX_PRODUTO_ALIQUOTA_PRODUTO ON PRODUTO_ALIQUOTA (IDPRODUTO, UF);
CREATE INDEX IDX_PRODUTO_COMPOSTO_PRINCIPAL ON PRODUTO_COMPOSTO (IDPRODPRINCIPAL);
CREATE INDEX IDX_USUARIOS_USUARIO ON USUARIOS (USUARIO);
CREATE INDEX IDX_PEDIDO_DATA_PEDIDO ON PEDIDO (DATA_PEDIDO);
CREATE INDEX IDX_PEDIDO_PEDIDO_NUM ON PEDIDO (PEDIDO_NUM);
CREATE INDEX IDX_PEDIDO_COO ON PEDIDO (COO);
CREATE INDEX IDX_PEDIDO_ID_MESA ON PEDIDO (ID_MESA);
CREATE INDEX IDX_PEDIDO_ITENS_IDPEDIDO ON PEDIDO_ITENS (IDPEDIDO);
CREATE INDEX IDX_PEDIDO_FORMAPAG_IDPEDIDO ON PEDIDO_FORMAPAG (IDPEDIDO);
CREATE INDEX IDX_MOVIMENTO_EST_IDPRODUTO ON MOVIMENTO_EST (IDPRODUTO);
CREATE INDEX IDX_FECHAMENTO_EST_PRODUTO ON FECHAMENTO_EST (ID_PRODUTO);
CREATE INDEX IDX_FECHAMENTO_EST_MES_ANO ON FECHAMENTO_EST (IDEMPRESA, ANO, MES);
CREATE INDEX IDX_CAIXA_DATA_ABERTURA ON CAIXA (DATA_ABERTURA);
CREATE INDEX IDX_CAIXA_MOV_ID_CAIXA ON CAIXA_MOV (ID_CAIXA);
CREATE INDEX IDX_CAIXA_MOV_IDPEDIDO ON CAIXA_MOV (IDPEDIDO);
CREATE INDEX IDX_CONTAS_IDPEDIDO ON CONTAS (IDPEDIDO);
CREATE INDEX IDX_CONTROLEDOCECF_DATA ON CONTROLEDOCECF (DATA);
CREATE INDEX IDX_SCA_COND_PROMOCAO ON SCA_DET_COND_ITENS (ID_SCA_PROMOCOES);
CREATE INDEX IDX_SCA_COND_COD_BARRA ON SCA_DET_COND_ITENS (COD_BARRA);
CREATE INDEX IDX_SCA_BENE_PROMOCAO ON SCA_DET_BENE_ITENS (ID_SCA_PROMOCOES);
CREATE INDEX IDX_SCA_PROMOCOES_COD ON SCA_PROMOCOES (COD_PROMOCAO);
CREATE INDEX IDX_SCA_FECHAMENTO_DATA ON SCA_FECHAMENTO (DATA_CAIXA);

-- --------------------------------------------------------------- procedures

SET TERM ^ ;

-- Registers pNumComando tab numbers upwards from pPriNumero. Numbers are
-- plain decimal text. A number already in MESAS is skipped, not moved on.
CREATE PROCEDURE REGISTRA_COMANDAS (
    PNUMCOMANDO INTEGER,
    PPRINUMERO INTEGER)
AS
DECLARE VARIABLE VNUMERO BIGINT;
DECLARE VARIABLE VULTIMO BIGINT;
DECLARE VARIABLE VTEXTO VARCHAR(20);
BEGIN
  IF (PNUMCOMANDO IS NULL OR PPRINUMERO IS NULL OR PNUMCOMANDO <= 0) THEN
    EXIT;
  VNUMERO = PPRINUMERO;
  VULTIMO = CAST(PPRINUMERO AS BIGINT) + PNUMCOMANDO - 1;
  WHILE (VNUMERO <= VULTIMO) DO
  BEGIN
    VTEXTO = CAST(VNUMERO AS VARCHAR(20));
    IF (NOT EXISTS(SELECT 1 FROM MESAS WHERE NUMERO_MESA = :VTEXTO)) THEN
      INSERT INTO MESAS (ID, NUMERO_MESA, DESCRICAO)
      VALUES (GEN_ID(MESAS_ID, 1), :VTEXTO, 'COMANDA ' || :VTEXTO);
    VNUMERO = VNUMERO + 1;
  END
END^

-- Stores in an order the ICMS and ICMS ST totals of its live items.
CREATE PROCEDURE PROC_RECALCULA_ICMS_TOTAL (
    PIDPEDIDO INTEGER)
AS
DECLARE VARIABLE VBASE_ICMS DOUBLE PRECISION;
DECLARE VARIABLE VVALOR_ICMS DOUBLE PRECISION;
DECLARE VARIABLE VBASE_ICMS_ST DOUBLE PRECISION;
DECLARE VARIABLE VVALOR_ICMS_ST DOUBLE PRECISION;
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM PEDIDO WHERE ID = :PIDPEDIDO)) THEN
    EXIT;
  SELECT COALESCE(SUM(I.BASE_ICMS), 0),
         COALESCE(SUM(I.VALOR_ICMS), 0),
         COALESCE(SUM(I.BASE_ICMS_ST), 0),
         COALESCE(SUM(I.VALOR_ICMS_ST), 0)
    FROM PEDIDO_ITENS I
   WHERE I.IDPEDIDO = :PIDPEDIDO
     AND COALESCE(I.CANCELADO, 'N') <> 'S'
    INTO :VBASE_ICMS, :VVALOR_ICMS, :VBASE_ICMS_ST, :VVALOR_ICMS_ST;
  UPDATE PEDIDO SET
         BASE_ICMS = :VBASE_ICMS,
         VALOR_ICMS = :VVALOR_ICMS,
         BASE_ICMS_ST = :VBASE_ICMS_ST,
         VALOR_ICMS_ST = :VVALOR_ICMS_ST
   WHERE ID = :PIDPEDIDO;
END^

SET TERM ; ^

-- rights of the procedure itself on the order tables (step 10 takes them back)
GRANT SELECT ON PEDIDO_ITENS TO PROCEDURE PROC_RECALCULA_ICMS_TOTAL;
GRANT SELECT, UPDATE ON PEDIDO TO PROCEDURE PROC_RECALCULA_ICMS_TOTAL;
