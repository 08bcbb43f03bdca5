#include "Programa.h"

#include "AberturaConfiguracao.h"
#include "Ambiente.h"
#include "Modulos.h"
#include "TDmCliente.h"
#include "TDmConexao.h"
#include "TDmNorvel.h"
#include "TDmProduto.h"
#include "DadosEmpresa.h"
#include "Instalacao.h"
#include "TFrmMenuRest.h"
#include "uLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

TDmAcBr* DmAcBr = nullptr;
TDmRelatorios* DmRelatorios = nullptr;

namespace {
bool g_encerrado = false;
bool g_lacoPrincipal = false;
int g_pausa = 100;
} // namespace

void EncerraPrograma()
{
    g_encerrado = true;
    // Only the program's own message loop is stopped; a quit asked for outside it would be
    // remembered by the application and end the next modal window at once.
    if (g_lacoPrincipal)
        QCoreApplication::quit();
}

int ExecutaLacoPrincipal()
{
    g_lacoPrincipal = true;
    const int r = g_encerrado ? 0 : QApplication::exec();
    g_lacoPrincipal = false;
    return r;
}

bool ProgramaEncerrado() { return g_encerrado; }
void ReiniciaEstadoPrograma() { g_encerrado = false; }
namespace {
QElapsedTimer g_relogioInicio;
qint64 g_msAtualizacao = 0;
} // namespace

void MarcaInicioProcesso() { g_relogioInicio.start(); }
qint64 MsDesdeInicioProcesso() { return g_relogioInicio.isValid() ? g_relogioInicio.elapsed() : -1; }
void RegistraTempoAtualizacao(qint64 ms) { g_msAtualizacao = ms; }
qint64 TempoAtualizacaoMs() { return g_msAtualizacao; }

int PausaAtualizacaoMs() { return g_pausa; }
void DefinePausaAtualizacaoMs(int ms) { g_pausa = ms; }

Programa::Programa() = default;

Programa::~Programa()
{
    m_menu.reset();
    m_produto.reset();
    DmProduto = nullptr;
    m_cliente.reset();
    DmCliente = nullptr;
    m_norvel.reset();
    m_relatorios.reset();
    DmRelatorios = nullptr;
    m_conexao.reset();
    m_acbr.reset();
    DmAcBr = nullptr;
}

void AplicaPastaLog()
{
    const QString pasta = Instalacao::Le().pastaLog.trimmed();
    if (pasta.isEmpty())
        DefinePastaLogDatado({});
    else
        DefinePastaLogDatado(QDir::isAbsolutePath(pasta) ? pasta : QDir(PastaPrograma()).filePath(pasta));
}

bool Programa::cria()
{
    // Before anything can fail: the first dated entry already goes where the installation wants it.
    AplicaPastaLog();
    m_acbr = std::make_unique<TDmAcBr>();
    DmAcBr = m_acbr.get();

    m_conexao = std::make_unique<TDmConexao>();
    m_conexao->abreConfiguracao = [] { AbreTelaConfiguracao(nullptr); };
    m_conexao->encerramentoPedido = [] { return g_encerrado; };
    // The configuration dialog may ask for the end while no message loop runs yet.
    if (m_conexao->DataModuleCreate() == TDmConexao::Resultado::EncerrarPrograma || g_encerrado) {
        g_encerrado = true;
        return false;
    }

    // The fiscal components take the cryptographic library and the card-exchange pause read
    // from the connection file.
    m_acbr->sDLL = m_conexao->sDLL;
    m_acbr->igPausaTEF = m_conexao->igPausaTEF;

    m_relatorios = std::make_unique<TDmRelatorios>();
    DmRelatorios = m_relatorios.get();

    m_norvel = std::make_unique<TDmNorvel>(*m_conexao);

    m_menu = std::make_unique<TFrmMenuRest>(*m_conexao);
    if (m_menu->encerrarJa())
        return false;

    m_cliente = std::make_unique<TDmCliente>();
    m_produto = std::make_unique<TDmProduto>();
    // New products take the company's margin and price calculation, loaded after the login.
    m_produto->configPreco = [] { return TDmProduto::ConfigPreco{CfgMargemLucro, CfgTipoCalcPerc}; };

    m_menu->show();
    return true;
}

void Programa::encerraPorSinal()
{
    if (m_menu)
        m_menu->close();
    EncerraPrograma();
    // Every loop, the modal ones included, returns; one started later returns at once.
    QCoreApplication::exit(0);
}
