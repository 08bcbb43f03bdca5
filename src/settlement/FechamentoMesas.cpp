/*
 * Turns open tabs (MESAS_ABERTAS rows with their MESAS_ITENS) into a sales order through the
 * DadosPedidos data sets, and imports an open sale of an external database as a new tab.
 * FechaComandas drives a settlement. For each tab it reads the row, locks the tab's number with
 * travaNumero, reads the row again and checks that it is open. copia then either starts a new
 * order (first tab) or edits the order current in CdsPedidos (later tabs), and copiaItens posts
 * each item and adds up the tax burden. Every write goes through m_con and the order held by
 * m_pedidos.CdsPedidos, so copia with novo false depends on an earlier call having left that order
 * in place.
 */
#include "FechamentoMesas.h"

#include "Conexao.h"
#include "DadosMesas.h"
#include "DadosPedidos.h"
#include "Dialogos.h"
#include "Globais.h"
#include "Gravacao.h"
#include "GuardaTransacao.h"
#include "RotinasBanco.h"
#include "uLibrary.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The fields of one MESAS_ABERTAS row that settlement uses; FechaComandas accepts only status 0 as
// open.
struct Comanda {
    int idMesa = 0;
    QDateTime data, hora;
    double valor = 0.0;
    int cer = 0;
    int status = 0;
    QString numero;
};

// Fills m from the tab with this id and returns whether it exists; when it does not, m keeps what
// it held, which matters because FechaComandas reads a second time into the same object.
bool leComanda(ConexaoBD& c, int id, Comanda& m)
{
    QSqlQuery& q = c.executa(QStringLiteral("select * from mesas_abertas\nwhere mesas_abertas.id = :pID"), {{QStringLiteral("pID"), id}});
    const bool achou = q.next();
    if (achou) {
        m.idMesa = q.value(QStringLiteral("ID_MESA")).toInt();
        m.data = q.value(QStringLiteral("DATA")).toDateTime();
        m.hora = q.value(QStringLiteral("HORA")).toDateTime();
        m.valor = q.value(QStringLiteral("VALOR")).toDouble();
        m.cer = q.value(QStringLiteral("CER_CONFERENCIA")).toInt();
        m.status = q.value(QStringLiteral("STATUS")).toInt();
        m.numero = q.value(QStringLiteral("NUMERO_MESA")).toString().trimmed();
    }
    q.finish();
    return achou;
}
// Passes every box on and keeps the last warning: the reason a posting rule gave for refusing
// an item goes into the settlement's own message.
class LembraAviso final : public Dialogos {
public:
    // Installs itself as the dialog service and keeps the one it replaced, which the destructor
    // puts back; instances must therefore end in the reverse order of their creation, which a
    // local variable guarantees.
    LembraAviso() : m_anterior(&ServicoDialogos()) { DefineServicoDialogos(this); }
    ~LembraAviso() override { DefineServicoDialogos(m_anterior); }
    RespostaDialogo mensagem(IconeDialogo icone, const QString& titulo, const QString& texto, BotoesDialogo botoes,
                             RespostaDialogo padrao) override
    {
        // Only warning and plain boxes are recorded; other icons pass through without touching
        // m_ultimo, which stays empty when nothing was recorded.
        if (icone == IconeDialogo::Aviso || icone == IconeDialogo::Nenhum)
            m_ultimo = texto;
        return m_anterior->mensagem(icone, titulo, texto, botoes, padrao);
    }
    bool entrada(const QString& titulo, const QString& rotulo, QString& valor) override
    {
        // Input prompts are forwarded unchanged and never recorded.
        return m_anterior->entrada(titulo, rotulo, valor);
    }
    QString ultimo() const { return m_ultimo; }

private:
    Dialogos* m_anterior;
    QString m_ultimo;
};
} // namespace

// m_con is declared before m_mesas, so it is already bound when DadosMesas gets it in both
// connection slots, and the tab tables share the settlement's transaction; the object owns m_mesas
// and deletes it in the destructor.
FechamentoMesas::FechamentoMesas(DadosPedidos& pedidos)
    : m_pedidos(pedidos),
      m_con(ConexaoRotinas()),
      m_mesas(new DadosMesas(&m_con, &m_con, &pedidos))
{
}

FechamentoMesas::~FechamentoMesas() { delete m_mesas; }

void FechamentoMesas::travaNumero(int idMesa)
{
    // The same lock registration takes before it looks for the number's open tab.
    QSqlQuery& q = m_con.executa(QStringLiteral("select mesas.id from mesas\nwhere mesas.id = :pIDMesa\nwith lock"),
                                 {{QStringLiteral("pIDMesa"), idMesa}});
    // The result of next() is ignored and only lastError decides; the server's text is preferred,
    // and Qt's text is used when the server's is empty.
    q.next();
    const QSqlError falha = q.lastError();
    q.finish();
    if (falha.isValid())
        throw ErroBanco(falha.databaseText().isEmpty() ? falha.text() : falha.databaseText());
}

int FechamentoMesas::RegistraFechamentoMesa(int pIDMesa) { return copia(pIDMesa, true); }

int FechamentoMesas::RegistraFechamentoMultiMesas(int pIDMesa) { return copia(pIDMesa, false); }

int FechamentoMesas::copia(int pIDMesa, bool novo)
{
    Comanda m;
    // A missing tab returns 0 before any transaction or lock is taken.
    if (!leComanda(m_con, pIDMesa, m))
        return 0;
    // Commits only after the header and every item are saved; any ErroBanco thrown below leaves
    // before the commit.
    GuardaTransacao t(m_con);
    travaNumero(m.idMesa);
    ConjuntoDados& cab = *m_pedidos.CdsPedidos;
    if (novo) {
        // The header set is positioned with Dados_Pedido(0) before the insert; the IDCLIENTE read
        // right after the insert decides whether the client's data is filled in.
        m_pedidos.Dados_Pedido(0);
        cab.insere();
        if (m_pedidos.Dados_Contato(cab.inteiro(QStringLiteral("IDCLIENTE"))))
            m_pedidos.PreencheDadosCliente(0);
        // The order and the delivery both take the tab's opening date and time, and VALOR and
        // VALOR_TOTAL start at the tab's stored value; FechaComandas totalizes later.
        cab.defineValor(QStringLiteral("DATA_PEDIDO"), m.data);
        cab.defineValor(QStringLiteral("HORA_PEDIDO"), m.hora);
        cab.defineValor(QStringLiteral("DATA_ENTREGA"), m.data);
        cab.defineValor(QStringLiteral("HORA_ENTREGA"), m.hora);
        cab.defineValor(QStringLiteral("VALOR"), m.valor);
        cab.defineValor(QStringLiteral("VALOR_TOTAL"), m.valor);
        cab.defineValor(QStringLiteral("CER"), m.cer);
    } else {
        // Joining needs an order still open in CdsPedidos, normally the one created by the first
        // tab of the same settlement.
        if (!cab.ativo() || cab.vazio())
            throw ErroBanco(QStringLiteral("Não há pedido aberto para juntar a comanda %1.").arg(m.numero));
        cab.edita();
    }
    // Set in both branches, so an order fed by tabs 7 and then 9 ends with ID_MESA 9, the last tab
    // copied.
    cab.defineValor(QStringLiteral("ID_MESA"), pIDMesa);
    if (!GravaAlteracoes(cab)) {
        CancelaAlteracoes(cab);
        throw ErroBanco(QStringLiteral("O pedido da comanda %1 não pôde ser gravado.").arg(m.numero));
    }
    // Read after saving so that a new order's generated id is known.
    const int idPedido = cab.inteiro(QStringLiteral("ID"));
    copiaItens(pIDMesa);
    t.commit();
    return idPedido;
}

void FechamentoMesas::copiaItens(int pIDMesa)
{
    struct ItemMesa {
        int id, idProduto;
        double quant, precoUnit, precoTotal;
        QString cancelado, descricao;
    };
    QList<ItemMesa> itens;
    {
        QSqlQuery& q = m_con.executa(QStringLiteral("select * from mesas_itens\nwhere mesas_itens.id_mesa = :pID\norder by mesas_itens.id"),
                                     {{QStringLiteral("pID"), pIDMesa}});
        while (q.next())
            itens.push_back({q.value(QStringLiteral("ID")).toInt(), q.value(QStringLiteral("ID_PRODUTO")).toInt(),
                             q.value(QStringLiteral("QUANT")).toDouble(), q.value(QStringLiteral("PRECO_UNIT")).toDouble(),
                             q.value(QStringLiteral("PRECO_TOTAL")).toDouble(),
                             q.value(QStringLiteral("CANCELADO")).toString().trimmed(),
                             q.value(QStringLiteral("DESCRICAO")).toString()});
        q.finish();
    }
    ConjuntoDados& cab = *m_pedidos.CdsPedidos;
    const int idPedido = cab.inteiro(QStringLiteral("ID"));
    // The running item number continues the order's.
    m_pedidos.sNumItem = m_con.valor(QStringLiteral("select coalesce(max(num_item), 0) from pedido_itens where idpedido = :pID"),
                                     {{QStringLiteral("pID"), idPedido}})
                             .toInt();
    // sNumItem is set before the items set opens, so the items of a joined tab continue the
    // numbering: an order already holding item 4 gets items 5, 6 and so on.
    m_pedidos.Dados_PedidoItens(idPedido);
    double carga = 0.0;
    // Lives for the whole loop, so the last warning a posting rule shows becomes the reason given
    // by naoLevado.
    LembraAviso avisos;
    for (const ItemMesa& it : itens) {
        // Only builds the error; an empty reason (no warning shown) gives the message without the
        // colon part.
        const auto naoLevado = [&](const QString& porque) {
            return ErroBanco(QStringLiteral("O item \"%1\" da comanda não pôde ser levado ao pedido%2. Nada foi gravado.")
                                 .arg(it.descricao.trimmed(), porque.isEmpty() ? QString() : QStringLiteral(": ") + porque));
        };
        if (!m_pedidos.Dados_Produto(it.idProduto))
            throw naoLevado(QStringLiteral("produto %1 não cadastrado").arg(it.idProduto));
        // The NCM code and its exception come from the product positioned by Dados_Produto and are
        // kept for the tax lookup after the item is saved.
        const QString ncm = m_pedidos.CdsProdutos->texto(QStringLiteral("CODIGO_NCM")).trimmed();
        const int excecao = m_pedidos.CdsProdutos->inteiro(QStringLiteral("EXCECAO_NCM"));
        // At the tab's price: the product's price of today does not decide what is carried.
        if (!m_pedidos.InsereItemCupom(it.precoUnit, 0.0, 0.0, it.quant))
            throw naoLevado(avisos.ultimo());
        ConjuntoDados& i = *m_pedidos.CdsPedidoItens;
        // The inserted item is overwritten with the tab's own values, including its cancelled flag
        // (blank becomes N), and SINCRONIZADO is set to S.
        i.edita();
        i.defineValor(QStringLiteral("VALOR"), it.precoUnit);
        i.defineValor(QStringLiteral("VALOR_TOTAL"), it.precoTotal);
        i.defineValor(QStringLiteral("CANCELADO"), it.cancelado.isEmpty() ? QStringLiteral("N") : it.cancelado);
        i.defineValor(QStringLiteral("SINCRONIZADO"), QStringLiteral("S"));
        if (!GravaAlteracoes(i)) {
            CancelaAlteracoes(i);
            throw naoLevado(avisos.ultimo());
        }
        const QVariant aliq = m_con.valor(QStringLiteral("select NCM.aliq_nacional from NCM\n"
                                                         "where NCM.codigo = :pCodigo\n"
                                                         "and NCM.excecao = :pExcecao"),
                                          {{QStringLiteral("pCodigo"), ncm}, {QStringLiteral("pExcecao"), excecao}});
        // The base is the saved item's VALOR times QUANTIDADE, less DESCONTO, plus ACRESCIMO,
        // rounded to the configured decimals: VALOR 10.00, quantity 2 and no discount give 20.00,
        // and an aliquot of 13.45 then adds 2.69.
        const double base = Arredonda(m_pedidos.config.decimais,
                                      i.real(QStringLiteral("VALOR")) * i.real(QStringLiteral("QUANTIDADE"))
                                          - i.real(QStringLiteral("DESCONTO")) + i.real(QStringLiteral("ACRESCIMO")));
        carga += aliq.toDouble() * base / 100.0;
    }
    // The tax burden is stored once for the tab rather than once per item: same value.
    if (carga != 0.0) {
        // If CdsPedidos no longer sits on this order, it is loaded again on idPedido before
        // editing.
        if (cab.inteiro(QStringLiteral("ID")) != idPedido)
            m_pedidos.Dados_Pedido(idPedido);
        cab.edita();
        // Added to what the header already holds, so every joined tab accumulates onto the same
        // order's burden.
        cab.defineValor(QStringLiteral("VALOR_CARGA_TRIB"), cab.real(QStringLiteral("VALOR_CARGA_TRIB")) + carga);
        if (!GravaAlteracoes(cab)) {
            CancelaAlteracoes(cab);
            throw ErroBanco(QStringLiteral("O pedido %1 não pôde ser gravado.").arg(idPedido));
        }
    }
}

void FechamentoMesas::AlteraStatusMesa(int pIDCupom, int pStatus)
{
    // No row count is checked: an unknown id changes nothing and raises no error.
    m_con.executa(QStringLiteral("update mesas_abertas set\nmesas_abertas.STATUS = :pStatus\nwhere mesas_abertas.id = :pID"),
                  {{QStringLiteral("pStatus"), pStatus}, {QStringLiteral("pID"), pIDCupom}})
        .finish();
}

bool FechamentoMesas::VerificaComandaEmitida(int pIDMesa)
{
    // True when the lookup returns a value, that is when a confirmed, uncancelled order points at
    // this id; first 1 stops at one row.
    return m_con
        .valor(QStringLiteral("select first 1 pedido.id from pedido\n"
                              "where pedido.id_mesa = :pIDMesa\n"
                              "and pedido.confirmada = 'S'\n"
                              "and pedido.cancelado = 'N'"),
               {{QStringLiteral("pIDMesa"), pIDMesa}})
        .isValid();
}

bool FechamentoMesas::RecalculaTotalMesaCaixa()
{
    // The pass reads the register of tab numbers to know the house has any.
    m_mesas->Dados_Mesa();
    return m_mesas->RecalculaMesasAbertas();
}

void FechamentoMesas::ApagaRegistroItem(int idItem)
{
    // Runs on a freshly fetched ConexaoRotinas() rather than m_con; an unknown id deletes no row.
    ConexaoRotinas().executa(QStringLiteral("delete from pedido_itens i\nwhere i.id = :pID"), {{QStringLiteral("pID"), idItem}}).finish();
}

FechamentoMesas::Fechamento FechamentoMesas::FechaComandas(const QList<int>& tabs, int status)
{
    // Checked before any transaction opens.
    if (tabs.isEmpty())
        throw ErroBanco(QStringLiteral("Nenhuma comanda para fechar."));
    return EmTransacao(m_con, [&](GuardaTransacao& t) {
        Fechamento f;
        // The first tab creates the order and every later one joins it, so the order of `tabs`
        // decides which tab's date, time, value and CER start the header.
        for (int k = 0; k < tabs.size(); ++k) {
            Comanda m;
            if (!leComanda(m_con, tabs[k], m))
                throw ErroBanco(QStringLiteral("A comanda %1 não existe.").arg(tabs[k]));
            travaNumero(m.idMesa);
            // Read again under the lock: another register may have settled it meanwhile.
            leComanda(m_con, tabs[k], m);
            // Only status 0 counts as open; a tab that was retired or settled elsewhere aborts the
            // whole settlement.
            if (m.status != 0)
                throw ErroBanco(QStringLiteral("A comanda %1 não está aberta.").arg(m.numero));
            const int id = k == 0 ? RegistraFechamentoMesa(tabs[k]) : RegistraFechamentoMultiMesas(tabs[k]);
            if (id == 0)
                throw ErroBanco(QStringLiteral("A comanda %1 não existe.").arg(m.numero));
            // Keeps the id returned by the last tab copied, and that order is the one
            // TotalizaCupom totals.
            f.idPedido = id;
        }
        double diver = 0, resto = 0;
        // diver and resto are outputs this method does not use; a false result aborts before any
        // status changes.
        if (!m_pedidos.TotalizaCupom(diver, resto, f.idPedido))
            throw ErroBanco(QStringLiteral("O pedido %1 não pôde ser totalizado.").arg(f.idPedido));
        f.total = m_pedidos.CdsPedidos->real(QStringLiteral("VALOR_TOTAL"));
        // Statuses change only after totalizing has succeeded and inside the same transaction, so
        // tabs leave the board only together with their order.
        if (status != 0)
            for (int tab : tabs)
                AlteraStatusMesa(tab, status);
        t.commit();
        return f;
    });
}

int FechamentoMesas::ImportaDadosTabelasMesa(const QString& pNumComanda, bool pConferencia, ConexaoBD& externa,
                                             int contadorConferencia, const QString& prefixoBalanca)
{
    const int decimais = m_pedidos.config.decimais;
    int codVenda = 0;
    double totalVenda = 0.0;
    {
        // A sale qualifies only when it is neither closed nor cancelled and has no COO yet; both
        // flags are compared with the text FALSE, and only the first matching row is taken.
        QSqlQuery& q = externa.executa(QStringLiteral("select * from venda\n"
                                                      "where venda.comanda = :pComanda\n"
                                                      "and venda.fechado = :pFalso\n"
                                                      "and venda.cancelado = :pFalso\n"
                                                      "and venda.coo is null"),
                                       {{QStringLiteral("pComanda"), pNumComanda}, {QStringLiteral("pFalso"), QStringLiteral("FALSE")}});
        const bool achou = q.next();
        if (achou) {
            codVenda = q.value(QStringLiteral("COD_VENDA")).toInt();
            totalVenda = q.value(QStringLiteral("TOTAL_VENDA")).toDouble();
        }
        q.finish();
        // With no such sale, 0 is returned with nothing written and no transaction opened.
        if (!achou)
            return 0;
    }
    // codVenda is looked up as the tab id of an emitted order; the box is shown before the throw,
    // which carries the same text.
    if (VerificaComandaEmitida(codVenda)) {
        Aviso(QStringLiteral("Atenção"), QStringLiteral("Esta comanda já foi emitida. Verifique!"));
        throw ErroBanco(QStringLiteral("Esta comanda já foi emitida. Verifique!"));
    }
    struct ItemVenda {
        double quantidade, valor, total;
        QString codigo;
    };
    QList<ItemVenda> itens;
    {
        // The items are read before the transaction, so the external query is finished when
        // writing on m_con begins.
        QSqlQuery& q = externa.executa(QStringLiteral("select * from item_venda\nwhere item_venda.cod_venda = :pCodVenda"),
                                       {{QStringLiteral("pCodVenda"), codVenda}});
        while (q.next())
            itens.push_back({q.value(QStringLiteral("QUANTIDADE")).toDouble(), q.value(QStringLiteral("VALOR_PRODUTO")).toDouble(),
                             q.value(QStringLiteral("VALOR_TOTAL_PRODUTO")).toDouble(),
                             q.value(QStringLiteral("COD_BARRA_ITEM")).toString().trimmed()});
        q.finish();
    }
    return EmTransacao(m_con, [&](GuardaTransacao& t) {
        ConjuntoDados& abertas = *m_mesas->CdsMesasAbertas;
        ConjuntoDados& mi = *m_mesas->CdsMesasItens;
        m_mesas->Dados_MesasAbertas();
        abertas.insere();
        // Every imported tab gets ID_MESA 1, and ID_MESA_ORIGEM keeps the external sale's code;
        // VALOR starts at the sale's total and is replaced further down.
        abertas.defineValor(QStringLiteral("ID_MESA"), 1);
        abertas.defineValor(QStringLiteral("VALOR"), Arredonda(decimais, totalVenda));
        abertas.defineValor(QStringLiteral("CER_CONFERENCIA"), pConferencia ? contadorConferencia : 0);
        abertas.defineValor(QStringLiteral("ID_MESA_ORIGEM"), codVenda);
        abertas.defineValor(QStringLiteral("NUMERO_MESA"), pNumComanda);
        if (!GravaAlteracoes(abertas))
            throw ErroBanco(QStringLiteral("A comanda %1 não pôde ser gravada.").arg(pNumComanda));
        // Read after the header is saved, so the items can point at the new tab's id.
        const int idTab = abertas.inteiro(QStringLiteral("ID"));
        m_mesas->Dados_MesasItens(idTab);
        double soma = 0.0;
        for (const ItemVenda& it : itens) {
            // A weighed item's label carries the product code after the scale prefix.
            QString codigo = it.codigo;
            // Only the first two characters are compared with the prefix, and only 13-character
            // codes without an X qualify: with prefix 20, the code 2012345000017 gives 12345
            // before padding to 13.
            if (!prefixoBalanca.isEmpty() && codigo.left(2) == prefixoBalanca && !codigo.contains(u'X', Qt::CaseInsensitive)
                && codigo.size() == 13)
                codigo = ZerosEsquerda(codigo.mid(2, 5), 13);
            else
                codigo = ZerosEsquerda(codigo, 13);
            QSqlQuery& q = m_con.executa(QStringLiteral("select produtos.id, produtos.descricao from produtos\n"
                                                        "where produtos.ativo = 'T'\n"
                                                        "and produtos.ean13 = :pCodigo"),
                                         {{QStringLiteral("pCodigo"), codigo}});
            const bool achou = q.next();
            const int idProduto = achou ? q.value(0).toInt() : 0;
            const QString descricao = achou ? q.value(1).toString() : QString();
            q.finish();
            // A code without an active product is skipped with no message: it is neither written
            // nor counted.
            if (!achou)
                continue;
            mi.insere();
            mi.defineValor(QStringLiteral("ID_MESA"), idTab);
            mi.defineValor(QStringLiteral("ID_PRODUTO"), idProduto);
            // The quantity keeps three decimals and the prices keep the configured number.
            mi.defineValor(QStringLiteral("QUANT"), Arredonda(3, it.quantidade));
            mi.defineValor(QStringLiteral("PRECO_UNIT"), Arredonda(decimais, it.valor));
            mi.defineValor(QStringLiteral("PRECO_TOTAL"), Arredonda(decimais, it.total));
            mi.defineValor(QStringLiteral("DESCRICAO"), descricao);
            mi.grava();
            soma += Arredonda(decimais, it.total);
        }
        if (!GravaAlteracoes(mi))
            throw ErroBanco(QStringLiteral("Os itens da comanda %1 não puderam ser gravados.").arg(pNumComanda));
        abertas.edita();
        // The tab's value becomes the sum of the carried items, not the sale's total: items of
        // 10.00 and 5.50, with the second one unknown, leave VALOR at 10.00.
        abertas.defineValor(QStringLiteral("VALOR"), Arredonda(decimais, soma));
        if (!GravaAlteracoes(abertas))
            throw ErroBanco(QStringLiteral("A comanda %1 não pôde ser gravada.").arg(pNumComanda));
        t.commit();
        return idTab;
    });
}
