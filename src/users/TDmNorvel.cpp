/*
 * Main data module: it owns the company, settings, technical-data and fiscal-document sets, three
 * in-memory fiscal working tables and the tab and order modules, and publishes itself as DmNorvel
 * and DmMesas. The constructor wires tables and hooks in cria, then inside one try creates the PAF
 * instance, reads its INI, applies formats that need its decimal mask, turns on ExibeMensagens and
 * opens the first selections. Scrolling CdsEmpresa reloads CdsConfig for that company, and
 * CarregaDadosEmpresa copies both current rows into the shared settings.
 */
#include "TDmNorvel.h"

#include "Assinatura.h"
#include "ConjuntoMemoria.h"
#include "FalhaModulo.h"
#include "Globais.h"
#include "Gravacao.h"
#include "Numeracao.h"
#include "TDmConexao.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

TDmNorvel* DmNorvel = nullptr;

namespace {
const QString FormatoData = QStringLiteral("dd/mm/yyyy");
const QString MascaraData = QStringLiteral("!99/99/0000;1; ");
const QString FormatoHora = QStringLiteral("hh:mm");
const QString MascaraHora = QStringLiteral("!90:00;1;");
const QString FormatoIndice = QStringLiteral("##,##0.00");

// The fiscal tables carry a record signature, recomputed on every save.
void Assina(ConjuntoDados& d) { d.defineValor(QStringLiteral("MD5REGISTRO"), AssinaturaRegistro(d)); }
} // namespace

TDmNorvel::TDmNorvel(TDmConexao& conexao, QObject* parent)
    : QObject(parent),
      m_mesas(std::make_unique<DadosMesas>(&conexao.ConexaoDBX, &conexao.ConexaoRet, this)),
      CdsEmpresa(new ConjuntoDados(&conexao.ConexaoDBX, this)),
      CdsConfig(new ConjuntoDados(&conexao.ConexaoDBX, this)),
      CdsDadosTecnicos(new ConjuntoDados(&conexao.ConexaoDBX, this)),
      CdsControleDoc(new ConjuntoDados(&conexao.ConexaoDBX, this)),
      CdsRegistros(new ConjuntoDados(&conexao.ConexaoDBX, this)),
      ControleLinhaBloco(new ConjuntoDados(&conexao.ConexaoDBX, this)),
      CdsReg60A(new ConjuntoDados(&conexao.ConexaoDBX, this)),
      m_conexao(conexao)
{
    DmNorvel = this;
    // The tab module is reachable globally through DmMesas but owned here by m_mesas.
    DmMesas = m_mesas.get();
    m_vendas = std::make_unique<DadosPedidos>(this);
    // cria runs before the try, so a throw from it is not caught here; in the try any throw skips
    // the remaining steps, e.g. a failed LeArquivoINI leaves ExibeMensagens off and the report
    // goes to the log.
    cria();
    try {
        PAFECF = TFuncoesPAF::CrieInstancia();
        PAFECF->LeArquivoINI();
        // Needs PAFECF's gMascaraDec, so it must follow LeArquivoINI.
        aplicaFormatos();
        xAtMD5 = false;
        // From here on the shared routines show their failures instead of only logging them.
        ExibeMensagens = true;
        // These sets take their field types from the database, so they need a working connection.
        CriaEmMemoria(*CdsRegistros, {{"REGISTRO", "varchar(4)"}, {"QUANTIDADE", "integer"}});
        CriaEmMemoria(*ControleLinhaBloco, {{"BLOCO", "varchar(1)"}, {"QUANTIDADE", "integer"}});
        CriaEmMemoria(*CdsReg60A, {{"DATA", "date"}, {"SITUACAO", "varchar(4)"}, {"VALOR", "double precision"}});
        // Empty selection: ready for the fiscal routines' appends.
        Dados_DocECF(0);
        Dados_DadosTecnicos();
        // The retaguarda connection is opened only when PAFECF->gSincComanda is set.
        if (PAFECF->gSincComanda)
            m_conexao.ConectaRetaguarda();
    } catch (const std::exception& e) {
        RelataFalhaCriacaoModulo(QString::fromStdString(e.what()));
    }
}

TDmNorvel::~TDmNorvel()
{
    // The PAF instance created in the constructor ends here, and PAFECF is nulled so it no longer
    // points at it.
    TFuncoesPAF::DestruaInstancia();
    PAFECF = nullptr;
    if (DmNorvel == this)
        DmNorvel = nullptr;
    if (DmMesas == m_mesas.get())
        DmMesas = nullptr;
}

void TDmNorvel::cria()
{
    CdsEmpresa->setObjectName(QStringLiteral("CdsEmpresa"));
    CdsConfig->setObjectName(QStringLiteral("CdsConfig"));
    CdsDadosTecnicos->setObjectName(QStringLiteral("CdsDadosTecnicos"));
    CdsControleDoc->setObjectName(QStringLiteral("CdsControleDoc"));
    CdsRegistros->setObjectName(QStringLiteral("CdsRegistros"));
    ControleLinhaBloco->setObjectName(QStringLiteral("ControleLinhaBloco"));
    CdsReg60A->setObjectName(QStringLiteral("CdsReg60A"));

    CdsEmpresa->defineTabela(QStringLiteral("EMPRESA"));
    CdsEmpresa->aoNovoRegistro = [](ConjuntoDados& d) {
        const int id = ProximoID(QStringLiteral("EMPRESA"));
        d.defineValor(QStringLiteral("ID"), id);
        d.defineValor(QStringLiteral("CRT"), 0);
        d.defineValor(QStringLiteral("COD_ASSIN"), 0);
        // Inserting a company, even one never saved, moves IDEmpresaAtual to the new ID.
        IDEmpresaAtual = id;
    };
    // Every company shown brings its own settings along.
    CdsEmpresa->aposRolagem = [this](ConjuntoDados& d) { Dados_Config(d.inteiro(QStringLiteral("ID"))); };

    CdsConfig->defineTabela(QStringLiteral("CONFIG"));
    CdsConfig->defineChave({QStringLiteral("ID_EMPRESA")});
    CdsConfig->defineSql(QStringList{QStringLiteral("select * from config"),
                                     QStringLiteral("where config.id_empresa = :pID")});
    CdsConfig->aoNovoRegistro = [this](ConjuntoDados& d) {
        // The current company row supplies ID_EMPRESA; with CdsEmpresa closed or on an ID of 0 or
        // less, IDEmpresaAtual is used, e.g. 7 right after inserting company 7.
        const int empresa = CdsEmpresa->ativo() ? CdsEmpresa->inteiro(QStringLiteral("ID")) : 0;
        d.defineValor(QStringLiteral("ID_EMPRESA"), empresa > 0 ? empresa : IDEmpresaAtual);
        d.defineValor(QStringLiteral("CADASTRAR_CHEQUES"), QStringLiteral("N"));
        for (const char* c : {"TELAVENDAPADRAO", "TIPO_BUSCA_CLIENTE", "EXIBIR", "TIPO_EMPRESA", "TIPODOC_PADRAO",
                              "TIPO_COMISSAO"})
            d.defineValor(QLatin1String(c), 0);
        d.defineValor(QStringLiteral("TIPO_CALC_PERC"), 1);
        d.defineValor(QStringLiteral("CONTROLAR_ESTCOMP"), QStringLiteral("N"));
        d.defineValor(QStringLiteral("PED_EDITAR_CLI"), QStringLiteral("S"));
        d.defineValor(QStringLiteral("ATUALIZAR_PRECO"), QStringLiteral("S"));
        // Every weekday starts as F, which LeConfigEmpresa reads as no full commission.
        for (const char* c : {"COMISSAO_INTEGRAL_SEG", "COMISSAO_INTEGRAL_TER", "COMISSAO_INTEGRAL_QUA",
                              "COMISSAO_INTEGRAL_QUI", "COMISSAO_INTEGRAL_SEX", "COMISSAO_INTEGRAL_SAB",
                              "COMISSAO_INTEGRAL_DOM"})
            d.defineValor(QLatin1String(c), QStringLiteral("F"));
    };

    CdsDadosTecnicos->defineTabela(QStringLiteral("DADOS_TECNICOS"));
    CdsDadosTecnicos->defineSql(QStringLiteral("select * from dados_tecnicos"));
    CdsDadosTecnicos->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("DADOS_TECNICOS")));
    };
    // DADOS_TECNICOS and CONTROLEDOCECF rows get MD5REGISTRO set just before each save.
    CdsDadosTecnicos->antesDeGravar = Assina;

    CdsControleDoc->defineTabela(QStringLiteral("CONTROLEDOCECF"));
    CdsControleDoc->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("CONTROLEDOCECF")));
        // Date and time are taken when the row is inserted, not when it is saved.
        d.defineValor(QStringLiteral("DATA"), DataAtual());
        d.defineValor(QStringLiteral("HORA"), HoraAtual());
    };
    CdsControleDoc->antesDeGravar = Assina;
}

void TDmNorvel::aplicaFormatos()
{
    m_mesas->AplicaFormatos(PAFECF->gMascaraDec);   // the tab data sets
    for (const char* c : {"INDICE_TIJOLO", "INDICE_ISOPOR", "INDICE_OUTROS"})
        CdsConfig->defineFormato(QLatin1String(c), FormatoIndice);
    CdsConfig->defineFormato(QStringLiteral("MARGEM_LUCRO"), PAFECF->gMascaraDec, PAFECF->gMascaraDec);
    CdsControleDoc->defineFormato(QStringLiteral("DATA"), FormatoData, MascaraData);
    CdsControleDoc->defineFormato(QStringLiteral("HORA"), FormatoHora, MascaraHora);
    CdsDadosTecnicos->defineFormato(QStringLiteral("DATA_ESTOQUE"), FormatoData, MascaraData);
    CdsDadosTecnicos->defineFormato(QStringLiteral("HORA_ESTOQUE"), FormatoHora, MascaraHora);
}

bool TDmNorvel::Dados_Empresa(int id)
{
    try {
        CdsEmpresa->fecha();
        QStringList sql{QStringLiteral("select * from empresa")};
        // A negative id lists every company; any other value filters by that ID, written as
        // digits.
        if (id >= 0)
            sql << QStringLiteral("where empresa.id = ") + QString::number(id);
        CdsEmpresa->defineSql(sql);
        CdsEmpresa->abre();
        return !CdsEmpresa->vazio();
    } catch (const std::exception& e) {
        Aviso(QStringLiteral("Atenção"),
              QStringLiteral("Erro ao abrir dados da empresa.\n") + QString::fromStdString(e.what()));
        return false;
    }
}

bool TDmNorvel::Dados_Config(int id)
{
    CdsConfig->fecha();
    // The statement was set in cria, so only the company changes between calls.
    CdsConfig->defineParametro(QStringLiteral("pID"), id);
    CdsConfig->abre();
    return !CdsConfig->vazio();
}

bool TDmNorvel::Dados_DadosTecnicos()
{
    // Fixed statement from cria: every row of DADOS_TECNICOS.
    CdsDadosTecnicos->reabre();
    return !CdsDadosTecnicos->vazio();
}

bool TDmNorvel::Dados_DocECF(int id)
{
    CdsControleDoc->fecha();
    CdsControleDoc->defineSql(QStringList{QStringLiteral("select * from controledocecf"),
                                          QStringLiteral("where controledocecf.id = ") + QString::number(id)});
    CdsControleDoc->abre();
    return !CdsControleDoc->vazio();
}

void TDmNorvel::CarregaDadosEmpresa()
{
    // Reads whichever rows CdsEmpresa and CdsConfig are on, so position them first.
    LeConfigEmpresa(*CdsEmpresa, *CdsConfig, gConfigEmpresa, Pedidos, NFe, Pagamentos, Promocoes);
    try {
        // Order settings use IDEmpresaAtual, not the ID of the company row just read; a failure is
        // only logged and the previous config stays.
        m_vendas->config = CarregaConfigPedido(m_conexao.ConexaoDBX, IDEmpresaAtual, PAFECF);
    } catch (const std::exception& e) {
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("CarregaConfigPedido"), QString::fromStdString(e.what()));
    }
}
