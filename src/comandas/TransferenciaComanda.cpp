/*
 * Checks and performs the move of one item between two open tabs. `verifica` reads every fact it
 * needs inside the caller's transaction, with the item row locked. It stops at the first refusal
 * and also returns both tabs' opening dates. `VerificaTransferencia` runs only those reads and
 * never calls commit. `TransfereItemComanda` runs them again before writing, so a state that
 * changed between the question and the move is refused. Any exception becomes a `Falhou` result
 * through `falha`, which writes it to the dated log under the area "DataModulo".
 */
#include "TransferenciaComanda.h"

#include "Conexao.h"
#include "DadosMesas.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QSqlQuery>

namespace {
using S = ResultadoTransferencia::Situacao;

// `with lock` locks the item row for the rest of the transaction, so two transfers of the same
// item cannot both read it as still in its old tab.
const QString kItemTravado = QStringLiteral(
    "select mesas_itens.id_mesa, mesas_itens.cancelado from mesas_itens\n"
    "where mesas_itens.id = :pID\n"
    "with lock");
// Column order matters: `verifica` reads these columns by index, as 0 = table id, 1 = number, 2 =
// opening date and 3 = status, where 0 means open.
const QString kMesaAberta = QStringLiteral(
    "select mesas_abertas.id_mesa, mesas_abertas.numero_mesa, mesas_abertas.data, mesas_abertas.status\n"
    "from mesas_abertas\n"
    "where mesas_abertas.id = :pID");
// The item keeps its source tab and number and points at the destination tab; its price rows are
// untouched, so only the tabs' totals change.
const QString kMoveItem = QStringLiteral(
    "update mesas_itens set id_mesa_origem = :pIDOrigem, numero_mesa_orig = :pNumeroOrigem,\n"
    "id_mesa = :pIDDestino\n"
    "where mesas_itens.id = :pID");
const QString kGravaTotal = QStringLiteral(
    "update mesas_abertas set valor = :pValor\n"
    "where mesas_abertas.id = :pID");
// Only the destination's date is ever rewritten, and only when the source tab opened earlier.
const QString kGravaData = QStringLiteral(
    "update mesas_abertas set data = :pData\n"
    "where mesas_abertas.id = :pID");
// The board's recompute pass retires a tab without item rows; done here at once.
const QString kEncerraVazia = QStringLiteral(
    "update mesas_abertas set status = 2\n"
    "where mesas_abertas.id = :pID and mesas_abertas.status = 0\n"
    "and not exists (select 1 from mesas_itens i where i.id_mesa = mesas_abertas.id)");

// Carries the dates beside the result because only `TransfereItemComanda` needs them and the
// header's result type has no field for them.
struct Leitura {
    ResultadoTransferencia r;
    QDateTime dataOrigem, dataDestino;
};

// The checks, on rows read inside the caller's transaction (the item locked).
Leitura verifica(ConexaoBD& c, const PedidoTransferencia& pedido)
{
    Leitura l;
    ResultadoTransferencia& r = l.r;
    // The item's `id_mesa` is the open tab's id (`mesas_abertas.id`), which becomes `idOrigem`.
    QSqlQuery& item = c.executa(kItemTravado, {{QStringLiteral("pID"), pedido.idItem}});
    if (!item.next()) {
        item.finish();
        r.situacao = S::ItemInexistente;
        return l;
    }
    r.idOrigem = item.value(0).toInt();
    // A `cancelado` value of "S", ignoring surrounding spaces, marks a cancelled item; any other
    // value, including null, counts as not cancelled.
    const bool cancelado = item.value(1).toString().trimmed() == QLatin1String("S");
    item.finish();

    QSqlQuery& origem = c.executa(kMesaAberta, {{QStringLiteral("pID"), r.idOrigem}});
    // A missing row and a status other than 0 both count as a closed source.
    if (!origem.next() || origem.value(3).toInt() != 0) {
        origem.finish();
        r.situacao = S::OrigemFechada;
        return l;
    }
    const int numeroDaOrigem = origem.value(0).toInt();
    r.numeroOrigem = origem.value(1).toString();
    l.dataOrigem = origem.value(2).toDateTime();
    origem.finish();

    // The first same-table check compares the source tab's table id with the requested table id,
    // so it needs no further query.
    if (numeroDaOrigem == pedido.idMesaDestino) {
        r.situacao = S::MesmaMesa;
        return l;
    }
    // Looks up the open tab of the requested table; no row means that table has no open tab, and a
    // transfer never opens one.
    QSqlQuery& destino = c.executa(SqlMesas::MesaAbertaDoNumero, {{QStringLiteral("pIDMesa"), pedido.idMesaDestino}});
    if (!destino.next()) {
        destino.finish();
        r.situacao = S::DestinoFechado;
        return l;
    }
    r.idDestino = destino.value(QStringLiteral("ID")).toInt();
    r.numeroDestino = destino.value(QStringLiteral("NUMERO_MESA")).toString();
    l.dataDestino = destino.value(QStringLiteral("DATA")).toDateTime();
    destino.finish();
    // The second check catches the case where both ids resolve to the same open tab.
    if (r.idDestino == r.idOrigem) {
        r.situacao = S::MesmaMesa;
        return l;
    }
    // The cancelled check comes last, so a cancelled item sent to a closed table reports
    // `DestinoFechado` first.
    if (pedido.recusaCancelado && cancelado) {
        r.situacao = S::ItemCancelado;
        return l;
    }
    r.situacao = S::Possivel;
    return l;
}

// Reads the stored total query's single value; it is called after the move so the sum already
// reflects the item's new tab.
double totalDe(ConexaoBD& c, int idMesaAberta)
{
    return c.valor(SqlMesas::TotalMesa, {{QStringLiteral("pIDMesa"), idMesaAberta}}).toDouble();
}

ResultadoTransferencia falha(const PedidoTransferencia& pedido, const std::exception& e)
{
    ResultadoTransferencia r;
    r.situacao = S::Falhou;
    r.erro = QString::fromStdString(e.what());
    GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Transferência do item %1").arg(pedido.idItem), r.erro);
    return r;
}
} // namespace

ResultadoTransferencia VerificaTransferencia(ConexaoBD& conexao, const PedidoTransferencia& pedido)
{
    try {
        // The guard is ignored and nothing commits, so the locked read ends with the transaction
        // and writes nothing.
        return EmTransacao(conexao, [&](GuardaTransacao&) { return verifica(conexao, pedido).r; });
    } catch (const std::exception& e) {
        return falha(pedido, e);
    }
}

ResultadoTransferencia TransfereItemComanda(ConexaoBD& conexao, const PedidoTransferencia& pedido)
{
    try {
        return EmTransacao(conexao, [&](GuardaTransacao& t) {
            Leitura l = verifica(conexao, pedido);
            ResultadoTransferencia& r = l.r;
            // A refusal returns without writing and without commit.
            if (r.situacao != S::Possivel)
                return r;
            conexao.executa(kMoveItem, {{QStringLiteral("pIDOrigem"), r.idOrigem},
                                        {QStringLiteral("pNumeroOrigem"), r.numeroOrigem},
                                        {QStringLiteral("pIDDestino"), r.idDestino},
                                        {QStringLiteral("pID"), pedido.idItem}});
            // Both totals are recomputed from the items rather than adjusted by the item's value,
            // so a stale stored total is corrected as well.
            conexao.executa(kGravaTotal, {{QStringLiteral("pValor"), totalDe(conexao, r.idOrigem)},
                                          {QStringLiteral("pID"), r.idOrigem}});
            conexao.executa(kGravaTotal, {{QStringLiteral("pValor"), totalDe(conexao, r.idDestino)},
                                          {QStringLiteral("pID"), r.idDestino}});
            // The tab keeps the opening date of the oldest of its items' tabs.
            if (l.dataOrigem.isValid() && l.dataDestino.isValid() && l.dataDestino > l.dataOrigem)
                conexao.executa(kGravaData, {{QStringLiteral("pData"), l.dataOrigem}, {QStringLiteral("pID"), r.idDestino}});
            // The update touches a row only while the source is still open and has no item left,
            // so one affected row means the tab was retired.
            r.origemEncerrada = conexao.executa(kEncerraVazia, {{QStringLiteral("pID"), r.idOrigem}}).numRowsAffected() > 0;
            // Commit comes before the `Transferido` status is set, so a commit that throws leaves
            // the result to `falha`.
            t.commit();
            r.situacao = S::Transferido;
            return r;
        });
    } catch (const std::exception& e) {
        return falha(pedido, e);
    }
}

QString MensagemTransferencia(const ResultadoTransferencia& r)
{
    // Every enumerator returns inside the switch; the trailing `return {}` is reached only for a
    // value outside the enum.
    switch (r.situacao) {
    case S::Possivel:
    case S::Transferido: return {};
    case S::ItemInexistente: return QStringLiteral("O item informado não existe.");
    case S::OrigemFechada:
        return QStringLiteral("A comanda deste item não está mais aberta. Atualize as comandas e tente novamente.");
    case S::MesmaMesa: return QStringLiteral("Selecione uma mesa diferente!!!");
    case S::DestinoFechado: return QStringLiteral("A mesa selecionada não esta aberta ou esta cancelada!!!");
    case S::ItemCancelado: return QStringLiteral("O item selecionado esta cancelado!!!");
    case S::Falhou:
        return QStringLiteral("A transferência do item não foi gravada no banco de dados. Nada foi alterado; tente novamente.");
    }
    return {};
}

// Only the same-table refusal counts as information; every other refusal is shown as a warning.
bool TransferenciaRecusaInformativa(const ResultadoTransferencia& r) { return r.situacao == S::MesmaMesa; }
