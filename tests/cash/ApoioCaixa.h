/*
 * Sets up the ground for the cash tests. Constructing a Base points the program folder at a new
 * temporary directory, copies the demo database into it and connects. Each helper then writes one
 * row, or one order with its payments, using plain SQL on that connection and returns the new ID,
 * so a test builds exactly the rows it needs. recusaInsercoes adds a trigger that makes the
 * database reject inserts, so tests can reach the paths where a write fails part of the way
 * through. Destroying the Base closes the connection before the folder is released.
 */
#pragma once
// What the cash tests set up: a fresh copy of the demo installation, the clock at a known
// moment, and rows of the tables the cash module reads (users, shifts, orders and their
// payments, top-ups) written with plain statements.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "Conexao.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace caixateste {

// Short helper for building QStrings from UTF-8 literals in statements, parameter names and
// expected values.
inline QString P(const char* n) { return QString::fromUtf8(n); }

class Base {
public:
    // m_pasta already exists when the body runs, so the program folder and the database copy both
    // land in the same fresh directory.
    Base()
    {
        DefinePastaPrograma(m_pasta.path());
        m_con = BancoTeste::conecta(BancoTeste::copiaDemo(m_pasta.path()));
    }
    // The connection is closed first and the program folder cleared next; only after that does the
    // QTemporaryDir member remove the directory.
    ~Base()
    {
        m_con.reset();
        DefinePastaPrograma({});
    }
    ConexaoBD& con() { return *m_con; }
    QString pasta() const { return m_pasta.path(); }

    int usuario(const QString& nome)
    {
        // The next ID is the highest existing one plus one, which works because the test is the
        // only writer. On a table with no rows this gives 1.
        const int id = m_con->valor(P("select coalesce(max(id), 0) + 1 from usuarios")).toInt();
        // The login column gets at most 20 characters of the name, while the display name is
        // stored whole.
        m_con->executa(P("insert into usuarios (id, usuario, ativo, tipo_usuario, nome_usuario, id_funcionario)\n"
                         "values (:pID, :pUsuario, 'S', 0, :pNome, 1)"),
                       {{P("pID"), id}, {P("pUsuario"), nome.left(20)}, {P("pNome"), nome}});
        return id;
    }

    // A shift written as another program would: open unless `fechado`.
    int turno(const QString& caixa, const QDate& abertura, int idOperador, bool fechado = false)
    {
        const int id = m_con->valor(P("select gen_id(caixa_id, 1) from rdb$database")).toInt();
        // The opening hour is stored on the day 1899-12-30. The closing date is NULL while the
        // shift is open and equals the opening day when it is closed.
        m_con->executa(P("insert into caixa (id, data_abertura, hora_abertura, valor_abertura, idfunc, data_fechamento,\n"
                         "valor_fechamento, fechado, idempresa, caixa, idoperador)\n"
                         "values (:pID, :pData, :pHora, 0, 1, :pFechamento, 0, :pFechado, 1, :pCaixa, :pOperador)"),
                       {{P("pID"), id}, {P("pData"), QDateTime(abertura, QTime(0, 0))},
                        {P("pHora"), QDateTime(QDate(1899, 12, 30), QTime(8, 0))},
                        {P("pFechamento"), fechado ? QVariant(QDateTime(abertura, QTime(0, 0))) : QVariant()},
                        {P("pFechado"), fechado ? P("S") : P("N")}, {P("pCaixa"), caixa}, {P("pOperador"), idOperador}});
        return id;
    }

    int movimento(int idTurno, const QDateTime& quando, const QString& historico, const QString& dc, double valor,
                  int idPedido = 0)
    {
        const int id = m_con->valor(P("select gen_id(caixa_mov_id, 1) from rdb$database")).toInt();
        m_con->executa(P("insert into caixa_mov (id, id_caixa, data_mov, historico, origem, dc, valor, idfunc, idpedido)\n"
                         "values (:pID, :pTurno, :pData, :pHistorico, 'TESTE', :pDC, :pValor, 1, :pPedido)"),
                       {{P("pID"), id}, {P("pTurno"), idTurno}, {P("pData"), quando}, {P("pHistorico"), historico},
                        {P("pDC"), dc}, {P("pValor"), valor}, {P("pPedido"), idPedido}});
        return id;
    }

    int pedido(bool cancelado = false)
    {
        const int id = m_con->valor(P("select gen_id(pedido_id, 1) from rdb$database")).toInt();
        m_con->executa(P("insert into pedido (id, idcliente, id_vendedor, id_classificacao, idempresa, cancelado)\n"
                         "values (:pID, 1, 1, 1, 1, :pCancelado)"),
                       {{P("pID"), id}, {P("pCancelado"), cancelado ? P("S") : P("N")}});
        return id;
    }

    void pagamento(int idPedido, const QString& descricao, double valor, double troco, int tipoDocumento = 0)
    {
        // Uses the database generator for the ID, so this helper does not return one.
        m_con->executa(P("insert into pedido_formapag (id, idpedido, valor, troco, tipo_documento, descricao, vincular)\n"
                         "values (gen_id(pedido_formapag_id, 1), :pPedido, :pValor, :pTroco, :pTipo, :pDescricao, 'N')"),
                       {{P("pPedido"), idPedido}, {P("pValor"), valor}, {P("pTroco"), troco},
                        {P("pTipo"), tipoDocumento}, {P("pDescricao"), descricao}});
    }

    void recarga(const QString& caixa, const QDate& dia, int tipoDocumento, double valor)
    {
        // The ID is computed inside the insert itself, as the highest existing one plus one.
        m_con->executa(P("insert into recargas (id, data, caixa, valor, tipo_documento, idempresa)\n"
                         "values ((select coalesce(max(id), 0) + 1 from recargas), :pData, :pCaixa, :pValor, :pTipo, 1)"),
                       {{P("pData"), QDateTime(dia, QTime(0, 0))}, {P("pCaixa"), caixa}, {P("pValor"), valor},
                        {P("pTipo"), tipoDocumento}});
    }

    // The argument is pasted after "from", so callers may append a where clause or a join, as the
    // tests do.
    int conta(const QString& tabela)
    {
        return m_con->valor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
    }

    // Makes every insert into `tabela` fail from the database itself (when `condicao` holds),
    // to reach the paths where the database refuses half-way.
    void recusaInsercoes(const QString& tabela, const QString& condicao = P("1 = 1"))
    {
        // Both the exception and the trigger are created by name, so one Base can do this for only
        // one table and one condition.
        m_con->executaDireto(P("create exception cm_recusa 'recusado pelo teste'"));
        m_con->executaDireto(QStringLiteral("create trigger cm_recusa_%1 for %1 before insert as\n"
                                            "begin\n  if (%2) then exception cm_recusa;\nend")
                                 .arg(tabela, condicao));
        m_con->limpaCache();
    }

private:
    // Declared before m_con, so the directory exists before the constructor body connects to the
    // copy inside it.
    QTemporaryDir m_pasta;
    std::unique_ptr<ConexaoBD> m_con;
};

} // namespace caixateste
