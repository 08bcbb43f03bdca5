/*
 * Data module for users and employees: it owns three data sets, publishes itself through the
 * global DmCliente, and opens the user set on demand. The constructor wires each set's table and
 * new-row hook, then sets display formats and builds the in-memory working set inside one try, so
 * a throw skips the remaining steps and is only reported. The loaders rebind their sets to
 * gConexaoDados as it is at call time.
 */
#include "TDmCliente.h"

#include "ConjuntoMemoria.h"
#include "FalhaModulo.h"
#include "Globais.h"
#include "Gravacao.h"
#include "Instalacao.h"
#include "Numeracao.h"
#include "TFuncoesPAF.h"

TDmCliente* DmCliente = nullptr;

namespace {
const QString FormatoData = QStringLiteral("dd/mm/yyyy");
const QString MascaraData = QStringLiteral("!99/99/0000;1; ");
} // namespace

TDmCliente::TDmCliente(QObject* parent)
    : QObject(parent),
      CdsUsuarios(new ConjuntoDados(gConexaoDados, this)),
      CdsFuncionarios(new ConjuntoDados(gConexaoDados, this)),
      CdsClienteAux(new ConjuntoDados(gConexaoDados, this))
{
    DmCliente = this;
    CdsUsuarios->setObjectName(QStringLiteral("CdsUsuarios"));
    CdsFuncionarios->setObjectName(QStringLiteral("CdsFuncionarios"));
    CdsClienteAux->setObjectName(QStringLiteral("CdsClienteAux"));

    CdsUsuarios->defineTabela(QStringLiteral("USUARIOS"));
    CdsUsuarios->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("USUARIOS")));
    };

    CdsFuncionarios->defineTabela(QStringLiteral("FUNCIONARIO"));
    CdsFuncionarios->defineSql(QStringList{QStringLiteral("select * from funcionario"),
                                           QStringLiteral("where funcionario.id = :pID")});
    CdsFuncionarios->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("FUNCIONARIO")));
        d.defineValor(QStringLiteral("ATIVO"), QStringLiteral("T"));
        d.defineValor(QStringLiteral("COMISSAO"), QStringLiteral("N"));
        d.defineValor(QStringLiteral("TIPO_COM"), 0);
    };

    try {
        for (const char* campo : {"DATA_NASC", "DATA_ADMISSAO", "DATA_DEMISSAO"})
            CdsFuncionarios->defineFormato(QLatin1String(campo), FormatoData, MascaraData);
        // SALARIO gets the decimal mask only when a TFuncoesPAF instance already exists; otherwise
        // it keeps no mask.
        if (const TFuncoesPAF* paf = TFuncoesPAF::Instancia())
            CdsFuncionarios->defineFormato(QStringLiteral("SALARIO"), paf->gMascaraDec, paf->gMascaraDec);
        CriaEmMemoria(*CdsClienteAux, {{"ID", "varchar(20)"}, {"DESCRICAO", "varchar(100)"}, {"CNPJCPF", "varchar(20)"}});
    } catch (const std::exception& e) {
        RelataFalhaCriacaoModulo(QString::fromStdString(e.what()));
    }
}

TDmCliente::~TDmCliente()
{
    // Cleared only while it still points here, so destroying an older module does not erase a
    // newer one's pointer.
    if (DmCliente == this)
        DmCliente = nullptr;
}

bool TDmCliente::Dados_Usuarios()
{
    CdsUsuarios->fecha();
    CdsUsuarios->defineConexao(gConexaoDados);
    // Cleared so a pUsuario left by the name lookup does not stay bound to the unfiltered
    // statement.
    CdsUsuarios->limpaParametros();
    CdsUsuarios->defineSql(QStringLiteral("select * from usuarios"));
    CdsUsuarios->abre();
    return !CdsUsuarios->vazio();
}

bool TDmCliente::Dados_Usuarios(const QString& usuario)
{
    CdsUsuarios->fecha();
    CdsUsuarios->defineConexao(gConexaoDados);
    CdsUsuarios->limpaParametros();
    CdsUsuarios->defineSql(QStringList{QStringLiteral("select * from usuarios"),
                                       QStringLiteral("where upper(usuarios.usuario) = :pUsuario")});
    // Bound as given; the column side is upper-cased, so a name with lower-case letters, such as
    // admin, matches no row.
    CdsUsuarios->defineParametro(QStringLiteral("pUsuario"), usuario);
    CdsUsuarios->abre();
    return !CdsUsuarios->vazio();
}

bool TDmCliente::Dados_Funcionario(int id)
{
    CdsFuncionarios->fecha();
    CdsFuncionarios->defineConexao(gConexaoDados);
    // Only the parameter changes, since the filtered statement was set in the constructor; an id
    // with no employee gives an empty set and false.
    CdsFuncionarios->defineParametro(QStringLiteral("pID"), id);
    CdsFuncionarios->abre();
    return !CdsFuncionarios->vazio();
}

bool TDmCliente::Adciona_UsuarioPadrao()
{
    try {
        // Opened unfiltered only when closed; an already open set, even one filtered by name,
        // takes the new row as it is, with its ID from the constructor's hook.
        if (!CdsUsuarios->ativo())
            Dados_Usuarios();
        const Instalacao instalacao = Instalacao::Le();
        CdsUsuarios->insere();
        CdsUsuarios->defineValor(QStringLiteral("USUARIO"), QStringLiteral("ADMIN"));
        // Scrambled with the fiscal key, so the installation's other programs can check it too.
        CdsUsuarios->defineValor(QStringLiteral("SENHA"), instalacao.EmbaralhaFiscal(instalacao.senhaUsuarioPadrao));
        CdsUsuarios->defineValor(QStringLiteral("ATIVO"), QStringLiteral("T"));
        CdsUsuarios->defineValor(QStringLiteral("TIPO_USUARIO"), 0);
        // Created before any employee may exist.
        CdsUsuarios->defineValor(QStringLiteral("ID_FUNCIONARIO"), 0);
        if (GravaAlteracoes(*CdsUsuarios))
            return true;
    } catch (const std::exception&) {
    }
    // Reached on a failed save or on any exception, which is swallowed; the pending ADMIN row is
    // discarded so the set is not left mid-insert.
    CancelaAlteracoes(*CdsUsuarios);
    return false;
}
