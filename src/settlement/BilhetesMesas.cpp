/*
 * Prints the table and order tickets of the settlement. Each report is read from the database into
 * a plain struct, turned into text lines by a Linhas function, and then sent either to the fiscal
 * printer as a managerial report or as raw bytes to a named printer. The Linhas functions touch no
 * database or printer, and they share helpers for numbers, five-digit product codes and dates.
 * Each fiscal report that opens raises the station's CER counter once.
 */
#include "BilhetesMesas.h"

#include "Conexao.h"
#include "ImpressaoBruta.h"
#include "ImpressoraFiscal.h"
#include "TFuncoesPAF.h"
#include "Ambiente.h"
#include "uLibrary.h"

#include <QSqlQuery>

namespace {

// Separator lines of 40 dashes and 42 equals signs; the kitchen ticket uses the wider one.
const QString kTracos = QString(40, u'-');
const QString kIguais = QString(42, u'=');

QString numero(double v, int decimais) { return FormataValor(0, decimais, v); }

// Zero-pads the absolute value to five digits and puts the sign in front: 42 gives "00042", -7
// gives "-00007", and longer ids are not cut; widening to qint64 first keeps qAbs from overflowing
// on the smallest int.
QString codigo(int id)
{
    const QString digitos = QStringLiteral("%1").arg(qAbs(qint64(id)), 5, 10, QLatin1Char('0'));
    return id < 0 ? QStringLiteral("-") + digitos : digitos;
}

// An invalid date or time yields empty text, so the label prints with nothing after it.
QString data(const QDateTime& d) { return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString hora(const QDateTime& d, const QString& formato) { return d.isValid() ? d.time().toString(formato) : QString(); }

// The report must already be open; the result is whether it closed.
bool imprimeGerencial(ImpressoraFiscal& ecf, const QStringList& linhas)
{
    for (const QString& l : linhas)
        ImprimeLinhaGerencial(ecf, l);
    return FechaGerencial(ecf);
}

// A control list: nothing opened for no lines; failures go to the caller.
bool relatorio(ImpressoraFiscal& ecf, TFuncoesPAF& estacao, const QStringList& linhas)
{
    if (linhas.isEmpty())
        return false;
    ecf.AbreRelatorioGerencial(0);
    // Counted as soon as the report opens, so a report cancelled below still counts.
    estacao.IncrementaContadorCER();
    try {
        for (const QString& l : linhas)
            ecf.LinhaRelatorioGerencial(l);
        ecf.FechaRelatorio();
    } catch (...) {
        ecf.CancelaRelatorio();
        throw;
    }
    return true;
}

} // namespace

QStringList LinhasConferenciaMesa(const MesaConferencia& mesa, const QDateTime& agora)
{
    QStringList l;
    l << QStringLiteral("      * * * Conferencia de Mesa * * *      ")
      << QStringLiteral("Data: ") + data(agora) + QStringLiteral(" - Hora: ") + hora(agora, QStringLiteral("hh:mm:ss"))
      << QStringLiteral("Mesa No.: ") + SemControles(mesa.numeroMesa).trimmed() << kTracos << QStringLiteral("Codigo   Descricao")
      << QStringLiteral("Quant.  x  Preco    =     Total") << kTracos;
    for (const ItemConferencia& i : mesa.itens) {
        const QString cod = codigo(i.idProduto);
        // Description cut to 32 characters; with a five-digit code this fills the 40 columns of
        // the dashed lines.
        l << cod + QStringLiteral(" - ") + SemControles(i.descricao).left(32);
        l << numero(i.quant, 3) + QStringLiteral("   x   ") + numero(i.precoUnit, 3) + QStringLiteral("   =   ")
                 + numero(i.precoTotal, 3);
        // Cancelled items and items moved from another table each get one extra line, after the
        // quantity line.
        if (i.cancelado)
            l << QStringLiteral("Produto ") + cod + QStringLiteral(" - Cancelado");
        const QString origem = SemControles(i.numeroMesaOrig);
        if (!origem.isEmpty())
            l << QStringLiteral("Produto ") + cod + QStringLiteral(" - Transf.da mesa: ") + origem;
    }
    l << kTracos << QStringLiteral("Total da Mesa: ") + numero(mesa.valor, 2) << kTracos
      << QStringLiteral("AGUARDE A EMISSÃO DO CUPOM FISCAL") << QString();
    return l;
}

QStringList LinhasSenhaCozinha(const PedidoSenha& pedido)
{
    QStringList l;
    l << kIguais << QStringLiteral("NUMERO DA SENHA:    ") + QString::number(pedido.senha)
      << QStringLiteral("DATA/HORA DO PEDIDO:") + data(pedido.dataEntrega) + QStringLiteral(" - ")
             + hora(pedido.horaEntrega, QStringLiteral("hh:mm"))
      << kIguais;
    for (const ItemSenha& i : pedido.itens) {
        l << SemControles(i.descricao);
        // Quantity padded on the left to 7 characters; longer text is kept whole.
        l << numero(i.quantidade, 3).rightJustified(7, u' ');
        // When the order has any observation, every item gets a note line: the first observation
        // with its id, or an empty line. With none in the order, no note lines are printed. For
        // example, items 10 and 11 with one note on 11 give an empty line under 10.
        if (!pedido.observacoes.isEmpty()) {
            QString nota;
            for (const ObservacaoSenha& o : pedido.observacoes) {
                if (o.idPedidoItem == i.id) {
                    nota = SemControles(o.observacao);
                    break;
                }
            }
            l << nota;
        }
    }
    // Ends with a form feed line, so the raw print needs no trailer of its own.
    l << kIguais << QString() << QStringLiteral("\x0c");
    return l;
}

QStringList LinhasMesasAbertas(const QList<MesaAberta>& mesas)
{
    // Nothing to list gives no lines, which relatorio turns into false without opening a report.
    if (mesas.isEmpty())
        return {};
    QStringList l{QStringLiteral("MESAS ABERTAS"), QString()};
    for (const MesaAberta& m : mesas)
        l << QStringLiteral("Mesa No.: ") + SemControles(m.numeroMesa).trimmed() + QStringLiteral(" - ") + QStringLiteral("Aberta em ")
                 + data(m.data) + QStringLiteral(" ") + QStringLiteral("as ") + hora(m.hora, QStringLiteral("HH:mm:ss"));
    return l;
}

QStringList LinhasMesasTransferidas(const QList<ItemTransferido>& itens)
{
    if (itens.isEmpty())
        return {};
    QStringList l{QStringLiteral("TRANSFERENCIAS ENTRE MESAS"), QString()};
    for (const ItemTransferido& i : itens)
        l << QStringLiteral("Orig.: ") + SemControles(i.numeroMesaOrig).trimmed() + QStringLiteral(" ") + QStringLiteral("Dest.: ")
                 + SemControles(i.numeroMesa).trimmed() + QStringLiteral(" ") + QStringLiteral("Prod.: ")
                 + SemControles(i.descricao).left(22) + QStringLiteral(" ") + QStringLiteral("Valor: ") + numero(i.precoTotal, 2);
    return l;
}

QByteArray BytesConferenciaNFCe(const QStringList& linhas)
{
    // The conference lines joined with CRLF, preceded by a printer control sequence and followed
    // by a form feed.
    return QByteArrayLiteral("\x1b@") + LinhasCRLF(linhas) + QByteArrayLiteral("\x0c");
}

QByteArray BytesSenhaCozinha(const PedidoSenha& pedido) { return LinhasCRLF(LinhasSenhaCozinha(pedido)); }

std::optional<MesaConferencia> LeConferenciaMesa(ConexaoBD& con, int pID)
{
    QSqlQuery& q = con.executa(QStringLiteral("select numero_mesa, valor from mesas_abertas where mesas_abertas.id = :pID"),
                               {{QStringLiteral("pID"), pID}});
    // No table row with that id gives no result; each query is finished before the next one runs.
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    MesaConferencia m;
    m.numeroMesa = q.value(0).toString();
    m.valor = q.value(1).toDouble();
    q.finish();
    QSqlQuery& i = con.executa(QStringLiteral("select id_produto, descricao, quant, preco_unit, preco_total, cancelado, numero_mesa_orig "
                                              "from mesas_itens where mesas_itens.id_mesa = :pID order by id"),
                               {{QStringLiteral("pID"), pID}});
    while (i.next())
        m.itens.push_back({i.value(0).toInt(), i.value(1).toString(), i.value(2).toDouble(), i.value(3).toDouble(),
                           i.value(4).toDouble(), i.value(5).toString().trimmed() == QLatin1String("S"), i.value(6).toString()});
    i.finish();
    return m;
}

std::optional<PedidoSenha> LePedidoSenha(ConexaoBD& con, int idPedido, bool* temSenha)
{
    const QVariantMap p{{QStringLiteral("p"), idPedido}};
    QSqlQuery& c = con.executa(QStringLiteral("select data_entrega, hora_entrega from pedido where id = :p"), p);
    if (!c.next()) {
        c.finish();
        return std::nullopt;
    }
    PedidoSenha s;
    s.dataEntrega = c.value(0).toDateTime();
    s.horaEntrega = c.value(1).toDateTime();
    c.finish();
    // The newest password of the order (highest id). A missing one becomes 0, which is why
    // temSenha reports separately whether any was found.
    const QVariant senha = con.valor(QStringLiteral("select first 1 senha from senha where idpedido = :p order by id desc"), p);
    s.senha = senha.toInt();
    if (temSenha)
        *temSenha = senha.isValid() && !senha.isNull();
    QSqlQuery& i = con.executa(QStringLiteral("select id, descricao, quantidade from pedido_itens where idpedido = :p order by num_item, id"), p);
    while (i.next())
        s.itens.push_back({i.value(0).toInt(), i.value(1).toString(), i.value(2).toDouble()});
    i.finish();
    // Observations reach the order through its items, in id order, so the first match for an item
    // is its oldest.
    QSqlQuery& o = con.executa(QStringLiteral("select o.idpedidoitem, o.observacao from pedido_item_observacao o "
                                              "join pedido_itens i on i.id = o.idpedidoitem where i.idpedido = :p order by o.id"),
                               p);
    while (o.next())
        s.observacoes.push_back({o.value(0).toInt(), o.value(1).toString()});
    o.finish();
    return s;
}

QList<MesaAberta> LeMesasAbertas(ConexaoBD& con)
{
    QList<MesaAberta> l;
    // Only tables with status 0, oldest first.
    QSqlQuery& q = con.executa(QStringLiteral("select m.numero_mesa,m.data,m.hora from mesas_abertas m where m.status = 0 order by m.id"));
    while (q.next())
        l.push_back({q.value(0).toString(), q.value(1).toDateTime(), q.value(2).toDateTime()});
    q.finish();
    return l;
}

QList<ItemTransferido> LeMesasTransferidas(ConexaoBD& con)
{
    QList<ItemTransferido> l;
    // Items with a positive source table id on tables with status 0, listed with both table
    // numbers.
    QSqlQuery& q = con.executa(QStringLiteral("select i.numero_mesa_orig,m.numero_mesa,i.id_produto,i.descricao,i.preco_total "
                                              "from mesas_abertas m, mesas_itens i where i.id_mesa = m.id and m.status = 0 "
                                              "and i.id_mesa_origem > 0 order by i.id"));
    while (q.next())
        l.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(), q.value(4).toDouble()});
    q.finish();
    return l;
}

bool EmitirConferenciaMesa(ConexaoBD& con, int pID, ImpressoraFiscal& ecf, TFuncoesPAF& estacao)
{
    const std::optional<MesaConferencia> mesa = LeConferenciaMesa(con, pID);
    if (!mesa)
        return false;
    // No table, or a report that fails to open, gives false; the CER counter rises only once the
    // report is open.
    if (!AbreGerencial(ecf, 0))
        return false;
    estacao.IncrementaContadorCER();
    return imprimeGerencial(ecf, LinhasConferenciaMesa(*mesa, Agora()));
}

bool EmitirConferenciaMesaNFCe(ConexaoBD& con, int pID, const QString& impressora)
{
    const std::optional<MesaConferencia> mesa = LeConferenciaMesa(con, pID);
    if (!mesa)
        return false;
    // The result only tells whether the table was found.
    ImprimeBruto(impressora, QString(), BytesConferenciaNFCe(LinhasConferenciaMesa(*mesa, Agora())));
    return true;
}

void EmiteSenhaCozinha(const PedidoSenha& pedido, const QString& impressora)
{
    ImprimeBruto(impressora, QStringLiteral("Pedido"), BytesSenhaCozinha(pedido));
}

bool MesasAbertas(ConexaoBD& con, ImpressoraFiscal& ecf, TFuncoesPAF& estacao)
{
    // False when no table is open; a report that fails while printing is cancelled and the
    // exception propagates.
    return relatorio(ecf, estacao, LinhasMesasAbertas(LeMesasAbertas(con)));
}

bool MesasTransferidas(ConexaoBD& con, ImpressoraFiscal& ecf, TFuncoesPAF& estacao)
{
    return relatorio(ecf, estacao, LinhasMesasTransferidas(LeMesasTransferidas(con)));
}
